#include "mainwindow/mainwindow.h"

#include "apphost/apphost.h"
#include "framework/controls.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>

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

void MainWindow::SetWindowHeight(int h)
{
    h = std::max(0, h);
    m_settingHeight = true;
    m_lastCodeHeight = h;
    const int chrome = chromeHeight();
    // Open the limits far enough for this height, then set it.
    setMinimumHeight(std::min(m_minContentHeight, h) + chrome);
    setMaximumHeight(std::max(m_maxContentHeight, h) + chrome);
    resize(width(), h + chrome);
    m_settingHeight = false;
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
