// The animated fit of the window height to the list's rows.

#include "mainwindow/mainwindow.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScreen>

using framework::Timer;

namespace {
constexpr int kMaxAnimationTicks = 100;

// The fit stays 100 short of the available height of the window's screen,
// and the whole window fits on it.
qint64 screenCap(const MainWindow *w, qint64 target)
{
    const QScreen *s = w->screen();
    if (!s)
        return target;
    return std::min<qint64>({target, s->availableGeometry().height() - 100, w->TallestWindowHeight()});
}
} // namespace

// The list's height for the current window height, as its locks place it.
static int listHeightFor(MainWindow *w, framework::LockLayout *locks)
{
    if (!locks)
        return w->AppListBox->height();
    return locks->rectFor(w->AppListBox, QSize(w->width(), w->WindowHeight())).height();
}

void MainWindow::StartResizeTo(qint64 target)
{
    TargetHeight = target;
    m_resizeTicks = 0;
    ResizeWindowTimer->setRunMode(Timer::RunMode::Multiple);
    ResizeWindowTimer->setEnabled(true);
}

void MainWindow::AdjustWindowHeightToList()
{
    const int rows = std::max(1, std::min(30, AppListBox->RowCount()));
    const int rowHeight = AppListBox->verticalHeader()->defaultSectionSize();
    const qint64 target = WindowHeight() - listHeightFor(this, m_locks) + qint64(rowHeight) * (rows + 1) - 7;
    StartResizeTo(screenCap(this, target));
}

void MainWindow::SetWindowHeightInstantly()
{
    const int rows = std::max(1, std::min(30, AppListBox->RowCount()));
    const qint64 target = WindowHeight() - listHeightFor(this, m_locks) + 32LL * rows - 7;
    StartResizeTo(screenCap(this, target));
}

void MainWindow::TriggerAdjustWindowHeight()
{
    DelayedResizeTimer->setRunMode(Timer::RunMode::Single);
    DelayedResizeTimer->setEnabled(true);
}

void MainWindow::ResizeWindowTimer_Action()
{
    const int before = WindowHeight();
    const qint64 target = TargetHeight;
    const qint64 distance = std::abs(before - target);
    const qint64 step = (distance + 3) / 4;
    if (before < target)
        SetWindowHeight(static_cast<int>(std::min<qint64>(before + step, target)));
    else if (before > target)
        SetWindowHeight(static_cast<int>(std::max<qint64>(before - step, target)));
    const int after = WindowHeight();
    ++m_resizeTicks;
    // The window manager may refuse a height: a set that changes nothing, or a
    // run that does not end, stops the animation where the window is.
    const bool refused = after != target && after == before && before != target;
    if (after == target || refused || m_resizeTicks >= kMaxAnimationTicks) {
        ResizeWindowTimer->setEnabled(false);
        if (after != target)
            TargetHeight = after;
        SetMinimumWindowHeight(after);
        SetMaximumWindowHeight(after);
    }
}

void MainWindow::DelayedResizeTimer_Action()
{
    DelayedResizeTimer->setEnabled(false);
    AdjustWindowHeightToList();
}

void MainWindow::DelayedHeightFixTimer_Action()
{
    SetWindowHeightInstantly();
}

void MainWindow::DelayedWindowHeightResize()
{
    AdjustWindowHeightToList();
}

void MainWindow::ResizeNowThatListIsReady()
{
    SetWindowHeightInstantly();
}

void MainWindow::Event_Resizing()
{
    // Before the first fit there is no height to keep: a resize then never
    // collapses the window.
    if (TargetHeight <= 0)
        return;
    // A window manager that keeps answering with another height gets one
    // answer per 50 ms, not a loop.
    const qint64 now = framework::monotonicMs();
    if (m_lastResizingSnapMs >= 0 && now - m_lastResizingSnapMs < 50)
        return;
    m_lastResizingSnapMs = now;
    SetWindowHeight(static_cast<int>(TargetHeight));
}

void MainWindow::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // The user's resizing reaches us from the window system; heights set from
    // code (and the window manager's confirmation of them) do not count.
    if (m_settingHeight || !e->spontaneous() || !isVisible())
        return;
    if (WindowHeight() != m_lastCodeHeight)
        Event_Resizing();
}

void MainWindow::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    applyHeightLimits();
    // A window shown becomes the active one, also where no window manager
    // hands out activation.
    if (!e->spontaneous())
        QMetaObject::invokeMethod(this, [this] {
            if (isVisible() && !isActiveWindow())
                activateWindow();
        }, Qt::QueuedConnection);
    if (!m_centred) {
        m_centred = true;
        // Centred on the main screen the first time it is shown.
        centreOnScreen();
    }
}

void MainWindow::centreOnScreen()
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect avail = s->availableGeometry();
        const QSize frame = frameGeometry().size();
        move(avail.center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
}
