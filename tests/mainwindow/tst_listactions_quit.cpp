// Quitting a paused application continues it first; the footer then stops
// counting it as paused.
#include "support/mainwindow_shell_fixture.h"
#include "support/testmain.h"

#include <QTest>
#include <csignal>

using namespace testsupport;

// Checks that quitting a paused app from the list first resumes it and that the footer count
// follows. The test seeds a process table with a stopped "editor" and fills the list and state
// tables by hand, so the footer reads one paused app. It then calls ResumeBeforeQuit and checks
// the signal sent, the row's state cell and the footer text.
class TestListActionsQuit : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { prepareMainWindowTestEnvironment(m_dir); }

    void resumeBeforeQuitRecountsTheFooter()
    {
        // Resets first, so the footer count below depends only on the rows and table entries added
        // by hand.
        resetProgramState();
        PlatformFakes fakes;
        fakes.processTable.add(QStringLiteral("editor"), 'T');
        MainWindow *w = MainWindow::instance();
        const QString paused = QStringLiteral("😴 Paused");
        w->AppListBox->RemoveAllRows();
        w->AppListBox->AddRow({QStringLiteral("editor"), paused, paused});
        w->AppListBox->AddRow({QStringLiteral("mail"), QStringLiteral("Active"), QString()});
        w->AppStateList.insert(QStringLiteral("editor"), paused);
        w->AppCPUList.insert(QStringLiteral("editor_LastUsage"), QStringLiteral("12%"));
        w->UpdateCPULabel();
        QCOMPARE(w->LblTotalCPU->text(), QStringLiteral("2 apps · 1 paused"));

        QVERIFY(w->ResumeBeforeQuit(QStringLiteral("editor")));
        // The list comparison needs exactly one SIGCONT: any second or different signal sent to
        // the process would fail it.
        QCOMPARE(fakes.processTable.signalsSentTo(QStringLiteral("editor")), (QList<int>{SIGCONT}));
        QCOMPARE(w->AppListBox->CellTextAt(0, 1), QStringLiteral("Active"));
        // The footer drops the paused part and keeps the app count of 2.
        QCOMPARE(w->LblTotalCPU->text(), QStringLiteral("2 apps"));
        endMainWindow();
    }
};

QUOLVEX_TEST_MAIN(TestListActionsQuit)
#include "tst_listactions_quit.moc"
