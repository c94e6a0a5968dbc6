// The header and the footer follow the rows the main window shows, however
// they came: a rebuild that drops rows counts the footer again, the pause
// button acts on a row the program selected before it was sampled, and a
// window opened again shows its own selection from its first display.

#include "framework/modal.h"
#include "mainwindow/loadingwindow.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/testmain.h"

#include <QTest>
#include <csignal>

using framework::ModalRecorder;
using framework::VirtualClock;
using namespace testsupport;

namespace {
// Empty when the header shows the selection, else what it shows instead.
QString headerMismatch(MainWindow *w)
{
    const int row = w->AppListBox->SelectedRowIndex();
    const QString expected = row < 0 ? QStringLiteral("No selection") : w->AppListBox->CellTextAt(row, 0).trimmed();
    const bool pausable = row >= 0;
    if (w->AppVersionLabel->text() == expected && w->PauseButton_MainW->isEnabled() == pausable)
        return {};
    return QStringLiteral("row %1: header \"%2\", pause %3")
        .arg(row)
        .arg(w->AppVersionLabel->text())
        .arg(w->PauseButton_MainW->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"));
}
} // namespace

class FollowRowsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    PlatformFakes *m_fakes = nullptr;
    ModalRecorder *m_modal = nullptr;

    void runApps(const QStringList &names)
    {
        m_fakes->desktop.names = names;
        for (const QString &n : names)
            m_fakes->processTable.add(n);
    }

    MainWindow *openShown() { return openMainWindow(true); }

private slots:
    void initTestCase() { startMainWindowTestCase(m_dir); }
    void init()
    {
        m_fakes = beginMainWindowTest();
        m_modal = new ModalRecorder;
    }
    void cleanup()
    {
        endMainWindow();
        endSingleWindow<LoadAppLaunch>();
        Quolvex::app()->SetExcludedApps({});
        delete m_modal;
        delete m_fakes;
    }

    void footerCountsTheRowsAfterARebuild_data()
    {
        QTest::addColumn<QStringList>("quit");
        QTest::addColumn<QStringList>("excluded");
        QTest::addColumn<bool>("suspended");
        QTest::addColumn<QString>("footer");
        const QString onePaused = QStringLiteral("3 apps · 1 paused · Speed improved by 12.5%");
        QTest::newRow("an application quit") << QStringList{"Mail"} << QStringList() << false << onePaused;
        QTest::newRow("the paused application quit") << QStringList{"Editor"} << QStringList() << false
                                                     << QStringLiteral("3 apps");
        QTest::newRow("an application excluded") << QStringList() << QStringList{"Viewer"} << false << onePaused;
        // The notice counts nothing; it stays until monitoring resumes.
        QTest::newRow("monitoring paused") << QStringList{"Mail"} << QStringList() << true
                                           << QStringLiteral("Monitoring paused in background");
    }
    void footerCountsTheRowsAfterARebuild()
    {
        QFETCH(QStringList, quit);
        QFETCH(QStringList, excluded);
        QFETCH(bool, suspended);
        QFETCH(QString, footer);

        runApps({"Editor", "Mail", "Player", "Viewer"});
        tables::Tables().Record(QStringLiteral("Editor"), tables::Active, QStringLiteral("12.5%"));
        tables::Tables().MarkPaused(QStringLiteral("Editor"));
        MainWindow *w = openShown();
        w->RefreshAppList();
        QCOMPARE(w->AppListBox->RowCount(), 4);
        QVERIFY2(w->LblTotalCPU->text().startsWith(QStringLiteral("4 apps · 1 paused")),
                 qPrintable(w->LblTotalCPU->text()));

        for (const QString &n : quit) {
            m_fakes->desktop.names->removeAll(n);
            m_fakes->processTable.removeAll(n);
        }
        Quolvex::app()->SetExcludedApps(excluded);
        if (suspended)
            MonitoringManager::Suspend();
        w->cpuAnalysisTimer->setEnabled(false);
        w->RefreshAppList();

        QCOMPARE(w->AppListBox->RowCount(), 3);
        QCOMPARE(w->LblTotalCPU->text(), footer);
    }

    // Started with no application, three start, the window comes forward:
    // the rebuild selects the first row before any pass sampled it.
    void pauseButtonActsOnARowTheProgramSelected()
    {
        MainWindow *w = openShown();
        QCOMPARE(w->AppListBox->RowCount(), 0);
        QCOMPARE(headerMismatch(w), QString());

        runApps({"Editor", "Mail", "Player"});
        activate(w);
        QCOMPARE(w->AppListBox->SelectedRowIndex(), 0);
        QVERIFY(!w->AppStateList.contains(QStringLiteral("Editor")));
        QCOMPARE(headerMismatch(w), QString());
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("⏸ Pause"));

        // A press does nothing on a greyed button.
        w->PauseButton_MainW->click();
        QCOMPARE(m_fakes->processTable.signalsSentTo(QStringLiteral("Editor")), QList<int>{SIGSTOP});
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("▶ Resume"));
        w->PauseButton_MainW->click();
        QCOMPARE(m_fakes->processTable.signalsSentTo(QStringLiteral("Editor")), (QList<int>{SIGSTOP, SIGCONT}));
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("⏸ Pause"));
        QVERIFY(m_modal->boxes.isEmpty());
    }

    // Closed and brought back by a second launch: from its first display
    // until its first row is selected, the header shows what is selected.
    void reopenedWindowHeaderFollowsItsSelection()
    {
        runApps({"Editor", "Mail"});
        openShown();
        VirtualClock::advance(3000);
        endSingleWindow<MainWindow>(); // the tables stay

        Quolvex::app()->Event_AppleEventReceived(QStringLiteral("aevt"), QStringLiteral("rapp"));
        MainWindow *w = MainWindow::existing();
        QVERIFY(w && w->isVisible());
        for (int ms = 0; ms <= 3000; ms += 50) {
            QVERIFY2(headerMismatch(w).isEmpty(), qPrintable(QStringLiteral("%1 ms: ").arg(ms) + headerMismatch(w)));
            VirtualClock::advance(50);
        }
        QCOMPARE(w->AppVersionLabel->text(), QStringLiteral("Editor"));
    }
};

QUOLVEX_TEST_MAIN(FollowRowsTest)
#include "tst_followrows.moc"
