/*
 * Builds the plain controls the same way every time: each gets its object name and the settings
 * that keep it a one-line, non-default or self-deleting control. Labels go through setUpLabel,
 * which uses setPixelFont for sizing, and makeLabel only adds the new QLabel. The context menu
 * helper owns the menu's lifetime from creation to close.
 */
#include "framework/controls.h"

#include <QMainWindow>
#include <QMenu>

namespace framework {

QWidget *makeContentArea(QMainWindow *window)
{
    // The window takes the widget as its central widget, so it also owns it from here on.
    auto *content = new QWidget(window);
    content->setObjectName(QStringLiteral("content"));
    window->setCentralWidget(content);
    return content;
}

void setPixelFont(QWidget *w, int px)
{
    if (px <= 0)
        return;
    // The font is copied, resized and set back, so the widget's other font settings stay as
    // inherited.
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
    // Without this, a button that takes the focus in a dialog would fire on Return.
    b->setAutoDefault(false);
    return b;
}

void popUpContextMenu(QWidget *owner, QWidget *anchor, const QPoint &pos, const std::function<bool(QMenu *)> &construct,
                      std::function<void(QAction *)> selected)
{
    auto *menu = new QMenu(owner);
    // Once shown, the menu deletes itself when it closes, so nothing else has to free it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A refused or empty menu is freed at once and never shown.
    if (!construct(menu) || menu->isEmpty()) {
        delete menu;
        return;
    }
    // With owner as the context, the handler is not called once owner is gone.
    QObject::connect(menu, &QMenu::triggered, owner, std::move(selected));
    menu->popup(anchor->mapToGlobal(pos));
}

} // namespace framework
