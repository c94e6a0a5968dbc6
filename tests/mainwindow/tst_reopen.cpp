// The application tables outlive the main window: a window closed and opened
// again shows what the program learnt before, from its first rows.

#include "support/mainwindow_shell_fixture.h"
#include "support/testmain.h"

#include "framework/modal.h"

#include <QTest>

using framework::VirtualClock;
using namespace testsupport;

// Checks that the application tables kept by tables::Tables() outlive the main window. Paused
// state and CPU text recorded while the first window was open must show in a second window, both
// in its maps before any refresh and in its first real rows. Resuming must bring back the CPU text
// saved under the kept key and remove that key. Each test gets fresh fakes with Editor and Mail
// running and a modal recorder, and cleanup closes the window before deleting them.
class ReopenTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    PlatformFakes *m_fakes = nullptr;
    framework::ModalRecorder *m_modal = nullptr;

    // Gives the state and third-column text of the first row whose name matches, or an empty list
    // when no row has that name.
    static QStringList rowOf(MainWindow *w, const QString &name)
    {
        for (int row = 0; row < w->AppListBox->RowCount(); ++row) {
            if (w->AppListBox->CellTextAt(row, 0) == name)
                return {w->AppListBox->CellTextAt(row, 1), w->AppListBox->CellTextAt(row, 2)};
        }
        return {};
    }

private slots:
    void initTestCase() { startMainWindowTestCase(m_dir); }
    void init()
    {
        m_fakes = beginMainWindowTest({QStringLiteral("Editor"), QStringLiteral("Mail")});
        m_modal = new framework::ModalRecorder;
    }
    void cleanup()
    {
        endMainWindow();
        delete m_modal;
        delete m_fakes;
    }

    void pausedApplicationStaysPausedInANewWindow()
    {
        MainWindow *first = MainWindow::instance();
        VirtualClock::advance(60);
        tables::AppTables &t = tables::Tables();
        t.AppCPUList.insert(QStringLiteral("Editor"), QStringLiteral("12.5%"));
        // Marking Editor paused after its CPU text is set lets the new window find that text under
        // the kept key.
        t.MarkPaused(QStringLiteral("Editor"));
        t.AppCPUList.insert(QStringLiteral("Mail"), QStringLiteral("3%"));
        delete first;
        // Pending deletes are flushed so existing() sees the window as gone and instance() builds
        // a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!MainWindow::existing());

        MainWindow *w = MainWindow::instance();
        QCOMPARE(w->AppStateList.value(QStringLiteral("Editor")), tables::Paused);
        QCOMPARE(w->AppCPUList.value(tables::AppTables::KeptKey(QStringLiteral("Editor"))), QStringLiteral("12.5%"));
        // The first real rows, with monitoring on and no sampling pass running.
        w->show();
        VirtualClock::advance(60);
        w->cpuAnalysisTimer->setEnabled(false);
        w->IsAppMonitoringPaused = false;
        Quolvex::app()->IsAnalyzing = false;
        w->ReplaceLoadingWithRealData();
        // A paused application shows Paused in both its state and third columns, while Mail's
        // state column shows Active.
        QCOMPARE(rowOf(w, QStringLiteral("Editor")), (QStringList{tables::Paused, tables::Paused}));
        QCOMPARE(rowOf(w, QStringLiteral("Mail")).value(0), tables::Active);

        // The resume finds the text kept before the window was closed.
        QVERIFY(t.MarkActive(QStringLiteral("Editor")));
        QCOMPARE(t.AppCPUList.value(QStringLiteral("Editor")), QStringLiteral("12.5%"));
        QVERIFY(!t.AppCPUList.contains(tables::AppTables::KeptKey(QStringLiteral("Editor"))));
    }
};

QUOLVEX_TEST_MAIN(ReopenTest)
#include "tst_reopen.moc"
