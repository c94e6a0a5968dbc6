// Application locator and file manager reveal, against desktop entries, an
// icon theme and a file manager service of the test's own.

#include "infowindow/logic/iconlookup.h"
#include "platform/applocator_desktop.h"
#include "platform/filemanager.h"
#include "platform/urlopener.h"
#include "support/held_by_fifo.h"
#include "support/platform_children.h"
#include "support/skip.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

using platform::DesktopAppLocator;
using testsupport::ChildProcesses;

// Stands in for the desktop's file manager on the session bus.
class FakeFileManagerService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    enum class Answer { Shown, Refused, Never }; // Never: as a stopped file manager
    Answer answer = Answer::Shown;
    QList<QStringList> calls;
    QList<QDBusMessage> unanswered;

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        calls << uris;
        if (answer == Answer::Refused) {
            sendErrorReply(QDBusError::Failed, QStringLiteral("no"));
        } else if (answer == Answer::Never) {
            setDelayedReply(true);
            unanswered << message();
        }
    }
};

class TestAppLocator : public QObject {
    Q_OBJECT

public:
    bool busPartSkipped = false;

private slots:
    void initTestCase();
    void splitExec_data();
    void splitExec();
    void runningProcessGivesItsExecutable();
    void desktopEntryByNameClassOrProgram();
    void iconFromEntry();
    void unreadableIconOrEntryGivesGenericIcon_data();
    void unreadableIconOrEntryGivesGenericIcon();
    void revealNeedsAPath();
    void revealThroughFileManager_data();
    void revealThroughFileManager();
    void revealWaitsWithoutHoldingEvents();
    void cleanup();

private:
    void writeEntry(const QString &folder, const QString &file, const QString &body);
    void writeIcon(const QString &path, int side);
    bool serve(FakeFileManagerService &service);
    void recordOpenedFolders();
    void settle(FakeFileManagerService &service);
    QList<QUrl> m_opened;
    QTemporaryDir m_home;
    QTemporaryDir m_system;
    QString m_tool;
};

void TestAppLocator::writeEntry(const QString &folder, const QString &file, const QString &body)
{
    QDir().mkpath(folder + QStringLiteral("/applications/sub"));
    QFile f(folder + QStringLiteral("/applications/") + file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(body.toUtf8());
}

void TestAppLocator::writeIcon(const QString &path, int side)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(path, "PNG"));
}

void TestAppLocator::initTestCase()
{
    qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    qputenv("XDG_DATA_DIRS", m_system.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());

    m_tool = m_home.filePath(QStringLiteral("my tool"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/true"), m_tool));
    QImage(16, 16, QImage::Format_ARGB32).save(m_home.filePath(QStringLiteral("icon.png")));

    writeEntry(m_home.path(), QStringLiteral("mine.desktop"),
               QStringLiteral("[Desktop Entry]\nType=Application\nName=Tool (Beta)\nName[fr]=Outil\n"
                              "Exec=env LANG=C \"%1\" --flag %U\nIcon=%2\n")
                   .arg(m_tool, m_home.filePath(QStringLiteral("icon.png"))));
    writeEntry(m_home.path(), QStringLiteral("sub/classy.desktop"),
               QStringLiteral("[Desktop Entry]\nType=Application\nName=Classy\nStartupWMClass=classy-bin\n"
                              "Exec=true\nIcon=no-such-icon-anywhere\n"));
    writeEntry(m_home.path(), QStringLiteral("gone.desktop"),
               QStringLiteral("[Desktop Entry]\nType=Application\nName=Gone App\nExec=true\nHidden=true\n"));
    // The same id lower down is hidden by the user's entry.
    writeEntry(m_system.path(), QStringLiteral("mine.desktop"),
               QStringLiteral("[Desktop Entry]\nType=Application\nName=Shadowed\nExec=true\n"));
    writeEntry(m_system.path(), QStringLiteral("link.desktop"),
               QStringLiteral("[Desktop Entry]\nType=Link\nName=A Link\nURL=http://example.invalid/\n"));
    // A large real entry, every translation in it.
    QString big = QStringLiteral("[Desktop Entry]\nType=Application\nName=Big App\nExec=true\n");
    for (int i = 0; big.size() < 150 * 1024; ++i)
        big += QStringLiteral("Comment[x%1]=A comment in one more language, translated at some length\n").arg(i);
    writeEntry(m_system.path(), QStringLiteral("big.desktop"), big);

    // The icon theme as a desktop has it: hicolor's index in the system
    // folder, the user's icons in a hicolor folder of their own with no index,
    // and the current theme inheriting hicolor.
    const QString userIcons = m_home.filePath(QStringLiteral("icons"));
    const QString systemIcons = m_system.filePath(QStringLiteral("icons"));
    QDir().mkpath(systemIcons + QStringLiteral("/hicolor"));
    QDir().mkpath(userIcons + QStringLiteral("/mine"));
    QFile hicolor(systemIcons + QStringLiteral("/hicolor/index.theme"));
    QVERIFY(hicolor.open(QIODevice::WriteOnly));
    hicolor.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,64x64/apps,128x128/apps,scalable/apps\n\n"
                  "[48x48/apps]\nSize=48\nType=Threshold\n\n[64x64/apps]\nSize=64\nType=Threshold\n\n"
                  "[128x128/apps]\nSize=128\nType=Threshold\n\n"
                  "[scalable/apps]\nSize=128\nMinSize=1\nMaxSize=256\nType=Scalable\n");
    hicolor.close();
    QFile mine(userIcons + QStringLiteral("/mine/index.theme"));
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("[Icon Theme]\nName=Mine\nInherits=hicolor\nDirectories=16x16/apps,48x48/apps,128x128/apps\n\n"
               "[16x16/apps]\nSize=16\nType=Fixed\n\n[48x48/apps]\nSize=48\nType=Fixed\n\n"
               "[128x128/apps]\nSize=128\nType=Fixed\n");
    mine.close();
    for (const char *folder : {"48x48/apps", "64x64/apps", "128x128/apps"})
        QDir().mkpath(userIcons + QStringLiteral("/hicolor/") + QLatin1String(folder));
    // In the current theme, the closest size wins over hicolor's exact one.
    for (int side : {16, 48, 128})
        writeIcon(userIcons + QStringLiteral("/mine/%1x%1/apps/themed-app.png").arg(side), side);
    writeIcon(systemIcons + QStringLiteral("/hicolor/64x64/apps/themed-app.png"), 64);
    writeIcon(userIcons + QStringLiteral("/hicolor/64x64/apps/inherited-app.png"), 64);
    // FIFOs in the place of icons, one with a readable size further off.
    QVERIFY(testsupport::makeFifo(userIcons + QStringLiteral("/hicolor/48x48/apps/fifo-app.png")));
    QVERIFY(testsupport::makeFifo(userIcons + QStringLiteral("/hicolor/48x48/apps/fifo-sized-app.png")));
    writeIcon(userIcons + QStringLiteral("/hicolor/128x128/apps/fifo-sized-app.png"), 128);
    QIcon::setThemeSearchPaths({userIcons, systemIcons});
    QIcon::setThemeName(QStringLiteral("mine"));
    writeEntry(m_home.path(), QStringLiteral("themed.desktop"),
               QStringLiteral("[Desktop Entry]\nType=Application\nName=Themed\nExec=true\nIcon=themed-app\n"));
    writeEntry(m_home.path(), QStringLiteral("inherited.desktop"),
               QStringLiteral("[Desktop Entry]\nType=Application\nName=Inherited\nExec=true\nIcon=inherited-app\n"));
}

void TestAppLocator::splitExec_data()
{
    QTest::addColumn<QString>("exec");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("program");
    QTest::newRow("plain") << "gedit %U" << QStringList{"gedit", "%U"} << "gedit";
    QTest::newRow("quoted path") << R"("/opt/My App/run" -x)" << QStringList{"/opt/My App/run", "-x"}
                                 << "/opt/My App/run";
    QTest::newRow("escaped quote") << R"("a\\"b" c)" << QStringList{"a\"b", "c"} << "a\"b";
    QTest::newRow("env") << "env A=1 B=2 prog --x" << QStringList{"env", "A=1", "B=2", "prog", "--x"} << "prog";
    QTest::newRow("empty") << "" << QStringList{} << "";
}

void TestAppLocator::splitExec()
{
    QFETCH(QString, exec);
    QFETCH(QStringList, words);
    QFETCH(QString, program);
    QCOMPARE(DesktopAppLocator::splitExec(exec), words);
    QCOMPARE(DesktopAppLocator::execProgram(exec), program);
}

void TestAppLocator::runningProcessGivesItsExecutable()
{
    ChildProcesses children;
    const QString name = QStringLiteral("qloc \"x\" ") + ChildProcesses::unique() + QStringLiteral(" long");
    QVERIFY(children.startSleeper(name));
    DesktopAppLocator locator;
    const QString path = locator.executablePath(name);
    QCOMPARE(QFileInfo(path).fileName(), name);
    QVERIFY(QFileInfo(path).isAbsolute());
    QCOMPARE(locator.executablePath(QStringLiteral("no such app ") + ChildProcesses::unique()), QString());
    QCOMPARE(locator.executablePath(QStringLiteral("  ")), QString());
}

void TestAppLocator::desktopEntryByNameClassOrProgram()
{
    DesktopAppLocator locator;
    const QString mine = m_home.filePath(QStringLiteral("applications/mine.desktop"));
    QCOMPARE(locator.desktopEntryPath(QStringLiteral("Tool (Beta)")), mine);
    QCOMPARE(locator.desktopEntryPath(QStringLiteral("my tool")), mine); // Exec base name
    QCOMPARE(locator.executablePath(QStringLiteral("Tool (Beta)")), m_tool);
    QCOMPARE(locator.desktopEntryPath(QStringLiteral("classy-bin")),
             m_home.filePath(QStringLiteral("applications/sub/classy.desktop")));
    QCOMPARE(locator.executablePath(QStringLiteral("Classy")), QStandardPaths::findExecutable(QStringLiteral("true")));
    // Literal, whole names only; hidden, shadowed and non-application entries never match.
    for (const char *name : {"Tool", "tool (beta)", "Tool (Beta", ".*", "Gone App", "Shadowed", "A Link", "Outil", ""})
        QVERIFY2(locator.desktopEntryPath(QString::fromUtf8(name)).isEmpty(), name);
    QCOMPARE(locator.desktopEntryPath(QStringLiteral("Big App")), m_system.filePath(QStringLiteral("applications/big.desktop")));
}

void TestAppLocator::iconFromEntry()
{
    DesktopAppLocator locator;
    auto side = [&](const char *name) { return locator.icon(QString::fromUtf8(name)).pixmap(64, 64).width(); };
    QCOMPARE(side("Tool (Beta)"), 16); // an absolute path
    QCOMPARE(side("Themed"), 48);      // the current theme's closest size
    QCOMPARE(side("Inherited"), 64);   // from hicolor, in the user's folder
    QVERIFY(locator.icon(QStringLiteral("Classy")).isNull()); // unknown theme icon
    QVERIFY(locator.icon(QStringLiteral("nothing at all")).isNull());
}

void TestAppLocator::unreadableIconOrEntryGivesGenericIcon_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("icon"); // Icon= of the entry
    QTest::addColumn<QString>("step");
    QTest::newRow("Icon= path of a FIFO") << "icon" << m_home.filePath(QStringLiteral("fifo.png")) << "generic";
    QTest::newRow("theme icon a FIFO") << "theme" << "fifo-app" << "generic";
    QTest::newRow("theme icon a FIFO, a readable size further") << "theme" << "fifo-sized-app" << "desktop";
    QTest::newRow("entry a link to a FIFO") << "entry" << "" << "generic";
    QTest::newRow("entry of 512 MB") << "huge entry" << m_home.filePath(QStringLiteral("icon.png")) << "generic";
}

// The lookup the details window makes: it returns at once, without the
// picture that cannot be read, and reads no more than a bounded amount.
void TestAppLocator::unreadableIconOrEntryGivesGenericIcon()
{
    QFETCH(QString, road);
    QFETCH(QString, icon);
    QFETCH(QString, step);
    const QString entryFile = m_home.filePath(QStringLiteral("applications/fifo-app.desktop"));
    QString fifo;
    if (road == QLatin1String("theme"))
        fifo = m_home.filePath(QStringLiteral("icons/hicolor/48x48/apps/") + icon + QStringLiteral(".png"));
    QStringList made;
    auto removeMade = qScopeGuard([&] {
        for (const QString &file : std::as_const(made))
            QFile::remove(file);
    });
    if (road == QLatin1String("icon") || road == QLatin1String("entry")) {
        fifo = road == QLatin1String("icon") ? icon : m_home.filePath(QStringLiteral("entry.fifo"));
        QVERIFY(testsupport::makeFifo(fifo));
        made << fifo;
    }
    made << entryFile;
    if (road == QLatin1String("entry")) {
        QVERIFY(QFile::link(fifo, entryFile));
    } else {
        writeEntry(m_home.path(), QStringLiteral("fifo-app.desktop"),
                   QStringLiteral("[Desktop Entry]\nType=Application\nName=Fifo App\nExec=true\nIcon=%1\n").arg(icon));
        // Sparse, and no line end after the head: were it read, its icon would show.
        if (road == QLatin1String("huge entry"))
            QVERIFY(QFile::resize(entryFile, qint64(512) << 20));
    }

    DesktopAppLocator locator;
    infowindow::IconRoots roots;
    roots.desktopIcon = [&](const QString &name) { return locator.icon(name); };
    infowindow::IconLookup lookup(roots);
    std::optional<QPixmap> picture;
    struct rusage before {}, after {};
    QCOMPARE(getrusage(RUSAGE_SELF, &before), 0);
    const bool held = testsupport::heldByFifo(QStringList{fifo}.filter(QStringLiteral("/")), [&] { picture = lookup.find(QStringLiteral("Fifo App")); });
    QCOMPARE(getrusage(RUSAGE_SELF, &after), 0);
    const long grownKiB = after.ru_maxrss - before.ru_maxrss;
    QVERIFY2(grownKiB < 32 * 1024, qPrintable(QStringLiteral("the lookup took %1 MB more").arg(grownKiB / 1024)));
    QVERIFY2(!held, "the lookup was held: in the open of a FIFO, or reading a file without end");
    QCOMPARE(lookup.lastStep(), step);
    QVERIFY(picture && !picture->isNull());
    if (step == QLatin1String("desktop"))
        QCOMPARE(picture->width(), 64); // the 128 px file, shrunk
}

namespace {
const QString kFmConnection = QStringLiteral("test file manager");
const QString kFmService = QStringLiteral("org.freedesktop.FileManager1");
const QString kFmPath = QStringLiteral("/org/freedesktop/FileManager1");
} // namespace

// The service gets a bus connection of its own, as another program would have;
// it still answers on this thread, so it only sees the call while events run.
// False when there is no session bus to serve it on.
bool TestAppLocator::serve(FakeFileManagerService &service)
{
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kFmConnection);
    return bus.isConnected() && bus.registerService(kFmService)
           && bus.registerObject(kFmPath, &service, QDBusConnection::ExportAllSlots);
}

void TestAppLocator::recordOpenedFolders()
{
    platform::setUrlOpener([this](const QUrl &url) {
        m_opened << url;
        return true;
    });
}

// Waits until every answer sent so far has reached the program: a refused
// call about another folder comes back behind them, and its folder opens last.
void TestAppLocator::settle(FakeFileManagerService &service)
{
    const QString other = m_system.filePath(QStringLiteral("applications/link.desktop"));
    service.answer = FakeFileManagerService::Answer::Refused;
    QVERIFY(platform::FileManager::instance().reveal(other));
    const QUrl otherFolder = QUrl::fromLocalFile(QFileInfo(other).absolutePath());
    QTRY_VERIFY(m_opened.contains(otherFolder));
    QCOMPARE(m_opened.last(), otherFolder);
    m_opened.removeLast();
}

void TestAppLocator::cleanup()
{
    QDBusConnection bus(kFmConnection);
    if (bus.isConnected()) {
        bus.unregisterObject(kFmPath);
        bus.unregisterService(kFmService);
    }
    QDBusConnection::disconnectFromBus(kFmConnection);
    platform::setUrlOpener(nullptr);
    m_opened.clear();
}

void TestAppLocator::revealNeedsAPath()
{
    recordOpenedFolders();
    QVERIFY(!platform::FileManager::instance().reveal(QString()));
    QVERIFY(m_opened.isEmpty());
}

void TestAppLocator::revealThroughFileManager_data()
{
    QTest::addColumn<FakeFileManagerService::Answer>("answer");
    QTest::addColumn<bool>("folderOpens");
    QTest::newRow("shown") << FakeFileManagerService::Answer::Shown << false;
    QTest::newRow("refused") << FakeFileManagerService::Answer::Refused << true;
}

void TestAppLocator::revealThroughFileManager()
{
    QFETCH(FakeFileManagerService::Answer, answer);
    QFETCH(bool, folderOpens);
    FakeFileManagerService service;
    if (!serve(service)) {
        busPartSkipped = true;
        QSKIP("no session bus of our own to serve a file manager on");
    }
    service.answer = answer;
    recordOpenedFolders();

    const QString file = m_home.filePath(QStringLiteral("my tool"));
    QVERIFY(platform::FileManager::instance().reveal(file));
    QTRY_COMPARE(service.calls.size(), 1);
    QCOMPARE(service.calls[0], QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
    QVERIFY(service.calls[0][0].contains(QLatin1String("my%20tool")));
    settle(service);
    // Refused: the containing folder opens instead.
    QCOMPARE(m_opened, folderOpens ? QList<QUrl>{QUrl::fromLocalFile(m_home.path())} : QList<QUrl>{});
}

// A file manager that never answers (stopped, say) does not hold the program:
// events go on while the call waits, and the folder opens once it times out.
void TestAppLocator::revealWaitsWithoutHoldingEvents()
{
    FakeFileManagerService service;
    if (!serve(service)) {
        busPartSkipped = true;
        QSKIP("no session bus of our own to serve a file manager on");
    }
    service.answer = FakeFileManagerService::Answer::Never;

    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(20);
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start();
    QElapsedTimer clock;
    qint64 openedAfter = -1;
    int ticksBefore = -1;
    qsizetype callsBefore = -1;
    platform::setUrlOpener([&](const QUrl &url) {
        m_opened << url;
        openedAfter = clock.elapsed();
        ticksBefore = ticks;
        callsBefore = service.calls.size();
        return true;
    });

    clock.start();
    QVERIFY(platform::FileManager::instance().reveal(m_home.filePath(QStringLiteral("my tool"))));
    QVERIFY2(m_opened.isEmpty(), qPrintable(QStringLiteral("the folder opened %1 ms into the call").arg(openedAfter)));
    QTRY_VERIFY_WITH_TIMEOUT(!m_opened.isEmpty(), 30000);
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_home.path())});
    // Meanwhile the service got the call on this thread and the timer ran on.
    QCOMPARE(callsBefore, 1);
    QVERIFY2(ticksBefore > 0, "no timer event while the call waited");
    // Coarse timers may run out a little early, never by half a second.
    QVERIFY2(openedAfter >= 4500, qPrintable(QStringLiteral("opened after %1 ms").arg(openedAfter)));

    // The answer that comes after the program gave up opens nothing more.
    QCOMPARE(service.unanswered.size(), 1);
    QVERIFY(QDBusConnection(kFmConnection)
                .send(service.unanswered[0].createErrorReply(QDBusError::Failed, QStringLiteral("late"))));
    settle(service);
    QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(m_home.path())});
}

// ctest tells a part that could not run from one that passed only by the
// exit code (its SKIP_RETURN_CODE).
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestAppLocator test;
    QTEST_SET_MAIN_SOURCE_PATH
    const int failed = QTest::qExec(&test, argc, argv);
    return failed == 0 && test.busPartSkipped ? testsupport::skipWholeTest("no session bus for the file manager calls") : failed;
}

#include "tst_applocator.moc"
