// Typing in the search field keeps the keyboard focus there while the list
// re-selects the application found again.
#include "support/mainwindow_shell_fixture.h"
#include "support/testmain.h"

#include <QLineEdit>
#include <QTest>

using namespace testsupport;

class TestSearchFocus : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { prepareMainWindowTestEnvironment(m_dir); }

    void typingKeepsTheFieldFocused()
    {
        resetProgramState();
        PlatformFakes fakes;
        MainWindow *w = MainWindow::instance();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));

        const QStringList names{QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("one")};
        w->OriginalAppList = names;
        for (const QString &n : names)
            w->AppStateList.insert(n, QStringLiteral("Active"));
        w->SearchTextChanged(nullptr, QString());
        w->AppListBox->SetSelectedRowIndex(0); // "two"

        auto *field = new QLineEdit(w->centralWidget()); // stands for the toolbar's search field
        field->show();
        field->setFocus();
        QCOMPARE(QApplication::focusWidget(), field);

        w->SearchTextChanged(nullptr, QStringLiteral("tw"));
        QCOMPARE(w->AppListBox->CellTextAt(w->AppListBox->SelectedRowIndex(), 0), QStringLiteral("two"));
        QCOMPARE(QApplication::focusWidget(), field);
        w->DelayedRefreshSelectedApp_Action();
        QCOMPARE(QApplication::focusWidget(), field);

        // Without a text field in use the list takes the focus as before.
        w->AppListBox->clearFocus();
        field->clearFocus();
        w->setFocus();
        w->DelayedRefreshSelectedApp_Action();
        QCOMPARE(QApplication::focusWidget(), w->AppListBox);

        delete field;
        endMainWindow();
    }
};

QUOLVEX_TEST_MAIN(TestSearchFocus)
#include "tst_search_focus.moc"
