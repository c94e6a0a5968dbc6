// One sampling step (state and CPU of an application with 20 processes) and
// pause/resume of those 20 processes: the /proc process table against the
// command-line tools run as child processes, in the same run. Then the same
// with 1,000 other processes of the user (150 other applications) running,
// and a minute of sampling those 150 applications.

#include "benchutil.h"
#include "platform/processtable_linux.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace bench;

namespace {

constexpr int kProcesses = 20;

// The pipeline of the CPU command: ps aux | grep -i NAME | awk '{usage+=$3} END {print usage}'.
QByteArray cpuPipeline(const QString &name)
{
    QProcess ps, grep, awk;
    ps.setStandardOutputProcess(&grep);
    grep.setStandardOutputProcess(&awk);
    ps.start(QStringLiteral("ps"), {QStringLiteral("aux")});
    grep.start(QStringLiteral("grep"), {QStringLiteral("-i"), QStringLiteral("--"), name});
    awk.start(QStringLiteral("awk"), {QStringLiteral("{usage+=$3} END {print usage}")});
    ps.waitForFinished(10000);
    grep.waitForFinished(10000);
    awk.waitForFinished(10000);
    return awk.readAllStandardOutput().trimmed();
}

// The state command: ps -o state= -p $(pgrep -x NAME | head -n 1).
QByteArray stateCommand(const QString &name)
{
    const QByteArray pids = run(QStringLiteral("pgrep"), {QStringLiteral("-x"), QStringLiteral("--"), name});
    const QByteArray first = pids.split('\n').value(0).trimmed();
    return run(QStringLiteral("ps"), {QStringLiteral("-o"), QStringLiteral("state="), QStringLiteral("-p"),
                                      QString::fromLatin1(first)})
        .trimmed();
}

int countInState(const QList<qint64> &pids, char state)
{
    int n = 0;
    for (qint64 pid : pids) {
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = f.readAll();
        const int close = line.lastIndexOf(')');
        if (close > 0 && line.size() > close + 2 && line.at(close + 2) == state)
            ++n;
    }
    return n;
}

bool waitAll(const QList<qint64> &pids, char state)
{
    for (int i = 0; i < 1000; ++i) {
        if (countInState(pids, state) == pids.size())
            return true;
        usleep(1000);
    }
    return false;
}

// A sampling pass begins (tables that know no passes walk on their own clock).
template <class Table>
void beginPass(Table &table)
{
    if constexpr (requires { table.beginSamplingPass(); })
        table.beginSamplingPass();
}

// Steps 200 ms apart, as the sampler ticks, a new pass every passLength steps.
Figures tickSteps(platform::LinuxProcessTable &table, const QString &name, int steps, int passLength)
{
    QList<double> ticks, tickCpu;
    for (int i = 0; i < steps; ++i) {
        usleep(200 * 1000);
        if (i % passLength == 0)
            beginPass(table);
        const double c0 = threadCpuUs();
        const double t0 = nowUs();
        table.sampleOf(name);
        ticks << nowUs() - t0;
        tickCpu << threadCpuUs() - c0;
    }
    Figures step;
    QList<double> sorted = ticks;
    std::sort(sorted.begin(), sorted.end());
    step.median = sorted.at(sorted.size() / 2);
    step.min = sorted.first();
    for (double t : sorted)
        step.mean += t / sorted.size();
    step.cpuMedian = medianOf(tickCpu);
    return step;
}

// What the kernel alone takes for a step: each process's stat line read
// through a descriptor held open, steps 200 ms apart.
Figures rawReads(const QList<qint64> &pids, int steps)
{
    QList<int> fds;
    for (qint64 pid : pids)
        fds << ::open(QByteArray("/proc/" + QByteArray::number(pid) + "/stat").constData(), O_RDONLY | O_CLOEXEC);
    QList<double> ticks;
    char buf[1024];
    for (int i = 0; i < steps; ++i) {
        usleep(200 * 1000);
        const double t0 = nowUs();
        for (int fd : std::as_const(fds))
            if (pread(fd, buf, sizeof buf, 0) < 0)
                std::fprintf(stderr, "read failed\n");
        ticks << nowUs() - t0;
    }
    for (int fd : std::as_const(fds))
        ::close(fd);
    Figures f;
    f.median = medianOf(ticks);
    return f;
}

// Median time of a few runs over 2 s apart, so the names the table holds are
// due to be checked again at each.
double secondsApartMedian(const std::function<void()> &body)
{
    QList<double> times;
    for (int i = 0; i < 6; ++i) {
        usleep(2100 * 1000);
        const double t0 = nowUs();
        body();
        times << nowUs() - t0;
    }
    return medianOf(times);
}

// Copies of sleep under names of our own, started without a shell.
struct Others {
    QTemporaryDir dir;
    QList<pid_t> pids;
    QStringList names;
    bool start(int apps, int processes)
    {
        for (int a = 0; a < apps; ++a) {
            const QString name = QStringLiteral("qother%1_%2").arg(a).arg(getpid());
            const QString path = dir.filePath(name);
            if (!QFile::copy(QStringLiteral("/bin/sleep"), path))
                return false;
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
            names << name;
        }
        for (int i = 0; i < processes; ++i) {
            const QByteArray path = QFile::encodeName(dir.filePath(names.at(i % apps)));
            char *argv[] = {const_cast<char *>(path.constData()), const_cast<char *>("600"), nullptr};
            pid_t pid = 0;
            if (posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, environ) != 0)
                return false;
            pids << pid;
        }
        return true;
    }
    ~Others()
    {
        for (pid_t pid : pids)
            ::kill(pid, SIGKILL);
        for (pid_t pid : pids)
            waitpid(pid, nullptr, 0);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Up to 15 characters, so killall and pgrep compare the whole name too.
    const QString name = QStringLiteral("qbench%1").arg(getpid());
    QTemporaryDir dir;
    const QString program = dir.filePath(name);
    if (!QFile::copy(QStringLiteral("/bin/sleep"), program)) {
        std::fprintf(stderr, "cannot copy sleep\n");
        return 1;
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    QList<QProcess *> children;
    QList<qint64> pids;
    for (int i = 0; i < kProcesses; ++i) {
        auto *p = new QProcess;
        p->start(program, {QStringLiteral("600")});
        p->waitForStarted();
        children << p;
        pids << p->processId();
    }
    waitAll(pids, 'S');

    platform::LinuxProcessTable table;
    std::printf("Process table benchmark: one application with %d processes (%lld processes on the machine)\n",
                kProcesses, static_cast<long long>(table.processes().value_or(QList<platform::ProcessSnapshot>()).size()));
    const QString checkState = table.stateOf(name), checkCpu = table.cpuText(name);
    const QByteArray cmdState = stateCommand(name), cmdCpu = cpuPipeline(name);
    std::printf("  answers: table state \"%s\" cpu \"%s\"; commands state \"%s\" cpu \"%s\"\n", qPrintable(checkState),
                qPrintable(checkCpu), cmdState.constData(), cmdCpu.constData());

    std::printf("\nSampling step (state and CPU of the application, as the sampler asks):\n");
    // As the sampler runs: one step per 200 ms tick, a pass over 20
    // applications walking /proc once.
    const Figures step = tickSteps(table, name, 30, 20);
    print("process table, steps 200 ms apart (as the sampler ticks)", step);
    const Figures fresh = measure(1000, [&] {
        table.invalidate();
        table.sampleOf(name);
    });
    print("process table, every step walking /proc afresh", fresh);
    const Figures cached = measure(2000, [&] {
        table.sampleOf(name);
    });
    print("process table, walk reused", cached);
    const Figures commands = measure(15, [&] {
        stateCommand(name);
        cpuPipeline(name);
    }, 1);
    print("pgrep -x, ps -o state=, ps aux | grep | awk (5 children)", commands);
    std::printf("  ratio commands / table: %.0fx as the sampler ticks, %.0fx walking every step (need >= 50x);\n"
                "  table step %.3f ms median, %.3f ms mean (need < 0.2 ms)\n",
                commands.median / step.median, commands.median / fresh.median, step.median / 1000.0,
                step.mean / 1000.0);

    std::printf("\nPause and resume of the %d processes (liveness test, then the signal):\n", kProcesses);
    bool ok = true;
    const Figures pause = measure(200, [&] {
        table.pidsOf(name);
        ok = ok && table.signalAll(name, SIGSTOP) == kProcesses;
        table.pidsOf(name);
        ok = ok && table.signalAll(name, SIGCONT) == kProcesses;
    });
    table.signalAll(name, SIGSTOP);
    ok = ok && waitAll(pids, 'T');
    table.signalAll(name, SIGCONT);
    ok = ok && waitAll(pids, 'S');
    Figures perOp = pause;
    perOp.median /= 2, perOp.mean /= 2, perOp.min /= 2, perOp.cpuMedian /= 2;
    print("process table, per pause or resume", perOp);
    bool cmdOk = true;
    const Figures killall = measure(15, [&] {
        int code = 0;
        run(QStringLiteral("pgrep"), {QStringLiteral("-x"), QStringLiteral("--"), name});
        run(QStringLiteral("killall"), {QStringLiteral("-STOP"), name}, &code);
        cmdOk = cmdOk && code == 0;
        run(QStringLiteral("pgrep"), {QStringLiteral("-x"), QStringLiteral("--"), name});
        run(QStringLiteral("killall"), {QStringLiteral("-CONT"), name}, &code);
        cmdOk = cmdOk && code == 0;
    }, 1);
    Figures killallPerOp = killall;
    killallPerOp.median /= 2, killallPerOp.mean /= 2, killallPerOp.min /= 2, killallPerOp.cpuMedian /= 2;
    print("pgrep -x + killall children, per pause or resume", killallPerOp);
    std::printf("  ratio killall / table: %.0fx (need >= 20x); table %.3f ms (need well under 1 ms); all signalled: %s/%s\n",
                killallPerOp.median / perOp.median, perOp.median / 1000.0, ok ? "yes" : "NO", cmdOk ? "yes" : "NO");

    // What a minute of monitoring costs this layer: a refresh every 5 s, each
    // followed by a pass over 20 applications (one sampling step each).
    const double cpu0 = cpuUs();
    for (int refresh = 0; refresh < 12; ++refresh) {
        beginPass(table);
        for (int app = 0; app < 20; ++app) {
            table.sampleOf(name);
        }
    }
    const double minuteCpu = cpuUs() - cpu0;
    std::printf("\nOne minute of sampling (12 passes x 20 applications): %.1f ms CPU = %.3f%% of one core\n",
                minuteCpu / 1000.0, minuteCpu / 60e6 * 100.0);

    // The same machine with 1,000 more processes of the user: 150 other
    // applications.
    constexpr int kOtherApps = 150, kOtherProcesses = 1000;
    Others others;
    if (!others.start(kOtherApps, kOtherProcesses)) {
        std::fprintf(stderr, "cannot start the other processes\n");
        return 1;
    }
    usleep(500 * 1000);
    platform::LinuxProcessTable busy;
    std::printf("\nWith %d other processes (%d applications): %lld processes of the user\n", kOtherProcesses,
                kOtherApps, static_cast<long long>(busy.processes().value_or(QList<platform::ProcessSnapshot>()).size()));
    const Figures busyStep = tickSteps(busy, name, 30, 20);
    print("process table, steps 200 ms apart (as the sampler ticks)", busyStep);
    const Figures busyFloor = rawReads(pids, 30);
    std::printf("  the %d stat reads alone, 200 ms apart (no table):    median %9.1f us\n", kProcesses,
                busyFloor.median);
    const Figures busyWalk = measure(50, [&] {
        beginPass(busy);
        busy.sampleOf(name);
    });
    print("first step of a pass (the pass's walk of /proc)", busyWalk);
    // Passes are seconds apart, so a pass's walk also reads again the stat line
    // of each of the user's processes whose name is older than 2 s.
    std::printf("  the same with every name due to be checked again (passes seconds apart): median %.1f us\n",
                secondsApartMedian([&] {
                    beginPass(busy);
                    busy.sampleOf(name);
                }));
    std::printf("  every process of the user with its CPU use (processUsage), seconds apart: median %.1f us\n",
                secondsApartMedian([&] { busy.processUsage(); }));
    bool busyOk = true;
    const Figures busyPause = measure(200, [&] {
        busy.pidsOf(name);
        busyOk = busyOk && busy.signalAll(name, SIGSTOP) == kProcesses;
        busy.pidsOf(name);
        busyOk = busyOk && busy.signalAll(name, SIGCONT) == kProcesses;
    });
    Figures busyPerOp = busyPause;
    busyPerOp.median /= 2, busyPerOp.mean /= 2, busyPerOp.min /= 2, busyPerOp.cpuMedian /= 2;
    print("per pause or resume (liveness test, identity checks, signals)", busyPerOp);
    std::printf("  step %.3f ms median (goal < 0.15 ms); pause %.3f ms median (goal < 0.5 ms); all signalled: %s\n",
                busyStep.median / 1000.0, busyPerOp.median / 1000.0, busyOk ? "yes" : "NO");

    // A minute of sampling the 150 applications: a pass is 150 steps 200 ms
    // apart (30 s), so two passes a minute.
    QStringList listed = others.names;
    const double busyCpu0 = cpuUs();
    for (int pass = 0; pass < 2; ++pass) {
        // Passes are 30 s apart: the names the walk holds are due to be checked
        // again (a sleep costs no CPU).
        usleep(2100 * 1000);
        beginPass(busy);
        for (const QString &app : std::as_const(listed))
            busy.sampleOf(app);
    }
    const double busyMinute = cpuUs() - busyCpu0;
    std::printf("One minute of sampling 150 listed applications (2 passes x 150 steps): %.1f ms CPU = %.3f%% of one "
                "core (goal < 0.3%%)\n",
                busyMinute / 1000.0, busyMinute / 60e6 * 100.0);

    for (QProcess *p : children) {
        ::kill(static_cast<pid_t>(p->processId()), SIGCONT);
        p->kill();
        p->waitForFinished();
        delete p;
    }
    return (step.median < 200 && commands.median / step.median >= 50 && ok) ? 0 : 2;
}
