#include "mainwindow/mainwindow.h"

#include "apphost/apphost.h"
#include "framework/controls.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QWindow>

MainWindow::MainWindow()
{
    framework::makeContentArea(this);
    Layout();
    CreateControls();
    AddMenuHandlers();
    AppListBox_Opening();
}

MainWindow::~MainWindow() = default;

// Height of what stands above and below the content area (menu bar, toolbars).
int MainWindow::chromeHeight() const
{
    if (isVisible() && centralWidget())
        return height() - centralWidget()->height();
    int chrome = 0;
    if (QWidget *mb = menuWidget(); mb && !mb->isHidden())
        chrome += mb->sizeHint().height();
    for (QToolBar *tb : findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!tb->isHidden() && tb->orientation() == Qt::Horizontal)
            chrome += tb->sizeHint().height();
    }
    return chrome;
}

int MainWindow::WindowHeight() const
{
    return height() - chromeHeight();
}

// The height of the window manager's frame above and below the window; none
// until it has framed the window. Where nothing frames it, Qt reckons the
// frame's bottom from the window's size on the server, which lags behind a
// resize: a frame with neither a top nor a left edge counts as none.
static int frameExtent(const QWidget *w)
{
    const QWindow *window = w->windowHandle();
    const QMargins m = window ? window->frameMargins() : QMargins();
    return m.top() > 0 || m.left() > 0 ? m.top() + m.bottom() : 0;
}

void MainWindow::SetWindowHeight(int h)
{
    h = std::max(0, h);
    m_settingHeight = true;
    m_lastCodeHeight = h;
    const int chrome = chromeHeight();
    const bool grows = h + chrome > height();
    // Open the limits far enough for this height, then set it.
    setMinimumHeight(std::min(m_minContentHeight, h) + chrome);
    setMaximumHeight(std::max(m_maxContentHeight, h) + chrome);
    resize(width(), h + chrome);
    if (grows)
        keepFrameOnScreen();
    m_settingHeight = false;
}

// A window grown from code moves up as far as its frame passes the bottom of
// its screen's available area, never above the top; a window that fits stays
// where the user put it.
void MainWindow::keepFrameOnScreen()
{
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect available = s->availableGeometry();
    const int frameHeight = height() + frameExtent(this);
    if (y() + frameHeight > available.bottom() + 1)
        move(x(), std::max(available.top(), available.bottom() + 1 - frameHeight));
}

int MainWindow::TallestWindowHeight() const
{
    const QScreen *s = screen();
    const int available = s ? s->availableGeometry().height() : 600;
    return available - frameExtent(this) - chromeHeight();
}

void MainWindow::SetMinimumWindowHeight(int h)
{
    m_minContentHeight = std::max(0, h);
    applyHeightLimits();
}

void MainWindow::SetMaximumWindowHeight(int h)
{
    m_maxContentHeight = std::max(0, h);
    applyHeightLimits();
}

// The limits bound the user's resizing; a height set from code outside them
// stays until the user resizes.
void MainWindow::applyHeightLimits()
{
    const int chrome = chromeHeight();
    const int cur = WindowHeight();
    setMinimumHeight(std::min(m_minContentHeight, cur) + chrome);
    setMaximumHeight(std::max(m_maxContentHeight, cur) + chrome);
    setMinimumWidth(m_minContentWidth);
    setMaximumWidth(m_maxContentWidth);
}

int MainWindow::RefreshPeriodFromPrefs()
{
    return static_cast<int>(AppHost::app()->RefreshIntervalMs());
}

void MainWindow::SetProgressIndeterminate(bool on)
{
    const int v = ProgressRefreshBar->value();
    if (on)
        ProgressRefreshBar->setRange(0, 0);
    else
        ProgressRefreshBar->setRange(0, 100);
    ProgressRefreshBar->setValue(v);
}

static QAction *findActionIn(const QList<QAction *> &actions, const QString &name)
{
    for (QAction *a : actions) {
        if (a->objectName() == name)
            return a;
        if (QMenu *m = a->menu()) {
            if (QAction *found = findActionIn(m->actions(), name))
                return found;
        }
    }
    return nullptr;
}

QAction *MainWindow::FindMenuItem(const QString &name) const
{
    if (auto *bar = qobject_cast<QMenuBar *>(menuWidget())) {
        if (QAction *a = findActionIn(bar->actions(), name))
            return a;
    }
    // The menu bar's actions are shared and owned by the application.
    return QCoreApplication::instance()->findChild<QAction *>(name);
}
