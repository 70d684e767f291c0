#pragma once
// The first-run setup assistant: four steps (0 Introduction, 1 Release
// Notes, 2 License Agreement, 3 Additional Options) walked with Continue and
// Go Back, the agreement sheet before the last step, and a confirmation
// before an unfinished setup is cancelled. Its only word to the start-up is
// the setting CoreSettings::CompletedInitialSetup: true once Done closes
// it, false when the user quits setup or disagrees. Its check boxes store
// ShowDebugMenu and CheckUpdatesAtStartup at once.
//
//     auto* w = new wndInitialSetup;
//     w->Constructor();
//     w->ConfigureControls();
//     w->ShowModal();               // returns once the window has closed
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <array>
#include <cstdint>

#include "support/PictureVDL.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/controls/CanvasVDL.h"
#include "ui/controls/HTMLViewerVDL.h"
#include "ui/controls/TextAreaUndo.h"
#include "ui/windows/WindowVDL.h"
#include "ui/windows/wndAgreementConfirm.h"

// A member of the assistant's small-print label array; it knows its index.
class lblSmallInfo : public QLabel {
    Q_OBJECT
public:
    lblSmallInfo(std::int32_t index, QWidget* parent);
    std::int32_t Index() const { return mIndex; }

private:
    std::int32_t mIndex;
};

class wndInitialSetup : public WindowVDL, public AgreementSheetParent {
    Q_OBJECT
public:
    using WindowVDL::WindowVDL;
    ~wndInitialSetup() override;

    // The support file the agreement text is read from.
    static inline const char* const kAgreementFile = "License.txt";

    // True once the user agreed in the agreement sheet; never cleared.
    bool HasAgreed = false;
    // The cancel confirmation while it is showing, else null.
    QPointer<QMessageBox> wMsg;

    void SetHasAgreed(bool agreed) override { HasAgreed = agreed; }
    std::int32_t CurrentIndex() const { return currentIndex; }
    bool IsFinished() const { return Finished; }

    // Fills the controls from the preferences and shows step 0.
    void ConfigureControls();
    // Shows the step; a number other than 0 to 3 only becomes the current
    // one, and the buttons then do nothing.
    void ChangePane(std::int32_t step);

    QPushButton* btnForward() const { return mForward; }
    QPushButton* btnBack() const { return mBack; }
    QLabel* lblIntroduction() const { return mStepLabels[0]; }
    QLabel* lblReleaseNotes() const { return mStepLabels[1]; }
    QLabel* lblLicenseAgreement() const { return mStepLabels[2]; }
    QLabel* lblAdditional() const { return mStepLabels[3]; }
    CanvasVDL* cvsIntroduction() const { return mBullets[0]; }
    CanvasVDL* cvsReleaseNotes() const { return mBullets[1]; }
    CanvasVDL* cvsLicenseAgreement() const { return mBullets[2]; }
    CanvasVDL* cvsAdditional() const { return mBullets[3]; }
    QStackedWidget* panMain() const { return mPages; }
    TextAreaUndo* txtSLA() const { return mAgreement; }
    // The array's member, or nullptr for another index.
    ::lblSmallInfo* lblSmallInfo(std::int32_t index) const { return index == 4 ? mSmallInfo : nullptr; }
    QCheckBox* chkSUCheckAtStartup() const { return mCheckAtStartup; }
    QLabel* lblSUDescrition() const { return mCheckDescription; }
    QCheckBox* chkDebugEnabled() const { return mDebugEnabled; }
    ApplicationIconCanvas* cvsAppIcon() const { return mAppIcon; }
    QLabel* lblApplicationName() const { return mApplicationName; }
    ::lblBigInfo* lblBigInfo(std::int32_t index) const;
    QLabel* lblHelpURL() const { return mHelpURL; }
    QLabel* lblAppVersion() const { return mAppVersion; }
    HTMLViewerVDL* htmlPage() const { return mPage; }

    void btnForward_Action();
    void btnBack_Action();
    void chkSUCheckAtStartup_Action();
    void chkDebugEnabled_Action();
    bool lblHelpURL_MouseDown();
    void lblHelpURL_MouseUp();
    bool lblAppVersion_MouseDown();

protected:
    void Layout() override;
    void CreateControls() override;
    void _CreateControls0();
    void _CreateControls1();
    // Asks before an unfinished setup closes; true keeps the window open.
    bool Event_CancelClose() override;
    void RaisePaint(QPainter* g) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Bullet { Active, Finished, NotYet };
    void SetBullet(std::int32_t step, Bullet state);
    void LoadReleaseNotes();

    std::int32_t currentIndex = 0;
    bool assigningValues = false;
    bool Finished = false;

    QPushButton* mForward = nullptr;
    QPushButton* mBack = nullptr;
    std::array<QLabel*, 4> mStepLabels{};
    std::array<CanvasVDL*, 4> mBullets{};
    QStackedWidget* mPages = nullptr;
    TextAreaUndo* mAgreement = nullptr;
    ::lblSmallInfo* mSmallInfo = nullptr;
    QCheckBox* mCheckAtStartup = nullptr;
    QLabel* mCheckDescription = nullptr;
    QCheckBox* mDebugEnabled = nullptr;
    ApplicationIconCanvas* mAppIcon = nullptr;
    QLabel* mApplicationName = nullptr;
    std::array<::lblBigInfo*, 2> mBigInfo{};
    QLabel* mHelpURL = nullptr;
    QLabel* mAppVersion = nullptr;
    HTMLViewerVDL* mPage = nullptr;
    // The faded large icon, made at the first paint and kept.
    PictureVDLPtr mFadedIcon;
};
