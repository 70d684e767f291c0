#pragma once
// The warning that Merivane does not support this system: Quit ends the
// process at once with status 0 (no quit path, nothing saved); Continue...
// closes the window and the start-up goes on. Every close stores the check
// box under CoreSettings::ShowUnsupportedWarning, so the warning shows
// again only when the box was ticked. No key presses a button, and there
// is no close box.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/windows/WindowVDL.h"

class wndSuggestUpgrade : public WindowVDL {
    Q_OBJECT
public:
    using WindowVDL::WindowVDL;

    // How Quit ends the process (std::_Exit by default); a test records the
    // status instead.
    std::function<void(int)> ExitProcess;

    ApplicationIconCanvas* cvsAppIcon() const { return mAppIcon; }
    QLabel* lblBigBoldInfo() const { return mBigBoldInfo; }
    QLabel* lblSmallInfo() const { return mSmallInfo; }
    QCheckBox* chkTigerWarning() const { return mTigerWarning; }
    QPushButton* btnQuit() const { return mQuit; }
    QPushButton* btnSubmitReport() const { return mSubmitReport; }

    void btnQuit_Action();
    void btnSubmitReport_Action();

protected:
    void Layout() override;
    void CreateControls() override { _CreateControls0(); }
    void _CreateControls0();
    // Stores the check box; never keeps the window open.
    bool Event_CancelClose() override;

private:
    ApplicationIconCanvas* mAppIcon = nullptr;
    QLabel* mBigBoldInfo = nullptr;
    QLabel* mSmallInfo = nullptr;
    QCheckBox* mTigerWarning = nullptr;
    QPushButton* mQuit = nullptr;
    QPushButton* mSubmitReport = nullptr;
};
