// The update check's logic on its own: version comparison, the two documents,
// the notice, the download address, the skip and remind rules, and the
// requests against a loopback server.

#include "support/loopback_server.h"
#include "update/documents.h"
#include "update/fetch.h"
#include "update/updatecheck.h"
#include "update/versions.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QTest>

using update::CheckOutcome;
using update::FetchResult;
using update::VersionDocument;
using Framing = testsupport::LoopbackServer::Framing;
Q_DECLARE_METATYPE(Framing)

namespace {
// Builds a result as if a 200 answer with the given body had arrived. A default FetchResult is the
// "nothing received" case.
FetchResult answer(const QByteArray &body)
{
    FetchResult r;
    r.received = true;
    r.body = body;
    r.status = 200;
    return r;
}
// Text of one-unit characters in lines of n.
QString inLines(const QString &text, qsizetype n)
{
    // Splits into pieces of n UTF-16 units joined by newlines, so "abcde" with n 2 gives
    // "ab\ncd\ne". It only matches ShownText for text without surrogate pairs.
    QStringList lines;
    for (qsizetype at = 0; at < text.size(); at += n)
        lines << text.mid(at, n);
    return lines.join(QLatin1Char('\n'));
}
} // namespace

// Pure functions are checked with fixed inputs. Requests go to a loopback server whose routes,
// delays, framing and request counts each test sets and reads.
class UpdateLogicTest : public QObject {
    Q_OBJECT

    testsupport::LoopbackServer m_server;
    // Each call makes a new WebFetcher aimed at the loopback server. A Fetcher used for several
    // requests shares one deadline across them.
    update::Fetcher fetcher(int deadlineMs = update::kRequestDeadlineMs)
    {
        return update::WebFetcher(m_server.baseUrl(), deadlineMs);
    }

private slots:
    void initTestCase() { QVERIFY(m_server.isListening()); }
    // Routes and request counts are cleared before every test, so counts start at zero.
    void init() { m_server.clear(); }

    void compareVersions_data()
    {
        // Parts are compared as numbers, the first difference decides, and missing or trailing
        // zero parts count as zero. Leading zeros and blanks are ignored, as are letters after a
        // part's digits ("1.1.3b" equals "1.1.3"). Text starting with a letter ranks below "1.1.3"
        // here.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("result");
        QTest::newRow("newer patch") << "1.1.4" << "1.1.3" << 1;
        QTest::newRow("same") << "1.1.3" << "1.1.3" << 0;
        QTest::newRow("trailing zero") << "1.2" << "1.2.0" << 0;
        QTest::newRow("two trailing zeros") << "1.2.0.0" << "1.2" << 0;
        QTest::newRow("longer") << "1.1.3.1" << "1.1.3" << 1;
        QTest::newRow("numbers, not text") << "1.10" << "1.9" << 1;
        QTest::newRow("first difference decides") << "2" << "1.9.9" << 1;
        QTest::newRow("major") << "10.0.0" << "9.99.99" << 1;
        QTest::newRow("leading zeros") << "01.01.03" << "1.1.3" << 0;
        QTest::newRow("both empty") << "" << "" << 0;
        QTest::newRow("letters after digits") << "1.1.3b" << "1.1.3" << 0;
        QTest::newRow("letters after digits, newer") << "1.1.4b" << "1.1.3" << 1;
        QTest::newRow("a word") << "beta" << "1.1.3" << -1;
        QTest::newRow("leading v") << "v2.0" << "1.1.3" << -1;
        QTest::newRow("empty parts") << "1..3" << "1.0.3" << 0;
        QTest::newRow("full stops at the ends") << ".1.1.3." << "0.1.1.3" << 0;
        QTest::newRow("blanks") << " 1. 2" << "1.2" << 0;
        QTest::newRow("sign") << "-1.0" << "0" << -1;
        QTest::newRow("exponent") << "1e3" << "999" << 1;
        QTest::newRow("huge") << "99999999999999999999999" << "9000000000000000000" << 1;
        QTest::newRow("huge both") << "1e400" << "99999999999999999999999" << 0;
        QTest::newRow("huge negative") << "-1e400" << "-5" << -1;
        QTest::newRow("tiny exponent") << "1e-400" << "0" << 0;
        QTest::newRow("not a number") << "nan.inf" << "0.0" << 0;
    }
    void compareVersions()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, result);
        QCOMPARE(update::CompareVersions(first, second), result);
        // Each row is also checked reversed and against itself, so the order must be antisymmetric
        // and reflexive for every input.
        QCOMPARE(update::CompareVersions(second, first), -result);
        QCOMPARE(update::CompareVersions(first, first), 0);
    }

    void versionDocument_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("version");
        const int failed = int(VersionDocument::Kind::Failed);
        const int unreadable = int(VersionDocument::Kind::Unreadable);
        const int read = int(VersionDocument::Kind::Read);
        QTest::newRow("both keys") << QByteArray("{\"latest_version\":\"1.2\",\"download_url\":\"https://x/\"}") << read << "1.2";
        QTest::newRow("other keys ignored") << QByteArray(R"({"a":1,"latest_version":"2","download_url":""})") << read << "2";
        QTest::newRow("null") << QByteArray("null") << unreadable << "";
        QTest::newRow("null with blanks") << QByteArray(" null\n") << unreadable << "";
        QTest::newRow("no version") << QByteArray("{\"download_url\":\"https://x/\"}") << unreadable << "";
        QTest::newRow("no address") << QByteArray(R"({"latest_version":"1.2"})") << unreadable << "";
        QTest::newRow("version a number") << QByteArray(R"({"latest_version":1.2,"download_url":"u"})") << unreadable << "";
        QTest::newRow("address null") << QByteArray(R"({"latest_version":"1.2","download_url":null})") << unreadable << "";
        QTest::newRow("html page") << QByteArray("<html>502</html>") << failed << "";
        QTest::newRow("array") << QByteArray(R"([{"latest_version":"1.2"}])") << failed << "";
        QTest::newRow("bare text") << QByteArray(R"("1.2")") << failed << "";
        QTest::newRow("empty") << QByteArray() << failed << "";
        QTest::newRow("cut short") << QByteArray(R"({"latest_version":)") << failed << "";
    }
    void versionDocument()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, version);
        const VersionDocument doc = update::ReadVersionDocument(answer(body));
        QCOMPARE(int(doc.kind), kind);
        QCOMPARE(doc.latestVersion, version);
        // A result with nothing received is always Failed.
        QCOMPARE(int(update::ReadVersionDocument(FetchResult{}).kind), int(VersionDocument::Kind::Failed));
    }

    void releaseNotes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("notes");
        const QString none = update::kNoReleaseNotes;
        QTest::newRow("notes") << QByteArray(R"({"latest_release_notes":"\n- one\n- two\n"})") << "\n- one\n- two\n";
        QTest::newRow("empty notes") << QByteArray(R"({"latest_release_notes":""})") << "";
        QTest::newRow("markup stays text") << QByteArray(R"({"latest_release_notes":"<b>x</b>"})") << "<b>x</b>";
        QTest::newRow("no key") << QByteArray(R"({"notes":"x"})") << none;
        QTest::newRow("null") << QByteArray("null") << none;
        QTest::newRow("not text") << QByteArray(R"({"latest_release_notes":["x"]})") << none;
        QTest::newRow("not JSON") << QByteArray("<html/>") << none;
    }
    void releaseNotes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, notes);
        QCOMPARE(update::ReadReleaseNotes(answer(body)), notes);
        // A result with nothing received also gives kNoReleaseNotes.
        QCOMPARE(update::ReadReleaseNotes(FetchResult{}), update::kNoReleaseNotes);
    }

    void notice_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("ignored");
        QTest::addColumn<double>("remindUntil");
        QTest::addColumn<QString>("text"); // empty: no notice
        const QString newer = "{\"latest_version\":\"1.2.0\",\"download_url\":\"https://q.example/dl\"}";
        const QString shown = QStringLiteral("🚀 A new version is available: 1.2.0\n👉 Download it here: https://q.example/dl");
        QTest::newRow("newer") << newer << "" << 0.0 << shown;
        QTest::newRow("no address") << R"({"latest_version":"1.2.0"})" << "" << 0.0
                                    << QStringLiteral("🚀 A new version is available: 1.2.0\n👉 Download it here: ");
        QTest::newRow("same") << R"({"latest_version":"1.1.3"})" << "" << 0.0 << "";
        QTest::newRow("same, longer form") << R"({"latest_version":"1.1.3.0"})" << "" << 0.0 << "";
        QTest::newRow("older") << R"({"latest_version":"1.0.0"})" << "" << 0.0 << "";
        QTest::newRow("blank") << R"({"latest_version":"  "})" << "" << 0.0 << "";
        QTest::newRow("missing") << R"({"download_url":"x"})" << "" << 0.0 << "";
        QTest::newRow("not text") << R"({"latest_version":2})" << "" << 0.0 << "";
        QTest::newRow("skipped") << newer << "1.2.0" << 0.0 << "";
        QTest::newRow("skipped another") << newer << "1.1.9" << 0.0 << shown;
        QTest::newRow("remind ahead") << newer << "" << 1001.0 << "";
        QTest::newRow("remind now") << newer << "" << 1000.0 << shown;
        QTest::newRow("blank before the brace") << " " + newer << "" << 0.0 << "";
        QTest::newRow("array") << R"([{"latest_version":"1.2.0"}])" << "" << 0.0 << "";
        QTest::newRow("broken") << R"({"latest_version":"1.2.0")" << "" << 0.0 << "";
        QTest::newRow("empty") << "" << "" << 0.0 << "";
        // A version and an address of 900 KB each, under the size cap: the box
        // shows their beginnings.
        const QString hugeUrl = "https://q.example/" + QString(900 * 1024, QLatin1Char('a'));
        // Each value is cut to kShownValueChars units, broken into lines of kShownValueLineChars,
        // and ended with an ellipsis. inLines builds the same breaks because the text has only
        // one-unit characters.
        const QString hugeVersion = "1.2." + QString(900 * 1024, QLatin1Char('7'));
        const qsizetype n = update::kShownValueChars, line = update::kShownValueLineChars;
        QTest::newRow("huge") << "{\"latest_version\":\"" + hugeVersion + "\",\"download_url\":\"" + hugeUrl + "\"}"
                              << "" << 0.0
                              << "🚀 A new version is available: " + inLines(hugeVersion.left(n), line)
                                     + "…\n👉 Download it here: " + inLines(hugeUrl.left(n), line) + "…";
    }
    void notice()
    {
        QFETCH(QString, content);
        QFETCH(QString, ignored);
        QFETCH(double, remindUntil);
        QFETCH(QString, text);
        // value_or turns "no notice" into empty text, which matches the empty column.
        QCOMPARE(update::NoticeText(content, ignored, remindUntil, 1000.0).value_or(QString()), text);
    }

    void shownText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<int>("maxLine");
        QTest::addColumn<QString>("shown");
        const QString rocket = QStringLiteral("🚀"); // two units
        QTest::newRow("within bounds") << "- a\n\n- b\n" << 20 << 4 << "- a\n\n- b\n";
        QTest::newRow("empty") << "" << 20 << 4 << "";
        QTest::newRow("long line carried on") << "abcdefghij\nxy" << 20 << 4 << "abcd\nefgh\nij\nxy";
        QTest::newRow("cut") << "abcdefghij" << 6 << 4 << "abcd\nef…";
        QTest::newRow("cut at a line end") << "abcd\nefgh" << 5 << 4 << "abcd\n…";
        QTest::newRow("pair not split by the cut") << "abc" + rocket << 4 << 9 << "abc…";
        QTest::newRow("pair not split by a line") << "abc" + rocket + "d" << 9 << 4 << "abc\n" + rocket + "d";
        QTest::newRow("pair that fills a line") << "ab" + rocket + "c" << 9 << 4 << "ab" + rocket + "\nc";
    }
    void shownText()
    {
        QFETCH(QString, text);
        QFETCH(int, maxChars);
        QFETCH(int, maxLine);
        QFETCH(QString, shown);
        QCOMPARE(update::ShownText(text, maxChars, maxLine), shown);
    }

    void downloadAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://quolvex.example/download?v=1.2" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:8000/dl" << true;
        QTest::newRow("http localhost") << "http://localhost/dl" << true;
        QTest::newRow("http elsewhere") << "http://quolvex.example/dl" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("relative") << "/download" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("blank around") << " https://quolvex.example/ " << false;
        QTest::newRow("command scheme") << "x-scheme-handler://quolvex.example" << false;
    }
    void downloadAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(update::IsAcceptableDownloadUrl(address), accepted);
    }

    void remindAndSkipRules()
    {
        const QByteArray newer = "{\"latest_version\":\"1.1.4\",\"download_url\":\"https://x.example/\"}";
        m_server.set("/version.json", 200, newer);
        // A fixed now lets the remind times be written relative to it.
        const double now = 1700000000;
        using K = CheckOutcome::Kind;

        // Inside the remind time an automatic check sends nothing; a manual one runs.
        QCOMPARE(update::EvaluateCheck(false, "", now + 1, now, fetcher()).kind, K::Reminded);
        // The automatic check inside the remind time made no request at all.
        QCOMPARE(m_server.totalRequests(), 0);
        QCOMPARE(update::EvaluateCheck(true, "", now + 1, now, fetcher()).kind, K::Offer);
        // The manual check made exactly one request.
        QCOMPARE(m_server.requests("/version.json"), 1);
        // At the remind time, before it, or without one, it runs.
        for (double remind : {now, now - 5, 0.0})
            QCOMPARE(update::EvaluateCheck(false, "", remind, now, fetcher()).kind, K::Offer);

        // The skipped version is compared as text.
        QCOMPARE(update::EvaluateCheck(true, "1.1.4", 0, now, fetcher()).kind, K::Skipped);
        // Skipping "1.1.3" does not hide the latest "1.1.4", so it is offered.
        QCOMPARE(update::EvaluateCheck(true, "1.1.3", 0, now, fetcher()).kind, K::Offer);
        m_server.set("/version.json", 200, R"({"latest_version":"1.2","download_url":"u"})");
        // "1.2.0" does not match "1.2" as text, though the two compare equal as versions, so the
        // offer stands. It carries the document's version and address unchanged.
        const CheckOutcome offer = update::EvaluateCheck(false, "1.2.0", 0, now, fetcher());
        QCOMPARE(offer.kind, K::Offer);
        QCOMPARE(offer.latestVersion, QStringLiteral("1.2"));
        QCOMPARE(offer.downloadUrl, QStringLiteral("u"));
        // The check itself never asks for the release notes.
        QCOMPARE(m_server.requests("/release_notes.json"), 0);
    }

    void checkOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Framing>("framing");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        using K = CheckOutcome::Kind;
        const QString serverError = "Unable to check for updates (server error).";
        const QString unreadable = "Unable to check for updates.";
        const QString latest = "You're using the latest version of Quolvex.";
        const QByteArray offer = R"({"latest_version":"1.2","download_url":"u"})";
        // The body is one byte over kMaxBodyBytes and made only of blanks.
        const QByteArray tooLarge(update::kMaxBodyBytes + 1, ' ');
        for (const char *v : {"1.1.3", "1.1.3.0", "1.1", "1.0.9"})
            QTest::addRow("latest %s", v) << 200 << QByteArray("{\"latest_version\":\"") + v + "\",\"download_url\":\"u\"}"
                                         << Framing::Length << int(K::Latest) << latest;
        QTest::newRow("error page") << 500 << QByteArray("<html>oops</html>") << Framing::Length << int(K::Failed)
                                    << serverError;
        QTest::newRow("error status with a document") << 404 << offer << Framing::Length << int(K::Offer) << "";
        QTest::newRow("empty answer") << 200 << QByteArray() << Framing::Length << int(K::Failed) << serverError;
        QTest::newRow("array") << 200 << QByteArray("[]") << Framing::Length << int(K::Failed) << serverError;
        QTest::newRow("null") << 200 << QByteArray("null") << Framing::Length << int(K::Unreadable) << unreadable;
        QTest::newRow("keys missing") << 200 << QByteArray("{}") << Framing::Length << int(K::Unreadable) << unreadable;
        QTest::newRow("streamed") << 200 << offer << Framing::Chunked << int(K::Offer) << "";
        QTest::newRow("too large") << 200 << tooLarge << Framing::Length << int(K::Failed) << serverError;
        QTest::newRow("too large, streamed") << 200 << tooLarge << Framing::Chunked << int(K::Failed) << serverError;
        // Refused once the cap is passed, not when the answer ends (it never does).
        QTest::newRow("too large, streamed, unending") << 200 << tooLarge << Framing::ChunkedOpen << int(K::Failed)
                                                       << serverError;
    }
    void checkOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(Framing, framing);
        QFETCH(int, kind);
        QFETCH(QString, message);
        // The 0 asks for no delay, and only the framing changes between rows.
        m_server.set("/version.json", status, body, 0, framing);
        QElapsedTimer clock;
        clock.start();
        // A manual check with no skipped version and no remind time.
        const CheckOutcome outcome = update::EvaluateCheck(true, "", 0, 0, fetcher());
        QCOMPARE(int(outcome.kind), kind);
        QCOMPARE(update::ManualCheckMessage(outcome.kind), message);
        // Exactly one request, so failures are not retried.
        QCOMPARE(m_server.requests("/version.json"), 1);
        // Every outcome comes from the answer itself, long before the deadline.
        QVERIFY2(clock.elapsed() < update::kRequestDeadlineMs / 2, qPrintable(QString::number(clock.elapsed())));
    }

    void releaseNotesRequest()
    {
        // A 503 with a non-JSON body gives kNoReleaseNotes. Both calls reach the server.
        m_server.set("/release_notes.json", 200, R"({"latest_release_notes":"- faster"})");
        QCOMPARE(update::FetchReleaseNotes(fetcher()), QStringLiteral("- faster"));
        m_server.set("/release_notes.json", 503, "busy");
        QCOMPARE(update::FetchReleaseNotes(fetcher()), update::kNoReleaseNotes);
        QCOMPARE(m_server.requests("/release_notes.json"), 2);
    }

    void requestsEndInTime()
    {
        // A server that never answers releases the caller at the deadline.
        m_server.set("/version.json", 200, "{}", -1);
        QElapsedTimer clock;
        clock.start();
        // With a 400 ms deadline nothing is received. The lower bound of 350 leaves slack for
        // timer granularity.
        FetchResult r = update::FetchBlocking(QUrl(m_server.baseUrl() + "/version.json"), 400);
        QVERIFY(!r.received);
        QVERIFY2(clock.elapsed() >= 350 && clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));

        // A trickle of slow answers is bound by the same total deadline.
        m_server.set("/version.json", 200, R"({"latest_version":"1.2","download_url":"u"})", 800);
        clock.restart();
        // The server's 800 ms delay is longer than the 300 ms deadline, so the call returns empty
        // well before the answer would come.
        r = update::FetchBlocking(QUrl(m_server.baseUrl() + "/version.json"), 300);
        QVERIFY(!r.received);
        QVERIFY(clock.elapsed() < 700);

        // A closed port fails at once.
        clock.restart();
        // No deadline is given here, so the default is used. The failure still comes quickly and
        // carries an error text.
        r = update::FetchBlocking(QUrl("http://127.0.0.1:9/version.json"));
        QVERIFY(!r.received);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(clock.elapsed() < 3000);
    }

    void oneDeadlineForBothDocuments()
    {
        // The version comes half way through the deadline and the notes never:
        // the notes get only what is left, not a deadline of their own.
        const int deadline = 3000;
        // The version answers after 1500 ms of the 3000 ms deadline. A fresh deadline for the
        // notes would push the total past 4500 ms. The bounds of 2700 to 4000 ms only hold if the
        // notes get the remaining 1500 ms.
        m_server.set("/version.json", 200, R"({"latest_version":"1.2","download_url":"u"})", deadline / 2);
        m_server.set("/release_notes.json", 200, "{}", -1);
        QElapsedTimer clock;
        clock.start();
        // Using this one fetcher for both calls is what makes them share the deadline.
        const update::Fetcher fetch = fetcher(deadline);
        QCOMPARE(update::EvaluateCheck(true, "", 0, 0, fetch).kind, CheckOutcome::Kind::Offer);
        QCOMPARE(update::FetchReleaseNotes(fetch), update::kNoReleaseNotes);
        const qint64 spent = clock.elapsed();
        QCOMPARE(m_server.requests("/release_notes.json"), 1);
        // Two deadlines took about 4.4 s.
        QVERIFY2(spent >= deadline * 9 / 10 && spent < deadline + 1000, qPrintable(QString::number(spent)));
    }

    void inputIsDroppedWhileWaiting()
    {
        // Counts key presses delivered to it and passes every event on unchanged.
        struct KeyCounter : QObject {
            int keys = 0;
            bool event(QEvent *e) override
            {
                if (e->type() == QEvent::KeyPress)
                    ++keys;
                return QObject::event(e);
            }
        } target;
        auto press = [&target] {
            QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        };
        // The server never answers, so FetchBlocking waits its full 400 ms. The key press is
        // posted 100 ms into that wait.
        m_server.set("/version.json", 200, "{}", -1);
        QTimer::singleShot(100, &target, press);
        update::FetchBlocking(QUrl(m_server.baseUrl() + "/version.json"), 400);
        // The press posted during the wait is dropped, not queued, so none is delivered here. The
        // press posted afterwards is counted, which shows the counter itself works.
        QCoreApplication::processEvents();
        QCOMPARE(target.keys, 0);
        press();
        QCoreApplication::processEvents();
        QCOMPARE(target.keys, 1);
    }

    void asyncRequest()
    {
        m_server.set("/version.json", 404, R"({"latest_version":"9"})");
        QObject context;
        std::optional<FetchResult> got;
        // A 404 still arrives as received, with its status and body as sent. FetchAsync does not
        // turn an error status into a failure.
        update::FetchAsync(QUrl(m_server.baseUrl() + "/version.json"), &context,
                           [&](const FetchResult &r) { got = r; });
        QTRY_VERIFY(got.has_value());
        QVERIFY(got->received);
        QCOMPARE(got->status, 404);
        QCOMPARE(got->body, QByteArray(R"({"latest_version":"9"})"));

        // A context that goes first takes its request with it: no answer arrives.
        m_server.set("/version.json", 200, "{}", 200);
        bool called = false;
        {
            QObject shortLived;
            update::FetchAsync(QUrl(m_server.baseUrl() + "/version.json"), &shortLived,
                               [&](const FetchResult &) { called = true; });
        }
        QTest::qWait(400);
        QVERIFY(!called);
    }

    void injectedClock()
    {
        // SetClock replaces what Now returns. Passing nullptr brings back the real clock, whose
        // value is far above the injected one.
        update::SetClock([] { return 42.5; });
        QCOMPARE(update::Now(), 42.5);
        update::SetClock(nullptr);
        QVERIFY(update::Now() > 1600000000);
    }

    void oneCheckAtATime()
    {
        // The first live CheckRun starts, and a second one made while it lives does not.
        // Destroying the second leaves the running state held by the first in place.
        update::CheckRun first;
        QVERIFY(first.started());
        {
            update::CheckRun second;
            QVERIFY(!second.started());
        }
        QVERIFY(update::CheckRun::running());
    }
};

QTEST_GUILESS_MAIN(UpdateLogicTest)
#include "tst_logic_update.moc"
