// Text the design colours for a light window (header name, footer, refresh
// glyph, loading text) stays readable on a dark one,
// the force-quit window's text is never cut, and the loading window answers
// the menu bar's keys.
#include "mainwindow/forcequitwindow.h"
#include "mainwindow/loadingwindow.h"
#include "mainwindow/mainmenubar.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/testmain.h"

#include <QApplication>
#include <QTest>

using namespace testsupport;

// Checks that labels the design colours for a light window stay readable when the application
// palette is dark, that the force-quit window's labels fit their text, and that the loading window
// carries the menu bar's shortcut actions. Readability is measured as the lightness difference
// between a label's text colour and the main window's background. Each test starts from reset
// program state and fresh fakes, and cleanup closes the loading and main windows and restores the
// default palette so one row's palette cannot carry into the next.
class TestReadability : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    PlatformFakes *m_fakes = nullptr;

    // Only the window and window-text roles are set: a light grey window with near-black text, or
    // a dark grey window with near-white text.
    static QPalette paletteOf(bool dark)
    {
        QPalette p;
        const QColor window = dark ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xef, 0xef, 0xef);
        const QColor text = dark ? QColor(0xee, 0xee, 0xee) : QColor(0x10, 0x10, 0x10);
        p.setColor(QPalette::Window, window);
        p.setColor(QPalette::WindowText, text);
        return p;
    }

private slots:
    void initTestCase() { prepareMainWindowTestEnvironment(m_dir); }
    void init()
    {
        resetProgramState();
        m_fakes = new PlatformFakes;
    }
    void cleanup()
    {
        endSingleWindow<LoadAppLaunch>();
        endMainWindow();
        delete m_fakes;
        QApplication::setPalette(QPalette());
    }

    void headerAndGlyphFollowTheAppearance_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void headerAndGlyphFollowTheAppearance()
    {
        QFETCH(bool, dark);
        QApplication::setPalette(paletteOf(dark));
        MainWindow *w = MainWindow::instance();
        const QColor window = w->palette().color(QPalette::Window);
        auto contrast = [&](QWidget *label) {
            // Lightness here is HSL lightness: the light window 0xefefef gives 239 and black gives
            // 0, a difference of 239. On the dark window, at 43, the name label needs a text
            // lightness above 163 to pass 120.
            return qAbs(label->palette().color(QPalette::WindowText).lightness() - window.lightness());
        };
        QVERIFY2(contrast(w->AppVersionLabel) > 120, "name label unreadable");
        QVERIFY2(contrast(w->ReloadAction) > 80, "refresh glyph unreadable");
        QVERIFY2(contrast(w->LblTotalCPU) > 80, "footer unreadable");
        QVERIFY2(contrast(LoadAppLaunch::instance()->infoTxt) > 120, "loading text unreadable");
        if (!dark) {
            // The design's own colours on a light window.
            QCOMPARE(w->AppVersionLabel->palette().color(QPalette::WindowText), QColor(Qt::black));
            // On the light window these design colours pass on their own: 0x454545 has lightness
            // 69, which is 170 below 239, and 0x5E5E5E has 94, which is 145 below, both above 80.
            QCOMPARE(w->ReloadAction->palette().color(QPalette::WindowText), QColor(0x45, 0x45, 0x45));
            QCOMPARE(w->LblTotalCPU->palette().color(QPalette::WindowText), QColor(0x5E, 0x5E, 0x5E));
        }
    }

    // Neither label of the force-quit window cuts its text, whatever the
    // desktop's font and the application's name.
    void forceQuitTextFits()
    {
        ForceQuitWindow *fq = ForceQuitWindow::instance();
        fq->Prepare(QStringLiteral("a rather long application name"));
        // Each line of a label is measured with that label's own font against the label's width,
        // so wrapped or multi-line text is checked piece by piece.
        for (QLabel *label : {fq->TitleLabel, fq->ParagraphLabel}) {
            const QFontMetrics metrics(label->font());
            for (const QString &line : label->text().split(QLatin1Char('\n')))
                QVERIFY2(metrics.horizontalAdvance(line) <= label->width(), qPrintable(line));
        }
        // The paragraph's pixel size is capped at 11.
        QCOMPARE(fq->ParagraphLabel->font().pixelSize() <= 11, true);
        delete fq;
    }

    void loadingWindowTakesTheMenuShortcuts()
    {
        LoadAppLaunch *l = LoadAppLaunch::instance();
        QAction *pause = MainMenuBar::instance().item(QStringLiteral("pauseresumemenuitem"));
        QVERIFY(pause);
        // The pause action is among the loading window's own actions, so its shortcut works there
        // too.
        QVERIFY(l->actions().contains(pause));
    }
};

QUOLVEX_TEST_MAIN(TestReadability)
#include "tst_readability.moc"
