#pragma once
// The confirmation that stands before every force quit. The caller writes the
// title line and SelectedAppName, then shows the window (modally through the
// modal seam, or without waiting).
#ifdef QUOLVEX_AREA_CODE
#error "area code reaches a window only through its adapter file (mainwindow/*_adapter.cpp)"
#endif

#include "framework/canvas.h"
#include "framework/windowregistry.h"

#include <QDialog>
#include <QPointer>
#include <QLabel>
#include <QPushButton>

class MainWindow;

class ForceQuitWindow : public QDialog, public framework::SingleWindow<ForceQuitWindow> {
    Q_OBJECT
public:
    ForceQuitWindow();

    void Event_Opening() {}

    // The name of the application to force quit; empty in a new window.
    QString SelectedAppName;
    // The main window whose list follows a force quit (the one instance when
    // no caller set it).
    QPointer<MainWindow> ListOwner;

    QLabel *TitleLabel = nullptr;
    QLabel *ParagraphLabel = nullptr;
    framework::Canvas *Canvas1 = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *ConfirmButton = nullptr;

    void CancelButton_Pressed();
    void ConfirmButton_Pressed();

    // Fills the window for name, as every caller does before showing it.
    void Prepare(const QString &name);
    // Shows the window modally and returns once it has closed.
    void ShowModal();
    // Shows the window and returns at once (the Tasks menu's way).
    void ShowWithoutWaiting();

    static QString TitleFor(const QString &name);
};
