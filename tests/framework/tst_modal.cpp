// The message box itself, shown for real and closed by the test.

#include "framework/modal.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

class ModalTest : public QObject {
    Q_OBJECT
private slots:
    // The window a box belongs to is destroyed while the box is open (a quit
    // closes every window): the box goes with it, once.
    void boxWhoseWindowIsDestroyedWhileOpen()
    {
        QPointer<QWidget> window = new QWidget;
        window->show();
        // The first event the box's loop handles.
        QTimer::singleShot(0, window, [&] { delete window; });
        // Bounds a failure only: a box still open then is closed.
        QTimer bound;
        bound.setSingleShot(true);
        bound.callOnTimeout([] {
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        bound.start(60000);
        framework::MessageBoxRequest request;
        request.text = QStringLiteral("A box");
        request.parent = window;
        QCOMPARE(framework::Modal::messageBox(request), -1);
        QVERIFY(!window);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(framework::Modal::depth(), 0);
    }
};

QTEST_MAIN(ModalTest)
#include "tst_modal.moc"
