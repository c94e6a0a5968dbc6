// The timer-driven steps stand aside while a pause or resume walk runs.
#include "app/quolvex.h"
#include "control/pauseresume.h"
#include "framework/modal.h"
#include "support/control_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QTest>
#include <memory>

using namespace testsupport;

class TestPauseResumeWalk : public QObject {
    Q_OBJECT

private slots:
    void samplerTickWaitsForTheWalk()
    {
        PlatformFakes fakes;
        // The fake process is in state 'T', so once the sampler is allowed to run it records the
        // editor as paused, not active.
        fakes.processTable.add(QStringLiteral("editor"), 'T');
        std::unique_ptr<MainWindow> w(makeControlWindow());
        Quolvex *app = Quolvex::app();
        app->appsToCheck = {QStringLiteral("editor")};
        app->currentAppIndexWin = 0;
        app->IsAppMonitoringPaused = false;

        {
            // While this guard lives, the expectations below require a sampler tick to change
            // nothing: the app index stays at 0 and no state is recorded.
            control::WalkGuard walking;
            w->cpuAnalysisTimer_Action();
            QCOMPARE(app->currentAppIndexWin, 0);
            QVERIFY(!w->AppStateList.contains(QStringLiteral("editor")));
        }
        // Once the guard's scope has closed, the same tick samples the editor and records its
        // stopped process as paused.
        w->cpuAnalysisTimer_Action();
        QCOMPARE(w->AppStateList.value(QStringLiteral("editor")), control::kPaused);
    }
};

QUOLVEX_TEST_MAIN(TestPauseResumeWalk)
#include "tst_pauseresume_walk.moc"
