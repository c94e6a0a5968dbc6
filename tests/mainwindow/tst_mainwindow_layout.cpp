// The main window's controls: design geometry, locks, hidden controls, the
// list's columns, the timers' design values, the loading window.

#include "mainwindow/loadingwindow.h"
#include "mainwindow/mainmenubar.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/testmain.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

using framework::Timer;
using framework::VirtualClock;
using namespace testsupport;

// Checks the main window's design layout against fixed values. Each test gets a fresh window from
// the shell fixture, built on two fake desktop apps and torn down in cleanup. The tests cover
// control geometry and visibility at creation, how anchored controls move when the window grows,
// and that the refresh bar never overlaps visible rows or the footer text. They also cover the
// list's columns, each timer's design period and mode, and the loading window's design.
class MainWindowLayoutTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Owned here: returned by init's fixture call and deleted in cleanup, so no fake state carries
    // from one test to the next.
    PlatformFakes *m_fakes = nullptr;

private slots:
    void initTestCase() { startMainWindowTestCase(m_dir); }
    void init() { m_fakes = beginMainWindowTest({QStringLiteral("Editor"), QStringLiteral("Mail")}); }
    void cleanup()
    {
        // The window ends before the fakes are deleted, the reverse of the order init builds them
        // in.
        endMainWindow();
        delete m_fakes;
    }

    void designGeometryAtCreation()
    {
        MainWindow *w = MainWindow::instance();
        // The window starts at the design height 341 and is not shown; min and max heights are
        // still the wide bounds that hold before any fit locks them.
        QCOMPARE(w->WindowHeight(), 341);
        QCOMPARE(w->width(), 350);
        QCOMPARE(w->MinimumWindowHeight(), 50);
        QCOMPARE(w->MaximumWindowHeight(), 10000);
        QVERIFY(!w->isVisible());

        // Each case names a control, its design rectangle in its parent's coordinates, and whether
        // it is unhidden. isHidden is compared rather than isVisible because the window is not
        // shown, so isVisible is false for every child.
        struct Case {
            QWidget *control;
            QRect rect;
            bool visible;
        };
        // Controls placed below the 341-pixel window or at negative x keep their design positions
        // but are hidden, so those rectangles only fix where the designer left them.
        const QList<Case> cases = {
            {w->AppListBox, {0, 56, 350, 253}, true},
            {w->LblTotalCPU, {0, 309, 350, 32}, true},
            {w->ReloadAction, {318, 5, 17, 20}, true}, // inside the footer
            {w->ProgressRefreshBar, {-4, 309, 359, 5}, false}, // along the footer's top
            {w->PauseButton_MainW, {254, 17, 78, 20}, true},
            {w->AppIconCanvas, {16, 9, 38, 38}, true},
            // The opening shows the empty selection: "No selection" at left 64.
            {w->AppVersionLabel, {64, 18, 150, 20}, true},
            {w->RelaunchBtn, {304, 733, 89, 20}, false},
            {w->PauseButton, {183, 733, 77, 20}, false},
            {w->ForcequitBtn, {20, 900, 101, 20}, false},
            {w->CPUGainLabel, {-68, 861, 199, 20}, false},
            {w->PopupMenu1, {18, 829, 111, 20}, false},
            {w->ToggleEnabled, {414, 836, 80, 20}, false},
            // The opening moved the overlay to the left edge, hidden.
            {w->AppListBoxOverlay, {0, 209, 350, 253}, false},
        };
        for (const Case &c : cases) {
            // A null control fails here with a message instead of crashing on geometry().
            QVERIFY2(c.control, "control missing");
            QCOMPARE(c.control->geometry(), c.rect);
            QCOMPARE(!c.control->isHidden(), c.visible);
        }
        // ReloadAction is a child of the footer label, which is why its rectangle above is in
        // footer coordinates: y 5 inside a 32-high footer.
        QCOMPARE(w->ReloadAction->parentWidget(), w->LblTotalCPU);
        QCOMPARE(w->LblTotalCPU->text(), QStringLiteral("Loading app list..."));
        QCOMPARE(w->ReloadAction->text(), QStringLiteral("↻"));
        // The glyph's tip names the refresh command's own key on this desktop.
        const QKeySequence refreshKey = MainMenuBar::instance().item(QStringLiteral("FileForcerefreshapplist"))->shortcut();
        QCOMPARE(w->ReloadAction->toolTip(),
                 QStringLiteral("Refresh apps list (%1)").arg(refreshKey.toString(QKeySequence::NativeText)));
        QCOMPARE(w->AppVersionLabel->text(), QStringLiteral("No selection"));
        QVERIFY(!w->PauseButton_MainW->isEnabled());
        QCOMPARE(w->ForcequitBtn->text(), QStringLiteral("Force Quit…"));
        QCOMPARE(w->CPUGainLabel->text(), QStringLiteral("Pause an app to boost your speed"));
        // Colours are read from each widget's WindowText palette role, the role a QLabel draws its
        // text with.
        QCOMPARE(w->LblTotalCPU->palette().color(QPalette::WindowText), QColor(0x5E, 0x5E, 0x5E));
        QCOMPARE(w->ReloadAction->palette().color(QPalette::WindowText), QColor(0x45, 0x45, 0x45));
        QCOMPARE(w->CPUGainLabel->palette().color(QPalette::WindowText), QColor(0x42, 0x42, 0x42));
        // Outside text never renders as markup.
        QCOMPARE(w->AppVersionLabel->textFormat(), Qt::PlainText);
        QCOMPARE(w->LblTotalCPU->textFormat(), Qt::PlainText);
        QCOMPARE(w->PopupMenu1->count(), 5);
    }

    void locksFollowTheWindow()
    {
        MainWindow *w = MainWindow::instance();
        // The window is shown and exposed first, so the locks are checked on a laid-out window
        // rather than a hidden one.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->resize(450, w->height());
        w->SetWindowHeight(500);
        QCOMPARE(w->WindowHeight(), 500);
        // Worked: width grows 350→450 (+100) and height 341→500 (+159). So the list becomes
        // 450×412 (253+159), the footer moves from y 309 to 468, and ReloadAction and
        // PauseButton_MainW shift right by 100. AppVersionLabel widens 150→250, while
        // AppIconCanvas and the list's top stay put.
        QCOMPARE(w->AppListBox->geometry(), QRect(0, 56, 450, 412));
        QCOMPARE(w->LblTotalCPU->geometry(), QRect(0, 468, 450, 32));
        QCOMPARE(w->ReloadAction->geometry(), QRect(418, 5, 17, 20));
        QCOMPARE(w->ProgressRefreshBar->geometry(), QRect(-4, 468, 459, 5));
        QCOMPARE(w->PauseButton_MainW->geometry(), QRect(354, 17, 78, 20));
        QCOMPARE(w->AppVersionLabel->geometry(), QRect(64, 18, 250, 20));
        QCOMPARE(w->AppIconCanvas->geometry(), QRect(16, 9, 38, 38));
        QCOMPARE(w->AppListBoxOverlay->geometry(), QRect(0, 209, 450, 412));
        QCOMPARE(w->Label1->geometry(), QRect(12, 733, 172, 20));
        // These four controls stay hidden even once the window is shown.
        for (QWidget *hidden : {static_cast<QWidget *>(w->Button1), static_cast<QWidget *>(w->Label2),
                                static_cast<QWidget *>(w->ToggleContainer1), static_cast<QWidget *>(w->infosButton)})
            QVERIFY(!hidden->isVisible());

        // A control moved by code keeps its new place through later resizes.
        w->AppVersionLabel->move(22, 18);
        // Narrowing by 100 again: the moved label keeps x 22 and its width shrinks back to 150,
        // and height 341 restores the list's design rectangle.
        w->resize(350, w->height());
        QCOMPARE(w->AppVersionLabel->geometry(), QRect(22, 18, 150, 20));
        w->SetWindowHeight(341);
        QCOMPARE(w->AppListBox->geometry(), QRect(0, 56, 350, 253));
    }

    // While a refresh shows its bar, the bar covers no visible row of the list
    // and not the footer's line: with the window fitted to the rows (the last
    // row then ends at the list's foot), with the last row cut by the first
    // display's fit, and with a long list scrolled to its end.
    void refreshBarLeavesTheRowsClear_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("firstDisplayFit");
        QTest::addColumn<bool>("scrolledToEnd");
        // "fitted" uses the regular fit. "first display fit" uses the first-display fit, which is
        // 32 pixels shorter. The long list has 40 rows, more than any fit shows, and is scrolled
        // to its end.
        QTest::newRow("fitted") << 5 << false << false;
        QTest::newRow("first display fit") << 5 << true << false;
        QTest::newRow("long list at its end") << 40 << false << true;
    }
    void refreshBarLeavesTheRowsClear()
    {
        QFETCH(int, rows);
        QFETCH(bool, firstDisplayFit);
        QFETCH(bool, scrolledToEnd);
        QStringList names;
        // Rows are named App0 to App(rows-1) and become the desktop fake's app list before the
        // window opens.
        for (int i = 0; i < rows; ++i)
            names << QStringLiteral("App%1").arg(i);
        m_fakes->desktop.names = names;
        MainWindow *w = openMainWindow(true);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        framework::ListBox *list = w->AppListBox;
        QCOMPARE(list->RowCount(), rows);
        VirtualClock::advance(2000); // the opening's own fits
        if (firstDisplayFit)
            w->SetWindowHeightInstantly();
        else
            w->AdjustWindowHeightToList();
        // Another 2 s lets the chosen fit's animation end, so the window rests at TargetHeight
        // with the resize timer off before the bar appears.
        VirtualClock::advance(2000);
        QVERIFY(!w->ResizeWindowTimer->enabled());
        QCOMPARE(w->WindowHeight(), int(w->TargetHeight));

        // ApplyRefreshedData shows the bar the way a real refresh hand-off does.
        w->ApplyRefreshedData(); // a refresh: the bar shows
        QVERIFY(!w->ProgressRefreshBar->isHidden());
        if (scrolledToEnd)
            list->scrollToBottom();
        // Pending events are processed so scrolling and layout settle before any geometry is read.
        QCoreApplication::processEvents();

        QWidget *content = w->centralWidget();
        const QRect bar = w->ProgressRefreshBar->geometry();
        int seen = 0;
        for (int r = 0; r < list->RowCount(); ++r) {
            // Column 1 is hidden, so a row's span is the union of columns 0 and 2. Clipping to the
            // viewport keeps only its visible part, and rows scrolled out become empty and are
            // skipped.
            QRect row = list->visualRect(list->model()->index(r, 0)) | list->visualRect(list->model()->index(r, 2));
            row &= list->viewport()->rect();
            if (row.isEmpty())
                continue;
            ++seen;
            // Mapped into the central widget's coordinates so it can be compared with the bar's
            // geometry.
            row.moveTopLeft(list->viewport()->mapTo(content, row.topLeft()));
            QVERIFY2(!row.intersects(bar), qPrintable(QStringLiteral("row %1 at y %2..%3, bar at y %4..%5")
                                                          .arg(r)
                                                          .arg(row.top())
                                                          .arg(row.bottom())
                                                          .arg(bar.top())
                                                          .arg(bar.bottom())));
        }
        // At least one visible row must have been checked, or the loop would pass with nothing
        // tested.
        QVERIFY(seen > 0);
        // The footer's line, centred in the footer.
        QLabel *footer = w->LblTotalCPU;
        // The footer's text line is taken as the text's size centred in the label's rectangle,
        // then mapped like the rows.
        QRect line = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                         footer->fontMetrics().size(0, footer->text()), footer->rect());
        line.moveTopLeft(footer->mapTo(content, line.topLeft()));
        QVERIFY(!line.intersects(bar));
    }

    void listColumnsAndRows()
    {
        MainWindow *w = MainWindow::instance();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        framework::ListBox *list = w->AppListBox;
        // Three columns, with the middle one holding the state text and hidden. Row height is 32,
        // the same per-row step the height fit uses.
        QCOMPARE(list->ColumnCount(), 3);
        QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("    Apps"));
        QCOMPARE(list->horizontalHeaderItem(2)->text(), QStringLiteral("Impact"));
        QVERIFY(list->isColumnHidden(1));
        QCOMPARE(list->columnWidth(2), 195);
        QCOMPARE(list->verticalHeader()->defaultSectionSize(), 32);
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list->focusPolicy(), Qt::ClickFocus);
        list->AddRow({QStringLiteral("<b>Editor</b>"), QStringLiteral("Active"), QStringLiteral("⚪ Idle")});
        QCOMPARE(list->rowHeight(0), 32);
        // The hidden column still stores and returns its text.
        QCOMPARE(list->CellTextAt(0, 1), QStringLiteral("Active"));
        // Column 0 takes what column 2 leaves; widening widens column 0 alone.
        const int col0 = list->columnWidth(0);
        w->resize(w->width() + 60, w->height());
        QCOMPARE(list->columnWidth(2), 195);
        QCOMPARE(list->columnWidth(0), col0 + 60);
    }

    void timersDesignValues()
    {
        MainWindow *w = MainWindow::instance();
        // Runs from creation; the opening set its period and mode again.
        QCOMPARE(w->AutoRefreshTimer->runMode(), Timer::RunMode::Multiple);
        QVERIFY(w->AutoRefreshTimer->isActive());

        struct Case {
            Timer *timer;
            int period;
        };
        // Each of these timers is enabled yet in Off mode. Such a timer does not fire until code
        // gives it a run mode, as searchReselectionIsKept does for DelayedRefreshSelectedApp.
        const QList<Case> offTimers = {
            {w->ProgressBarHideTimer, 1000}, {w->ProgressBarAnimationTimer, 10}, {w->PauseDelayTimer, 1000},
            {w->SelectFirstAppTimer, 200},   {w->AutoSelectTimer, 300},         {w->DelayedRefreshTimer, 2000},
            {w->ResizeWindowTimer, 3},       {w->DelayedResizeTimer, 100},      {w->DelayedHeightFixTimer, 100},
            {w->DelayedRefreshSelectedApp, 250},
        };
        for (const Case &c : offTimers) {
            QCOMPARE(c.timer->runMode(), Timer::RunMode::Off);
            QCOMPARE(c.timer->period(), c.period);
            QVERIFY(c.timer->enabled());
        }
        // The hand-off timer fires once by itself, 50 ms after creation.
        QCOMPARE(w->ApplyRefreshedDataTimer->runMode(), Timer::RunMode::Single);
        // After 50 ms of virtual time it has fired once and its mode has dropped back to Off.
        VirtualClock::advance(50);
        QCOMPARE(w->ApplyRefreshedDataTimer->runMode(), Timer::RunMode::Off);
        // Enabled with its mode Off (the opening's first-row selector): it never fires.
        w->AppListBox->AddRow({QStringLiteral("Editor"), QStringLiteral("Active"), QString()});
        // The selection is cleared and a second passes; had SelectFirstAppTimer fired, the index
        // would no longer be -1.
        w->AppListBox->SetSelectedRowIndex(-1);
        VirtualClock::advance(1000);
        QCOMPARE(w->AppListBox->SelectedRowIndex(), -1);
    }

    void loadingWindowDesign()
    {
        MainWindow *w = MainWindow::instance();
        LoadAppLaunch *l = LoadAppLaunch::instance();
        // The loading window is shown without taking focus and without a close button, and its bar
        // has no maximum so it runs indeterminate.
        QCOMPARE(l->size(), QSize(350, 97));
        QCOMPARE(l->windowTitle(), QStringLiteral("Apps Loading"));
        QVERIFY(l->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(l->windowFlags() & Qt::WindowDoesNotAcceptFocus);
        QVERIFY(!(l->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(l->infoTxt->text(), QStringLiteral("🔍 Scanning for active apps…"));
        QCOMPARE(l->infoTxt->geometry(), QRect(0, 25, 356, 20));
        QCOMPARE(l->pbProgress->geometry(), QRect(31, 57, 289, 20));
        QCOMPARE(l->pbProgress->maximum(), 0); // indeterminate
        QCOMPARE(w->SelectFirstAppTimer->runMode(), Timer::RunMode::Off);
        QVERIFY(w->SelectFirstAppTimer->enabled());
        // instance() created it in this test, so the test deletes it; the shell tests end it
        // through endSingleWindow instead.
        delete l;
    }
};

QUOLVEX_TEST_MAIN(MainWindowLayoutTest)
#include "tst_mainwindow_layout.moc"
