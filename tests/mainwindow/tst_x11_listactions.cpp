// The list actions against a real X server, under a window manager, with
// small X programs of this test's own (copies of xmessage under unique names):
// the context menu's Quit and Force Quit end them, Show in File Manager reaches a
// file manager on the session bus with the executable's path, the menu bar's
// shortcuts reach their handlers, and the toolbar's details item and search
// field do their work.

#include "framework/modal.h"
#include "infowindow/infoswin.h"
#include "mainwindow/forcequitwindow.h"
#include "platform/desktopsession.h"
#include "platform/filemanager.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/own_window_manager.h"
#include "support/platform_children.h"
#include "support/platform_fakes.h"
#include "support/private_display.h"
#include "support/skip.h"
#include "support/testmain.h"
#include "toolbar/platformclasses.h"
#include "toolbar/zoltoolbar.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QTest>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using framework::ModalRecorder;
using framework::VirtualClock;
using testsupport::ChildProcesses;

namespace {

bool gone(pid_t pid)
{
    const char s = ChildProcesses::stateOf(pid);
    return s == '\0' || s == 'Z';
}

// A file manager on the session bus that records what it is asked to show.
// It answers from a thread of its own, since the program's call blocks.
class RecordingFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown() const
    {
        QMutexLocker lock(&m_mutex);
        return m_shown;
    }

public slots:
    void ShowItems(const QStringList &uris, const QString &)
    {
        QMutexLocker lock(&m_mutex);
        m_shown << uris;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_shown;
};

} // namespace

class ListActionsX11Test : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    testsupport::OwnWindowManager m_wm;
    QThread m_fmThread;
    RecordingFileManager *m_fm = nullptr;
    testsupport::FakeFileManager m_recordedFm; // when there is no session bus
    bool m_onBus = false;

    static int rowOf(MainWindow *w, const QString &name)
    {
        for (int r = 0; r < w->AppListBox->RowCount(); ++r)
            if (w->AppListBox->CellTextAt(r, 0) == name)
                return r;
        return -1;
    }

    // Opens the list's context menu on the row and chooses the entry.
    static void chooseInContextMenu(MainWindow *w, const QString &name, const QString &entry)
    {
        const int row = rowOf(w, name);
        QVERIFY2(row >= 0, qPrintable(name));
        w->AppListBox->SetSelectedRowIndex(row);
        const QPoint pos = w->AppListBox->visualRect(w->AppListBox->model()->index(row, 0)).center();
        emit w->AppListBox->customContextMenuRequested(pos);
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())));
        QAction *action = nullptr;
        for (QAction *a : menu->actions())
            if (a->text() == entry)
                action = a;
        QVERIFY2(action, qPrintable(entry));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }

    static QLineEdit *searchField(MainWindow *w)
    {
        auto search = std::dynamic_pointer_cast<ZolToolbar::NSSearchToolbarItem>(w->NSToolbar1->ItemAt(1));
        return search ? qobject_cast<QLineEdit *>(ZolToolbar::Runtime::qtWidgetOf(search->SearchFieldHandle())) : nullptr;
    }
    static QToolButton *infoButton(MainWindow *w)
    {
        QToolBar *bar = ZolToolbar::Runtime::qtToolbarOf(w->NSToolbar1->Handle());
        return qobject_cast<QToolButton *>(
            bar->widgetForAction(ZolToolbar::Runtime::qtActionOf(Quolvex::app()->InfoToolbarItem->Handle())));
    }

    // Waits until the desktop lists every name, opens the main window on the
    // real list and lets a sampling pass fill the state table.
    static void openOnTheDesktopList(const QStringList &mine, MainWindow *&w)
    {
        auto allListed = [&] {
            const QStringList names = platform::DesktopSession::instance().regularAppNames().value_or(QStringList());
            for (const QString &n : mine)
                if (!names.contains(n))
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(allListed(), 20000);

        VirtualClock::enable();
        Quolvex::app()->IsFirstDisplayDone = true;
        w = MainWindow::instance();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w, 60000));

        VirtualClock::advance(60);
        w->cpuAnalysisTimer->setEnabled(false);
        w->RefreshAppList();
        for (const QString &n : mine)
            QVERIFY2(rowOf(w, n) >= 0, qPrintable(n));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                VirtualClock::advance(100);
                for (const QString &n : mine)
                    if (!w->AppStateList.contains(n))
                        return false;
                return true;
            }(),
            20000);
        w->cpuAnalysisTimer->setEnabled(false);
    }

private slots:
    void initTestCase()
    {
        testsupport::prepareMainWindowTestEnvironment(m_dir);
        // The details window opens for administrators only; whoever runs the
        // test counts as one here.
        InfosWin::AdminCheck = [] { return true; };

        QVERIFY(m_wm.start());

        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("test-fm"));
        if (bus.isConnected() && bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
            m_fm = new RecordingFileManager;
            m_fm->moveToThread(&m_fmThread);
            m_fmThread.start();
            QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), m_fm,
                                       QDBusConnection::ExportAllSlots));
            m_onBus = true;
        } else {
            // Without a session bus the call is recorded instead.
            QVERIFY(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
            platform::FileManager::setInstance(&m_recordedFm);
        }
    }

    void cleanupTestCase()
    {
        InfosWin::AdminCheck = nullptr;
        platform::FileManager::setInstance(nullptr);
        if (m_fm) {
            QDBusConnection::disconnectFromBus(QStringLiteral("test-fm"));
            m_fmThread.quit();
            m_fmThread.wait();
            delete m_fm;
        }
        m_wm.stop();
    }

    void actOnRealApplications()
    {
        ChildProcesses children;
        const QString u = ChildProcesses::unique();
        const QString quitter = QStringLiteral("qlq") + u;
        const QString stuck = QStringLiteral("qls") + u;
        const QString stuckTwin = stuck + QStringLiteral("x"); // same prefix, must survive
        const QString shown = QStringLiteral("q'l\"$(s) ") + u;
        const QString sleeper = QStringLiteral("qlz") + u;
        const QString xmessage = QStringLiteral("/usr/bin/xmessage");

        const pid_t quitPid = children.start(xmessage, quitter, {QStringLiteral("quit me")});
        const pid_t stuck1 = children.start(xmessage, stuck, {QStringLiteral("stuck one")});
        const pid_t stuck2 = children.start(xmessage, stuck, {QStringLiteral("stuck two")});
        const pid_t twin = children.start(xmessage, stuckTwin, {QStringLiteral("twin")});
        const pid_t shownPid = children.start(xmessage, shown, {QStringLiteral("show me")});
        const pid_t sleeperPid = children.start(xmessage, sleeper, {QStringLiteral("sleep")});
        QVERIFY(quitPid && stuck1 && stuck2 && twin && shownPid && sleeperPid);

        const QStringList mine{quitter, stuck, stuckTwin, shown, sleeper};
        ModalRecorder modal;
        MainWindow *w = nullptr;
        openOnTheDesktopList(mine, w);
        QVERIFY(w);

        // Quit from the context menu: the program ends.
        chooseInContextMenu(w, quitter, QStringLiteral("Quit"));
        QTRY_VERIFY_WITH_TIMEOUT(gone(quitPid), 20000);
        QCOMPARE(modal.texts(), QStringList());

        // Force quit after confirmation: every process of that exact name.
        bool confirmed = false;
        modal.onDialog = [&](QDialog *d) {
            auto *f = qobject_cast<ForceQuitWindow *>(d);
            if (!f || f->TitleLabel->text() != ForceQuitWindow::TitleFor(stuck))
                return int(QDialog::Rejected);
            confirmed = true;
            f->ConfirmButton->click();
            return f->result();
        };
        chooseInContextMenu(w, stuck, QStringLiteral("Force quit..."));
        QTRY_VERIFY(confirmed);
        QTRY_VERIFY_WITH_TIMEOUT(gone(stuck1) && gone(stuck2), 20000);
        QVERIFY(!gone(twin));
        QCOMPARE(modal.texts(), QStringList());

        // Show in File Manager: the file manager is asked for the executable.
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(shownPid)).symLinkTarget();
        QVERIFY(!exe.isEmpty());
        chooseInContextMenu(w, shown, QStringLiteral("Show in File Manager"));
        if (m_onBus)
            QTRY_COMPARE(m_fm->shown(), QStringList{QUrl::fromLocalFile(exe).toString(QUrl::FullyEncoded)});
        else
            QCOMPARE(m_recordedFm.revealed, QStringList{exe});
        QVERIFY(!gone(shownPid));
        QCOMPARE(modal.texts(), QStringList());

        // Shortcuts: pause (the process stops), then quit, which continues the
        // paused program first so it can close its window.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w, 60000));
        w->AppListBox->SetSelectedRowIndex(rowOf(w, sleeper));
        w->AppListBox->setFocus();
        QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(ChildProcesses::waitForState(sleeperPid, 'T'));
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("▶ Resume"));
        QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(gone(sleeperPid), 20000);
        QCOMPARE(w->AppStateList.value(sleeper), QStringLiteral("Active"));
        QCOMPARE(modal.texts(), QStringList());

        // Toolbar: the details item answers; the search field filters the
        // list, and its Return opens nothing and pauses nothing.
        w->AppListBox->clearSelection();
        infoButton(w)->click();
        QCOMPARE(modal.texts(), QStringList{QStringLiteral("Please select an application first.")});
        modal.boxes.clear();
        w->AppListBox->SetSelectedRowIndex(rowOf(w, twin > 0 ? stuckTwin : shown));
        infoButton(w)->click();
        QCOMPARE(modal.texts(), QStringList());

        QLineEdit *field = searchField(w);
        QVERIFY(field);
        field->setFocus();
        QTest::keyClicks(field, stuckTwin);
        QCOMPARE(w->SearchText, stuckTwin);
        QTRY_VERIFY(rowOf(w, stuckTwin) >= 0 && rowOf(w, shown) < 0);
        // (The search hands the focus to the list when it finds the selected
        // row again; the user clicks back into the field.)
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(modal.texts(), QStringList());
        QCOMPARE(ChildProcesses::stateOf(twin) == 'T', false);
        // In the list, Return presses the header's pause button.
        w->AppListBox->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->AppListBox);
        QTest::keyClick(w->AppListBox, Qt::Key_Return);
        QVERIFY(ChildProcesses::waitForState(twin, 'T'));
        QTest::keyClick(w->AppListBox, Qt::Key_Return);
        QVERIFY(ChildProcesses::waitForState(twin, 'S'));

        field->clear();
        w->SearchTextChanged(nullptr, QString());
        testsupport::endMainWindow();
    }

    // Two programs whose names differ by a blank at the end: the header's
    // pause caption reads the state of the selected one, not of its twin.
    void pauseCaptionFollowsTheExactName()
    {
        ChildProcesses children;
        const QString plain = QStringLiteral("qlv") + ChildProcesses::unique();
        const QString spaced = plain + QStringLiteral(" ");
        const QString xmessage = QStringLiteral("/usr/bin/xmessage");
        const pid_t spacedPid = children.start(xmessage, spaced, {QStringLiteral("spaced")});
        const pid_t plainPid = children.start(xmessage, plain, {QStringLiteral("plain")});
        QVERIFY(spacedPid && plainPid);

        ModalRecorder modal;
        MainWindow *w = nullptr;
        openOnTheDesktopList({spaced, plain}, w);
        QVERIFY(w);

        w->AppListBox->SetSelectedRowIndex(rowOf(w, spaced));
        QCOMPARE(w->PauseButton_MainW->text(), QStringLiteral("⏸ Pause"));
        QTest::mouseClick(w->PauseButton_MainW, Qt::LeftButton);
        QVERIFY(ChildProcesses::waitForState(spacedPid, 'T'));
        QVERIFY(ChildProcesses::stateOf(plainPid) != 'T');

        const QList<std::pair<QString, QString>> captions{
            {plain, QStringLiteral("⏸ Pause")}, {spaced, QStringLiteral("▶ Resume")}, {plain, QStringLiteral("⏸ Pause")}};
        for (const auto &[name, caption] : captions) {
            w->AppListBox->SetSelectedRowIndex(rowOf(w, name));
            QCOMPARE(w->PauseButton_MainW->text(), caption);
        }
        QCOMPARE(modal.texts(), QStringList());
        testsupport::endMainWindow();
    }
};

// A display of this test's own: the window manager it runs there must not
// change what the other X tests, which share the suite's display, see. Without
// one, or without openbox, none of the test can run: the whole test is skipped.
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return testsupport::skipWholeTest("needs an X server: run under xvfb-run");
    if (!testsupport::OwnWindowManager::installed())
        return testsupport::skipWholeTest("openbox is not installed");
    testsupport::PrivateDisplay display;
    if (!display.start())
        return testsupport::skipWholeTest("no X server (Xvfb) of its own here");
    qputenv("DISPLAY", display.name());
    Quolvex app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    ListActionsX11Test tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_x11_listactions.moc"
