// The preferences store: load, save, typed readers and the excluded applications.

#include "app/quolvex.h"
#include "apphost/preferences.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "support/app_fixture.h"
#include "support/as_ordinary_user.h"
#include "support/file_size_limit.h"
#include "support/testmain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace {

// The store of another Quolvex of the same user (one runs per display), over
// the same file.
class OtherInstance : public AppHost {
public:
    void UnlockMainWindowOpening() override {}
    void StartCPUAnalysis(const QStringList &) override {}
    void GetCPUAndStateBatch() override {}
    void CheckForUpdates(bool) override {}
    void RequestQuit(int) override {}
    void ResumeAppsAndQuit() override {}
    void RunQuitSteps() override {}
};

// The system call a thread of this process sleeps in, -1 when it runs or the
// kernel does not say.
long sleepingInCall(pid_t tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    bool ok = false;
    const long call = f.readAll().split(' ').value(0).trimmed().toLong(&ok);
    return ok ? call : -1;
}

} // namespace

class TestPreferences : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    Quolvex *app() { return Quolvex::app(); }
    QString folder() const { return m_home.path() + QStringLiteral("/data/Quolvex"); }
    QString file() const { return folder() + QStringLiteral("/QuolvexPreferences.json"); }

    void writeFile(const QByteArray &text)
    {
        QDir().mkpath(folder());
        QFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QByteArray readFile()
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        testsupport::usePrivateHome(m_home);
    }

    void init()
    {
        QDir(m_home.path() + QStringLiteral("/data")).removeRecursively();
        app()->AppPreferences.reset();
        app()->PrefsBaseline.clear();
        app()->ExcludedApps.clear();
    }

    void prefsFileIsInTheDataFolder()
    {
        QVERIFY(!QDir(folder()).exists());
        QCOMPARE(PrefsUtils::GetQuolvexPrefsFile(PrefsUtils::kPrefsFileName), file());
        QVERIFY(QDir(folder()).exists());
        QVERIFY(!QFile::exists(file()));
    }

    void loadsTheObjectAsItStands()
    {
        writeFile(R"({"SmartSleepEnabled":true,"refresh_interval_ms":10000})");
        framework::ModalRecorder boxes;
        app()->LoadPreferences();
        QVERIFY(app()->AppPreferences);
        QCOMPARE(app()->AppPreferences->size(), 2);
        QCOMPARE(app()->GetPrefBool("SmartSleepEnabled", false), true);
        QCOMPARE(app()->GetPrefInt("refresh_interval_ms", 5000), 10000);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void unusableTextLeavesAnEmptyStore_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("logged");
        QTest::newRow("no file") << QByteArray("<none>") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("blanks") << QByteArray(" \n") << true;
        QTest::newRow("broken") << QByteArray(R"({"a":)") << true;
        QTest::newRow("array") << QByteArray("[1,2]") << true;
        QTest::newRow("number") << QByteArray("42") << true;
        QTest::newRow("string") << QByteArray(R"("x")") << true;
    }
    void unusableTextLeavesAnEmptyStore()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, logged);
        if (text != "<none>")
            writeFile(text);
        app()->AppPreferences = QVariantMap{{"stale", 1}};
        framework::ModalRecorder boxes;
        framework::DebugLogCapture log;
        app()->LoadPreferences();
        QVERIFY(app()->AppPreferences);
        QVERIFY(app()->AppPreferences->isEmpty());
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(log.contains(QStringLiteral("Préférences illisibles")), logged);
        if (text != "<none>")
            QCOMPARE(readFile(), text); // the load never rewrites the file
    }

    void loadFailureShowsTheMessage()
    {
        // The data folder's place is taken by a file: the folder cannot be had.
        QDir().mkpath(m_home.path() + QStringLiteral("/data"));
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        framework::ModalRecorder boxes;
        app()->LoadPreferences();
        QVERIFY(app()->AppPreferences && app()->AppPreferences->isEmpty());
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.texts().first().startsWith(QStringLiteral("⚠️ Unable to load preferences: ")));
        QVERIFY(boxes.texts().first().size() > QStringLiteral("⚠️ Unable to load preferences: ").size());
    }

    // What the load could not use is kept beside the new file at the next
    // save, whatever stood in the file's place; nothing blocks or runs away.
    void unreadFileIsKeptAsideOnSave_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("keptAside");
        const QByteArray real = R"({"excluded_apps":"a|b","refresh_interval_ms":10000,"ignoredUpdate":"2.0",})";
        QTest::newRow("trailing comma") << "text" << real << true;
        QTest::newRow("garbage") << "text" << QByteArray("\x01\xff garbage") << true;
        QTest::newRow("array") << "text" << QByteArray(R"([{"refresh_interval_ms":10000}])") << true;
        QTest::newRow("deep nesting") << "text" << (QByteArray(5000, '[') + QByteArray(5000, ']')) << true;
        QTest::newRow("too large") << "text"
                                   << (QByteArray("{\"excluded_apps\":\"a\"") + QByteArray(2 * 1024 * 1024, ' ') + "}")
                                   << true;
        QTest::newRow("empty") << "text" << QByteArray("") << false;
        QTest::newRow("null") << "text" << QByteArray("null") << false;
        QTest::newRow("fifo") << "fifo" << QByteArray() << true;
        QTest::newRow("link to a device") << "device" << QByteArray() << true;
        QTest::newRow("folder") << "folder" << QByteArray() << true;
    }
    void unreadFileIsKeptAsideOnSave()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, text);
        QFETCH(bool, keptAside);
        QDir().mkpath(folder());
        const QByteArray name = QFile::encodeName(file());
        if (kind == "text")
            writeFile(text);
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == "device")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file()));
        else
            QVERIFY(QDir().mkpath(file() + QStringLiteral("/inside")));

        framework::ModalRecorder boxes;
        framework::DebugLogCapture log;
        app()->LoadPreferences();
        QVERIFY(app()->AppPreferences && app()->AppPreferences->isEmpty());
        QVERIFY(boxes.boxes.isEmpty());
        app()->AppPreferences->insert("SmartSleepEnabled", true);
        app()->SavePreferences();
        app()->SavePreferences(); // a second save keeps nothing more aside
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(readFile(), QByteArray(R"({"SmartSleepEnabled":true})"));

        const QString kept = file() + QStringLiteral(".unreadable");
        const QStringList expected = keptAside ? QStringList{"QuolvexPreferences.json", "QuolvexPreferences.json.lock",
                                                             "QuolvexPreferences.json.unreadable"}
                                               : QStringList{"QuolvexPreferences.json", "QuolvexPreferences.json.lock"};
        QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name), expected);
        QCOMPARE(log.contains(QStringLiteral("📦 Préférences illisibles conservées sous ") + kept), keptAside);
        if (!keptAside)
            return;
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(kept).constData(), &st), 0);
        if (kind == "text") {
            QFile f(kept);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), text);
        } else if (kind == "fifo") {
            QVERIFY(S_ISFIFO(st.st_mode));
        } else if (kind == "device") {
            QCOMPARE(QFileInfo(kept).symLinkTarget(), QStringLiteral("/dev/zero"));
        } else {
            QVERIFY(QFileInfo::exists(kept + QStringLiteral("/inside")));
        }
    }

    void anEarlierCopyIsNeverReplaced()
    {
        writeFile("{broken");
        QDir().mkpath(folder());
        QFile earlier(file() + QStringLiteral(".unreadable"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        app()->LoadPreferences();
        app()->SavePreferences();
        QCOMPARE(QDir(folder()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"QuolvexPreferences.json", "QuolvexPreferences.json.lock",
                              "QuolvexPreferences.json.unreadable", "QuolvexPreferences.json.unreadable-2"}));
        QFile second(file() + QStringLiteral(".unreadable-2"));
        QVERIFY(second.open(QIODevice::ReadOnly));
        QCOMPARE(second.readAll(), QByteArray("{broken"));
    }

    // A failing start-up step names itself readably in the trace.
    void failingStartupStepIsNamedInTheTrace()
    {
        QDir().mkpath(m_home.path() + QStringLiteral("/data"));
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        framework::Modal::setBoxAnswerer([](const framework::MessageBoxRequest &) -> int {
            throw std::runtime_error("no answer");
        });
        framework::DebugLogCapture log;
        app()->ReadStartupPreferences();
        framework::Modal::setBoxAnswerer(nullptr);
        QVERIFY2(log.lines().contains(QStringLiteral("❌ Étape de démarrage « préférences » en échec : no answer")),
                 qPrintable(log.lines().join('\n')));
    }

    void saveWritesCompactJsonAndKeepsUnknownKeys()
    {
        writeFile(R"({"future_key": {"nested": [1, "two"]}, "odd": "text", "refresh_interval_ms": 5000})");
        app()->LoadPreferences();
        app()->AppPreferences->insert("SmartSleepEnabled", true);
        app()->SavePreferences();
        const QByteArray saved = readFile();
        QVERIFY(!saved.contains(' ') && !saved.contains('\n'));
        const QJsonObject o = QJsonDocument::fromJson(saved).object();
        QCOMPARE(o.size(), 4);
        QCOMPARE(o.value("future_key").toObject().value("nested").toArray().at(1).toString(), QStringLiteral("two"));
        QCOMPARE(o.value("odd").toString(), QStringLiteral("text"));
        QCOMPARE(o.value("refresh_interval_ms").toInteger(), 5000);
        QCOMPARE(o.value("SmartSleepEnabled").toBool(), true);
        // The write goes through a temporary file renamed over the old one.
        QCOMPARE(QDir(folder()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"QuolvexPreferences.json", "QuolvexPreferences.json.lock"}));
    }

    // Two instances of one user save into one file: each brings over only the
    // keys it added, changed or removed since it loaded or last saved, over
    // what the file holds then. A store keeps its own values meanwhile.
    void instancesKeepEachOthersChanges()
    {
        writeFile(R"({"excluded_apps":"Mail","refresh_interval_ms":5000})");
        OtherInstance other;
        app()->LoadPreferences();
        other.LoadPreferences();

        other.AppPreferences->insert("SmartSleepEnabled", true); // Smart Sleep switched on, one display
        other.SavePreferences();
        app()->AppPreferences->insert("color_usage_icons", false); // Settings closed, the other display
        app()->AppPreferences->insert("refresh_background_ms", 0);
        app()->SavePreferences();
        QCOMPARE(readFile(), QByteArray(R"({"SmartSleepEnabled":true,"color_usage_icons":false,"excluded_apps":"Mail",)"
                                        R"("refresh_background_ms":0,"refresh_interval_ms":5000})"));

        // A key removed and one changed; a key changed and back again to what
        // was loaded is no change, and a removed key stays removed.
        other.AppPreferences->remove("excluded_apps");
        other.AppPreferences->insert("refresh_interval_ms", 20000);
        other.SavePreferences();
        app()->AppPreferences->insert("refresh_interval_ms", 7000);
        app()->AppPreferences->insert("refresh_interval_ms", 5000);
        app()->AppPreferences->insert("ignoredUpdate", "2.0");
        app()->SavePreferences();
        QCOMPARE(readFile(), QByteArray(R"({"SmartSleepEnabled":true,"color_usage_icons":false,"ignoredUpdate":"2.0",)"
                                        R"("refresh_background_ms":0,"refresh_interval_ms":20000})"));
        QCOMPARE(app()->AppPreferences->value("refresh_interval_ms").toLongLong(), 5000);
        QCOMPARE(app()->AppPreferences->value("excluded_apps").toString(), QStringLiteral("Mail"));
        QVERIFY(!app()->AppPreferences->contains("SmartSleepEnabled"));

        // After a save, what is new is measured from what that save wrote.
        other.AppPreferences->insert("SmartSleepEnabled", false);
        other.SavePreferences();
        QCOMPARE(readFile(), QByteArray(R"({"SmartSleepEnabled":false,"color_usage_icons":false,"ignoredUpdate":"2.0",)"
                                        R"("refresh_background_ms":0,"refresh_interval_ms":20000})"));
        QCOMPARE(AppHost::app(), static_cast<AppHost *>(app()));
    }

    // The fixed form start-up gives the exclusions entry says what the file
    // said: a later save leaves the list another instance stored meanwhile.
    void startUpFormOfTheExclusionsIsNoChange()
    {
        writeFile(R"({"refresh_interval_ms":5000})");
        app()->ReadStartupPreferences();
        QCOMPARE(app()->AppPreferences->value("excluded_apps"), QVariant(QString()));
        writeFile(R"({"excluded_apps":"Mail","refresh_interval_ms":5000})");
        app()->SetExcludedApps(app()->ExcludedApps); // as the settings window's opening does
        app()->AppPreferences->insert("color_usage_icons", false);
        app()->SavePreferences();
        QCOMPARE(readFile(), QByteArray(R"({"color_usage_icons":false,"excluded_apps":"Mail","refresh_interval_ms":5000})"));
    }

    // Keys edited or removed by hand while the program runs stay so when it
    // saves other keys, at that save and the next; a key it changes takes its value.
    void handEditsSurviveSavesOfOtherKeys()
    {
        writeFile(R"({"SmartSleepEnabled":false,"cpu_analysis_delay_s":10,"refresh_interval_ms":5000})");
        app()->LoadPreferences();
        writeFile(R"({"SmartSleepEnabled":true,"ignoredUpdate":"2.0","refresh_interval_ms":8000})");
        app()->AppPreferences->insert("color_usage_icons", true);
        app()->SavePreferences();
        QCOMPARE(readFile(), QByteArray(R"({"SmartSleepEnabled":true,"color_usage_icons":true,"ignoredUpdate":"2.0",)"
                                        R"("refresh_interval_ms":8000})"));
        app()->AppPreferences->insert("refresh_interval_ms", 20000);
        app()->SavePreferences();
        QCOMPARE(readFile(), QByteArray(R"({"SmartSleepEnabled":true,"color_usage_icons":true,"ignoredUpdate":"2.0",)"
                                        R"("refresh_interval_ms":20000})"));
    }

    // What the file is at the save decides, not what it was at the load: a
    // file broken since is kept aside and the store written whole; a file
    // mended since takes the changes; a file removed since gets them alone.
    void theFileAsTheSaveFindsIt_data()
    {
        QTest::addColumn<QByteArray>("atLoad");
        QTest::addColumn<QByteArray>("atSave"); // empty: no file
        QTest::addColumn<QByteArray>("saved");
        QTest::addColumn<QByteArray>("keptAside"); // empty: nothing
        QTest::newRow("broken since the load")
            << QByteArray(R"({"SmartSleepEnabled":false,"refresh_interval_ms":5000})") << QByteArray(R"({"refresh_interval_ms":)")
            << QByteArray(R"({"SmartSleepEnabled":false,"color_usage_icons":true,"refresh_interval_ms":5000})")
            << QByteArray(R"({"refresh_interval_ms":)");
        QTest::newRow("mended since the load")
            << QByteArray("{broken") << QByteArray(R"({"refresh_interval_ms":5000})")
            << QByteArray(R"({"color_usage_icons":true,"refresh_interval_ms":5000})") << QByteArray();
        QTest::newRow("removed since the load") << QByteArray(R"({"refresh_interval_ms":5000})") << QByteArray()
                                                << QByteArray(R"({"color_usage_icons":true})") << QByteArray();
    }
    void theFileAsTheSaveFindsIt()
    {
        QFETCH(QByteArray, atLoad);
        QFETCH(QByteArray, atSave);
        QFETCH(QByteArray, saved);
        QFETCH(QByteArray, keptAside);
        writeFile(atLoad);
        app()->LoadPreferences();
        if (atSave.isEmpty())
            QVERIFY(QFile::remove(file()));
        else
            writeFile(atSave);
        app()->AppPreferences->insert("color_usage_icons", true);
        framework::ModalRecorder boxes;
        app()->SavePreferences();
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(readFile(), saved);
        QFile aside(file() + QStringLiteral(".unreadable"));
        QCOMPARE(aside.exists(), !keptAside.isEmpty());
        if (aside.open(QIODevice::ReadOnly))
            QCOMPARE(aside.readAll(), keptAside);
    }

    // Two saves never interleave: a save waits while another holds the lock
    // beside the file, and reads the file only once it holds the lock itself.
    void saveReadsAndWritesUnderTheLock()
    {
        if (!QFile(QStringLiteral("/proc/self/task/%1/syscall").arg(::syscall(SYS_gettid))).open(QIODevice::ReadOnly))
            QSKIP("the kernel does not say which call a thread waits in");
        writeFile(R"({"refresh_interval_ms":5000})");
        app()->LoadPreferences();
        app()->AppPreferences->insert("SmartSleepEnabled", true);
        // Long enough for any machine to take the next steps meanwhile.
        const int bound = app()->PrefsLockWaitMs;
        app()->PrefsLockWaitMs = 600000;
        auto boundBack = qScopeGuard([this, bound] { app()->PrefsLockWaitMs = bound; });

        const QByteArray lockName = QFile::encodeName(file() + QStringLiteral(".lock"));
        const int fd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        auto closeLock = qScopeGuard([fd] { ::close(fd); });
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        std::atomic<pid_t> saverTid{0};
        std::atomic<bool> saved{false};
        std::thread saver([&] {
            saverTid = pid_t(::syscall(SYS_gettid));
            app()->SavePreferences();
            saved = true;
        });
        auto joinSaver = qScopeGuard([&] {
            ::flock(fd, LOCK_UN);
            saver.join();
        });
        // Between its tries for the lock the saver sleeps.
        const auto waiting = [&] {
            const long call = saverTid ? sleepingInCall(saverTid) : -1;
            return call == SYS_clock_nanosleep || call == SYS_nanosleep;
        };
        QTRY_VERIFY_WITH_TIMEOUT(saved || waiting(), 60000);
        QVERIFY2(!saved, "the save did not wait for the lock");
        // Another instance's save, made while this one waits.
        writeFile(R"({"color_usage_icons":true,"refresh_interval_ms":5000})");
        QCOMPARE(::flock(fd, LOCK_UN), 0);
        joinSaver.dismiss();
        saver.join();
        QCOMPARE(readFile(), QByteArray(R"({"SmartSleepEnabled":true,"color_usage_icons":true,"refresh_interval_ms":5000})"));
    }

    // A lock held elsewhere for long (a stopped instance, a lock taken by
    // hand) holds a save a bounded time: the save fails as a refused write
    // does, writes nothing, and the change reaches the file at the next save.
    void aLockHeldElsewhereFailsTheSaveInTime()
    {
        const QByteArray old = R"({"refresh_interval_ms":5000})";
        writeFile(old);
        app()->LoadPreferences();
        app()->AppPreferences->insert("SmartSleepEnabled", true);

        // Another process holds the lock until the test closes its pipe.
        const QByteArray lockName = QFile::encodeName(file() + QStringLiteral(".lock"));
        int holding[2], release[2];
        QCOMPARE(::pipe2(holding, O_CLOEXEC), 0);
        QCOMPARE(::pipe2(release, O_CLOEXEC), 0);
        const pid_t holder = ::fork();
        QVERIFY(holder >= 0);
        if (holder == 0) {
            ::close(holding[0]);
            ::close(release[1]);
            const int fd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0 && ::flock(fd, LOCK_EX) == 0)
                [[maybe_unused]] ssize_t n = ::write(holding[1], "1", 1);
            char c;
            [[maybe_unused]] ssize_t n = ::read(release[0], &c, 1); // until the test lets go
            ::_exit(0);
        }
        ::close(holding[1]);
        ::close(release[0]);
        // Outlives the saver, which may still be waiting when a check fails.
        framework::ModalRecorder boxes;
        std::thread saver;
        bool released = false;
        const auto letGo = [&] {
            if (!std::exchange(released, true)) {
                ::close(release[1]);
                ::waitpid(holder, nullptr, 0);
            }
            if (saver.joinable())
                saver.join();
        };
        auto cleanUp = qScopeGuard(letGo);
        char c = 0;
        QCOMPARE(::read(holding[0], &c, 1), ssize_t(1));
        ::close(holding[0]);

        std::atomic<bool> saved{false};
        QElapsedTimer took;
        took.start();
        saver = std::thread([&] {
            app()->SavePreferences();
            saved = true;
        });
        // The save gives up on the lock after PrefsLockWaitMs, by the clock; one
        // still waiting well after that is held by the lock for good.
        const int bound = app()->PrefsLockWaitMs + 5000;
        const bool returned = QTest::qWaitFor([&] { return saved.load(); }, bound);
        const qint64 ms = took.elapsed();
        QVERIFY2(returned, qPrintable(QStringLiteral("the save still waited for the lock after %1 ms").arg(ms)));
        QVERIFY2(ms >= app()->PrefsLockWaitMs && ms <= bound,
                 qPrintable(QStringLiteral("the save returned after %1 ms, not between %2 and %3 ms")
                                .arg(ms)
                                .arg(app()->PrefsLockWaitMs)
                                .arg(bound)));
        saver.join();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("⚠️ Unable to save preferences: %1.lock is held by another process").arg(file())});
        QCOMPARE(readFile(), old);

        letGo();
        app()->SavePreferences();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(readFile(), QByteArray(R"({"SmartSleepEnabled":true,"refresh_interval_ms":5000})"));
    }

    // Run as root over a user's folder (sudo -E), a link the user made at the
    // file, or at their data folder (to a folder only root may enter), is
    // never written or made through; the change waits for the next save.
    void anotherUsersLinkIsNotWrittenThrough_data()
    {
        QTest::addColumn<QString>("linkAt"); // under the home
        QTest::addColumn<QString>("why"); // %1: the link, %2: the program's folder
        QTest::addColumn<bool>("toFolder"); // the link's target is a folder, else a missing file
        QTest::newRow("the file") << "data/Quolvex/QuolvexPreferences.json" << "%1 is a link owned by another user" << false;
        QTest::newRow("the data folder") << "data" << "cannot create the folder %2: %1 is a link owned by another user" << true;
    }
    void anotherUsersLinkIsNotWrittenThrough()
    {
        QFETCH(QString, linkAt);
        QFETCH(QString, why);
        QFETCH(bool, toFolder);
        // Only this function: platform_tst_savefile, which is about links,
        // ends as skipped where no such link can be made.
        if (::geteuid() != 0)
            QSKIP("only root can make a link owned by another user");
        const QString link = m_home.path() + QLatin1Char('/') + linkAt;
        QDir().mkpath(QFileInfo(link).path());
        const QString target = m_home.path() + (toFolder ? QStringLiteral("/roots") : QStringLiteral("/roots.json"));
        if (toFolder) {
            QVERIFY(QDir().mkpath(target));
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0700), 0);
        }
        const auto removeLink = qScopeGuard([&] { QFile::remove(link); });
        QVERIFY(QFile::link(target, link));
        QCOMPARE(::lchown(QFile::encodeName(link).constData(), 65534, 65534), 0);
        framework::ModalRecorder boxes;
        app()->LoadPreferences();
        app()->AppPreferences->insert("SmartSleepEnabled", true);
        boxes.boxes.clear(); // a load without the folder says so too
        app()->SavePreferences();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("⚠️ Unable to save preferences: ") + why.arg(link, folder())});
        if (toFolder)
            QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        else
            QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(link).isSymLink());

        QVERIFY(QFile::remove(link));
        app()->SavePreferences();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(readFile(), QByteArray(R"({"SmartSleepEnabled":true})"));
    }

    // A file its owner made read-only keeps their settings: an ordinary user's
    // save leaves it as it is and says why, and the change reaches the file
    // once it may be written. Root may write any file, so where the suite runs
    // as root the saves run in a child of another user.
    void aReadOnlyFileIsNotReplaced()
    {
        const QByteArray old = R"({"refresh_interval_ms":5000})";
        writeFile(old);
        QCOMPARE(::chmod(QFile::encodeName(file()).constData(), 0444), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_home.path()).constData(), 0755), 0);
        const auto closeHome = qScopeGuard([&] { ::chmod(QFile::encodeName(m_home.path()).constData(), 0700); });
        for (const QString &own : {m_home.path() + QStringLiteral("/data"), folder(), file()})
            QCOMPARE(::chown(QFile::encodeName(own).constData(), testsupport::ordinaryUid(), testsupport::ordinaryGid()), 0);
        app()->LoadPreferences();
        app()->AppPreferences->insert("SmartSleepEnabled", true);
        const auto save = [this] {
            framework::ModalRecorder boxes;
            app()->SavePreferences();
            return boxes.texts().join(QLatin1Char('\n')).toUtf8();
        };

        QCOMPARE(QString::fromUtf8(testsupport::asOrdinaryUser(save)),
                 QStringLiteral("⚠️ Unable to save preferences: Existing file %1 is not writable").arg(file()));
        QCOMPARE(readFile(), old);
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{"QuolvexPreferences.json", "QuolvexPreferences.json.lock"}));

        QCOMPARE(::chmod(QFile::encodeName(file()).constData(), 0644), 0);
        QCOMPARE(QString::fromUtf8(testsupport::asOrdinaryUser(save)), QString());
        QCOMPARE(readFile(), QByteArray(R"({"SmartSleepEnabled":true,"refresh_interval_ms":5000})"));
    }

    // The exclusions are one value holding a list: two instances each bring
    // over the names they added and removed, not their whole list.
    void exclusionsMergeNameByName()
    {
        writeFile(R"({"excluded_apps":"Mail|Notes","refresh_interval_ms":5000})");
        OtherInstance other;
        for (AppHost *store : {static_cast<AppHost *>(app()), static_cast<AppHost *>(&other)}) {
            store->LoadPreferences();
            store->ExcludedApps = store->LoadExcludedApps();
        }
        const auto stored = [this] { return QJsonDocument::fromJson(readFile()).object().value("excluded_apps").toString(); };

        other.ExcludedApps.append("qvexcla");
        other.SaveExcludedApps();
        app()->ExcludedApps.append("qvexclb");
        app()->ExcludedApps.removeAll("Notes");
        app()->SaveExcludedApps();
        QCOMPARE(stored(), QStringLiteral("Mail|qvexcla|qvexclb"));

        // A removal on one display stays removed when the other adds a name;
        // a name both added is there once.
        other.ExcludedApps.removeAll("Mail");
        other.ExcludedApps.append("qvexclb");
        other.SaveExcludedApps();
        app()->ExcludedApps.append("qvexclc");
        app()->SaveExcludedApps();
        QCOMPARE(stored(), QStringLiteral("qvexcla|qvexclb|qvexclc"));
        QCOMPARE(app()->ExcludedApps, (QStringList{"Mail", "qvexclb", "qvexclc"}));

        // Each empties its own list: what the other added stays until it goes too.
        other.ExcludedApps.clear();
        other.SaveExcludedApps();
        QCOMPARE(stored(), QStringLiteral("qvexclc"));
        app()->ExcludedApps.clear();
        app()->SaveExcludedApps();
        QCOMPARE(readFile(), QByteArray(R"({"excluded_apps":"","refresh_interval_ms":5000})"));
    }

    void saveFailureKeepsTheStoreAndTheOldFile()
    {
        QDir().mkpath(m_home.path() + QStringLiteral("/data"));
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        app()->AppPreferences = QVariantMap{{"SmartSleepEnabled", true}};
        framework::ModalRecorder boxes;
        app()->SavePreferences();
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.texts().first().startsWith(QStringLiteral("⚠️ Unable to save preferences: ")));
        QCOMPARE(app()->AppPreferences->value("SmartSleepEnabled").toBool(), true);
    }

    // A file system that takes only part of the file (full, or a size limit):
    // the old file stays byte for byte and the user is told. The text either
    // fits the write buffer (refused at the last flush) or does not.
    void refusedWriteKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("within the buffer") << 6000;
        QTest::newRow("beyond the buffer") << 40000;
    }
    void refusedWriteKeepsTheOldFile()
    {
        QFETCH(int, size);
        const QByteArray old = R"({"SmartSleepEnabled":false,"refresh_interval_ms":5000})";
        writeFile(old);
        app()->LoadPreferences();
        app()->AppPreferences->insert("excluded_apps", QString(size, QLatin1Char('x')));
        framework::ModalRecorder boxes;
        {
            testsupport::FileSizeLimit limit(4096);
            QVERIFY(limit.isSet());
            app()->SavePreferences();
        }
        QCOMPARE(readFile(), old);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("⚠️ Unable to save preferences: File too large")});
        QCOMPARE(QDir(folder()).entryList(QDir::Files, QDir::Name),
                 (QStringList{"QuolvexPreferences.json", "QuolvexPreferences.json.lock"}));

        // Room again: the same store is saved whole.
        app()->SavePreferences();
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(readFile()).object().value("excluded_apps").toString().size(), size);
    }

    void saveWithoutAStoreDoesNothing()
    {
        framework::ModalRecorder boxes;
        app()->SavePreferences();
        QVERIFY(!QFile::exists(file()));
        QVERIFY(boxes.boxes.isEmpty());
    }

    void typedReadersFallBackOnBadValues_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("good interval") << QByteArray(R"({"refresh_interval_ms":15000})") << "refresh_interval_ms" << qint64(15000);
        QTest::newRow("interval as text") << QByteArray(R"({"refresh_interval_ms":"15000"})") << "refresh_interval_ms" << qint64(7);
        QTest::newRow("zero interval") << QByteArray(R"({"refresh_interval_ms":0})") << "refresh_interval_ms" << qint64(7);
        QTest::newRow("negative interval") << QByteArray(R"({"refresh_interval_ms":-5000})") << "refresh_interval_ms" << qint64(7);
        QTest::newRow("fractional interval") << QByteArray(R"({"refresh_interval_ms":1500.5})") << "refresh_interval_ms" << qint64(7);
        QTest::newRow("huge interval") << QByteArray(R"({"refresh_interval_ms":1e300})") << "refresh_interval_ms" << qint64(7);
        QTest::newRow("interval as bool") << QByteArray(R"({"refresh_interval_ms":true})") << "refresh_interval_ms" << qint64(7);
        QTest::newRow("never pause") << QByteArray(R"({"pause_background_delay_ms":-1})") << "pause_background_delay_ms" << qint64(-1);
        QTest::newRow("pause at once") << QByteArray(R"({"pause_background_delay_ms":0})") << "pause_background_delay_ms" << qint64(0);
        QTest::newRow("pause below never") << QByteArray(R"({"pause_background_delay_ms":-2})") << "pause_background_delay_ms" << qint64(7);
        QTest::newRow("negative analysis delay") << QByteArray(R"({"cpu_analysis_delay_s":-1})") << "cpu_analysis_delay_s" << qint64(7);
        QTest::newRow("unknown key") << QByteArray(R"({"mystery":-9})") << "mystery" << qint64(-9);
    }
    void typedReadersFallBackOnBadValues()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QFETCH(qint64, expected);
        writeFile(json);
        app()->LoadPreferences();
        QCOMPARE(app()->GetPrefInt(key, 7), expected);
        // The raw value stays as the file held it.
        QVERIFY(app()->GetPrefValue(key, QVariant()).isValid());
    }

    void boolAndTextReadersWantTheirType()
    {
        writeFile(R"({"SmartSleepEnabled":"true","auto_check_for_updates":false,"ignoredUpdate":3,"remindLaterUntil":"soon"})");
        app()->LoadPreferences();
        QCOMPARE(app()->GetPrefBool("SmartSleepEnabled", false), false);
        QCOMPARE(app()->GetPrefBool("auto_check_for_updates", true), false);
        QCOMPARE(app()->GetPrefString("ignoredUpdate", "none"), QStringLiteral("none"));
        QCOMPARE(app()->GetPrefDouble("remindLaterUntil", 0), 0.0);
        app()->AppPreferences.reset();
        QCOMPARE(app()->GetPrefValue("auto_check_for_updates", true).toBool(), true);
        QCOMPARE(app()->GetPrefBool("auto_check_for_updates", true), true);
    }

    void setPrefValueStoresNothing()
    {
        app()->AppPreferences = QVariantMap();
        app()->SetPrefValue("pause_background_delay_ms", 0, true);
        QVERIFY(app()->AppPreferences->isEmpty());
        QVERIFY(!QFile::exists(file()));
    }

    void excludedAppsReaders_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QStringList>("got");
        QTest::addColumn<QStringList>("loaded");
        const QStringList oneEmpty{QString()};
        QTest::newRow("absent") << QVariant() << oneEmpty << QStringList();
        QTest::newRow("empty") << QVariant("") << oneEmpty << QStringList();
        QTest::newRow("blanks") << QVariant("   ") << oneEmpty << QStringList();
        QTest::newRow("not text") << QVariant(12) << oneEmpty << QStringList();
        QTest::newRow("two") << QVariant("Music|Mail") << QStringList{"Music", "Mail"} << QStringList{"Music", "Mail"};
        QTest::newRow("blank kept") << QVariant("Music| Mail") << QStringList{"Music", " Mail"} << QStringList{"Music", " Mail"};
        QTest::newRow("empty parts") << QVariant("|Music||") << QStringList{"", "Music", "", ""} << QStringList{"", "Music", "", ""};
    }
    void excludedAppsReaders()
    {
        QFETCH(QVariant, stored);
        QFETCH(QStringList, got);
        QFETCH(QStringList, loaded);
        app()->AppPreferences = QVariantMap();
        if (stored.isValid())
            app()->AppPreferences->insert("excluded_apps", stored);
        QCOMPARE(app()->GetExcludedApps(), got);
        QCOMPARE(app()->LoadExcludedApps(), loaded);
    }

    void excludedAppsWriters()
    {
        app()->AppPreferences = QVariantMap();
        app()->ExcludedApps = {"Old"};
        app()->SetExcludedApps({"Music", "Mail"});
        QCOMPARE(app()->AppPreferences->value("excluded_apps").toString(), QStringLiteral("Music|Mail"));
        QCOMPARE(app()->ExcludedApps, QStringList{"Old"});
        QVERIFY(!QFile::exists(file()));
        app()->SetExcludedApps({QString()});
        QCOMPARE(app()->AppPreferences->value("excluded_apps").toString(), QString());

        // A name holding the separator reads back as two names.
        app()->ExcludedApps = {"A|B"};
        app()->SaveExcludedApps();
        QCOMPARE(QJsonDocument::fromJson(readFile()).object().value("excluded_apps").toString(), QStringLiteral("A|B"));
        QCOMPARE(app()->GetExcludedApps(), (QStringList{"A", "B"}));

        app()->ExcludedApps.clear();
        app()->SaveExcludedApps();
        QCOMPARE(readFile(), QByteArray(R"({"excluded_apps":""})"));
    }
};

QUOLVEX_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
