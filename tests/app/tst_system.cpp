// The administrator test, the autostart entry and the single-instance channel.

#include "app/quolvex.h"
#include "framework/modal.h"
#include "infowindow/logic/safeutils.h"
#include "platform/admin.h"
#include "platform/autostart.h"
#include "platform/singleinstance.h"
#include "support/app_fixture.h"
#include "support/file_size_limit.h"
#include "support/testmain.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Slots run in declaration order in one process and share m_home as the private home. The
// autostart slots depend on that order: the first one expects config/autostart not to exist yet,
// and each later one starts from what the previous one left.
class TestSystem : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // The launch agent's own entry, beside the user's login item.
    QString entryPath() const { return m_home.path() + QStringLiteral("/config/autostart/quolvex.launcher.desktop"); }
    // setAutostartEntry writes this file, while EnableLaunchAtLogin writes entryPath(), so the
    // tests can tell the two entries apart in the same folder.
    QString loginItemPath() const { return m_home.path() + QStringLiteral("/config/autostart/Quolvex.desktop"); }
    QByteArray readEntry()
    {
        QFile f(entryPath());
        // A missing or unreadable entry gives an empty array, so a comparison with a written entry
        // fails instead of raising.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Every later path under m_home, such as config/autostart and data/Quolvex, relies on this
        // redirection being in place before any other slot runs.
        testsupport::usePrivateHome(m_home);
    }

    void adminGroups_data()
    {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("admin");
        // The match ignores case but must cover the whole name: "ADMIN" and "Wheel" count, while
        // "admins", "_admin" and "sudoers" do not, and an empty list is never admin.
        QTest::newRow("admin") << QStringList{"staff", "everyone", "admin"} << true;
        QTest::newRow("capitals") << QStringList{"staff", "ADMIN"} << true;
        QTest::newRow("sudo") << QStringList{"users", "sudo"} << true;
        QTest::newRow("wheel") << QStringList{"Wheel"} << true;
        QTest::newRow("admins") << QStringList{"staff", "admins"} << false;
        QTest::newRow("administrators") << QStringList{"staff", "administrators"} << false;
        QTest::newRow("prefixed") << QStringList{"staff", "_admin"} << false;
        QTest::newRow("sudoers") << QStringList{"sudoers"} << false;
        QTest::newRow("none") << QStringList{} << false;
    }
    void adminGroups()
    {
        QFETCH(QStringList, groups);
        QFETCH(bool, admin);
        QCOMPARE(SafeUtils::IsAdminGroupList(groups), admin);
    }

    void adminDecision()
    {
        // A true first argument decides on its own even with no group list. With false, the list
        // decides, and a missing list (nullopt) counts as not admin.
        QVERIFY(SafeUtils::DecideAdmin(true, std::nullopt));
        QVERIFY(SafeUtils::DecideAdmin(false, QStringList{"users", "wheel"}));
        QVERIFY(!SafeUtils::DecideAdmin(false, QStringList{"users"}));
        QVERIFY(!SafeUtils::DecideAdmin(false, std::nullopt));
    }

    void rootIsAnAdministrator()
    {
        if (::geteuid() != 0)
            QSKIP("tst_admin covers an ordinary user");
        // The stubbed source lists only "users", which the list check rejects, so a pass shows
        // that an effective uid of 0 alone makes root an administrator.
        platform::setGroupSource([] { return std::optional<QStringList>(QStringList{"users"}); });
        QVERIFY(SafeUtils::IsUserAdmin());
        // Clearing the stub keeps later slots from seeing the fake group list.
        platform::setGroupSource(nullptr);
    }

    void execArgumentQuoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("inFile");
        // Each expected value is the text as it lands after "Exec=". C++ escaping doubles it once
        // more: in "quote and dollar", " and $ each get a backslash, and the string-value step
        // doubles that backslash, giving "/opt/a\\"b\\$c/Q" in the file.
        QTest::newRow("plain") << "/usr/bin/quolvex" << "/usr/bin/quolvex";
        QTest::newRow("blank") << "/opt/My Apps/Quolvex" << "\"/opt/My Apps/Quolvex\"";
        QTest::newRow("quote and dollar") << "/opt/a\"b$c/Q" << "\"/opt/a\\\\\"b\\\\$c/Q\"";
        QTest::newRow("backslash") << "/opt/a\\b/Q" << "\"/opt/a\\\\\\\\b/Q\"";
        // A percent sign is doubled to %% but does not need quotes. A blank, &, or a line end
        // (written as \n) does need them.
        QTest::newRow("percent") << "/opt/100%/Q" << "/opt/100%%/Q";
        QTest::newRow("ampersand") << "/opt/a&b/Q" << "\"/opt/a&b/Q\"";
        QTest::newRow("line end") << "/opt/a\nb/Q" << "\"/opt/a\\nb/Q\"";
    }
    void execArgumentQuoting()
    {
        QFETCH(QString, path);
        QFETCH(QString, inFile);
        // Both steps are composed, in the same order the entry writer uses for its Exec line.
        QCOMPARE(platform::desktopStringValue(platform::desktopExecArgument(path)), inFile);
    }

    void autostartEntryWrittenAndRemoved()
    {
        QVERIFY(!QDir(m_home.path() + QStringLiteral("/config/autostart")).exists());
        // Removing an entry that does not exist must not create the folder either.
        platform::setAutostartEntry(false, QStringLiteral("/x")); // nothing there: nothing happens
        QVERIFY(!QDir(m_home.path() + QStringLiteral("/config/autostart")).exists());

        Quolvex::app()->EnableLaunchAtLogin(true);
        const QByteArray first = readEntry();
        QVERIFY(first.startsWith("[Desktop Entry]\n"));
        QVERIFY(first.contains("Type=Application\n"));
        // Reading through QSettings checks the Name key in the "Desktop Entry" group whatever the
        // line order is.
        QSettings entry(entryPath(), QSettings::IniFormat);
        QCOMPARE(entry.value("Desktop Entry/Name").toString(), QStringLiteral("Quolvex"));
        // The expected Exec line is built from the running test binary with the same two-step
        // quoting that execArgumentQuoting checks.
        QVERIFY(first.contains("Exec=" + platform::desktopStringValue(platform::desktopExecArgument(QCoreApplication::applicationFilePath())).toUtf8() + "\n"));

        // A second install replaces the whole file with the same text.
        QFile f(entryPath());
        // Junk appended by hand must vanish after the next install, which shows the file is
        // rewritten rather than merged.
        QVERIFY(f.open(QIODevice::Append));
        f.write("Junk=1\n");
        f.close();
        Quolvex::app()->EnableLaunchAtLogin(true);
        QCOMPARE(readEntry(), first);

        // Removing the agent leaves the user's login item alone.
        platform::setAutostartEntry(true, QStringLiteral("/x"));
        // setAutostartEntry(true, ...) has just created the login item that the next steps must
        // leave untouched.
        QVERIFY(QFile::exists(loginItemPath()));
        Quolvex::app()->EnableLaunchAtLogin(false);
        QVERIFY(!QFile::exists(entryPath()));
        QVERIFY(QFile::exists(loginItemPath()));
        // The folder stays because the login item is still in it.
        QVERIFY(QDir(m_home.path() + QStringLiteral("/config/autostart")).exists());
        // Drops the login item, leaving an empty config/autostart for the next slot.
        platform::setAutostartEntry(false, QStringLiteral("/x"));
    }

    void autostartFailureIsRaised()
    {
        QDir(m_home.path() + QStringLiteral("/config/autostart")).removeRecursively();
        // A plain file with the folder's name makes creating the entry inside it impossible.
        QFile blocker(m_home.path() + QStringLiteral("/config/autostart"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // That failure must reach the caller as platform::IoError.
        QVERIFY_THROWS_EXCEPTION(platform::IoError, Quolvex::app()->EnableLaunchAtLogin(true));
        // Removing the blocker lets later slots create the folder again.
        QFile::remove(blocker.fileName());
    }

    // A refused write leaves the entry there as it was.
    void autostartRefusedWriteKeepsTheEntry()
    {
        // This recreates the folder with a login item whose Exec is /x, giving a known old content
        // to compare against.
        platform::setAutostartEntry(true, QStringLiteral("/x"));
        const QByteArray old = [&] {
            QFile f(loginItemPath());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(old.contains("Exec=/x\n"));
        {
            // The limit holds only within this block, so the reads and the cleanup that follow are
            // not affected by it.
            testsupport::FileSizeLimit limit(32);
            QVERIFY(limit.isSet());
            QVERIFY_THROWS_EXCEPTION(platform::IoError, platform::setAutostartEntry(true, QStringLiteral("/y")));
        }
        QFile f(loginItemPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        // Only the login item remains, so the failed write left no other file behind in the
        // folder.
        QCOMPARE(QDir(m_home.path() + QStringLiteral("/config/autostart")).entryList(QDir::Files),
                 QStringList{"Quolvex.desktop"});
        platform::setAutostartEntry(false, QStringLiteral("/x"));
    }

    void moveToApplicationsCheckChangesNothing()
    {
        Quolvex *app = Quolvex::app();
        // Starting with no preferences loaded shows that the check creates an empty map and adds
        // no key of its own.
        app->AppPreferences.reset();
        app->CheckIfShouldMoveToApplications();
        QVERIFY(app->AppPreferences && app->AppPreferences->isEmpty());
        // An existing decline flag must come back unchanged after the check.
        app->AppPreferences = QVariantMap{{"UserDeclinedMoveToApplications", true}};
        app->CheckIfShouldMoveToApplications();
        QCOMPARE(*app->AppPreferences, (QVariantMap{{"UserDeclinedMoveToApplications", true}}));
        // Neither call writes the preferences file to disk.
        QVERIFY(!QFile::exists(m_home.path() + QStringLiteral("/data/Quolvex/QuolvexPreferences.json")));
    }

    void secondLaunchHandsOverTheReopen()
    {
        const QString name = m_home.path() + QStringLiteral("/instance.sock");
        platform::SingleInstance running(name);

        // Nobody runs yet: the hand-over fails at once.
        QVERIFY(!platform::SingleInstance(name).sendReopen(200));

        QVERIFY(running.listen());
        QSignalSpy reopened(&running, &platform::SingleInstance::reopenRequested);
        // sendReopen blocks, so it runs on another thread while this thread's event loop lets
        // `running` accept the connection.
        QVERIFY(handOverFromAnotherThread(name));
        QTRY_COMPARE(reopened.size(), 1); // handled once the socket is done with
    }

    // The lock goes with the process that held it, however it ended.
    void lockHeldByOneInstanceAtATime()
    {
        const QString name = m_home.path() + QStringLiteral("/locked.sock");
        int ready[2];
        // The pipe lets the parent wait until the child holds the exclusive flock on name +
        // ".lock".
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(QFile::encodeName(name + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0600);
            ::flock(fd, LOCK_EX);
            [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
            // The child never returns into test code; it stays paused until it is killed below.
            for (;;)
                ::pause();
        }
        QVERIFY(child > 0);
        char byte;
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        ::close(ready[1]);
        {
            platform::SingleInstance second(name);
            // While another process holds the lock, claim reports Taken and listen refuses.
            QCOMPARE(second.claim(), platform::SingleInstance::Claim::Taken);
            QVERIFY(!second.listen());
        }
        ::kill(child, SIGKILL); // a crash
        ::waitpid(child, nullptr, 0);
        platform::SingleInstance first(name);
        QCOMPARE(first.claim(), platform::SingleInstance::Claim::First);
        QVERIFY(first.listen());
        // A further object on the same name sees Taken while `first` still holds the lock.
        QCOMPARE(platform::SingleInstance(name).claim(), platform::SingleInstance::Claim::Taken);
        // An empty name cannot be locked and reports Unavailable.
        QCOMPARE(platform::SingleInstance(QString()).claim(), platform::SingleInstance::Claim::Unavailable);
    }

    void privateFolderIsOursAlone()
    {
        const QString base = m_home.path() + QStringLiteral("/tmpbase");
        QVERIFY(QDir().mkpath(base));
        const QString own = base + QStringLiteral("/quolvex");
        const QString runtime = m_home.path() + QStringLiteral("/run");
        QVERIFY(QDir().mkpath(runtime));
        QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        // A runtime folder with mode 0700 is used as it is.
        QCOMPARE(platform::SingleInstance::privateFolder(runtime, base), runtime);

        // A runtime folder others can enter is not used; the own folder is
        // made private.
        QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
        // Once the runtime folder is open to others, the result falls back to base + "/quolvex".
        QCOMPARE(platform::SingleInstance::privateFolder(runtime, base), own);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(own).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        // With no runtime folder, the already private own folder is reused.
        QCOMPARE(platform::SingleInstance::privateFolder(QString(), base), own);
        // A base not made yet is made.
        const QString fresh = m_home.path() + QStringLiteral("/fresh/cache");
        // The missing base "fresh/cache" is created along the way.
        QCOMPARE(platform::SingleInstance::privateFolder(QString(), fresh), fresh + QStringLiteral("/quolvex"));

        // Made before by someone else, or open to others: never taken over.
        QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0777), 0);
        // The own folder now has mode 0777, so an empty string means no folder is usable.
        QCOMPARE(platform::SingleInstance::privateFolder(QString(), base), QString());
        QVERIFY(QDir(own).removeRecursively());
        QVERIFY(QFile::link(runtime, own));
        // A symlink in place of the own folder is refused the same way.
        QCOMPARE(platform::SingleInstance::privateFolder(QString(), base), QString());
        QVERIFY(QFile::remove(own));
        // chown and lchown to another uid need root, so these cases run only as root.
        if (::geteuid() == 0) {
            QVERIFY(QDir().mkdir(own));
            QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0700), 0);
            QCOMPARE(::chown(QFile::encodeName(own).constData(), 65534, 65534), 0);
            QCOMPARE(platform::SingleInstance::privateFolder(QString(), base), QString());

            // A cache folder that is another user's link, to a folder only
            // root may enter: nothing is made there.
            const QString roots = m_home.path() + QStringLiteral("/roots");
            QVERIFY(QDir().mkpath(roots));
            QCOMPARE(::chmod(QFile::encodeName(roots).constData(), 0700), 0);
            const QString linked = m_home.path() + QStringLiteral("/linkedcache");
            QVERIFY(QFile::link(roots, linked));
            QCOMPARE(::lchown(QFile::encodeName(linked).constData(), 65534, 65534), 0);
            // Both the link itself and a path under it are refused.
            for (const QString &cache : {linked, linked + QStringLiteral("/cache")})
                QCOMPARE(platform::SingleInstance::privateFolder(QString(), cache), QString());
            // Nothing was created inside the folder the link points to.
            QVERIFY(QDir(roots).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        }
    }

    // Without a runtime folder the guard lives in the user's own cache folder:
    // what another user made first in the shared temporary folder (an open
    // folder, a link) does not switch it off.
    void guardWithoutARuntimeFolder_data()
    {
        QTest::addColumn<bool>("link");
        QTest::newRow("open folder") << false;
        QTest::newRow("link") << true;
    }
    void guardWithoutARuntimeFolder()
    {
        QFETCH(bool, link);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // This plants the temporary-folder name that would otherwise be used for this uid.
        const QString planted = tmp.filePath(QStringLiteral("quolvex-%1").arg(::getuid()));
        if (link) {
            QVERIFY(QFile::link(tmp.path(), planted));
        } else {
            QVERIFY(QDir().mkdir(planted));
            QCOMPARE(::chmod(QFile::encodeName(planted).constData(), 0777), 0);
        }
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray tmpdir = qgetenv("TMPDIR");
        // The environment is changed only around defaultServerName and restored right after, so
        // later slots see the old values.
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(tmp.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("cache"))));
        const QString name = platform::SingleInstance::defaultServerName();
        qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("TMPDIR", tmpdir);
        qunsetenv("XDG_CACHE_HOME");

        const QString folder = m_home.filePath(QStringLiteral("cache/quolvex"));
        // The server name lands in the private home's cache/quolvex, not in the planted path.
        QCOMPARE(QFileInfo(name).absolutePath(), folder);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        // Two launches find each other there.
        platform::SingleInstance running(name);
        QVERIFY(running.listen());
        // While `running` listens on this name, a new claim on it reports Taken.
        QCOMPARE(platform::SingleInstance(name).claim(), platform::SingleInstance::Claim::Taken);
        QSignalSpy reopened(&running, &platform::SingleInstance::reopenRequested);
        QVERIFY(handOverFromAnotherThread(name));
        QTRY_COMPARE(reopened.size(), 1);
    }

    // The reopen may show a box, whose loop runs while the second launch
    // leaves and its connection here is destroyed: nothing touches that
    // connection once the box returns.
    void reopenWithABoxOutlivesTheConnection()
    {
        const QString name = m_home.path() + QStringLiteral("/boxed.sock");
        platform::SingleInstance running(name);
        QVERIFY(running.listen());
        // Accepted connections are children of this server, so an empty child list means the
        // connection object has been destroyed.
        auto *server = running.findChild<QLocalServer *>();
        QVERIFY(server);
        // Atomic because the launch thread writes it while the poll timer reads it on this thread.
        std::atomic<bool> launchEnded = false;
        bool handedOver = false;
        int boxes = 0;
        bool boxSawTheConnectionGo = false;
        // This stands in for a real box: it spins a nested event loop until the second launch has
        // ended and its connection is gone.
        framework::Modal::setBoxAnswerer([&](const framework::MessageBoxRequest &) {
            ++boxes;
            QEventLoop loop;
            QTimer poll;
            poll.callOnTimeout(&loop, [&] {
                if (launchEnded && server->findChildren<QLocalSocket *>().isEmpty()) {
                    boxSawTheConnectionGo = true;
                    loop.quit();
                }
            });
            poll.start(1);
            QTimer::singleShot(60000, &loop, &QEventLoop::quit); // a bound for a failure only
            loop.exec();
            // The box answers 0 when it closes.
            return 0;
        });
        connect(&running, &platform::SingleInstance::reopenRequested, this,
                [] { framework::Modal::message(QStringLiteral("A box")); });
        QThread *launch = QThread::create([&] {
            handedOver = platform::SingleInstance(name).sendReopen(30000);
            launchEnded = true;
        });
        launch->start();
        // Modal depth 0 means the box has returned after the thread finished.
        QTRY_VERIFY_WITH_TIMEOUT(boxes == 1 && launch->isFinished() && framework::Modal::depth() == 0, 60000);
        // wait() ensures the thread has fully stopped before it is deleted.
        launch->wait();
        delete launch;
        // Restoring the default answerer keeps later slots from getting this stub.
        framework::Modal::setBoxAnswerer(nullptr);
        QVERIFY(handedOver);
        QVERIFY(boxSawTheConnectionGo);
        QVERIFY(server->findChildren<QLocalSocket *>().isEmpty());
    }

    // A socket file left by an ended run does not keep the next run from
    // answering later launches on that same name.
    void staleSocketIsTakenOver()
    {
        const QString name = m_home.path() + QStringLiteral("/stale.sock");
        QFile stale(name);
        // A plain file at the socket path, with nobody listening on it, stands in for what an
        // ended run leaves behind.
        QVERIFY(stale.open(QIODevice::WriteOnly)); // left behind, nobody listens
        stale.close();
        QVERIFY(QFile::exists(name));
        platform::SingleInstance running(name);
        // listen succeeds even though the file is there.
        QVERIFY(running.listen());
        QSignalSpy reopened(&running, &platform::SingleInstance::reopenRequested);
        QVERIFY(handOverFromAnotherThread(name));
        QTRY_COMPARE(reopened.size(), 1); // handled once the socket is done with
    }

private:
    // The second launch blocks on the socket; the running one answers from
    // its event loop.
    static bool handOverFromAnotherThread(const QString &name)
    {
        bool handedOver = false;
        // The thread writes handedOver; it is read only after the thread has finished.
        QThread *launch = QThread::create([&] { handedOver = platform::SingleInstance(name).sendReopen(3000); });
        launch->start();
        // qWaitFor processes this thread's events while it waits, which lets the listening
        // instance answer.
        const bool finished = QTest::qWaitFor([&] { return launch->isFinished(); }, 60000);
        if (!finished)
            launch->wait();
        delete launch;
        return finished && handedOver;
    }
};

QUOLVEX_TEST_MAIN(TestSystem)
#include "tst_system.moc"
