// The sampling step: what one tick writes into the tables, and a pass over real
// children of this test read through the real process table.

#include "monitor/sampler.h"
#include "platform/processtable_linux.h"
#include "support/platform_fakes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using testsupport::FakeProcessTable;

// Checks monitor::MeasureApp and SampleStep against FakeProcessTable, and checks MeasureApp
// against LinuxProcessTable on real children.
class TestSampler : public QObject {
    Q_OBJECT
private slots:
    void measuresOneApp_data();
    void measuresOneApp();
    void stoppedAppLeavesKeptTextAlone();
    void passWalksEveryNameThenEnds();
    void heldWhileMonitoringPaused();
    void literalNamesOnRealChildren();
};

// Only 'T' maps to paused and skips the CPU query; lowercase 't' does not. Blank, non-numeric, NaN
// and infinite answers in any case all become 0%, and " 3.5\n" is trimmed to 3.5%.
void TestSampler::measuresOneApp_data()
{
    QTest::addColumn<char>("state"); // '\0': no process of that name
    QTest::addColumn<QString>("cpuAnswer"); // "-": the table's own sum
    QTest::addColumn<QString>("wantState");
    QTest::addColumn<QString>("wantCpu");
    QTest::addColumn<bool>("cpuAsked");

    QTest::newRow("running") << 'S' << "12.5" << "Active" << "12.5%" << true;
    QTest::newRow("running R") << 'R' << "105.2" << "Active" << "105.2%" << true;
    QTest::newRow("stopped") << 'T' << "40" << "😴 Paused" << "0%" << false;
    QTest::newRow("tracing stop is not paused") << 't' << "1" << "Active" << "1%" << true;
    QTest::newRow("zombie") << 'Z' << "0" << "Active" << "0%" << true;
    QTest::newRow("gone") << '\0' << "-" << "Active" << "0%" << true;
    QTest::newRow("blank answer") << 'S' << "  " << "Active" << "0%" << true;
    QTest::newRow("answer trimmed") << 'S' << " 3.5\n" << "Active" << "3.5%" << true;
    QTest::newRow("nan") << 'S' << "nan" << "Active" << "0%" << true;
    QTest::newRow("-nan") << 'S' << "-nan" << "Active" << "0%" << true;
    QTest::newRow("inf") << 'S' << "inf" << "Active" << "0%" << true;
    QTest::newRow("-inf") << 'S' << "-inf" << "Active" << "0%" << true;
    QTest::newRow("INF upper") << 'S' << "INF" << "Active" << "0%" << true;
}

void TestSampler::measuresOneApp()
{
    QFETCH(char, state);
    QFETCH(QString, cpuAnswer);
    QFETCH(QString, wantState);
    QFETCH(QString, wantCpu);
    QFETCH(bool, cpuAsked);

    FakeProcessTable table;
    const QString name = QStringLiteral("Editor");
    if (state)
        table.add(name, state);
    if (cpuAnswer != QLatin1String("-"))
        table.cpuTexts.insert(name, cpuAnswer);
    tables::AppTables t;
    QHash<QString, QString> &states = t.AppStateList, &cpus = t.AppCPUList;
    // Seeded with a paused state and 9% so each row shows MeasureApp overwriting both entries,
    // paused back to Active included.
    states = {{name, QStringLiteral("😴 Paused")}};
    cpus = {{name, QStringLiteral("9%")}};

    monitor::MeasureApp(name, table, t);

    QCOMPARE(states.value(name), wantState);
    QCOMPARE(cpus.value(name), wantCpu);
    // The fake records each query in calls as "cpuText:" plus the name.
    QCOMPARE(table.calls.contains(QStringLiteral("cpuText:") + name), cpuAsked);
}

// A stopped app gets 0% under its own name, while its _LastUsage entry keeps 7.5%.
void TestSampler::stoppedAppLeavesKeptTextAlone()
{
    FakeProcessTable table;
    table.add(QStringLiteral("Music"), 'T');
    tables::AppTables t;
    QHash<QString, QString> &cpus = t.AppCPUList;
    cpus = {{QStringLiteral("Music_LastUsage"), QStringLiteral("7.5%")}};
    monitor::MeasureApp(QStringLiteral("Music"), table, t);
    QCOMPARE(cpus.value(QStringLiteral("Music")), QStringLiteral("0%"));
    QCOMPARE(cpus.value(QStringLiteral("Music_LastUsage")), QStringLiteral("7.5%"));
}

void TestSampler::passWalksEveryNameThenEnds()
{
    FakeProcessTable table;
    table.add(QStringLiteral("A"), 'S', 1.0);
    table.add(QStringLiteral("B"), 'T', 5.0);
    const QStringList apps{QStringLiteral("A"), QStringLiteral("  "), QStringLiteral("quolvexbin"),
                           QStringLiteral("B"), QStringLiteral("A")};
    tables::AppTables t;
    QHash<QString, QString> &states = t.AppStateList, &cpus = t.AppCPUList;
    states = {{QStringLiteral("Old"), QStringLiteral("Active")}};
    cpus = {{QStringLiteral("Old"), QStringLiteral("3%")}};
    // SampleStep moves this cursor itself, and it is the only state carried from tick to tick.
    qint64 index = 0;
    QList<monitor::StepOutcome> outcomes;
    // Seven ticks over five names: the two ticks after the last name both return Ended, and index
    // stays at 5.
    for (int tick = 0; tick < 7; ++tick)
        outcomes << monitor::SampleStep(apps, index, false, QStringLiteral("quolvexbin"), table, t);

    using O = monitor::StepOutcome;
    // n names take n + 1 ticks; blank and own names use up a tick each.
    QCOMPARE(outcomes, (QList<O>{O::Measured, O::Skipped, O::Skipped, O::Measured, O::Measured, O::Ended, O::Ended}));
    QCOMPARE(index, 5);
    QCOMPARE(states.value(QStringLiteral("A")), QStringLiteral("Active"));
    QCOMPARE(cpus.value(QStringLiteral("A")), QStringLiteral("1%"));
    QCOMPARE(states.value(QStringLiteral("B")), QStringLiteral("😴 Paused"));
    QCOMPARE(cpus.value(QStringLiteral("B")), QStringLiteral("0%"));
    QVERIFY(!states.contains(QStringLiteral("  ")));
    QVERIFY(!states.contains(QStringLiteral("quolvexbin")));
    // Names outside the pass keep their entries.
    QCOMPARE(cpus.value(QStringLiteral("Old")), QStringLiteral("3%"));

    // An empty pass ends at its first tick.
    qint64 zero = 0;
    QCOMPARE(monitor::SampleStep({}, zero, false, QString(), table, t), O::Ended);
    QCOMPARE(zero, 0);
}

// With the paused flag set, SampleStep returns Held before any table query. No call is recorded,
// the index is unchanged and the tables stay empty.
void TestSampler::heldWhileMonitoringPaused()
{
    FakeProcessTable table;
    table.add(QStringLiteral("A"));
    tables::AppTables t;
    const QHash<QString, QString> &states = t.AppStateList;
    qint64 index = 0;
    QCOMPARE(monitor::SampleStep({QStringLiteral("A")}, index, true, QString(), table, t),
             monitor::StepOutcome::Held);
    QCOMPARE(index, 0);
    QVERIFY(table.calls.isEmpty());
    QVERIFY(states.isEmpty());
}

// Children named with pattern and shell characters: each name selects exactly
// its own processes, and a stopped one reads as paused.
void TestSampler::literalNamesOnRealChildren()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A pid suffix of at most five digits keeps these names apart from other runs' processes while
    // keeping them short.
    const QString tag = QString::number(QCoreApplication::applicationPid() % 100000);
    const QStringList names{QStringLiteral("Fo (B)") + tag, QStringLiteral("Fo ") + tag, QStringLiteral(".*") + tag,
                            QStringLiteral("a'$(x);") + tag};
    QList<QProcess *> children;
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        // Copying /bin/sleep under each name makes that name the executable's own, so the odd
        // characters reach the process table.
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), path));
        auto *p = new QProcess(this);
        p->start(path, {QStringLiteral("30")});
        QVERIFY(p->waitForStarted());
        children << p;
    }
    // Wait until exec has renamed them.
    platform::LinuxProcessTable table;
    QTRY_VERIFY_WITH_TIMEOUT(table.stateOf(names[0]) != QString() && table.stateOf(names[3]) != QString(), 20000);

    ::kill(pid_t(children[0]->processId()), SIGSTOP);
    QTRY_COMPARE_WITH_TIMEOUT(table.stateOf(names[0]), QStringLiteral("T"), 20000);

    tables::AppTables t;
    const QHash<QString, QString> &states = t.AppStateList, &cpus = t.AppCPUList;
    for (const QString &name : names)
        monitor::MeasureApp(name, table, t);
    QCOMPARE(states.value(names[0]), QStringLiteral("😴 Paused"));
    QCOMPARE(states.value(names[1]), QStringLiteral("Active"));
    QCOMPARE(states.value(names[2]), QStringLiteral("Active"));
    QCOMPARE(states.value(names[3]), QStringLiteral("Active"));
    // Only the suffix is checked, because a sleeping child's real CPU share is not fixed.
    QVERIFY(cpus.value(names[1]).endsWith(QLatin1Char('%')));
    // ".*" matches no other process: a name that runs nowhere reads as gone.
    QCOMPARE(table.cpuText(QStringLiteral(".*")), QString());

    // Each child is continued, killed and waited on for up to 2 s.
    for (QProcess *p : children) {
        ::kill(pid_t(p->processId()), SIGCONT);
        p->kill();
        p->waitForFinished(2000);
    }
}

QTEST_GUILESS_MAIN(TestSampler)
#include "tst_sampler.moc"
