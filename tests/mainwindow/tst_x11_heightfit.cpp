// The main window's height fit on a small screen of the test's own, with and
// without a window manager: as the list grows from a few rows to many, the
// whole window, frame included, stays inside the screen's available area; a
// window that fits keeps its place.

#include "support/mainwindow_shell_fixture.h"
#include "support/own_window_manager.h"
#include "support/private_display.h"
#include "support/testmain.h"

#include <QApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <X11/Xlib.h>

using namespace testsupport;

namespace {

// The window's outermost frame as the X server places it: the window
// manager's frame, or the window itself where none runs; empty while unmapped.
QRect frameOnServer(QWidget *w)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return {};
    Display *dpy = x11->display();
    Window window = w->winId();
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy, window, &root, &parent, &children, &count))
            return {};
        if (children)
            XFree(children);
        if (parent == root)
            break;
        window = parent;
    }
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(dpy, window, &attrs) || attrs.map_state != IsViewable)
        return {};
    return QRect(attrs.x, attrs.y, attrs.width + 2 * attrs.border_width, attrs.height + 2 * attrs.border_width);
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1x%2 at %3,%4 (bottom %5)").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).arg(
        r.y() + r.height());
}

// `n` rows, which the desktop offers too, so that a refresh of its own keeps
// them; then the fit the program runs after a refresh.
void showRows(MainWindow *w, PlatformFakes &fakes, int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QStringLiteral("App%1").arg(i);
    fakes.desktop.names = names;
    w->AppListBox->RemoveAllRows();
    for (const QString &name : names)
        w->AppListBox->AddRow({name, QStringLiteral("Active"), QStringLiteral("⚪ Idle")});
    w->AdjustWindowHeightToList();
}

// Whether the height fit has ended, the server holds the window where the
// program placed it, and the window system's report of that size has come
// back (a late report of an earlier size would count as the user's resize).
class Placement : public QObject {
public:
    explicit Placement(MainWindow *w) : m_w(w), m_reported(w->size()) { w->windowHandle()->installEventFilter(this); }
    bool fitDone() const
    {
        return !m_w->ResizeWindowTimer->enabled() && m_w->WindowHeight() == m_w->TargetHeight
            && m_reported == m_w->size() && frameOnServer(m_w) == m_w->frameGeometry();
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize && e->spontaneous())
            m_reported = static_cast<QResizeEvent *>(e)->size();
        return false;
    }

private:
    MainWindow *m_w;
    QSize m_reported;
};

} // namespace

class HeightFitX11Test : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        prepareMainWindowTestEnvironment(m_dir);
    }

    // Also after a failure: the next case opens a window of its own.
    void cleanup()
    {
        endMainWindow();
    }

    void frameStaysOnTheScreen_data()
    {
        QTest::addColumn<bool>("windowManager");
        QTest::newRow("no window manager") << false;
        QTest::newRow("openbox") << true;
    }
    void frameStaysOnTheScreen()
    {
        QFETCH(bool, windowManager);
        OwnWindowManager wm;
        if (windowManager) {
            if (!OwnWindowManager::installed())
                QUOLVEX_SKIP_PART("openbox is not installed");
            QVERIFY(wm.start());
        }
        PlatformFakes fakes;
        resetProgramState();
        MainWindow *w = MainWindow::instance();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w, 60000));
        // The window manager reports its frame after the window maps.
        if (windowManager)
            QTRY_VERIFY_WITH_TIMEOUT(w->frameGeometry().height() > w->height(), 20000);
        Placement placed(w);
        const QRect available = w->screen()->availableGeometry();

        showRows(w, fakes, 4);
        QTRY_VERIFY_WITH_TIMEOUT(placed.fitDone(), 20000);
        const int top = frameOnServer(w).top();

        // Grown where it still fits: it stays.
        showRows(w, fakes, 8);
        QTRY_VERIFY_WITH_TIMEOUT(placed.fitDone(), 20000);
        QCOMPARE(frameOnServer(w).top(), top);

        // Grown past the bottom edge: it moves up as far as it must.
        const int eightRows = w->WindowHeight();
        showRows(w, fakes, 30);
        QTRY_VERIFY_WITH_TIMEOUT(placed.fitDone(), 20000);
        QVERIFY(w->WindowHeight() > eightRows);
        QVERIFY2(available.contains(frameOnServer(w)),
                 qPrintable(QStringLiteral("frame %1 on a screen area %2")
                                .arg(describe(frameOnServer(w)), describe(available))));
        QCOMPARE(frameOnServer(w).bottom(), available.bottom());

        // Shrunk: it stays where it is.
        const int movedTop = frameOnServer(w).top();
        showRows(w, fakes, 4);
        QTRY_VERIFY_WITH_TIMEOUT(placed.fitDone(), 20000);
        QCOMPARE(frameOnServer(w).top(), movedTop);
    }
};

// A screen of this test's own, smaller than the suite's, on which the window
// manager it runs changes nothing the other X tests see. Without one none of
// the test can run.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return skipWholeTest("needs an X server: run under xvfb-run");
    PrivateDisplay display;
    if (!display.start("1024x768x24"))
        return skipWholeTest("no X server (Xvfb) of its own here");
    qputenv("DISPLAY", display.name());
    QUOLVEX_RUN_APP_TEST(HeightFitX11Test)
}
#include "tst_x11_heightfit.moc"
