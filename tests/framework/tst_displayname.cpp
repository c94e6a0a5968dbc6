// How an application name is shown: what would not show, or would make two
// names look alike, is escaped, and no two names share a shown form.

#include "framework/displayname.h"
#include "framework/listbox.h"

#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QSet>
#include <QTest>

namespace {
// A paint device that keeps the texts drawn on it.
class TextRecorder : public QPaintDevice {
    // The engine keeps text only. Each drawn text item is appended to texts, and pixmaps and state
    // changes are ignored, so a delegate's painting reduces to the string it drew.
    class Engine : public QPaintEngine {
    public:
        QString texts;
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &, const QTextItem &item) override { texts += item.text(); }
        Type type() const override { return User; }
    };
    // Mutable because paintEngine() is const yet must return a non-const engine.
    mutable Engine m_engine;

public:
    QString texts() const { return m_engine.texts; }
    QPaintEngine *paintEngine() const override { return &m_engine; }
    // Gives QPainter the metrics it needs to begin on the device: 1000 by 100 at 96 dpi with a
    // ratio of 1. Any other metric reports 0.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: case PdmWidthMM: return 1000;
        case PdmHeight: case PdmHeightMM: return 100;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // With a ratio of 1, the scaled ratio is just the scale factor itself.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }
};
} // namespace

class TestDisplayName : public QObject {
    Q_OBJECT

private slots:
    void escapesWhatWouldNotShow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("Mail") << QStringLiteral("Mail");
        QTest::newRow("letters, emoji, inner blank") << QStringLiteral("Café ♫ 🎵 x") << QStringLiteral("Café ♫ 🎵 x");
        // The ampersand stays single here; only MenuText doubles it.
        QTest::newRow("ampersand") << QStringLiteral("R&D") << QStringLiteral("R&D");
        // Only the two leading blanks and the trailing one become \x20. The blank between "v" and
        // "clock" stays as it is.
        QTest::newRow("blanks at the ends") << QStringLiteral("  v clock ") << QStringLiteral("\\x20\\x20v clock\\x20");
        QTest::newRow("only blanks") << QStringLiteral("  ") << QStringLiteral("\\x20\\x20");
        QTest::newRow("right-to-left override") << QStringLiteral("rtl\u202Eevil") << QStringLiteral("rtl\\u202Eevil");
        QTest::newRow("isolates") << QStringLiteral("\u2066a\u2069") << QStringLiteral("\\u2066a\\u2069");
        QTest::newRow("marks") << QStringLiteral("a\u200E\u200F\u061C") << QStringLiteral("a\\u200E\\u200F\\u061C");
        QTest::newRow("zero width") << QStringLiteral("a\u200Bb\uFEFF") << QStringLiteral("a\\u200Bb\\uFEFF");
        QTest::newRow("other spaces") << QStringLiteral("a\u00A0b\u3000") << QStringLiteral("a\\u00A0b\\u3000");
        QTest::newRow("C0 and DEL") << QStringLiteral("a\tb\nc\x7F") << QStringLiteral("a\\x09b\\x0Ac\\x7F");
        QTest::newRow("C1") << QStringLiteral("a\u0085") << QStringLiteral("a\\u0085");
        QTest::newRow("invisible filler") << QStringLiteral("a\u3164") << QStringLiteral("a\\u3164");
        QTest::newRow("format beyond the BMP") << QStringLiteral("a\U000E0041") << QStringLiteral("a\\U000E0041");
        // A byte that was not UTF-8, as the process table keeps it.
        QTest::newRow("raw byte") << QStringLiteral("bad") + QChar(0xDCFF) << QStringLiteral("bad\\xFF");
        // An unpaired high surrogate is escaped by its code unit. A low surrogate such as 0xDCFF
        // stands for a raw byte and shows as \xFF, as in the previous row.
        QTest::newRow("lone surrogate") << QStringLiteral("a") + QChar(0xD800) << QStringLiteral("a\\uD800");
        // The name holds a real backslash followed by "u202E". Doubling the backslash keeps its
        // shown form apart from the escaped override in the right-to-left row.
        QTest::newRow("backslash") << QStringLiteral("a\\u202E") << QStringLiteral("a\\\\u202E");
    }
    void escapesWhatWouldNotShow()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(framework::DisplayName(name), shown);
    }

    // The set's size equals the list's size only if DisplayName maps these twelve names to twelve
    // distinct strings.
    void lookAlikeNamesNeverShareAShownForm()
    {
        // The last three differ as follows: raw byte 0xDCC2 shows as \xC2, the letter Â shows as
        // itself, and the typed text "\xC2" shows as \\xC2.
        const QStringList names{QStringLiteral("v_clock"),      QStringLiteral("v_clock "),
                                QStringLiteral(" v_clock"),     QStringLiteral("v_clock\u00A0"),
                                QStringLiteral("v_clock\u200B"), QStringLiteral("v_\u200Dclock"),
                                QStringLiteral("rtllive"),      QStringLiteral("rtl\u202Eevil"),
                                QStringLiteral("rtl\\u202Eevil"), QStringLiteral("v_clock") + QChar(0xDCC2),
                                QStringLiteral("v_clock\u00C2"), QStringLiteral("v_clock\\xC2")};
        QSet<QString> shown;
        for (const QString &n : names)
            shown.insert(framework::DisplayName(n));
        QCOMPARE(shown.size(), names.size());
    }

    // A list's name cell shows the name it holds, escaped: a newline and a
    // line separator, which a text cell would both turn into a line break,
    // show apart.
    void listCellShowsTheExactNameEscaped()
    {
        // "v_clock " also checks that a trailing blank in a cell shows escaped.
        const QStringList names{QStringLiteral("a\nb"), QStringLiteral("a\u2028b"), QStringLiteral("v_clock ")};
        framework::ListBox list;
        list.SetColumnCount(1);
        list.SetNameColumn(0);
        // The wide column and the 600-pixel rect leave room for the full text. Elided text would
        // differ from DisplayName's output.
        list.setColumnWidth(0, 600);
        for (const QString &n : names)
            list.AddRow({n});
        QStringList shown;
        for (int row = 0; row < names.size(); ++row) {
            const QModelIndex index = list.model()->index(row, 0);
            QStyleOptionViewItem option;
            // The option takes its palette and font from the list's viewport, as a real cell paint
            // would.
            option.initFrom(list.viewport());
            option.rect = QRect(0, 0, 600, 20);
            TextRecorder device;
            QPainter painter(&device);
            // Painting through the list's own delegate onto TextRecorder captures exactly the text
            // that cell would draw.
            list.itemDelegateForIndex(index)->paint(&painter, option, index);
            painter.end();
            shown << device.texts();
        }
        QStringList expected;
        for (const QString &n : names)
            expected << framework::DisplayName(n);
        // The expected list is built from DisplayName itself, so the test checks that the cell
        // uses the same escaping, whatever its spelling.
        QCOMPARE(shown, expected);
    }

    void menuTextDoublesTheAmpersand()
    {
        // Each "&" becomes "&&", so a menu shows it instead of taking it as a mnemonic. The
        // trailing blank still becomes \x20, as in DisplayName.
        QCOMPARE(framework::MenuText(QStringLiteral("R&D & co ")), QStringLiteral("R&&D && co\\x20"));
    }
};

// QTEST_MAIN builds a QApplication here, which the list and its delegate need.
QTEST_MAIN(TestDisplayName)
#include "tst_displayname.moc"
