/*
 * Keeps a process table as a plain list that tests fill in, and answers the platform's process,
 * desktop, locator and file manager queries from it. Most queries record themselves by name in
 * calls, so tests can check which were made and in what order. Signals change the listed processes
 * in outline: stop signals make them T, SIGCONT turns stopped ones to S, and the ending signals
 * remove them. failLookups and failSignalsFor make queries fail. PlatformFakes links the desktop
 * to the table and installs all four as the platform instances for as long as it lives.
 */
#include "platform_fakes.h"

#include <algorithm>
#include <cmath>
#include <csignal>

namespace testsupport {

using platform::ProcessSnapshot;
using platform::ProcessUsage;

pid_t FakeProcessTable::add(const QString &name, char state, double cpu)
{
    // Pids rise from m_nextPid, so add never hands out the pid of a removed process again.
    const pid_t pid = m_nextPid++;
    procs.append({pid, name, state, cpu});
    return pid;
}

void FakeProcessTable::removeAll(const QString &name)
{
    // Every process of that name is removed, not only the first.
    procs.removeIf([&](const Process &p) { return p.name == name; });
}

char FakeProcessTable::stateOfName(const QString &name) const
{
    // This returns the first match in list order, unlike stateOf, which picks the lowest pid.
    for (const Process &p : procs)
        if (p.name == name)
            return p.state;
    return '\0';
}

bool FakeProcessTable::allInState(const QString &name, char state) const
{
    bool any = false;
    for (const Process &p : procs) {
        if (p.name != name)
            continue;
        any = true;
        if (p.state != state)
            return false;
    }
    // False when no process has the name, so an empty match does not count as every one in the
    // state.
    return any;
}

QList<int> FakeProcessTable::signalsSentTo(const QString &name) const
{
    QList<int> out;
    // Entries made by signalPid and continueAllStopped carry an empty name, so only signalAll's
    // entries are returned.
    for (const Signal &s : signalLog)
        if (s.name == name)
            out.append(s.sig);
    return out;
}

std::optional<QList<ProcessSnapshot>> FakeProcessTable::processes()
{
    calls << QStringLiteral("processes");
    // Under failLookups the call is still recorded and then answers nullopt.
    if (failLookups)
        return std::nullopt;
    QList<ProcessSnapshot> out;
    for (const Process &p : procs)
        out.append({p.pid, p.name, p.state});
    return out;
}

std::optional<QList<pid_t>> FakeProcessTable::pidsOf(const QString &name)
{
    calls << QStringLiteral("pidsOf:") + name;
    if (failLookups)
        return std::nullopt;
    QList<pid_t> out;
    for (const Process &p : procs)
        if (p.name == name)
            out.append(p.pid);
    // Sorting makes the answer independent of the order processes were added.
    std::sort(out.begin(), out.end());
    return out;
}

bool FakeProcessTable::knownStillRuns(const QString &name)
{
    calls << QStringLiteral("knownStillRuns:") + name;
    // Under failLookups this answers false, the same as for a process that was not found.
    return !failLookups && stateOfName(name) != '\0';
}

QString FakeProcessTable::stateOf(const QString &name)
{
    calls << QStringLiteral("stateOf:") + name;
    if (failLookups)
        return {};
    // The first process in pid order, as the real table answers.
    const Process *first = nullptr;
    for (const Process &p : procs)
        if (p.name == name && (!first || p.pid < first->pid))
            first = &p;
    return first ? QString(QChar(first->state)) : QString();
}

QString FakeProcessTable::cpuText(const QString &name)
{
    calls << QStringLiteral("cpuText:") + name;
    // A preset text takes precedence over failLookups and the table, so it is returned even for a
    // name with no processes.
    if (cpuTexts.contains(name))
        return cpuTexts.value(name);
    if (failLookups)
        return {};
    bool any = false;
    double sum = 0;
    for (const Process &p : procs) {
        if (p.name == name) {
            any = true;
            // Each process's share is rounded to one decimal before summing: 12.34 and 0.46 give
            // 12.3 + 0.5, printed as "12.8".
            sum += std::round(p.cpu * 10) / 10;
        }
    }
    // An empty string means no process has that name.
    return any ? QString::asprintf("%.6g", sum) : QString();
}

void FakeProcessTable::apply(int index, int sig)
{
    Process &p = procs[index];
    switch (sig) {
    case SIGSTOP:
    case SIGTSTP:
        p.state = 'T';
        break;
    case SIGCONT:
        // SIGCONT affects only stopped processes; the others keep their state.
        if (p.state == 'T')
            p.state = 'S';
        break;
    case SIGTERM:
    case SIGKILL:
    case SIGINT:
    case SIGHUP:
        // The ending signals remove the entry at once, so no zombie state is modelled.
        procs.removeAt(index);
        break;
    // Other signals are still logged by the caller but change nothing.
    default:
        break;
    }
}

int FakeProcessTable::signalAll(const QString &name, int sig)
{
    calls << QStringLiteral("signalAll:%1:%2").arg(name).arg(sig);
    // A failure returns -1 before any signal is logged.
    if (failLookups || failSignalsFor.contains(name))
        return -1;
    int count = 0;
    // The walk goes from the end because apply may remove the entry at i, and a forward walk would
    // then skip the next entry.
    for (int i = procs.size() - 1; i >= 0; --i) {
        if (procs[i].name != name)
            continue;
        signalLog.append({name, procs[i].pid, sig});
        apply(i, sig);
        ++count;
    }
    return count;
}

bool FakeProcessTable::signalPid(pid_t pid, const QString &name, int sig)
{
    calls << QStringLiteral("signalPid:%1:%2").arg(pid).arg(sig);
    if (pid <= 0)
        return false;
    for (int i = 0; i < procs.size(); ++i) {
        if (procs[i].pid != pid)
            continue;
        // A matching pid under a different name counts as a reused pid and is not signalled.
        if (procs[i].name != name)
            return false; // another process under that id now
        if (failSignalsFor.contains(procs[i].name))
            return false;
        // Logged with an empty name, so signalsSentTo does not list it.
        signalLog.append({QString(), pid, sig});
        apply(i, sig);
        return true;
    }
    return false;
}

int FakeProcessTable::continueAllStopped()
{
    calls << QStringLiteral("continueAllStopped");
    if (failLookups)
        return -1;
    int count = 0;
    // Every stopped process is continued whatever its name, and each one is logged as SIGCONT.
    for (int i = 0; i < procs.size(); ++i) {
        if (procs[i].state != 'T')
            continue;
        signalLog.append({QString(), procs[i].pid, SIGCONT});
        procs[i].state = 'S';
        ++count;
    }
    return count;
}

std::optional<QList<ProcessUsage>> FakeProcessTable::processUsage()
{
    calls << QStringLiteral("processUsage");
    if (failLookups)
        return std::nullopt;
    QList<ProcessUsage> out;
    for (const Process &p : procs)
        out.append({p.pid, p.name, p.state, std::round(p.cpu * 10) / 10});
    return out;
}

void FakeProcessTable::beginSamplingPass()
{
    // The call is only recorded; starting a pass changes no state.
    calls << QStringLiteral("beginSamplingPass");
}

std::optional<QStringList> FakeDesktopSession::regularAppNames()
{
    // Each query is counted, and names is returned as it was set, even when empty.
    ++queryCount;
    return names;
}

QString FakeDesktopSession::frontmostAppName()
{
    return frontmost;
}

int FakeDesktopSession::closeWindowsOf(const QList<pid_t> &pids)
{
    closeCalls.append(pids);
    int count = 0;
    for (pid_t pid : pids) {
        // Pids with no windows are skipped. Closed windows are counted and then removed, so a
        // second close of the same pids returns 0.
        const int n = windows.value(pid);
        if (n <= 0)
            continue;
        count += n;
        windows.remove(pid);
        // With closeEndsProcesses set, closing a pid's windows also removes that process from the
        // linked table.
        if (processTable && closeEndsProcesses)
            processTable->procs.removeIf([pid](const FakeProcessTable::Process &p) { return p.pid == pid; });
    }
    return count;
}

bool FakeDesktopSession::raiseWindowOf(const QList<pid_t> &pids)
{
    raiseCalls.append(pids);
    for (pid_t pid : pids)
        if (windows.value(pid) > 0)
            return true;
    return false;
}

QString FakeAppLocator::executablePath(const QString &name)
{
    calls << QStringLiteral("executablePath:") + name;
    // Unknown names give an empty path here, and the same lookup gives a default icon in icon().
    return executables.value(name);
}

QString FakeAppLocator::desktopEntryPath(const QString &name)
{
    calls << QStringLiteral("desktopEntryPath:") + name;
    return desktopEntries.value(name);
}

QIcon FakeAppLocator::icon(const QString &name)
{
    calls << QStringLiteral("icon:") + name;
    return icons.value(name);
}

bool FakeFileManager::reveal(const QString &path)
{
    revealed << path;
    // Every path is logged; success needs result to be true and the path to be non-empty.
    return result && !path.isEmpty();
}

PlatformFakes::PlatformFakes()
{
    // This link to the table is what lets closeWindowsOf end processes.
    desktop.processTable = &processTable;
    platform::ProcessTable::setInstance(&processTable);
    platform::DesktopSession::setInstance(&desktop);
    platform::AppLocator::setInstance(&locator);
    platform::FileManager::setInstance(&fileManager);
}

PlatformFakes::~PlatformFakes()
{
    // The instances are cleared on destruction, so the fakes must outlive every platform call the
    // test makes.
    platform::ProcessTable::setInstance(nullptr);
    platform::DesktopSession::setInstance(nullptr);
    platform::AppLocator::setInstance(nullptr);
    platform::FileManager::setInstance(nullptr);
}

} // namespace testsupport
