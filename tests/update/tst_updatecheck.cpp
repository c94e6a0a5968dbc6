// The update check as the program runs it: Quolvex::CheckForUpdates against a
// loopback server, the update window's design and handlers, the main window's
// own notice, and the trace line of a failed request.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "mainwindow/loadingwindow.h"
#include "mainwindow/mainwindow.h"
#include "platform/urlopener.h"
#include "support/loopback_server.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/testmain.h"
#include "update/updatecheck.h"
#include "update/documents.h"
#include "update/updatenotificationwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using framework::ModalRecorder;

namespace {
const QString kServerError = QStringLiteral("Unable to check for updates (server error).");
const QString kUnreadable = QStringLiteral("Unable to check for updates.");
const QString kLatest = QStringLiteral("You're using the latest version of Quolvex.");
constexpr double kNow = 1700000000.0;

// Builds the compact JSON body the check reads, with the two fields latest_version and
// download_url; the default address is the one the offer and notice tests expect to see again.
QByteArray versionDoc(const QString &version, const QString &url = QStringLiteral("https://quolvex.example/get"))
{
    return QJsonDocument(QJsonObject{{"latest_version", version}, {"download_url", url}}).toJson(QJsonDocument::Compact);
}

// The main window's own request lives until its answer (or its failure) has
// been handled.
bool answerHandled()
{
    // Polled through QTRY_VERIFY: true only once a main window exists and no QNetworkAccessManager
    // is left among its children, so a missing main window counts as not handled.
    MainWindow *w = MainWindow::existing();
    return w && w->findChildren<QNetworkAccessManager *>().isEmpty();
}
} // namespace

// Each case runs against a temporary home, a loopback server reached through QUOLVEX_WEB_BASE, a
// fixed clock and a URL opener that only records, so no browser starts and no real server is
// asked.
class UpdateCheckTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Serves /version.json and /release_notes.json with a chosen status, body and delay, and
    // counts the requests per path and in all.
    testsupport::LoopbackServer m_server;
    // Set only by the start-up cases and deleted in cleanup, so the fakes are released even when a
    // case fails half way.
    testsupport::PlatformFakes *m_fakes = nullptr;
    // Every address the program asks to open, appended by the opener that initTestCase installs.
    QList<QUrl> m_opened;

    Quolvex *app() { return Quolvex::app(); }
    // Tests check whether this file exists to tell whether anything saved the preferences.
    QString prefsFile() const { return m_home.filePath(QStringLiteral("data/Quolvex/QuolvexPreferences.json")); }
    QJsonObject savedPrefs() const
    {
        // A missing file yields an empty object, and so does a body that is not a JSON object.
        QFile f(prefsFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // Runs a check whose window, when one opens, gets `act` and is then closed.
    struct Seen {
        // Texts of the message boxes shown during the check, in the order they appeared.
        QStringList boxes;
        int windows = 0;
        QString heading, notes;
        bool manual = false;
    };
    // Has `modal` note each update window in `seen`, give it `act` and close it.
    static void record(ModalRecorder &modal, Seen &seen, std::function<void(UpdateNotificationWindow *)> act = {})
    {
        // The handler keeps `seen` by reference, so `seen` must outlive every dialog the recorder
        // handles; any dialog that is not an update window is answered as rejected.
        modal.onDialog = [&seen, act](QDialog *d) {
            auto *w = qobject_cast<UpdateNotificationWindow *>(d);
            if (!w)
                return int(QDialog::Rejected);
            ++seen.windows;
            seen.heading = w->LabelVersion->text();
            seen.notes = w->TextAreaReleaseNotes->toPlainText();
            seen.manual = w->IsManualCheck;
            if (act)
                act(w);
            // The window's own result is returned after `act`, so a button that `act` pressed
            // decides what the check goes on to do.
            return w->result();
        };
    }
    // The results are read straight after CheckForUpdates returns, so the check, with its window
    // and boxes, has to finish inside that call.
    Seen check(bool manual, std::function<void(UpdateNotificationWindow *)> act = {})
    {
        Seen seen;
        ModalRecorder modal;
        record(modal, seen, std::move(act));
        app()->CheckForUpdates(manual);
        seen.boxes = modal.texts();
        return seen;
    }

private slots:
    void initTestCase()
    {
        // A temporary home that failed or a server that is not listening would make every later
        // case meaningless, so the whole run stops here.
        QVERIFY(m_home.isValid());
        QVERIFY(m_server.isListening());
        testsupport::startMainWindowTestCase(m_home);
        // The opener records the address and reports true instead of starting a browser.
        platform::setUrlOpener([this](const QUrl &u) {
            m_opened << u;
            return true;
        });
        // Every clock read in update code now returns kNow, so remind times set relative to kNow
        // give fixed outcomes.
        update::SetClock([] { return kNow; });
    }
    void cleanupTestCase()
    {
        // Both hooks are reset so nothing after this case runs against the fakes.
        platform::setUrlOpener(nullptr);
        update::SetClock(nullptr);
    }
    void init()
    {
        // Reset per case because unreachableServer and startupCheck point the base address
        // elsewhere.
        qputenv("QUOLVEX_WEB_BASE", m_server.baseUrl().toUtf8());
        m_server.clear();
        m_opened.clear();
        // With no file, no map contents and no leftover window, the later checks of file
        // existence, empty preferences and a null updateWindow start from a known state.
        QFile::remove(prefsFile());
        app()->AppPreferences = QVariantMap();
        // Deleting a null pointer does nothing, so this is fine when no earlier case opened a
        // window.
        delete app()->updateWindow.data();
    }
    // The windows a start-up left, also after a failed case.
    void cleanup()
    {
        // Zero restores the default deadline; startupCheckHasOneDeadline shows it then reads back
        // as 10000.
        update::SetCheckDeadlineMs(0);
        // Closes the windows a start-up left open, also when the case failed before its own
        // clean-up.
        testsupport::endSingleWindow<LoadAppLaunch>();
        testsupport::endMainWindow();
        delete m_fakes;
        m_fakes = nullptr;
    }

    // ---- the check and its five outcomes ----

    void manualCheckMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("same version") << 200 << versionDoc("1.1.3") << kLatest;
        QTest::newRow("older") << 200 << versionDoc("1.0.9") << kLatest;
        QTest::newRow("same, shorter") << 200 << versionDoc("1.1.3.0") << kLatest;
        // A non-success status, like an unreachable server, gives the server-error text.
        QTest::newRow("server error page") << 500 << QByteArray("<html>Internal error</html>") << kServerError;
        QTest::newRow("array") << 200 << QByteArray("[1,2]") << kServerError;
        // A JSON null gives the unreadable text, while an array in the row above gives the
        // server-error text.
        QTest::newRow("null") << 200 << QByteArray("null") << kUnreadable;
        // An object with a version but no download address is unreadable, as is a version that is
        // a number.
        QTest::newRow("no address") << 200 << QByteArray(R"({"latest_version":"1.2"})") << kUnreadable;
        QTest::newRow("version not text") << 200 << QByteArray(R"({"latest_version":2,"download_url":"u"})")
                                          << kUnreadable;
    }
    void manualCheckMessages()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_server.set("/version.json", status, body);

        // A manual check reports each failure or no-update result in exactly one box and opens no
        // window.
        Seen manual = check(true);
        QCOMPARE(manual.boxes, QStringList{message});
        QCOMPARE(manual.windows, 0);
        // An automatic check in the same state shows nothing.
        Seen automatic = check(false);
        QVERIFY(automatic.boxes.isEmpty());
        // Each of the two checks asks for the version once; the notes are only fetched when a
        // newer version is offered.
        QCOMPARE(m_server.requests("/version.json"), 2);
        QCOMPARE(m_server.requests("/release_notes.json"), 0);
        QVERIFY(!app()->updateWindow);
        // No check writes the preferences file.
        QVERIFY(!QFile::exists(prefsFile()));
    }

    // The check must give up on its own when nothing answers at this address.
    void unreachableServer()
    {
        qputenv("QUOLVEX_WEB_BASE", "http://127.0.0.1:9");
        QCOMPARE(check(true).boxes, QStringList{kServerError});
        QVERIFY(check(false).boxes.isEmpty());
    }

    void offerShowsTheNewVersionAndItsNotes()
    {
        m_server.set("/version.json", 200, versionDoc("1.2.0"));
        // The notes carry markup, and the comparison below is on plain text, so the tags must
        // reach the window as literal text.
        m_server.set("/release_notes.json", 200, R"({"latest_release_notes":"- <b>faster</b>\n- smaller"})");
        Seen seen = check(false);
        QCOMPARE(seen.windows, 1);
        QVERIFY(seen.boxes.isEmpty());
        QCOMPARE(seen.heading, QStringLiteral("🚀 Update Available (1.2.0)"));
        QCOMPARE(seen.notes, QStringLiteral("- <b>faster</b>\n- smaller"));
        QVERIFY(!seen.manual);
        auto *w = qobject_cast<UpdateNotificationWindow *>(app()->updateWindow.data());
        QVERIFY(w);
        QCOMPARE(w->DownloadURL, QStringLiteral("https://quolvex.example/get"));
        // Plain text keeps a version string from being read as markup in the heading.
        QCOMPARE(w->LabelVersion->textFormat(), Qt::PlainText);

        // Notes that cannot be had leave the fallback; the offer goes on.
        m_server.set("/release_notes.json", 404, "<html/>");
        // A 404 for the notes does not stop the offer: the window opens with the fallback text.
        seen = check(true);
        QCOMPARE(seen.windows, 1);
        QVERIFY(seen.manual);
        QCOMPARE(seen.notes, QStringLiteral("- No release notes available."));
        // Empty notes: the window's own text.
        m_server.set("/release_notes.json", 200, R"({"latest_release_notes":""})");
        QCOMPARE(check(true).notes, QStringLiteral("- No details provided."));
        // Three offers so far, one notes request each.
        QCOMPARE(m_server.requests("/release_notes.json"), 3);

        // Each offer has a new window; the reference holds the last one.
        QPointer<QWidget> previous = app()->updateWindow;
        check(true);
        QVERIFY(app()->updateWindow && app()->updateWindow != previous);
    }

    void skipAndRemindRules()
    {
        // 1.1.4 is newer than the running 1.1.3, so without a skip or remind every check would
        // offer it.
        m_server.set("/version.json", 200, versionDoc("1.1.4"));

        // The skipped version stays silent, also on a manual check.
        app()->AppPreferences->insert("ignoredUpdate", "1.1.4");
        // Runs two manual checks and needs the skipped version to show neither a window nor a box
        // in either.
        QCOMPARE(check(true).windows + check(true).boxes.size(), 0);
        // A skipped version is decided before any notes are fetched.
        QCOMPARE(m_server.requests("/release_notes.json"), 0);
        app()->AppPreferences->insert("ignoredUpdate", "1.1.3");
        // Skipping a different version does not silence this one.
        QCOMPARE(check(false).windows, 1);

        // A remind time one second ahead: the automatic check sends nothing,
        // the manual one runs in full.
        app()->AppPreferences->insert("remindLaterUntil", kNow + 1);
        // Counters are cleared so the total below counts only the next check.
        m_server.clear();
        m_server.set("/version.json", 200, versionDoc("1.1.4"));
        QCOMPARE(check(false).windows, 0);
        // A postponed automatic check sends no request at all.
        QCOMPARE(m_server.totalRequests(), 0);
        // A manual check ignores the remind time.
        QCOMPARE(check(true).windows, 1);
        // At the remind time it runs again.
        app()->AppPreferences->insert("remindLaterUntil", kNow);
        // With remindLaterUntil equal to kNow the automatic check runs, so only a time still ahead
        // of the clock postpones it.
        QCOMPARE(check(false).windows, 1);

        // Without a dictionary: no skip, no remind, and an empty one is left.
        app()->AppPreferences.reset();
        QCOMPARE(check(false).windows, 1);
        QVERIFY(app()->AppPreferences && app()->AppPreferences->isEmpty());
    }

    void stalledServerReleasesTheCheck()
    {
        // The check waits at most its deadline, then reports the failure.
        m_server.set("/version.json", 200, versionDoc("1.2"), -1);
        QElapsedTimer clock;
        clock.start();
        const Seen seen = check(true);
        QCOMPARE(seen.boxes, QStringList{kServerError});
        // Bounds around the default 10000 ms deadline, with room on a loaded machine.
        QVERIFY(clock.elapsed() >= 9500 && clock.elapsed() < 15000);
    }

    // A second CheckForUpdates while an update window is open must send nothing and return, and
    // the running flag must be down once the first check ends.
    void oneCheckAtATime()
    {
        m_server.set("/version.json", 200, versionDoc("1.2"));
        int inner = -1;
        Seen seen = check(true, [&](UpdateNotificationWindow *) {
            // A menu command reaching the program while the window is up.
            const int before = m_server.requests("/version.json");
            // Called from inside the first check's modal window, as a menu command would be.
            app()->CheckForUpdates(true);
            inner = m_server.requests("/version.json") - before;
        });
        QCOMPARE(seen.windows, 1);
        QCOMPARE(inner, 0);
        // The guard must be released after the window closes, or every later check would be
        // refused.
        QVERIFY(!update::CheckRun::running());
    }

    // ---- the update window ----

    void windowDesign()
    {
        UpdateNotificationWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Update Available"));
        // Opens at 363×354, may shrink to 363×272 and grow to 500×500.
        QCOMPARE(w.size(), QSize(363, 354));
        QCOMPARE(w.minimumSize(), QSize(363, 272));
        QCOMPARE(w.maximumSize(), QSize(500, 500));
        QCOMPARE(w.Canvas1->geometry(), QRect(10, 8, 66, 67));
        QCOMPARE(w.Label5->text(), QStringLiteral("A new version is ready to be installed"));
        QCOMPARE(w.Label4->text(), QStringLiteral("What’s new"));
        QCOMPARE(w.CheckBoxIgnoreThisUpdate->text(), QStringLiteral("Skip this version"));
        QVERIFY(!w.CheckBoxIgnoreThisUpdate->isChecked());
        QCOMPARE(w.LaterButton_Action->text(), QStringLiteral("Not now"));
        QCOMPARE(w.DownloadButton_Action->text(), QStringLiteral("Download"));
        QVERIFY(w.DownloadButton_Action->isDefault());
        QVERIFY(w.TextAreaReleaseNotes->isReadOnly());
        QCOMPARE(w.TextAreaReleaseNotes->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The opening step has run on the empty properties.
        QCOMPARE(w.LabelVersion->text(), QStringLiteral("Available version: "));
        QCOMPARE(w.TextAreaReleaseNotes->toPlainText(), QString());

        // For each control: its place at the design size and the rect DesignRectFor gives at the
        // minimum and maximum sizes.
        struct Place {
            QWidget *control;
            QRect design, smallest, largest;
        };
        // Worked from the numbers: at 363×272 the window is 82 px shorter, so the notes shrink
        // from 194 to 112 high and the bottom row moves from y 314 to 232; at 500×500 it is 137
        // wider and 146 taller, so the notes become 469×340, the buttons move to x 300 and 392 and
        // y 460, the check box only moves down and the version label stays put.
        const QList<Place> places = {
            {w.TextAreaReleaseNotes, {15, 108, 332, 194}, {15, 108, 332, 112}, {15, 108, 469, 340}},
            {w.CheckBoxIgnoreThisUpdate, {15, 314, 132, 20}, {15, 232, 132, 20}, {15, 460, 132, 20}},
            {w.LaterButton_Action, {163, 314, 80, 20}, {163, 232, 80, 20}, {300, 460, 80, 20}},
            {w.DownloadButton_Action, {255, 314, 87, 20}, {255, 232, 87, 20}, {392, 460, 87, 20}},
            {w.LabelVersion, {84, 18, 220, 20}, {84, 18, 220, 20}, {84, 18, 220, 20}},
        };
        for (const Place &p : places) {
            QCOMPARE(p.control->geometry(), p.design);
            QCOMPARE(w.DesignRectFor(p.control, QSize(363, 272)), p.smallest);
            QCOMPARE(w.DesignRectFor(p.control, QSize(500, 500)), p.largest);
        }
        w.show();
        w.resize(500, 500);
        // Layout follows the resize through events, hence the retrying compare.
        QTRY_COMPARE(w.DownloadButton_Action->geometry(), QRect(392, 460, 87, 20));
        // The 100×100 request is clamped to the minimum size, and the controls follow the smallest
        // rects.
        w.resize(100, 100); // held at the minimum
        QTRY_COMPARE(w.size(), QSize(363, 272));
        QTRY_COMPARE(w.CheckBoxIgnoreThisUpdate->geometry(), QRect(15, 232, 132, 20));
    }

    void windowTexts_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("shown");
        // The version goes into the heading as given; a blank or all-space version drops the
        // parentheses.
        QTest::newRow("plain") << "1.2.0" << "- a" << "🚀 Update Available (1.2.0)" << "- a";
        QTest::newRow("spaces kept") << " 1.2 " << "\n\n- a\n" << "🚀 Update Available ( 1.2 )" << "\n\n- a\n";
        // Empty or whitespace-only notes are replaced by the window's own text, while the fallback
        // from a failed fetch is kept as it is.
        QTest::newRow("blank version") << "   " << "" << "🚀 Update Available" << "- No details provided.";
        QTest::newRow("blank notes") << "" << " \n \n" << "🚀 Update Available" << "- No details provided.";
        QTest::newRow("fallback kept") << "2" << "- No release notes available." << "🚀 Update Available (2)"
                                       << "- No release notes available.";
        QTest::newRow("markup is text") << "<i>2</i>" << "<img src=x>" << "🚀 Update Available (<i>2</i>)"
                                        << "<img src=x>";
    }
    void windowTexts()
    {
        QFETCH(QString, version);
        QFETCH(QString, notes);
        QFETCH(QString, heading);
        QFETCH(QString, shown);
        UpdateNotificationWindow w;
        w.LatestVersion = version;
        w.ReleaseNotes = notes;
        w.UpdateUI();
        // A second UpdateUI must give the same texts, so it rebuilds them rather than adding to
        // them.
        w.UpdateUI();
        QCOMPARE(w.LabelVersion->text(), heading);
        QCOMPARE(w.TextAreaReleaseNotes->toPlainText(), shown);
    }

    void hugeDocumentShowsAtOnce()
    {
        // One line of 900 KB with no break in it, under the size cap: laid out
        // whole it held the program for close to a minute before the window showed.
        const QString notes = QStringLiteral("- faster:") + QString(900 * 1024, QLatin1Char('x'));
        UpdateNotificationWindow w;
        w.LatestVersion = "1.2." + QString(900 * 1024, QLatin1Char('7'));
        w.ReleaseNotes = notes;
        QElapsedTimer clock;
        clock.start();
        w.UpdateUI();
        const QString shown = w.TextAreaReleaseNotes->toPlainText();
        // With the inserted line breaks removed and the final mark chopped, what is shown must be
        // the start of the notes: the window only breaks and cuts, it adds nothing else.
        QVERIFY(notes.startsWith(QString(shown).remove(QLatin1Char('\n')).chopped(1)));
        // The slack of 100 over kShownNotesChars leaves room for the inserted line breaks; the
        // trailing "…" marks the cut.
        QVERIFY(shown.size() < update::kShownNotesChars + 100 && shown.endsWith(QStringLiteral("…")));
        for (const QString &line : shown.split(QLatin1Char('\n')))
            QVERIFY(line.size() <= update::kShownNotesLineChars + 1); // and the mark of the cut
        // The heading uses the same shortening as ShownValue applied to the version.
        QCOMPARE(w.LabelVersion->text(), "🚀 Update Available (" + update::ShownValue(w.LatestVersion) + ")");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // grab forces a full paint, so the timing includes laying out and drawing the notes.
        w.grab();
        // Well within a second on an idle machine; the margin is for a loaded one.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void downloadOpensOnlyAWebAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        // Only https addresses and http to the loopback address are opened; plain http to any
        // other host, file addresses and an empty address get the error box.
        QTest::newRow("https") << "https://quolvex.example/get?v=1.2" << true;
        QTest::newRow("loopback") << "http://127.0.0.1:8765/get" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("file") << "file:///bin/sh" << false;
        QTest::newRow("plain http") << "http://quolvex.example/get" << false;
    }
    void downloadOpensOnlyAWebAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        ModalRecorder modal;
        UpdateNotificationWindow w;
        w.DownloadURL = address;
        w.show();
        // The Download click hands the address to the opener or shows the error box, and the
        // window closes either way.
        QTest::mouseClick(w.DownloadButton_Action, Qt::LeftButton);
        QCOMPARE(m_opened, opened ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
        QCOMPARE(modal.texts(), opened ? QStringList() : QStringList{"The download address is not valid."});
        QVERIFY(!w.isVisible());
        // Download skips and postpones nothing.
        QVERIFY(app()->AppPreferences->isEmpty());
    }

    void notNowPostponesAutomaticChecks()
    {
        // A remind time far beyond what the button would set.
        app()->AppPreferences->insert("remindLaterUntil", kNow + 999999999.0);
        UpdateNotificationWindow automatic;
        automatic.show();
        // "Not now" on an automatic check writes a remind time of kNow plus 604800 and saves it.
        QTest::mouseClick(automatic.LaterButton_Action, Qt::LeftButton);
        QVERIFY(!automatic.isVisible());
        // Replaces even a later time, as a double, and reaches the file at once.
        QCOMPARE(app()->AppPreferences->value("remindLaterUntil"), QVariant(kNow + 604800));
        // The saved value is read back from the file as a number.
        QCOMPARE(savedPrefs().value("remindLaterUntil").toDouble(), kNow + 604800);

        QFile::remove(prefsFile());
        app()->AppPreferences = QVariantMap();
        UpdateNotificationWindow manual;
        // On a manual check "Not now" only closes: no remind time and no file.
        manual.IsManualCheck = true;
        manual.show();
        // Escape is the cancel button: it presses "Not now".
        QTest::keyClick(&manual, Qt::Key_Escape);
        QVERIFY(!manual.isVisible());
        QVERIFY(!app()->AppPreferences->contains("remindLaterUntil"));
        QVERIFY(!QFile::exists(prefsFile()));
    }

    void skipThisVersionIsSaved()
    {
        app()->AppPreferences->insert("remindLaterUntil", 5.0); // stored earlier, not yet saved
        UpdateNotificationWindow w;
        w.LatestVersion = QStringLiteral("1.2.0");
        w.show();
        // A value set from code runs nothing.
        w.CheckBoxIgnoreThisUpdate->setChecked(true);
        QVERIFY(w.isVisible());
        w.CheckBoxIgnoreThisUpdate->setChecked(false);
        // Unchecked first, so the click below checks the box and triggers the skip.
        QTest::mouseClick(w.CheckBoxIgnoreThisUpdate, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        // The skipped version is the window's LatestVersion.
        QCOMPARE(app()->AppPreferences->value("ignoredUpdate"), QVariant("1.2.0"));
        const QJsonObject saved = savedPrefs();
        QCOMPARE(saved.value("ignoredUpdate").toString(), QStringLiteral("1.2.0"));
        // The whole map is saved, so the remind time stored earlier reaches the file with the
        // skip.
        QCOMPARE(saved.value("remindLaterUntil").toDouble(), 5.0);

        // A later check that finds it again stays silent.
        m_server.set("/version.json", 200, versionDoc("1.2.0"));
        const Seen seen = check(true);
        // The saved skip now silences even a manual check of the same version.
        QCOMPARE(seen.windows + seen.boxes.size(), 0);
    }

    void closeBoxWritesNothing()
    {
        m_server.set("/version.json", 200, versionDoc("1.2"));
        // Closing through the close box gives no button, so the check must write neither
        // preferences nor file.
        const Seen seen = check(false, [](UpdateNotificationWindow *w) { w->close(); });
        QCOMPARE(seen.windows, 1);
        QVERIFY(app()->AppPreferences->isEmpty());
        QVERIFY(!QFile::exists(prefsFile()));
    }

    // ---- the main window's own notice ----

    void mainWindowNotice_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariantMap>("prefs");
        QTest::addColumn<QString>("notice");
        // The notice text the main window shows, with the version and the download address.
        const QString newer = QStringLiteral("🚀 A new version is available: 1.2.0\n👉 Download it here: https://quolvex.example/get");
        QTest::newRow("newer") << 200 << versionDoc("1.2.0") << QVariantMap() << newer;
        // The main window's own request reads the body whatever the status, so a 404 with a valid
        // document still gives the notice.
        QTest::newRow("error status, document") << 404 << versionDoc("1.2.0") << QVariantMap() << newer;
        // Turning automatic checks off does not stop this notice.
        QTest::newRow("checks off") << 200 << versionDoc("1.2.0")
                                    << QVariantMap{{"auto_check_for_updates", false}} << newer;
        QTest::newRow("same") << 200 << versionDoc("1.1.3") << QVariantMap() << "";
        QTest::newRow("older") << 200 << versionDoc("1.0.0") << QVariantMap() << "";
        // A skip or a remind time still ahead silences the notice, and so does an unreadable body.
        QTest::newRow("skipped") << 200 << versionDoc("1.2.0") << QVariantMap{{"ignoredUpdate", "1.2.0"}} << "";
        QTest::newRow("reminded") << 200 << versionDoc("1.2.0") << QVariantMap{{"remindLaterUntil", kNow + 10}}
                                  << "";
        QTest::newRow("error page") << 500 << QByteArray("<html/>") << QVariantMap() << "";
        // A huge address appears in the notice shortened by ShownValue.
        const QString hugeUrl = "https://quolvex.example/" + QString(900 * 1024, QLatin1Char('a'));
        QTest::newRow("huge address") << 200 << versionDoc("1.2.0", hugeUrl) << QVariantMap()
                                      << "🚀 A new version is available: 1.2.0\n👉 Download it here: "
                                             + update::ShownValue(hugeUrl);
    }
    void mainWindowNotice()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QVariantMap, prefs);
        QFETCH(QString, notice);
        m_server.set("/version.json", status, body);
        // Assigned before and again after beginMainWindowTest; the second assignment is the map in
        // place when the main window is made.
        app()->AppPreferences = prefs;
        ModalRecorder modal;
        std::unique_ptr<testsupport::PlatformFakes> fakes(testsupport::beginMainWindowTest());
        app()->AppPreferences = prefs;
        MainWindow::instance();
        // The main window sends exactly one version request of its own.
        QTRY_COMPARE(m_server.requests("/version.json"), 1);
        QTRY_VERIFY(answerHandled());
        QCOMPARE(modal.texts(), notice.isEmpty() ? QStringList() : QStringList{notice});
        // The notice opens nothing by itself.
        QVERIFY(m_opened.isEmpty());
        testsupport::endMainWindow();
    }

    // ---- the check at start-up ----

    void startupCheck_data()
    {
        QTest::addColumn<QVariantMap>("prefs");
        QTest::addColumn<int>("status"); // 0: nothing listens
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("requests"); // sent by the start-up check itself
        QTest::addColumn<int>("windows");
        QTest::addColumn<QStringList>("boxes"); // once the main window's own request is answered too
        const QStringList notice{QStringLiteral("🚀 A new version is available: 1.2.0\n"
                                                "👉 Download it here: https://quolvex.example/get")};
        const QByteArray newer = versionDoc("1.2.0");
        // A newer version costs two requests (version and notes) and one window; the notice
        // follows once the main window's request is answered.
        QTest::newRow("newer") << QVariantMap() << 200 << newer << 2 << 1 << notice;
        // With checks off the start-up check sends nothing, yet the main window's notice still
        // comes.
        QTest::newRow("checks off") << QVariantMap{{"auto_check_for_updates", false}} << 200 << newer << 0 << 0 << notice;
        QTest::newRow("checks on") << QVariantMap{{"auto_check_for_updates", true}} << 200 << newer << 2 << 1 << notice;
        // A skipped version costs only the version request and shows nothing at all.
        QTest::newRow("skipped") << QVariantMap{{"ignoredUpdate", "1.2.0"}} << 200 << newer << 1 << 0 << QStringList();
        QTest::newRow("reminded") << QVariantMap{{"remindLaterUntil", kNow + 3600}} << 200 << newer << 0 << 0
                                  << QStringList();
        QTest::newRow("remind time over") << QVariantMap{{"remindLaterUntil", kNow - 1}} << 200 << newer << 2 << 1
                                          << notice;
        // An automatic check reports a server error silently, and the main window shows no notice
        // for an error page.
        QTest::newRow("server error") << QVariantMap() << 500 << QByteArray("<html>Internal error</html>") << 1 << 0
                                      << QStringList();
        // Nothing listens at the base address, so the server counts no requests.
        QTest::newRow("unreachable") << QVariantMap() << 0 << QByteArray() << 0 << 0 << QStringList();
    }
    void startupCheck()
    {
        QFETCH(QVariantMap, prefs);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, requests);
        QFETCH(int, windows);
        QFETCH(QStringList, boxes);
        // A zero status points the program at an address where nothing is expected to answer.
        if (status)
            m_server.set("/version.json", status, body);
        else
            qputenv("QUOLVEX_WEB_BASE", "http://127.0.0.1:9");
        // Notes are always served, so a window's notes never wait in these rows.
        m_server.set("/release_notes.json", 200, R"({"latest_release_notes":"- faster"})");
        // The preferences reach the check through the file, as at a real start.
        QVERIFY(QDir().mkpath(QFileInfo(prefsFile()).path()));
        QFile file(prefsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The row's map is written as the preferences file before start-up reads it.
        file.write(QJsonDocument(QJsonObject::fromVariantMap(prefs)).toJson(QJsonDocument::Compact));
        file.close();

        m_fakes = testsupport::beginMainWindowTest();
        Seen seen;
        ModalRecorder modal;
        record(modal, seen);
        // Runs the program's start-up, which includes the automatic check.
        app()->Event_Opening();
        // The start-up check blocks; the main window's own request only leaves
        // once the event loop runs again, so this counts the check's alone.
        QCOMPARE(m_server.totalRequests(), requests);
        QCOMPARE(seen.windows, windows);
        if (windows) {
            QCOMPARE(seen.heading, QStringLiteral("🚀 Update Available (1.2.0)"));
            QVERIFY(!seen.manual);
        }
        // The automatic check itself shows no message box in any row.
        QVERIFY(modal.boxes.isEmpty());

        if (status)
            QTRY_COMPARE(m_server.requests("/version.json"), std::min(requests, 1) + 1);
        QTRY_VERIFY(answerHandled());
        QCOMPARE(modal.texts(), boxes);
        // Answering the main window's request must not open another update window.
        QCOMPARE(seen.windows, windows);
    }

    void startupCheckHasOneDeadline()
    {
        // The version comes half way through the check's deadline, the notes
        // never: the first window waits one deadline in all, not two.
        const int deadline = 3000;
        // A short deadline keeps the case fast; it applies to every check until reset.
        update::SetCheckDeadlineMs(deadline);
        // The version arrives after 1500 ms and the notes never, so only 1500 ms of the deadline
        // remain for the notes.
        m_server.set("/version.json", 200, versionDoc("1.2.0"), deadline / 2);
        m_server.set("/release_notes.json", 200, "{}", -1);
        // A key pressed while the notes are awaited is dropped.
        struct KeyCounter : QObject {
            int keys = 0;
            // Counts each key press delivered to this object.
            bool event(QEvent *e) override
            {
                keys += e->type() == QEvent::KeyPress;
                return QObject::event(e);
            }
        } target;
        QTimer watch;
        // Every 10 ms, once the notes request has reached the server, posts a single Return key
        // while the check is still waiting, then stops.
        QObject::connect(&watch, &QTimer::timeout, &target, [&] {
            if (m_server.requests("/release_notes.json") == 0)
                return;
            watch.stop();
            QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        });
        watch.start(10);

        m_fakes = testsupport::beginMainWindowTest();
        Seen seen;
        ModalRecorder modal;
        record(modal, seen);
        QElapsedTimer clock;
        qint64 spent = -1; // until the update window shows
        // Wraps the handler that record() installed so the time is taken just before the window is
        // noted.
        modal.onDialog = [&spent, &clock, noteWindow = modal.onDialog](QDialog *d) {
            spent = clock.elapsed();
            return noteWindow(d);
        };
        clock.start();
        app()->Event_Opening();
        // Reset straight after start-up so the main window's own request runs under the default
        // deadline.
        update::SetCheckDeadlineMs(0);
        QCOMPARE(seen.windows, 1);
        QCOMPARE(seen.notes, update::kNoReleaseNotes);
        QVERIFY(MainWindow::existing());
        // Two deadlines took about 4.4 s.
        QVERIFY2(spent >= deadline * 9 / 10 && spent < deadline + 1000, qPrintable(QString::number(spent)));
        // The timer stopped, so the notes request was seen and the key was posted during the wait.
        QVERIFY(!watch.isActive());
        QCoreApplication::processEvents();
        // The key posted during the wait is not delivered later: zero presses reach the target.
        QCOMPARE(target.keys, 0);
        QCOMPARE(update::CheckDeadlineMs(), 10000);
        // The main window's own request is answered in its time, with its notice.
        QTRY_COMPARE_WITH_TIMEOUT(modal.boxes.size(), 1, 10000);
    }

    // ---- the error trace, bound to no request ----

    void errorTrace()
    {
        // Captures the debug log lines written from here on.
        framework::DebugLogCapture log;
        const QString head = QStringLiteral("❌ Erreur lors de la vérification de mise à jour : ");
        // A null request and an empty message log the head alone.
        app()->VersionCheckError(nullptr, QString());
        app()->VersionCheckError(this, QStringLiteral("Connection refused\nagain"));
        // The message follows the head as given, newline included, and a repeated failure logs a
        // repeated line.
        app()->VersionCheckError(this, QStringLiteral("Connection refused\nagain"));
        QCOMPARE(log.lines(), (QStringList{head, head + "Connection refused\nagain", head + "Connection refused\nagain"}));
    }
};

QUOLVEX_TEST_MAIN(UpdateCheckTest)
#include "tst_updatecheck.moc"
