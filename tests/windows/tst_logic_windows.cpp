// The retro window's hit table and drag arithmetic, and the pictures kept once
// loaded: logic alone, no window.

#include "windows/logic/pictures.h"
#include "windows/logic/retrohits.h"

#include <QGuiApplication>
#include <QTest>

using windowslogic::RetroSpot;

// Registering RetroSpot with the meta-type system lets it serve as a QTest data column and a
// QFETCH target.
Q_DECLARE_METATYPE(windowslogic::RetroSpot)

class TestWindowsLogic : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function: it drops the counting loader the caching test installs and
    // empties the kept pictures, so the next test starts with no cached picture and never sees the
    // red 4×4 fake.
    void cleanup()
    {
        windowslogic::setPictureLoader(nullptr);
        windowslogic::forgetPictures();
    }

    void pointsMapToTheirHandlers_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<RetroSpot>("spot");
        // Close box and title strip, and the three columns they share.
        QTest::newRow("close box corner") << QPoint(0, 0) << RetroSpot::CloseBox;
        // (26, 21) is the close box's last column on its bottom row; from x 27 to 29 a point lies
        // in both areas and must come out as the title strip.
        QTest::newRow("close box before the overlap") << QPoint(26, 21) << RetroSpot::CloseBox;
        QTest::newRow("overlap goes to the strip above") << QPoint(27, 10) << RetroSpot::TitleStrip;
        QTest::newRow("overlap last column") << QPoint(29, 10) << RetroSpot::TitleStrip;
        QTest::newRow("strip at the right edge") << QPoint(380, 21) << RetroSpot::TitleStrip;
        // Bands no spot covers.
        QTest::newRow("under the strip") << QPoint(100, 22) << RetroSpot::None;
        QTest::newRow("band above the button") << QPoint(300, 26) << RetroSpot::None;
        QTest::newRow("band above the body") << QPoint(100, 75) << RetroSpot::None;
        QTest::newRow("beside the body") << QPoint(361, 200) << RetroSpot::None;
        QTest::newRow("right of the button") << QPoint(372, 40) << RetroSpot::None;
        QTest::newRow("left of the foot strip") << QPoint(1, 350) << RetroSpot::None;
        QTest::newRow("right of the foot strip") << QPoint(374, 350) << RetroSpot::None;
        QTest::newRow("below the foot strip") << QPoint(200, 366) << RetroSpot::None;
        QTest::newRow("between body and strip") << QPoint(200, 330) << RetroSpot::None;
        // The button, the body and the foot strip, edges included.
        QTest::newRow("button top left") << QPoint(272, 27) << RetroSpot::ErrorButton;
        QTest::newRow("button bottom right") << QPoint(371, 68) << RetroSpot::ErrorButton;
        // The body runs from (0, 81) to (360, 321) inclusive; x 361 at row 200 falls outside it.
        QTest::newRow("body top left") << QPoint(0, 81) << RetroSpot::Body;
        QTest::newRow("body bottom right") << QPoint(360, 321) << RetroSpot::Body;
        QTest::newRow("strip top left") << QPoint(2, 343) << RetroSpot::LinkStrip;
        QTest::newRow("strip bottom right") << QPoint(373, 365) << RetroSpot::LinkStrip;
        // Points on the two captions still resolve to the foot strip, so pressing a caption
        // reaches the strip's handler.
        QTest::newRow("dedication caption") << QPoint(20, 350) << RetroSpot::LinkStrip;
        QTest::newRow("website caption") << QPoint(300, 350) << RetroSpot::LinkStrip;
    }
    void pointsMapToTheirHandlers()
    {
        QFETCH(QPoint, point);
        QFETCH(RetroSpot, spot);
        QCOMPARE(windowslogic::RetroSpotAt(point), spot);
    }

    void spotsAreTheDesignedControls()
    {
        QStringList names;
        for (const auto &area : windowslogic::RetroWindowSpots())
            names << area.name;
        // The order is checked too; the widget test finds each control by these names and compares
        // its geometry with the area's rect.
        QCOMPARE(names, (QStringList{"Canvas2", "Canvas3", "Canvas4", "Canvas5", "Rectangle1"}));
        // Only the title strip drags; the body claims its press but moves nothing.
        for (const auto &area : windowslogic::RetroWindowSpots()) {
            QCOMPARE(windowslogic::ClaimsPress(area.spot),
                     area.spot == RetroSpot::TitleStrip || area.spot == RetroSpot::Body);
            QCOMPARE(windowslogic::DragsWindow(area.spot), area.spot == RetroSpot::TitleStrip);
        }
        // With no spot under the point, the press is left unclaimed.
        QVERIFY(!windowslogic::ClaimsPress(RetroSpot::None));
    }

    void dragKeepsTheGrabbedPointUnderThePointer()
    {
        // The offset is the pointer's screen point minus the window's top-left: (130, 210) − (100,
        // 200) = (30, 10).
        const QPoint offset = windowslogic::DragOffset(QPoint(130, 210), QPoint(100, 200));
        QCOMPARE(offset, QPoint(30, 10));
        // The new top-left is the pointer minus the kept offset: (150, 260) − (30, 10) = (120,
        // 250).
        QCOMPARE(windowslogic::DraggedTopLeft(QPoint(150, 260), offset), QPoint(120, 250));
        // No move without a pointer move, and no bound at the screen's edge.
        QCOMPARE(windowslogic::DraggedTopLeft(QPoint(130, 210), offset), QPoint(100, 200));
        // Nothing clamps the result: (−500, 5000) − (30, 10) gives (−530, 4990) even off any
        // screen.
        QCOMPARE(windowslogic::DraggedTopLeft(QPoint(-500, 5000), offset), QPoint(-530, 4990));
    }

    void everyPictureIsInTheResources_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("alert") << "alert" << QSize(72, 63);
        QTest::newRow("icon") << "icnquolvex" << QSize(128, 128);
        // The retro window picture matches the retro window's own 381×373 size, which the window
        // test checks.
        QTest::newRow("retro window") << "macos7window" << QSize(381, 373);
        QTest::newRow("retro error") << "macos7error" << QSize(368, 125);
    }
    void everyPictureIsInTheResources()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        // Cleanup has reset the loader, so this reads the real picture under that name, and its
        // size must match.
        QCOMPARE(windowslogic::Picture(name).size(), size);
    }

    void aPictureIsLoadedOnceAndAFailedLoadIsTriedAgain()
    {
        int loads = 0;
        bool fail = true;
        // The fake loader counts its calls and returns a null pixmap while `fail` is set,
        // otherwise a red 4×4.
        windowslogic::setPictureLoader([&](const QString &) {
            ++loads;
            if (fail)
                return QPixmap();
            QPixmap p(4, 4);
            p.fill(Qt::red);
            return p;
        });
        QVERIFY(windowslogic::Picture(QStringLiteral("alert")).isNull());
        QVERIFY(windowslogic::Picture(QStringLiteral("alert")).isNull());
        // Two calls, two loads: a null result is not kept, so each failed call asks the loader
        // again.
        QCOMPARE(loads, 2);
        fail = false;
        const QPixmap first = windowslogic::Picture(QStringLiteral("alert"));
        QVERIFY(!first.isNull());
        const QPixmap again = windowslogic::Picture(QStringLiteral("alert"));
        // Three loads for four calls: the first good picture is kept, and the last call is served
        // without loading.
        QCOMPARE(loads, 3);
        // Equal cache keys show the same pixmap came back, not a second one with the same pixels.
        QCOMPARE(again.cacheKey(), first.cacheKey());
    }
};

QTEST_MAIN(TestWindowsLogic)
#include "tst_logic_windows.moc"
