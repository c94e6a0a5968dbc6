// What the layout's own wiring leaves to the list actions: the window's
// toolbar object, its menu bar and the Return key of its default button.

#include "mainwindow/actions_internal.h"
#include "mainwindow/mainmenubar.h"
#include "mainwindow/mainwindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

void MainWindow::ConnectListActions()
{
    if (m_listActionsConnected)
        return;
    m_listActionsConnected = true;

    CreateToolbar();

    // The menu bar stands above the content: keep the content's height.
    const int contentHeight = WindowHeight();
    MainMenuBar::instance().installOn(this);
    SetWindowHeight(contentHeight);

    // The pause button is the window's default button: Return presses it,
    // except in the search field, whose Return belongs to the search.
    listactions::hookEvents(this, {QEvent::KeyPress}, [this](QEvent *e) {
        auto *key = static_cast<QKeyEvent *>(e);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            return false;
        if (!PauseButton_MainW || !PauseButton_MainW->isVisible() || !PauseButton_MainW->isEnabled())
            return false;
        PauseButton_MainW->click();
        return true;
    });
}
