#pragma once
// The /proc implementation of ProcessTable. Declared here so tests and
// benchmarks can make tables of their own (a fresh table has no earlier CPU
// readings).

#include "processtable.h"

#include <QByteArray>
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
    QString stateOf(const QString &name) override;
    QString cpuText(const QString &name) override;
    int signalAll(const QString &name, int sig) override;
    bool signalPid(pid_t pid, int sig) override;
    int continueAllStopped() override;
    std::optional<QList<ProcessUsage>> processUsage() override;

    // The full process name of one process by the table's rule ("" when it
    // cannot be read). Any user's process.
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
        QString name;
        QByteArray comm;
        long long identityNs = 0;         // when name and owner were read
        bool young = false;               // read right after start: may still exec, read again
        unsigned generation = 0;
        // Last CPU reading.
        bool hasReading = false;
        unsigned long long readingTicks = 0;
        long long readingNs = 0;
        double lastPercent = 0;
        int statFd = -1;                  // /proc/PID/stat kept open once the process matched a name
    };

    bool refresh(bool force, bool rechecksAllowed = true);
    bool readIdentity(pid_t pid, Entry &entry, long long nowNs);
    bool readStat(pid_t pid, StatFields &out) const;
    QList<pid_t> matching(const QString &name) const;
    // matching(), walking afresh when the reused walk knows no such process.
    QList<pid_t> lookup(const QString &name);
    bool readStatHeld(pid_t pid, Entry &e, StatFields &out);
    void releaseFd(Entry &e);
    // Reads the stat of a matched process and tells whether it is still the
    // process of that name the walk saw.
    bool confirm(pid_t pid, const QString &name, StatFields &stat);
    double percentFor(Entry &entry, const StatFields &stat, long long nowNs);
    QString resolveName(pid_t pid, const QByteArray &comm) const;
    long long bootAgeNs(unsigned long long startTicks, long long bootNowNs) const;

    int m_procFd = -1;
    uid_t m_uid;
    pid_t m_self;
    long m_hz;
    long long m_walkNs = 0;
    unsigned m_generation = 0;
    int m_heldFds = 0;
    std::unordered_map<pid_t, Entry> m_entries;
};

} // namespace platform
