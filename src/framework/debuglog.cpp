/*
 * Sends each trace line to a replaceable sink, otherwise to the system log and, when the
 * environment asks, to stderr too; captures install a sink and put the previous one back.
 */
#include "framework/debuglog.h"

#include <QByteArray>
#include <cstdio>
#include <syslog.h>

namespace framework {

namespace {
DebugLogSink &sink()
{
    static DebugLogSink s;
    return s;
}

// QUOLVEX_TRACE=1 (any value but empty or 0) copies every line to stderr.
bool traceOnStderr()
{
    const QByteArray v = qgetenv("QUOLVEX_TRACE");
    // Read on every line, so changing the variable while running takes effect at once.
    return !v.isEmpty() && v != "0";
}
} // namespace

void DebugLog(const QString &line)
{
    if (sink()) {
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    // The log is opened once, on the first line that reaches the system log.
    static const bool opened = [] {
        openlog("Quolvex", LOG_PID, LOG_USER);
        return true;
    }();
    Q_UNUSED(opened);
    syslog(LOG_INFO, "%s", bytes.constData());
    if (traceOnStderr()) {
        std::fprintf(stderr, "%s\n", bytes.constData());
        std::fflush(stderr);
    }
}

DebugLogSink setDebugLogSink(DebugLogSink s)
{
    DebugLogSink previous = std::move(sink());
    sink() = std::move(s);
    return previous;
}

DebugLogCapture::DebugLogCapture()
{
    // The sink keeps this; the destructor restores the previous sink, so captures must end in
    // reverse order of creation.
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
