#pragma once
// The program's trace: one line at a time to the system log, and to stderr as
// well when QUOLVEX_TRACE=1. Tests capture the lines through a sink.

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

namespace framework {

void DebugLog(const QString &line);

// Runs step; an exception it throws goes no further (never out of a Qt slot)
// and is written to the trace as "<failure> : <its text>". False when it threw.
template <class F>
bool CatchAndLog(const QString &failure, F &&step)
{
    try {
        step();
        return true;
    } catch (const std::exception &e) {
        DebugLog(failure + QStringLiteral(" : ") + QString::fromUtf8(e.what()));
    } catch (...) {
        DebugLog(failure);
    }
    return false;
}

// Replaces where the lines go (nullptr: back to the system log). Returns the previous sink.
using DebugLogSink = std::function<void(const QString &)>;
DebugLogSink setDebugLogSink(DebugLogSink sink);

// Collects the lines written while it lives; for tests.
class DebugLogCapture {
public:
    DebugLogCapture();
    ~DebugLogCapture();
    const QStringList &lines() const { return m_lines; }
    bool contains(const QString &fragment) const;
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
    DebugLogSink m_previous;
};

} // namespace framework
