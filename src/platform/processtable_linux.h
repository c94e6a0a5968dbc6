#pragma once
// The /proc implementation of ProcessTable. Declared here so tests and
// benchmarks can make tables of their own (a fresh table has no earlier CPU
// readings).

#include "processtable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <unordered_map>

namespace platform {

class LinuxProcessTable : public ProcessTable {
public:
    LinuxProcessTable();
    ~LinuxProcessTable() override;
    LinuxProcessTable(const LinuxProcessTable &) = delete;
    LinuxProcessTable &operator=(const LinuxProcessTable &) = delete;

    std::optional<QList<ProcessSnapshot>> processes() override;
    std::optional<QList<pid_t>> pidsOf(const QString &name) override;
    bool knownStillRuns(const QString &name) override;
    QString stateOf(const QString &name) override;
    QString cpuText(const QString &name) override;
    Sample sampleOf(const QString &name) override;
    int signalAll(const QString &name, int sig) override;
    bool signalPid(pid_t pid, const QString &name, int sig) override;
    int continueAllStopped() override;
    std::optional<QList<ProcessUsage>> processUsage() override;
    void beginSamplingPass() override { m_walkNs = 0; }

    // What /proc says of one process of any user right now.
    struct Identity {
        unsigned long long startTicks = 0; // since boot: with the pid, names one process for good
        uid_t uid = 0;                     // real uid
        char state = '?';
        QByteArray name;                   // full name, exact bytes
    };
    static std::optional<Identity> identityOf(pid_t pid);
    // Only the start time (one small read): is pid still the same process?
    static std::optional<unsigned long long> startTicksOf(pid_t pid);

    // Continues pid only if it is at this moment stopped and started at
    // startTicks; a descriptor of the process pins it while that is checked.
    // Reads /proc afresh and keeps no descriptor: the resume watcher calls it
    // after closing every descriptor it inherited.
    static bool continueIfStopped(pid_t pid, unsigned long long startTicks);

    // The full process name of one process by the table's rule ("" when it
    // cannot be read or the process is a zombie). Any user's process.
    static QString fullNameOf(pid_t pid);

    // Forgets the cached /proc walk so the next query walks again.
    void invalidate() { m_walkNs = 0; }

private:
    struct StatFields {
        char state = '?';
        unsigned long long cpuTicks = 0; // utime + stime
        unsigned long long startTicks = 0;
        QByteArray comm;
    };
    struct Entry {
        unsigned long inode = 0;          // /proc/PID's inode at the last walk: changes when the pid is reused
        unsigned long long startTicks = 0;
        bool ours = false;
        QByteArray name;
        QByteArray comm;
        long long identityNs = 0;         // when name and owner were read
        unsigned generation = 0;
        // Last CPU reading.
        bool hasReading = false;
        unsigned long long readingTicks = 0;
        long long readingNs = 0;
        double lastPercent = 0;
        int statFd = -1;                  // /proc/PID/stat kept open once the process matched a name
    };
    enum class Rechecks { None, Due, All };
    enum class Delivery { NotIt, Sent, Failed };

    bool refresh(long long maxAgeNs, Rechecks rechecks);
    bool readIdentity(pid_t pid, Entry &entry, long long nowNs);
    bool readStat(pid_t pid, StatFields &out) const;
    // The pids the walk knows under that name, ascending; walks again (reading
    // every name afresh) when it knows none.
    QList<pid_t> lookup(const QByteArray &name);
    bool readStatHeld(pid_t pid, Entry &e, StatFields &out);
    void releaseFd(Entry &e);
    // Reads the stat of a matched process and tells whether it is still the
    // running process of that name the walk saw.
    // The entry of that process when so, else nullptr.
    Entry *confirm(pid_t pid, const QByteArray &name, StatFields &stat);
    // Reads each process of that name once: the first one's state letter
    // ('\0' when none runs), then, unless stopAtStopped and that one is
    // stopped, their CPU use summed as cpuText sums it.
    void measure(const QByteArray &name, bool stopAtStopped, char &firstState, std::optional<double> &cpuSum);
    void rename(pid_t pid, Entry &e, const QByteArray &name);
    // Reads one of the user's processes for the whole-table readers: false
    // when it is gone, another process now, or not running. Follows a rename.
    bool readListed(pid_t pid, Entry &e, StatFields &stat, long long nowNs);
    void indexAdd(pid_t pid, const Entry &e);
    void indexRemove(pid_t pid, const Entry &e);
    // This program's own process, or its resume watcher: never listed or signalled.
    bool isOwn(pid_t pid) const;
    double percentFor(Entry &entry, const StatFields &stat, long long nowNs);
    long long bootAgeNs(unsigned long long startTicks, long long bootNowNs) const;
    // Sends sig to pid only if it is at this moment the process of that name
    // the walk saw (same start time, not a zombie).
    Delivery signalIfStill(pid_t pid, Entry &e, const QByteArray &name, int sig);

    int m_procFd = -1;
    uid_t m_uid;
    pid_t m_self;
    long m_hz;
    long long m_walkNs = 0;
    long long m_fullWalkNs = 0;
    unsigned m_generation = 0;
    int m_heldFds = 0;
    std::unordered_map<pid_t, Entry> m_entries;
    QHash<QByteArray, QList<pid_t>> m_byName; // the user's processes by name (ours left out)
};

} // namespace platform
