// The main window without its toolbar library: it opens, works and reopens
// without a toolbar; the trace says why, and no toolbar step throws.

#include "framework/debuglog.h"
#include "framework/modal.h"
#include "mainwindow/loadingwindow.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/testmain.h"
#include "toolbar/zolbase.h"

#include <QTest>

using namespace testsupport;

// Opens the main window after pointing the toolbar library path at a file in the test's temporary
// directory, where the load is expected to fail. It checks that the window still fills its list,
// logs a warning naming the library, leaves NSToolbar1 null through every call that touches the
// toolbar, and reappears after a reopen event. The fakes and window are made once for the whole
// case and shared by both tests, the second relying on the window the first opened.
class NoToolbarTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    PlatformFakes *m_fakes = nullptr;

private slots:
    void initTestCase()
    {
        startMainWindowTestCase(m_dir);
        ZolToolbar::Testing::SetFrameworkPath(m_dir.filePath(QStringLiteral("lib/libZolToolbar.so")));
        m_fakes = beginMainWindowTest({QStringLiteral("Editor"), QStringLiteral("Mail")});
    }
    void cleanupTestCase()
    {
        endMainWindow();
        delete LoadAppLaunch::existing();
        delete m_fakes;
    }

    void windowWithoutToolbar()
    {
        framework::ModalRecorder boxes;
        framework::DebugLogCapture log;
        MainWindow *w = MainWindow::instance();
        QVERIFY(w);
        framework::VirtualClock::advance(60);
        QVERIFY(!w->NSToolbar1);
        // On failure the captured log is printed, showing what the window reported instead of the
        // warning.
        QVERIFY2(log.contains(QStringLiteral("⚠️ Barre d'outils indisponible : ")), qPrintable(log.lines().join('\n')));
        QVERIFY(log.contains(QStringLiteral("libZolToolbar.so")));
        QCOMPARE(w->AppListBox->RowCount(), 2);

        // Every road into the toolbar runs and leaves it absent.
        w->RebuildToolbar();
        w->ForceRefreshMenuItem();
        w->UpdateInfosToolbarState();
        w->ShowCustomize_Pressed();
        w->ToggleToolbar_Pressed();
        w->PopupMenu1->setCurrentIndex(2);
        w->AppListBox->SetSelectedRowIndex(1);
        QVERIFY(!w->NSToolbar1);
    }

    void reopenBringsTheWindowBack()
    {
        MainWindow *w = MainWindow::instance();
        w->hide();
        // The reopen event is reported as handled and shows the hidden window again.
        QVERIFY(Quolvex::app()->Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp")));
        QVERIFY(w->isVisible());
    }
};

QUOLVEX_TEST_MAIN(NoToolbarTest)
#include "tst_notoolbar.moc"
