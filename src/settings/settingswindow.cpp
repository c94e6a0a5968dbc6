// The settings window's frame and its controls with their design values.
// Positions are the content area's coordinates at the design size of 412 x 430,
// also for controls inside a page or a group box.

#include "settings/settingswindow.h"

#include "framework/controls.h"
#include "mainwindow/mainmenubar.h"
#include "mainwindow/windowentries.h"
#include "settings/logic/settingslogic.h"
#include "toolbar/windowhandlers.h"
#include "toolbar/zoltoolbar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionGroupBox>

using framework::Locks;
using framework::Timer;

namespace {

// The design width and height. SetHeight keeps the width at 412 for every height, and the lock
// layout of the content area is made against this size.
constexpr QSize kDesignSize(412, 430);
const QColor kBlack(0x00, 0x00, 0x00);
const QColor kGrey(0x76, 0x76, 0x75);

// The picture "infocircleicon", loaded at its first use and kept.
const QPixmap &infoCircleIcon()
{
    // Stays null until the first call loads the standard information icon at 14 by 14, which is
    // the size of Canvas3 that draws it. Later calls return the same picture.
    static QPixmap picture;
    if (picture.isNull())
        picture = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(14, 14);
    return picture;
}

// The pictures of the design-time toolbar, each loaded once.
QIcon legacyPicture(const QString &name)
{
    // Only icons that were found are cached. A name the theme lacks is therefore looked up again
    // on each call and yields a null icon each time.
    static QHash<QString, QIcon> pictures;
    if (auto it = pictures.constFind(name); it != pictures.constEnd())
        return *it;
    // Maps the design's picture names to icon theme names. A name missing from this table looks up
    // an empty theme name.
    static const QHash<QString, QString> themeNames{
        {QStringLiteral("chevronleft2x"), QStringLiteral("go-previous")},
        {QStringLiteral("chevronright2x"), QStringLiteral("go-next")},
        {QStringLiteral("trash2x"), QStringLiteral("user-trash")},
        {QStringLiteral("folder2x"), QStringLiteral("folder")},
        {QStringLiteral("paperplane2x"), QStringLiteral("mail-send")},
        {QStringLiteral("tray2x"), QStringLiteral("mail-folder-inbox")},
        {QStringLiteral("wifi2x"), QStringLiteral("network-wireless")},
        {QStringLiteral("squareandarrowdown2x"), QStringLiteral("document-save")},
    };
    const QIcon icon = QIcon::fromTheme(themeNames.value(name));
    if (!icon.isNull())
        pictures.insert(name, icon);
    return icon;
}

// The group boxes' style: a caption gets the room its text takes when drawn.
// The base style sizes the caption by the text's ink, which is narrower than
// its drawn width when the text begins with an emoji from a fallback font, and
// the last letter was cut.
class CaptionStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex *opt, SubControl sc,
                         const QWidget *widget) const override
    {
        // The base style's rectangle is kept for every other sub-control, for a label without text
        // and for options that are not group boxes.
        QRect r = QProxyStyle::subControlRect(cc, opt, sc, widget);
        const auto *group = qstyleoption_cast<const QStyleOptionGroupBox *>(opt);
        if (cc == CC_GroupBox && sc == SC_GroupBoxLabel && group && !group->text.isEmpty()) {
            // Two pixels for the antialiased edge of the last glyph.
            const int drawn = opt->fontMetrics.horizontalAdvance(group->text) + 2;
            if (r.width() < drawn)
                r.setWidth(std::min(drawn, opt->rect.right() + 1 - r.left()));
        }
        return r;
    }
};

QStyle *captionStyle()
{
    // One style is shared by every group box. The QPointer turns null if the style is destroyed,
    // and the next call then makes a new one; qApp as parent keeps it alive as long as the
    // application.
    static QPointer<CaptionStyle> style;
    if (!style) {
        style = new CaptionStyle;
        style->setParent(qApp);
    }
    return style;
}

// Controls the user never sees take no keyboard focus, nor do their parts.
void keepFocusAway(QWidget *w)
{
    // Children too: a pop-up or a check box can hold widgets of its own that would otherwise take
    // the focus by Tab.
    w->setFocusPolicy(Qt::NoFocus);
    for (QWidget *part : w->findChildren<QWidget *>())
        part->setFocusPolicy(Qt::NoFocus);
}

} // namespace

// ---------------------------------------------------------------- Toolbar1

Toolbar1::Toolbar1(QWidget *parent) : QToolBar(parent)
{
    // One row per action. member receives the created action, style is stored as the action's
    // ButtonStyle property, and icon names a design picture or is null.
    struct Row {
        QAction **member;
        const char *name;
        const char *caption;
        const char *tooltip;
        bool enabled;
        int style;
        const char *icon;
    };
    // Actions are added in table order, so this order is also the toolbar's order.
    const Row rows[] = {
        {&BackwardItem, "BackwardItem", "Back", "Go Back", true, 0, "chevronleft2x"},
        {&ForwardItem, "ForwardItem", "Forward", "Go Forward", true, 0, "chevronright2x"},
        {&ToolItem2, "ToolItem2", "Untitled", "", true, 5, nullptr},
        {&TrashItem, "TrashItem", "Trash", "", true, 0, "trash2x"},
        {&MoveItem, "MoveItem", "Folder", "", false, 0, "folder2x"},
        {&MailItem, "MailItem", "Snail Mail", "", true, 0, "paperplane2x"},
        {&PostponeItem, "PostponeItem", "Postpone", "", true, 0, "tray2x"},
        {&NetworkItem, "NetworkItem", "Network", "", true, 0, "wifi2x"},
        {&ToolItem1, "ToolItem1", "Untitled", "", true, 6, nullptr},
        {&SaveMenuItem, "SaveMenuItem", "Save", "", true, 3, "squareandarrowdown2x"},
    };
    for (const Row &r : rows) {
        auto *a = new QAction(QString::fromUtf8(r.caption), this);
        a->setObjectName(QString::fromLatin1(r.name));
        a->setEnabled(r.enabled);
        a->setProperty("ButtonStyle", r.style);
        a->setToolTip(QString::fromUtf8(r.tooltip));
        // The rows without a picture, the two Untitled items, show text only.
        if (r.icon)
            a->setIcon(legacyPicture(QString::fromLatin1(r.icon)));
        addAction(a);
        *r.member = a;
    }
}

// ---------------------------------------------------------------- window

SettingsWindow::SettingsWindow()
{
    // Order matters here. The content area must exist before Layout uses centralWidget, and
    // CreateControls makes m_locks, which place needs for every control on the content area.
    framework::makeContentArea(this);
    Layout();
    CreateControls();
    AddMenuHandlers();
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::Layout()
{
    // White is the design's background colour, with "has background colour"
    // off: the standard window background shows.
    setWindowTitle(QStringLiteral("Settings"));
    // Title bar with close and minimise buttons only; CustomizeWindowHint keeps the other default
    // buttons off.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                   | Qt::CustomizeWindowHint);
    // Not resizable: the window is as large as the toolbar and the content,
    // whose height only the page switch changes.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Runs before CreateControls. SetHeight applies the locks only once m_locks is set, so at this
    // point it only sizes the content area.
    SetHeight(kDesignSize.height());
    // The content area's origin is 0,0. place subtracts a parent's origin from window coordinates,
    // so children of the content area keep their coordinates unchanged.
    m_origins.insert(centralWidget(), QPoint(0, 0));
}

int SettingsWindow::Height() const
{
    // The content area's height, which is what SetHeight sets and the animation compares with
    // targetHeight.
    return centralWidget()->height();
}

void SettingsWindow::SetHeight(int h)
{
    // Negative heights become 0, and the width stays at the design width. Re-applying the lock
    // layout repositions the locked controls for the new content height.
    centralWidget()->setFixedSize(kDesignSize.width(), std::max(0, h));
    if (m_locks)
        m_locks->apply();
}

void SettingsWindow::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
}

// Places a control given in window coordinates. Children of the content area go to the lock
// layout. Any other child is offset by its parent's recorded origin: UpdateIntervalTitle1 at
// 24,76, inside GroupBox2 with origin 12,46, lands at 12,30 in the group. A parent with no
// recorded origin counts as 0,0.
void SettingsWindow::place(QWidget *w, QWidget *parent, const QRect &windowRect, Locks locks)
{
    if (parent == centralWidget()) {
        m_locks->add(w, windowRect, locks);
        return;
    }
    // Inside a page or a group box, which keep their size: plain geometry.
    w->setGeometry(windowRect.translated(-m_origins.value(parent)));
}

QLabel *SettingsWindow::makeLabel(const char *name, QWidget *parent, const QColor &textColor, const QString &text,
                                  int pixelSize, bool bold)
{
    // framework::makeLabel sets the colour, text and size; boldness is applied afterwards on a
    // copy of the label's font, which is then set back.
    QLabel *l = framework::makeLabel(parent, name, textColor, text, pixelSize);
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    return l;
}

QPushButton *SettingsWindow::makeButton(const char *name, QWidget *parent, const QString &caption,
                                        void (SettingsWindow::*handler)())
{
    return framework::makeButton(parent, name, caption, this, handler);
}

QCheckBox *SettingsWindow::makeCheckBox(const char *name, QWidget *parent, const QString &caption,
                                        void (SettingsWindow::*handler)())
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    // The user's clicks only: a value set from code runs no handler.
    connect(c, &QCheckBox::clicked, this, handler);
    return c;
}

QComboBox *SettingsWindow::makePopup(const char *name, QWidget *parent, const QStringList &rows, int selected,
                                     void (SettingsWindow::*handler)())
{
    // selected may be -1, which leaves no row chosen, as the running-apps pop-up is built.
    auto *p = new QComboBox(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->addItems(rows);
    p->setCurrentIndex(selected);
    // The user's choices only: a row selected from code runs no handler.
    connect(p, &QComboBox::activated, this, handler);
    return p;
}

QGroupBox *SettingsWindow::makeGroup(const char *name, QWidget *page, const QString &caption, const QRect &windowRect)
{
    auto *g = new QGroupBox(caption, page);
    g->setObjectName(QString::fromLatin1(name));
    g->setStyle(captionStyle());
    place(g, page, windowRect);
    // The group's origin is recorded before any child is placed in it, since place computes each
    // child's position from this origin.
    m_origins.insert(g, windowRect.topLeft());
    return g;
}

QWidget *SettingsWindow::page(int index) const
{
    // Index 0 is General and 1 is Apps exclusion, the order in which _CreateControls0 adds them.
    return PagePanel1->widget(index);
}

void SettingsWindow::_CreateControls0()
{
    QWidget *content = centralWidget();
    // Made first, because every place call on the content area adds to it.
    m_locks = new framework::LockLayout(content, kDesignSize);
    const Locks leftTop{true, true, false, false};

    // 1. The tab panel, wholly left of the window: never seen.
    TabPanel1 = new QTabWidget(content);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    // Tab 0 and tab 1 match the indexes that TabPanel1_PanelChanged and Event_Opening test.
    TabPanel1->addTab(new QWidget, QStringLiteral("General"));
    TabPanel1->addTab(new QWidget, QStringLiteral("Exclusions"));
    place(TabPanel1, content, QRect(-416, -125, 294, 133), Locks{false, true, true, true});
    // The index passed is not used; TabPanel1_PanelChanged reads the current index itself.
    connect(TabPanel1, &QTabWidget::currentChanged, this, [this](int) { TabPanel1_PanelChanged(); });

    // 2-3. The coloured-icons option and its hint, right of and below the window.
    UpdateIntervalTitle2 = makeLabel(
        "UpdateIntervalTitle2", content, kBlack,
        QStringLiteral("Symbols will replace numeric CPU values for faster reading, but with less precision."), 11);
    UpdateIntervalTitle2->setWordWrap(true);
    // x 657 lies beyond the design width of 412, so neither control is seen.
    place(UpdateIntervalTitle2, content, QRect(657, 540, 332, 32), leftTop);
    ColoredIconsCheckbox = makeCheckBox("ColoredIconsCheckbox", content, QStringLiteral("Show usage as colored icons"),
                                        &SettingsWindow::ColoredIconsCheckbox_ValueChanged);
    place(ColoredIconsCheckbox, content, QRect(657, 508, 216, 20), leftTop);

    // 4. The page-height animation.
    ResizeTimer = framework::makeTimer(this, "ResizeTimer", 10, Timer::RunMode::Multiple,
                                       &SettingsWindow::ResizeTimer_Action);

    // 5-6. The hidden reset button and the default button below the window.
    ResetButton = makeButton("ResetButton", content, QStringLiteral("Reset settings..."),
                             &SettingsWindow::ResetButton_Pressed);
    // y 632 is below the design height of 430, and the button is hidden as well.
    place(ResetButton, content, QRect(20, 632, 132, 20), Locks{true, false, false, true});
    ResetButton->hide();
    SaveBtn = makeButton("SaveBtn", content, QStringLiteral("Save"), &SettingsWindow::SaveBtn_Pressed);
    SaveBtn->setDefault(true);
    place(SaveBtn, content, QRect(325, 632, 67, 20), Locks{true, false, true, true});

    // 7-16. The toolbar demonstration controls, hidden right of the window.
    Button1 = makeButton("Button1", content, QStringLiteral("Refresh"), &SettingsWindow::Button1_Pressed);
    place(Button1, content, QRect(641, 108, 80, 20), Locks{false, true, true, false});
    StateTab = makeLabel("StateTab", content, kBlack, QStringLiteral("Untitled"));
    place(StateTab, content, QRect(630, 76, 172, 20), leftTop);
    ToggleToolbar = makeButton("ToggleToolbar", content, QStringLiteral("Hide"),
                               &SettingsWindow::ToggleToolbar_Pressed);
    place(ToggleToolbar, content, QRect(538, 76, 80, 20), leftTop);
    ToggleEnabled = makeButton("ToggleEnabled", content, QStringLiteral("Toggle"),
                               &SettingsWindow::ToggleEnabled_Pressed);
    place(ToggleEnabled, content, QRect(538, 108, 80, 20), leftTop);
    ToggleContainer =
        makeButton("ToggleContainer", content, QStringLiteral("Toggle"), &SettingsWindow::ToggleContainer_Pressed);
    place(ToggleContainer, content, QRect(538, 140, 80, 20), leftTop);
    // Rows 0 to 4 are the style numbers that ToolbarTypePopup_SelectionChanged passes on and
    // RebuildToolbar accepts.
    ToolbarTypePopup = makePopup("ToolbarTypePopup", content,
                                 {QStringLiteral("Automatic"), QStringLiteral("Expanded"), QStringLiteral("Preferences"),
                                  QStringLiteral("Unified"), QStringLiteral("Unified Compact")},
                                 0, &SettingsWindow::ToolbarTypePopup_SelectionChanged);
    place(ToolbarTypePopup, content, QRect(538, 237, 111, 20), leftTop);
    Label22 = makeLabel("Label22", content, kBlack, QStringLiteral("Custom"));
    Label22->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(Label22, content, QRect(457, 140, 69, 20), leftTop);
    Label21 = makeLabel("Label21", content, kBlack, QStringLiteral("Folder"));
    Label21->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(Label21, content, QRect(457, 108, 69, 20), leftTop);
    Label20 = makeLabel("Label20", content, kBlack, QStringLiteral("Toolbar Style"));
    place(Label20, content, QRect(446, 237, 91, 20), leftTop);
    ShowCustomize = makeButton("ShowCustomize", content, QStringLiteral("Customize"),
                               &SettingsWindow::ShowCustomize_Pressed);
    place(ShowCustomize, content, QRect(446, 76, 80, 20), leftTop);
    // Placed and then hidden: they stay children of the content area, and their handlers stay
    // connected.
    for (QWidget *w : std::initializer_list<QWidget *>{Button1, StateTab, ToggleToolbar, ToggleEnabled, ToggleContainer,
                                                       ToolbarTypePopup, Label22, Label21, Label20, ShowCustomize})
        w->hide();

    // 17. The design-time toolbar: built, never the window's toolbar.
    Toolbar11 = new Toolbar1(this);
    Toolbar11->setObjectName(QStringLiteral("Toolbar11"));
    Toolbar11->hide();

    // 18. The native toolbar; its items come with the opening.
    NSToolbar1 = std::make_shared<ZolToolbar::NSToolbar>();
    NSToolbar1->SetDisplayMode(ZolToolbar::NSToolbar::DisplayModes::Default);
    NSToolbar1->SetShowsBaselineSeparator(false);
    NSToolbar1->SetAllowsUserCustomizaton(false);
    NSToolbar1->SetAllowsExtensionItems(false);
    NSToolbar1->SetAutosavesConfiguration(false);
    ZolToolbar::ConnectToolbarHandlers(*NSToolbar1, this);

    // 19. The page panel: page 0 General, page 1 Apps exclusion.
    PagePanel1 = new QStackedWidget(content);
    PagePanel1->setObjectName(QStringLiteral("PagePanel1"));
    PagePanel1->setFocusPolicy(Qt::NoFocus);
    // Each page's origin equals the panel's top-left, 12,11. A page child's window coordinates are
    // reduced by 12,11, so TitleGeneral at 23,14 sits at 11,3 on its page.
    for (const char *name : {"General", "Apps exclusion"}) {
        auto *p = new QWidget;
        p->setObjectName(QString::fromLatin1(name));
        PagePanel1->addWidget(p);
        m_origins.insert(p, QPoint(12, 11));
    }
    PagePanel1->setCurrentIndex(0);
    place(PagePanel1, content, QRect(12, 11, 387, 419), Locks{true, true, true, true});
}

void SettingsWindow::_CreateControls1()
{
    QWidget *general = page(0);
    QWidget *exclusion = page(1);

    // The General page's heading and the refresh-frequency group.
    TitleGeneral = makeLabel("TitleGeneral", general, kBlack, QStringLiteral("General"), 14, true);
    place(TitleGeneral, general, QRect(23, 14, 147, 20));
    // GroupBox2's origin becomes 12,46; on the General page it sits at 0,35.
    GroupBox2 = makeGroup("GroupBox2", general, QStringLiteral("🔄 Refresh frequency"), QRect(12, 46, 386, 183));
    UpdateIntervalTitle1 = makeLabel("UpdateIntervalTitle1", GroupBox2, kGrey,
                                     QStringLiteral("Choose how often Quolvex updates the list of running apps."), 11);
    place(UpdateIntervalTitle1, GroupBox2, QRect(24, 76, 328, 16));
    UpdateIntervalTxt = makeLabel("UpdateIntervalTxt", GroupBox2, kBlack, QStringLiteral("While using Quolvex"));
    place(UpdateIntervalTxt, GroupBox2, QRect(24, 108, 238, 20));
    UpdateIntervalTitle3 = makeLabel("UpdateIntervalTitle3", GroupBox2, kGrey,
                                     QStringLiteral("Update frequency when Quolvex is active."), 11);
    place(UpdateIntervalTitle3, GroupBox2, QRect(24, 133, 332, 16));
    UpdateIntervalTitle4 = makeLabel("UpdateIntervalTitle4", GroupBox2, kGrey,
                                     QStringLiteral("Choose how soon Quolvex pauses monitoring when not active."), 11);
    place(UpdateIntervalTitle4, GroupBox2, QRect(24, 191, 354, 16));
    BckndUpdateIntervalTxt2 =
        makeLabel("BckndUpdateIntervalTxt2", GroupBox2, kBlack, QStringLiteral("Pause monitoring in background"));
    place(BckndUpdateIntervalTxt2, GroupBox2, QRect(24, 165, 276, 20));
    // Row 1 is selected at build time only; Event_Opening refills both pop-ups with the values in
    // force.
    PopupMenuSeconds = makePopup("PopupMenuSeconds", GroupBox2, settingslogic::refreshRows(),
                                 1, &SettingsWindow::PopupMenuSeconds_SelectionChanged);
    place(PopupMenuSeconds, GroupBox2, QRect(296, 108, 84, 20));
    PopupMenuBackgroundSeconds = makePopup("PopupMenuBackgroundSeconds", GroupBox2, settingslogic::backgroundRows(), 0,
                                           &SettingsWindow::PopupMenuBackgroundSeconds_SelectionChanged);
    place(PopupMenuBackgroundSeconds, GroupBox2, QRect(296, 165, 84, 20));

    // The Apps exclusion page: chooser, excluded list, Remove and the note.
    GroupBox4 = makeGroup("GroupBox4", exclusion, QStringLiteral("Choose an active app to exclude"),
                          QRect(13, 43, 386, 243));
    AddAppButton = makeButton("AddAppButton", GroupBox4, QStringLiteral("Exclude this app"),
                              &SettingsWindow::AddAppButton_Pressed);
    place(AddAppButton, GroupBox4, QRect(250, 75, 135, 28));
    ExcludedAppSubtitle1 = makeLabel("ExcludedAppSubtitle1", GroupBox4, kGrey,
                                     QStringLiteral("Excluded apps won’t appear in the main list."), 10);
    place(ExcludedAppSubtitle1, GroupBox4, QRect(47, 250, 236, 18));
    // Draws the information picture at its top-left corner. The 14 by 14 rectangle matches the
    // picture's size, and the translucent background lets the group box show around it.
    Canvas3 = new framework::Canvas(GroupBox4);
    Canvas3->setObjectName(QStringLiteral("Canvas3"));
    Canvas3->setFocusPolicy(Qt::NoFocus);
    Canvas3->setAttribute(Qt::WA_TranslucentBackground);
    Canvas3->paint = [](QPainter &g) { g.drawPixmap(0, 0, infoCircleIcon()); };
    place(Canvas3, GroupBox4, QRect(28, 252, 14, 14));
    RemoveAppButton = makeButton("RemoveAppButton", GroupBox4, QStringLiteral("Remove"),
                                 &SettingsWindow::RemoveAppButton_Pressed);
    // Enabled only by ExcludedApplist_SelectionChanged, when the selected row names an app that is
    // excluded.
    RemoveAppButton->setEnabled(false);
    place(RemoveAppButton, GroupBox4, QRect(295, 247, 92, 28));
    ExcludedApplist = new framework::ListBox(GroupBox4);
    ExcludedApplist->setObjectName(QStringLiteral("ExcludedApplist"));
    // One column, with its header hidden and stretched to the full width, and one selectable row
    // at a time. UpdateExcludedAppPreferences fills the rows.
    ExcludedApplist->SetColumnCount(1);
    ExcludedApplist->SetNameColumn(0);
    ExcludedApplist->horizontalHeader()->hide();
    ExcludedApplist->horizontalHeader()->setStretchLastSection(true);
    ExcludedApplist->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ExcludedApplist->setSelectionMode(QAbstractItemView::SingleSelection);
    ExcludedApplist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ExcludedApplist->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ExcludedApplist->setDragEnabled(false);
    ExcludedApplist->setAttribute(Qt::WA_MacShowFocusRect, false);
    place(ExcludedApplist, GroupBox4, QRect(26, 113, 362, 125));
    // The list's own SelectionChanged signal drives the Remove button's state.
    connect(ExcludedApplist, &framework::ListBox::SelectionChanged, this,
            &SettingsWindow::ExcludedApplist_SelectionChanged);
    // Empty, with no row chosen. Event_Opening fills it with the running apps that are not
    // excluded, and each entry carries its exact name as item data.
    PopupMenuRunningApps = makePopup("PopupMenuRunningApps", GroupBox4, {}, -1,
                                     &SettingsWindow::PopupMenuRunningApps_SelectionChanged);
    place(PopupMenuRunningApps, GroupBox4, QRect(26, 79, 212, 20));
    TitleGeneral1 = makeLabel("TitleGeneral1", exclusion, kBlack, QStringLiteral("Apps exclusion"), 14, true);
    place(TitleGeneral1, exclusion, QRect(24, 14, 147, 20));

    // The General page's launch-at-startup and Smart Sleep groups.
    GroupBox6 = makeGroup("GroupBox6", general, QStringLiteral("👋 Launch at startup"), QRect(13, 348, 386, 70));
    CheckOpenAtLogin = makeCheckBox("CheckOpenAtLogin", GroupBox6,
                                    QStringLiteral(" Start Quolvex automatically when you log in"),
                                    &SettingsWindow::CheckOpenAtLogin_ValueChanged);
    // Window position 25,382, less GroupBox6's origin 13,348, puts the box at 12,34 in the group.
    place(CheckOpenAtLogin, GroupBox6, QRect(25, 382, 323, 20));
    GroupBox3 = makeGroup("GroupBox3", general, QStringLiteral("🌙 Smart Sleep mode"), QRect(12, 241, 386, 92));
    SmartSleepCheckbox = makeCheckBox("SmartSleepCheckbox", GroupBox3, QStringLiteral("Activate Smart Sleep Mode"),
                                      &SettingsWindow::SmartSleepCheckbox_ValueChanged);
    place(SmartSleepCheckbox, GroupBox3, QRect(25, 296, 323, 20));
}

void SettingsWindow::_CreateControls2()
{
    // Goes into GroupBox3, made in _CreateControls1, where it sits at 17,30.
    UpdateIntervalTitle5 = makeLabel("UpdateIntervalTitle5", GroupBox3, kGrey,
                                     QStringLiteral("Smartly pause unused background apps after 5 minutes."), 11);
    place(UpdateIntervalTitle5, GroupBox3, QRect(29, 271, 334, 16));

    // The keyboard goes through each page in reading order, from the first
    // control the user sees; the controls placed outside the window take no
    // focus, so neither Tab nor a key meant for a visible control reaches them.
    setTabOrder(PopupMenuSeconds, PopupMenuBackgroundSeconds);
    setTabOrder(PopupMenuBackgroundSeconds, SmartSleepCheckbox);
    setTabOrder(SmartSleepCheckbox, CheckOpenAtLogin);
    setTabOrder(PopupMenuRunningApps, AddAppButton);
    setTabOrder(AddAppButton, ExcludedApplist);
    setTabOrder(ExcludedApplist, RemoveAppButton);
    // SaveBtn and ResetButton lie below the design height, and the others lie outside the window
    // to the left or right, so all are kept out of the focus chain.
    for (QWidget *w : std::initializer_list<QWidget *>{TabPanel1, ColoredIconsCheckbox, UpdateIntervalTitle2,
                                                       ResetButton, SaveBtn})
        keepFocusAway(w);
}

void SettingsWindow::AddMenuHandlers()
{
    MainMenuBar &bar = MainMenuBar::instance();
    // The window shows no menu bar of its own; the bar's shortcuts (Ctrl+W
    // among them) work while it is the front window.
    bar.installShortcutsOn(this);
    // The shared bar's closewindowmenuitem0 item is bound to this window's close action, which
    // closes the window and returns false.
    bar.bind(this, QStringLiteral("closewindowmenuitem0"), [this] { return _closewindowmenuitem0_Action(); });
}

namespace windowentries {

void ShowSettingsWindow()
{
    // Checked before instance(), which makes the window when there is none, so opening is true
    // only for a new window.
    const bool opening = !SettingsWindow::existing();
    SettingsWindow *w = SettingsWindow::instance();
    if (opening) {
        // Centred on the main screen, as the design's placement asks.
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            // adjustSize comes first, so the width and height are final before centring. On an
            // available area from 0,0 to 1919,1079, whose centre is 959,539, a 412 by 500 window
            // moves to 753,289.
            w->adjustSize();
            const QRect area = screen->availableGeometry();
            w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
        }
    }
    // Every call shows the window and brings it to the front. Only a new window is centred; a
    // window that already exists keeps its place.
    w->show();
    w->raise();
    w->activateWindow();
}

void ShowSmartSleepInSettings(bool on)
{
    // Does nothing when the settings window has not been made. ShowSmartSleep changes the check
    // box without running its handler.
    if (SettingsWindow *w = SettingsWindow::existing())
        w->ShowSmartSleep(on);
}

} // namespace windowentries
