// The settings area's logic on its own: pop-up tables, exclusion rules, the
// chooser's rows, the reset and the login item in a private home.

#include "platform/autostart.h"
#include "settings/logic/loginitem.h"
#include "settings/logic/settingslogic.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace settingslogic;

// One temporary directory serves every slot. QTest runs private slots in declaration order, so the
// login-item slots below share its config folder and each one leaves it as the next expects.
class TestSettingsLogic : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    // Points the XDG config and data homes into the temporary directory before any other slot
    // runs. Later slots build their expected paths, such as config/autostart/…, from these same
    // folders.
    void initTestCase()
    {
        // Without a usable temporary directory the environment below would point at paths that
        // cannot hold files, so the run stops here.
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    }

    void rowsAndValues()
    {
        // There are five refresh rows, from 5000 to 30000 ms. The loop checks both lookups on each
        // row, so row → period and period → row stay exact inverses.
        QCOMPARE(refreshRows().size(), 5);
        const QList<qint64> periods{5000, 10000, 15000, 20000, 30000};
        for (int row = 0; row < 5; ++row) {
            QCOMPARE(refreshPeriodForRow(row), periods[row]);
            // Every row's value maps back to it.
            QCOMPARE(refreshRowOf(periods[row]), row);
        }
        // Rows outside 0–4 give an empty result instead of being clamped. For example, 5 is one
        // past the last row and still yields nothing.
        for (int row : {-1, 5, 100})
            QVERIFY(!refreshPeriodForRow(row));
        // A period that falls between listed ones (7000), and zero or a negative value, has no row
        // and gets -1.
        for (qint64 unlisted : {7000, 0, -1})
            QCOMPARE(refreshRowOf(unlisted), -1);

        // There are nine background delays. Both 0 and -1 are listed values with rows of their
        // own, the first and the last, not failure codes; the window test shows them as "Instant"
        // and "Never".
        const QList<qint64> delays{0, 5000, 10000, 30000, 60000, 300000, 600000, 1800000, -1};
        QCOMPARE(backgroundRows().size(), delays.size());
        for (int row = 0; row < delays.size(); ++row) {
            QCOMPARE(backgroundDelayForRow(row), delays[row]);
            QCOMPARE(backgroundRowOf(delays[row]), row);
        }
        QVERIFY(!backgroundDelayForRow(-1));
        QVERIFY(!backgroundDelayForRow(9));
        // 15000 lies between the 10000 and 30000 rows and is not rounded to either, so it has no
        // row.
        QCOMPARE(backgroundRowOf(15000), -1);
    }

    void durationTexts()
    {
        // Whole seconds print plainly and fractions with one decimal. Minutes appear only when the
        // count divides evenly by 60000, so 90000 (1.5 min) stays "90 s". There is no larger unit,
        // so one day prints as 1440 min.
        QCOMPARE(durationText(7000), QStringLiteral("7 s"));
        QCOMPARE(durationText(2500), QStringLiteral("2.5 s"));
        QCOMPARE(durationText(120000), QStringLiteral("2 min"));
        QCOMPARE(durationText(90000), QStringLiteral("90 s"));
        QCOMPARE(durationText(86400000), QStringLiteral("1440 min"));
    }

    void exclusionRules()
    {
        // canExclude refuses an empty name, a blank-only name, a name already in the list and any
        // name holding '|'. The comparison is exact, so a trailing space or a different case makes
        // a different name.
        QStringList excluded{QStringLiteral("Mail")};
        QVERIFY(!canExclude(QString(), excluded));
        QVERIFY(!canExclude(QStringLiteral("   "), excluded));
        QVERIFY(!canExclude(QStringLiteral("Mail"), excluded));
        QVERIFY(canExclude(QStringLiteral("Mail "), excluded)); // another application
        QVERIFY(!canExclude(QStringLiteral("a|b"), excluded));
        QVERIFY(canExclude(QStringLiteral("mail"), excluded)); // names are compared as they are

        // addExclusion applies the same rules and returns whether it appended. The repeated "Notes
        // " and the name with '|' leave the list as it was, in its original order.
        QVERIFY(addExclusion(excluded, QStringLiteral("Notes ")));
        QVERIFY(!addExclusion(excluded, QStringLiteral("Notes ")));
        QVERIFY(!addExclusion(excluded, QStringLiteral("x|y")));
        QCOMPARE(excluded, QStringList({QStringLiteral("Mail"), QStringLiteral("Notes ")}));

        // A duplicate appended by hand: removeExclusion drops only the first match, so the later
        // "Mail" stays and the remaining order is kept.
        excluded << QStringLiteral("Mail");
        QVERIFY(removeExclusion(excluded, QStringLiteral("Mail")));
        QCOMPARE(excluded, QStringList({QStringLiteral("Notes "), QStringLiteral("Mail")}));
        // Removing a name that is absent returns false and leaves the list untouched.
        QVERIFY(!removeExclusion(excluded, QStringLiteral("Music")));
        QCOMPARE(excluded, QStringList({QStringLiteral("Notes "), QStringLiteral("Mail")}));
    }

    void chooserRows()
    {
        const QStringList current{QStringLiteral("xterm"), QStringLiteral("Mail"), QStringLiteral("xclock"),
                                  QStringLiteral("xterm")};
        // runningChoices keeps the running names in order, duplicates included, and leaves out
        // only the excluded ones; the second "xterm" survives.
        QCOMPARE(runningChoices(current, {QStringLiteral("Mail")}),
                 QStringList({QStringLiteral("xterm"), QStringLiteral("xclock"), QStringLiteral("xterm")}));
        // The stored form of no exclusion is one empty name, which hides nothing.
        QCOMPARE(runningChoices(current, {QString()}), current);
        // No running names and no exclusions give an empty list, not an error.
        QCOMPARE(runningChoices({}, {}), QStringList());
    }

    void resetLeavesConsistentValues()
    {
        // The reset map holds the two timings as numbers, every switch off, and the exclusions as
        // one empty string instead of a list.
        const QVariantMap reset = resetPreferences();
        QCOMPARE(reset.value(QStringLiteral("refresh_interval_ms")).toLongLong(), 5000);
        QCOMPARE(reset.value(QStringLiteral("refresh_background_ms")).toLongLong(), 10000);
        QCOMPARE(reset.value(QStringLiteral("colored_icons")), QVariant(false));
        QCOMPARE(reset.value(QStringLiteral("color_usage_icons")), QVariant(false));
        QCOMPARE(reset.value(QStringLiteral("SmartSleepEnabled")), QVariant(false));
        QCOMPARE(reset.value(QStringLiteral("excluded_apps")).toString(), QString());
    }

    void loginItemAddAndRemove()
    {
        // This path lies under the XDG_CONFIG_HOME set in initTestCase, so the entry never touches
        // the real home.
        const QString entry = m_home.filePath(QStringLiteral("config/autostart/Quolvex.desktop"));
        QVERIFY(!loginItemExists());
        // Removing when there is no entry still counts as success and returns no message.
        QCOMPARE(setLoginItem(false, QStringLiteral("/opt/Q")), std::nullopt); // nothing there: fine
        QCOMPARE(setLoginItem(true, QStringLiteral("/opt/my apps/Quolvex")), std::nullopt);
        QVERIFY(loginItemExists());
        QFile f(entry);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The program path contains a space, so the Exec line must quote it whole. The match
        // includes the trailing newline, so nothing may follow the closing quote on that line.
        QVERIFY(f.readAll().contains("Exec=\"/opt/my apps/Quolvex\"\n"));
        f.close();
        // Adding a second time also succeeds and leaves a single entry, which the removal below
        // deletes in full.
        QCOMPARE(setLoginItem(true, QStringLiteral("/opt/my apps/Quolvex")), std::nullopt); // again: same entry
        QVERIFY(loginItemExists());
        QCOMPARE(setLoginItem(false, QStringLiteral("/opt/Q")), std::nullopt);
        QVERIFY(!loginItemExists());
    }

    void loginItemFailureMessage()
    {
        // A file where the autostart folder should be: the entry cannot be written.
        const QString folder = m_home.filePath(QStringLiteral("config/autostart"));
        // A plain file is put where the autostart folder would go, so creating that folder must
        // fail.
        QDir(folder).removeRecursively();
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const std::optional<QString> message = setLoginItem(true, QStringLiteral("/opt/Q"));
        QVERIFY(message);
        QVERIFY(message->startsWith(QStringLiteral("Failed to add Quolvex to the applications started at login.\n")));
        // A longer text than the fixed first line proves that a reason follows it.
        QVERIFY(message->size() > QStringLiteral("Failed to add Quolvex to the applications started at login.\n").size());
        QVERIFY(!loginItemExists());
        // Removes the blocking file so that slots after this one can create the folder.
        QFile::remove(folder);
    }

    // Run as root over a user's folders (sudo -E), their configuration folder
    // a link of theirs to a folder only root may enter: the login item is
    // neither made nor removed there, and the box says why.
    void loginItemNotMadeOrRemovedThroughAnotherUsersLink_data()
    {
        // Each row gives the direction and the expected message; %1 is replaced by the config
        // link's path.
        QTest::addColumn<bool>("enable");
        QTest::addColumn<QString>("message"); // %1: the link
        // Ticking fails at the folder creation, naming both the folder to make and the link it
        // would pass through.
        QTest::newRow("tick") << true
                              << "Failed to add Quolvex to the applications started at login.\n"
                                 "cannot create the folder %1/autostart: %1 is a link owned by another user";
        // Unticking fails before any deletion, and the message names only the link.
        QTest::newRow("untick") << false
                                << "Failed to remove Quolvex from the applications started at login.\n"
                                   "%1 is a link owned by another user";
    }
    void loginItemNotMadeOrRemovedThroughAnotherUsersLink()
    {
        QFETCH(bool, enable);
        QFETCH(QString, message);
        // Changing the owner of a link takes root, so for anyone else both rows are skipped.
        if (::geteuid() != 0)
            QSKIP("only root can make a link owned by another user");
        const QString config = m_home.filePath(QStringLiteral("config"));
        const QString target = m_home.filePath(QStringLiteral("roots"));
        // The config folder is removed so the link can take its place.
        QVERIFY(QDir(config).removeRecursively());
        // Unticking finds the entry there; ticking finds no autostart folder.
        const QString entry = target + QStringLiteral("/autostart/Quolvex.desktop");
        // For unticking, the target gets an autostart folder and an empty entry to be removed. For
        // ticking, only the target exists, so the folder would have to be made through the link.
        QVERIFY(QDir().mkpath(enable ? target : QFileInfo(entry).path()));
        if (!enable) {
            QFile f(entry);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // With mode 0700 on a target that root owns, only root may enter it.
        QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0700), 0);
        // The guard removes the link and the target even when a check fails midway, so the next
        // data row starts from a clean home.
        const auto cleanUp = qScopeGuard([&] {
            QFile::remove(config);
            QDir(target).removeRecursively();
        });
        QVERIFY(QFile::link(target, config));
        // lchown changes the owner of the link itself, not of its target, to a uid other than
        // root's. setLoginItem must refuse to work through a link owned by someone else.
        QCOMPARE(::lchown(QFile::encodeName(config).constData(), 65534, 65534), 0);

        // For ticking, both %1 take the link path, giving "…folder <config>/autostart: <config> is
        // a link…".
        QCOMPARE(setLoginItem(enable, QStringLiteral("/opt/Q")), std::optional<QString>(message.arg(config)));
        // The target is unchanged: still empty after ticking, still holding only autostart after
        // unticking.
        QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 enable ? QStringList() : QStringList{"autostart"});
        // No entry appears after ticking, and the existing one is still there after unticking.
        QCOMPARE(QFileInfo::exists(entry), !enable);
        // The link is left in place, not replaced by a real folder.
        QVERIFY(QFileInfo(config).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TestSettingsLogic)
#include "tst_logic_settings.moc"
