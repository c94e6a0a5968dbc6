// The administrator test as an ordinary user: run as root, the test runs
// itself again in a user namespace where it is user 1000.

#include "infowindow/logic/safeutils.h"
#include "platform/admin.h"
#include "support/confined.h"

#include <QCoreApplication>
#include <QTest>
#include <stdexcept>
#include <unistd.h>

class TestAdmin : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { platform::setGroupSource(nullptr); }

    void runsAsAnOrdinaryUser()
    {
        QVERIFY(::geteuid() != 0);
        QVERIFY(!platform::runningAsRoot());
    }

    void decidesOnTheUsersGroups()
    {
        platform::setGroupSource([] { return std::optional<QStringList>(QStringList{"users", "sudo"}); });
        QVERIFY(SafeUtils::IsUserAdmin());
        platform::setGroupSource([] { return std::optional<QStringList>(QStringList{"users"}); });
        QVERIFY(!SafeUtils::IsUserAdmin());
        platform::setGroupSource([] { return std::optional<QStringList>(); });
        QVERIFY(!SafeUtils::IsUserAdmin());
        platform::setGroupSource([]() -> std::optional<QStringList> { throw std::runtime_error("no groups"); });
        QVERIFY(!SafeUtils::IsUserAdmin());
    }

    // The system's own answer, read through the real group lookup.
    void theSystemsGroups()
    {
        const std::optional<QStringList> groups = platform::currentUserGroupNames();
        QVERIFY(groups.has_value());
        QCOMPARE(SafeUtils::IsUserAdmin(), SafeUtils::IsAdminGroupList(*groups));
    }
};

int main(int argc, char *argv[])
{
    if (auto code = testsupport::runAsOrdinaryUser(argc, argv))
        return *code;
    QCoreApplication app(argc, argv);
    TestAdmin tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_admin.moc"
