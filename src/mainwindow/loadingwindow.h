#pragma once
// The small "Apps Loading" window that stands in front of the main window while
// the first list is gathered. It never takes activation: the main window stays
// the active one, so its background pause does not start.
#ifdef QUOLVEX_AREA_CODE
#error "area code reaches a window only through its adapter file (mainwindow/*_adapter.cpp)"
#endif

#include "framework/windowregistry.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

class LoadAppLaunch : public QWidget, public framework::SingleWindow<LoadAppLaunch> {
    Q_OBJECT
public:
    LoadAppLaunch();

    QProgressBar *pbProgress = nullptr;
    QLabel *infoTxt = nullptr;

    void Event_Opening();
    void Event_Closing();

protected:
    void closeEvent(QCloseEvent *e) override;
};
