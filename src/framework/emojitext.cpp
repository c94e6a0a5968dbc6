/*
 * Draws text on one line with the emoji given the colour emoji font by explicit format ranges.
 * colourEmojiRuns finds the ranges, drawColourEmojiText elides, lays out and aligns the text, and
 * EmojiLabel paints its own text through that function instead of the label's default drawing. The
 * font is looked up once and kept; when the colour family is not installed the lookup gives an
 * invalid font and no character counts as colour emoji.
 */
#include "framework/emojitext.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

namespace framework {

namespace {
const QRawFont &colourEmojiFont()
{
    static const QRawFont font = [] {
        QFont f(kColourEmojiFamily);
        // The size only serves to build the raw font for lookups of character support.
        f.setPixelSize(16);
        QRawFont raw = QRawFont::fromFont(f);
        // Another family stood in: no colour font here, nothing to hand over.
        return raw.familyName() == kColourEmojiFamily ? raw : QRawFont();
    }();
    return font;
}

// Characters that belong to the emoji before or after them.
bool isEmojiModifier(char32_t c)
{
    return c == 0x200D || c == 0xFE0F || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF)
        || (c >= 0xE0020 && c <= 0xE007F);
}

bool isColourEmoji(char32_t c)
{
    // Letters, digits and punctuation stay in the text font even where the
    // emoji font has a shape for them (digits, #, *, ©).
    if (c < 0x2100 && c != 0x203C && c != 0x2049)
        return false;
    return colourEmojiFont().isValid() && colourEmojiFont().supportsCharacter(uint(c));
}
} // namespace

QList<TextRun> colourEmojiRuns(const QString &text)
{
    QList<TextRun> runs;
    bool inRun = false;
    // end moves one unit, or two over a surrogate pair, so c is always a whole code point.
    for (int at = 0, end = 0; at < text.size(); at = end) {
        char32_t c = text.at(at).unicode();
        end = at + 1;
        if (QChar::isHighSurrogate(c) && end < text.size() && text.at(end).isLowSurrogate())
            c = QChar::surrogateToUcs4(text.at(at), text.at(end++));
        // A modifier only counts when it follows an emoji, so a lone joiner or selector never
        // opens a run.
        const bool emoji = isColourEmoji(c) || (inRun && isEmojiModifier(c));
        // Extends the open run up to end; for example an emoji held by the font as a pair at 1
        // followed by a selector gives one run starting at 1 of length 3.
        if (emoji && inRun) {
            runs.last().length = end - runs.last().start;
        } else if (emoji) {
            runs.append({at, end - at});
        }
        inRun = emoji;
    }
    return runs;
}

void drawColourEmojiText(QPainter &painter, const QRect &rect, Qt::Alignment alignment, const QString &text)
{
    const QFontMetrics metrics(painter.font());
    // Elided before the runs are computed, so their positions refer to the text actually drawn.
    const QString shown = metrics.horizontalAdvance(text) > rect.width()
                              ? metrics.elidedText(text, Qt::ElideRight, rect.width())
                              : text;
    QList<QTextLayout::FormatRange> formats;
    for (const TextRun &run : colourEmojiRuns(shown)) {
        QTextLayout::FormatRange range;
        range.start = run.start;
        range.length = run.length;
        range.format.setFontFamilies({kColourEmojiFamily});
        formats << range;
    }
    // Laying out against the painter's device makes the measures match what is painted there.
    QTextLayout layout(shown, painter.font(), painter.device());
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // No line can be made, so there is nothing to draw.
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    // A width no text reaches keeps the whole text on this one line.
    line.setLineWidth(1e6);
    layout.endLayout();

    // The measured width, not the rect's, places the line for centre and right alignment.
    const qreal width = line.naturalTextWidth();
    qreal x = rect.left();
    if (alignment & Qt::AlignHCenter)
        x += (rect.width() - width) / 2;
    else if (alignment & Qt::AlignRight)
        x += rect.width() - width;
    qreal y = rect.top();
    if (alignment & Qt::AlignVCenter)
        y += (rect.height() - line.height()) / 2;
    else if (alignment & Qt::AlignBottom)
        y += rect.height() - line.height();
    painter.save();
    // IntersectClip keeps any clip the caller set, so the text never spills beyond either.
    painter.setClipRect(rect, Qt::IntersectClip);
    layout.draw(&painter, QPointF(x, y));
    painter.restore();
}

EmojiLabel::EmojiLabel(QWidget *parent) : QLabel(parent)
{
    // Plain text only, so a text from outside is never read as rich text.
    setTextFormat(Qt::PlainText);
}

QString EmojiLabel::shownText() const
{
    const QFontMetrics metrics(font());
    // Room is the content width less both margins and both indents.
    const int room = contentsRect().width() - 2 * margin() - 2 * indent();
    return metrics.horizontalAdvance(text()) > room ? metrics.elidedText(text(), Qt::ElideRight, room) : text();
}

void EmojiLabel::paintEvent(QPaintEvent *event)
{
    // QFrame's paint draws only the frame; QLabel's own text drawing is skipped so the text is not
    // drawn twice.
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(font());
    // A disabled label takes the disabled colour of its foreground role.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    drawColourEmojiText(painter, room, alignment(), text());
}

} // namespace framework
