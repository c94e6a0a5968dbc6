// Where the trace goes: the system log always, stderr only when asked.

#include "framework/debuglog.h"

#include <QTemporaryFile>
#include <QTest>
#include <cstdio>
#include <unistd.h>

namespace {
// What DebugLog writes on stderr (file descriptor 2) while it runs.
QByteArray stderrOf(const QString &line)
{
    // The temporary file takes everything written to descriptor 2 while DebugLog runs, so the
    // bytes read back come from that one call only.
    QTemporaryFile out;
    if (!out.open())
        return "<no temporary file>";
    // Flushing before the swap keeps earlier buffered stderr output out of the file. Flushing
    // after the call pushes DebugLog's buffered bytes into the file before descriptor 2 is
    // restored.
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(out.handle(), 2);
    framework::DebugLog(line);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // The writes went through the descriptor, so the file is rewound before readAll to return the
    // whole capture.
    out.seek(0);
    return out.readAll();
}
} // namespace

class TestDebugLog : public QObject {
    Q_OBJECT

private slots:
    // Each test sets QUOLVEX_TRACE itself. Unsetting it afterwards keeps one test's tracing from
    // reaching the next.
    void cleanup() { qunsetenv("QUOLVEX_TRACE"); }

    void quietOnTheTerminal_data()
    {
        QTest::addColumn<QByteArray>("trace");
        QTest::newRow("unset") << QByteArray();
        QTest::newRow("zero") << QByteArray("0");
    }
    void quietOnTheTerminal()
    {
        QFETCH(QByteArray, trace);
        // The "unset" row holds a null array, so the variable stays absent rather than being set
        // to an empty value.
        if (!trace.isNull())
            qputenv("QUOLVEX_TRACE", trace);
        QCOMPARE(stderrOf(QStringLiteral("🟢 MonitoringManager.Start")), QByteArray());
    }

    void everyLineUnchangedOnStderrWhenAsked()
    {
        qputenv("QUOLVEX_TRACE", "1");
        const QString line = QStringLiteral("✅ Test log depuis App.Open « fenêtre » 100 %s %n");
        // The expected output is the UTF-8 bytes plus one newline, so "%s", "%n", the accents and
        // the emoji must all pass through untouched.
        QCOMPARE(stderrOf(line), line.toUtf8() + '\n');
    }

    void aSinkTakesTheLinesInstead()
    {
        qputenv("QUOLVEX_TRACE", "1");
        // While the capture object lives, it receives the line and stderr gets nothing.
        framework::DebugLogCapture capture;
        QCOMPARE(stderrOf(QStringLiteral("line")), QByteArray());
        QCOMPARE(capture.lines(), QStringList{QStringLiteral("line")});
    }
};

QTEST_APPLESS_MAIN(TestDebugLog)
#include "tst_debuglog.moc"
