#include "mainwindow/mainwindow.h"

void MainWindow::RefreshAppList() {}
