// The footer texts and the hidden gain text, from rows and the CPU table.

#include "monitor/cputext.h"
#include "monitor/footer.h"

#include <QLocale>
#include <QTest>

using monitor::RowCells;

namespace {
// The state texts a row carries; the footers count only rows whose state is P.
const QString P = QStringLiteral("😴 Paused");
const QString A = QStringLiteral("Active");

// n rows; the paused ones are named p0, p1, ... and get the CPU texts given.
struct Case {
    QList<RowCells> rows;
    QHash<QString, QString> cpus;
};
// The paused rows come first, named p0, p1, and so on; the active rows carry on the index, so
// make(4, {x}) gives p0, a1, a2, a3. A "-" still goes into the paused row's third cell but adds no
// table entry. withEntries false leaves out every paused entry, for the footer that reads the rows
// alone.
Case make(int n, const QStringList &pausedCpu, bool withEntries = true)
{
    Case c;
    for (int i = 0; i < pausedCpu.size(); ++i) {
        const QString name = QStringLiteral("p%1").arg(i);
        c.rows.append({name, P, pausedCpu[i]});
        if (withEntries && pausedCpu[i] != QLatin1String("-"))
            c.cpus.insert(name, pausedCpu[i]);
    }
    for (int i = pausedCpu.size(); i < n; ++i) {
        const QString name = QStringLiteral("a%1").arg(i);
        c.rows.append({name, A, QStringLiteral("⚪ Idle")});
        c.cpus.insert(name, QStringLiteral("50%")); // active rows never count
    }
    return c;
}
} // namespace

using CpuTable = QHash<QString, QString>;
// Needed so QList<RowCells> can serve as a column type in gainText_data.
Q_DECLARE_METATYPE(QList<RowCells>)

class TestFooter : public QObject {
    Q_OBJECT
private slots:
    void summary_data();
    void summary();
    void searchFooter_data();
    void searchFooter();
    void batchFooter_data();
    void batchFooter();
    void gainText_data();
    void gainText();
    void commaLocaleStillPrintsPoint();
    void numbersInCpuTexts_data();
    void numbersInCpuTexts();
};

// The third part appears only when paused rows add up to more than zero. Sums below 0.5 read
// "Slight boost", and 0.5 or more read "Speed improved by": 12.3 + 0.4 gives 12.7%. 0.04 prints as
// "0%". nan and inf count as 0, so nan% + 2% gives 2%.
void TestFooter::summary_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("paused");
    QTest::addColumn<QString>("want");
    QTest::newRow("empty") << 0 << QStringList() << "No app activity detected.";
    QTest::newRow("one") << 1 << QStringList() << "1 app";
    QTest::newRow("two, none paused") << 2 << QStringList() << "2 apps";
    QTest::newRow("two paused") << 7 << QStringList{"12.3%", "0.4%"} << "7 apps · 2 paused · Speed improved by 12.7%";
    QTest::newRow("slight") << 7 << QStringList{"0.3%"} << "7 apps · 1 paused · Slight boost (0.3%)";
    QTest::newRow("slight rounds to 0") << 2 << QStringList{"0.04%"} << "2 apps · 1 paused · Slight boost (0%)";
    QTest::newRow("exactly half") << 2 << QStringList{"0.5%"} << "2 apps · 1 paused · Speed improved by 0.5%";
    QTest::newRow("N/A") << 3 << QStringList{"N/A"} << "3 apps · 1 paused";
    QTest::newRow("no entry") << 3 << QStringList{"-"} << "3 apps · 1 paused";
    QTest::newRow("zero") << 3 << QStringList{"0%"} << "3 apps · 1 paused";
    QTest::newRow("nan counts 0") << 3 << QStringList{"nan%", "2%"} << "3 apps · 2 paused · Speed improved by 2%";
    QTest::newRow("inf counts 0") << 3 << QStringList{"inf%"} << "3 apps · 1 paused";
    // The sum is not capped at 100: 80 + 75.5 gives 155.5%.
    QTest::newRow("above 100") << 3 << QStringList{"80%", "75.5%"} << "3 apps · 2 paused · Speed improved by 155.5%";
    QTest::newRow("blanks around") << 2 << QStringList{" 2.5 % "} << "2 apps · 1 paused · Speed improved by 2.5%";
}

void TestFooter::summary()
{
    QFETCH(int, rows);
    QFETCH(QStringList, paused);
    QFETCH(QString, want);
    const Case c = make(rows, paused);
    QCOMPARE(monitor::FooterSummary(c.rows, c.cpus), want);
}

// Unlike FooterSummary, an empty list reads "No app with this name." and a sum below 0.5 adds no
// third part at all (0.2 + 0.2 = 0.4). A sum of 1 or more prints whole, so 12.0 + 1.0 gives "13%",
// while 0.7 keeps its decimal.
void TestFooter::searchFooter_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("paused");
    QTest::addColumn<QString>("want");
    QTest::newRow("empty") << 0 << QStringList() << "No app with this name.";
    QTest::newRow("one") << 1 << QStringList() << "1 app";
    QTest::newRow("below half") << 4 << QStringList{"0.2%", "0.2%"} << "4 apps · 2 paused";
    QTest::newRow("0.7") << 2 << QStringList{"0.4%", "0.3%"} << "2 apps · 2 paused · Speed improved by 0.7%";
    QTest::newRow("whole from 1") << 3 << QStringList{"12.0%", "1.0%"} << "3 apps · 2 paused · Speed improved by 13%";
    QTest::newRow("no entry") << 4 << QStringList{"-"} << "4 apps · 1 paused";
}

void TestFooter::searchFooter()
{
    QFETCH(int, rows);
    QFETCH(QStringList, paused);
    QFETCH(QString, want);
    const Case c = make(rows, paused);
    QCOMPARE(monitor::SearchFooterSummary(c.rows, c.cpus), want);
}

// Here make leaves the CPU table without paused entries, and BatchFooterSummary receives only the
// rows, so the numbers come from the paused rows' third cells.
void TestFooter::batchFooter_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("paused"); // here the Impact cells of the paused rows
    QTest::addColumn<QString>("want");
    // 12.3 + 0.4 = 12.7 prints whole as 13%, and 0.3 falls below the 0.5 cut-off. A third cell
    // that is not a number leaves the row out of the paused count too, so the footer reads "3
    // apps" alone.
    QTest::newRow("empty") << 0 << QStringList() << "No app activity detected.";
    QTest::newRow("one") << 1 << QStringList() << "1 app";
    QTest::newRow("two") << 4 << QStringList{"12.3%", "0.4%"} << "4 apps · 2 paused · Speed improved by 13%";
    QTest::newRow("0.7") << 4 << QStringList{"0.7%"} << "4 apps · 1 paused · Speed improved by 0.7%";
    QTest::newRow("0.3") << 4 << QStringList{"0.3%"} << "4 apps · 1 paused";
    QTest::newRow("paused word is no number") << 3 << QStringList{"😴 Paused"} << "3 apps";
}

void TestFooter::batchFooter()
{
    QFETCH(int, rows);
    QFETCH(QStringList, paused);
    QFETCH(QString, want);
    const Case c = make(rows, paused, false);
    QCOMPARE(monitor::BatchFooterSummary(c.rows), want);
}

// For each paused row, the kept name_LastUsage text is read first and the plain name only without
// it. The name is trimmed before the lookup, and the sum prints with one decimal and a space
// before %, so "1%" gives "1.0 %". A sum with no readable number gives the invitation text.
void TestFooter::gainText_data()
{
    QTest::addColumn<QList<RowCells>>("rows");
    QTest::addColumn<CpuTable>("cpus");
    QTest::addColumn<QString>("want");
    const QString invite = QStringLiteral("Pause an App to Run Faster.");
    QTest::newRow("empty") << QList<RowCells>() << QHash<QString, QString>() << invite;
    QTest::newRow("active rows never count")
        << QList<RowCells>{{"A", A, ""}}
        << QHash<QString, QString>{{"A", "30%"}, {"A_LastUsage", "30%"}} << invite;
    QTest::newRow("kept texts")
        << QList<RowCells>{{"A", P, ""}, {"B", P, ""}}
        << QHash<QString, QString>{{"A_LastUsage", "4.2%"}, {"B_LastUsage", "3.5%"}} << "7.7 % performance gained";
    QTest::newRow("kept wins over latest")
        << QList<RowCells>{{"A", P, ""}} << QHash<QString, QString>{{"A_LastUsage", "4.2%"}, {"A", "0%"}}
        << "4.2 % performance gained";
    QTest::newRow("latest without kept")
        << QList<RowCells>{{"A", P, ""}} << QHash<QString, QString>{{"A", "2.5%"}} << "2.5 % performance gained";
    QTest::newRow("one decimal") << QList<RowCells>{{"A", P, ""}}
                                 << QHash<QString, QString>{{"A_LastUsage", "12.34%"}} << "12.3 % performance gained";
    QTest::newRow("N/A and no entry")
        << QList<RowCells>{{"A", P, ""}, {"B", P, ""}} << QHash<QString, QString>{{"A_LastUsage", "N/A"}} << invite;
    QTest::newRow("name trimmed") << QList<RowCells>{{" A ", P, ""}}
                                  << QHash<QString, QString>{{"A_LastUsage", "1%"}} << "1.0 % performance gained";
}

void TestFooter::gainText()
{
    QFETCH(QList<RowCells>, rows);
    QFETCH(CpuTable, cpus);
    QFETCH(QString, want);
    QCOMPARE(monitor::CPUGainText(rows, cpus), want);
}

// The German locale writes decimals with a comma, yet both the footer and FormatOneDecimal still
// print a point; 0.75 rounds up to "0.8".
void TestFooter::commaLocaleStillPrintsPoint()
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Case c = make(2, {"12.3%", "0.4%"});
    QCOMPARE(monitor::FooterSummary(c.rows, c.cpus), QStringLiteral("2 apps · 2 paused · Speed improved by 12.7%"));
    QCOMPARE(monitor::FormatOneDecimal(0.75), QStringLiteral("0.8"));
    QLocale::setDefault(previous);
}

// CpuTextValue accepts only a finite number followed by a single %. "1%%", "N/A", the empty text,
// nan and Infinity all give no value.
void TestFooter::numbersInCpuTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "12.3%" << true << 12.3;
    QTest::newRow("second % stays") << "1%%" << false << 0.0;
    QTest::newRow("N/A") << "N/A" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("nan") << "nan%" << false << 0.0;
    QTest::newRow("Infinity") << "Infinity%" << false << 0.0;
}

void TestFooter::numbersInCpuTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const auto v = monitor::CpuTextValue(text);
    QCOMPARE(v.has_value(), isNumber);
    if (v)
        QCOMPARE(*v, value);
}

// Both this file's functions and the footer texts need no windows, so a GUI-less main is enough.
QTEST_GUILESS_MAIN(TestFooter)
#include "tst_footer.moc"
