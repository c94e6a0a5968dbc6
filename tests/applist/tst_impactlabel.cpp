/*
 * Table-driven checks of the CPU impact label. Each row gives a raw CPU text and the label that
 * both applist::GetCPUDisplay and the static MainWindow::GetCPUDisplay must return for it. The
 * rows cover pass-through texts, N/A and blank input, trimming, the decimal comma, the band
 * bounds, rounding to one decimal and texts that do not parse. A last case checks that the label
 * keeps a point under a German default locale.
 */
#include "applist/impactlabel.h"
#include "mainwindow/mainwindow.h"

#include <QTest>

class TestImpactLabel : public QObject {
    Q_OBJECT
private slots:
    void labels_data()
    {
        QTest::addColumn<QString>("cpu");
        QTest::addColumn<QString>("label");
        // Only shortens the rows below.
        auto row = [](const char *tag, const QString &cpu, const QString &label) {
            QTest::newRow(tag) << cpu << label;
        };
        row("paused", QStringLiteral("😴 Paused"), QStringLiteral("😴 Paused"));
        row("loading passes through", QStringLiteral("⏳ Loading"), QStringLiteral("⏳ Loading"));
        // Unlike ⏳ Loading, this placeholder is not passed through and is read as a non-number.
        row("placeholder is no number", QStringLiteral("⌛ Loading…"), QStringLiteral("⚪ Idle"));
        // Exact N/A, empty or all-blank input gives Low Impact. With a leading blank, N/A is not
        // matched and falls to Idle.
        row("N/A", QStringLiteral("N/A"), QStringLiteral("🟢 Low Impact"));
        row("empty", QString(), QStringLiteral("🟢 Low Impact"));
        row("blanks", QStringLiteral("   "), QStringLiteral("🟢 Low Impact"));
        row("N/A with blank", QStringLiteral(" N/A"), QStringLiteral("⚪ Idle"));
        row("word", QStringLiteral("Active"), QStringLiteral("⚪ Idle"));
        row("12.5", QStringLiteral("12.5%"), QStringLiteral("🟠 Noticeable (12.5%)"));
        row("decimal comma", QStringLiteral("3,2%"), QStringLiteral("🟡 Moderate (3.2%)"));
        // Blanks around the number and before the % sign are trimmed.
        row("blanks around", QStringLiteral("  12.5 %  "), QStringLiteral("🟠 Noticeable (12.5%)"));
        // Band checks: 1 is Minimal, 3 Moderate, 8 and 19.9 Noticeable, 20 High, 30 and 250
        // Excessive.
        row("1", QStringLiteral("1%"), QStringLiteral("🟢 Minimal (1%)"));
        row("3", QStringLiteral("3%"), QStringLiteral("🟡 Moderate (3%)"));
        row("8", QStringLiteral("8%"), QStringLiteral("🟠 Noticeable (8%)"));
        row("19.9", QStringLiteral("19.9%"), QStringLiteral("🟠 Noticeable (19.9%)"));
        row("20", QStringLiteral("20%"), QStringLiteral("🔴 High (20%)"));
        row("30", QStringLiteral("30%"), QStringLiteral("🚨 Excessive (30%)"));
        row("several cores", QStringLiteral("250%"), QStringLiteral("🚨 Excessive (250%)"));
        row("0.5", QStringLiteral("0.5%"), QStringLiteral("🟢 Minimal (0.5%)"));
        // 0.04 prints as 0 yet stays Minimal: only an exact zero is Idle.
        row("tiny rounds to 0", QStringLiteral("0.04%"), QStringLiteral("🟢 Minimal (0%)"));
        row("one decimal", QStringLiteral("12.34%"), QStringLiteral("🟠 Noticeable (12.3%)"));
        // 12.96 rounds to 13.0 and prints without the .0.
        row("rounds to whole", QStringLiteral("12.96%"), QStringLiteral("🟠 Noticeable (13%)"));
        row("0%", QStringLiteral("0%"), QStringLiteral("⚪ Idle"));
        row("0", QStringLiteral("0"), QStringLiteral("⚪ Idle"));
        row("0.0%", QStringLiteral("0.0%"), QStringLiteral("⚪ Idle"));
        // A negative value gives Minimal with no number.
        row("negative", QStringLiteral("-5%"), QStringLiteral("🟢 Minimal"));
        // The rest do not parse as a plain decimal, so they read as Idle.
        row("two percent signs", QStringLiteral("5%%"), QStringLiteral("⚪ Idle"));
        row("thousands", QStringLiteral("1,234.5%"), QStringLiteral("⚪ Idle"));
        row("exponent", QStringLiteral("1e3%"), QStringLiteral("⚪ Idle"));
        row("nan", QStringLiteral("nan%"), QStringLiteral("⚪ Idle"));
        row("inf", QStringLiteral("inf%"), QStringLiteral("⚪ Idle"));
    }
    void labels()
    {
        QFETCH(QString, cpu);
        QFETCH(QString, label);
        QCOMPARE(applist::GetCPUDisplay(cpu), label);
        // Both functions are held to the same row.
        QCOMPARE(MainWindow::GetCPUDisplay(cpu), label);
    }

    // The German locale writes a decimal comma; the label keeps a point.
    void pointWhateverTheLocale()
    {
        // The current default is kept so the German one does not outlast this case.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(applist::GetCPUDisplay(QStringLiteral("12,5%")), QStringLiteral("🟠 Noticeable (12.5%)"));
        QLocale::setDefault(before);
    }
};

// No application object is created; the labels need none.
QTEST_APPLESS_MAIN(TestImpactLabel)
#include "tst_impactlabel.moc"
