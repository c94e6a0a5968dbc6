#pragma once
// Real child processes under names of the test's choosing: a program is copied
// into a temporary folder under the wanted name and started from there (no
// shell). Every child is killed and reaped when the set goes, stopped ones
// included. Tests only ever signal these.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <sys/types.h>

class QProcess;

namespace testsupport {

class ChildProcesses {
public:
    ChildProcesses();
    ~ChildProcesses();
    ChildProcesses(const ChildProcesses &) = delete;
    ChildProcesses &operator=(const ChildProcesses &) = delete;

    // A suffix unique to this test run, to keep names apart from everything else.
    static QString unique();

    // Copies program to the folder as name (once) and starts it with args.
    // Returns the child's pid, 0 on failure.
    pid_t start(const QString &program, const QString &name, const QStringList &args = {});
    // Idle child: a copy of sleep, returned once it sleeps.
    pid_t startSleeper(const QString &name);
    // Child that keeps one core busy: a copy of yes writing to /dev/null.
    pid_t startBusy(const QString &name);

    void kill(pid_t pid); // SIGKILL and reap
    QList<pid_t> pids() const;

    // /proc state letter of pid, '\0' when gone.
    static char stateOf(pid_t pid);
    // Gone, or a zombie its parent has not reaped yet.
    static bool ended(pid_t pid);
    // Waits up to timeoutMs for pid to reach the state ('\0': gone); the
    // default is long enough for a machine under heavy load. When it does not,
    // a warning names the state last seen: "pid 1234 state T after 60000 ms,
    // waited for S".
    static bool waitForState(pid_t pid, char state, int timeoutMs = 60000);

private:
    QString copyAs(const QString &program, const QString &name);

    QTemporaryDir m_dir;
    QList<QProcess *> m_children;
};

} // namespace testsupport
