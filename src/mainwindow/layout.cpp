// The main window's frame and its controls with their design values. Positions
// are in the content area's coordinates at the design size of 350 x 341.

#include "framework/controls.h"
#include "framework/emojitext.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/mainwindow.h"

#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

using framework::Locks;
using framework::Timer;
using framework::makeButton;
using framework::makeTimer;
using framework::setPixelFont;

namespace {
// Every rectangle given to m_locks is measured against this size. Rectangles beyond it, as for the
// hidden controls, lie outside the content area at design size.
constexpr QSize kDesignSize(350, 341);

// The flags read left, top, right, bottom, as the names of all seven sets bear out.
const Locks kLeftTop{true, true, false, false};
const Locks kAll{true, true, true, true};
const Locks kLeftRightBottom{true, false, true, true};
const Locks kRightBottom{false, false, true, true};
const Locks kLeftBottom{true, false, false, true};
const Locks kTopRight{false, true, true, false};
const Locks kLeftTopRight{true, true, true, false};

// Emoji in colour; a text wider than the label ends with "…".
QLabel *emojiLabel(const char *name, QWidget *parent, const QColor &textColor)
{
    // The label is made as an EmojiLabel, then named and coloured by setUpLabel.
    return framework::setUpLabel(new framework::EmojiLabel(parent), name, textColor);
}
} // namespace

void MainWindow::Layout()
{
    // The design gives a white background colour with "has background colour"
    // off, so the standard window background shows: nothing to paint.
    setWindowTitle(QStringLiteral("Quolvex"));
    // The content bounds are written before the height is set and applyHeightLimits runs below.
    m_minContentWidth = 350;
    m_maxContentWidth = 10000;
    m_minContentHeight = 50;
    m_maxContentHeight = 10000;
    // The width goes to the design width at once and the current height is kept. The height then
    // goes through SetWindowHeight, which the height-fit code also uses.
    resize(kDesignSize.width(), height());
    SetWindowHeight(kDesignSize.height());
    applyHeightLimits();
}

void MainWindow::CreateControls()
{
    // The list and footer are made first and the header and the remaining timers second.
    // ConnectListActions runs last, so every control it may reach already exists.
    _CreateControls0();
    _CreateControls1();
    ConnectListActions();
}

void MainWindow::_CreateControls0()
{
    QWidget *content = centralWidget();
    // Made before any control so that each add below has a layout to go to. The footer gets its
    // own layout further down.
    m_locks = new framework::LockLayout(content, kDesignSize);

    // 1. The application list.
    AppListBox = new framework::ListBox(content);
    AppListBox->setObjectName(QStringLiteral("AppListBox"));
    // Column 0 holds the name, column 1 the state (read by UpdatePauseButtonState) and column 2
    // the impact.
    AppListBox->SetColumnCount(3);
    AppListBox->SetHeaders({QStringLiteral("    Apps"), QStringLiteral("State"), QStringLiteral("Impact")});
    AppListBox->SetNameColumn(0);
    {
        QHeaderView *h = AppListBox->horizontalHeader();
        // Only the name column stretches. State and impact keep fixed widths, so extra window
        // width all goes to the names.
        h->setSectionResizeMode(0, QHeaderView::Stretch);
        h->setSectionResizeMode(1, QHeaderView::Fixed);
        h->setSectionResizeMode(2, QHeaderView::Fixed);
        h->setSectionsClickable(true);
        h->setSectionsMovable(false);
        h->setStretchLastSection(false);
        h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Heading row and border take 25 points, as the height fit counts.
        h->setFixedHeight(23);
    }
    // The impact column is 195 wide, which leaves the name column 155 at the design width of 350.
    AppListBox->setColumnWidth(2, 195);
    AppListBox->setColumnHidden(1, true); // data column: read and written, never seen
    // 32 is the row height SetWindowHeightInstantly counts per row. AdjustWindowHeightToList reads
    // the header's default section size instead.
    AppListBox->SetDefaultRowHeight(32);
    // Shift and Ctrl can select several rows. eventFilter below keeps at least one row selected.
    AppListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AppListBox->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    AppListBox->setAttribute(Qt::WA_MacShowFocusRect, false);
    AppListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AppListBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    AppListBox->setSortingEnabled(false);
    AppListBox->setDragEnabled(false);
    setPixelFont(AppListBox, 12);
    AppListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list spans y 56 to 309, where the footer begins. All four flags are set.
    m_locks->add(AppListBox, QRect(0, 56, 350, 253), kAll);
    connect(AppListBox, &framework::ListBox::SelectionChanged, this, &MainWindow::AppListBox_SelectionChanged);
    connect(AppListBox, &QAbstractItemView::doubleClicked, this, [this] { AppListBox_DoublePressed(); });
    // The filter goes on the viewport, not the list, because mouse presses over the rows arrive at
    // the viewport.
    AppListBox->viewport()->installEventFilter(this);
    AppListBox->paintCellBackground = [this](QPainter *g, int row, int col, const QRect &r, bool sel) {
        return AppListBox_PaintCellBackground(g, row, col, r, sel);
    };
    AppListBox->paintCellText = [this](QPainter *g, int row, int col, const QRect &r, bool sel) {
        return AppListBox_PaintCellText(g, row, col, r, sel);
    };
    connect(AppListBox, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menu builder receives the press point in viewport coordinates, and the chosen action
        // goes to AppListBox_ContextualMenuItemSelected.
        framework::popUpContextMenu(
            this, AppListBox->viewport(), pos,
            [&](QMenu *menu) { return AppListBox_ConstructContextualMenu(menu, pos.x(), pos.y()); },
            [this](QAction *a) { AppListBox_ContextualMenuItemSelected(a); });
    });
    connect(AppListBox->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { AppListBox_HeaderPressed(column); });
    // No cell is editable, so no cell ever takes the focus as an editor
    // (CellFocusReceived is never raised).

    // 2. The toolbar member is made with the toolbar commands.

    // 3. Footer label.
    LblTotalCPU = emojiLabel("LblTotalCPU", content, listactions::glyphColour(false, palette()));
    LblTotalCPU->setText(QStringLiteral("Loading app list..."));
    LblTotalCPU->setAlignment(Qt::AlignCenter);
    setPixelFont(LblTotalCPU, 11);
    m_locks->add(LblTotalCPU, QRect(0, 309, 350, 32), kLeftRightBottom);
    // A second layout, inside the footer at its own design size of 350 x 32, carries the refresh
    // glyph with the footer.
    m_footerLocks = new framework::LockLayout(LblTotalCPU, QSize(350, 32));

    // 4. Refresh glyph, inside the footer (its rectangle 318,314 in window terms).
    ReloadAction = emojiLabel("ReloadAction", LblTotalCPU, listactions::glyphColour(true, palette()));
    ReloadAction->setText(QStringLiteral("↻"));
    ReloadAction->setToolTip(QStringLiteral("Refresh apps list (Ctrl+R)"));
    ReloadAction->setAlignment(Qt::AlignCenter);
    // 314 - 309 turns the glyph's window-space top of 314 into 5 inside the footer.
    m_footerLocks->add(ReloadAction, QRect(318, 314 - 309, 17, 20), kTopRight);
    // WA_Hover together with the filter delivers Enter and Leave events to eventFilter for the
    // hover handlers.
    ReloadAction->setAttribute(Qt::WA_Hover);
    ReloadAction->installEventFilter(this);

    // 5-10. Hidden buttons.
    Button1 = makeButton(content, "Button1", QStringLiteral("Refresh"), this, &MainWindow::Button1_Pressed);
    // Placed at y 701 or lower, below the 341 design height. The loop further down hides it in any
    // case.
    m_locks->add(Button1, QRect(183, 765, 80, 20), kRightBottom);
    RelaunchBtn = makeButton(content, "RelaunchBtn", QStringLiteral("Relaunch"), this,
                             &MainWindow::RelaunchBtn_Pressed);
    m_locks->add(RelaunchBtn, QRect(304, 733, 89, 20), kLeftBottom);
    PauseButton = makeButton(content, "PauseButton", QStringLiteral("⏸ Pause"), this, &MainWindow::PauseButton_Pressed);
    m_locks->add(PauseButton, QRect(183, 733, 77, 20), kRightBottom);
    infosButton = makeButton(content, "infosButton", QStringLiteral("Infos"), this, &MainWindow::infosButton_Pressed);
    m_locks->add(infosButton, QRect(183, 701, 66, 20), kRightBottom);
    InfosButton_MainW = makeButton(content, "InfosButton_MainW", QStringLiteral("ℹ Infos"), this,
                                   &MainWindow::InfosButton_MainW_Pressed);
    InfosButton_MainW->setToolTip(QStringLiteral("View detailed information about the selected application."));
    m_locks->add(InfosButton_MainW, QRect(270, 701, 61, 20), kTopRight);
    ForcequitBtn = makeButton(content, "ForcequitBtn", QStringLiteral("Force Quit…"), this,
                              &MainWindow::ForcequitBtn_Pressed);
    m_locks->add(ForcequitBtn, QRect(20, 900, 101, 20), kLeftTop);

    // 11-17. Hidden labels and toolbar-demo buttons.
    Label1 = emojiLabel("Label1", content, Qt::black);
    Label1->setText(QStringLiteral("Untitled"));
    m_locks->add(Label1, QRect(12, 733, 172, 20), kLeftTop);
    ToggleToolbar = makeButton(content, "ToggleToolbar", QStringLiteral("Hide"), this,
                               &MainWindow::ToggleToolbar_Pressed);
    m_locks->add(ToggleToolbar, QRect(309, 765, 80, 20), kLeftTop);
    ToggleContainer = makeButton(content, "ToggleContainer", QStringLiteral("Toggle"), this,
                                 &MainWindow::ToggleContainer_Pressed);
    m_locks->add(ToggleContainer, QRect(309, 797, 80, 20), kLeftTop);
    Label3 = emojiLabel("Label3", content, Qt::black);
    Label3->setText(QStringLiteral("Folder"));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_locks->add(Label3, QRect(-9, 765, 69, 20), kLeftTop);
    Label4 = emojiLabel("Label4", content, Qt::black);
    Label4->setText(QStringLiteral("Custom"));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_locks->add(Label4, QRect(-9, 701, 69, 20), kLeftTop);
    ToggleContainer1 = makeButton(content, "ToggleContainer1", QStringLiteral("Toggle"), this,
                                  &MainWindow::ToggleContainer1_Pressed);
    m_locks->add(ToggleContainer1, QRect(309, 829, 80, 20), kLeftTop);
    Label2 = emojiLabel("Label2", content, Qt::black);
    Label2->setText(QStringLiteral("Toolbar Style"));
    m_locks->add(Label2, QRect(20, 797, 91, 20), kLeftTop);

    // 18. Toolbar-style pop-up: no row selected at creation (design index 6 is
    // beyond its rows). Selecting a row from code runs its handler: the opening
    // builds the toolbar that way.
    PopupMenu1 = new QComboBox(content);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addItems({QStringLiteral("Automatic"), QStringLiteral("Expanded"), QStringLiteral("Preferences"),
                          QStringLiteral("Unified"), QStringLiteral("Unified Compact")});
    // -1 leaves no row selected. The connect comes only afterwards, so this change runs no
    // handler.
    PopupMenu1->setCurrentIndex(-1);
    m_locks->add(PopupMenu1, QRect(18, 829, 111, 20), kLeftTop);
    // From here on every index change, including one made from code, runs
    // PopupMenu1_SelectionChanged.
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, [this](int) { PopupMenu1_SelectionChanged(); });

    ShowCustomize = makeButton(content, "ShowCustomize", QStringLiteral("Customize"), this,
                               &MainWindow::ShowCustomize_Pressed);
    m_locks->add(ShowCustomize, QRect(217, 797, 80, 20), kLeftTop);
    ToggleEnabled = makeButton(content, "ToggleEnabled", QStringLiteral("Toggle"), this,
                               &MainWindow::ToggleEnabled_Pressed);
    m_locks->add(ToggleEnabled, QRect(414, 836, 80, 20), kLeftTop);

    // 21. CPU gain label.
    CPUGainLabel = emojiLabel("CPUGainLabel", content, QColor(0x42, 0x42, 0x42));
    CPUGainLabel->setText(QStringLiteral("Pause an app to boost your speed"));
    setPixelFont(CPUGainLabel, 11);
    m_locks->add(CPUGainLabel, QRect(-68, 861, 199, 20), kLeftTop);

    // Every control in this list is hidden straight after creation, wherever its rectangle lies.
    for (QWidget *w : {static_cast<QWidget *>(Button1), static_cast<QWidget *>(RelaunchBtn),
                       static_cast<QWidget *>(PauseButton), static_cast<QWidget *>(infosButton),
                       static_cast<QWidget *>(InfosButton_MainW), static_cast<QWidget *>(ForcequitBtn),
                       static_cast<QWidget *>(Label1), static_cast<QWidget *>(ToggleToolbar),
                       static_cast<QWidget *>(ToggleContainer), static_cast<QWidget *>(Label3),
                       static_cast<QWidget *>(Label4), static_cast<QWidget *>(ToggleContainer1),
                       static_cast<QWidget *>(Label2), static_cast<QWidget *>(PopupMenu1),
                       static_cast<QWidget *>(ShowCustomize), static_cast<QWidget *>(ToggleEnabled),
                       static_cast<QWidget *>(CPUGainLabel)})
        w->hide();

    // 22. Refresh progress bar, hidden and indeterminate: a thin strip along
    // the top of the footer, under the list's last row and above the footer's
    // line, so that it covers neither.
    ProgressRefreshBar = new QProgressBar(content);
    ProgressRefreshBar->setObjectName(QStringLiteral("ProgressRefreshBar"));
    // A range of 0 to 0 makes QProgressBar show a busy, indeterminate bar.
    ProgressRefreshBar->setRange(0, 0);
    ProgressRefreshBar->setValue(0);
    ProgressRefreshBar->setTextVisible(false);
    // x -4 with a width of 359 runs past both sides of the 350 wide content. It is 5 high and
    // starts at the footer's top, 309.
    m_locks->add(ProgressRefreshBar, QRect(-4, 309, 359, 5), kLeftRightBottom);
    ProgressRefreshBar->hide();

    // 23-28. Timers and the refresh thread.
    ProgressBarHideTimer = makeTimer(this, "ProgressBarHideTimer", 1000, Timer::RunMode::Off,
                                     &MainWindow::ProgressBarHideTimer_Action);
    ProgressBarAnimationTimer = makeTimer(this, "ProgressBarAnimationTimer", 10, Timer::RunMode::Off,
                                          &MainWindow::ProgressBarAnimationTimer_Action);
    RefreshThread = new framework::CoopThread(this);
    RefreshThread->setObjectName(QStringLiteral("RefreshThread"));
    // RefreshAppsAndStartAnalysis and StartInitialCPUAnalysis start this thread, and it runs
    // RefreshThread_Run.
    RefreshThread->run = [this] { RefreshThread_Run(); };
    // Starts in Off mode. The pause host's StartSamplingTimer switches it to Multiple the first
    // time sampling is needed.
    cpuAnalysisTimer = makeTimer(this, "cpuAnalysisTimer", 200, Timer::RunMode::Off,
                                 &MainWindow::cpuAnalysisTimer_Action);
    // Made in Single mode, unlike the Off timers around it.
    ApplyRefreshedDataTimer = makeTimer(this, "ApplyRefreshedDataTimer", 50, Timer::RunMode::Single,
                                        &MainWindow::ApplyRefreshedDataTimer_Action);
    // Made in Multiple mode with a 5000 interval. EnableRefreshTimer turns it on again.
    AutoRefreshTimer = makeTimer(this, "AutoRefreshTimer", 5000, Timer::RunMode::Multiple,
                                 &MainWindow::AutoRefreshTimer_Action);

    // 29. List overlay: beyond the right edge until the opening moves it.
    AppListBoxOverlay = new framework::Canvas(content);
    AppListBoxOverlay->setObjectName(QStringLiteral("AppListBoxOverlay"));
    AppListBoxOverlay->setFocusPolicy(Qt::NoFocus);
    AppListBoxOverlay->paint = [this](QPainter &g) { AppListBoxOverlay_Paint(g); };
    // Placed at x 497, past the 350 design width, and hidden.
    m_locks->add(AppListBoxOverlay, QRect(497, 209, 350, 253), kAll);
    AppListBoxOverlay->hide();
}

void MainWindow::_CreateControls1()
{
    QWidget *content = centralWidget();

    PauseDelayTimer = makeTimer(this, "PauseDelayTimer", 1000, Timer::RunMode::Off,
                                &MainWindow::PauseDelayTimer_Action);

    // Header: pause button at the right, icon at the left, name beside it.
    PauseButton_MainW = makeButton(content, "PauseButton_MainW", QStringLiteral("⏸ Pause"), this,
                                   &MainWindow::PauseButton_MainW_Pressed);
    PauseButton_MainW->setDefault(true);
    // The flags pin it to the top and right, so it follows the right edge when the window widens.
    m_locks->add(PauseButton_MainW, QRect(254, 17, 78, 20), kTopRight);

    AppIconCanvas = new framework::Canvas(content);
    AppIconCanvas->setObjectName(QStringLiteral("AppIconCanvas"));
    AppIconCanvas->setFocusPolicy(Qt::NoFocus);
    AppIconCanvas->setContextMenuPolicy(Qt::CustomContextMenu);
    m_locks->add(AppIconCanvas, QRect(16, 9, 38, 38), kLeftTop);
    AppIconCanvas->paint = [this](QPainter &g) { AppIconCanvas_Paint(g); };
    connect(AppIconCanvas, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        framework::popUpContextMenu(
            this, AppIconCanvas, pos,
            [&](QMenu *menu) { return AppIconCanvas_ConstructContextualMenu(menu, pos.x(), pos.y()); },
            [this](QAction *a) { AppIconCanvas_ContextualMenuItemSelected(a); });
    });
    AppIconCanvas->installEventFilter(this);

    // Black is the design's colour for a light window; a dark one takes its
    // own text colour so the name stays readable.
    AppVersionLabel = emojiLabel("AppVersionLabel", content,
                                listactions::isDark(palette()) ? palette().color(QPalette::WindowText)
                                                               : QColor(Qt::black));
    AppVersionLabel->setText(QStringLiteral("App name"));
    setPixelFont(AppVersionLabel, 12);
    // Left, top and right are set, so the name label widens with the window.
    m_locks->add(AppVersionLabel, QRect(63, 18, 150, 20), kLeftTopRight);

    SelectFirstAppTimer = makeTimer(this, "SelectFirstAppTimer", 200, Timer::RunMode::Off,
                                    &MainWindow::SelectFirstAppTimer_Action);
    AutoSelectTimer = makeTimer(this, "AutoSelectTimer", 300, Timer::RunMode::Off, &MainWindow::AutoSelectTimer_Action);
    DelayedRefreshTimer = makeTimer(this, "DelayedRefreshTimer", 2000, Timer::RunMode::Off,
                                    &MainWindow::DelayedRefreshTimer_Action);
    // Each tick of ResizeWindowTimer_Action moves a quarter of the remaining distance, rounded up,
    // and the animation stops after 100 ticks at most. Example: 341 to 200 moves 36 on the first
    // tick, then 27.
    ResizeWindowTimer = makeTimer(this, "ResizeWindowTimer", 3, Timer::RunMode::Off,
                                  &MainWindow::ResizeWindowTimer_Action);
    // TriggerAdjustWindowHeight sets this timer to Single and enables it. Its action disables it
    // again before fitting the height.
    DelayedResizeTimer = makeTimer(this, "DelayedResizeTimer", 100, Timer::RunMode::Off,
                                   &MainWindow::DelayedResizeTimer_Action);
    DelayedHeightFixTimer = makeTimer(this, "DelayedHeightFixTimer", 100, Timer::RunMode::Off,
                                      &MainWindow::DelayedHeightFixTimer_Action);
    DelayedRefreshSelectedApp = makeTimer(this, "DelayedRefreshSelectedApp", 250, Timer::RunMode::Off,
                                          &MainWindow::DelayedRefreshSelectedApp_Action);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *e)
{
    // Only presses on the list's viewport enter this branch.
    if (AppListBox && watched == AppListBox->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(e);
        const QPoint p = me->position().toPoint();
        // When AppListBox_MouseDown returns true, the press is swallowed before the selection
        // rules below are applied.
        if (AppListBox_MouseDown(p.x(), p.y()))
            return true;
        // The user cannot take the last selected row out of the selection:
        // neither by a press below the rows nor by a Ctrl-press on that row.
        if (me->button() == Qt::LeftButton && AppListBox->SelectedRowCount() > 0) {
            const QModelIndex idx = AppListBox->indexAt(p);
            // A left press below the rows is swallowed while any row is selected, so the selection
            // stays as it is.
            if (!idx.isValid())
                return true;
            // With exactly one row selected, a Ctrl press on that row would leave nothing
            // selected, so that press is swallowed.
            if ((me->modifiers() & Qt::ControlModifier) && AppListBox->SelectedRowCount() == 1
                && AppListBox->RowSelectedAt(idx.row()))
                return true;
        }
        // Every other press goes on to the list.
        return false;
    }
    if (watched == ReloadAction) {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            const QPoint p = static_cast<QMouseEvent *>(e)->position().toPoint();
            // ReloadAction_MouseDown's result decides whether the press stops here.
            return ReloadAction_MouseDown(p.x(), p.y());
        }
        case QEvent::Enter:
            // Enter and Leave run the hover handlers, then still pass on.
            ReloadAction_MouseEnter();
            break;
        case QEvent::Leave:
            ReloadAction_MouseExit();
            break;
        default:
            break;
        }
        return false;
    }
    // A double click on the icon runs the handler and is always consumed.
    if (watched == AppIconCanvas && e->type() == QEvent::MouseButtonDblClick) {
        const QPoint p = static_cast<QMouseEvent *>(e)->position().toPoint();
        AppIconCanvas_DoublePressed(p.x(), p.y());
        return true;
    }
    // Events for every other watched object go to the base class.
    return QMainWindow::eventFilter(watched, e);
}
