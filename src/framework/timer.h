#pragma once
// Timers with the run modes the windows are designed around: Off, Single (fires
// once, then turns itself Off) and Multiple (repeats every Period). A timer fires
// only while it is Enabled and its mode is not Off. Setting the mode to Single or
// Multiple, enabling it, or changing its period starts the countdown afresh.
//
// Every timer and delayed call of the program runs on the VirtualClock when a
// test turns it on, so tests advance time instead of waiting.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace framework {

class Timer : public QObject {
    Q_OBJECT
public:
    enum class RunMode { Off, Single, Multiple };

    explicit Timer(QObject *parent = nullptr);
    Timer(int periodMs, RunMode mode, QObject *parent = nullptr);
    ~Timer() override;

    RunMode runMode() const { return m_mode; }
    void setRunMode(RunMode mode);
    int period() const { return m_period; }
    void setPeriod(int ms);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Starts the countdown afresh without changing mode or period.
    void reset();
    // Enabled and not Off.
    bool isActive() const { return m_enabled && m_mode != RunMode::Off; }

    // Runs when the timer fires (as does the Action signal).
    std::function<void()> action;

    // Fires now as the timer would (for tests and for callers that want the
    // timer's own bookkeeping: a Single timer turns Off).
    void fireNow();

signals:
    void Action();

private:
    friend class VirtualClock;
    void rearm();
    void disarm();

    RunMode m_mode = RunMode::Off;
    int m_period = 1000;
    bool m_enabled = true;
    QTimer m_qtimer;
    qint64 m_virtualDue = -1; // due time on the virtual clock, -1 when not armed
    quint64 m_virtualSeq = 0; // arming order, to fire equal due times in order
};

// Monotonic milliseconds: the virtual clock while it runs, else a steady clock.
qint64 monotonicMs();

class VirtualClock {
public:
    // Turns virtual time on (for the rest of the process); timers armed after this
    // wait for advance().
    static void enable();
    static bool isEnabled();
    static qint64 now();
    // Moves time forward, firing every timer that falls due on the way, in order.
    // Posted events (queued calls) are processed between firings.
    static void advance(qint64 ms);

private:
    friend class Timer;
    static void arm(Timer *t, qint64 due);
    static void disarm(Timer *t);
};

// A one-shot call on the main thread after ms milliseconds. The call is dropped
// when context is destroyed first. The returned timer can be deleted to cancel.
Timer *DelayedCall(int ms, QObject *context, std::function<void()> fn);

} // namespace framework
