#pragma once
// The agreement sheet: stands over the setup assistant and asks the user to
// agree to the licence terms before the setup goes on. Read License closes
// it; Agree tells the assistant and closes it; Disagree stores
// CoreSettings::CompletedInitialSetup as false, closes it and asks the
// assistant's window to close. No key presses a button: the sheet has
// neither a default nor a cancel button, and no close box.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <cstdint>

#include "ui/windows/WindowVDL.h"

// The window an agreement sheet stands over learns of an agreement here.
class AgreementSheetParent {
public:
    virtual ~AgreementSheetParent() = default;
    virtual void SetHasAgreed(bool agreed) = 0;
};

// A member of the sheet's two-member label array; it knows its index.
class lblBigInfo : public QLabel {
    Q_OBJECT
public:
    lblBigInfo(std::int32_t index, QWidget* parent);
    std::int32_t Index() const { return mIndex; }

private:
    std::int32_t mIndex;
};

class wndAgreementConfirm : public WindowVDL {
    Q_OBJECT
public:
    using WindowVDL::WindowVDL;

    // The window the sheet stands over, set before the sheet is shown. Agree
    // tells it through AgreementSheetParent when it is one; without it,
    // Agree only closes the sheet and Disagree asks no window to close.
    QPointer<WindowVDL> wParent;

    // The label array's member, or nullptr for another index.
    ::lblBigInfo* lblBigInfo(std::int32_t index) const;
    QPushButton* btnReadLicense() const { return mReadLicense; }
    QPushButton* btnAgree() const { return mAgree; }
    QPushButton* btnDisagree() const { return mDisagree; }

protected:
    void Layout() override;
    void CreateControls() override { _CreateControls0(); }
    void _CreateControls0();
    void btnReadLicense_Action();
    void btnAgree_Action();
    void btnDisagree_Action();

private:
    std::array<::lblBigInfo*, 2> mBigInfo{};
    QPushButton* mReadLicense = nullptr;
    QPushButton* mAgree = nullptr;
    QPushButton* mDisagree = nullptr;
};
