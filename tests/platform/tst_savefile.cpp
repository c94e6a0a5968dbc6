// Saving a file whole, making folders and removing a file through the links
// on their paths: the user's own links are followed, another user's never are.

#include "platform/savefile.h"
#include "support/as_ordinary_user.h"
#include "support/skip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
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
    // A folder is made, or a file removed, through a folder link the same way.
    void linksOnThePath_data()
    {
        QTest::addColumn<QString>("op"); // save, make folders or remove
        QTest::addColumn<QString>("linkAt"); // under data/
        QTest::addColumn<QString>("linkTo"); // under elsewhere/
        QTest::addColumn<QString>("saved"); // the path saved, made or removed, under data/
        QTest::addColumn<QString>("written"); // where it lands, under elsewhere/
        QTest::addColumn<QByteArray>("before"); // the target's text, empty: none
        QTest::addColumn<bool>("foreign");
        const QByteArray old = R"({"old":true})";
        for (const bool foreign : {false, true}) {
            const char *owner = foreign ? "foreign" : "own";
            auto row = [&](const char *name) -> QTestData & { return QTest::addRow("%s %s", owner, name); };
            row("link, no target") << "save" << "prefs.json" << "new.json" << "prefs.json" << "new.json" << QByteArray() << foreign;
            row("link to a file") << "save" << "prefs.json" << "old.json" << "prefs.json" << "old.json" << old << foreign;
            row("folder link") << "save" << "Quolvex" << "folder" << "Quolvex/prefs.json" << "folder/prefs.json" << QByteArray() << foreign;
            row("folder link, folder made") << "make folders" << "share" << "folder" << "share/Quolvex/sub" << "folder/Quolvex" << QByteArray() << foreign;
            row("folder link, file removed") << "remove" << "config" << "folder" << "config/entry.desktop" << "folder/entry.desktop" << old << foreign;
        }
    }
    void linksOnThePath()
    {
        QFETCH(QString, op);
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
        const QString path = at(QStringLiteral("data/") + saved);
        const bool ok = op == QLatin1String("save")           ? platform::saveFileWhole(path, "{\"new\":1}", &why)
                        : op == QLatin1String("make folders") ? platform::makeFolders(path, &why)
                                                              : platform::removeFile(path, &why);
        QCOMPARE(ok, !foreign);
        // The link itself stays a link in every case.
        QVERIFY(QFileInfo(at(QStringLiteral("data/") + linkAt)).isSymLink());
        if (foreign) {
            QCOMPARE(why, QStringLiteral("%1 is a link owned by another user").arg(at(QStringLiteral("data/") + linkAt)));
            QCOMPARE(contentOf(target), before.isEmpty() ? QByteArray("<none>") : before);
            // Nothing else was made in, or removed from, the target's folder.
            QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     before.isEmpty() ? QStringList() : QStringList{QFileInfo(target).fileName()});
            // Nor is a lock file made through a folder link.
            if (op == QLatin1String("save") && linkTo == QLatin1String("folder")) {
                const platform::FileLock lock(path + QStringLiteral(".lock"), 0);
                QVERIFY(!lock.held());
                QVERIFY(QDir(QFileInfo(target).path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
            }
        } else {
            QVERIFY2(why.isEmpty(), qPrintable(why));
            if (op == QLatin1String("save"))
                QCOMPARE(contentOf(target), QByteArray("{\"new\":1}"));
            else if (op == QLatin1String("make folders"))
                QVERIFY(QFileInfo(target + QStringLiteral("/sub")).isDir());
            else
                QVERIFY(!QFileInfo::exists(target));
        }
    }

    // Every missing folder is made as mkdir makes one; a link at a removed
    // name goes, not its target; what is not there is no failure to remove.
    void makesFoldersAndRemovesFiles()
    {
        const QString made = at(QStringLiteral("data/a/b"));
        QVERIFY(platform::makeFolders(made));
        QVERIFY(platform::makeFolders(made)); // there already
        QString why;
        QVERIFY(platform::makeFolders(at(QStringLiteral("data/private")), &why, 0700));
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const QList<std::pair<QString, mode_t>> modes{
            {at(QStringLiteral("data/a")), 0777 & ~mask}, {made, 0777 & ~mask}, {at(QStringLiteral("data/private")), 0700 & ~mask}};
        for (const auto &[folder, mode] : modes) {
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
            QVERIFY(S_ISDIR(st.st_mode));
            QCOMPARE(st.st_mode & 07777, mode);
        }

        // A file in the way of a folder.
        QFile file(at(QStringLiteral("data/file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!platform::makeFolders(at(QStringLiteral("data/file/sub")), &why));
        QCOMPARE(why, QString::fromLocal8Bit(std::strerror(ENOTDIR)));

        makeLink(file.fileName(), at(QStringLiteral("data/link")), false);
        QVERIFY(platform::removeFile(at(QStringLiteral("data/link"))));
        QVERIFY(!QFileInfo(at(QStringLiteral("data/link"))).isSymLink());
        QVERIFY(QFileInfo::exists(file.fileName()));
        QVERIFY(platform::removeFile(file.fileName()));
        QVERIFY(!QFileInfo::exists(file.fileName()));
        why.clear();
        QVERIFY(platform::removeFile(file.fileName(), &why));
        QVERIFY(platform::removeFile(at(QStringLiteral("data/none/file")), &why));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }

    // The program's own file is replaced whole, with its permissions. A file
    // its owner made read-only is replaced only by root, who may write any
    // file: an ordinary user's save fails, writes nothing and says why.
    void replacesAFileWholeWithItsMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ordinaryUser"); // else this user
        QTest::addColumn<bool>("replaced");
        QTest::newRow("writable") << 0600 << false << true;
        QTest::newRow("read-only, root") << 0444 << false << true;
        QTest::newRow("read-only, ordinary user") << 0444 << true << false;
    }
    void replacesAFileWholeWithItsMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, ordinaryUser);
        QFETCH(bool, replaced);
        if (mode == 0444 && !ordinaryUser && ::geteuid() != 0)
            QUOLVEX_SKIP_PART("only root may write a read-only file");
        const QString path = at(QStringLiteral("data/prefs.json"));
        const QByteArray old = "old text, longer than the new one";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        const auto save = [&] {
            QString why;
            return platform::saveFileWhole(path, "new", &why) ? QByteArray("saved") : why.toUtf8();
        };
        QByteArray result;
        if (ordinaryUser) {
            // Their file in their folder, which they may write.
            QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
            for (const QString &own : {at(QStringLiteral("data")), path})
                QCOMPARE(::chown(QFile::encodeName(own).constData(), testsupport::ordinaryUid(), testsupport::ordinaryGid()), 0);
            result = testsupport::asOrdinaryUser(save);
        } else {
            result = save();
        }
        QCOMPARE(QString::fromUtf8(result), replaced ? QStringLiteral("saved") : QStringLiteral("Existing file %1 is not writable").arg(path));
        QCOMPARE(contentOf(path), replaced ? QByteArray("new") : old);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(mode));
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
