// One picture for the program: the icon every window carries is the picture
// the About window shows, and the update window shows that same picture.

#include "infowindow/infoswin.h"
#include "mainwindow/forcequitwindow.h"
#include "mainwindow/loadingwindow.h"
#include "settings/settingswindow.h"
#include "support/app_fixture.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/testmain.h"
#include "update/updatenotificationwindow.h"
#include "windows/about.h"
#include "windows/logic/pictures.h"
#include "windows/oldmacoswindow.h"
#include "windows/picturecanvas.h"
#include "windows/progresswindow.h"
#include "windows/unactivatedautomation.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

class WindowIconsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // Owned by this test class and deleted in cleanupTestCase.
    testsupport::PlatformFakes *m_fakes = nullptr;

private slots:
    // Prepares the application once for the whole case around the temporary directory and returns
    // the fakes this class deletes at the end.
    void initTestCase() { m_fakes = testsupport::startAppTestCase(m_home); }
    void cleanupTestCase()
    {
        // The picture test also resets its own loader, but a failing QCOMPARE returns before that
        // reset runs, so the loader is cleared here too.
        windowslogic::setPictureLoader(nullptr);
        windowslogic::forgetPictures();
        delete m_fakes;
    }

    void everyWindowCarriesTheAboutPicture()
    {
        framework::ModalRecorder modal;
        const QImage about = windowslogic::Picture(QStringLiteral("icnquolvex")).toImage();
        QVERIFY(!about.isNull());
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        // The icon is drawn at the picture's size and brought to the picture's pixel format, so
        // QImage equality compares pixels alone.
        QCOMPARE(icon.pixmap(about.size()).toImage().convertToFormat(about.format()), about);

        // Made directly rather than fetched through instance(); the unique_ptr owns it.
        auto update = std::make_unique<UpdateNotificationWindow>();
        // QPointer entries turn null if their window is deleted elsewhere, so the deleting loop
        // below never touches a dead widget.
        const QList<QPointer<QWidget>> windows{MainWindow::instance(), LoadAppLaunch::instance(),
                                               UnactivatedAutomation::instance(), About::instance(),
                                               SettingsWindow::instance(), InfosWin::instance(),
                                               ForceQuitWindow::instance(), ProgressWindow::instance(),
                                               OldmacosWindow::instance(), OldmacosError::instance(),
                                               update.get()};
        for (const QPointer<QWidget> &w : windows) {
            QVERIFY(w);
            // Equal cache keys ask for the very same icon every window shares, not merely one that
            // looks alike; the class name labels a failure.
            QVERIFY2(w->windowIcon().cacheKey() == icon.cacheKey(), w->metaObject()->className());
        }
        // Reset first: the unique_ptr deletes the update window, its QPointer turns null, and the
        // loop's delete of null does nothing.
        update.reset();
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        tables::Tables().Clear();
    }

    // The update window's picture comes from the same place as About's: a
    // picture served under that name is what its canvas paints.
    void updateWindowShowsTheAboutPicture()
    {
        QPixmap marker(128, 124);
        // A flat fill makes every pixel the same, so the centre pixel of whatever the canvas
        // paints can be compared with the marker's first pixel.
        marker.fill(QColor(0x12, 0xC4, 0x56));
        windowslogic::setPictureLoader([marker](const QString &name) {
            return name == QLatin1String("icnquolvex") ? marker : QPixmap();
        });
        // Forgetting after installing the loader keeps any icnquolvex picture cached by the
        // previous test from being served in place of the marker.
        windowslogic::forgetPictures();

        UpdateNotificationWindow w;
        // grab() paints the canvas offscreen, so the test needs no shown window.
        const QImage painted = w.Canvas1->grab().toImage();
        QCOMPARE(painted.pixelColor(painted.rect().center()), marker.toImage().pixelColor(0, 0));

        windowslogic::setPictureLoader(nullptr);
        windowslogic::forgetPictures();
    }
};

QUOLVEX_TEST_MAIN(WindowIconsTest)
#include "tst_windowicons.moc"
