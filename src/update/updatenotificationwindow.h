#pragma once
// The window that offers a newer version: a new one for every offer, filled by
// the update check, shown modally until one of its controls or its close box
// ends it.

#include "framework/canvas.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace framework {
class LockLayout;
}

class UpdateNotificationWindow : public QDialog {
    Q_OBJECT
public:
    UpdateNotificationWindow();

    // Set by the update check before UpdateUI.
    QString LatestVersion;
    QString DownloadURL;
    QString ReleaseNotes;
    bool IsManualCheck = false;

    QLabel *LabelVersion = nullptr;
    QPushButton *DownloadButton_Action = nullptr;
    QPushButton *LaterButton_Action = nullptr;
    framework::Canvas *Canvas1 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QCheckBox *CheckBoxIgnoreThisUpdate = nullptr;
    QPlainTextEdit *TextAreaReleaseNotes = nullptr;

    void Layout();
    void CreateControls();
    void Event_Opening();
    void UpdateUI();

    void DownloadButton_Action_Pressed();
    void LaterButton_Action_Pressed();
    void CheckBoxIgnoreThisUpdate_ValueChanged();

    // The layout's place for a control at a window size; for tests.
    QRect DesignRectFor(QWidget *control, QSize windowSize) const;

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    framework::LockLayout *m_layout = nullptr;
};
