#pragma once
// Runs a call that must not open a FIFO, so that a call held in open() ends as
// a test failure, not as a hung test: a watchdog waits for the call to return,
// and past a bound no real lookup comes near it opens the FIFOs for writing,
// again and again, which lets a blocked open() return (its read then sees the
// end) until the call is back.

#include <QFile>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

inline bool makeFifo(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// True when the call was still running after `bound`: held in a FIFO's open.
inline bool heldByFifo(const QStringList &fifos, const std::function<void()> &call,
                       std::chrono::milliseconds bound = std::chrono::seconds(10))
{
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    bool held = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (returned.wait_for(lock, bound, [&] { return done; }))
            return;
        held = true;
        while (!done) {
            lock.unlock();
            for (const QString &fifo : fifos) {
                // Succeeds only while a reader waits in open().
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
            }
            lock.lock();
            returned.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; });
        }
    });
    call();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    returned.notify_all();
    watchdog.join();
    return held;
}

} // namespace testsupport
