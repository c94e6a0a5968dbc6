// The settings area's logic on its own: pop-up tables, exclusion rules, the
// chooser's rows, the reset and the login item in a private home.

#include "platform/autostart.h"
#include "settings/logic/loginitem.h"
#include "settings/logic/settingslogic.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace settingslogic;

class TestSettingsLogic : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    }

    void refreshRowsAndPeriods()
    {
        QCOMPARE(refreshRows().size(), 5);
        const QList<qint64> periods{5000, 10000, 15000, 20000, 30000};
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(refreshPeriodForRow(row), periods[row]);
            // Every row stores the value that maps back to it.
            QCOMPARE(settingslogic::refreshRowForStored(QVariant(periods[row])), row);
        }
        for (int row : {-1, 5, 100})
            QVERIFY(!refreshPeriodForRow(row));
    }

    void refreshRowForStored_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("row");
        QTest::newRow("absent") << QVariant() << 1;
        QTest::newRow("7000") << QVariant(qint64(7000)) << 1;
        QTest::newRow("25000") << QVariant(qint64(25000)) << 1;
        QTest::newRow("zero") << QVariant(qint64(0)) << 1;
        QTest::newRow("negative") << QVariant(qint64(-5000)) << 1;
        QTest::newRow("whole double") << QVariant(20000.0) << 3;
        QTest::newRow("fraction") << QVariant(20000.5) << 1;
        QTest::newRow("text") << QVariant(QStringLiteral("20000")) << 1;
    }
    void refreshRowForStored()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, row);
        QCOMPARE(settingslogic::refreshRowForStored(stored), row);
    }

    void backgroundRowsAndDelays()
    {
        const QList<qint64> delays{0, 5000, 10000, 30000, 60000, 300000, 600000, 1800000, -1};
        QCOMPARE(backgroundRows().size(), delays.size());
        for (int row = 0; row < delays.size(); ++row) {
            QCOMPARE(backgroundDelayForRow(row), delays[row]);
            QCOMPARE(backgroundRowForStored(QVariant(delays[row])), row);
        }
        QVERIFY(!backgroundDelayForRow(-1));
        QVERIFY(!backgroundDelayForRow(9));
        QCOMPARE(backgroundRowForStored(QVariant()), 2);                 // absent: "10 s"
        QCOMPARE(backgroundRowForStored(QVariant(qint64(15000))), 1);    // unlisted: "5 s"
        QCOMPARE(backgroundRowForStored(QVariant(QStringLiteral("x"))), 1);
    }

    void exclusionRules()
    {
        QStringList excluded{QStringLiteral("Mail")};
        QVERIFY(!canExclude(QString(), excluded));
        QVERIFY(!canExclude(QStringLiteral("   "), excluded));
        QVERIFY(!canExclude(QStringLiteral("Mail"), excluded));
        QVERIFY(canExclude(QStringLiteral("Mail "), excluded)); // another application
        QVERIFY(!canExclude(QStringLiteral("a|b"), excluded));
        QVERIFY(canExclude(QStringLiteral("mail"), excluded)); // names are compared as they are

        QVERIFY(addExclusion(excluded, QStringLiteral("Notes ")));
        QVERIFY(!addExclusion(excluded, QStringLiteral("Notes ")));
        QVERIFY(!addExclusion(excluded, QStringLiteral("x|y")));
        QCOMPARE(excluded, QStringList({QStringLiteral("Mail"), QStringLiteral("Notes ")}));

        excluded << QStringLiteral("Mail");
        QVERIFY(removeExclusion(excluded, QStringLiteral("Mail")));
        QCOMPARE(excluded, QStringList({QStringLiteral("Notes "), QStringLiteral("Mail")}));
        QVERIFY(!removeExclusion(excluded, QStringLiteral("Music")));
        QCOMPARE(excluded, QStringList({QStringLiteral("Notes "), QStringLiteral("Mail")}));
    }

    void chooserRows()
    {
        const QStringList current{QStringLiteral("xterm"), QStringLiteral("Mail"), QStringLiteral("xclock"),
                                  QStringLiteral("xterm")};
        QCOMPARE(runningChoices(current, {QStringLiteral("Mail")}),
                 QStringList({QStringLiteral("xterm"), QStringLiteral("xclock"), QStringLiteral("xterm")}));
        // The stored form of no exclusion is one empty name, which hides nothing.
        QCOMPARE(runningChoices(current, {QString()}), current);
        QCOMPARE(runningChoices({}, {}), QStringList());
    }

    void resetLeavesConsistentValues()
    {
        const QVariantMap reset = resetPreferences();
        QCOMPARE(reset.value(QStringLiteral("refresh_interval_ms")).toLongLong(), 5000);
        QCOMPARE(reset.value(QStringLiteral("refresh_background_ms")).toLongLong(), 10000);
        QCOMPARE(reset.value(QStringLiteral("colored_icons")), QVariant(false));
        QCOMPARE(reset.value(QStringLiteral("color_usage_icons")), QVariant(false));
        QCOMPARE(reset.value(QStringLiteral("SmartSleepEnabled")), QVariant(false));
        QCOMPARE(reset.value(QStringLiteral("excluded_apps")).toString(), QString());
        // The rows shown are those an opening would show for the reset values.
        QCOMPARE(refreshPeriodForRow(resetRefreshRow()), 5000);
        QCOMPARE(backgroundDelayForRow(resetBackgroundRow()),
                 reset.value(QStringLiteral("refresh_background_ms")).toLongLong());
    }

    void loginItemAddAndRemove()
    {
        const QString entry = m_home.filePath(QStringLiteral("config/autostart/Quolvex.desktop"));
        QVERIFY(!loginItemExists());
        QCOMPARE(setLoginItem(false, QStringLiteral("/opt/Q")), std::nullopt); // nothing there: fine
        QCOMPARE(setLoginItem(true, QStringLiteral("/opt/my apps/Quolvex")), std::nullopt);
        QVERIFY(loginItemExists());
        QFile f(entry);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains("Exec=\"/opt/my apps/Quolvex\"\n"));
        f.close();
        QCOMPARE(setLoginItem(true, QStringLiteral("/opt/my apps/Quolvex")), std::nullopt); // again: same entry
        QVERIFY(loginItemExists());
        QCOMPARE(setLoginItem(false, QStringLiteral("/opt/Q")), std::nullopt);
        QVERIFY(!loginItemExists());
    }

    void loginItemFailureMessage()
    {
        // A file where the autostart folder should be: the entry cannot be written.
        const QString folder = m_home.filePath(QStringLiteral("config/autostart"));
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const std::optional<QString> message = setLoginItem(true, QStringLiteral("/opt/Q"));
        QVERIFY(message);
        QVERIFY(message->startsWith(QStringLiteral("Failed to add Quolvex to login items.\n")));
        QVERIFY(message->size() > QStringLiteral("Failed to add Quolvex to login items.\n").size());
        QVERIFY(!loginItemExists());
        QFile::remove(folder);
    }
};

QTEST_GUILESS_MAIN(TestSettingsLogic)
#include "tst_logic_settings.moc"
