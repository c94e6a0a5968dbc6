#pragma once
// The small window that stands on the screen while the program resumes every
// stopped process of the user before it quits.

#include "framework/timer.h"
#include "framework/windowregistry.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>

class ProgressWindow : public QWidget, public framework::SingleWindow<ProgressWindow> {
    Q_OBJECT
public:
    ProgressWindow();
    ~ProgressWindow() override;

    QProgressBar *pbProgress = nullptr;
    QLabel *infoTxt = nullptr;
    framework::Timer *progressTimer = nullptr;

    void Event_Opening();
    void Event_Closing();
    void progressTimer_Action(framework::Timer *timer);

protected:
    void closeEvent(QCloseEvent *e) override;
};
