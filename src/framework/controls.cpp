#include "framework/controls.h"

namespace framework {

void setPixelFont(QWidget *w, int px)
{
    if (px <= 0)
        return;
    QFont f = w->font();
    f.setPixelSize(px);
    w->setFont(f);
}

QLabel *setUpLabel(QLabel *label, const char *name, const QColor &colour, const QString &text, int pixelSize)
{
    label->setObjectName(QString::fromLatin1(name));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setWordWrap(false);
    setPixelFont(label, pixelSize);
    label->setText(text);
    return label;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QColor &colour, const QString &text, int pixelSize)
{
    return setUpLabel(new QLabel(parent), name, colour, text, pixelSize);
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace framework
