// Emoji in colour in the list's cells and the labels, the header name cut with
// "…", and the impact cell's font.

#include "framework/emojitext.h"
#include "framework/modal.h"
#include "mainwindow/loadingwindow.h"
#include "support/mainwindow_shell_fixture.h"
#include "support/testmain.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>

using framework::TextRun;
using namespace testsupport;

namespace {
// The runs as "(start,length)" pairs.
QString describe(const QList<TextRun> &runs)
{
    // For example, a single run starting at 9 with length 2 gives "(9,2)". No runs give an empty
    // string, which is what the "plain" and "empty" rows expect.
    QString out;
    for (const TextRun &r : runs)
        out += QStringLiteral("(%1,%2)").arg(r.start).arg(r.length);
    return out;
}

// Pixels of a saturated colour: a colour emoji, never anti-aliased grey text.
int colourfulPixels(const QImage &image)
{
    int n = 0;
    // Converting to RGB32 gives every source image one opaque pixel format, whether it is the
    // ARGB32 cell image or a widget grab, before the channels are compared.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const int hi = std::max({c.red(), c.green(), c.blue()});
            const int lo = std::min({c.red(), c.green(), c.blue()});
            // A pixel counts when its brightest channel exceeds its darkest by more than 100. Pure
            // red (255,0,0) differs by 255 and counts. Black, white and grey anti-aliased text
            // (for example 128,128,128) differ by 0 and never count.
            n += hi - lo > 100 ? 1 : 0;
        }
    return n;
}
} // namespace

class EmojiTextTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    PlatformFakes *m_fakes = nullptr;
    framework::ModalRecorder *m_boxes = nullptr;

private slots:
    void initTestCase()
    {
        // A QSKIP in initTestCase skips every test in the case, so no test runs without the colour
        // font.
        if (!QFontDatabase::families().contains(framework::kColourEmojiFamily))
            QSKIP("the colour emoji font is not installed (scripts/setup.sh installs it)");
        startMainWindowTestCase(m_dir);
        m_fakes = beginMainWindowTest({QStringLiteral("Editor")});
        m_boxes = new framework::ModalRecorder;
    }
    void cleanupTestCase()
    {
        endMainWindow();
        delete LoadAppLaunch::existing();
        delete m_boxes;
        delete m_fakes;
    }

    void emojiRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("runs");
        // The lengths are UTF-16 code units. "⚪" lies in the Basic Multilingual Plane and takes 1,
        // while "😴" is a surrogate pair and takes 2.
        QTest::newRow("idle") << QStringLiteral("⚪ Idle") << QStringLiteral("(0,1)");
        QTest::newRow("paused") << QStringLiteral("😴 Paused") << QStringLiteral("(0,2)");
        QTest::newRow("figures stay plain") << QStringLiteral("🟠 Noticeable (12.5%)") << QStringLiteral("(0,2)");
        // "3 apps · " is nine code units: digit, space, four letters, space, middle dot, space.
        // The run therefore starts at 9.
        QTest::newRow("inside") << QStringLiteral("3 apps · 😴 1 paused") << QStringLiteral("(9,2)");
        // "⚠" followed by the variation selector U+FE0F is two code units, and both belong to the
        // run.
        QTest::newRow("selector") << QStringLiteral("⚠️ x") << QStringLiteral("(0,2)");
        // The thumb and its skin-tone modifier are two surrogate pairs, so they form one run of 4.
        // The "!" after them stays outside.
        QTest::newRow("skin tone") << QStringLiteral("👍🏽!") << QStringLiteral("(0,4)");
        // Digits, "#", "*", "↻" and "…" give no run here, even though some of them can take an
        // emoji form.
        QTest::newRow("plain") << QStringLiteral("Café 100% #1 * ↻ …") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void emojiRuns()
    {
        QFETCH(QString, text);
        QFETCH(QString, runs);
        QCOMPARE(describe(framework::colourEmojiRuns(text)), runs);
    }

    void impactCellInColourAtTheListsPixelSize()
    {
        MainWindow *w = MainWindow::instance();
        w->AppListBox->RemoveAllRows();
        w->AppListBox->AddRow({QStringLiteral("Editor"), QStringLiteral("😴 Paused"), QStringLiteral("😴 Paused")});
        // The white background leaves the emoji as the only source of saturated pixels for
        // colourfulPixels.
        QImage image(195, 32, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QVERIFY(w->AppListBox_PaintCellText(&painter, 0, 2, image.rect(), false));
        // The impact cell's font is 10 pixels, which must be smaller than the list's own font.
        QCOMPARE(painter.font().pixelSize(), 10);
        QVERIFY(painter.font().pixelSize() < w->AppListBox->font().pixelSize());
        painter.end();
        QVERIFY(colourfulPixels(image) > 10);
    }

    void footerInColour()
    {
        MainWindow *w = MainWindow::instance();
        w->LblTotalCPU->setText(QStringLiteral("3 apps · 😴 1 paused"));
        // The same label is checked with and without the emoji: zero saturated pixels for the
        // plain text shows that the colour comes from the emoji alone.
        QVERIFY(colourfulPixels(w->LblTotalCPU->grab().toImage()) > 10);
        w->LblTotalCPU->setText(QStringLiteral("3 apps · 1 paused"));
        QCOMPARE(colourfulPixels(w->LblTotalCPU->grab().toImage()), 0);
    }

    void headerNameEndsWithAnEllipsis()
    {
        MainWindow *w = MainWindow::instance();
        auto *label = dynamic_cast<framework::EmojiLabel *>(w->AppVersionLabel);
        QVERIFY(label);
        const QString name = QStringLiteral("A very long application name that does not fit beside the button");
        label->setText(name);
        // text() keeps the full name, while shownText() is the elided form that must also fit
        // within the label's contents width.
        QCOMPARE(label->text(), name);
        const QString shown = label->shownText();
        QVERIFY2(shown.endsWith(QStringLiteral("…")), qPrintable(shown));
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(shown) <= label->contentsRect().width());
        label->setText(QStringLiteral("Editor"));
        // A name that fits is shown whole, with no ellipsis.
        QCOMPARE(label->shownText(), QStringLiteral("Editor"));
    }
};

QUOLVEX_TEST_MAIN(EmojiTextTest)
#include "tst_emojitext.moc"
