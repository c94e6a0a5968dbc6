#pragma once
// The permission window: the desktop's windows could not be listed. It says
// where the permission is granted, opens the program's help page from its
// button or its picture, and quits through the program's quit sequence.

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
    windows::PictureCanvas *Canvas2 = nullptr;
    QLabel *TitleTxt = nullptr;
    QLabel *TitleTxt1 = nullptr;
    QLabel *TitleTxt2 = nullptr;
    windows::PictureCanvas *Canvas1 = nullptr;

    void Event_Opening() {}
    void Button1_Pressed(QPushButton *button);
    void Button2_Pressed(QPushButton *button);
    bool Canvas2_MouseDown(QWidget *canvas, qint64 x, qint64 y);

    // The page the settings button and picture open.
    static QString HelpPageUrl();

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
