#include "desktopsession.h"

namespace platform {

namespace {

class NoDesktopSession : public DesktopSession {
public:
    std::optional<QStringList> regularAppNames() override { return std::nullopt; }
    QString frontmostAppName() override { return {}; }
    int closeWindowsOf(const QList<pid_t> &) override { return 0; }
    bool raiseWindowOf(const QList<pid_t> &) override { return false; }
};

DesktopSession *g_override = nullptr;

} // namespace

DesktopSession &DesktopSession::instance()
{
    if (g_override)
        return *g_override;
    static NoDesktopSession real;
    return real;
}

void DesktopSession::setInstance(DesktopSession *session)
{
    g_override = session;
}

} // namespace platform
