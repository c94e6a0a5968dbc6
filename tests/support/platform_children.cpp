/*
 * Copies programs into a temporary folder under chosen names, starts them through QProcess with
 * their output discarded, and waits until /proc shows each exec has happened. The set keeps every
 * QProcess it starts, and kill, pids and the destructor all work through that list. The static
 * helpers read the state letter from /proc/<pid>/stat so tests can poll it.
 */
#include "platform_children.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace testsupport {

ChildProcesses::ChildProcesses() = default;

ChildProcesses::~ChildProcesses()
{
    for (QProcess *p : m_children) {
        if (p->state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(p->processId()), SIGKILL);
            p->waitForFinished(60000);
        }
        delete p;
    }
}

QString ChildProcesses::unique()
{
    // This is the test process's pid, so two runs at the same time get different suffixes.
    return QString::number(getpid());
}

QString ChildProcesses::copyAs(const QString &program, const QString &name)
{
    const QString path = m_dir.filePath(name);
    // A copy made earlier under the same name is reused, so several children of one name share one
    // copy.
    if (!QFile::exists(path)) {
        if (!QFile::copy(program, path))
            return {};
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return path;
}

pid_t ChildProcesses::start(const QString &program, const QString &name, const QStringList &args)
{
    const QString path = copyAs(program, name);
    if (path.isEmpty())
        return 0;
    auto *p = new QProcess;
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start(path, args);
    if (!p->waitForStarted(60000)) {
        delete p;
        return 0;
    }
    m_children.append(p);
    const pid_t pid = static_cast<pid_t>(p->processId());
    // The exec has happened once /proc shows the copy's name.
    const QByteArray comm = QFileInfo(path).fileName().toUtf8().left(15);
    QElapsedTimer t;
    t.start();
    // If the name has not shown up within a minute, the pid is returned anyway.
    while (t.elapsed() < 60000) {
        QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
        QByteArray seen = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (seen.endsWith('\n'))
            seen.chop(1);
        if (seen == comm)
            break;
        QThread::msleep(2);
    }
    return pid;
}

pid_t ChildProcesses::startSleeper(const QString &name)
{
    // 600 seconds outlasts the tests, and waiting for state S means the child is known to be
    // asleep when returned.
    const pid_t pid = start(QStringLiteral("/bin/sleep"), name, {QStringLiteral("600")});
    if (pid)
        waitForState(pid, 'S');
    return pid;
}

pid_t ChildProcesses::startBusy(const QString &name)
{
    // Run with no arguments, yes writes lines endlessly into the null device that start set up.
    return start(QStringLiteral("/usr/bin/yes"), name);
}

void ChildProcesses::kill(pid_t pid)
{
    for (QProcess *p : m_children) {
        // Only a matching child that is still running is signalled; an unknown pid is ignored.
        if (static_cast<pid_t>(p->processId()) == pid && p->state() != QProcess::NotRunning) {
            ::kill(pid, SIGKILL);
            p->waitForFinished(60000);
        }
    }
}

QList<pid_t> ChildProcesses::pids() const
{
    QList<pid_t> out;
    for (QProcess *p : m_children)
        if (p->state() != QProcess::NotRunning)
            out.append(static_cast<pid_t>(p->processId()));
    return out;
}

char ChildProcesses::stateOf(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return '\0';
    const QByteArray line = f.readAll();
    // The name in parentheses may itself contain spaces or ')', so the last ')' is used, and the
    // state letter comes one space after it: "123 (a b) S 1 ..." gives 'S'.
    const int close = line.lastIndexOf(')');
    // An unreadable file (process gone and reaped) or a line too short gives '\0'.
    if (close < 0 || close + 2 >= line.size())
        return '\0';
    return line.at(close + 2);
}

bool ChildProcesses::ended(pid_t pid)
{
    const char state = stateOf(pid);
    // A zombie counts as ended because it has exited even though it is not reaped yet.
    return state == '\0' || state == 'Z';
}

bool ChildProcesses::waitForState(pid_t pid, char state, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    char seen = stateOf(pid);
    // Polls every 2 ms. A target of '\0' waits for the process to disappear.
    while (seen != state && t.elapsed() < timeoutMs) {
        QThread::msleep(2);
        seen = stateOf(pid);
    }
    if (seen == state)
        return true;
    // The check that fails says what the process did instead.
    const auto name = [](char s) { return s ? QByteArray(1, s) : QByteArrayLiteral("gone"); };
    qWarning("pid %d state %s after %lld ms, waited for %s", int(pid), name(seen).constData(),
             static_cast<long long>(t.elapsed()), name(state).constData());
    return false;
}

} // namespace testsupport
