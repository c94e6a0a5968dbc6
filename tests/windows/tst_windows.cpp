// The About window, the permission window and the two retro windows as the
// user meets them: one instance each, their commands, their presses, and the
// road back to the main window.

#include "app/quolvex.h"
#include "applist/automationpermission.h"
#include "framework/debuglog.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "mainwindow/mainmenubar.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/windowentries.h"
#include "platform/urlopener.h"
#include "support/app_fixture.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"
#include "windows/about.h"
#include "windows/oldmacoswindow.h"
#include "windows/picturecanvas.h"
#include "windows/progresswindow.h"
#include "windows/unactivatedautomation.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Ignores every close request, so close() on it fails; the quit test uses it as the window that
// refuses.
class StubbornWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent *e) override { e->ignore(); }
};

QPoint screenCentre()
{
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

bool centred(const QWidget *w)
{
    // The window's centre uses integer halves; a Manhattan distance of at most 2 from the screen's
    // centre absorbs the pixel lost on odd sizes such as the 381-wide retro window.
    const QPoint c = w->pos() + QPoint(w->width() / 2, w->height() / 2);
    return (c - screenCentre()).manhattanLength() <= 2;
}

// Mouse events reach the control under the point, as the window system's would.
void sendMouse(QWidget *w, QEvent::Type type, QPoint at, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // childAt returns the deepest child at the point; with none there the event goes to the window
    // itself.
    QWidget *target = w->childAt(at);
    if (!target)
        target = w;
    // The local position is remapped into the target's coordinates, while the screen point is
    // passed exactly as given, so drag tests choose screen points apart from where the window
    // really sits.
    QMouseEvent e(type, target->mapFrom(w, at), global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
}
// A left press at a window point, with the pointer at `global` on the screen.
void press(QWidget *w, QPoint at, QPoint global, QEvent::Type type = QEvent::MouseButtonPress)
{
    sendMouse(w, type, at, global, Qt::LeftButton, Qt::LeftButton);
}
void press(QWidget *w, QPoint at)
{
    // Without a screen point, the pointer is put at the window point's real screen position.
    press(w, at, w->mapToGlobal(at));
}
void drag(QWidget *w, QPoint at, QPoint global)
{
    // A move carries no button of its own but reports the left button still held, as during a
    // drag.
    sendMouse(w, QEvent::MouseMove, at, global, Qt::NoButton, Qt::LeftButton);
}
void release(QWidget *w, QPoint at)
{
    sendMouse(w, QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton);
}

// Only visible windows count, so a closed but not yet deleted window adds nothing.
int topLevelCount(const char *className)
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits(className) && w->isVisible())
            ++n;
    return n;
}

void flushDeletes()
{
    // Runs the deletes queued by deleteLater now, so QPointers to closed windows turn null before
    // the test checks them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QRect inWindow(const QWidget *control)
{
    // The control's rectangle in its top-level window's coordinates, the frame the hit table's
    // rects use.
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    testsupport::PlatformFakes *m_fakes = nullptr;
    // Every URL the program asks to open, recorded by the fake opener in place of a browser.
    QList<QUrl> m_opened;
    // Exit codes the program asks for; the process itself is never ended.
    QList<int> m_exits;
    Quolvex *app() { return Quolvex::app(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        testsupport::startMainWindowTestCase(m_home);
        // Replaces the URL opener once for the whole case; it records the URL and reports success.
        platform::setUrlOpener([this](const QUrl &url) {
            m_opened << url;
            return true;
        });
        // Quitting records the exit code instead of ending the test runner.
        app()->ExitProcess = [this](int code) { m_exits << code; };
        app()->BindMenuHandlers();
        windows::InstallPermissionPresenter();
    }
    void cleanupTestCase() { platform::setUrlOpener(nullptr); }

    void init()
    {
        // Fresh fakes for each test, listing one program named "Editor"; cleanup deletes them.
        m_fakes = testsupport::beginMainWindowTest({QStringLiteral("Editor")});
        app()->AppPreferences = QVariantMap();
        app()->ResetQuitStateForTests();
        // Resuming continues every stopped process in the fake process table; the quit test
        // expects its 'T' Editor to read 'S' afterwards.
        app()->ResumeStoppedProcesses = [] { return platform::ProcessTable::instance().continueAllStopped(); };
        m_opened.clear();
        m_exits.clear();
    }
    void cleanup()
    {
        // Five virtual seconds let any timer a test left pending, such as the main window's
        // three-second close lock, run out before the windows go.
        framework::VirtualClock::advance(5000);
        // Each of these windows is deleted so the next test starts with none of them; the main
        // window is ended through the fixture.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("About") || w->inherits("OldmacosWindow") || w->inherits("OldmacosError")
                || w->inherits("UnactivatedAutomation") || w->inherits("ProgressWindow"))
                delete w;
        testsupport::endMainWindow();
        flushDeletes();
        delete m_fakes;
        m_fakes = nullptr;
        // The permission test sets this variable; unsetting it keeps the display it chose from
        // reaching later tests.
        qunsetenv("QUOLVEX_DESKTOP_DISPLAY");
    }

    // ---- About ----

    void aboutFromBothMenusIsOneWindowBroughtForward()
    {
        QVERIFY(!About::existing());
        QVERIFY(MainMenuBar::instance().dispatchTo(app(), QStringLiteral("AboutWindow")));
        About *about = About::existing();
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QVERIFY(centred(about));
        MainWindow *main = MainWindow::instance();
        // Sent this time to the main window instead of the application: both roads must reach the
        // same About window.
        QVERIFY(MainMenuBar::instance().dispatchTo(main, QStringLiteral("AboutWindow")));
        QCOMPARE(About::existing(), about);
        QCOMPARE(topLevelCount("About"), 1);

        // Its face: fixed size, a title the window list shows, the four
        // controls where the design puts them; the square picture shows its
        // tile where the design does.
        QCOMPARE(about->size(), QSize(260, 162));
        // Equal minimum and maximum sizes make the window impossible to resize.
        QCOMPARE(about->minimumSize(), about->maximumSize());
        QCOMPARE(about->windowTitle(), QStringLiteral("About Quolvex"));
        QVERIFY(!(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(about->Canvas1->geometry(), QRect(98, 8, 64, 64));
        QVERIFY(!about->Canvas1->backdrop().isNull());
        QCOMPARE(about->AppName->text(), QStringLiteral("Quolvex"));
        QVERIFY(about->AppName->font().bold());
        QCOMPARE(about->AppName1->text(), QStringLiteral("Version 1.1.3"));
        QCOMPARE(about->AppName2->geometry(), QRect(0, 121, 260, 33));
    }

    void closeWindowClosesTheAboutWindowOnly()
    {
        MainWindow *main = MainWindow::instance();
        main->show();
        windowentries::ShowAboutWindow();
        QPointer<About> about = About::existing();
        // Moved off centre so the centring check on the next About window proves a new one was
        // placed.
        about->move(10, 10);
        // The About window's handler answers false; the application has none.
        QVERIFY(!MainMenuBar::instance().dispatchTo(about, QStringLiteral("closewindowmenuitem0")));
        QVERIFY(!About::existing());
        QCOMPARE(MainWindow::existing(), main);
        QVERIFY(main->isVisible());
        // Until the queued delete runs, the closed window may still exist; after it the QPointer
        // is null.
        flushDeletes();
        QVERIFY(!about);
        // The next one is new and centred again.
        windowentries::ShowAboutWindow();
        QVERIFY(About::existing());
        QVERIFY(centred(About::existing()));
    }

    void iconDoubleClickLeadsToTheRetroWindow_data()
    {
        QTest::addColumn<bool>("mainOpen");
        QTest::addColumn<bool>("mainLocked");
        QTest::newRow("main window closes") << true << false;
        QTest::newRow("main window refuses in its first seconds") << true << true;
        QTest::newRow("no main window: none is made") << false << false;
    }
    void iconDoubleClickLeadsToTheRetroWindow()
    {
        QFETCH(bool, mainOpen);
        QFETCH(bool, mainLocked);
        QPointer<MainWindow> main;
        if (mainOpen) {
            main = MainWindow::instance();
            main->show();
            // Unlocking lets the main window close at once; left locked, it refuses in its first
            // seconds and stays open beside the retro window.
            if (!mainLocked)
                testsupport::unlockClosing();
        }
        windowentries::ShowAboutWindow();
        About *about = About::existing();
        // A double-click on the picture is what leads to the retro window; the About window is
        // gone afterwards.
        press(about->Canvas1, QPoint(10, 10), about->Canvas1->mapToGlobal(QPoint(10, 10)),
              QEvent::MouseButtonDblClick);

        QVERIFY(!About::existing());
        OldmacosWindow *retro = OldmacosWindow::existing();
        QVERIFY(retro);
        QVERIFY(retro->isVisible());
        QVERIFY(centred(retro));
        QCOMPARE(retro->size(), QSize(381, 373));
        QVERIFY(retro->windowFlags() & Qt::FramelessWindowHint);
        // A fresh retro window starts with no drag offset.
        QCOMPARE(retro->dragOffsetX, 0);
        if (mainOpen && mainLocked) {
            QCOMPARE(MainWindow::existing(), main.data());
            QVERIFY(main->isVisible());
        } else {
            QVERIFY(!MainWindow::existing());
        }

        // Again while the retro window is open: the same window, its offsets kept.
        retro->dragOffsetX = 7;
        windowentries::ShowAboutWindow();
        press(About::existing()->Canvas1, QPoint(1, 1), QPoint(1, 1), QEvent::MouseButtonDblClick);
        QCOMPARE(OldmacosWindow::existing(), retro);
        QCOMPARE(retro->dragOffsetX, 7);
        QCOMPARE(topLevelCount("OldmacosWindow"), 1);
    }

    // ---- the retro window ----

    void retroControlsLieWhereTheHitTableSays()
    {
        OldmacosWindow *retro = OldmacosWindow::instance();
        for (const auto &area : windowslogic::RetroWindowSpots()) {
            QWidget *control = retro->findChild<QWidget *>(area.name);
            QVERIFY2(control, qPrintable(area.name));
            QCOMPARE(inWindow(control), area.rect);
        }
        QCOMPARE(inWindow(retro->Label1), QRect(8, 346, 142, 20));
        QCOMPARE(inWindow(retro->Label2), QRect(250, 344, 124, 20));
        QCOMPARE(retro->Label2->text(), QStringLiteral("Go to the website"));
        QVERIFY(retro->Label2->font().underline());
        QVERIFY(!retro->Canvas1->backdrop().isNull());
        // The dedication fits its caption.
        QVERIFY(QFontMetrics(retro->Label1->font()).horizontalAdvance(retro->Label1->text()) <= 142);
    }

    void titleStripDragsTheWindowWithThePointer()
    {
        OldmacosWindow *retro = OldmacosWindow::instance();
        retro->show();
        retro->move(100, 200);
        QCOMPARE(retro->pos(), QPoint(100, 200));
        // The window sits at (100, 200) and the pointer at (130, 210), so the kept offset is (30,
        // 10).
        press(retro, QPoint(30, 10), QPoint(130, 210));
        QCOMPARE(retro->dragOffsetX, 30);
        QCOMPARE(retro->dragOffsetY, 10);
        // Only the screen point matters: (150, 260) − (30, 10) puts the window at (120, 250).
        drag(retro, QPoint(50, 60), QPoint(150, 260));
        QCOMPARE(retro->pos(), QPoint(120, 250));
        drag(retro, QPoint(10, 0), QPoint(130, 210));
        QCOMPARE(retro->pos(), QPoint(100, 200));
        release(retro, QPoint(30, 10));

        // A drag after a press elsewhere moves nothing: the body claims its press
        // without dragging, the others do not claim theirs.
        for (const QPoint at : {QPoint(100, 200), QPoint(300, 40), QPoint(100, 350), QPoint(10, 10)}) {
            press(retro, at, QPoint(100, 200) + at);
            // The error button opens its box; closing it leaves the retro window to receive the
            // drag.
            if (OldmacosError *box = OldmacosError::existing())
                box->close();
            drag(retro, at, QPoint(900, 900));
            release(retro, at);
            // Checking the position after the close box would test a closed window.
            if (at == QPoint(10, 10))
                break; // the close box ends the retro window
            QCOMPARE(retro->pos(), QPoint(100, 200));
        }
    }

    void errorButtonShowsOneBoxCentred()
    {
        OldmacosWindow *retro = OldmacosWindow::instance();
        retro->show();
        retro->move(0, 0);
        press(retro, QPoint(300, 40));
        OldmacosError *box = OldmacosError::existing();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(centred(box));
        // The box is 124 high while its picture canvas is 125, the picture's own size.
        QCOMPARE(box->size(), QSize(368, 124));
        QCOMPARE(box->Canvas1->geometry(), QRect(0, 0, 368, 125));
        // Further presses on the button's bottom-right corner, single and double, must reuse the
        // one box.
        press(retro, QPoint(371, 68));
        press(retro, QPoint(371, 68), retro->mapToGlobal(QPoint(371, 68)), QEvent::MouseButtonDblClick);
        QCOMPARE(OldmacosError::existing(), box);
        QCOMPARE(topLevelCount("OldmacosError"), 1);
        QVERIFY(retro->isVisible());
        // Ctrl+W finds no handler here.
        QVERIFY(!MainMenuBar::instance().dispatchTo(retro, QStringLiteral("closewindowmenuitem0")));
        QVERIFY(OldmacosWindow::existing());
    }

    void footStripOpensTheWebPageOncePerPress()
    {
        OldmacosWindow *retro = OldmacosWindow::instance();
        retro->show();
        // Three of the four presses lie in the strip's rectangle (2, 343)–(373, 365); y 370 is
        // below it, so exactly three URLs are opened.
        press(retro, QPoint(200, 350)); // the strip between the captions
        press(retro, QPoint(300, 350)); // "Go to the website"
        press(retro, QPoint(20, 350));  // the dedication
        press(retro, QPoint(200, 370)); // below the strip: the picture only
        QCOMPARE(m_opened.size(), 3);
        QCOMPARE(m_opened.first(), QUrl(OldmacosWindow::WebPageUrl()));
        QVERIFY(m_opened.first().toString().startsWith(QStringLiteral("http://127.0.0.1:9/")));
        QVERIFY(OldmacosWindow::existing());
    }

    void closeBoxEndsTheEasterEgg_data()
    {
        QTest::addColumn<bool>("withBox");
        QTest::newRow("error box open") << true;
        QTest::newRow("no error box") << false;
    }
    void closeBoxEndsTheEasterEgg()
    {
        QFETCH(bool, withBox);
        OldmacosWindow *retro = OldmacosWindow::instance();
        retro->show();
        if (withBox)
            press(retro, QPoint(300, 40));
        // No main window exists before the close box is pressed; one exists and is visible
        // afterwards.
        QVERIFY(!MainWindow::existing());
        // (5, 5) lies in the close box.
        press(retro, QPoint(5, 5));
        // Presses that still reach the closed window act no more.
        press(retro, QPoint(5, 5), retro->mapToGlobal(QPoint(5, 5)), QEvent::MouseButtonDblClick);
        press(retro, QPoint(300, 40));
        QVERIFY(!OldmacosWindow::existing());
        QVERIFY(!OldmacosError::existing());
        QCOMPARE(topLevelCount("OldmacosError"), 0);
        MainWindow *main = MainWindow::existing();
        QVERIFY(main);
        QVERIFY(main->isVisible());
    }

    void errorBoxPressClosesBothAndBringsTheSameMainWindowBack()
    {
        QPointer<MainWindow> main = MainWindow::instance();
        main->show();
        OldmacosWindow::instance()->show();
        press(OldmacosWindow::existing(), QPoint(300, 40));
        QPointer<OldmacosError> box = OldmacosError::existing();
        // Hidden first, so its being visible afterwards shows the box press brought it back; the
        // QPointer shows it is the same window.
        main->hide();
        // A double press: the first press does the work, the second finds the box closed.
        press(box->Canvas1, QPoint(360, 120));
        press(box->Canvas1, QPoint(360, 120), box->Canvas1->mapToGlobal(QPoint(360, 120)), QEvent::MouseButtonDblClick);
        QVERIFY(!OldmacosError::existing());
        QVERIFY(!OldmacosWindow::existing());
        QCOMPARE(MainWindow::existing(), main.data());
        QVERIFY(main->isVisible());
        QCOMPARE(topLevelCount("MainWindow"), 1);
        flushDeletes();
        QVERIFY(!box);
    }

    // ---- the permission window ----

    // The window names the display tried and the failure, and points to what
    // a Linux user can do; nothing in it sends the user to another system.
    void failedQueryShowsThePermissionWindowWithTheReason_data()
    {
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("tried");
        QTest::addColumn<QString>("reason");
        QTest::newRow("display that cannot be opened")
            << QByteArray(":42") << QStringLiteral("display :42 cannot be opened")
            << QStringLiteral("👉 Display tried: :42") << QStringLiteral("Display :42 cannot be opened.");
        QTest::newRow("no display") << QByteArray() << QStringLiteral("no X display is set")
                                    << QStringLiteral("👉 No display was given: DISPLAY is not set")
                                    << QStringLiteral("No X display is set.");
    }
    void failedQueryShowsThePermissionWindowWithTheReason()
    {
        QFETCH(QByteArray, display);
        QFETCH(QString, failure);
        // The display to try comes from this variable; the empty row expects the no-display
        // wording.
        qputenv("QUOLVEX_DESKTOP_DISPLAY", display);
        // With no window names, the fake desktop query fails and reports `failure` as the reason.
        m_fakes->desktop.names = std::nullopt;
        m_fakes->desktop.failure = failure;
        framework::DebugLogCapture log;
        applist::ShowUnactivatedAutomation();
        UnactivatedAutomation *w = UnactivatedAutomation::existing();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        // The failure text must also reach the debug log.
        QVERIFY(log.contains(failure));
        // Asking again while the window is open reuses it.
        applist::ShowUnactivatedAutomation();
        QCOMPARE(UnactivatedAutomation::existing(), w);
        QCOMPARE(topLevelCount("UnactivatedAutomation"), 1);

        // QTEST compares against the current row's "tried" column, and the next line against its
        // "reason" column.
        QTEST(w->TitleTxt3->text(), "tried");
        QTEST(w->TitleTxt4->text(), "reason");
        QCOMPARE(w->windowTitle(), QStringLiteral("Desktop Window List Unavailable"));
        QCOMPARE(w->TitleTxt->text(), QStringLiteral("Quolvex cannot read the desktop’s window list."));
        QVERIFY(w->TitleTxt1->text().contains(QStringLiteral("X11 session")));
        QVERIFY(w->StepsTxt->text().contains(QStringLiteral("DISPLAY=:0")));
        QStringList texts{w->windowTitle()};
        for (QLabel *label : w->findChildren<QLabel *>())
            texts << label->text();
        for (QPushButton *button : w->findChildren<QPushButton *>())
            texts << button->text();
        // Every text is joined into one string, so none of these words may appear in the title,
        // any label or any button.
        for (const char *elsewhere : {"System Settings", "macOS", "Mac", "Privacy", "Automation", "System Events"})
            QVERIFY2(!texts.join(u'|').contains(QLatin1String(elsewhere)), elsewhere);
        QCOMPARE(w->Button1->text(), QStringLiteral("Close"));
        QCOMPARE(w->Button2->text(), QStringLiteral("Quit"));
        QVERIFY(!w->findChild<windows::PictureCanvas *>(QStringLiteral("Canvas2"))); // no settings pane to picture

        QCOMPARE(w->size(), QSize(521, 338));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QCOMPARE(inWindow(w->GroupBox1), QRect(17, 94, 487, 204));
        QCOMPARE(inWindow(w->Button1), QRect(396, 258, 88, 20));
        QCOMPARE(inWindow(w->Button2), QRect(304, 258, 80, 20));
        QCOMPARE(inWindow(w->Rectangle1), QRect(29, 159, 464, 87));
        QCOMPARE(inWindow(w->Canvas1), QRect(27, 16, 72, 63));
        QCOMPARE(inWindow(w->TitleTxt2), QRect(27, 310, 455, 15));
        // Button1 is the default button, so Return triggers Close; focus runs from Close on to
        // Quit.
        QVERIFY(w->Button1->isDefault());
        QVERIFY(!w->Button2->isDefault());
        QCOMPARE(w->Canvas1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(w->Button1->nextInFocusChain(), w->Button2);
    }

    void closeButtonAndReturnCloseWithoutQuitting_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Close button") << false;
        QTest::newRow("Return") << true;
    }
    void closeButtonAndReturnCloseWithoutQuitting()
    {
        QFETCH(bool, byKey);
        UnactivatedAutomation *w = UnactivatedAutomation::instance();
        w->show();
        // Focus is put on Quit first: Return must still close the window, not quit.
        w->Button2->setFocus();
        if (byKey)
            QTest::keyClick(w, Qt::Key_Return);
        else
            QTest::mouseClick(w->Button1, Qt::LeftButton);
        QVERIFY(!UnactivatedAutomation::existing());
        QVERIFY(!app()->IsQuitting);
        QVERIFY(m_exits.isEmpty());
        QVERIFY(m_opened.isEmpty());
    }

    void closeButtonOnlyCloses()
    {
        UnactivatedAutomation *w = UnactivatedAutomation::instance();
        w->show();
        // close() reports the window actually closed.
        QVERIFY(w->close());
        QVERIFY(!UnactivatedAutomation::existing());
        QVERIFY(!app()->IsQuitting);
        QVERIFY(m_exits.isEmpty());
    }

    // A quit while the main window is in its first three seconds and another
    // window refuses to close still ends the program, after the resume step.
    void quitEndsTheProgramWhateverRefuses_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("Quit button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("menu") << "menu";
    }
    void quitEndsTheProgramWhateverRefuses()
    {
        QFETCH(QString, road);
        // Editor is listed with state 'T'; after the quit it must read 'S', which the resume step
        // brings about.
        m_fakes->processTable.add(QStringLiteral("Editor"), 'T');
        QPointer<MainWindow> main = MainWindow::instance(); // locked for 3 seconds from now
        main->show();
        main->SearchText = QStringLiteral("mail");
        auto *stubborn = new StubbornWindow;
        stubborn->setAttribute(Qt::WA_DeleteOnClose);
        stubborn->show();
        // The window deletes itself when closed; this QPointer lets the end of the test see
        // whether it was deleted, since the raw pointer cannot.
        QPointer<QWidget> stubbornGuard(stubborn);
        // Records any modal box the quit raises; none may appear.
        framework::ModalRecorder boxes;

        // A failed query makes the permission window show.
        m_fakes->desktop.names = std::nullopt;
        applist::ShowUnactivatedAutomation();
        QPointer<UnactivatedAutomation> w = UnactivatedAutomation::existing();
        if (road == QLatin1String("escape"))
            QTest::keyClick(w, Qt::Key_Escape);
        else if (road == QLatin1String("menu"))
            MainMenuBar::instance().item(QStringLiteral("FileQuit"))->trigger();
        else
            QTest::mouseClick(w->Button2, Qt::LeftButton);
        // The quit has begun and shows its progress window, but no exit has been asked for yet.
        QVERIFY(app()->IsQuitting);
        QVERIFY(ProgressWindow::existing());
        QVERIFY(w && w->isVisible()); // beside the quit window until the end
        QVERIFY(m_exits.isEmpty());

        // 300 virtual milliseconds let the quit finish: one exit with code 0.
        framework::VirtualClock::advance(300);
        QCOMPARE(m_exits, QList<int>{0});
        QCOMPARE(m_fakes->processTable.stateOfName(QStringLiteral("Editor")), 'S');
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(!w || !w->isVisible());
        QVERIFY(!main || !main->isVisible());
        // The stubborn window ends hidden despite ignoring close, and after the queued deletes it
        // is gone.
        QVERIFY(!stubbornGuard || !stubbornGuard->isVisible());
        flushDeletes();
        QVERIFY(!stubbornGuard);
    }
};

QUOLVEX_TEST_MAIN(TestWindows)
#include "tst_windows.moc"
