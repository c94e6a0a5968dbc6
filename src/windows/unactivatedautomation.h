#pragma once
// The window shown when the desktop's windows could not be listed: it names the
// display tried and why it failed, says what to do, and closes or quits
// through the program's quit sequence.

#include "framework/windowregistry.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace framework {
class Canvas;
}
namespace windows {
class PictureCanvas;
}

class UnactivatedAutomation : public QDialog, public framework::SingleWindow<UnactivatedAutomation> {
    Q_OBJECT
public:
    UnactivatedAutomation();

    QGroupBox *GroupBox1 = nullptr;
    QLabel *TitleTxt4 = nullptr;
    QLabel *TitleTxt3 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    framework::Canvas *Rectangle1 = nullptr;
    QLabel *TitleTxt = nullptr;
    QLabel *TitleTxt1 = nullptr;
    QLabel *TitleTxt2 = nullptr;
    QLabel *StepsTxt = nullptr;
    windows::PictureCanvas *Canvas1 = nullptr;

    void Event_Opening() {}
    // The display tried and the reason of the last failed query.
    void ShowFailure();
    void Button1_Pressed(QPushButton *button);
    void Button2_Pressed(QPushButton *button);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
};

namespace windows {
// Shows the permission window when the desktop's windows cannot be listed,
// with the reason in the trace. Installed as the list collection's presenter.
void ShowPermissionWindow();
void InstallPermissionPresenter();
} // namespace windows
