// The whole program against real X programs, on a private X server of this
// test, once without a window manager and once under openbox: the programs
// appear in the list by name, a later one within one refresh period, a stopped
// one shows as paused, a busy one gets a non-idle impact label, and the search
// narrows the list and restores it.

#include "app/quolvex.h"
#include "framework/modal.h"
#include "mainwindow/mainwindow.h"
#include "platform/datafolder.h"
#include "platform/desktopsession.h"
#include "platform/desktopsession_x11.h"
#include "support/own_window_manager.h"
#include "support/private_display.h"
#include "support/private_home.h"
#include "support/skip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <X11/Xlib.h>
#include <csignal>
#include <cstring>

namespace {

// Child mode: one mapped window, then a busy loop.
int runBusyWindow()
{
    Display *d = XOpenDisplay(nullptr);
    if (!d)
        return 2;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 20, 20, 120, 60, 0, 0, 0xffffff);
    XStoreName(d, w, "busy");
    XMapWindow(d, w);
    XFlush(d);
    volatile unsigned long spin = 0;
    for (;;) {
        for (int i = 0; i < 1000000; ++i)
            spin = spin + 1;
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
        }
    }
}

const QString kPaused = QStringLiteral("😴 Paused");

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

class TestX11Running : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void running_data();
    void running();

private:
    bool startXServer();
    QProcess *startChild(const QString &source, const QString &name, const QStringList &args);
    QStringList rowNames() const;
    QString cell(const QString &name, int column) const;
    int refreshPeriod() const;
    void typeSearch(const QString &text);

    QTemporaryDir m_dir;
    QString m_display;
    QByteArray m_qtDisplay;
    testsupport::PrivateDisplay m_xserver;
    testsupport::OwnWindowManager m_wm; // on m_xserver
    QList<QProcess *> m_children; // X programs
    bool m_started = false;
    framework::ModalRecorder m_modal;
};

void TestX11Running::initTestCase()
{
    QVERIFY(m_dir.isValid());
    testsupport::usePrivateHome(m_dir);
    testsupport::keepWebLocal();

    // A short refresh period, no background pause of monitoring, no update check.
    QDir().mkpath(platform::dataFolderPath());
    QFile prefs(QDir(platform::dataFolderPath()).filePath(QStringLiteral("QuolvexPreferences.json")));
    QVERIFY(prefs.open(QIODevice::WriteOnly));
    prefs.write(R"({"refresh_interval_ms":1500,"pause_background_delay_ms":-1,"auto_check_for_updates":false})");
    prefs.close();
}

void TestX11Running::cleanup()
{
    // A search left behind by a failed row would hold the next row's list.
    if (MainWindow *w = MainWindow::existing(); w && !w->SearchText.isEmpty())
        w->SearchTextChanged(nullptr, QString());
    m_wm.stop();
    if (!m_qtDisplay.isEmpty())
        qputenv("DISPLAY", m_qtDisplay);
    // The program's desktop session lets go of the private server while it
    // still runs: the next row's server may get the same display name.
    platform::DesktopSession::instance().regularAppNames();
    for (QProcess *p : std::as_const(m_children)) {
        if (p->state() != QProcess::NotRunning) {
            ::kill(pid_t(p->processId()), SIGCONT);
            p->kill();
            p->waitForFinished(60000);
        }
        delete p;
    }
    m_children.clear();
    m_xserver.stop();
}

// A private X server for the programs under test, so that neither the window
// manager nor the programs meet other tests' displays.
bool TestX11Running::startXServer()
{
    if (!m_xserver.start("800x600x24"))
        return false;
    m_display = QString::fromLatin1(m_xserver.name());
    return true;
}

QProcess *TestX11Running::startChild(const QString &source, const QString &name, const QStringList &args)
{
    const QString path = m_dir.filePath(name);
    if (!QFileInfo::exists(path) && !QFile::copy(source, path))
        return nullptr;
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(path, args);
    m_children << p;
    return p->waitForStarted(60000) ? p : nullptr;
}

QStringList TestX11Running::rowNames() const
{
    QStringList names;
    MainWindow *w = MainWindow::existing();
    if (!w || !w->AppListBox)
        return names;
    for (int r = 0; r < w->AppListBox->RowCount(); ++r)
        names << w->AppListBox->CellTextAt(r, 0);
    return names;
}

QString TestX11Running::cell(const QString &name, int column) const
{
    MainWindow *w = MainWindow::existing();
    if (!w || !w->AppListBox)
        return {};
    for (int r = 0; r < w->AppListBox->RowCount(); ++r)
        if (w->AppListBox->CellTextAt(r, 0) == name)
            return w->AppListBox->CellTextAt(r, column);
    return {};
}

int TestX11Running::refreshPeriod() const
{
    return MainWindow::existing()->AutoRefreshTimer->period();
}

// Types into the toolbar's search field as a user does; the field reports
// every change.
void TestX11Running::typeSearch(const QString &text)
{
    MainWindow *w = MainWindow::existing();
    QLineEdit *field = nullptr;
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        if (e->isVisible())
            field = e;
    QVERIFY2(field, "no search field in the main window's toolbar");
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    if (!text.isEmpty())
        QTest::keyClicks(field, text);
    QTRY_COMPARE_WITH_TIMEOUT(w->SearchText, text, 20000);
}

void TestX11Running::running_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("no window manager") << false;
    QTest::newRow("openbox") << true;
}

void TestX11Running::running()
{
    QFETCH(bool, windowManager);
    QVERIFY(startXServer());
    // The desktop session follows DISPLAY; the program's own windows stay on
    // the test command's display.
    m_qtDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", m_display.toUtf8());

    auto *session = dynamic_cast<platform::X11DesktopSession *>(&platform::DesktopSession::instance());
    QVERIFY(session);
    if (windowManager) {
        if (!testsupport::OwnWindowManager::installed())
            QUOLVEX_SKIP_PART("openbox missing");
        // Windows mapped while it is still starting may never show.
        QVERIFY(m_wm.start());
    } else {
        QVERIFY(!session->windowManagerRunning());
    }

    const QString tag = QString::number(QCoreApplication::applicationPid() % 10000) + (windowManager ? "w" : "n");
    const QStringList first{QStringLiteral("xmA") + tag, QStringLiteral("xmB") + tag, QStringLiteral("xmC") + tag};
    for (const QString &name : first)
        QVERIFY(startChild(QStringLiteral("/usr/bin/xmessage"), name, {QStringLiteral("Hello from ") + name}));
    QTRY_VERIFY2_WITH_TIMEOUT(session->regularAppNames().value_or(QStringList()).size() == 3,
                              qPrintable(session->regularAppNames().value_or(QStringList()).join(QLatin1Char(','))),
                              20000);

    if (!m_started) {
        m_started = true;
        Quolvex::app()->Event_Opening();
    }
    MainWindow *w = MainWindow::existing();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    const int period = refreshPeriod();
    QCOMPARE(period, 1500);

    // The three programs, by name, and nothing else of this display.
    QTRY_VERIFY_WITH_TIMEOUT(sorted(rowNames()) == sorted(first), 20000);

    // A fourth one appears at the next refresh: counted in rebuilds of the
    // list, which a loaded machine delays but does not skip (the rebuild
    // under way when the desktop lists it may have read the desktop before).
    int rebuilds = 0;
    QObject counter;
    QObject::connect(w->ApplyRefreshedDataTimer, &framework::Timer::Action, &counter, [&] { ++rebuilds; });
    const QString late = QStringLiteral("xmD") + tag;
    QVERIFY(startChild(QStringLiteral("/usr/bin/xmessage"), late, {QStringLiteral("late")}));
    QTRY_VERIFY_WITH_TIMEOUT(session->regularAppNames().value_or(QStringList()).contains(late), 20000);
    const int listedAt = rebuilds;
    QTRY_VERIFY_WITH_TIMEOUT(rowNames().contains(late), 20000);
    QVERIFY2(rebuilds <= listedAt + 2, qPrintable(QString::number(rebuilds - listedAt)));

    // Stopped: paused at the next pass, shown by the rebuild after it.
    QProcess *stopped = nullptr;
    for (QProcess *p : std::as_const(m_children))
        if (QFileInfo(p->program()).fileName() == first[1])
            stopped = p;
    QVERIFY(stopped);
    // Other programs of this user may continue every stopped process when
    // they quit (this program does so itself); the child is kept stopped.
    const pid_t stoppedPid = pid_t(stopped->processId());
    auto keepStopped = [stoppedPid] { return ::kill(stoppedPid, SIGSTOP) == 0; };
    QVERIFY(keepStopped());
    QTRY_VERIFY_WITH_TIMEOUT(keepStopped() && cell(first[1], 1) == kPaused, 20000);
    QCOMPARE(cell(first[1], 2), kPaused);
    QCOMPARE(cell(first[0], 1), QStringLiteral("Active"));

    // Busy: a non-idle impact label within two passes.
    const QString busy = QStringLiteral("busy") + tag;
    QVERIFY(startChild(QCoreApplication::applicationFilePath(), busy, {QStringLiteral("--busy-window")}));
    QTRY_VERIFY_WITH_TIMEOUT(rowNames().contains(busy), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!cell(busy, 2).isEmpty() && !cell(busy, 2).startsWith(QStringLiteral("⚪"))
                                 && !cell(busy, 2).startsWith(QStringLiteral("⌛")),
                             20000);
    QVERIFY(w->GetGlobalCPUUsage(busy) > 1.0);

    // The search narrows the list and clearing it restores it.
    QTRY_COMPARE_WITH_TIMEOUT(rowNames().size(), 5, 20000);
    const QStringList all = rowNames();
    typeSearch(QStringLiteral("XMB"));
    QCOMPARE(rowNames(), QStringList{first[1]});
    typeSearch(QStringLiteral("busy"));
    QCOMPARE(rowNames(), QStringList{busy});
    // The refreshes leave the filtered rows alone: two turns of the refresh
    // timer under the search; by the second, whatever a turn before the search
    // set going has ended too.
    int refreshes = 0;
    QObject::connect(w->AutoRefreshTimer, &framework::Timer::Action, &counter, [&] { ++refreshes; });
    QTRY_VERIFY_WITH_TIMEOUT(refreshes >= 2, 20000);
    QCOMPARE(rowNames(), QStringList{busy});
    typeSearch(QString());
    QCOMPARE(sorted(rowNames()), sorted(all));
    QVERIFY(!Quolvex::app()->IsSearchActive);
}

// Each row runs its programs on an X server of its own; where none can start,
// or the programs are missing, none of the test can run.
int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--busy-window") == 0)
        return runBusyWindow();
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return testsupport::skipWholeTest("no X server for the program's own windows");
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/xmessage")))
        return testsupport::skipWholeTest("xmessage missing");
    if (testsupport::PrivateDisplay probe; !probe.start("800x600x24"))
        return testsupport::skipWholeTest("no X server (Xvfb) of its own here");
    Quolvex app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestX11Running tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return testsupport::endOfTest(QTest::qExec(&tc, argc, argv));
}

#include "tst_x11_running.moc"
