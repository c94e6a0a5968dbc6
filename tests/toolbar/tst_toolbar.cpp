// The toolbar layer on the offscreen platform: the framework library, items,
// search field, the toolbar and its delegate answers, menus, and lifetimes.

#include "support/private_home.h"
#include "support/toolbar_window.h"
#include "framework/debuglog.h"
#include "toolbar/platformclasses.h"
#include "toolbar/zoltoolbar.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <dlfcn.h>

using namespace ZolToolbar;
using Runtime::send;
using Runtime::Value;

namespace {
// Reads a native array into a QStringList by sending count and then objectAtIndex: for each index
// from 0 to count-1; a count of 0 gives an empty list.
QStringList strings(const Value &array)
{
    QStringList out;
    const qint64 n = send(array, "count").toInt();
    for (qint64 i = 0; i < n; ++i)
        out << send(array, "objectAtIndex:", i).toString();
    return out;
}

// Fetches the toolbar's native delegate object by sending "delegate" to the toolbar's handle.
Runtime::Id delegateOf(const NSToolbar &toolbar)
{
    return send(toolbar.Handle(), "delegate").object();
}

// Sends a one-argument delegate selector with the toolbar's handle as its argument, the way a
// native toolbar queries its delegate.
Value ask(const NSToolbar &toolbar, const char *selector)
{
    return send(delegateOf(toolbar), selector, toolbar.Handle());
}

// Gives the runtime class name of a native object; this is how tests tell generated delegate
// classes apart.
QString classNameOf(Runtime::Id object)
{
    return Runtime::NSStringFromClass(Runtime::object_getClass(object));
}
} // namespace

// Qt Test runs these private slots in their declaration order, and
// missingFrameworkRaisesLoaderText depends on being the first case.
class TestToolbar : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, so every case writes its data and settings inside this one
    // directory.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Points the XDG data and settings paths into the temporary home before any case runs.
        testsupport::usePrivateHome(m_home);
    }

    void cleanup()
    {
        // Runs after every case: it puts the simulated system version back to 14.0.0 and deletes
        // the objects whose deletion Qt deferred, so no case starts from what the previous one
        // left behind.
        Testing::SetSystemVersion(14, 0, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs first: the framework must not be loaded yet.
    void missingFrameworkRaisesLoaderText()
    {
        // Points at a file in a directory that was never created inside the fresh temporary home,
        // so loading it has to fail.
        const QString missing = m_home.filePath(QStringLiteral("nowhere/libZolToolbar.so"));
        Testing::SetFrameworkPath(missing);
        // The same failed dlopen here yields the loader's own error text, and LoadLibrary has to
        // report exactly that text.
        dlopen(QFile::encodeName(missing).constData(), RTLD_LAZY);
        const QString expected = QString::fromLocal8Bit(dlerror());
        QVERIFY(expected.contains(QStringLiteral("nowhere")));
        for (int attempt = 0; attempt < 2; ++attempt) { // a failure is not remembered
            try {
                // LoadLibrary has to throw for this path; if it returns, the next line fails the
                // case.
                LoadLibrary();
                QFAIL("no error");
            } catch (const RuntimeException &e) {
                QCOMPARE(e.Message(), expected);
                // The loader failure is reported with error number 0; only the message carries the
                // cause.
                QCOMPARE(e.ErrorNumber(), 0);
            }
        }
        // The failed load registers no toolbar class, and building a toolbar throws the same kind
        // of exception.
        QVERIFY(!Runtime::NSClassFromString(QStringLiteral("ZolToolbar")));
        QVERIFY_THROWS_EXCEPTION(RuntimeException, NSToolbar());
        // An empty path goes back to the default framework location, and loading then succeeds;
        // calling LoadLibrary again after a success also returns true.
        Testing::SetFrameworkPath(QString());
        QVERIFY(LoadLibrary());
        QVERIFY(Runtime::NSClassFromString(QStringLiteral("ZolToolbar")));
        QVERIFY(LoadLibrary());
    }

    void windowShowsItemSpaceAndSearchField()
    {
        ToolbarTestWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Three items: the info item, the space and the search field, so the search item got its
        // native handle here.
        QCOMPARE(w.toolbar->Count(), 3);
        QVERIFY(w.infoButton());
        QCOMPARE(w.infoButton()->text(), QStringLiteral("Infos"));
        QVERIFY(!w.infoButton()->icon().isNull()); // drawn when the theme has none
        QVERIFY(w.spaceWidget());
        QVERIFY(w.searchEdit() && w.searchEdit()->isVisible());

        // A real mouse click on the Qt button reaches ItemPressed with the window's own infoItem
        // pointer, not an equal copy.
        QTest::mouseClick(w.infoButton(), Qt::LeftButton);
        QCOMPARE(w.pressed.size(), 1);
        QVERIFY(w.pressed[0] == w.infoItem);

        w.searchEdit()->setFocus();
        // Each keystroke and each backspace reports the whole field text, leading space kept; the
        // sequence runs " ", " A", " Ab", then back down to an empty text.
        QTest::keyClicks(w.searchEdit(), QStringLiteral(" Ab"));
        QTest::keyClick(w.searchEdit(), Qt::Key_Backspace);
        QTest::keyClick(w.searchEdit(), Qt::Key_Backspace);
        QTest::keyClick(w.searchEdit(), Qt::Key_Backspace);
        QCOMPARE(w.texts, (QStringList{QStringLiteral(" "), QStringLiteral(" A"), QStringLiteral(" Ab"), QStringLiteral(" A"),
                                       QStringLiteral(" "), QString()}));
        w.searchEdit()->setText(QStringLiteral("from code")); // not the user's: no event
        // Still six reports: a programmatic setText adds none.
        QCOMPARE(w.texts.size(), 6);
    }

    void handlerErrorStaysInsideTheCallback()
    {
        ToolbarTestWindow w;
        // The capture is made before the trigger so the logged message of the throwing handler
        // lands in it.
        framework::DebugLogCapture log;
        w.toolbar->ItemPressed = [](NSToolbar &, const NSToolbar::ItemPtr &) { throw RuntimeException(QStringLiteral("boom")); };
        // Triggering the QAction behind the item takes the same path as a click; the exception the
        // handler throws must not leave the callback, and the case goes on to read the log.
        Runtime::qtActionOf(w.infoItem->Handle())->trigger();
        QVERIFY(log.contains(QStringLiteral("boom")));
    }

    void itemsGetIdentifiersAndDelegateClasses()
    {
        auto a = std::make_shared<NSToolbarItem>(QString());
        auto b = std::make_shared<NSToolbarItem>(QString());
        // An item made with an empty identifier gets a UUID, so two such items never share one.
        QVERIFY(!QUuid::fromString(a->ItemIdentifier()).isNull());
        QVERIFY(a->ItemIdentifier() != b->ItemIdentifier());
        QCOMPARE(classNameOf(a->Handle()), QStringLiteral("ZolToolbarItem"));
        const QString ca = classNameOf(send(a->Handle(), "zolDelegate").object());
        const QString cb = classNameOf(send(b->Handle(), "zolDelegate").object());
        // Each item gets a delegate of its own generated class: both names share the prefix, and
        // the two classes differ.
        QVERIFY(ca.startsWith(QStringLiteral("NSToolbarItemDelegateClass")));
        QVERIFY(cb.startsWith(QStringLiteral("NSToolbarItemDelegateClass_")));
        QVERIFY(ca != cb);

        auto space = NSToolbarItem::SpaceItem();
        // The space item has a fixed identifier and still gets a delegate.
        QCOMPARE(space->ItemIdentifier(), QStringLiteral("NSToolbarSpaceItem"));
        QVERIFY(send(space->Handle(), "zolDelegate").object());

        auto s = std::make_shared<NSSearchToolbarItem>(QString());
        QCOMPARE(classNameOf(s->Handle()), QStringLiteral("ZolSearchToolbarItem"));
        QVERIFY(classNameOf(send(s->Handle(), "zolDelegate").object()).startsWith(QStringLiteral("NSToolbarSearchItemDelegateClass")));

        // Operator_Compare gives -1 for null and for a different item, and 0 for a second wrapper
        // built over the same native handle.
        QCOMPARE(a->Operator_Compare(nullptr), -1);
        QCOMPARE(a->Operator_Compare(b.get()), -1);
        NSToolbarItem again(a->Handle(), true);
        QCOMPARE(a->Operator_Compare(&again), 0);
    }

    void itemProperties()
    {
        auto item = std::make_shared<NSToolbarItem>(QStringLiteral("x"));
        item->SetIcon(QStringLiteral("gearshape"), 1.5, QStringLiteral("gear"));
        // The symbol value is clamped into 0..1: 1.5 is stored as 1.0 and, two lines down, -0.2 as
        // 0.0.
        QCOMPARE(send(send(item->Handle(), "image"), "symbolVariableValue").toDouble(), 1.0);
        item->SetIcon(QStringLiteral("gearshape"), -0.2, QString());
        QCOMPARE(send(send(item->Handle(), "image"), "symbolVariableValue").toDouble(), 0.0);
        // An empty pixmap clears the native image instead of setting one.
        item->SetIcon(QPixmap());
        QVERIFY(send(item->Handle(), "image").isNil());

        item->SetEnabled(false);
        QVERIFY(!item->Enabled());
        // Disabling the item also disables the QAction that Qt shows for it.
        QVERIFY(!Runtime::qtActionOf(item->Handle())->isEnabled());
        item->SetTitle(QStringLiteral("T"));
        QCOMPARE(item->Title(), QStringLiteral("T"));
        item->SetBordered(true);
        QVERIFY(item->Bordered());
        // A new item validates itself by default.
        QVERIFY(item->AutoValidates());

        // A widget that is also a ToolbarItemContainer, recording what SetEnabled passes to it.
        struct Box : QWidget, ToolbarItemContainer {
            bool enabled = true;
            void SetEnabled(bool v) override { enabled = v; }
        } box;
        // A null control is refused with UnsupportedOperationException.
        QVERIFY_THROWS_EXCEPTION(UnsupportedOperationException, item->SetControl(nullptr));
        item->SetControl(&box);
        // Setting a control turns automatic validation off and gives the item a native view of
        // class NSView.
        QVERIFY(!item->AutoValidates());
        QCOMPARE(send(send(item->Handle(), "view"), "class").object(), Runtime::NSClassFromString(QStringLiteral("NSView")));
        item->SetAutoValidates(true); // removes the native view, keeps the control
        QVERIFY(send(item->Handle(), "view").isNil());
        item->SetEnabled(false);
        // With a control set, enabling the item is forwarded to the control.
        QVERIFY(!box.enabled);
    }

    void validationFollowsAutoValidates()
    {
        NSToolbar toolbar;
        auto item = std::make_shared<NSToolbarItem>(QString());
        int validated = 0;
        toolbar.ItemValidate = [&](NSToolbar &, const NSToolbar::ItemPtr &) { ++validated; };
        toolbar.AddItem(item);
        Runtime::Id delegate = send(item->Handle(), "zolDelegate").object();
        send(delegate, "validateItem:", nullptr);
        // With automatic validation on, validateItem: does not reach ItemValidate; after it is
        // turned off each call does.
        QCOMPARE(validated, 0); // validates itself
        item->SetAutoValidates(false);
        send(delegate, "validateItem:", nullptr);
        QCOMPARE(validated, 1);
        toolbar.RemoveItemAt(0);
        // Once the item is removed from the toolbar, neither validation nor a click reaches the
        // toolbar's handlers.
        send(delegate, "validateItem:", nullptr);
        send(delegate, "itemClicked:", nullptr);
        QCOMPARE(validated, 1);
    }

    void searchTextReachesOnlyItsHandler()
    {
        auto first = std::make_shared<NSSearchToolbarItem>(QString());
        auto second = std::make_shared<NSSearchToolbarItem>(QString());
        QStringList a, b;
        first->SetSearchFieldDelegate([&](const std::shared_ptr<NSSearchToolbarItem> &item, const QString &t) {
            // The handler receives the same shared pointer the test holds, and the text as it was
            // sent, case and surrounding spaces unchanged.
            QVERIFY(item == first);
            a << t;
        });
        second->SetSearchFieldDelegate([&](const std::shared_ptr<NSSearchToolbarItem> &, const QString &t) { b << t; });
        Runtime::Id d1 = send(first->Handle(), "zolDelegate").object();
        send(d1, "textChanged:", QStringLiteral("  MiXed  "));
        send(d1, "textChanged:", QString());
        QCOMPARE(a, (QStringList{QStringLiteral("  MiXed  "), QString()}));
        // Text sent to the first item's delegate never reaches the second item's handler.
        QVERIFY(b.isEmpty());
        first->SetSearchFieldDelegate(nullptr);
        // After the handler is cleared with nullptr, text sent to the delegate is simply dropped.
        send(d1, "textChanged:", QStringLiteral("x"));
        QCOMPARE(a.size(), 2);
        first->SetSendsWholeSearchString(true);
        QVERIFY(first->SendsWholeSearchString());
        // Turning on SendsWholeSearchString leaves SendsSearchStringImmediately off.
        QVERIFY(!first->SendsSearchStringImmediately());
    }

    void delegateAnswers()
    {
        NSToolbar toolbar;
        // An empty toolbar answers an empty list of allowed identifiers.
        QCOMPARE(strings(ask(toolbar, "toolbarAllowedItemIdentifiers:")), QStringList());
        auto a = std::make_shared<NSToolbarItem>(QStringLiteral("a"));
        auto b = std::make_shared<NSToolbarItem>(QStringLiteral("b"));
        auto b2 = std::make_shared<NSToolbarItem>(QStringLiteral("b"));
        auto space = NSToolbarItem::SpaceItem();
        auto print = NSToolbarItem::PrintItem();
        for (const auto &i : {a, b, b2, space, print})
            toolbar.AddItem(i);
        const QStringList all{"a", "b", "b", "NSToolbarSpaceItem", "NSToolbarPrintItem"};
        // Without handlers, the allowed and default lists both hold every item's identifier in
        // toolbar order, duplicates included.
        QCOMPARE(strings(ask(toolbar, "toolbarAllowedItemIdentifiers:")), all);
        QCOMPARE(strings(ask(toolbar, "toolbarDefaultItemIdentifiers:")), all);
        QCOMPARE(strings(ask(toolbar, "toolbarImmovableItemIdentifiers:")), QStringList());
        // The immovable list is empty but is still an array, not nil; and no identifier can be
        // inserted by default.
        QVERIFY(!ask(toolbar, "toolbarImmovableItemIdentifiers:").isNil());
        QCOMPARE(send(delegateOf(toolbar), "toolbar:itemIdentifier:canBeInsertedAtIndex:", toolbar.Handle(), "a", qint64(0)).toBool(), false);

        // An explicitly empty list counts as an answer, while a default-constructed IdentifierList
        // counts as none, so below the allowed list is empty while the default list falls back to
        // all five identifiers.
        toolbar.AllowedItemIdentifiers = [](NSToolbar &) { return NSToolbar::IdentifierList(QStringList()); };
        toolbar.DefaultItemIdentifiers = [](NSToolbar &) { return NSToolbar::IdentifierList(); };
        toolbar.ImmovableItemIdentifiers = [](NSToolbar &) { return NSToolbar::IdentifierList(QStringList{"a"}); };
        // The insertion handler answers true only for "a" at index 3, and the delegate passes that
        // answer through.
        toolbar.ItemCanBeInsertedAtIndex = [](NSToolbar &, const QString &id, qint64 i) { return id == "a" && i == 3; };
        QCOMPARE(strings(ask(toolbar, "toolbarAllowedItemIdentifiers:")), QStringList());
        QCOMPARE(strings(ask(toolbar, "toolbarDefaultItemIdentifiers:")), all);
        QCOMPARE(strings(ask(toolbar, "toolbarImmovableItemIdentifiers:")), QStringList{"a"});
        QVERIFY(send(delegateOf(toolbar), "toolbar:itemIdentifier:canBeInsertedAtIndex:", toolbar.Handle(), "a", qint64(3)).toBool());

        for (bool flag : {true, false}) {
            // The delegate answers the first item named "b" whatever the insert flag, and nil for
            // an unknown identifier; ItemWithIdentifier("b") instead finds the later duplicate b2.
            QCOMPARE(send(delegateOf(toolbar), "toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:", toolbar.Handle(), "b", flag).object(),
                     b->Handle());
        }
        QVERIFY(send(delegateOf(toolbar), "toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:", toolbar.Handle(), "zz", true).isNil());
        QVERIFY(toolbar.ItemWithIdentifier("b") == b2);

        QCOMPARE(strings(ask(toolbar, "toolbarSelectableItemIdentifiers:")), QStringList());
        for (const auto &i : {a, space, print})
            i->IsSelectable = true;
        // Only selectable items are listed: the space is left out even though it was marked
        // selectable, while the print item stays.
        QCOMPARE(strings(ask(toolbar, "toolbarSelectableItemIdentifiers:")), (QStringList{"a", "NSToolbarPrintItem"}));

        // An instance with no toolbar behind it answers nil or false.
        const Value stray = send(send(Runtime::object_getClass(delegateOf(toolbar)), "alloc"), "init");
        // A delegate instance made directly, without a toolbar behind it, answers nil or false.
        QVERIFY(send(stray, "toolbarAllowedItemIdentifiers:", toolbar.Handle()).isNil());
        QVERIFY(send(stray, "toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:", toolbar.Handle(), "a", true).isNil());
        QVERIFY(!send(stray, "toolbar:itemIdentifier:canBeInsertedAtIndex:", toolbar.Handle(), "a", qint64(3)).toBool());

        // A second toolbar shares the class and answers for its own items only.
        NSToolbar other;
        QCOMPARE(Runtime::object_getClass(delegateOf(other)), Runtime::object_getClass(delegateOf(toolbar)));
        // The second toolbar's delegate is of the same class but lists only its own items, none
        // here.
        QCOMPARE(strings(ask(other, "toolbarAllowedItemIdentifiers:")), QStringList());
    }

    void toolbarOperations()
    {
        NSToolbar toolbar;
        NSToolbar named(QStringLiteral("named"));
        QCOMPARE(named.Identifier(), QStringLiteral("named"));
        // Toolbars made without an identifier each get a different one; adding a null item throws
        // NilObjectException.
        QVERIFY(toolbar.Identifier() != NSToolbar().Identifier());
        QVERIFY_THROWS_EXCEPTION(NilObjectException, toolbar.AddItem(nullptr));

        auto item = std::make_shared<NSToolbarItem>(QStringLiteral("one"));
        auto search = std::make_shared<NSSearchToolbarItem>(QStringLiteral("find"));
        auto menu = std::make_shared<NSMenuToolbarItem>(QStringLiteral("menu"));
        auto group = std::make_shared<NSToolbarItemGroup>(QStringLiteral("group"));
        for (const auto &i : std::initializer_list<NSToolbar::ItemPtr>{item, search, menu, group})
            toolbar.AddItem(i);
        toolbar.AddItem(NSToolbarItem::SpaceItem());
        QCOMPARE(toolbar.Count(), 5);
        QCOMPARE(toolbar.ItemIdentifiers(), (QStringList{"one", "find", "menu", "group", "NSToolbarSpaceItem"}));
        const auto listed = toolbar.items();
        // items() hands back each item under its own type, for example the search, menu and group
        // items.
        QVERIFY(dynamic_cast<NSSearchToolbarItem *>(listed[1].get()));
        QVERIFY(dynamic_cast<NSMenuToolbarItem *>(listed[2].get()));
        QVERIFY(dynamic_cast<NSToolbarItemGroup *>(listed[3].get()));
        // The first entry of items() is a different wrapper over the same native item, whereas
        // ItemAt(1) returns the very pointer that was added.
        QVERIFY(listed[0] != item && listed[0]->Operator_Compare(item.get()) == 0);
        QCOMPARE(toolbar.IndexOf("menu"), 2);
        QCOMPARE(toolbar.IndexOf("none"), -1);
        QVERIFY(toolbar.ItemAt(1) == search);

        toolbar.RemoveItemAt(1);
        QCOMPARE(toolbar.Count(), 4);
        QVERIFY(!toolbar.ItemWithIdentifier("find"));
        // Removing index 1 shifts the later items down, so "menu" is now at index 1.
        QCOMPARE(toolbar.ItemIdentifiers().value(1), QStringLiteral("menu"));
        // The item reports a toolbar with the same identifier that lists no items; the removed
        // search item reports no toolbar at all.
        QVERIFY(item->Toolbar() && item->Toolbar()->Identifier() == toolbar.Identifier() && item->Toolbar()->Count() == 0);
        QVERIFY(!search->Toolbar());

        toolbar.RemoveAll();
        QCOMPARE(toolbar.Count(), 0);
        QVERIFY(toolbar.items().isEmpty());

        toolbar.SetDisplayMode(NSToolbar::DisplayModes::IconOnly);
        toolbar.SetConfiguration(QString());
        // An empty or invalid configuration leaves the display mode alone; the JSON below with "TB
        // Display Mode" 3 selects LabelOnly.
        toolbar.SetConfiguration(QStringLiteral("not json"));
        QCOMPARE(toolbar.DisplayMode(), NSToolbar::DisplayModes::IconOnly);
        toolbar.SetConfiguration(QStringLiteral("{\"TB Display Mode\": 3}"));
        QCOMPARE(toolbar.DisplayMode(), NSToolbar::DisplayModes::LabelOnly);
        // Configuration() writes indented JSON, four spaces deep, with the display mode key.
        QVERIFY(toolbar.Configuration().contains(QStringLiteral("\n    \"TB Display Mode\": 3")));

        toolbar.SetCenteredItemIdentifiers({"a", "b", "a"});
        // Centered identifiers lose their duplicates and keep first-seen order: {a, b, a} becomes
        // {a, b}.
        QCOMPARE(toolbar.CenteredItemIdentifiers().value(), (QStringList{"a", "b"}));

        QMainWindow window;
        // Attaching to no window throws NilObjectException; once attached, the customization
        // palette reports that it is running.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, toolbar.Attach(nullptr));
        toolbar.Attach(&window);
        toolbar.RunCustomizationPalette(&window);
        QVERIFY(toolbar.CustomizationPaletteIsRunning());
    }

    void groupForwardsSubItems()
    {
        NSToolbar toolbar;
        auto group = std::make_shared<NSToolbarItemGroup>(QString());
        auto s1 = std::make_shared<NSToolbarItem>(QString());
        auto s2 = std::make_shared<NSToolbarItem>(QString());
        auto s3 = std::make_shared<NSToolbarItem>(QString());
        QList<NSToolbar::ItemPtr> pressed;
        toolbar.ItemPressed = [&](NSToolbar &, const NSToolbar::ItemPtr &i) { pressed << i; };
        group->Add(s1);
        group->Add(s2);
        group->Add(s3);
        send(send(s2->Handle(), "zolDelegate"), "itemClicked:", nullptr);
        // A click on a sub-item reaches ItemPressed only while its group is in a toolbar, and it
        // then passes the sub-item itself.
        QVERIFY(pressed.isEmpty()); // the group is in no toolbar
        toolbar.AddItem(group);
        send(send(s2->Handle(), "zolDelegate"), "itemClicked:", nullptr);
        QCOMPARE(pressed.size(), 1);
        QVERIFY(pressed[0] == s2);
        // Removing index 1 takes s2 out of the group: its clicks stop arriving and the native
        // subitems become s1 and s3.
        group->RemoveAt(1);
        send(send(s2->Handle(), "zolDelegate"), "itemClicked:", nullptr);
        QCOMPARE(pressed.size(), 1);
        const Value subs = send(group->Handle(), "subitems");
        QCOMPARE(send(subs, "count").toInt(), 2);
        QCOMPARE(send(subs, "objectAtIndex:", qint64(1)).object(), s3->Handle());
        // Index 5 is past the two remaining sub-items and throws OutOfBoundsException.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, group->RemoveAt(5));
        group->SetSelectedIndex(1);
        QCOMPARE(group->SelectedIndex(), 1);
    }

    void menuItems_data()
    {
        // Each row gives a key equivalent as written, the native modifier mask expected for it and
        // the text read back.
        QTest::addColumn<QString>("written");
        QTest::addColumn<qint64>("mask");
        QTest::addColumn<QString>("read");
        // From these rows, cmd alone gives 0x100000 and adding shift gives 0x120000; modifiers
        // read back in upper case and the key in lower case.
        QTest::newRow("cmd-shift-S") << "cmd-shift-S" << qint64(0x120000) << "CMD-SHIFT-s";
        QTest::newRow("CMD-S") << "CMD-S" << qint64(0x100000) << "CMD-s";
        QTest::newRow("Command-s") << "Command-s" << qint64(0x100000) << "CMD-s";
        QTest::newRow("cmd-opt-t") << "cmd-opt-t" << qint64(0x180000) << "CMD-OPT-t";
        QTest::newRow("alt-option-x") << "alt-option-x" << qint64(0x80000) << "OPT-x";
        QTest::newRow("s") << "s" << qint64(0) << "s";
        QTest::newRow("empty") << "" << qint64(0) << "";
        QTest::newRow("cmd-") << "cmd-" << qint64(0x100000) << "CMD-";
        // Only the first character of the key is kept: "F12" reads back as "f".
        QTest::newRow("cmd-F12") << "cmd-F12" << qint64(0x100000) << "CMD-f";
        // An unknown modifier such as "hyper" is dropped; "+" is no separator, so "cmd+s" is all
        // key and keeps only "c".
        QTest::newRow("hyper-x") << "hyper-x" << qint64(0) << "x";
        QTest::newRow("cmd+s") << "cmd+s" << qint64(0) << "c";
        // With a leading space, " cmd" is no modifier, leaving mask 0 and key "s".
        QTest::newRow(" cmd-s") << " cmd-s" << qint64(0) << "s";
        // Modifiers read back in one fixed order, CMD-CTRL-OPT-SHIFT-CAPS-FN, however they were
        // written.
        QTest::newRow("all") << "fn-caps-shift-opt-ctrl-cmd-k" << qint64(0x9F0000) << "CMD-CTRL-OPT-SHIFT-CAPS-FN-k";
    }

    void menuItems()
    {
        QFETCH(QString, written);
        QFETCH(qint64, mask);
        QFETCH(QString, read);
        NSMenuItem item(QStringLiteral("Save"), nullptr);
        item.SetKeyEquivalent(written);
        // The written text is checked twice: as the native modifier mask and as the text
        // KeyEquivalent() gives back.
        QCOMPARE(send(item.Handle(), "keyEquivalentModifierMask").toInt(), mask);
        QCOMPARE(item.KeyEquivalent(), read);
    }

    void menuSelectionAndSubmenus()
    {
        QStringList chosen;
        std::shared_ptr<NSMenuItem> seen;
        auto save = std::make_shared<NSMenuItem>(QStringLiteral("Save"), [&](const std::shared_ptr<NSMenuItem> &m) {
            chosen << m->Title();
            seen = m;
        });
        Runtime::qtActionOf(save->Handle())->trigger();
        QCOMPARE(chosen, QStringList{QStringLiteral("Save")});
        // The handler receives a new wrapper over the same native item, not the test's own
        // pointer.
        QVERIFY(seen && seen != save && seen->Handle() == save->Handle());
        seen.reset();
        save->SetDelegate(nullptr);
        Runtime::qtActionOf(save->Handle())->trigger();
        // With the handler cleared, triggering the action calls nothing.
        QCOMPARE(chosen.size(), 1);

        auto png = std::make_shared<NSMenuItem>(QStringLiteral("PNG"), nullptr);
        auto exportItem = std::make_shared<NSMenuItem>(QStringLiteral("Export"), nullptr);
        exportItem->setSubmenu({png, NSMenuItem::Separator()});
        QMenu *sub = Runtime::qtActionOf(exportItem->Handle())->menu();
        // The submenu appears as a QMenu on the item's action, with the separator as its second
        // entry.
        QVERIFY(sub && sub->actions().size() == 2 && sub->actions()[1]->isSeparator());
        // A null entry in a submenu and a null image are both refused with NilObjectException,
        // unlike a toolbar item, whose image an empty pixmap clears.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, exportItem->setSubmenu({png, nullptr}));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, png->SetImage(QPixmap()));

        auto menuItem = std::make_shared<NSMenuToolbarItem>(QString());
        menuItem->SetLabel(QStringLiteral("Save"));
        QVERIFY(!menuItem->ButtonHandle());
        menuItem->SetMenu({save, png});
        // SetMenu gives the item's QAction a menu with one action per menu item.
        QCOMPARE(Runtime::qtActionOf(menuItem->Handle())->menu()->actions().size(), 2);
        menuItem->SetShowsIndicator(false);
        QVERIFY(!menuItem->ShowsIndicator());
        menuItem->SetMenuFormRepresentation({png});
        menuItem->SetLabel(QStringLiteral("Later"));
        const Value form = send(menuItem->Handle(), "menuFormRepresentation");
        // The menu form takes the label the item had when it was set, "Save"; relabelling the item
        // to "Later" afterwards does not change it.
        QCOMPARE(send(form, "title").toString(), QStringLiteral("Save"));
        QCOMPARE(send(send(form, "submenu"), "numberOfItems").toInt(), 1);
    }

    // The wrapper that made a native object takes it with it; a closed window's
    // toolbar and items are freed.
    void objectsGoWithTheirWrappers()
    {
        // These pointers become null once the native objects they watch are deleted.
        QPointer<Runtime::Object> nativeToolbar, nativeItem, nativeSearch, delegate;
        {
            auto w = std::make_unique<ToolbarTestWindow>();
            nativeToolbar = w->toolbar->Handle();
            nativeItem = w->infoItem->Handle();
            nativeSearch = w->search->Handle();
            delegate = send(w->infoItem->Handle(), "zolDelegate").object();
            QVERIFY(nativeToolbar && nativeItem && nativeSearch && delegate);
            w->close();
        }
        // The window, its toolbar and its items are deleted through deferred deletion, which has
        // to run before the checks below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!nativeToolbar);
        QVERIFY(!nativeItem);
        QVERIFY(!nativeSearch);
        QVERIFY(!delegate);

        QPointer<Runtime::Object> removed;
        {
            NSToolbar toolbar;
            auto item = std::make_shared<NSToolbarItem>(QString());
            removed = item->Handle();
            toolbar.AddItem(item);
            item.reset();
            // Dropping the test's wrapper does not free the native item while the toolbar still
            // holds it; RemoveAll frees it at once, with no deferred-deletion pass needed.
            QVERIFY(removed); // the toolbar keeps it
            toolbar.RemoveAll();
            QVERIFY(!removed);
        }
    }
};

// Creates the application object that the widget cases need before it runs the test object.
QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
