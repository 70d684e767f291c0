#pragma once
// The Software Update pane of the preferences window: what the update
// service does, the check-at-launch setting, Check Now, and the outcome and
// date of the last check, with a progress bar in place of the date while
// the plain update checker fetches its feed. Apart from LoadSettings and
// its two controls' handlers, what it shows is written from outside through
// its accessors (the update command, the update checker, the updater
// wrapper and the Update Available window).
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cstdint>

#include "support/OnlineCheckers.h"
#include "ui/windows/ContainerVDL.h"

class ccSoftwareUpdate : public ContainerVDL, public GlobalMethods::SoftwareUpdatePaneVDL {
    Q_OBJECT
public:
    explicit ccSoftwareUpdate(QWidget* parent = nullptr);

    QLabel* lblDescription() const { return mDescription; }
    QCheckBox* chkSUCheckAtStartup() const { return mCheckAtStartup; }
    QPushButton* btnUpdateCheck() const override { return mUpdateCheck; }
    QFrame* Separator1() const { return mSeparator; }
    // The control array has one member, index 1.
    QLabel* lblBigInfo(std::int32_t index) const { return index == 1 ? mBigInfo : nullptr; }
    QLabel* lblLastThisCheck() const override { return mLastThisCheck; }
    QProgressBar* progUpdates() const override { return mProgress; }
    QLabel* lblLastChecked() const override { return mLastChecked; }

    // Fills the controls from the preferences; writes nothing back.
    virtual void LoadSettings();

protected:
    virtual void Layout();
    virtual void CreateControls() { _CreateControls0(); }
    void _CreateControls0();
    virtual void chkSUCheckAtStartup_Action();
    virtual void btnUpdateCheck_Action();
    // Open: the pane's height becomes 215.
    void RaiseOpen() override;
    // Keeps Check Now centred.
    void RaiseResized() override;
    void RaiseResizing() override;

private:
    void CentreButton();

    bool assigningValues = false;
    QLabel* mDescription = nullptr;
    QCheckBox* mCheckAtStartup = nullptr;
    QPushButton* mUpdateCheck = nullptr;
    QFrame* mSeparator = nullptr;
    QLabel* mBigInfo = nullptr;
    QLabel* mLastThisCheck = nullptr;
    QProgressBar* mProgress = nullptr;
    QLabel* mLastChecked = nullptr;
};
