// The settings window's toolbar, its two pages with the height animation, the
// hidden toolbar demonstration controls and the spare toolbar callbacks.

#include "settings/settingswindow.h"
#include "toolbar/zoltoolbar.h"

#include <cmath>

using namespace ZolToolbar;

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kExclusion = QStringLiteral("Apps exclusion");
} // namespace

// Empties the toolbar and fills it again with the General item, the Apps exclusion item and a
// flexible space. Each item's identifier is its label in lower case, so the General item answers
// to "general", the identifier that the opening and SelectInitialToolbarItem look up.
void SettingsWindow::RebuildToolbar(qint64 style)
{
    NSToolbar1->RemoveAll();
    // A style outside the table (no row chosen) is not handed on.
    if (style >= 0 && style <= 4)
        ZolToolbarHelpers::SetToolbarStyle(this, static_cast<ToolbarStyles>(style));
    NSToolbar1->SetShowsBaselineSeparator(true);
    NSToolbar1->SetDisplayMode(NSToolbar::DisplayModes::IconAndLabel);
    NSToolbar1->SetAllowsUserCustomizaton(true);
    ZolToolbarHelpers::SetToolbarStyle(this, ToolbarStyles::Preference);
    NSToolbar1->Attach(this);
    NSToolbar1->AddItem(MakeItem(kGeneral, QStringLiteral("gearshape"), true));
    // Kept in a member so that ToggleEnabled_Pressed can switch this item on and off later; each
    // rebuild replaces it with a new item.
    mFolderToolbarItem = MakeItem(kExclusion, QStringLiteral("minus.circle"), true);
    mFolderToolbarItem->SetToggles(true);
    NSToolbar1->AddItem(mFolderToolbarItem);
    NSToolbar1->AddItem(NSToolbarItem::SpaceItem());
}

std::shared_ptr<NSToolbarItem> SettingsWindow::MakeItem(const QString &label, const QString &symbolName, bool enabled)
{
    // The identifier is the label in lower case: "Apps exclusion" becomes "apps exclusion".
    auto item = std::make_shared<NSToolbarItem>(label.toLower());
    // Only these two symbol names get an icon; an item with any other name is built with its label
    // only.
    if (symbolName == QLatin1String("gearshape") || symbolName == QLatin1String("minus.circle"))
        item->SetIcon(symbolName, 1.0, QString());
    item->SetLabel(label);
    item->SetEnabled(enabled);
    return item;
}

// Shows the page that a toolbar label names and writes that page's height through pageHeight. For
// any other label no page changes, pageHeight keeps its value and the result is false. The
// comparison is exact, so the identifier "general" matches neither page.
bool SettingsWindow::showPageOf(const QString &label, qint64 *pageHeight)
{
    if (label == kGeneral) {
        PagePanel1->setCurrentIndex(0);
        *pageHeight = kHeightGeneral;
        return true;
    }
    if (label == kExclusion) {
        PagePanel1->setCurrentIndex(1);
        *pageHeight = kHeightExclusion;
        return true;
    }
    return false;
}

void SettingsWindow::SelectInitialToolbarItem()
{
    const auto item = NSToolbar1->ItemWithIdentifier(QStringLiteral("general"));
    if (!item)
        return;
    NSToolbar1->SetSelectedItemIdentifier(QStringLiteral("general"));
    SimulateToolbarClick(item);
}

// Switches the page and sets the height at once, without animation. The timer is still started,
// and it then moves the height toward targetHeight, which this method does not set.
void SettingsWindow::SimulateToolbarClick(const std::shared_ptr<NSToolbarItem> &item)
{
    if (!item)
        return;
    const QString label = item->Label();
    qint64 height = 0;
    if (showPageOf(label, &height)) {
        StateTab->setText(label);
        SetHeight(static_cast<int>(height));
    }
    ResizeTimer->setEnabled(true);
}

// Only the target is set here: the page changes at once, and ResizeTimer then moves the height
// toward the target step by step. An unknown label leaves the previous target in place.
void SettingsWindow::ProcessToolbarSelection(const std::shared_ptr<NSToolbarItem> &item)
{
    if (!item)
        return;
    StateTab->setText(item->Label());
    qint64 height = 0;
    if (showPageOf(StateTab->text(), &height))
        targetHeight = height;
    ResizeTimer->setEnabled(true);
}

// No identifier lists are supplied for allowed, default or immovable items, and any item may be
// inserted at any index.
std::optional<QStringList> SettingsWindow::NSToolbar1_AllowedItemIdentifiers()
{
    return std::nullopt;
}

std::optional<QStringList> SettingsWindow::NSToolbar1_DefaultItemIdentifiers()
{
    return std::nullopt;
}

std::optional<QStringList> SettingsWindow::NSToolbar1_ImmovableItemIdentifiers()
{
    return std::nullopt;
}

bool SettingsWindow::NSToolbar1_ItemCanBeInsertedAtIndex(const QString &, qint64)
{
    return true;
}

void SettingsWindow::NSToolbar1_ItemPressed(const std::shared_ptr<NSToolbarItem> &item)
{
    ProcessToolbarSelection(item);
}

// The hidden tab panel sets the same targets as the toolbar. A tab index other than 0 or 1 keeps
// the old target, yet the timer still starts.
void SettingsWindow::TabPanel1_PanelChanged()
{
    const int tab = TabPanel1->currentIndex();
    if (tab == 0)
        targetHeight = kHeightGeneral;
    else if (tab == 1)
        targetHeight = kHeightExclusion;
    ResizeTimer->setEnabled(true);
}

// Each tick moves the content height one kAnimationStep toward targetHeight. Once the gap is at
// most one step, the height lands exactly on the target and the timer stops. With a step of 20,
// say, 430 toward 300 goes 410, 390 … 310, then jumps to 300 because 10 is within one step.
void SettingsWindow::ResizeTimer_Action()
{
    const qint64 height = Height();
    // A height of 0 skips the animation and takes the target at once.
    if (height == 0 || std::abs(double(height - targetHeight)) <= double(kAnimationStep)) {
        SetHeight(static_cast<int>(targetHeight));
        ResizeTimer->setEnabled(false);
        return;
    }
    if (height < targetHeight)
        SetHeight(static_cast<int>(height + kAnimationStep));
    else if (height > targetHeight)
        SetHeight(static_cast<int>(height - kAnimationStep));
}

// ---------------------------------------------------------------- demonstration

void SettingsWindow::Button1_Pressed()
{
    RebuildToolbar();
}

void SettingsWindow::ToggleToolbar_Pressed()
{
    // The caption flips between Hide and Show; any other caption becomes Hide.
    ToggleToolbar->setText(ToggleToolbar->text() == QLatin1String("Hide") ? QStringLiteral("Show")
                                                                           : QStringLiteral("Hide"));
    ZolToolbarHelpers::ToggleToolbar(this);
}

void SettingsWindow::ToggleEnabled_Pressed()
{
    // mFolderToolbarItem is only set once RebuildToolbar has run, hence the check.
    if (mFolderToolbarItem)
        mFolderToolbarItem->SetEnabled(!mFolderToolbarItem->Enabled());
}

void SettingsWindow::ToggleContainer_Pressed()
{
    if (mContainerItem)
        mContainerItem->SetEnabled(!mContainerItem->Enabled());
}

void SettingsWindow::ToolbarTypePopup_SelectionChanged()
{
    // With no row chosen the index is -1. No style is set here, and RebuildToolbar receives -1,
    // which it does not hand on either.
    const int style = ToolbarTypePopup->currentIndex();
    if (style >= 0)
        ZolToolbarHelpers::SetToolbarStyle(this, static_cast<ToolbarStyles>(style));
    RebuildToolbar(style);
}

void SettingsWindow::ToolbarTypePopup_Opening()
{
    // Opening builds the toolbar along the same path as a user's choice, using the pop-up's
    // current row.
    ToolbarTypePopup_SelectionChanged();
}

void SettingsWindow::ShowCustomize_Pressed()
{
    // Customization is switched on before the palette runs.
    NSToolbar1->SetAllowsUserCustomizaton(true);
    NSToolbar1->RunCustomizationPalette(this);
}

void SettingsWindow::SearchTextChanged(const std::shared_ptr<NSSearchToolbarItem> &, const QString &text)
{
    StateTab->setText(QStringLiteral("Search: ") + text);
}

void SettingsWindow::MenuItemSelected(const std::shared_ptr<NSMenuItem> &item)
{
    if (!item)
        return;
    StateTab->setText(QStringLiteral("Menu: ") + item->Title());
}

std::shared_ptr<NSMenuToolbarItem> SettingsWindow::MakeMenu()
{
    // A menu toolbar item with an empty identifier.
    return std::make_shared<NSMenuToolbarItem>(QString());
}
