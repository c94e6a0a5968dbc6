#include "framework/debuglog.h"

#include <cstdio>

namespace framework {

namespace {
DebugLogSink &sink()
{
    static DebugLogSink s;
    return s;
}
} // namespace

void DebugLog(const QString &line)
{
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

DebugLogSink setDebugLogSink(DebugLogSink s)
{
    DebugLogSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

DebugLogCapture::DebugLogCapture()
{
    m_previous = setDebugLogSink([this](const QString &line) { m_lines << line; });
}

DebugLogCapture::~DebugLogCapture()
{
    setDebugLogSink(std::move(m_previous));
}

bool DebugLogCapture::contains(const QString &fragment) const
{
    for (const QString &l : m_lines)
        if (l.contains(fragment))
            return true;
    return false;
}

} // namespace framework
