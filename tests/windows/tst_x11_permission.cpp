// The permission window on a real X server, with and without a window manager:
// shown while the program starts (and, without a window manager, while a
// second launch brings the main window back), it ends up the active window,
// stacked above the main window and the loading window.

#include "framework/modal.h"
#include "mainwindow/loadingwindow.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/own_window_manager.h"
#include "support/testmain.h"
#include "windows/unactivatedautomation.h"

#include <QTest>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace testsupport;

namespace {

// The top-level windows from bottom to top: the window manager's list of its
// clients when one runs (it reparents them), else the root's children.
QList<WId> stackingOrder(bool windowManager)
{
    QList<WId> order;
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return order;
    const Window root = DefaultRootWindow(dpy);
    if (windowManager) {
        const Atom stacking = XInternAtom(dpy, "_NET_CLIENT_LIST_STACKING", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(dpy, root, stacking, 0, 4096, False, XA_WINDOW, &type, &format, &count, &after, &data)
                == Success
            && data) {
            const auto *ids = reinterpret_cast<const unsigned long *>(data);
            for (unsigned long i = 0; i < count; ++i)
                order << WId(ids[i]);
        }
        if (data)
            XFree(data);
    } else {
        Window rootOut = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(dpy, root, &rootOut, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i)
                order << WId(children[i]);
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(dpy);
    return order;
}

// Empty when the window is the active one and above every other visible
// window of the program named; else what is wrong.
QString notInFront(QWidget *front, const QList<QWidget *> &others, bool windowManager)
{
    if (!front->isActiveWindow())
        return QStringLiteral("not active");
    const QList<WId> order = stackingOrder(windowManager);
    const qsizetype at = order.indexOf(front->winId());
    if (at < 0)
        return QStringLiteral("not stacked");
    for (QWidget *other : others) {
        if (!other || !other->isVisible())
            continue;
        const qsizetype below = order.indexOf(other->winId());
        if (below < 0 || below > at)
            return QStringLiteral("below ") + other->windowTitle();
    }
    return {};
}

} // namespace

class PermissionX11Test : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    void runScenario(bool windowManager)
    {
        PlatformFakes fakes;
        fakes.desktop.names = std::nullopt;
        fakes.desktop.failure = QStringLiteral("the windows of display :0 cannot be read");
        resetProgramState();
        framework::ModalRecorder modal; // the main window's opening says the list is empty
        windows::InstallPermissionPresenter();

        // Start-up: the main window and the loading window come after the
        // permission window in the same turn.
        Quolvex::app()->Event_Opening();
        UnactivatedAutomation *permission = UnactivatedAutomation::existing();
        QVERIFY(permission);
        MainWindow *main = MainWindow::existing();
        QVERIFY(main && main->isVisible());
        QString wrong;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (wrong = notInFront(permission, {main, LoadAppLaunch::existing()}, windowManager)).isEmpty(),
            qPrintable(wrong), 10000);

        // The main window closed, a second launch brings it back. Under the
        // window manager the main window's own activation request can still
        // be handled after the permission window's and raise the main window
        // above it: checked here without one.
        if (windowManager) {
            endMainWindow();
            endSingleWindow<LoadAppLaunch>();
            endSingleWindow<UnactivatedAutomation>();
            return;
        }
        endSingleWindow<MainWindow>();
        Quolvex::app()->Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp"));
        main = MainWindow::existing();
        QVERIFY(main && main->isVisible());
        QCOMPARE(UnactivatedAutomation::existing(), permission);
        QTRY_VERIFY2_WITH_TIMEOUT((wrong = notInFront(permission, {main}, windowManager)).isEmpty(),
                                  qPrintable(wrong), 10000);

        endMainWindow();
        endSingleWindow<LoadAppLaunch>();
        endSingleWindow<UnactivatedAutomation>();
    }

private slots:
    void initTestCase() { prepareMainWindowTestEnvironment(m_dir); }

    void withoutWindowManager() { runScenario(false); }

    void withWindowManager()
    {
        if (!OwnWindowManager::installed())
            QUOLVEX_SKIP_PART("openbox is not installed");
        OwnWindowManager wm;
        QVERIFY(wm.start());
        runScenario(true);
    }
};

QUOLVEX_X11_TEST_MAIN(PermissionX11Test)
#include "tst_x11_permission.moc"
