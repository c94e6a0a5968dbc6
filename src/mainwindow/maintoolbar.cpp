// The main window's toolbar: the details item and the search field, built
// through the toolbar layer, and the hidden controls that act on it.

#include "apphost/apphost.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/mainwindow.h"
#include "toolbar/windowhandlers.h"
#include "toolbar/zoltoolbar.h"

#include <QApplication>
#include <QStyle>
#include <utility>

using namespace ZolToolbar;

namespace listactions {

// Does nothing when there is no application host or no details item, for instance while
// RebuildToolbarItems is rebuilding, since it clears the item first.
void setInfoToolbarItemEnabled(bool enabled)
{
    if (AppHost *app = AppHost::app(); app && app->InfoToolbarItem)
        app->InfoToolbarItem->SetEnabled(enabled);
}

} // namespace listactions

namespace {

// The picture "infocircle": a small information sign.
QPixmap infoCirclePicture()
{
    // Made once, on the first call, from the style's standard information icon at 32 by 32 pixels;
    // later calls return the same pixmap.
    static const QPixmap picture =
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
    return picture;
}

} // namespace

namespace {
// Every toolbar step runs through here: without its library (missing or
// unloadable) the window works on without a toolbar, and the trace says why.
template <class F>
bool toolbarStep(F &&step)
{
    // Returns CatchAndLog's result; the callers in this file ignore it and carry on whether or not
    // the step ran.
    return framework::CatchAndLog(QStringLiteral("⚠️ Barre d'outils indisponible"), std::forward<F>(step));
}
} // namespace

void MainWindow::CreateToolbar()
{
    // Builds at most once; later calls keep the existing toolbar.
    if (NSToolbar1)
        return;
    toolbarStep([this] {
        auto toolbar = std::make_shared<NSToolbar>();
        toolbar->SetDisplayMode(NSToolbar::DisplayModes::Default);
        toolbar->SetShowsBaselineSeparator(false);
        toolbar->SetAllowsUserCustomizaton(false);
        toolbar->SetAllowsExtensionItems(false);
        toolbar->SetAutosavesConfiguration(false);
        ZolToolbar::ConnectToolbarHandlers(*toolbar, this);
        // Assigned only after every setting and the handler hookup have run, so a step that fails
        // leaves NSToolbar1 null and the next call tries again.
        NSToolbar1 = std::move(toolbar);
    });
}

void MainWindow::PopupMenu1_SelectionChanged()
{
    // Without a popup the style is 0; a popup with no current entry gives -1, and nothing changes.
    const int style = PopupMenu1 ? PopupMenu1->currentIndex() : 0;
    if (style < 0)
        return;
    toolbarStep([this, style] { ZolToolbarHelpers::SetToolbarStyle(this, static_cast<ToolbarStyles>(style)); });
    // The style is passed along, but RebuildToolbar takes no named parameter and does not use it.
    RebuildToolbar(style);
}

void MainWindow::Button1_Pressed()
{
    RebuildToolbar();
}

void MainWindow::RebuildToolbar(int)
{
    // Creates the toolbar if needed; if creation failed there is no toolbar to fill.
    CreateToolbar();
    if (!NSToolbar1)
        return;
    toolbarStep([this] { RebuildToolbarItems(); });
}

void MainWindow::RebuildToolbarItems()
{
    AppHost *app = AppHost::app();
    // Cleared before RemoveAll, so the host does not point at an item that has been taken off the
    // toolbar while the new items are made.
    app->InfoToolbarItem = nullptr;
    NSToolbar1->RemoveAll();
    ZolToolbarHelpers::SetToolbarStyle(this, ToolbarStyles::Automatic);
    NSToolbar1->SetDisplayMode(NSToolbar::DisplayModes::IconOnly);
    NSToolbar1->SetShowsBaselineSeparator(true);
    NSToolbar1->SetAllowsUserCustomizaton(true);
    // The toolbar stands above the content, as the menu bar does: the content
    // keeps its height.
    const int contentHeight = WindowHeight();
    NSToolbar1->Attach(this);
    SetWindowHeight(contentHeight);

    // MakeItem already stores an item labelled "Infos" in the host; this assignment sets the same
    // pointer again.
    app->InfoToolbarItem = MakeItem(QStringLiteral("Infos"), QStringLiteral("waveform.path.ecg"), true);
    NSToolbar1->AddItem(app->InfoToolbarItem);
    // A search item whose native handle could not be made is left out, and the toolbar then holds
    // only the details item.
    if (auto search = MakeSearchItem())
        NSToolbar1->AddItem(search);
}

std::shared_ptr<NSToolbarItem> MainWindow::MakeItem(const QString &label, const QString &symbolName, bool enabled)
{
    auto item = std::make_shared<NSToolbarItem>(QString());
    // The version is compared against "10.16". Below it, only the symbol names "infos" and "⏸
    // Pause" get the information picture, and other names get no icon. From it on, the symbol name
    // is passed straight to the item.
    if (ZolSystem::Version() < "10.16") {
        if (symbolName == QLatin1String("infos") || symbolName == QLatin1String("⏸ Pause"))
            item->SetIcon(infoCirclePicture());
    } else {
        item->SetIcon(symbolName, 1.0, QString());
    }
    item->SetLabel(label);
    item->SetEnabled(enabled);
    item->SetBordered(true);
    if (label == QLatin1String("Infos"))
        AppHost::app()->InfoToolbarItem = item;
    return item;
}

std::shared_ptr<NSSearchToolbarItem> MainWindow::MakeSearchItem()
{
    auto search = std::make_shared<NSSearchToolbarItem>(QString());
    // A null handle means the native field was not made; callers check for nullptr.
    if (!search->Handle())
        return nullptr;
    search->SetLabel(QStringLiteral("Search"));
    search->SetSendsSearchStringImmediately(false);
    search->SetSendsWholeSearchString(false);
    // The delegate holds a guarded pointer, so search text that arrives after the window is gone
    // is ignored.
    QPointer<MainWindow> self(this);
    search->SetSearchFieldDelegate([self](const std::shared_ptr<NSSearchToolbarItem> &, const QString &text) {
        if (self)
            self->SearchTextChanged(nullptr, text);
    });
    return search;
}

void MainWindow::ForceRefreshMenuItem()
{
    // The toolbar goes through one insertion and one removal so it refreshes;
    // its own items (and the text in the search field) stay as they are.
    if (!NSToolbar1 || NSToolbar1->Count() < 2)
        return;
    // Needs at least two items already; a fresh search item is added and then removed again.
    auto search = MakeSearchItem();
    if (!search)
        return;
    NSToolbar1->AddItem(search);
    // The item just added, wherever the user's customising left things.
    const qint64 index = NSToolbar1->IndexOf(search->ItemIdentifier());
    if (index >= 0)
        NSToolbar1->RemoveItemAt(index);
}

void MainWindow::UpdateInfosToolbarState()
{
    if (!NSToolbar1 || !AppListBox)
        return;
    const auto item = NSToolbar1->ItemWithIdentifier(QStringLiteral("InfosButton"));
    if (!item)
        return;
    // Counts every selected row; the item is enabled only when exactly one row is selected, so
    // zero or several selected rows disable it.
    int selected = 0;
    for (int row = 0; row < AppListBox->RowCount(); ++row)
        if (AppListBox->RowSelectedAt(row))
            ++selected;
    item->SetEnabled(selected == 1);
}

void MainWindow::UpdateToolbar() {}

// Each of these three queries answers std::nullopt, so the toolbar gets no list from this window.
std::optional<QStringList> MainWindow::NSToolbar1_AllowedItemIdentifiers()
{
    return std::nullopt;
}

std::optional<QStringList> MainWindow::NSToolbar1_DefaultItemIdentifiers()
{
    return std::nullopt;
}

std::optional<QStringList> MainWindow::NSToolbar1_ImmovableItemIdentifiers()
{
    return std::nullopt;
}

// Any item may go at any index.
bool MainWindow::NSToolbar1_ItemCanBeInsertedAtIndex(const QString &, qint64)
{
    return true;
}

void MainWindow::NSToolbar1_ItemPressed(const std::shared_ptr<NSToolbarItem> &item)
{
    // Every item reports presses here, the search field too (a click in it,
    // Return): only the details item opens the details window.
    const auto &infos = AppHost::app()->InfoToolbarItem;
    // Operator_Compare returns 0 for the same item; presses on any other item, or presses before
    // the details item exists, are ignored.
    if (!item || !infos || item->Operator_Compare(infos.get()) != 0)
        return;
    // A negative selected index means no row is chosen, so the user gets a message and nothing
    // opens.
    if (!AppListBox || AppListBox->SelectedRowIndex() < 0) {
        framework::Modal::message(QStringLiteral("Please select an application first."), this);
        return;
    }
    // The application name is taken from column 0 of the selected row.
    LoadAppInfo(AppListBox->CellTextAt(AppListBox->SelectedRowIndex(), 0));
}

// ---- hidden toolbar controls ----

void MainWindow::ToggleToolbar_Pressed()
{
    if (!ToggleToolbar)
        return;
    // The button text flips between Hide and Show before the toolbar of the button's own window is
    // toggled.
    ToggleToolbar->setText(ToggleToolbar->text() == QLatin1String("Hide") ? QStringLiteral("Show")
                                                                           : QStringLiteral("Hide"));
    toolbarStep([this] { ZolToolbarHelpers::ToggleToolbar(ToggleToolbar->window()); });
}

void MainWindow::ToggleContainer_Pressed()
{
    if (mContainerItem)
        mContainerItem->SetEnabled(!mContainerItem->Enabled());
}

void MainWindow::ToggleEnabled_Pressed()
{
    if (mFolderToolbarItem)
        mFolderToolbarItem->SetEnabled(!mFolderToolbarItem->Enabled());
}

void MainWindow::ToggleContainer1_Pressed()
{
    // Acts on the main window instance, which need not be this one; that window is shown only when
    // it is hidden and the user has not closed it.
    MainWindow *w = MainWindow::instance();
    if (w->isVisible())
        return;
    if (AppHost::app()->UserClosedMainWindow)
        return;
    w->show();
}

void MainWindow::ShowCustomize_Pressed()
{
    CreateToolbar();
    if (!NSToolbar1)
        return;
    toolbarStep([this] {
        NSToolbar1->SetAllowsUserCustomizaton(true);
        // Customisation is switched on before the palette opens over the window that holds the
        // ShowCustomize control, or over this window when there is no such control.
        NSToolbar1->RunCustomizationPalette(ShowCustomize ? ShowCustomize->window() : this);
    });
}

std::shared_ptr<NSMenuToolbarItem> MainWindow::MakeMenu()
{
    auto item = std::make_shared<NSMenuToolbarItem>(QString());
    item->SetLabel(QStringLiteral("Save"));
    // Same version test as in MakeItem: the information picture below 10.16, the download symbol
    // from it on.
    if (ZolSystem::Version() < "10.16")
        item->SetIcon(infoCirclePicture());
    else
        item->SetIcon(QStringLiteral("square.and.arrow.down"), 1.0, QString());

    QPointer<MainWindow> self(this);
    // One delegate serves every entry; it reports the chosen entry to MenuItemSelected as long as
    // the window still exists.
    const NSMenuItem::MenuSelectionDelegate selected = [self](const std::shared_ptr<NSMenuItem> &chosen) {
        if (self)
            self->MenuItemSelected(chosen);
    };
    QList<std::shared_ptr<NSMenuItem>> entries;
    entries << std::make_shared<NSMenuItem>(QStringLiteral("Save"), selected);
    entries.first()->SetKeyEquivalent(QStringLiteral("cmd-s"));
    auto saveAs = std::make_shared<NSMenuItem>(QStringLiteral("Save As..."), selected);
    saveAs->SetKeyEquivalent(QStringLiteral("cmd-shift-S"));
    saveAs->SetEnabled(false);
    entries << saveAs;
    auto saveTo = std::make_shared<NSMenuItem>(QStringLiteral("Save To..."), selected);
    saveTo->SetAlternate(true);
    saveTo->SetKeyEquivalent(QStringLiteral("cmd-opt-t"));
    entries << saveTo;
    entries << NSMenuItem::Separator();
    auto exportItem = std::make_shared<NSMenuItem>(QStringLiteral("Export"), selected);

    QList<std::shared_ptr<NSMenuItem>> formats;
    formats << std::make_shared<NSMenuItem>(QStringLiteral("PNG"), selected);
    formats.first()->SetKeyEquivalent(QStringLiteral("cmd-shift-E"));
    for (const char *title : {"JPEG", "PDF", "SVG"})
        formats << std::make_shared<NSMenuItem>(QString::fromLatin1(title), selected);
    // PNG, JPEG, PDF and SVG form the Export submenu, and only PNG has a key equivalent.
    exportItem->setSubmenu(formats);
    entries << exportItem;

    item->SetMenu(entries);
    return item;
}

void MainWindow::MenuItemSelected(const std::shared_ptr<NSMenuItem> &item)
{
    // Shows the chosen entry's title, for example "Menu: PDF"; with no label or no entry, nothing
    // changes.
    if (Label1 && item)
        Label1->setText(QStringLiteral("Menu: ") + item->Title());
}
