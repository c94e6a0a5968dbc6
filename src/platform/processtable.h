#pragma once
// The user's own processes, read from /proc and signalled with kill(2).
// Names are matched literally against the full process name (never as a
// pattern); only processes of the current user are ever seen or signalled, and
// never this program's own process or its resume watcher.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <sys/types.h>

namespace platform {

// A process name is its exact bytes. The text form decodes valid UTF-8 and
// keeps every other byte as a lone surrogate U+DC80..U+DCFF, so two names that
// differ in any byte stay two names and the bytes come back unchanged.
QString nameFromBytes(const QByteArray &bytes);
QByteArray nameToBytes(const QString &name);

struct ProcessSnapshot {
    pid_t pid = 0;
    QString name;   // full process name (comm, or the executable's base name where comm is cut)
    char state = '?'; // /proc state letter: 'R', 'S', 'T', ... (never 'Z': a zombie is not running)
};

// One process with its recent CPU use, for the whole-table readers.
struct ProcessUsage {
    pid_t pid = 0;
    QString name;
    char state = '?';
    double cpuPercent = 0; // percent of one core since the last reading, one decimal
};

class ProcessTable {
public:
    virtual ~ProcessTable() = default;

    // The process the program runs through; tests install a fake with setInstance().
    static ProcessTable &instance();
    static void setInstance(ProcessTable *table); // nullptr restores the real one

    // Every process of the user (this program's own left out). nullopt when /proc
    // cannot be read.
    virtual std::optional<QList<ProcessSnapshot>> processes() = 0;

    // `pgrep -x NAME`: the ids of the user's processes whose full name equals
    // NAME, in ascending order. nullopt when the lookup itself failed.
    virtual std::optional<QList<pid_t>> pidsOf(const QString &name) = 0;

    // Whether one of the processes the last walk found under NAME still runs:
    // the same process (start time), still of that name, not a zombie. Never
    // walks, so a process started since that walk is not seen; false when
    // none of the known ones runs (or none was known).
    virtual bool knownStillRuns(const QString &name) = 0;

    // `ps -o state= -p <first pid>`: the state letter of the first matching
    // process as text ("T" when stopped), or "" when none runs.
    virtual QString stateOf(const QString &name) = 0;

    // Recent CPU use of the processes named NAME, summed, as awk prints it
    // ("0", "12.3", "105.2"): per process the CPU time since this table last
    // read that process over the wall time between (lifetime average on the
    // first reading), percent of one core, rounded to one decimal. "" when no
    // process matches.
    virtual QString cpuText(const QString &name) = 0;

    // One sampling step: stateOf(name), and cpuText(name) unless that state is
    // "T" (a stopped application's CPU is not measured). The /proc table reads
    // each process once for both.
    struct Sample {
        QString state;
        QString cpuText;
    };
    virtual Sample sampleOf(const QString &name);

    // `killall -SIG NAME`: sends sig to every process of that name. Returns the
    // number of processes signalled (0 when none matched), or -1 when the
    // lookup failed or no signal could be delivered.
    virtual int signalAll(const QString &name, int sig) = 0;

    // `kill -SIG PID` for one of the user's own processes, only while that id
    // is still the process of that full name the table last saw (same start
    // time, not a zombie), pinned as signalAll pins. The id must be a decimal
    // number > 0 (the text form is validated by parsePid). False when the id is
    // invalid, not the user's, ours, another process now, or the signal failed.
    virtual bool signalPid(pid_t pid, const QString &name, int sig) = 0;

    // Sends SIGCONT to every stopped process of the user. Returns the number
    // continued, or -1 when /proc could not be read.
    virtual int continueAllStopped() = 0;

    // Every process of the user with its recent CPU use, measured as cpuText
    // measures (and counted as a reading of each process). nullopt when /proc
    // cannot be read.
    virtual std::optional<QList<ProcessUsage>> processUsage() = 0;

    // A sampling pass over the listed applications begins: the processes are
    // walked once for the whole pass, each step then reads only the stat files
    // of its own application.
    virtual void beginSamplingPass() {}

    // A strict decimal process id > 0, or nullopt.
    static std::optional<pid_t> parsePid(const QString &text);

    // Once the program has begun to quit, no process is stopped any more: the
    // last resume must be the last word. Every table refuses SIGSTOP from then.
    static void refuseStops();
    static bool stopsRefused();
    // Counts stop signals delivered, so the quit can tell whether one went out
    // after its resume.
    static quint64 stopsSent();
    static void noteStopSent();
    static void allowStopsForTests();
};

} // namespace platform
