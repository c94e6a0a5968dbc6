/*
 * Runs each timer either on a single-shot QTimer or, once the virtual clock is enabled, on a
 * process-wide list of armed timers with due times that advance walks in order. Every change of
 * mode, period or enabled state goes through rearm, which drops any pending countdown and starts a
 * fresh one only when the timer is active. fireNow does its bookkeeping before it calls out: a
 * Single timer turns Off, a Multiple one is rearmed, and only then do the signal and the action
 * run.
 */
#include "framework/timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <algorithm>

namespace framework {

namespace {
struct VirtualState {
    bool enabled = false;
    qint64 now = 0;
    quint64 seq = 0;
    QList<QPointer<Timer>> armed;
};

VirtualState &vstate()
{
    static VirtualState s;
    return s;
}
} // namespace

Timer::Timer(QObject *parent) : QObject(parent)
{
    m_qtimer.setSingleShot(true);
    connect(&m_qtimer, &QTimer::timeout, this, &Timer::fireNow);
}

Timer::Timer(int periodMs, RunMode mode, QObject *parent) : Timer(parent)
{
    m_period = periodMs;
    setRunMode(mode);
}

Timer::~Timer()
{
    VirtualClock::disarm(this);
}

void Timer::setRunMode(RunMode mode)
{
    m_mode = mode;
    rearm();
}

void Timer::setPeriod(int ms)
{
    m_period = ms;
    if (isActive())
        rearm();
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    rearm();
}

void Timer::reset()
{
    rearm();
}

void Timer::rearm()
{
    // Both the real and the virtual countdown are dropped, so a timer is never pending twice.
    disarm();
    if (!isActive())
        return;
    // A negative period counts as 0.
    const int ms = std::max(0, m_period);
    if (VirtualClock::isEnabled()) {
        VirtualClock::arm(this, VirtualClock::now() + ms);
    } else {
        m_qtimer.start(ms);
    }
}

void Timer::disarm()
{
    m_qtimer.stop();
    VirtualClock::disarm(this);
}

void Timer::fireNow()
{
    if (!isActive())
        return;
    if (m_mode == RunMode::Single) {
        m_mode = RunMode::Off;
        disarm();
    } else {
        rearm();
    }
    // A receiver of the signal may destroy the timer, so the action runs only while the timer
    // still exists.
    QPointer<Timer> self(this);
    emit Action();
    if (self && action)
        action();
}

qint64 monotonicMs()
{
    if (VirtualClock::isEnabled())
        return VirtualClock::now();
    // Without virtual time, milliseconds are counted from the first call that reaches here.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

void VirtualClock::enable()
{
    vstate().enabled = true;
}

bool VirtualClock::isEnabled()
{
    return vstate().enabled;
}

qint64 VirtualClock::now()
{
    return vstate().now;
}

void VirtualClock::arm(Timer *t, qint64 due)
{
    t->m_virtualDue = due;
    t->m_virtualSeq = ++vstate().seq;
    vstate().armed.append(QPointer<Timer>(t));
}

void VirtualClock::disarm(Timer *t)
{
    // A timer that is not armed needs no scan; a scan also sweeps out destroyed timers.
    if (t->m_virtualDue < 0)
        return;
    t->m_virtualDue = -1;
    vstate().armed.removeIf([t](const QPointer<Timer> &p) { return p.isNull() || p.data() == t; });
}

void VirtualClock::advance(qint64 ms)
{
    VirtualState &s = vstate();
    const qint64 target = s.now + std::max<qint64>(0, ms);
    for (;;) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        s.armed.removeIf([](const QPointer<Timer> &p) { return p.isNull(); });
        Timer *next = nullptr;
        for (const QPointer<Timer> &p : s.armed) {
            // Only timers due at or before the target are candidates. Among them the earliest due
            // wins, and equal due times go by arming order.
            if (p->m_virtualDue > target)
                continue;
            if (!next || p->m_virtualDue < next->m_virtualDue
                || (p->m_virtualDue == next->m_virtualDue && p->m_virtualSeq < next->m_virtualSeq))
                next = p.data();
        }
        if (!next)
            break;
        // Time never steps back, even for a timer armed with a due time before the current
        // instant.
        s.now = std::max(s.now, next->m_virtualDue);
        // A zero period would fire forever within one instant.
        if (next->m_mode == Timer::RunMode::Multiple && next->m_period <= 0)
            next->m_period = 1;
        // The timer leaves the list before firing, so a Multiple timer's rearm inside fireNow
        // appends one fresh entry.
        disarm(next);
        next->fireNow();
    }
    // After the last firing, time jumps to the target even when nothing fell due on the way.
    s.now = target;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

Timer *DelayedCall(int ms, QObject *context, std::function<void()> fn)
{
    auto *t = new Timer(context);
    QPointer<QObject> guard(context);
    // The timer schedules its own deletion whether or not fn runs. With a null context no guard
    // applies and fn always runs.
    t->action = [t, guard, fn = std::move(fn), hasContext = context != nullptr]() {
        t->deleteLater();
        if (hasContext && !guard)
            return;
        fn();
    };
    // The period is set first: setPeriod does not arm a timer that is Off, and setRunMode then
    // arms it with that period.
    t->setPeriod(ms);
    t->setRunMode(Timer::RunMode::Single);
    return t;
}

} // namespace framework
