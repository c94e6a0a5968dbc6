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
#include "support/private_home.h"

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
    QProcess *m_xserver = nullptr;
    QList<QProcess *> m_children; // X programs and the window manager
    bool m_started = false;
    framework::ModalRecorder m_modal;
};

void TestX11Running::initTestCase()
{
    QVERIFY(m_dir.isValid());
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("no X server for the program's own windows");
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/Xvfb")) || !QFileInfo::exists(QStringLiteral("/usr/bin/xmessage")))
        QSKIP("Xvfb or xmessage missing");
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
    if (!m_qtDisplay.isEmpty())
        qputenv("DISPLAY", m_qtDisplay);
    for (QProcess *p : std::as_const(m_children)) {
        if (p->state() != QProcess::NotRunning) {
            ::kill(pid_t(p->processId()), SIGCONT);
            p->kill();
            p->waitForFinished(3000);
        }
        delete p;
    }
    m_children.clear();
    if (m_xserver) {
        m_xserver->terminate();
        if (!m_xserver->waitForFinished(3000))
            m_xserver->kill();
        m_xserver->waitForFinished(3000);
        delete m_xserver;
        m_xserver = nullptr;
    }
}

// A private X server for the programs under test, so that neither the window
// manager nor the programs meet other tests' displays.
bool TestX11Running::startXServer()
{
    const int base = 200 + int(QCoreApplication::applicationPid() % 500);
    for (int n = base; n < base + 40; ++n) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        auto *x = new QProcess;
        x->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        x->start(QStringLiteral("/usr/bin/Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-nolisten"),
                                                    QStringLiteral("tcp"), QStringLiteral("-screen"),
                                                    QStringLiteral("0"), QStringLiteral("800x600x24"),
                                                    QStringLiteral("-noreset")});
        if (!x->waitForStarted(3000)) {
            delete x;
            continue;
        }
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        for (int i = 0; i < 100 && x->state() == QProcess::Running && !QFileInfo::exists(socket); ++i)
            QTest::qWait(30);
        if (x->state() == QProcess::Running && QFileInfo::exists(socket)) {
            m_xserver = x;
            m_display = QStringLiteral(":%1").arg(n);
            return true;
        }
        x->kill();
        x->waitForFinished(1000);
        delete x;
    }
    return false;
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
    return p->waitForStarted(3000) ? p : nullptr;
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
    QTRY_COMPARE_WITH_TIMEOUT(w->SearchText, text, 2000);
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
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/openbox")))
            QSKIP("openbox missing");
        QVERIFY(startChild(QStringLiteral("/usr/bin/openbox"), QStringLiteral("openbox"), {}));
        QTRY_VERIFY_WITH_TIMEOUT(session->windowManagerRunning(), 5000);
    } else {
        QVERIFY(!session->windowManagerRunning());
    }

    const QString tag = QString::number(QCoreApplication::applicationPid() % 10000) + (windowManager ? "w" : "n");
    const QStringList first{QStringLiteral("xmA") + tag, QStringLiteral("xmB") + tag, QStringLiteral("xmC") + tag};
    for (const QString &name : first)
        QVERIFY(startChild(QStringLiteral("/usr/bin/xmessage"), name, {QStringLiteral("Hello from ") + name}));
    QTRY_VERIFY2_WITH_TIMEOUT(session->regularAppNames().value_or(QStringList()).size() == 3,
                              qPrintable(session->regularAppNames().value_or(QStringList()).join(QLatin1Char(','))),
                              10000);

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
    QTRY_VERIFY_WITH_TIMEOUT(sorted(rowNames()) == sorted(first), 8000);

    // A fourth one appears within one refresh period.
    const QString late = QStringLiteral("xmD") + tag;
    QVERIFY(startChild(QStringLiteral("/usr/bin/xmessage"), late, {QStringLiteral("late")}));
    QTRY_VERIFY_WITH_TIMEOUT(session->regularAppNames().value_or(QStringList()).contains(late), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(rowNames().contains(late), period + 300);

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
    QTRY_VERIFY_WITH_TIMEOUT(keepStopped() && cell(first[1], 1) == kPaused, 2 * period + 500);
    QCOMPARE(cell(first[1], 2), kPaused);
    QCOMPARE(cell(first[0], 1), QStringLiteral("Active"));

    // Busy: a non-idle impact label within two passes.
    const QString busy = QStringLiteral("busy") + tag;
    QVERIFY(startChild(QCoreApplication::applicationFilePath(), busy, {QStringLiteral("--busy-window")}));
    QTRY_VERIFY_WITH_TIMEOUT(rowNames().contains(busy), period + 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!cell(busy, 2).isEmpty() && !cell(busy, 2).startsWith(QStringLiteral("⚪"))
                                 && !cell(busy, 2).startsWith(QStringLiteral("⌛")),
                             2 * period + 500);
    QVERIFY(w->GetGlobalCPUUsage(busy) > 1.0);

    // The search narrows the list and clearing it restores it.
    QTRY_COMPARE_WITH_TIMEOUT(rowNames().size(), 5, 2000);
    const QStringList all = rowNames();
    typeSearch(QStringLiteral("XMB"));
    QCOMPARE(rowNames(), QStringList{first[1]});
    typeSearch(QStringLiteral("busy"));
    QCOMPARE(rowNames(), QStringList{busy});
    // The refreshes leave the filtered rows alone.
    QTest::qWait(period + 200);
    QCOMPARE(rowNames(), QStringList{busy});
    typeSearch(QString());
    QCOMPARE(sorted(rowNames()), sorted(all));
    QVERIFY(!Quolvex::app()->IsSearchActive);
}

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--busy-window") == 0)
        return runBusyWindow();
    Quolvex app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestX11Running tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_x11_running.moc"
