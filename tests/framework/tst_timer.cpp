/*
 * Checks the framework's timers, delayed calls and cooperative thread in virtual time, where
 * VirtualClock::advance moves the clock and fires what falls due. Each firing can therefore be
 * counted exactly without waiting. A Single timer turns itself Off after one firing, while a
 * Multiple timer repeats as long as it is enabled. DelayedCall runs its callbacks in order of due
 * time and drops any whose context object has been deleted.
 */
#include "framework/coopthread.h"
#include "framework/timer.h"

#include <QTest>

using framework::Timer;
using framework::VirtualClock;

class TimerTest : public QObject {
    Q_OBJECT
private slots:
    // Enabled once, before any test, so every test below runs on the virtual clock.
    void initTestCase() { VirtualClock::enable(); }

    void singleFiresOnceAndTurnsOff()
    {
        Timer t;
        int fired = 0;
        t.action = [&] { ++fired; };
        t.setPeriod(100);
        t.setRunMode(Timer::RunMode::Single);
        // 99 ms is one short of the 100 ms period; the next millisecond makes it due.
        VirtualClock::advance(99);
        QCOMPARE(fired, 0);
        VirtualClock::advance(1);
        QCOMPARE(fired, 1);
        QCOMPARE(t.runMode(), Timer::RunMode::Off);
        VirtualClock::advance(1000);
        QCOMPARE(fired, 1);
    }

    void multipleRepeatsOnlyWhileEnabled()
    {
        Timer t;
        int fired = 0;
        t.action = [&] { ++fired; };
        t.setPeriod(50);
        t.setRunMode(Timer::RunMode::Multiple);
        VirtualClock::advance(200);
        // 200 ms at a 50 ms period gives firings at 50, 100, 150 and 200, so four.
        QCOMPARE(fired, 4);
        t.setEnabled(false);
        VirtualClock::advance(200);
        QCOMPARE(fired, 4);
        QCOMPARE(t.runMode(), Timer::RunMode::Multiple); // switching off keeps the mode
        t.setEnabled(true);
        // Re-enabled, the timer fires again after one more full period, which makes five.
        VirtualClock::advance(50);
        QCOMPARE(fired, 5);
    }

    void singleTimerCanRearmItselfFromItsAction()
    {
        Timer t;
        int fired = 0;
        t.setPeriod(10);
        // Setting Single again from inside the action arms one more firing. Firings come at 10, 20
        // and 30 ms, and the third leaves the timer Off, so 100 ms gives three.
        t.action = [&] {
            if (++fired < 3)
                t.setRunMode(Timer::RunMode::Single);
        };
        t.setRunMode(Timer::RunMode::Single);
        VirtualClock::advance(100);
        QCOMPARE(fired, 3);
    }

    void delayedCallsRunInOrderAndDieWithTheirContext()
    {
        QStringList order;
        auto *context = new QObject;
        framework::DelayedCall(300, nullptr, [&] { order << "300"; });
        framework::DelayedCall(100, nullptr, [&] { order << "100"; });
        // Deleting the context before its 200 ms call falls due removes that call. The calls with
        // no context run by due time, not by the order they were made in.
        framework::DelayedCall(200, context, [&] { order << "dropped"; });
        delete context;
        VirtualClock::advance(500);
        QCOMPARE(order, (QStringList{"100", "300"}));
    }

    void coopThreadMergesStartsWhilePending()
    {
        framework::CoopThread thread;
        int runs = 0;
        thread.run = [&] { ++runs; };
        // The second Start while a run is pending merges with the first. The run happens at the
        // next event processing, not inside Start.
        thread.Start();
        thread.Start();
        QCOMPARE(thread.ThreadState(), framework::CoopThread::State::Running);
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
        QCOMPARE(thread.ThreadState(), framework::CoopThread::State::NotRunning);
    }
};

QTEST_GUILESS_MAIN(TimerTest)
#include "tst_timer.moc"
