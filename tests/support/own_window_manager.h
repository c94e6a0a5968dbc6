#pragma once
// What the X tests set up on the shared display: a window manager of the test's
// own (only that process is stopped again), and a plain window that takes
// activation from the window under test.

#include "platform/desktopsession_x11.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

namespace testsupport {

class OwnWindowManager {
public:
    OwnWindowManager() = default;
    OwnWindowManager(const OwnWindowManager &) = delete;
    OwnWindowManager &operator=(const OwnWindowManager &) = delete;
    ~OwnWindowManager() { stop(); }

    static bool installed() { return !program().isEmpty(); }

    // Starts openbox and returns once it has finished starting: it runs its
    // start-up command then, which leaves a file here.
    bool start()
    {
        if (!m_dir.isValid())
            return false;
        const QString ready = m_dir.filePath(QStringLiteral("ready"));
        QFile::remove(ready);
        m_process.setProgram(program());
        m_process.setArguments({QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                QStringLiteral("touch ") + ready});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(60000))
            return false;
        platform::X11DesktopSession session;
        return QTest::qWaitFor([&] { return QFile::exists(ready) && session.windowManagerRunning(); }, 60000);
    }

    // Ends openbox; true once the display has no window manager any more.
    bool stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return true;
        m_process.terminate();
        if (!m_process.waitForFinished(60000)) {
            m_process.kill();
            m_process.waitForFinished(60000);
        }
        // Until the server has let go of its windows too.
        platform::X11DesktopSession session;
        return QTest::qWaitFor([&] { return !session.windowManagerRunning(); }, 60000);
    }

private:
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("openbox")); }
    QProcess m_process;
    QTemporaryDir m_dir;
};

// A window titled "other", shown, exposed and asked to take activation.
inline std::unique_ptr<QWidget> showOtherWindow()
{
    auto other = std::make_unique<QWidget>();
    other->setWindowTitle(QStringLiteral("other"));
    other->resize(200, 100);
    other->show();
    if (QTest::qWaitForWindowExposed(other.get(), 60000))
        other->activateWindow();
    return other;
}

} // namespace testsupport
