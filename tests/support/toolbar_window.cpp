/*
 * Builds a main window whose toolbar is made only through the NSToolbar wrappers, then gives tests
 * the Qt widgets behind it. The constructor adds an info item and a space item, and adds a search
 * item only when that item got a native handle. Presses and search texts are appended to the
 * window's pressed and texts lists. The three accessors go from each wrapper's native handle
 * through Runtime to the QToolBar, QAction or QWidget that the toolbar layer made, so tests can
 * click and type on real widgets.
 */
#include "support/toolbar_window.h"

#include "toolbar/platformclasses.h"

#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

using namespace ZolToolbar;

ToolbarTestWindow::ToolbarTestWindow()
{
    resize(480, 200);
    setCentralWidget(new QWidget(this));
    toolbar = std::make_unique<NSToolbar>();
    toolbar->ItemPressed = [this](NSToolbar &, const NSToolbar::ItemPtr &item) { pressed.append(item); };
    // Empties the toolbar before the items are added, so it holds only the items added below, in
    // that order.
    toolbar->RemoveAll();
    toolbar->SetDisplayMode(NSToolbar::DisplayModes::IconAndLabel);
    toolbar->SetShowsBaselineSeparator(true);
    toolbar->Attach(this);

    infoItem = std::make_shared<NSToolbarItem>(QString());
    infoItem->SetIcon(QStringLiteral("waveform.path.ecg"), 1.0, QString());
    infoItem->SetLabel(QStringLiteral("Infos"));
    infoItem->SetEnabled(true);
    infoItem->SetBordered(true);
    toolbar->AddItem(infoItem);

    space = NSToolbarItem::SpaceItem();
    toolbar->AddItem(space);

    search = std::make_shared<NSSearchToolbarItem>(QString());
    // The search item is set up and added only when its native object exists; without it the
    // toolbar holds just the info item and the space.
    if (search->Handle()) {
        search->SetLabel(QStringLiteral("Search"));
        search->SetSendsSearchStringImmediately(false);
        search->SetSendsWholeSearchString(false);
        search->SetSearchFieldDelegate([this](const std::shared_ptr<NSSearchToolbarItem> &, const QString &text) { texts.append(text); });
        toolbar->AddItem(search);
    }
}

ToolbarTestWindow::~ToolbarTestWindow() = default;

QToolButton *ToolbarTestWindow::infoButton() const
{
    // The info item's button is not kept anywhere: it is found by mapping the item's handle to its
    // QAction and asking the QToolBar which widget shows that action.
    QToolBar *bar = Runtime::qtToolbarOf(toolbar->Handle());
    return qobject_cast<QToolButton *>(bar->widgetForAction(Runtime::qtActionOf(infoItem->Handle())));
}

QLineEdit *ToolbarTestWindow::searchEdit() const
{
    return qobject_cast<QLineEdit *>(Runtime::qtWidgetOf(search->SearchFieldHandle()));
}

QWidget *ToolbarTestWindow::spaceWidget() const
{
    QToolBar *bar = Runtime::qtToolbarOf(toolbar->Handle());
    for (QAction *action : bar->actions())
        if (auto *wa = qobject_cast<QWidgetAction *>(action); wa && wa->defaultWidget() && wa->defaultWidget()->minimumWidth() == 24
                                                            && wa->defaultWidget()->maximumWidth() == 24)
            return wa->defaultWidget();
    return nullptr;
}
