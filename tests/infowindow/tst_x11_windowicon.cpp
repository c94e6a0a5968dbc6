// The icon a window carries (_NET_WM_ICON), read back through the desktop
// session from a window of this test's own, on a real X server.

#include "platform/desktopsession_x11.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <unistd.h>

class WindowIconTest : public QObject {
    Q_OBJECT
private slots:
    void iconOfOwnWindow()
    {
        QPixmap red(32, 32);
        red.fill(Qt::red);
        QWidget w;
        w.setWindowTitle(QStringLiteral("qvx-icon-window"));
        w.setWindowIcon(QIcon(red));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, 60000));

        platform::X11DesktopSession session;
        QImage icon;
        QElapsedTimer t;
        t.start();
        while (icon.isNull() && t.elapsed() < 5000) {
            QCoreApplication::processEvents();
            icon = session.windowIconOf({getpid()});
        }
        QVERIFY(!icon.isNull());
        QCOMPARE(icon.size(), QSize(32, 32));
        QCOMPARE(icon.pixelColor(16, 16), QColor(Qt::red));
        // Processes without windows: nothing.
        QVERIFY(session.windowIconOf({999999}).isNull());
        QVERIFY(session.windowIconOf({}).isNull());
    }
};

QTEST_MAIN(WindowIconTest)
#include "tst_x11_windowicon.moc"
