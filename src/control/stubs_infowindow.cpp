// Entry points of the details window, which is not built yet: they do nothing,
// as they do when that window is not open.
#include "mainwindow/mainwindow.h"

void MainWindow::SyncInfosWinPauseButton(const QString &) {}
