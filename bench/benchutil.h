#pragma once
// Small timing helpers shared by the benchmarks.

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace bench {

inline double nowUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

inline double cpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

inline double threadCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

struct Figures {
    double median = 0, mean = 0, min = 0;
    double cpuMedian = 0; // this thread's CPU time: what a loaded machine's waits leave out
};

inline double medianOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// Runs body n times (after a few warm-up runs) and returns per-run times in µs.
inline Figures measure(int n, const std::function<void()> &body, int warmup = 3)
{
    for (int i = 0; i < warmup; ++i)
        body();
    QList<double> times, cpu;
    times.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double c0 = threadCpuUs();
        const double t0 = nowUs();
        body();
        times << nowUs() - t0;
        cpu << threadCpuUs() - c0;
    }
    std::sort(times.begin(), times.end());
    Figures f;
    f.min = times.first();
    f.median = times.at(times.size() / 2);
    double sum = 0;
    for (double t : times)
        sum += t;
    f.mean = sum / times.size();
    f.cpuMedian = medianOf(cpu);
    return f;
}

inline void print(const char *what, const Figures &f)
{
    std::printf("  %-58s median %9.1f us  mean %9.1f us  min %9.1f us  cpu median %8.1f us\n", what, f.median,
                f.mean, f.min, f.cpuMedian);
}

// Runs one program with an argument vector (no shell); returns its output.
inline QByteArray run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(10000);
    if (exitCode)
        *exitCode = p.exitCode();
    return p.readAllStandardOutput();
}

} // namespace bench
