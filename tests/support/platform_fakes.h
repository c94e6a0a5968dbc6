#pragma once
// In-memory stand-ins for the platform services. Tests set what the "system"
// holds, install the fakes (PlatformFakes does both ways at once) and read back
// what the program asked for.

#include "platform/applocator.h"
#include "platform/desktopsession.h"
#include "platform/filemanager.h"
#include "platform/processtable.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace testsupport {

// A process table over a list of fake processes. Signals act on the list:
// SIGSTOP/SIGTSTP make a process 'T', SIGCONT makes a stopped one 'S',
// SIGTERM/SIGKILL/SIGINT/SIGHUP remove it. Nothing reaches a real process.
class FakeProcessTable : public platform::ProcessTable {
public:
    struct Process {
        pid_t pid = 0;
        QString name;
        char state = 'S';
        double cpu = 0; // percent of one core, summed by cpuText
    };
    struct Signal {
        QString name; // the name given to signalAll, "" for signalPid/continueAllStopped
        pid_t pid = 0;
        int sig = 0;
        bool operator==(const Signal &) const = default;
    };

    QList<Process> procs;
    // cpuText(name) answers this text when set (any text, "nan" included);
    // otherwise the sum of the processes' cpu printed as %.6g, "" when none.
    QHash<QString, QString> cpuTexts;
    bool failLookups = false;  // pidsOf/processes/processUsage nullopt, knownStillRuns false,
                               // signalAll/continueAllStopped -1
    QStringList failSignalsFor; // names whose signals are refused (signalAll -1, signalPid false)
    QList<Signal> signalLog;   // every signal delivered, in order
    QStringList calls;         // "pidsOf:NAME", "stateOf:NAME", "cpuText:NAME", "signalAll:NAME:SIG",
                               // "beginSamplingPass", ...

    // Adds a process and returns its pid (ascending from 1000).
    pid_t add(const QString &name, char state = 'S', double cpu = 0);
    void removeAll(const QString &name);
    // State of the first process of that name, '\0' when none.
    char stateOfName(const QString &name) const;
    bool allInState(const QString &name, char state) const;
    QList<int> signalsSentTo(const QString &name) const;

    std::optional<QList<platform::ProcessSnapshot>> processes() override;
    std::optional<QList<pid_t>> pidsOf(const QString &name) override;
    // The fake knows every process of its list: whether one of that name runs.
    bool knownStillRuns(const QString &name) override;
    QString stateOf(const QString &name) override;
    QString cpuText(const QString &name) override;
    int signalAll(const QString &name, int sig) override;
    bool signalPid(pid_t pid, const QString &name, int sig) override;
    int continueAllStopped() override;
    std::optional<QList<platform::ProcessUsage>> processUsage() override;
    void beginSamplingPass() override;

private:
    void apply(int index, int sig);
    pid_t m_nextPid = 1000;
};

// Desktop session: names (nullopt = the query fails), frontmost, and windows per
// pid. closeWindowsOf records the call, answers the number of windows of those
// pids and, with closeEndsProcesses and a processTable, removes the processes
// whose windows were closed (the application quit).
class FakeDesktopSession : public platform::DesktopSession {
public:
    std::optional<QStringList> names = QStringList();
    QString frontmost;
    QHash<pid_t, int> windows; // pid -> number of top-level windows
    FakeProcessTable *processTable = nullptr;
    bool closeEndsProcesses = true;

    QList<QList<pid_t>> closeCalls;
    QList<QList<pid_t>> raiseCalls;
    int queryCount = 0;
    QString failure; // the reason a failed query gives

    std::optional<QStringList> regularAppNames() override;
    QString failureReason() const override { return failure; }
    QString frontmostAppName() override;
    int closeWindowsOf(const QList<pid_t> &pids) override;
    bool raiseWindowOf(const QList<pid_t> &pids) override;
};

class FakeAppLocator : public platform::AppLocator {
public:
    QHash<QString, QString> executables;   // name -> path
    QHash<QString, QString> desktopEntries; // name -> .desktop path
    QHash<QString, QIcon> icons;           // name -> icon
    QStringList calls;                     // "executablePath:NAME", "desktopEntryPath:NAME", "icon:NAME"

    QString executablePath(const QString &name) override;
    QString desktopEntryPath(const QString &name) override;
    QIcon icon(const QString &name) override;
};

class FakeFileManager : public platform::FileManager {
public:
    bool result = true;
    QStringList revealed; // every path asked for, in order

    bool reveal(const QString &path) override;
};

// All four fakes, installed while the object lives; the real services come
// back when it goes. The desktop session's processTable is wired to the fake
// process table.
struct PlatformFakes {
    FakeProcessTable processTable;
    FakeDesktopSession desktop;
    FakeAppLocator locator;
    FakeFileManager fileManager;

    PlatformFakes();
    ~PlatformFakes();
    PlatformFakes(const PlatformFakes &) = delete;
    PlatformFakes &operator=(const PlatformFakes &) = delete;
};

} // namespace testsupport
