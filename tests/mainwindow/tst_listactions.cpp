// The header that follows the selection, row painting, the context menus and
// their commands, and the force-quit confirmation, against fake platform
// services.

#include "app/quolvex.h"
#include "framework/modal.h"
#include "framework/timer.h"
#include "mainwindow/actions_internal.h"
#include "mainwindow/forcequitwindow.h"
#include "mainwindow/mainwindow.h"
#include "support/platform_fakes.h"
#include "support/private_home.h"
#include "support/window_fixture.h"
#include "support/testmain.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using framework::ModalRecorder;
using testsupport::FakeProcessTable;
using testsupport::PlatformFakes;

namespace {
// This is the paused state as the window stores it. A stored value with blanks around it, such as
// " 😴 Paused ", still reads as paused in the tests below.
const QString kPaused = QStringLiteral("😴 Paused");
const QString kActive = QStringLiteral("Active");

// Separators are written as "-" so that a whole menu layout can be compared against one
// QStringList.
QStringList menuTexts(QMenu &menu)
{
    QStringList out;
    for (QAction *a : menu.actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}
} // namespace

class ListActionsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    PlatformFakes *m_fakes = nullptr;
    MainWindow *m_w = nullptr;

    FakeProcessTable &procs() { return m_fakes->processTable; }

    // Rows straight into the list, with their states in the table.
    void setRows(const QList<QStringList> &rows)
    {
        // Both the list and the state table are cleared, so nothing is left over from an earlier
        // setRows.
        m_w->AppListBox->RemoveAllRows();
        m_w->AppStateList.clear();
        for (const QStringList &r : rows) {
            m_w->AppListBox->AddRow(r);
            // A row whose second cell is empty, or missing (value(1) then returns an empty
            // string), gets no state entry. Such a row stands for an application that has not been
            // sampled yet.
            if (!r.value(1).isEmpty())
                m_w->AppStateList.insert(r[0], r[1]);
        }
    }
    void select(const QList<int> &rows)
    {
        // The selection is cleared first, so the given rows become exactly the selection.
        m_w->AppListBox->clearSelection();
        for (int r : rows)
            m_w->AppListBox->SetRowSelectedAt(r, true);
    }
    bool chooseInList(const QString &text)
    {
        // The action carries only its text, so the handler has to act on that text. Its bool
        // result is returned to the caller.
        QAction a(text);
        return m_w->AppListBox_ContextualMenuItemSelected(&a);
    }
    bool chooseOnIcon(const QString &text)
    {
        QAction a(text);
        return m_w->AppIconCanvas_ContextualMenuItemSelected(&a);
    }

private slots:
    void initTestCase()
    {
        // The private home and the virtual clock are set up once for the whole case. The window
        // and the fakes are renewed per test in init.
        testsupport::usePrivateHome(m_home);
        framework::VirtualClock::enable();
    }

    void init()
    {
        // Fresh fakes and a fresh window for each test keep signal logs, modal boxes and
        // selections from carrying over between tests.
        m_fakes = new PlatformFakes;
        m_w = new MainWindow();
    }

    void cleanup()
    {
        // The window ends before its fakes are deleted. The force-quit singleton, which some tests
        // create, is ended last.
        testsupport::endMainWindow(m_w);
        m_w = nullptr;
        delete m_fakes;
        m_fakes = nullptr;
        testsupport::endSingleWindow<ForceQuitWindow>();
    }

    void headerFollowsTheSelection()
    {
        ModalRecorder modal;
        // The rows cover a paused state with blanks around it, the active state, no state (Gamma)
        // and an unknown state (Delta).
        setRows({{"Alpha", " 😴 Paused ", "x"}, {"Beta", "Active", "y"}, {"Gamma", "", "z"}, {"Delta", "Busy", "w"}});
        m_w->AppStateList.remove("Gamma");

        // One paused row, its state stored with blanks around it.
        select({0});
        QCOMPARE(m_w->AppVersionLabel->text(), QString("Alpha"));
        // With one row selected the header sits at x 64, next to the icon. With several rows the
        // icon is hidden and the header moves to x 22.
        QCOMPARE(m_w->AppVersionLabel->x(), 64);
        QCOMPARE(m_w->PauseButton_MainW->text(), QString("▶ Resume"));
        for (QWidget *b : {m_w->PauseButton_MainW, m_w->RelaunchBtn, m_w->ForcequitBtn, m_w->infosButton,
                           m_w->InfosButton_MainW})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!m_w->AppIconCanvas->isHidden());

        // A state other than the two known ones reads as active.
        select({3});
        QCOMPARE(m_w->PauseButton_MainW->text(), QString("⏸ Pause"));

        // Not sampled yet: a running application all the same, paused from the header.
        select({0});
        // Going from a paused row straight to an unsampled one must turn Resume back into Pause,
        // so the button does not keep the previous row's state.
        select({2});
        QCOMPARE(m_w->AppVersionLabel->text(), QString("Gamma"));
        QCOMPARE(m_w->PauseButton_MainW->text(), QString("⏸ Pause"));
        for (QWidget *b : {m_w->PauseButton_MainW, m_w->RelaunchBtn, m_w->ForcequitBtn, m_w->infosButton,
                           m_w->InfosButton_MainW})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));

        // Several rows: the count, the icon hidden, the pause button for the
        // lowest selected row, whose name the pause passes on.
        select({0, 1, 3});
        // Rows 0, 1 and 3 are selected, and the lowest is Alpha, which is paused. The pause button
        // therefore reads Resume, while the two info buttons are disabled.
        QCOMPARE(m_w->AppVersionLabel->text(), QString("3 selected apps"));
        QCOMPARE(m_w->AppVersionLabel->x(), 22);
        QVERIFY(m_w->AppIconCanvas->isHidden());
        QVERIFY(!m_w->infosButton->isEnabled());
        QVERIFY(!m_w->InfosButton_MainW->isEnabled());
        QVERIFY(m_w->PauseButton_MainW->isEnabled());
        QCOMPARE(m_w->PauseButton_MainW->text(), QString("▶ Resume"));

        // No selection.
        m_w->AppListBox->clearSelection();
        QCOMPARE(m_w->AppVersionLabel->text(), QString("No selection"));
        QCOMPARE(m_w->AppVersionLabel->x(), 64);
        QVERIFY(!m_w->AppIconCanvas->isHidden());
        for (QWidget *b : {m_w->PauseButton_MainW, m_w->RelaunchBtn, m_w->ForcequitBtn, m_w->infosButton})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));

        // From no selection straight to several rows: usable again.
        select({1, 3});
        // The lowest selected row is now Beta, which is active, so the button reads Pause.
        QVERIFY(m_w->PauseButton_MainW->isEnabled());
        QCOMPARE(m_w->PauseButton_MainW->text(), QString("⏸ Pause"));
        QVERIFY(modal.boxes.isEmpty());
    }

    void pauseButtonAndReturnKey()
    {
        ModalRecorder modal;
        procs().add("Alpha");
        setRows({{"Alpha", "Active", "x"}});

        // No selection: nothing at all.
        m_w->AppListBox->clearSelection();
        // With no row selected, the handler sends no signal at all.
        m_w->PauseButton_MainW_Pressed();
        QVERIFY(procs().signalLog.isEmpty());

        select({0});
        m_w->show();
        m_w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_w));
        m_w->AppListBox->setFocus();
        // Return on the list acts like the pause button: Alpha gets SIGSTOP and its stored state
        // becomes kPaused.
        QTest::keyClick(m_w->AppListBox, Qt::Key_Return);
        QCOMPARE(procs().signalsSentTo("Alpha"), (QList<int>{SIGSTOP}));
        QCOMPARE(m_w->AppStateList.value("Alpha"), kPaused);
        QCOMPARE(m_w->PauseButton_MainW->text(), QString("▶ Resume"));

        // In a text field, Return belongs to the field.
        auto *field = new QLineEdit(m_w->centralWidget());
        field->show();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(procs().signalsSentTo("Alpha"), (QList<int>{SIGSTOP}));

        m_w->AppListBox->setFocus();
        // Keypad Enter toggles as well, so the second press resumes Alpha with SIGCONT.
        QTest::keyClick(m_w->AppListBox, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(procs().signalsSentTo("Alpha"), (QList<int>{SIGSTOP, SIGCONT}));
        QVERIFY(modal.boxes.isEmpty());
    }

    void rowPaintingChoice_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("stripe"); // invalid: none
        QTest::addColumn<QColor>("fill");   // invalid: none, the list paints

        // An invalid QColor means "no colour". value_or(QColor()) maps an empty optional to it so
        // the two can be compared.
        const QColor none;
        // On light windows, even rows get the (240,240,240) stripe and odd rows none. On dark
        // windows the stripe is (45,45,45) on even rows only.
        QTest::newRow("even active light") << 0 << "Active1" << false << false << QColor(240, 240, 240) << none;
        QTest::newRow("odd active dark") << 1 << "Active1" << false << true << none << none;
        // A selected active row gets no fill, so the list's own highlight shows.
        QTest::newRow("selected active keeps highlight") << 2 << "Active1" << true << true << QColor(45, 45, 45) << none;
        QTest::newRow("unknown name") << 1 << "Nobody" << false << false << none << none;
        // Paused rows get their own fill: (205,217,224) on light, (70,80,90) on dark over the even
        // stripe, and (95,95,95) when selected.
        QTest::newRow("paused light") << 1 << "Sleepy" << false << false << none << QColor(205, 217, 224);
        QTest::newRow("paused dark over stripe") << 0 << "Sleepy" << false << true << QColor(45, 45, 45) << QColor(70, 80, 90);
        QTest::newRow("paused selected") << 1 << "Sleepy" << true << false << none << QColor(95, 95, 95);
        // Another application, whose name differs by blanks only.
        QTest::newRow("look-alike of a paused name") << 1 << "  Sleepy " << false << false << none << none;
        // Rows 4 and 5 lie beyond the 4 rows passed in. They keep the parity stripe but never get
        // a paused fill.
        QTest::newRow("beyond the rows, even") << 4 << "Sleepy" << false << false << QColor(240, 240, 240) << none;
        QTest::newRow("beyond the rows, odd") << 5 << "Sleepy" << false << false << none << none;
    }

    void rowPaintingChoice()
    {
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(bool, selected);
        QFETCH(bool, dark);
        QFETCH(QColor, stripe);
        QFETCH(QColor, fill);
        const QHash<QString, QString> states{{"Sleepy", " 😴 Paused "}, {"Active1", kActive}};
        const auto bg = listactions::rowBackgroundFor(row, 4, name, selected, states, dark);
        QCOMPARE(bg.stripe.value_or(QColor()), stripe);
        QCOMPARE(bg.fill.value_or(QColor()), fill);
        // painted is true exactly when a fill colour was chosen.
        QCOMPARE(bg.painted, fill.isValid());
    }

    void footerGlyphColoursStayReadable()
    {
        QPalette light;
        light.setColor(QPalette::Window, Qt::white);
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        // On a light window the glyph is 0x454545 when the flag is true and 0x5E5E5E when it is
        // false. On a dark window it must be lighter than mid-grey.
        QCOMPARE(listactions::glyphColour(true, light), QColor(0x45, 0x45, 0x45));
        QCOMPARE(listactions::glyphColour(false, light), QColor(0x5E, 0x5E, 0x5E));
        QVERIFY(listactions::glyphColour(false, dark).lightness() > 128);
    }

    void contextMenusNeedASelection()
    {
        setRows({{"Alpha", "Active", "x"}});
        m_w->AppListBox->clearSelection();
        QMenu none;
        // Without a selection both menu builders return false and add nothing, both choosers
        // refuse, and a double press on the icon only asks for a selection.
        QVERIFY(!m_w->AppListBox_ConstructContextualMenu(&none, 0, 0));
        QVERIFY(!m_w->AppIconCanvas_ConstructContextualMenu(&none, 0, 0));
        QVERIFY(none.actions().isEmpty());
        QVERIFY(!chooseInList("Quit"));
        QVERIFY(!chooseOnIcon("Quit"));
        ModalRecorder modal;
        m_w->AppIconCanvas_DoublePressed(0, 0);
        QCOMPARE(modal.texts(), QStringList{"Please select an application first."});

        select({0});
        // The list and the icon must build the same items in the same order.
        const QStringList expected{"Show informations…", "Pause / Resume", "-", "Refresh app list", "-",
                                   "Show in File Manager", "-", "Quit", "Force quit..."};
        QMenu list, icon;
        QVERIFY(m_w->AppListBox_ConstructContextualMenu(&list, 0, 0));
        QVERIFY(m_w->AppIconCanvas_ConstructContextualMenu(&icon, 0, 0));
        QCOMPARE(menuTexts(list), expected);
        QCOMPARE(menuTexts(icon), expected);
    }

    // Names that differ only by what does not show: the rows and the header
    // look different, and the row still acts on its exact name.
    void lookAlikeNamesShowDifferentlyAndActOnTheirExactName()
    {
        ModalRecorder modal;
        const QString spaced = QStringLiteral("v_clock "), plain = QStringLiteral("v_clock");
        const QString overridden = QStringLiteral("rtl\u202Eevil"), alike = QStringLiteral("rtllive");
        for (const QString &name : {spaced, plain, overridden, alike})
            procs().add(name);
        // Each pair on rows of the same stripe.
        setRows({{spaced, kActive, "x"}, {"a", kActive, "x"}, {plain, kActive, "x"}, {"b", kActive, "x"},
                 {overridden, kActive, "x"}, {"c", kActive, "x"}, {alike, kActive, "x"}});
        m_w->AppStateList.insert(spaced, kActive);
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w));
        framework::ListBox *list = m_w->AppListBox;
        list->clearSelection();
        // Clearing the current index removes the focus frame, so the grabbed cells differ only by
        // how their names are drawn.
        list->selectionModel()->clearCurrentIndex();
        const auto cell = [list](int row) {
            return list->viewport()->grab(list->visualRect(list->model()->index(row, 0))).toImage();
        };
        // Look-alike names must produce different cell images.
        QVERIFY(cell(0) != cell(2));
        QVERIFY(cell(4) != cell(6));
        QCOMPARE(list->CellTextAt(0, 0), spaced);

        QStringList headers;
        for (int row : {0, 2, 4, 6}) {
            select({row});
            headers << m_w->AppVersionLabel->text();
        }
        QCOMPARE(headers, QStringList({"v_clock\\x20", "v_clock", "rtl\\u202Eevil", "rtllive"}));

        // A click on the header's pause button stops that name's processes only.
        select({0});
        QTest::mouseClick(m_w->PauseButton_MainW, Qt::LeftButton);
        // Only the exact name "v_clock " is stopped. "v_clock" gets no signal.
        QCOMPARE(procs().signalsSentTo(spaced), (QList<int>{SIGSTOP}));
        QVERIFY(procs().signalsSentTo(plain).isEmpty());
        QVERIFY(modal.boxes.isEmpty());
    }

    void listQuitResumesAPausedAppAndTerminatesIt()
    {
        ModalRecorder modal;
        // Both Sleepy processes are stopped ('T'). Quit resumes each of them and then terminates
        // each, which gives two SIGCONT followed by two SIGTERM.
        procs().add("Sleepy", 'T');
        procs().add("Sleepy", 'T');
        procs().add("Sleepyhead");
        setRows({{"Sleepy", kPaused, kPaused}, {"Sleepyhead", kActive, "y"}});
        select({0});
        QVERIFY(chooseInList("Quit"));
        QCOMPARE(procs().signalsSentTo("Sleepy"), (QList<int>{SIGCONT, SIGCONT, SIGTERM, SIGTERM}));
        QCOMPARE(m_w->AppStateList.value("Sleepy"), kActive);
        // Sleepyhead, whose name begins with Sleepy, gets nothing, so names match whole.
        QVERIFY(procs().signalsSentTo("Sleepyhead").isEmpty());
        QVERIFY(modal.boxes.isEmpty());

        // Gone already: said so, and nothing was started.
        const auto raised = m_fakes->desktop.raiseCalls.size();
        setRows({{"Gone", kActive, "x"}});
        select({0});
        QVERIFY(chooseInList("Quit"));
        QCOMPARE(modal.texts(), QStringList{"Unable to quit Gone. It may still be running."});
        QCOMPARE(m_fakes->desktop.raiseCalls.size(), raised);
    }

    void iconQuitClosesWindowsPolitely()
    {
        ModalRecorder modal;
        const pid_t pid = procs().add("Notes");
        m_fakes->desktop.windows.insert(pid, 2);
        setRows({{"Notes", kActive, "x"}, {"Other", kActive, "y"}});
        select({0});
        QVERIFY(chooseOnIcon("Quit"));
        // One close request lists the pid of Notes, and no signal is sent to it.
        QCOMPARE(m_fakes->desktop.closeCalls, (QList<QList<pid_t>>{{pid}}));
        QVERIFY(procs().signalLog.isEmpty());
        QVERIFY(modal.boxes.isEmpty());

        procs().add("Notes");
        QVERIFY(chooseOnIcon("Quit")); // no window to close
        QCOMPARE(modal.texts(), QStringList{"Failed to quit Notes."});
    }

    void showInFileManager()
    {
        ModalRecorder modal;
        // Quotes, a semicolon and a path with a space are passed through unchanged: the revealed
        // path is exactly the located one.
        m_fakes->locator.executables.insert("Odd 'name\"; rm -rf", "/opt/odd app/bin/odd");
        setRows({{"Odd 'name\"; rm -rf", kActive, "x"}, {"Nowhere", kActive, "y"}});
        select({0});
        QVERIFY(chooseInList("Show in File Manager"));
        QCOMPARE(m_fakes->fileManager.revealed, QStringList{"/opt/odd app/bin/odd"});
        QVERIFY(modal.boxes.isEmpty());

        select({1});
        QVERIFY(chooseOnIcon("Show in File Manager"));
        QCOMPARE(modal.texts(), QStringList{"Application path not found."});
        // The failed lookup reveals nothing more, so the count stays at 1.
        QCOMPARE(m_fakes->fileManager.revealed.size(), 1);
    }

    void forceQuitFromTheListAfterConfirmation()
    {
        ModalRecorder modal;
        // One running and one stopped process share the name. Stuck2 only looks alike.
        const pid_t a = procs().add("Stuck");
        const pid_t b = procs().add("Stuck", 'T');
        procs().add("Stuck2");
        setRows({{"Stuck", kPaused, "x"}});
        select({0});

        QString title;
        // The first dialog is cancelled, and no signal may follow from it.
        modal.onDialog = [&](QDialog *d) {
            auto *w = qobject_cast<ForceQuitWindow *>(d);
            title = w->TitleLabel->text();
            w->CancelButton->click();
            return int(QDialog::Rejected);
        };
        QVERIFY(chooseInList("Force quit..."));
        // The title quotes the name with curly quotes.
        QCOMPARE(title, QString("Force quit “Stuck”?"));
        QVERIFY(procs().signalLog.isEmpty());

        modal.onDialog = [&](QDialog *d) {
            qobject_cast<ForceQuitWindow *>(d)->ConfirmButton->click();
            return int(QDialog::Accepted);
        };
        QVERIFY(chooseInList("Force quit..."));
        // Only SIGKILL entries are collected, in the order they were sent: a before b.
        QList<pid_t> killed;
        for (const auto &s : procs().signalLog)
            if (s.sig == SIGKILL)
                killed << s.pid;
        QCOMPARE(killed, (QList<pid_t>{a, b}));
        // Stuck2 stays in state 'S', so force quit also matches whole names.
        QCOMPARE(procs().stateOfName("Stuck2"), 'S');
        // After the force quit, the stored state of Stuck is back to kActive.
        QCOMPARE(m_w->AppStateList.value("Stuck"), kActive);
        QVERIFY(modal.boxes.isEmpty());
    }

    void forceQuitWindowOutcomes_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("not running") << "none" << QStringList{"Failed to find process ID for “App”."};
        QTest::newRow("lookup fails") << "lookup" << QStringList{"Failed to find process ID for “App”."};
        QTest::newRow("nothing signalled") << "refused" << QStringList{"Unable to force quit “App”."};
        QTest::newRow("killed") << "running" << QStringList{};
    }

    void forceQuitWindowOutcomes()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, messages);
        ModalRecorder modal;
        // The setups are "none" (no process), "lookup" (process lookups fail), "refused" (signals
        // to App fail) and "running" (the kill succeeds, with no message).
        if (setup != "none")
            procs().add("App");
        procs().failLookups = setup == "lookup";
        if (setup == "refused")
            procs().failSignalsFor << "App";

        ForceQuitWindow *w = ForceQuitWindow::instance();
        // The QPointer becomes null once the window is deleted, which the test checks after the
        // deferred deletions run.
        QPointer<ForceQuitWindow> guard(w);
        w->Prepare("App");
        w->ConfirmButton_Pressed();
        QCOMPARE(modal.texts(), messages);
        // The dialog closes as Accepted whether or not the kill succeeded.
        QCOMPARE(w->result(), int(QDialog::Accepted)); // closed in every case
        // Sending the pending DeferredDelete events runs any deleteLater now, so the guard shows
        // that the window deleted itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
    }

    void forceQuitWithoutANameStaysOpen()
    {
        ModalRecorder modal;
        procs().add("App");
        ForceQuitWindow *w = ForceQuitWindow::instance();
        w->show();
        // Without Prepare there is no name to act on: nothing is signalled, the window stays open,
        // and its title shows an empty name before the question mark.
        w->ConfirmButton_Pressed();
        QVERIFY(w->isVisible());
        QVERIFY(procs().signalLog.isEmpty());
        QVERIFY(modal.boxes.isEmpty());
        QCOMPARE(w->TitleLabel->text(), QString("Are you sure you want to force quit ?"));
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
    }

    void hiddenButtons()
    {
        ModalRecorder modal;
        procs().add("Sleepy", 'T');
        setRows({{"Sleepy", kPaused, kPaused}});
        select({0});
        // Relaunch on a paused row resumes Sleepy and then terminates it, and reports it as force
        // quit.
        m_w->RelaunchBtn_Pressed();
        QCOMPARE(procs().signalsSentTo("Sleepy"), (QList<int>{SIGCONT, SIGTERM}));
        QCOMPARE(modal.texts(), QStringList{"The application 'Sleepy' has been force quit."});

        modal.boxes.clear();
        procs().add("Busy");
        setRows({{"Busy", kActive, "x"}});
        select({0});
        // With the modal answer 1 (Cancel) nothing is sent. With answer 0, Busy gets SIGTERM.
        modal.answer = 1; // Cancel
        m_w->ForcequitBtn_Pressed();
        QVERIFY(procs().signalsSentTo("Busy").isEmpty());
        modal.answer = 0;
        m_w->ForcequitBtn_Pressed();
        QCOMPARE(procs().signalsSentTo("Busy"), (QList<int>{SIGTERM}));

        m_w->AppListBox->clearSelection();
        modal.boxes.clear();
        m_w->ForcequitBtn_Pressed();
        m_w->RelaunchBtn_Pressed();
        m_w->InfosButton_MainW_Pressed();
        // Force quit and relaunch say "Please select an application.", while the info button adds
        // "first".
        QCOMPARE(modal.texts(), (QStringList{"Please select an application.", "Please select an application.",
                                             "Please select an application first."}));
    }
};

QUOLVEX_TEST_MAIN(ListActionsTest)
#include "tst_listactions.moc"
