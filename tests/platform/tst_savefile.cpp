// Saving a file whole through the links on its path: the user's own links are
// followed, another user's never are.

#include "platform/savefile.h"
#include "support/skip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUser = 65534; // nobody

QByteArray contentOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString at(const QString &name) const { return m_dir.filePath(name); }

    // A link at `link` to `target`, owned by another user when `foreign`.
    void makeLink(const QString &target, const QString &link, bool foreign)
    {
        QVERIFY(QFile::link(target, link));
        if (foreign)
            QCOMPARE(::lchown(QFile::encodeName(link).constData(), kOtherUser, kOtherUser), 0);
    }

private slots:
    void init()
    {
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/data")));
        QVERIFY(QDir().mkpath(m_dir.path() + QStringLiteral("/elsewhere")));
    }

    // The link stands at the saved file, or at a folder on its way; its
    // target is missing (a file would be created) or a file of the user's.
    void linksOnThePath_data()
    {
        QTest::addColumn<QString>("linkAt"); // under data/
        QTest::addColumn<QString>("linkTo"); // under elsewhere/
        QTest::addColumn<QString>("saved"); // the path saved, under data/
        QTest::addColumn<QString>("written"); // where the text lands, under elsewhere/
        QTest::addColumn<QByteArray>("before"); // the target's text, empty: none
        QTest::addColumn<bool>("foreign");
        const QByteArray old = R"({"old":true})";
        QTest::newRow("own link, no target") << "prefs.json" << "new.json" << "prefs.json" << "new.json" << QByteArray() << false;
        QTest::newRow("own link to a file") << "prefs.json" << "old.json" << "prefs.json" << "old.json" << old << false;
        QTest::newRow("own folder link") << "Quolvex" << "folder" << "Quolvex/prefs.json" << "folder/prefs.json" << QByteArray() << false;
        QTest::newRow("foreign link, no target") << "prefs.json" << "new.json" << "prefs.json" << "new.json" << QByteArray() << true;
        QTest::newRow("foreign link to a file") << "prefs.json" << "old.json" << "prefs.json" << "old.json" << old << true;
        QTest::newRow("foreign folder link") << "Quolvex" << "folder" << "Quolvex/prefs.json" << "folder/prefs.json" << QByteArray() << true;
    }
    void linksOnThePath()
    {
        QFETCH(QString, linkAt);
        QFETCH(QString, linkTo);
        QFETCH(QString, saved);
        QFETCH(QString, written);
        QFETCH(QByteArray, before);
        QFETCH(bool, foreign);
        if (foreign && ::geteuid() != 0)
            QUOLVEX_SKIP_PART("only root can make a link owned by another user");
        const QString target = at(QStringLiteral("elsewhere/") + written);
        if (linkTo == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(at(QStringLiteral("elsewhere/folder"))));
        if (!before.isEmpty()) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        makeLink(at(QStringLiteral("elsewhere/") + linkTo), at(QStringLiteral("data/") + linkAt), foreign);

        QString why;
        const bool ok = platform::saveFileWhole(at(QStringLiteral("data/") + saved), "{\"new\":1}", &why);
        QCOMPARE(ok, !foreign);
        // The link itself stays a link in every case.
        QVERIFY(QFileInfo(at(QStringLiteral("data/") + linkAt)).isSymLink());
        if (foreign) {
            QCOMPARE(why, QStringLiteral("%1 is a link owned by another user").arg(at(QStringLiteral("data/") + linkAt)));
            QCOMPARE(contentOf(target), before.isEmpty() ? QByteArray("<none>") : before);
            // Nothing else was left in either folder.
            QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden), before.isEmpty() ? QStringList() : QStringList{written});
            // Nor is a lock file made through a folder link.
            if (linkTo == QLatin1String("folder")) {
                const platform::FileLock lock(at(QStringLiteral("data/") + saved) + QStringLiteral(".lock"), 0);
                QVERIFY(!lock.held());
                QVERIFY(QDir(QFileInfo(target).path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
            }
        } else {
            QVERIFY2(why.isEmpty(), qPrintable(why));
            QCOMPARE(contentOf(target), QByteArray("{\"new\":1}"));
        }
    }

    // The program's own file is replaced whole, with its permissions.
    void replacesAFileWholeWithItsMode()
    {
        const QString path = at(QStringLiteral("data/prefs.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old text, longer than the new one");
        f.close();
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(platform::saveFileWhole(path, "new"));
        QCOMPARE(contentOf(path), QByteArray("new"));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        QCOMPARE(QDir(at(QStringLiteral("data"))).entryList(QDir::Files | QDir::Hidden), QStringList{"prefs.json"});
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestSaveFile test;
    return testsupport::endOfTest(QTest::qExec(&test, argc, argv));
}
#include "tst_savefile.moc"
