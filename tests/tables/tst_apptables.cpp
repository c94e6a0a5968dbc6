// The table operations every writer goes through.

#include "tables/apptables.h"

#include <QTest>

using Table = QHash<QString, QString>;

class TestAppTables : public QObject {
    Q_OBJECT
private slots:
    void pauseKeepsTextAndResumeRestoresIt();
    void pausingManyInARowKeepsEachText();
    void resumeWithoutKeptText();
    void activeUnmeasuredForgetsBothTexts();
    void dropGoneAndDeparted();
    void readingsKeepingEachReplaceKeptTexts();
    void readingsWithIdsKeepKeptTexts();
};

void TestAppTables::pauseKeepsTextAndResumeRestoresIt()
{
    tables::AppTables t;
    t.Record(QStringLiteral("Editor"), tables::Active, QStringLiteral("12.5%"));
    t.MarkPaused(QStringLiteral("Editor"));
    QVERIFY(t.IsPaused(QStringLiteral("Editor")));
    QCOMPARE(t.AppCPUList.value(QStringLiteral("Editor_LastUsage")), QStringLiteral("12.5%"));
    // The sampler measures a stopped application as 0%; the resume brings the
    // text of the pause back.
    t.Record(QStringLiteral("Editor"), tables::Paused, QStringLiteral("0%"));
    QVERIFY(t.MarkActive(QStringLiteral("Editor")));
    QCOMPARE(t.AppStateList.value(QStringLiteral("Editor")), tables::Active);
    QCOMPARE(t.AppCPUList, (Table{{"Editor", "12.5%"}}));
}

// The kept text goes into the table it is read from: when that insert grows
// the table's storage, the text must already be copied out of it. Whether a
// given insert grows it hangs on the hash seed, so several seeds are tried;
// the sanitizer build reports a read of freed memory, a plain build a wrong
// or garbled text.
void TestAppTables::pausingManyInARowKeepsEachText()
{
    // 0 is the deterministic seed, -1 a new random one each time.
    const int seeds[] = {0, -1, -1, -1, -1, -1, -1, -1};
    for (const int seed : seeds) {
        qSetGlobalQHashSeed(seed);
        tables::AppTables t;
        QStringList names;
        for (int i = 0; i < 300; ++i) {
            names << QStringLiteral("App number %1").arg(i);
            t.Record(names.last(), tables::Active, QStringLiteral("%1.5%").arg(i));
        }
        for (const QString &name : std::as_const(names))
            t.MarkPaused(name);
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY(t.IsPaused(names[i]));
            QCOMPARE(t.AppCPUList.value(tables::AppTables::KeptKey(names[i])), QStringLiteral("%1.5%").arg(i));
        }
    }
    qSetGlobalQHashSeed(-1);
}

void TestAppTables::resumeWithoutKeptText()
{
    tables::AppTables t;
    t.MarkPaused(QStringLiteral("Unmeasured"));
    QVERIFY(t.AppCPUList.isEmpty());
    QVERIFY(!t.MarkActive(QStringLiteral("Unmeasured")));
    QCOMPARE(t.AppStateList.value(QStringLiteral("Unmeasured")), tables::Active);
}

void TestAppTables::activeUnmeasuredForgetsBothTexts()
{
    tables::AppTables t;
    t.AppCPUList = {{"A", "3%"}, {"A_LastUsage", "4%"}, {"B", "1%"}};
    t.AppStateList = {{"A", tables::Paused}};
    t.MarkActiveUnmeasured(QStringLiteral("A"));
    QCOMPARE(t.AppStateList, (Table{{"A", tables::Active}}));
    QCOMPARE(t.AppCPUList, (Table{{"B", "1%"}}));
}

void TestAppTables::dropGoneAndDeparted()
{
    const Table states{{"Listed", "Active"}, {"Left", "Active"}, {"NeverListed", "Active"}};
    const Table cpus{{"Listed", "1%"}, {"Left", "2%"}, {"Left_LastUsage", "2%"}, {"NeverListed", "3%"}};

    // Every application not running goes, kept texts stay.
    tables::AppTables gone;
    gone.AppStateList = states;
    gone.AppCPUList = cpus;
    gone.DropGoneApps({QStringLiteral("Listed")});
    QCOMPARE(gone.AppStateList, (Table{{"Listed", "Active"}}));
    QCOMPARE(gone.AppCPUList, (Table{{"Listed", "1%"}, {"Left_LastUsage", "2%"}}));

    // Only the names the previous list held and the fresh one lacks go.
    tables::AppTables departed;
    departed.AppStateList = states;
    departed.AppCPUList = cpus;
    departed.DropDeparted({QStringLiteral("Listed"), QStringLiteral("Left")}, {QStringLiteral("Listed")});
    QCOMPARE(departed.AppStateList, (Table{{"Listed", "Active"}, {"NeverListed", "Active"}}));
    QCOMPARE(departed.AppCPUList, (Table{{"Listed", "1%"}, {"Left_LastUsage", "2%"}, {"NeverListed", "3%"}}));
}

void TestAppTables::readingsKeepingEachReplaceKeptTexts()
{
    tables::AppTables t;
    t.AppStateList = {{"Old", "Active"}};
    t.AppCPUList = {{"Old_LastUsage", "9%"}};
    t.LoadReadingsKeepingEach({{QStringLiteral("A"), tables::Paused, QStringLiteral("1.0%")}});
    QCOMPARE(t.AppStateList, (Table{{"A", tables::Paused}}));
    QCOMPARE(t.AppCPUList, (Table{{"A", "1.0%"}, {"A_LastUsage", "1.0%"}}));
}

void TestAppTables::readingsWithIdsKeepKeptTexts()
{
    tables::AppTables t;
    t.AppStateList = {{"Old", "Active"}};
    t.AppCPUList = {{"Old", "5%"}, {"Old_LastUsage", "9%"}};
    t.AppPIDList = {{"Old", "12"}};
    t.LoadReadingsWithIds({{QStringLiteral("A"), tables::Active, QStringLiteral("2.0%"), 40},
                           {QStringLiteral("A"), tables::Paused, QStringLiteral("0.0%"), 41}});
    QCOMPARE(t.AppStateList, (Table{{"A", tables::Paused}}));
    QCOMPARE(t.AppCPUList, (Table{{"A", "0.0%"}, {"Old_LastUsage", "9%"}}));
    QCOMPARE(t.AppPIDList, (Table{{"A", "41"}}));
}

QTEST_APPLESS_MAIN(TestAppTables)
#include "tst_apptables.moc"
