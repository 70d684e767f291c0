/*
 * Lays out a sheet with two texts and three buttons, and passes the user's answer on to the window
 * in wParent. Each button is connected to its own action, and each action closes the sheet.
 * Agreeing notifies the parent before that; disagreeing stores the setting first and closes the
 * parent last.
 */
#include "wndAgreementConfirm.h"

#include "prefs/CoreSettings.h"
#include "prefs/CorePreferences.h"
#include "ui/windows/DialogKit.h"
#include "ui/windows/WindowStyle.h"

lblBigInfo::lblBigInfo(std::int32_t index, QWidget* parent) : QLabel(parent), mIndex(index) {
    DialogKit::SetLook(this, {Qt::AlignLeft, true, false});
}

::lblBigInfo* wndAgreementConfirm::lblBigInfo(std::int32_t index) const {
    // The size is cast to a signed type so that a negative index compares as negative; -1 and 2
    // both give nullptr.
    return index >= 0 && index < std::int32_t(mBigInfo.size()) ? mBigInfo[std::size_t(index)] : nullptr;
}

void wndAgreementConfirm::Layout() {
    Frame = WindowStyle::FrameSheet;
    resize(505, 178);
    setWindowTitle(QString());
    CloseBox = false;
    Resizeable = false;
    MinimizeButton = false;
    MaximizeButton = false;
}

void wndAgreementConfirm::_CreateControls0() {
    const char* const texts[] = {
        "To continue the initial setup for this software you must agree to the terms of the software license "
        "agreement.",
        "Click agree to continue or click Disagree to cancel setup and quit the software."};
    for (std::int32_t i = 0; i < 2; ++i) {
        mBigInfo[std::size_t(i)] = DialogKit::OwnLabel(
            new ::lblBigInfo(i, this), "lblBigInfo", QString::fromUtf8(texts[i]),
            QRect(20, i == 0 ? 22 : 76, 465, 34), i == 0 ? DialogKit::System.Bold() : DialogKit::System);
    }
    // Neither default nor cancel button: no key presses one.
    auto button = [this](const char* name, const char* text, QRect where,
                         void (wndAgreementConfirm::*action)()) {
        QPushButton* b = DialogKit::Button(this, name, QString::fromUtf8(text), where);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    mReadLicense = button("btnReadLicense", "Read License", QRect(20, 138, 119, 20), &wndAgreementConfirm::btnReadLicense_Action);
    mAgree = button("btnAgree", "Agree", QRect(390, 138, 95, 20), &wndAgreementConfirm::btnAgree_Action);
    mDisagree = button("btnDisagree", "Disagree", QRect(283, 138, 95, 20), &wndAgreementConfirm::btnDisagree_Action);
}

void wndAgreementConfirm::btnReadLicense_Action() { close(); }

void wndAgreementConfirm::btnAgree_Action() {
    // AgreementSheetParent is no base of WindowVDL, so the cast goes sideways and needs the
    // run-time check; a null parent also gives nullptr.
    if (auto* parent = dynamic_cast<AgreementSheetParent*>(wParent.data())) parent->SetHasAgreed(true);
    close();
}

void wndAgreementConfirm::btnDisagree_Action() {
    // Stored before any window closes, so the answer stands even if the parent stays open.
    CoreSettings::CompletedInitialSetup.Set(false);
    // The sheet goes first; the parent may still refuse to close.
    const QPointer<WindowVDL> parent = wParent;
    close();
    // The guarded copy is local, so this line does not read the sheet after its close, and it is
    // null if the parent was destroyed meanwhile.
    if (parent) parent->close();
}
