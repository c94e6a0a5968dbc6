/*
 * Looks up an open top-level window by its class name, counting only windows that delete
 * themselves on close, and closes a window for quitting even when it refuses the close.
 */
#include "mainwindow/appwindows.h"

namespace appwindows {

QWidget *openWindowOfClass(const char *className)
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (qstrcmp(w->metaObject()->className(), className) == 0 && w->testAttribute(Qt::WA_DeleteOnClose))
            return w;
    }
    return nullptr;
}

void closeForQuit(QWidget *window)
{
    if (!window)
        return;
    QPointer<QWidget> guard(window);
    // The guard catches a window that deleted itself inside close(), so nothing below touches a
    // freed object.
    if (window->close() || !guard)
        return;
    guard->hide();
    guard->setAttribute(Qt::WA_DeleteOnClose, false);
    guard->deleteLater();
}

} // namespace appwindows
