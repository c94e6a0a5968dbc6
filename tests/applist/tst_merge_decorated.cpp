// The decorated list builder and the batch sampler.
#include "framework/debuglog.h"
#include "support/control_fixture.h"
#include "support/platform_fakes.h"
#include "support/testmain.h"

#include <QTest>
#include <memory>

using namespace testsupport;

namespace {
const QString P = QStringLiteral("😴 Paused");
const QString A = QStringLiteral("Active");
} // namespace

// Calls the decorated list builder (UpdateAppListDisplay) and the batch sampler
// (GetCPUAndStateAndPIDBatch) directly, without the refresh flow.
class TestDecorated : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformFakes> fakes;
    MainWindow *w = nullptr;

private slots:
    void init()
    {
        fakes = std::make_unique<PlatformFakes>();
        w = makeControlWindow();
        w->AppListBox->RemoveAllRows();
        Quolvex::app()->ExcludedApps = {QStringLiteral("Excl")};
        Quolvex::app()->AppPreferences = QVariantMap{{QStringLiteral("excluded_apps"), QStringLiteral("Excl")}};
        // Coloured icons are off unless a thirdCell row turns them on.
        Quolvex::app()->UseColoredIcons = false;
    }
    void cleanup()
    {
        endControlWindow(w);
        fakes.reset();
        Quolvex::app()->AppPreferences.reset();
        Quolvex::app()->ExcludedApps.clear();
    }

    // A paused row shows ⏸ and P. Other rows show ⏵, with either the percentage text or a colour
    // dot. Each boundary goes to the lower colour: 5 is green but 5.01 is yellow, 20 is yellow but
    // 20.5 is orange, 50 is orange but 50.1 is red. A missing entry, "N/A" or blanks all count as
    // zero.
    void thirdCell_data()
    {
        QTest::addColumn<QString>("state"); // "" for no entry
        QTest::addColumn<QString>("cpu");   // "<none>" for no entry
        QTest::addColumn<bool>("coloured");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("third");
        QTest::newRow("unknown") << "" << "<none>" << false << "⏵ app" << "0%";
        QTest::newRow("unknown, coloured") << "" << "<none>" << true << "⏵ app" << "🟢";
        QTest::newRow("paused") << P << "12%" << false << "⏸ app" << P;
        QTest::newRow("paused, coloured") << P << "12%" << true << "⏸ app" << P;
        QTest::newRow("N/A") << A << "N/A" << false << "⏵ app" << "0%";
        QTest::newRow("blanks") << A << "  " << false << "⏵ app" << "0%";
        QTest::newRow("comma") << A << "12,5%" << false << "⏵ app" << "12.5%";
        QTest::newRow("comma, coloured") << A << "12,5%" << true << "⏵ app" << "🟡";
        QTest::newRow("50") << A << "50%" << true << "⏵ app" << "🟠";
        QTest::newRow("50.1") << A << "50.1%" << true << "⏵ app" << "🔴";
        QTest::newRow("20") << A << "20%" << true << "⏵ app" << "🟡";
        QTest::newRow("20.5") << A << "20.5%" << true << "⏵ app" << "🟠";
        QTest::newRow("5") << A << "5%" << true << "⏵ app" << "🟢";
        QTest::newRow("5.01") << A << "5.01%" << true << "⏵ app" << "🟡";
        QTest::newRow("0") << A << "0%" << true << "⏵ app" << "🟢";
    }
    void thirdCell()
    {
        QFETCH(QString, state);
        QFETCH(QString, cpu);
        QFETCH(bool, coloured);
        QFETCH(QString, first);
        QFETCH(QString, third);
        Quolvex::app()->UseColoredIcons = coloured;
        if (!state.isEmpty())
            w->AppStateList.insert(QStringLiteral("app"), state);
        if (cpu != QLatin1String("<none>"))
            w->AppCPUList.insert(QStringLiteral("app"), cpu);
        // A "_LastUsage" value is present in every row but never shown. The "unknown" row gives
        // 0%, not 33%.
        w->AppCPUList.insert(QStringLiteral("app_LastUsage"), QStringLiteral("33%"));
        w->CurrentAppList = {QStringLiteral("app")};
        w->UpdateAppListDisplay();
        QCOMPARE(w->AppListBox->RowCount(), 1);
        QCOMPARE(w->AppListBox->CellTextAt(0, 0), first);
        QCOMPARE(w->AppListBox->CellTextAt(0, 1), state.isEmpty() ? A : state);
        QCOMPARE(w->AppListBox->CellTextAt(0, 2), third);
    }

    // Of five names, "Excl" and "quolvexd" get no row, so "b" sits at row 1.
    void rowsAndSelection()
    {
        w->AppStateList = {{QStringLiteral("b"), P}};
        w->CurrentAppList = {QStringLiteral("a"), QStringLiteral("Excl"), QStringLiteral("quolvexd"),
                             QStringLiteral("b"), QStringLiteral("c")};
        w->UpdateAppListDisplay();
        QCOMPARE(w->AppListBox->RowCount(), 3);
        QCOMPARE(w->AppListBox->CellTextAt(1, 0), QStringLiteral("⏸ b"));
        w->AppListBox->SetRowSelectedAt(0, true);
        w->AppListBox->SetRowSelectedAt(1, true);
        w->AppStateList.insert(QStringLiteral("b"), A); // glyph changes: loses its selection
        // Row 0 keeps its selection because its cell is unchanged.
        w->UpdateAppListDisplay();
        QCOMPARE(w->AppListBox->SelectedRows(), QList<int>{0});

        // An empty name list clears every row.
        w->CurrentAppList.clear();
        w->UpdateAppListDisplay();
        QCOMPARE(w->AppListBox->RowCount(), 0);
    }

    // Each add gives a name, a state letter and a CPU value. "editor" is added twice: the later
    // line sets both its PID and its CPU ("2.0%", with one decimal). 'T' maps to paused and 'R' to
    // Active. "QuolvexHelper" is not recorded. Names the sampler no longer sees lose their
    // entries.
    void batchSampler()
    {
        auto &t = fakes->processTable;
        t.add(QStringLiteral("editor"), 'S', 7);
        t.add(QStringLiteral("viewer"), 'T', 3.5);
        t.add(QStringLiteral("idle"), 'R', 0);
        t.add(QStringLiteral("QuolvexHelper"), 'S', 1);
        const pid_t later = t.add(QStringLiteral("editor"), 'S', 2);
        w->AppCPUList = {{QStringLiteral("gone"), QStringLiteral("1%")},
                         {QStringLiteral("gone_LastUsage"), QStringLiteral("9%")}};
        w->AppStateList = {{QStringLiteral("gone"), P}};

        framework::DebugLogCapture log;
        w->GetCPUAndStateAndPIDBatch();
        QCOMPARE(log.lines(), QStringList{QStringLiteral("✅ Analyse groupée via ps -axo")});
        QCOMPARE(w->AppPIDList.value(QStringLiteral("editor")), QString::number(later)); // the later line wins
        QCOMPARE(w->AppCPUList.value(QStringLiteral("editor")), QStringLiteral("2.0%"));
        QCOMPARE(w->AppCPUList.value(QStringLiteral("viewer")), QStringLiteral("3.5%"));
        QCOMPARE(w->AppCPUList.value(QStringLiteral("idle")), QStringLiteral("0.0%"));
        QCOMPARE(w->AppStateList.value(QStringLiteral("viewer")), P);
        QCOMPARE(w->AppStateList.value(QStringLiteral("idle")), A);
        QVERIFY(!w->AppPIDList.contains(QStringLiteral("QuolvexHelper")));
        QVERIFY(!w->AppStateList.contains(QStringLiteral("gone")));
        QVERIFY(!w->AppCPUList.contains(QStringLiteral("gone")));
        // What resume restores stays.
        QCOMPARE(w->AppCPUList.value(QStringLiteral("gone_LastUsage")), QStringLiteral("9%"));

        log.clear();
        t.failLookups = true;
        // Copied before the failing call, to show that a failed lookup leaves the CPU table
        // untouched.
        const auto cpus = w->AppCPUList;
        w->GetCPUAndStateAndPIDBatch();
        QCOMPARE(log.lines(), QStringList{QStringLiteral("❌ ps -axo failed")});
        QCOMPARE(w->AppCPUList, cpus);
    }
};

QUOLVEX_TEST_MAIN(TestDecorated)
#include "tst_merge_decorated.moc"
