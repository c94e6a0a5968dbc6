// The system-version gates of the toolbar layer: every message that exists only
// on newer systems is sent behind its gate; below it a read gives the fixed
// default and a write sends nothing.

#include "toolbar/platformclasses.h"
#include "toolbar/zoltoolbar.h"

#include <QMainWindow>
#include <QTest>
#include <QToolButton>

using namespace ZolToolbar;
using Runtime::send;
using Runtime::Value;

namespace {
// The object's class, not the object, is asked whether it implements the selector. This is how the
// tests see which delegate methods the built class received.
bool answers(Runtime::Id object, const char *selector)
{
    return Runtime::class_respondsToSelector(Runtime::object_getClass(object), Runtime::sel_registerName(selector));
}
} // namespace

// Each slot sets a system version first and then checks that gated reads give defaults and gated
// writes leave the native object unchanged. Some slots raise the version part way to show the same
// calls going through.
class TestToolbarVersions : public QObject {
    Q_OBJECT
private slots:
    // Below 13 the toolbar's delegate class, built once, never hears the two newer questions.
    void below13()
    {
        // The version is set before NSToolbar is constructed, since the delegate's class gets its
        // methods then.
        Testing::SetSystemVersion(12, 6, 0);
        NSToolbar toolbar;
        Runtime::Id delegate = send(toolbar.Handle(), "delegate").object();
        QVERIFY(answers(delegate, "toolbarAllowedItemIdentifiers:"));
        QVERIFY(answers(delegate, "toolbarSelectableItemIdentifiers:"));
        QVERIFY(!answers(delegate, "toolbarImmovableItemIdentifiers:"));
        QVERIFY(!answers(delegate, "toolbar:itemIdentifier:canBeInsertedAtIndex:"));
        // The write is not sent below 13, so the read gives no value at all rather than an empty
        // list.
        toolbar.SetCenteredItemIdentifiers({"a"});
        QVERIFY(!toolbar.CenteredItemIdentifiers().has_value());

        auto item = std::make_shared<NSToolbarItem>(QString());
        // The image is still made from the symbol name below 13. Only the variable value is left
        // out.
        item->SetIcon(QStringLiteral("waveform.path.ecg"), 0.5, QStringLiteral("d"));
        const Value image = send(item->Handle(), "image");
        QVERIFY(!image.isNil());
        QCOMPARE(send(image, "symbolVariableValue").toDouble(), -1.0); // the value is not used
        QVERIFY(!item->Visible()); // asked from 12 on: not in a toolbar

        // Raising the version to 13 lets the same calls through. The variable value 0.5 reaches
        // the image and the centered identifiers read back as set.
        Testing::SetSystemVersion(13, 0, 0);
        item->SetIcon(QStringLiteral("waveform.path.ecg"), 0.5, QStringLiteral("d"));
        QCOMPARE(send(send(item->Handle(), "image"), "symbolVariableValue").toDouble(), 0.5);
        toolbar.SetCenteredItemIdentifiers({"a"});
        QCOMPARE(toolbar.CenteredItemIdentifiers().value(), QStringList{"a"});
    }

    void at1016()
    {
        // At 10.16 the search item gets a native handle, the window style is kept, the
        // navigational flag is honoured, and the menu item has its own class with no separate
        // button.
        Testing::SetSystemVersion(10, 16, 0);
        NSSearchToolbarItem search{QString()};
        QVERIFY(search.Handle());
        QMainWindow window;
        ZolToolbarHelpers::SetToolbarStyle(&window, ToolbarStyles::Preference);
        QCOMPARE(ZolToolbarHelpers::ToolbarStyle(&window), ToolbarStyles::Preference);
        NSToolbarItem item{QString()};
        item.SetNavigational(true);
        QVERIFY(item.Navigational());
        QVERIFY(item.Visible()); // below 12
        NSMenuToolbarItem menu{QString()};
        QVERIFY(!menu.ButtonHandle());
        QCOMPARE(Runtime::NSStringFromClass(Runtime::object_getClass(menu.Handle())), QStringLiteral("ZolMenuToolbarItem"));
    }

    void below1016()
    {
        // Below 10.16 the search item has no handle, and every read gives its fixed default: width
        // 0, false, null. BeginSearch sends nothing, and AddItem leaves it out, so Count stays 0.
        Testing::SetSystemVersion(10, 15, 7);
        auto search = std::make_shared<NSSearchToolbarItem>(QString());
        QVERIFY(!search->Handle());
        QCOMPARE(search->PreferredWidth(), 0.0);
        QVERIFY(!search->SendsWholeSearchString());
        QVERIFY(!search->SearchFieldHandle());
        search->BeginSearch();
        NSToolbar toolbar;
        toolbar.AddItem(search);
        QCOMPARE(toolbar.Count(), 0);

        QMainWindow window;
        Runtime::Id native = Runtime::nativeWindow(&window);
        // A style set straight on the native window is not read back, since ToolbarStyle answers
        // Automatic. The gated SetToolbarStyle does not change the native value, which stays 3.
        send(native, "setToolbarStyle:", qint64(3));
        QCOMPARE(ZolToolbarHelpers::ToolbarStyle(&window), ToolbarStyles::Automatic);
        ZolToolbarHelpers::SetToolbarStyle(&window, ToolbarStyles::Expanded);
        QCOMPARE(send(native, "toolbarStyle").toInt(), 3);
        // A null window throws NilObjectException rather than reading a default.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, ZolToolbarHelpers::ToolbarStyle(nullptr));

        NSToolbarItem item{QString()};
        item.SetTitle(QStringLiteral("t"));
        item.SetBordered(true);
        QCOMPARE(item.Title(), QStringLiteral("t")); // 10.15.7 still has these two
        QVERIFY(item.Bordered());
        // At 10.14 title and bordered read as empty and false. The write of "u" there is not sent,
        // so back at 10.15 the earlier "t" is still read.
        Testing::SetSystemVersion(10, 14, 0);
        QCOMPARE(item.Title(), QString());
        QVERIFY(!item.Bordered());
        item.SetTitle(QStringLiteral("u"));
        Testing::SetSystemVersion(10, 15, 0);
        QCOMPARE(item.Title(), QStringLiteral("t"));
        Testing::SetSystemVersion(10, 14, 0);
        // At 10.14 the navigational flag is neither sent nor read back, unlike at 10.16 where it
        // reads true.
        item.SetNavigational(true);
        QVERIFY(!item.Navigational());
        item.SetIcon(QStringLiteral("waveform.path.ecg"), 1, QString()); // a named image: none
        QVERIFY(send(item.Handle(), "image").isNil());

        Testing::SetSystemVersion(10, 15, 7);
        // Below 10.16 the menu item is made from the plain item class with a button of its own
        // class set as its view. The empty identifier is replaced by a UUID string.
        auto menu = std::make_shared<NSMenuToolbarItem>(QString());
        QVERIFY(!QUuid::fromString(menu->ItemIdentifier()).isNull());
        QCOMPARE(Runtime::NSStringFromClass(Runtime::object_getClass(menu->Handle())), QStringLiteral("ZolToolbarItem"));
        Runtime::Id button = menu->ButtonHandle();
        QCOMPARE(Runtime::NSStringFromClass(Runtime::object_getClass(button)), QStringLiteral("ZolToolbarOldMenuButton"));
        QCOMPARE(send(menu->Handle(), "view").object(), button);
        // The button's Qt widget has the fixed size 32 by 32.
        QCOMPARE(Runtime::qtWidgetOf(button)->size(), QSize(32, 32));
        QVERIFY(menu->ShowsIndicator());
        // On this path the indicator always reads true, whatever is set.
        menu->SetShowsIndicator(false);
        QVERIFY(menu->ShowsIndicator());
        auto entry = std::make_shared<NSMenuItem>(QStringLiteral("Save"), nullptr);
        // SetMenu fills the button's own menu, so one entry gives numberOfItems 1.
        menu->SetMenu({entry});
        QCOMPARE(send(send(button, "menu"), "numberOfItems").toInt(), 1);
    }

    void below1015()
    {
        // At 10.14.6 the group's selection write does nothing. Reads give -1, false for index 0,
        // and the default selection mode and representation.
        Testing::SetSystemVersion(10, 14, 6);
        NSToolbarItemGroup group{QString()};
        group.SetSelectedIndex(0);
        QCOMPARE(group.SelectedIndex(), -1);
        QVERIFY(!group.SelectedAt(0));
        QCOMPARE(group.SelectionMode(), NSToolbarItemGroup::SelectionModes::SelectOne);
        QCOMPARE(group.ControlRepresentation(), NSToolbarItemGroup::ControlRepresentations::Automatic);
        // At 10.10 there is no sidebar toggle item, so the factory returns null.
        Testing::SetSystemVersion(10, 10, 0);
        QVERIFY(!NSToolbarItem::ToggleSidebarItem());
    }
};

QTEST_MAIN(TestToolbarVersions)
#include "tst_toolbar_versions.moc"
