// The settings window on a real X server, with and without a window manager:
// the X window maps at the design size, the toolbar's pages resize it, a second
// opening brings the one window forward, a choice made in a pop-up's own list
// reaches the preferences file at once, and Ctrl+W closes the window.

#include "settings/settingswindow.h"
#include "support/own_window_manager.h"
#include "support/platform_fakes.h"
#include "support/private_home.h"
#include "support/testmain.h"
#include "toolbar/platformclasses.h"
#include "toolbar/zoltoolbar.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <X11/Xlib.h>
#include <algorithm>

namespace {

// The size of the window's own X window as the server has it, empty while unmapped.
QSize mappedSize(QWidget *w)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    XWindowAttributes attrs;
    if (!x11 || !XGetWindowAttributes(x11->display(), w->winId(), &attrs) || attrs.map_state != IsViewable)
        return {};
    return {attrs.width, attrs.height};
}

} // namespace

class SettingsWindowX11Test : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    testsupport::PlatformFakes *m_fakes = nullptr;

    QJsonObject prefsFile() const
    {
        QFile f(m_home.filePath(QStringLiteral("data/Quolvex/QuolvexPreferences.json")));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    static QToolButton *pageButton(SettingsWindow *w, const QString &id)
    {
        QToolBar *bar = ZolToolbar::Runtime::qtToolbarOf(w->NSToolbar1->Handle());
        const auto item = w->NSToolbar1->ItemWithIdentifier(id);
        return item ? qobject_cast<QToolButton *>(bar->widgetForAction(ZolToolbar::Runtime::qtActionOf(item->Handle())))
                    : nullptr;
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X server");
        QVERIFY(m_home.isValid());
        testsupport::usePrivateHome(m_home);
        testsupport::keepWebLocal();
        m_fakes = new testsupport::PlatformFakes;
    }
    void cleanupTestCase() { delete m_fakes; }
    void cleanup()
    {
        delete SettingsWindow::existing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFile::remove(m_home.filePath(QStringLiteral("data/Quolvex/QuolvexPreferences.json")));
    }

    void openSwitchSaveClose_data()
    {
        QTest::addColumn<bool>("windowManager");
        QTest::newRow("no window manager") << false;
        QTest::newRow("openbox") << true;
    }
    void openSwitchSaveClose()
    {
        QFETCH(bool, windowManager);
        testsupport::OwnWindowManager wm;
        if (windowManager) {
            if (!testsupport::OwnWindowManager::installed())
                QSKIP("openbox is not installed");
            QVERIFY(wm.start());
        }
        Quolvex *app = Quolvex::app();
        app->AppPreferences = QVariantMap();

        // Maps at the design size: 412 wide, the toolbar above 430 of content.
        QVERIFY(!app->_Settings_Action());
        QPointer<SettingsWindow> w = SettingsWindow::existing();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w, 60000));
        QTRY_VERIFY(w->isActiveWindow());
        const int toolbar = ZolToolbar::Runtime::qtToolbarOf(w->NSToolbar1->Handle())->height();
        QVERIFY(toolbar > 0);
        QTRY_COMPARE(mappedSize(w), QSize(412, toolbar + 430));
        QVERIFY(w->PagePanel1->widget(0)->isVisible());

        // The toolbar's pages, each with its own content height.
        QToolButton *exclusion = pageButton(w, QStringLiteral("apps exclusion"));
        QToolButton *general = pageButton(w, QStringLiteral("general"));
        QVERIFY(exclusion && exclusion->isVisible() && general && general->isVisible());
        QTest::mouseClick(exclusion, Qt::LeftButton);
        // The height moves there in steps the server sees, not in one jump.
        QList<int> heights;
        QElapsedTimer clock;
        clock.start();
        while (mappedSize(w).height() != toolbar + 298 && clock.elapsed() < 5000) {
            heights << mappedSize(w).height();
            QTest::qWait(2);
        }
        QCOMPARE(mappedSize(w), QSize(412, toolbar + 298));
        QString seen;
        for (int h : std::as_const(heights))
            seen += QString::number(h) + QLatin1Char(' ');
        QVERIFY2(std::any_of(heights.cbegin(), heights.cend(),
                             [&](int h) { return h > toolbar + 298 && h < toolbar + 430; }),
                 qPrintable(QStringLiteral("heights seen: ") + seen));
        QVERIFY(w->PagePanel1->widget(1)->isVisible());
        QVERIFY(w->ExcludedApplist->isVisible());
        QTest::mouseClick(general, Qt::LeftButton);
        QTRY_COMPARE(mappedSize(w), QSize(412, toolbar + 430));
        QVERIFY(w->PopupMenuSeconds->isVisible());

        // Another window in front; opening again brings the same window back.
        const auto other = testsupport::showOtherWindow();
        QTRY_VERIFY(other->isActiveWindow());
        QVERIFY(!w->isActiveWindow());
        QVERIFY(!app->_Settings_Action());
        QCOMPARE(SettingsWindow::existing(), w.data());
        QTRY_VERIFY(w->isActiveWindow());
        QCOMPARE(mappedSize(w), QSize(412, toolbar + 430));

        // "20 s" chosen in the pop-up's list: in the file before the window closes.
        QCOMPARE(w->PopupMenuSeconds->currentText(), QStringLiteral("10 s"));
        QTest::mouseClick(w->PopupMenuSeconds, Qt::LeftButton);
        QAbstractItemView *list = w->PopupMenuSeconds->view();
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(w->PopupMenuSeconds->currentText(), QStringLiteral("20 s"));
        QCOMPARE(prefsFile().value(QStringLiteral("refresh_interval_ms")).toInteger(), 20000);

        // Ctrl+W closes it, and the single instance goes with it.
        QTRY_VERIFY(w->isActiveWindow());
        QTest::keyClick(w, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!w);
        QVERIFY(!SettingsWindow::existing());
    }
};

QUOLVEX_TEST_MAIN(SettingsWindowX11Test)
#include "tst_x11_settingswindow.moc"
