// The toolbar window on a real X server: a plain item, a space and a search
// field, built only through the toolbar layer; clicks and typing reach the
// window's handlers, and the delegate answers from the added items.

#include "support/private_home.h"
#include "support/toolbar_window.h"
#include "toolbar/platformclasses.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <dlfcn.h>

using namespace ZolToolbar;
using Runtime::send;

// Runs against a real display. Failing to load the framework is checked first, then clicks,
// typing, delegate answers and toolbar toggling through ToolbarTestWindow.
class TestX11Toolbar : public QObject {
    Q_OBJECT
private:
    // The temporary directory lives as long as the test object. initTestCase points the tests'
    // home at it before any other slot runs.
    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        testsupport::usePrivateHome(m_home);
    }

    void missingFramework()
    {
        // The path lies in the temporary directory and names a file that does not exist.
        const QString missing = m_home.filePath(QStringLiteral("gone/libZolToolbar.so"));
        Testing::SetFrameworkPath(missing);
        // Loading the same missing path by hand gives the loader's message through dlerror. The
        // NSToolbar constructor must pass that message unchanged in its RuntimeException.
        dlopen(QFile::encodeName(missing).constData(), RTLD_LAZY);
        const QString expected = QString::fromLocal8Bit(dlerror());
        try {
            NSToolbar toolbar;
            QFAIL("no error");
        } catch (const RuntimeException &e) {
            QCOMPARE(e.Message(), expected);
        }
        // Clearing the path lets later tests load the framework from its default place.
        Testing::SetFrameworkPath(QString());
    }

    void window()
    {
        ToolbarTestWindow w;
        w.show();
        // The toolbar's widgets can appear after the window is exposed, so their visibility is
        // retried rather than checked once.
        QVERIFY(QTest::qWaitForWindowExposed(&w, 60000));
        QTRY_VERIFY(w.infoButton() && w.infoButton()->isVisible());
        QVERIFY(w.spaceWidget() && w.spaceWidget()->isVisible());
        QVERIFY(w.searchEdit() && w.searchEdit()->isVisible());
        QVERIFY(w.infoItem->Visible());

        QTest::mouseClick(w.infoButton(), Qt::LeftButton);
        // One click gives exactly one pressed entry, and that entry is the info item.
        QTRY_COMPARE(w.pressed.size(), 1);
        QVERIFY(w.pressed.first() == w.infoItem);

        QTest::mouseClick(w.searchEdit(), Qt::LeftButton);
        QTest::keyClicks(w.searchEdit(), QStringLiteral("sa"));
        QTest::keyClick(w.searchEdit(), Qt::Key_Backspace);
        QTest::keyClick(w.searchEdit(), Qt::Key_Backspace);
        // Each keystroke reports the whole field text: "s", "sa", then the two backspaces give "s"
        // and empty.
        QCOMPARE(w.texts, (QStringList{QStringLiteral("s"), QStringLiteral("sa"), QStringLiteral("s"), QString()}));

        Runtime::Id delegate = send(w.toolbar->Handle(), "delegate").object();
        const QStringList ids{w.infoItem->ItemIdentifier(), QStringLiteral("NSToolbarSpaceItem"), w.search->ItemIdentifier()};
        // The default identifiers come back in the order the items were added: info, the standard
        // space, then search.
        const auto answer = send(delegate, "toolbarDefaultItemIdentifiers:", w.toolbar->Handle());
        QCOMPARE(send(answer, "count").toInt(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(send(answer, "objectAtIndex:", qint64(i)).toString(), ids[i]);
        // Asked for the search identifier, the delegate returns the very native handle of the
        // added search item.
        QCOMPARE(send(delegate, "toolbar:itemForItemIdentifier:willBeInsertedIntoToolbar:", w.toolbar->Handle(), ids[2], false).object(),
                 w.search->Handle());

        // ToggleToolbar hides and then shows the toolbar. Visibility changes later, so both checks
        // retry.
        ZolToolbarHelpers::ToggleToolbar(&w);
        QTRY_VERIFY(!w.infoButton()->isVisible());
        ZolToolbarHelpers::ToggleToolbar(&w);
        QTRY_VERIFY(w.infoButton()->isVisible());
    }
};

QTEST_MAIN(TestX11Toolbar)
#include "tst_x11_toolbar.moc"
