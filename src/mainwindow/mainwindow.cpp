#include "mainwindow/mainwindow.h"

MainWindow::MainWindow()
{
    setWindowTitle(QStringLiteral("Quolvex"));
}

MainWindow::~MainWindow() = default;

void MainWindow::Event_Opening() {}
void MainWindow::ReplaceLoadingWithRealData() {}
void MainWindow::EnableMenuItems() {}
void MainWindow::CloseLoadingWindow() {}
