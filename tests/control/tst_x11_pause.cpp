// Pause and Resume from the main window on a real X display, against real
// programs of the test's own: a windowed program with child processes of its
// name, one whose name holds quotes, $(...) and a semicolon, and bystanders
// whose names only resemble theirs.
#include "control/pauseresume.h"
#include "support/control_fixture.h"
#include "support/platform_children.h"
#include "support/private_home.h"

#include "app/quolvex.h"
#include "platform/desktopsession.h"
#include "platform/processtable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

using namespace testsupport;

namespace {

const QString P = QStringLiteral("😴 Paused");

// The windowed program: forks `children` idle processes (same name, gone with
// their parent), then shows one window.
int windowAppMain(int argc, char **argv, int children)
{
    for (int i = 0; i < children; ++i) {
        if (fork() == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (;;)
                pause();
        }
    }
    QApplication a(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("pause test"));
    window.resize(160, 90);
    window.show();
    return a.exec();
}

QString self()
{
    return QCoreApplication::applicationFilePath();
}

bool waitFor(const std::function<bool()> &ok, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!ok()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(20);
    }
    return true;
}

bool allIn(const QList<pid_t> &pids, char state)
{
    for (pid_t p : pids)
        if (!ChildProcesses::waitForState(p, state))
            return false;
    return true;
}

// Starts the windowed program as name with two children and waits until the
// desktop lists it; its three process ids.
QList<pid_t> startWindowApp(ChildProcesses &kids, const QString &name)
{
    if (!kids.start(self(), name, {QStringLiteral("--window-app"), QStringLiteral("2")}))
        return {};
    auto &table = platform::ProcessTable::instance();
    const bool up = waitFor(
        [&] {
            const auto names = platform::DesktopSession::instance().regularAppNames();
            const auto pids = table.pidsOf(name);
            return names && names->contains(name) && pids && pids->size() == 3;
        },
        60000);
    return up ? table.pidsOf(name).value_or(QList<pid_t>()) : QList<pid_t>();
}

// Clicks the header's pause button once the user can: false when it never
// shows enabled.
bool press(MainWindow *w)
{
    QPushButton *b = w->PauseButton_MainW;
    if (!b || !waitFor([b] { return b->isVisible() && b->isEnabled(); }, 60000))
        return false;
    QTest::mouseClick(b, Qt::LeftButton);
    return true;
}

// The quit check runs in a process and PID namespace of its own (see below):
// there the program's quit continues every stopped process it can see, which
// are the test's only.
int quitScenarioMain(int argc, char **argv)
{
    Quolvex app(argc, argv);
    ChildProcesses kids;
    const QString name = QStringLiteral("qvquit");
    const pid_t a = kids.startSleeper(name);
    const pid_t b = kids.startSleeper(name);
    MainWindow *w = makeControlWindow();
    setRows(w, {{name, QStringLiteral("Active"), QString()}});
    w->AppStateList.insert(name, QStringLiteral("Active"));
    selectRows(w, {0});
    w->PauseApp(name);
    if (!allIn({a, b}, 'T'))
        return 2;
    app.ResumeAppsAndQuit();
    QCoreApplication::processEvents();
    return allIn({a, b}, 'S') ? 0 : 3;
}

} // namespace

class TestX11Pause : public QObject {
    Q_OBJECT

private slots:
    void pauseAndResumeFromTheWindow_data()
    {
        QTest::addColumn<QString>("name");
        const QString u = ChildProcesses::unique();
        QTest::newRow("plain") << QStringLiteral("qvpause") + u;
        QTest::newRow("shell syntax") << QStringLiteral("q\"'$(touch pwned);x") + u;
    }
    void pauseAndResumeFromTheWindow()
    {
        QFETCH(QString, name);
        QTemporaryDir cwd;
        QDir::setCurrent(cwd.path());
        ChildProcesses kids;
        const QList<pid_t> pids = startWindowApp(kids, name);
        QCOMPARE(pids.size(), 3);
        // Names that merely resemble it.
        const QList<pid_t> bystanders = {kids.startSleeper(name + QStringLiteral("x")),
                                         kids.startSleeper(name.left(2)), kids.startSleeper(QStringLiteral("x"))};

        MainWindow *w = makeControlWindow();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w, 60000));
        Quolvex::app()->IsFirstDisplayDone = true;
        w->ApplyRefreshedData();
        int row = -1;
        for (int r = 0; r < w->AppListBox->RowCount() && row < 0; ++r)
            if (w->AppListBox->CellTextAt(r, 0) == name)
                row = r;
        QVERIFY2(row >= 0, "the program's row");
        w->AppStateList.insert(name, QStringLiteral("Active")); // as the sampler finds it
        w->AppListBox->SetSelectedRowIndex(row);

        // The click itself stops them, not a later event.
        const quint64 stops = platform::ProcessTable::stopsSent();
        QVERIFY2(press(w), "the header's pause button cannot be pressed");
        QCOMPARE(platform::ProcessTable::stopsSent(), stops + 3);
        QVERIFY(allIn(pids, 'T'));
        row = w->AppListBox->SelectedRowIndex();
        QCOMPARE(w->AppListBox->CellTextAt(row, 0), name);
        QCOMPARE(w->AppListBox->CellTextAt(row, 1), P);
        QCOMPARE(w->AppListBox->CellTextAt(row, 2), P);
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("▶ Resume"));

        QVERIFY2(press(w), "the header's pause button cannot be pressed");
        QVERIFY(allIn(pids, 'S'));
        QCOMPARE(w->AppListBox->CellTextAt(row, 1), QStringLiteral("Active"));
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("⏸ Pause"));

        for (pid_t b : bystanders)
            QCOMPARE(ChildProcesses::stateOf(b), 'S');
        QVERIFY(!QFile::exists(QStringLiteral("pwned")));
        endControlWindow(w);
    }

    // Quitting while applications are paused leaves none of them stopped. The
    // program's quit continues every stopped process of the user, so it runs
    // where the test's processes are the only ones it can see.
    void quitLeavesNoneStopped()
    {
        if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-Urpf"), QStringLiteral("--mount-proc"),
                                                          QStringLiteral("true")})
            != 0)
            QSKIP("no user and PID namespaces here");
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("unshare"), {QStringLiteral("-Urpf"), QStringLiteral("--mount-proc"), self(),
                                            QStringLiteral("--quit-scenario")});
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
    }
};

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--window-app") == 0)
        return windowAppMain(argc, argv, atoi(argv[2]));
    QTemporaryDir xdg;
    testsupport::usePrivateHome(xdg);
    if (argc >= 2 && qstrcmp(argv[1], "--quit-scenario") == 0) {
        int one = 1;
        return quitScenarioMain(one, argv);
    }
    Quolvex app(argc, argv);
    TestX11Pause tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_x11_pause.moc"
