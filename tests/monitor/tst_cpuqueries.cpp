// Reading stored CPU texts as numbers, the whole-table CPU sums, and the batch
// reader that refills both tables from the process table at once.

#include "monitor/batch.h"
#include "monitor/cpuqueries.h"
#include "tables/apptables.h"
#include "support/platform_fakes.h"

#include <QTest>

using testsupport::FakeProcessTable;

// QTest runs each private slot as one case, and a slot with a matching _data slot runs once for
// every row that slot adds.
class TestCpuQueries : public QObject {
    Q_OBJECT
private slots:
    void figure_data();
    void figure();
    void figureAddsNoEntry();
    void sumsPerProcessName();
    void unreadableTableGivesNothing();
    void batchRefillsBothTables();
    void batchFailureKeepsTables();
};

// A stored text of "-" means no entry is inserted for Mail at all, so "no entry" expects 0 just as
// N/A, nan and inf do. The comma row expects 3.5, so a comma is read as a decimal point.
void TestCpuQueries::figure_data()
{
    QTest::addColumn<QString>("stored"); // "-": no entry
    QTest::addColumn<double>("want");
    QTest::newRow("no entry") << "-" << 0.0;
    QTest::newRow("12.3") << "12.3%" << 12.3;
    QTest::newRow("zero") << "0%" << 0.0;
    QTest::newRow("blanks") << " 4.5% " << 4.5;
    QTest::newRow("N/A") << "N/A" << 0.0;
    QTest::newRow("150") << "150%" << 150.0;
    QTest::newRow("comma") << "3,5%" << 3.5;
    QTest::newRow("nan") << "nan%" << 0.0;
    QTest::newRow("inf") << "inf%" << 0.0;
}

void TestCpuQueries::figure()
{
    QFETCH(QString, stored);
    QFETCH(double, want);
    // This Mail_LastUsage entry holding 99% is there in every row. No row expects 99, so CpuFigure
    // reads only the exact key and never falls back to the kept text.
    QHash<QString, QString> cpus{{QStringLiteral("Mail_LastUsage"), QStringLiteral("99%")}};
    if (stored != QLatin1String("-"))
        cpus.insert(QStringLiteral("Mail"), stored);
    QCOMPARE(monitor::CpuFigure(cpus, QStringLiteral("Mail")), want);
    // The key must match exactly.
    QCOMPARE(monitor::CpuFigure(cpus, QStringLiteral(" Mail")), 0.0);
}

// An empty table gives 0 for any name, and the table is still empty afterwards.
void TestCpuQueries::figureAddsNoEntry()
{
    const QHash<QString, QString> cpus;
    QCOMPARE(monitor::CpuFigure(cpus, QStringLiteral("X")), 0.0);
    QVERIFY(cpus.isEmpty());
}

// Rows of the same name are summed: 10.5 + 2.0 gives "12.5%". A zero total prints as "0%" without
// a decimal. A size of 2 shows one entry per name, with no _LastUsage entries added here.
void TestCpuQueries::sumsPerProcessName()
{
    FakeProcessTable table;
    table.add(QStringLiteral("Web Browser"), 'S', 10.5);
    table.add(QStringLiteral("Web Browser"), 'S', 2.0);
    table.add(QStringLiteral("idle"), 'S', 0);
    const auto data = monitor::CpuByProcessName(table);
    QVERIFY(data);
    QCOMPARE(data->size(), 2);
    QCOMPARE(data->value(QStringLiteral("Web Browser")), QStringLiteral("12.5%"));
    QCOMPARE(data->value(QStringLiteral("idle")), QStringLiteral("0%"));
}

// With lookups failing, CpuByProcessName returns an empty optional rather than a partial table.
void TestCpuQueries::unreadableTableGivesNothing()
{
    FakeProcessTable table;
    table.add(QStringLiteral("A"));
    table.failLookups = true;
    QVERIFY(!monitor::CpuByProcessName(table));
}

void TestCpuQueries::batchRefillsBothTables()
{
    // Twice appears twice, with 3.0 and 12.5. Stopped carries state 'T', and the second Twice row
    // carries a lowercase 't'.
    QList<platform::ProcessUsage> usage{
        {10, QStringLiteral("Some Tool"), 'S', 1.0},
        {11, QStringLiteral("Stopped"), 'T', 0},
        {12, QStringLiteral("Twice"), 'R', 3.0},
        {13, QStringLiteral("Twice"), 't', 12.5},
    };
    tables::AppTables t;
    QHash<QString, QString> &states = t.AppStateList, &cpus = t.AppCPUList;
    states = {{QStringLiteral("Gone"), QStringLiteral("Active")}};
    cpus = {{QStringLiteral("Gone_LastUsage"), QStringLiteral("1%")}};
    QVERIFY(monitor::FillFromProcessUsage(usage, t));

    // Only 'T' turns into the paused text; Twice stays Active despite its 't' row. Gone and
    // Gone_LastUsage are dropped, so the batch replaces both tables rather than merging into them.
    // Every name also gets a _LastUsage copy printed with one decimal, and Twice shows 12.5%, not
    // the sum 15.5%.
    QCOMPARE(states, (QHash<QString, QString>{{"Some Tool", "Active"}, {"Stopped", "😴 Paused"}, {"Twice", "Active"}}));
    QCOMPARE(cpus, (QHash<QString, QString>{{"Some Tool", "1.0%"},
                                            {"Some Tool_LastUsage", "1.0%"},
                                            {"Stopped", "0.0%"},
                                            {"Stopped_LastUsage", "0.0%"},
                                            {"Twice", "12.5%"},
                                            {"Twice_LastUsage", "12.5%"}}));
}

void TestCpuQueries::batchFailureKeepsTables()
{
    tables::AppTables t;
    QHash<QString, QString> &states = t.AppStateList, &cpus = t.AppCPUList;
    states = {{QStringLiteral("A"), QStringLiteral("Active")}};
    cpus = {{QStringLiteral("A"), QStringLiteral("2%")}};
    // A failed read (nullopt) returns false and leaves both tables exactly as they were.
    QVERIFY(!monitor::FillFromProcessUsage(std::nullopt, t));
    QCOMPARE(states.size(), 1);
    QCOMPARE(cpus.value(QStringLiteral("A")), QStringLiteral("2%"));

    // An empty list is still a successful read: it returns true and empties both tables.
    QVERIFY(monitor::FillFromProcessUsage(QList<platform::ProcessUsage>(), t));
    QVERIFY(states.isEmpty());
    QVERIFY(cpus.isEmpty());
}

// No QApplication with a GUI is needed; the functions under test work on plain tables.
QTEST_GUILESS_MAIN(TestCpuQueries)
#include "tst_cpuqueries.moc"
