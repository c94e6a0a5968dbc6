// The settings window on a real X server, with and without a window manager:
// the X window maps at the design size, the toolbar's pages resize it, a second
// opening brings the one window forward, a choice made in a pop-up's own list
// reaches the preferences file at once, and Ctrl+W closes the window; the
// keyboard reaches only what the user sees, and every group caption fits.

#include "settings/settingswindow.h"
#include "support/own_window_manager.h"
#include "support/platform_fakes.h"
#include "support/private_home.h"
#include "support/testmain.h"
#include "toolbar/platformclasses.h"
#include "toolbar/zoltoolbar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QStyleOptionGroupBox>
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
    // Opens the settings window as the menu command does and waits for it to
    // take the keyboard.
    static SettingsWindow *openActive()
    {
        Quolvex *app = Quolvex::app();
        app->AppPreferences = QVariantMap();
        app->PrefsBaseline.clear();
        if (app->_Settings_Action())
            return nullptr;
        SettingsWindow *w = SettingsWindow::existing();
        if (!w || !QTest::qWaitForWindowActive(w, 20000))
            return nullptr;
        return w;
    }
    // Presses key (Tab or Backtab) until the focus is back where it began and
    // answers every control it stopped on; fails on a control the user cannot
    // see: hidden, or outside the window's content.
    static QList<QWidget *> tabCycle(SettingsWindow *w, Qt::Key key)
    {
        QList<QWidget *> stops;
        QWidget *first = QApplication::focusWidget();
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QWidget *now = QApplication::focusWidget();
            if (!now || now->window() != w) {
                qWarning("focus left the window");
                return {};
            }
            const QRect inWindow(now->mapTo(w, QPoint(0, 0)), now->size());
            if (!now->isVisible() || !w->rect().contains(inWindow)) {
                qWarning("focus on %s, which the user cannot see", qPrintable(now->objectName()));
                return {};
            }
            if (now == first)
                return stops;
            stops << now;
        }
        qWarning("the focus never came back to its start");
        return {};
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
                QUOLVEX_SKIP_PART("openbox is not installed");
            QVERIFY(wm.start());
        }
        Quolvex *app = Quolvex::app();
        app->AppPreferences = QVariantMap();
        app->PrefsBaseline.clear();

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

    // The keyboard reaches only what the user sees: focus starts on the first
    // control of the General page, Tab and Shift+Tab stop on visible controls
    // inside the window on either page, and Right at opening changes neither
    // the page, the height nor the preferences file.
    void keyboardStaysOnVisibleControls()
    {
        testsupport::OwnWindowManager wm;
        if (testsupport::OwnWindowManager::installed())
            QVERIFY(wm.start());
        QPointer<SettingsWindow> w = openActive();
        QVERIFY(w);
        QTRY_COMPARE(QApplication::focusWidget(), w->PopupMenuSeconds);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(w->TabPanel1->currentIndex(), 0);
        QCOMPARE(w->targetHeight, 430);
        QCOMPARE(w->PagePanel1->currentIndex(), 0);
        QVERIFY(!QFile::exists(m_home.filePath(QStringLiteral("data/Quolvex/QuolvexPreferences.json"))));

        // The General page in reading order, one stop each.
        const QList<QWidget *> general{w->PopupMenuBackgroundSeconds, w->SmartSleepCheckbox, w->CheckOpenAtLogin};
        for (QWidget *c : general)
            QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
        QList<QWidget *> forward = tabCycle(w, Qt::Key_Tab);
        QVERIFY(!forward.isEmpty());
        QCOMPARE(forward.mid(0, 3), general);
        QList<QWidget *> back = tabCycle(w, Qt::Key_Backtab);
        std::reverse(back.begin(), back.end());
        QCOMPARE(back, forward);

        // The other page: the focus follows onto its visible controls.
        QTest::mouseClick(pageButton(w, QStringLiteral("apps exclusion")), Qt::LeftButton);
        QTRY_COMPARE(w->Height(), 298);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && focus->isVisible() && w->PagePanel1->widget(1)->isAncestorOf(focus));
        QVERIFY(!tabCycle(w, Qt::Key_Tab).isEmpty());
        w->close();
        QTRY_VERIFY(!w);
    }

    // Each group caption has the room its text takes in the caption's font, as
    // the style lays it out on this machine's fonts (the emoji included).
    void groupCaptionsFit()
    {
        QPointer<SettingsWindow> w = openActive();
        QVERIFY(w);
        const QList<QGroupBox *> groups = w->findChildren<QGroupBox *>();
        QCOMPARE(groups.size(), 4);
        for (QGroupBox *g : groups) {
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.textAlignment = g->alignment();
            opt.lineWidth = 1;
            opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect room = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            const int text = QFontMetrics(g->font()).horizontalAdvance(g->title());
            QVERIFY2(text <= room.width() && g->rect().contains(room),
                     qPrintable(QStringLiteral("%1: %2 px of text in %3 px").arg(g->title()).arg(text).arg(room.width())));
        }
        w->close();
        QTRY_VERIFY(!w);
    }
};

QUOLVEX_X11_TEST_MAIN(SettingsWindowX11Test)
#include "tst_x11_settingswindow.moc"
