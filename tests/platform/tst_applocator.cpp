// Application locator and file manager reveal, against desktop entries and a
// file manager service of the test's own.

#include "platform/applocator_desktop.h"
#include "platform/filemanager.h"
#include "platform/urlopener.h"
#include "support/platform_children.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using platform::DesktopAppLocator;
using testsupport::ChildProcesses;

// Stands in for the desktop's file manager on the session bus.
class FakeFileManagerService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    bool fail = false;
    QList<QStringList> calls;

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        calls << uris;
        if (fail)
            sendErrorReply(QDBusError::Failed, QStringLiteral("no"));
    }
};

class TestAppLocator : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void splitExec_data();
    void splitExec();
    void runningProcessGivesItsExecutable();
    void desktopEntryByNameClassOrProgram();
    void iconFromEntry();
    void revealThroughFileManager();

private:
    void writeEntry(const QString &folder, const QString &file, const QString &body);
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
}

void TestAppLocator::iconFromEntry()
{
    DesktopAppLocator locator;
    QVERIFY(!locator.icon(QStringLiteral("Tool (Beta)")).isNull());
    QVERIFY(locator.icon(QStringLiteral("Classy")).isNull()); // unknown theme icon
    QVERIFY(locator.icon(QStringLiteral("nothing at all")).isNull());
}

void TestAppLocator::revealThroughFileManager()
{
    QList<QUrl> opened;
    platform::setUrlOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    auto &fm = platform::FileManager::instance();
    QVERIFY(!fm.reveal(QString()));

    const QString file = m_home.filePath(QStringLiteral("my tool"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    FakeFileManagerService service;
    const bool ownBus = bus.isConnected() && bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    if (ownBus) {
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &service,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(fm.reveal(file));
        QCOMPARE(service.calls.size(), 1);
        QCOMPARE(service.calls[0], QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
        QVERIFY(service.calls[0][0].contains(QLatin1String("my%20tool")));
        QVERIFY(opened.isEmpty());
        service.fail = true;
    } else {
        qInfo("no session bus of our own: only the folder fallback is tried");
    }
    // The service refuses or is missing: the containing folder opens.
    QVERIFY(fm.reveal(file));
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(m_home.path())});
    if (ownBus) {
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    }
    platform::setUrlOpener(nullptr);
}

QTEST_MAIN(TestAppLocator)
#include "tst_applocator.moc"
