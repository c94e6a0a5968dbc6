// The quit sequence: whatever asks the program to quit, the first request is
// turned into the quit window, every stopped process of the user is continued,
// and only then does the program end, so nothing it paused stays frozen.

#include "app/quolvex.h"
#include "framework/debuglog.h"
#include "mainwindow/appwindows.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/monitoringmanager.h"
#include "platform/processtable.h"
#include "windows/progresswindow.h"

#include <QEvent>
#include <QTimer>
#include <exception>

bool Quolvex::event(QEvent *e)
{
    // Qt's own quit (quit(), the last window closed, the platform's termination
    // request) takes the same road as every other request.
    if (e->type() == QEvent::Quit && !m_finalQuit) {
        RequestQuit(0);
        e->ignore();
        return true;
    }
    return QApplication::event(e);
}

namespace {
// The stop signals sent when the resume step last ran.
quint64 g_stopsAtResume = 0;
} // namespace

void Quolvex::RequestQuit(int exitCode)
{
    // From the first request on, nothing is stopped any more: a pause walk or
    // Smart Sleep that the quit interrupted (inside one of its boxes) goes on
    // without stopping anything after the resume.
    platform::ProcessTable::refuseStops();
    if (m_finalQuit)
        return;
    if (Event_CancelClosing())
        return;
    finalQuit(exitCode);
}

bool Quolvex::Event_CancelClosing()
{
    if (IsQuitting) {
        // A request that arrives while the quit is pending joins it: the program
        // must not end before the stopped processes have been continued.
        return !m_quitStepsDone;
    }
    IsQuitting = true;
    try {
        ProgressWindow::instance()->show();
    } catch (const std::exception &ex) {
        framework::DebugLog(QStringLiteral("❌ Fenêtre de fermeture impossible : %1").arg(QString::fromUtf8(ex.what())));
        framework::DelayedCall(300, this, [this] { ResumeAppsAndQuit(); });
    }
    return true;
}

void Quolvex::ResumeAppsAndQuit()
{
    RunQuitSteps();
}

void Quolvex::RunQuitSteps()
{
    if (m_quitStepsDone)
        return;
    m_quitStepsDone = true;
    runResumeStep();
    appwindows::closeForQuit(ProgressWindow::existing());
    if (MainWindow *w = MainWindow::existing()) {
        w->ForceClose = true;
        appwindows::closeForQuit(w);
    }
    RequestQuit(0);
}

void Quolvex::runResumeStep()
{
    // Ran already: again only if a stop went out since, so the last resume
    // comes after whatever ran before it.
    if (m_resumeDone && platform::ProcessTable::stopsSent() == g_stopsAtResume)
        return;
    m_resumeDone = true;
    platform::ProcessTable::refuseStops();
    g_stopsAtResume = platform::ProcessTable::stopsSent();
    try {
        const int continued = ResumeStoppedProcesses ? ResumeStoppedProcesses() : -1;
        if (continued < 0)
            framework::DebugLog(QStringLiteral("⚠️ Reprise des processus arrêtés impossible : table des processus illisible"));
    } catch (const std::exception &ex) {
        framework::DebugLog(QStringLiteral("⚠️ Reprise des processus arrêtés impossible : %1").arg(QString::fromUtf8(ex.what())));
    } catch (...) {
        framework::DebugLog(QStringLiteral("⚠️ Reprise des processus arrêtés impossible"));
    }
}

void Quolvex::finalQuit(int exitCode)
{
    m_finalQuit = true;
    // Whatever road led here, nothing stays frozen.
    runResumeStep();
    Event_Closing();
    // The remaining windows close without any say.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w->isWindow() && w->isVisible()) {
            if (auto *mw = qobject_cast<MainWindow *>(w))
                mw->ForceClose = true;
            appwindows::closeForQuit(w);
        }
    }
    if (ExitProcess)
        ExitProcess(exitCode);
}

void Quolvex::Event_Closing()
{
    if (m_closingDone)
        return;
    m_closingDone = true;
    SleepTracking.clear();
    MonitoringManager::CloseAll();
}

void Quolvex::ReallyQuitApp(framework::Timer *)
{
    RequestQuit(0);
}

void Quolvex::FinishQuit(framework::Timer *)
{
    RequestQuit(0);
}

void Quolvex::CleanUpAndQuit()
{
    IsQuitting = true;
    if (ProgressWindow *pw = ProgressWindow::existing(); pw && pw->progressTimer)
        pw->progressTimer->setRunMode(framework::Timer::RunMode::Off);
    if (MainWindow *w = MainWindow::existing()) {
        w->ForceClose = true;
        appwindows::closeForQuit(w);
    }
    appwindows::closeForQuit(ProgressWindow::existing());
    // The gate lets a request through only once the stopped processes are
    // continued; the final quit does that itself.
    m_quitStepsDone = true;
    RequestQuit(0);
}

void Quolvex::ResetQuitStateForTests()
{
    platform::ProcessTable::allowStopsForTests();
    IsQuitting = false;
    m_resumeDone = m_quitStepsDone = m_finalQuit = m_closingDone = false;
}
