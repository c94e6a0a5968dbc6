#pragma once
// Text whose emoji are drawn from the colour emoji font. The interface fonts
// carry plain (monochrome) shapes for some emoji, which a font fallback never
// replaces; the emoji runs are given the colour font explicitly.

#include <QLabel>
#include <QList>
#include <QString>

class QPainter;

namespace framework {

inline const QString kColourEmojiFamily = QStringLiteral("Noto Color Emoji");

struct TextRun {
    int start = 0;
    int length = 0;
};

// The runs of the text (UTF-16 positions) that the colour emoji font draws:
// characters beyond the Latin and punctuation blocks that it holds, with their
// joiners, variation selectors and skin tones.
QList<TextRun> colourEmojiRuns(const QString &text);

// Draws the text on one line in the painter's font and pen, aligned in rect,
// cut with "…" when wider than rect.
void drawColourEmojiText(QPainter &painter, const QRect &rect, Qt::Alignment alignment, const QString &text);

// A plain-text label that draws its emoji in colour and, when its text is
// wider than the label, ends it with "…". text() keeps the whole text.
class EmojiLabel : public QLabel {
public:
    explicit EmojiLabel(QWidget *parent = nullptr);
    // The text as it is drawn at the label's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace framework
