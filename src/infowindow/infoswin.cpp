// The details window's frame, controls and handlers. Positions are in the
// content area's coordinates at the design size of 286 x 258.

#include "infowindow/infoswin.h"

#include "apphost/apphost.h"
#include "control/pauseresume.h"
#include "framework/displayname.h"
#include "framework/controls.h"
#include "framework/modal.h"
#include "infowindow/logic/cpugraph.h"
#include "infowindow/logic/iconlookup.h"
#include "infowindow/logic/infotexts.h"
#include "infowindow/pausehost.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/forcequitwindow.h"
#include "mainwindow/mainmenubar.h"
#include "mainwindow/mainwindow.h"
#include "monitor/cpuqueries.h"
#include "monitor/sampler.h"
#include "platform/processtable.h"
#include "tables/apptables.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainterPath>
#include <QThread>

#include <algorithm>
#include <cmath>

using framework::Locks;
using framework::Timer;
using framework::makeButton;
using framework::makeLabel;
using framework::makeTimer;

namespace {
// The lock sets used below, in the field order left, top, right, bottom of framework::Locks.
const Locks kLeftTop{true, true, false, false};
const Locks kLeftTopRight{true, true, true, false};
const Locks kTopRight{false, true, true, false};
const Locks kAll{true, true, true, true};
const Locks kLeftBottom{true, false, false, true};
const Locks kRightBottom{false, false, true, true};
const Locks kLeftRightBottom{true, false, true, true};

// The name label's text while no application is shown; ResetInfoWindow puts it back.
const QString kSelectedApp = QStringLiteral("Selected app");

// The window's buttons never take the focus from the list.
QPushButton *unfocusedButton(QWidget *parent, const char *name, const QString &caption)
{
    QPushButton *b = makeButton(parent, name, caption);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The arrow picture beside the icon: made at its first use and kept.
const QPixmap &arrowDown()
{
    // Built on the first call only: a filled downward triangle within a 10 x 18 transparent
    // picture, the size of Canvas1's rectangle.
    static const QPixmap picture = [] {
        QPixmap p(10, 18);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.moveTo(1, 6);
        path.lineTo(9, 6);
        path.lineTo(5, 12);
        path.closeSubpath();
        g.fillPath(path, QColor(0x6E, 0x6E, 0x6E));
        return p;
    }();
    return picture;
}

// The largest pixel size, up to the labels' design size, at which each label
// holds the widest text it will show; both labels take it, so they match.
void fitFontToWidth(const QList<QPair<QLabel *, QString>> &labelsAndWidest)
{
    // Starts from the first label's font and needs a non-empty list. A font sized in points
    // reports a pixel size of -1, and then the loop does not run.
    QFont f = labelsAndWidest.first().first->font();
    // Sizes are tried downward, and the loop stops at the first one where every label's widest
    // text fits its contents width. If none fits, the loop ends with f at 9.
    for (int px = f.pixelSize(); px > 8; --px) {
        f.setPixelSize(px);
        const QFontMetrics fm(f);
        bool fits = true;
        for (const auto &[label, widest] : labelsAndWidest)
            fits = fits && fm.horizontalAdvance(widest) <= label->contentsRect().width();
        if (fits)
            break;
    }
    // Every label gets the same font, even the ones whose text would fit at a larger size.
    for (const auto &entry : labelsAndWidest)
        entry.first->setFont(f);
}

// The widest figure the peak and average can show: 999.9, or more when the
// machine has more than ten cores to fill.
double widestFigure()
{
    // Example: with 16 hardware threads the figure is 1599.9; with 8 threads 799.9 is below 999.9,
    // so 999.9 stays.
    return std::max(999.9, 100.0 * QThread::idealThreadCount() - 0.1);
}

// The main list's selected row, -1 when there is none (or no main window).
int selectedRow(MainWindow *main)
{
    return main && main->AppListBox ? main->AppListBox->SelectedRowIndex() : -1;
}
} // namespace

// The flags give a title bar with only a close button and keep the window above others. Layout
// sets the design size before any control is placed, so the lock layout starts at the size its
// rectangles are given for.
InfosWin::InfosWin()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("InfosWin"));
    Layout();
    CreateControls();
    AddMenuHandlers();
}

void InfosWin::Layout()
{
    // A white colour is held for the graph; the window shows its standard background.
    setWindowTitle(QStringLiteral("App name infos"));
    resize(kDesignSize);
    setMinimumSize(kMinimumSize);
    setMaximumSize(32000, 32000);
}

void InfosWin::CreateControls()
{
    _CreateControls0();
}

void InfosWin::_CreateControls0()
{
    // Parented to the window: it installs its resize filter on the window and lives as long as the
    // window does.
    m_locks = new framework::LockLayout(this, kDesignSize);

    AppNameLabel = makeLabel(this, "AppNameLabel", Qt::black, kSelectedApp, 12);
    AppNameLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_locks->add(AppNameLabel, QRect(68, 13, 170, 23), kLeftTopRight);

    InfosTxt = makeLabel(this, "InfosTxt", Qt::black, QStringLiteral("PID"), 10);
    m_locks->add(InfosTxt, QRect(454, -132, 194, 23), kLeftTopRight);

    CPUCanvas = new framework::Canvas(this);
    CPUCanvas->setObjectName(QStringLiteral("CPUCanvas"));
    CPUCanvas->setFocusPolicy(Qt::NoFocus);
    // The graph fills its whole area: nothing beneath it needs painting.
    CPUCanvas->setAttribute(Qt::WA_OpaquePaintEvent);
    m_locks->add(CPUCanvas, QRect(0, 50, 286, 114), kAll);
    // The canvas paints through this hook; the drawing itself is in CPUCanvas_Paint.
    CPUCanvas->paint = [this](QPainter &g) { CPUCanvas_Paint(g); };
    // The window filters the canvas's events, and eventFilter turns a double-click into
    // CPUCanvas_DoublePressed.
    CPUCanvas->installEventFilter(this);

    // Both tick every 100 ms. CPUTimer samples the figure and updates the labels, while
    // cpuGraphTimer only repaints when the drawn data is out of date.
    CPUTimer = makeTimer(this, "CPUTimer", 100, Timer::RunMode::Multiple, &InfosWin::CPUTimer_Action);
    cpuGraphTimer = makeTimer(this, "cpuGraphTimer", 100, Timer::RunMode::Multiple, &InfosWin::cpuGraphTimer_Action);

    AppIconCanvas = new framework::Canvas(this);
    AppIconCanvas->setObjectName(QStringLiteral("AppIconCanvas"));
    AppIconCanvas->setFocusPolicy(Qt::NoFocus);
    AppIconCanvas->setAttribute(Qt::WA_TranslucentBackground);
    // A right click raises customContextMenuRequested and opens the actions menu. A plain left
    // click is handled in eventFilter and opens the switch menu.
    AppIconCanvas->setContextMenuPolicy(Qt::CustomContextMenu);
    m_locks->add(AppIconCanvas, QRect(13, 9, 32, 32), kLeftTop);
    AppIconCanvas->paint = [this](QPainter &g) { AppIconCanvas_Paint(g); };
    // Enter and Leave on the icon reach AppIconCanvas_MouseEnter and AppIconCanvas_MouseExit
    // through eventFilter.
    AppIconCanvas->installEventFilter(this);
    connect(AppIconCanvas, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { openActionsMenu(AppIconCanvas, pos); });

    Infosbottom = makeLabel(this, "Infosbottom", QColor(0x5E, 0x5E, 0x5E), QStringLiteral("Waiting for data..."), 11);
    Infosbottom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Infosbottom->setToolTip(QStringLiteral("Simulated CPU usage of active applications."));
    // Hidden from the start; nothing below shows it.
    Infosbottom->setVisible(false);
    m_locks->add(Infosbottom, QRect(364, -113, 264, 32), kLeftRightBottom);

    BtnControlPlayPause = unfocusedButton(this, "BtnControlPlayPause", QStringLiteral("⏸"));
    m_locks->add(BtnControlPlayPause, QRect(248, 14, 29, 20), kTopRight);
    connect(BtnControlPlayPause, &QPushButton::clicked, this, [this] { BtnControlPlayPause_Pressed(); });

    LastPeakLabel = makeLabel(this, "LastPeakLabel", Qt::black, QStringLiteral("📈 Last peak: 0%"), 12);
    m_locks->add(LastPeakLabel, QRect(13, 176, 121, 20), kLeftBottom);
    AverageCPULabel = makeLabel(this, "AverageCPULabel", Qt::black, QStringLiteral("📊 Average: 0%"), 12);
    m_locks->add(AverageCPULabel, QRect(150, 176, 127, 20), kRightBottom);

    Separator1 = new QFrame(this);
    Separator1->setObjectName(QStringLiteral("Separator1"));
    Separator1->setFrameShape(QFrame::HLine);
    Separator1->setFrameShadow(QFrame::Sunken);
    m_locks->add(Separator1, QRect(13, 195, 264, 20), kLeftRightBottom);

    CPUSummaryLabel = makeLabel(this, "CPUSummaryLabel", QColor(0x76, 0x76, 0x75),
                                QStringLiteral("App state description"), 10);
    CPUSummaryLabel->setWordWrap(true);
    CPUSummaryLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_locks->add(CPUSummaryLabel, QRect(13, 215, 262, 30), kLeftRightBottom);

    PauseResumeButton = unfocusedButton(this, "PauseResumeButton", QStringLiteral("Pause this app"));
    // Hidden, but its handler and caption are still kept up to date by pausePressed and
    // UpdatePauseState.
    PauseResumeButton->setVisible(false);
    m_locks->add(PauseResumeButton, QRect(-14, 440, 264, 20), kLeftRightBottom);
    connect(PauseResumeButton, &QPushButton::clicked, this, [this] { PauseResumeButton_Pressed(); });
    PauseResumeButton1 = unfocusedButton(this, "PauseResumeButton1", QStringLiteral("Close"));
    PauseResumeButton1->setVisible(false);
    m_locks->add(PauseResumeButton1, QRect(-14, 408, 264, 20), kLeftRightBottom);
    connect(PauseResumeButton1, &QPushButton::clicked, this, [this] { PauseResumeButton1_Pressed(); });

    Canvas1 = new framework::Canvas(this);
    Canvas1->setObjectName(QStringLiteral("Canvas1"));
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Canvas1 shares the icon's click handling and actions menu, so the arrow acts like the icon.
    m_locks->add(Canvas1, QRect(49, 16, 10, 18), kLeftTop);
    Canvas1->paint = [this](QPainter &g) {
        g.drawPixmap(0, 0, arrowDown());
        Canvas1_Paint(g);
    };
    // This routes the arrow's presses and hovers through the same branch of eventFilter as the
    // icon's.
    Canvas1->installEventFilter(this);
    connect(Canvas1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { openActionsMenu(Canvas1, pos); });

    // Fires once, five seconds after it is armed, and slows the sampling in
    // LowerCPURefresh_Action.
    LowerCPURefresh = makeTimer(this, "LowerCPURefresh", 5000, Timer::RunMode::Single,
                                &InfosWin::LowerCPURefresh_Action);

    // The controls still hold their design rectangles here, so the font is fitted to the design
    // widths.
    m_locks->apply();
    // The two figures sit side by side at a fixed width: their font is fitted
    // so that no value loses its "%".
    fitFontToWidth({{LastPeakLabel, infowindow::PeakText(widestFigure())},
                    {AverageCPULabel, infowindow::AverageText(widestFigure())}});
}

QRect InfosWin::DesignRectFor(QWidget *control, QSize contentSize) const
{
    // A control that was never added gets its current geometry, and a null control gets an empty
    // rectangle.
    return m_locks->rectFor(control, contentSize);
}

// ---- window events ----

void InfosWin::AddMenuHandlers()
{
    MainMenuBar &bar = MainMenuBar::instance();
    bar.installShortcutsOn(this);
    // The binding returns false after closing, the same value _closewindowmenuitem0_Action
    // returns.
    bar.bind(this, QStringLiteral("closewindowmenuitem0"), [this] { return _closewindowmenuitem0_Action(); });
}

// SingleWindow::instance runs this after publishing the window, so code called from here that asks
// for the window finds this one.
void InfosWin::Event_Opening()
{
    // The floating level is the stays-on-top hint given at construction.
    CPUTimer->setRunMode(Timer::RunMode::Multiple);
    if (!appIcon.isNull())
        AppIconCanvas->update();
    // Every road that opens the window finds it where it was last closed.
    if (AppHost *app = AppHost::app()) {
        app->InfosWindowInstance = this;
        // The position is restored only when both saved coordinates are non-negative.
        if (app->InfosWinLastLeft >= 0 && app->InfosWinLastTop >= 0)
            PlaceAt(int(app->InfosWinLastLeft), int(app->InfosWinLastTop));
    }
}

bool InfosWin::Event_MouseDown(int, int)
{
    show();
    return false;
}

void InfosWin::Event_MouseDrag(int, int)
{
    show();
}

void InfosWin::Event_Moved()
{
    // Only a shown window: moving a hidden one from code must not show it.
    if (isVisible())
        show();
}

void InfosWin::Event_Closing()
{
    // Both copies get the same coordinates, read once before either is written.
    const qint64 left = Left(), top = Top();
    if (AppHost *app = AppHost::app()) {
        app->InfosWinLastLeft = left;
        app->InfosWinLastTop = top;
    }
    // Never creates a main window: an open one keeps its copy in step.
    if (MainWindow *main = MainWindow::existing()) {
        main->InfosWinLastLeft = left;
        main->InfosWinLastTop = top;
        // A closed details window is not to be reopened with the main window.
        main->InfosWinShouldReopen = false;
    }
}

bool InfosWin::_closewindowmenuitem0_Action()
{
    // close() leads to closeEvent, which saves the position through Event_Closing.
    close();
    return false;
}

void InfosWin::closeEvent(QCloseEvent *e)
{
    Event_Closing();
    // The close is always accepted; with WA_DeleteOnClose the window is then deleted, and
    // existing() stops returning it.
    e->accept();
}

void InfosWin::mousePressEvent(QMouseEvent *e)
{
    QWidget::mousePressEvent(e);
    const QPoint p = e->position().toPoint();
    Event_MouseDown(p.x(), p.y());
}

void InfosWin::mouseMoveEvent(QMouseEvent *e)
{
    QWidget::mouseMoveEvent(e);
    // Moves without a held button are hovers and are not reported as drags.
    if (e->buttons() != Qt::NoButton) {
        const QPoint p = e->position().toPoint();
        Event_MouseDrag(p.x(), p.y());
    }
}

void InfosWin::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    Event_Moved();
}

int InfosWin::Left() const
{
    return geometry().x();
}

int InfosWin::Top() const
{
    return geometry().y();
}

void InfosWin::PlaceAt(int left, int top)
{
    // Only the position changes. Left and Top read the same geometry, so saved and restored
    // coordinates round-trip unchanged.
    setGeometry(QRect(QPoint(left, top), size()));
}

bool InfosWin::eventFilter(QObject *watched, QEvent *e)
{
    auto *canvas = qobject_cast<framework::Canvas *>(watched);
    if (canvas == AppIconCanvas || canvas == Canvas1) {
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(e);
            // Meta with the left button counts as a right click.
            const bool contextual = me->button() == Qt::RightButton
                                    || (me->button() == Qt::LeftButton && (me->modifiers() & Qt::MetaModifier));
            const QPoint p = me->position().toPoint();
            AppIconCanvas_MouseDown(p.x(), p.y(), contextual);
            // A contextual click goes on to the context menu.
            return !contextual;
        }
        case QEvent::Enter:
            // Hover changes are reported and then passed on without being consumed.
            AppIconCanvas_MouseEnter();
            break;
        case QEvent::Leave:
            AppIconCanvas_MouseExit();
            break;
        default:
            break;
        }
    } else if (watched == CPUCanvas && e->type() == QEvent::MouseButtonDblClick) {
        const QPoint p = static_cast<QMouseEvent *>(e)->position().toPoint();
        CPUCanvas_DoublePressed(p.x(), p.y());
        // The double-click is consumed, so the canvas never sees it.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// ---- the graph and the sampling (the area's wording and drawing) ----

bool InfosWin::ShownAppPaused() const
{
    const auto &states = tables::Tables().AppStateList;
    const auto it = states.constFind(SelectedAppName);
    // An application with no entry in the state table counts as not paused.
    return it != states.constEnd() && it->trimmed() == tables::Paused;
}

void InfosWin::CPUCanvas_Paint(QPainter &g)
{
    // What is about to be drawn is recorded, so repaintGraphIfChanged can skip repaints that would
    // draw the same pixels.
    m_drawnValues = cpuValues;
    m_drawnPaused = ShownAppPaused();
    m_drawnOnce = true;
    infowindow::PaintCpuGraph(g, QSizeF(CPUCanvas->width(), CPUCanvas->height()), cpuValues, m_drawnPaused);
}

void InfosWin::CPUCanvas_DoublePressed(int, int)
{
    MainWindow *main = MainWindow::existing();
    // Only a main window that already exists but is hidden is shown, and not when the user closed
    // it.
    if (!main || main->isVisible())
        return;
    if (AppHost *app = AppHost::app(); app && app->UserClosedMainWindow)
        return;
    main->show();
}

void InfosWin::CPUTimer_Action()
{
    // With nothing shown, or with an application that has ended, a tick does no work.
    if (SelectedAppName.isEmpty() || m_appEnded)
        return;
    // Asked before the pause test: a paused application can end too.
    if (!checkShownApp()) {
        showAppEnded();
        return;
    }
    if (ShownAppPaused())
        return;
    // The table's text changes once per sampling pass: read it again only then.
    const QString text = tables::Tables().AppCPUList.value(SelectedAppName);
    // Example: while the same name keeps the same table text, each tick reuses m_cpuValue; a new
    // text or a new name parses the figure again.
    if (!m_cpuTextRead || text != m_cpuText || SelectedAppName != m_cpuTextName) {
        m_cpuValue = monitor::CpuFigure(tables::Tables().AppCPUList, SelectedAppName);
        m_cpuText = text;
        m_cpuTextName = SelectedAppName;
        m_cpuTextRead = true;
    }
    const double v = m_cpuValue;
    CurrentCPUValue = v;
    // Peak and average come from the whole history in cpuValues, including this sample.
    infowindow::AppendSample(cpuValues, v);
    repaintGraphIfChanged();
    LastPeakLabel->setText(infowindow::PeakText(infowindow::Peak(cpuValues)));
    AverageCPULabel->setText(infowindow::AverageText(infowindow::Average(cpuValues)));
    CPUSummaryLabel->setText(infowindow::LoadVerdict(v, framework::DisplayName(SelectedAppName)));
}

bool InfosWin::checkShownApp()
{
    const qint64 now = framework::monotonicMs();
    // At most one check per second. Example: checked at 5000 ms, ticks up to 5999 answer yes
    // without asking, and the tick at 6000 asks again.
    if (m_checked && now - m_checkedAt < 1000)
        return true;
    m_checked = true;
    m_checkedAt = now;
    platform::ProcessTable &table = platform::ProcessTable::instance();
    // An open main window samples the tables itself, hidden or not: while a
    // process the table knows under the name runs, no walk is needed.
    const bool sampledByMain = MainWindow::existing();
    if (sampledByMain && table.knownStillRuns(SelectedAppName))
        return true;
    // A fresh walk confirms a miss (a process started since counts) and,
    // without a main window, serves the measure.
    table.beginSamplingPass();
    const auto pids = table.pidsOf(SelectedAppName);
    // Only an answer that is present and empty means the application ended; no answer at all is
    // taken as still running.
    if (pids && pids->isEmpty())
        return false;
    if (!sampledByMain && !ShownAppPaused())
        monitor::MeasureApp(SelectedAppName, table, tables::Tables());
    return true;
}

void InfosWin::showAppEnded()
{
    // m_appEnded stops the sampling, the pause syncing and the menu actions; only LoadFor clears
    // it.
    m_appEnded = true;
    CPUSummaryLabel->setText(infowindow::EndedVerdict(framework::DisplayName(SelectedAppName)));
    enableAppControls(false);
}

void InfosWin::enableAppControls(bool enabled)
{
    // The three buttons that act on the shown application are switched together.
    for (QPushButton *b : {BtnControlPlayPause, PauseResumeButton, PauseResumeButton1})
        b->setEnabled(enabled);
}

void InfosWin::cpuGraphTimer_Action()
{
    repaintGraphIfChanged();
}

void InfosWin::repaintGraphIfChanged()
{
    // A repaint of what is already on screen would draw the same pixels;
    // size changes and exposures repaint by themselves.
    if (m_drawnOnce && m_drawnValues == cpuValues && m_drawnPaused == ShownAppPaused())
        return;
    CPUCanvas->update();
}

void InfosWin::LowerCPURefresh_Action()
{
    // The sampling tick slows from 100 to 200 ms; the timer is active, so its countdown restarts
    // at the new period.
    CPUTimer->setPeriod(200);
    LowerCPURefresh->setEnabled(false);
    // The Single timer has already turned itself Off before this action runs; disabling it as well
    // keeps a later mode change from arming it again.
    LowerCPURefresh->setRunMode(Timer::RunMode::Off);
}

// ---- icon, switcher and actions menu ----

void InfosWin::AppIconCanvas_Paint(QPainter &g)
{
    // Without an icon nothing is drawn, and the translucent canvas shows the window behind it.
    if (appIcon.isNull())
        return;
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole icon is scaled, smoothly, to fill the canvas.
    g.drawPixmap(QRectF(0, 0, AppIconCanvas->width(), AppIconCanvas->height()), appIcon,
                 QRectF(0, 0, appIcon.width(), appIcon.height()));
}

void InfosWin::Canvas1_Paint(QPainter &)
{
    // The arrow is the canvas's backdrop alone.
}

bool InfosWin::AppIconCanvas_MouseDown(int, int, bool contextual)
{
    // Only a plain click opens the switcher; contextual clicks go on to the actions menu.
    if (!contextual)
        ShowAppSwitchMenu();
    return true;
}

void InfosWin::AppIconCanvas_MouseEnter()
{
    Highlight = true;
    // The whole window repaints, not only the icon.
    update();
}

void InfosWin::AppIconCanvas_MouseExit()
{
    Highlight = false;
    update();
}

void InfosWin::ShowAppSwitchMenu()
{
    // Only one switch menu exists at a time: the earlier one is deleted before the new one is
    // made.
    delete m_switchMenu;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("AppSwitchMenu"));
    // The menu deletes itself once it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QStringList names = tables::Tables().CurrentAppList;
    for (const infowindow::SwitcherEntry &entry : infowindow::SwitcherEntries(names, SelectedAppName)) {
        // The entry shows the name as itself ("&" is no mnemonic) and carries
        // the exact name.
        QAction *a = menu->addAction(framework::MenuText(entry.text));
        a->setData(entry.text);
        // Only the entry that SwitcherEntries marks as checked can show a check.
        a->setCheckable(entry.checked);
        a->setChecked(entry.checked);
    }
    // The action's data holds the exact name, not the menu text, so switchTo receives the name
    // unchanged.
    connect(menu, &QMenu::triggered, this, [this](QAction *a) { switchTo(a->data().toString()); });
    m_switchMenu = menu;
    // The menu opens in global coordinates just below the icon canvas: the window's top-left
    // corner plus the canvas's offset and height.
    menu->popup(geometry().topLeft() + QPoint(AppIconCanvas->x(), AppIconCanvas->y() + AppIconCanvas->height()));
}

void InfosWin::switchTo(const QString &name)
{
    // The main window selects the chosen row and fills this window.
    if (MainWindow *main = MainWindow::existing()) {
        // Selecting the row in the main window loads this window through the main window's own
        // handling.
        main->ShowAppInfoFor(name);
        return;
    }
    if (AdminAccessRefused(this))
        return;
    ResetInfoWindow();
    // With no main window, the icon and the first sample are looked up here for the chosen name.
    LoadFor(name, infowindow::IconLookup::shared().find(name).value_or(QPixmap()),
            monitor::CpuFigure(tables::Tables().AppCPUList, name));
}

void InfosWin::openActionsMenu(framework::Canvas *canvas, const QPoint &pos)
{
    framework::popUpContextMenu(
        this, canvas, pos, [&](QMenu *menu) { return AppIconCanvas_ConstructContextualMenu(menu, pos.x(), pos.y()); },
        [this](QAction *a) { AppIconCanvas_ContextualMenuItemSelected(a); });
}

bool InfosWin::AppIconCanvas_ConstructContextualMenu(QMenu *base, int, int)
{
    // The menu acts on the application the window shows.
    if (SelectedAppName.isEmpty())
        return false;
    // Each "-" becomes a separator. Once the application has ended, the items stay in the menu but
    // are disabled. The selection handler matches items by this exact text.
    for (const char *text : {"Pause / Resume", "-", "Show in File Manager", "-", "Quit", "Force quit..."}) {
        if (qstrcmp(text, "-") == 0)
            base->addSeparator();
        else
            base->addAction(QString::fromUtf8(text))->setEnabled(!m_appEnded);
    }
    return true;
}

bool InfosWin::AppIconCanvas_ContextualMenuItemSelected(QAction *item)
{
    // The name is copied so every action below works on the application that was shown when the
    // item was chosen.
    const QString name = SelectedAppName;
    if (name.isEmpty() || m_appEnded)
        return false;
    const QString text = item ? item->text() : QString();
    // If the window is destroyed during an action, self becomes null and the message box opens
    // without a parent.
    QPointer<InfosWin> self(this);

    if (text == QLatin1String("Pause / Resume")) {
        pausePressed(nullptr, false);
    } else if (text == QLatin1String("Show in File Manager")) {
        if (listactions::revealInFileManager(name) == listactions::RevealOutcome::NotFound)
            framework::Modal::message(QStringLiteral("Application path not found."), self);
    } else if (text == QLatin1String("Quit")) {
        OpenWindowsPauseHost host(this);
        // ResumeBeforeQuit runs through the host before the polite quit is requested.
        control::ResumeBeforeQuit(host, tables::Tables(), name);
        if (!listactions::quitPolitely(name))
            framework::Modal::message(QStringLiteral("Failed to quit ") + framework::DisplayName(name) + QStringLiteral("."), self);
        if (MainWindow *main = MainWindow::existing())
            main->RefreshAppList();
    } else if (text == QLatin1String("Force quit...")) {
        ForceQuitWindow *confirm = ForceQuitWindow::instance();
        confirm->Prepare(name);
        // ListOwner is null when no main window is open.
        confirm->ListOwner = MainWindow::existing();
        confirm->ShowModal();
    }

    // After any action, a main list that has rows but no selection gets its first row selected.
    // This raises SelectionChanged and its handling.
    if (MainWindow *main = MainWindow::existing(); main && main->AppListBox && main->AppListBox->RowCount() >= 1
        && main->AppListBox->SelectedRowIndex() == -1)
        main->AppListBox->SetSelectedRowIndex(0);
    return true;
}

// ---- the pause control ----

void InfosWin::pausePressed(QPushButton *captionTarget, bool glyph)
{
    // Copied, because the toggle below may change what the window shows.
    const QString name = SelectedAppName;
    if (name.isEmpty() || m_appEnded)
        return;
    QPointer<InfosWin> self(this);
    OpenWindowsPauseHost host(this);
    // The toggle can run other code, and this window may be gone when it returns; nothing touches
    // it after that.
    control::ToggleNamedApp(host, tables::Tables(), name);
    if (!self)
        return;
    MainWindow *main = MainWindow::existing();
    const auto &states = tables::Tables().AppStateList;
    if (captionTarget) {
        const auto it = states.constFind(name);
        if (it != states.constEnd()) {
            const QString state = it->trimmed();
            QString caption;
            // With glyph the caption is the play/pause glyph. Otherwise it is a text caption, set
            // only for the Active and Paused states. An empty caption leaves the button's text as
            // it was.
            if (glyph)
                caption = infowindow::PlayPauseGlyph(state);
            else if (state == tables::Active || state == tables::Paused)
                caption = infowindow::PauseResumeCaption(&state);
            if (!caption.isEmpty())
                captionTarget->setText(caption);
        }
    }
    UpdatePauseState();
    AppIconCanvas->update();
    // The main window's header is refreshed only while its list has a selected row.
    if (main && selectedRow(main) >= 0)
        main->RefreshInfo();
}

void InfosWin::BtnControlPlayPause_Pressed()
{
    pausePressed(BtnControlPlayPause, true);
}

void InfosWin::PauseResumeButton_Pressed()
{
    pausePressed(PauseResumeButton, false);
}

void InfosWin::PauseResumeButton1_Pressed()
{
    pausePressed(PauseResumeButton, false);
}

void InfosWin::UpdatePauseState()
{
    // A blank name leaves the caption as it is.
    if (SelectedAppName.trimmed().isEmpty())
        return;
    const auto &states = tables::Tables().AppStateList;
    const auto it = states.constFind(SelectedAppName);
    // An application with no state entry passes null to PauseResumeCaption.
    PauseResumeButton->setText(infowindow::PauseResumeCaption(it == states.constEnd() ? nullptr : &*it));
}

// ---- reset and fill ----

void InfosWin::ResetInfoWindow()
{
    CPUCanvas->update();
    // The history is emptied, so the next LoadFor starts the graph, peak and average afresh.
    cpuValues.clear();
    InfosTxt->setText(QString());
    AppNameLabel->setText(kSelectedApp);
    AppIconCanvas->update();
    // 0 stands for no known process.
    CurrentPID = 0;
}

void InfosWin::LoadFor(const QString &name, const QPixmap &icon, double firstSample)
{
    SelectedAppName = name;
    // Loaded anew, an application is asked about at the next tick.
    m_appEnded = false;
    // Clearing m_checked makes the next CPUTimer tick ask whether the application still runs,
    // without waiting for the one-second interval.
    m_checked = false;
    enableAppControls(true);
    AppNameLabel->setText(framework::DisplayName(name));
    setWindowTitle(QStringLiteral("Usage details"));
    // Loading an application also shows the window.
    setVisible(true);
    appIcon = icon;
    AppIconCanvas->update();
    CPUCanvas->update();
    // A non-finite first sample, such as NaN or infinity, is stored as 0. Without a
    // ResetInfoWindow before it, this appends to the earlier history.
    cpuValues.append(std::isfinite(firstSample) ? firstSample : 0.0);

    const auto pids = platform::ProcessTable::instance().pidsOf(name);
    const bool found = pids && !pids->isEmpty();
    // The first PID from the table is shown. "Unknown" and a CurrentPID of 0 stand for no
    // processes or no answer.
    InfosTxt->setText(QStringLiteral("PID: ") + (found ? QString::number(pids->first()) : QStringLiteral("Unknown")));
    CurrentPID = found ? pids->first() : 0;

    // The glyph names the action the loaded application's state offers.
    BtnControlPlayPause->setText(ShownAppPaused() ? QStringLiteral("▶") : QStringLiteral("⏸"));
    RefreshAppInfo();
}
