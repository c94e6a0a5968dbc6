#pragma once
// A small process that outlives the program and continues what the program
// stopped, however the program ends (a clean quit, kill -9, a crash, the X
// server's end). The program tells it every stop and continue it delivers over
// a socket; when the program's end closes that socket, the watcher continues
// each recorded process that is still stopped and still the same process (pid
// and start time), then exits. It signals nothing else.

#include <cstdint>
#include <sys/types.h>
#include <unordered_map>
#include <vector>

namespace platform::resumewatcher {

// Forks the watcher: in a session of its own, forked twice (nobody's child in
// the program), std descriptors on /dev/null, every other inherited descriptor
// closed, in /, with an empty signal mask. It then runs the program's own file
// again as `quolvex-resume --resume-watcher <fd>` (comm and command line alike),
// so the program's main() must call runIfWatcher() first. Without that exec it
// watches from the fork and writes its name over main's arguments where they
// leave room. Returns once the watcher's command line is its own (its short
// name follows when its libraries are loaded). Call first thing in
// main(), while the process still has a single thread, with main's arguments.
// False when it could not be started: the program then runs without it, as
// before.
bool start(int argc, char **argv);

// Call once the application object exists, on its thread, after start()
// succeeded: from then on a watcher that ends while the program runs (killed by
// hand, by the OOM killer) is replaced by a new one, told of every process the
// program still holds stopped. The new one is started at once, every time,
// while the watchers keep running a while. Only when kQuickEndsBeforeSpacing
// in a row ended within kQuickEndMs of their start (a watcher that cannot run)
// are the next tries spaced out, kFirstReplaceSpacingMs apart and doubling up
// to kReplaceSpacingMs, until one runs longer; the trace says the program is
// then without one. Where none can be started the program says so in its
// trace, as at start-up, and runs on without one.
void replaceWhenEnded();
constexpr int kQuickEndMs = 1000;
constexpr int kQuickEndsBeforeSpacing = 3;
constexpr int kFirstReplaceSpacingMs = 1000;
constexpr int kReplaceSpacingMs = 10000;

// Writes the trace line that says the program runs without a watcher.
void traceNotStarted();

// Call first in main(), before any Qt object: when this process is the watcher
// start() runs, it watches until the program ends and never returns; otherwise
// it returns at once.
void runIfWatcher(int argc, char **argv);

// The watcher's pid, 0 when none was started. The process table never lists or
// signals it.
pid_t pid();

// Told by the process table where a signal was delivered; nothing happens
// without a watcher. One small non-blocking send each. The program keeps the
// same records as its watcher, for a replacement.
void noteStopped(pid_t pid, unsigned long long startTicks);
void noteContinued(pid_t pid, unsigned long long startTicks);
// Every stopped process of the user was continued (the quit's resume step).
void noteAllContinued();

// One message to the watcher.
struct Record {
    enum Kind : std::uint32_t { Stopped = 1, Continued = 2, AllContinued = 3 };
    std::uint32_t kind = 0;
    std::int32_t pid = 0;
    std::uint64_t startTicks = 0;
};

// The watcher's bookkeeping: the processes the program stopped and has not
// continued since.
class Records {
public:
    void apply(const Record &record);
    // Continues each recorded process that is still stopped and has the
    // recorded start time. Returns the number continued.
    int continueStopped() const;
    int size() const { return int(m_stopped.size()); }
    // Forgets each recorded process that ended or whose pid names another
    // process now (start time), and returns a Stopped record for each of the
    // others: what a new watcher is told.
    std::vector<Record> stillHeld();

private:
    std::unordered_map<pid_t, unsigned long long> m_stopped; // pid -> start time
};

} // namespace platform::resumewatcher
