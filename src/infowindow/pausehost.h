#pragma once
// What a pause or resume made outside the main list updates: the main
// window's list and labels when one is open, the details window when it is
// open. It works with neither.

#include "control/pauseresume.h"

class MainWindow;

class OpenWindowsPauseHost final : public control::PauseHost {
public:
    explicit OpenWindowsPauseHost(QWidget *dialogParent) : m_parent(dialogParent) {}
    framework::ListBox *List() override;
    QWidget *DialogParent() override { return m_parent; }
    void RefreshAppList() override;
    bool FirstDisplayDone() override;
    void UpdatePauseButtonState() override;
    void UpdateCPULabel() override;
    void UpdateCPUGain() override;
    void UpdateAppListDisplay() override;
    void SyncInfosWinPauseButton(const QString &name) override;
    void StartSamplingTimer() override {}
    bool IsExcluded(const QString &name) override;

private:
    static MainWindow *main();
    QWidget *m_parent;
};
