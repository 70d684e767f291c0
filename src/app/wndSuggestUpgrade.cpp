/*
 * Puts up a fixed-size warning with a check box and two buttons that lead to very different ends.
 * Layout sets the frame and size that the absolute coordinates in _CreateControls0 rely on, and
 * _CreateControls0 fills the pointers the handlers use. Quit bypasses closing altogether, while
 * the other button goes through close() and so reaches Event_CancelClose, where the check box is
 * read.
 */
#include "wndSuggestUpgrade.h"

#include <cstdlib>

#include "prefs/CoreSettings.h"
#include "prefs/CorePreferences.h"
#include "ui/windows/DialogKit.h"
#include "ui/windows/WindowStyle.h"

void wndSuggestUpgrade::Layout() {
    Frame = WindowStyle::FrameMovableModal;
    setWindowTitle(QStringLiteral("Unsupported Operating System"));
    resize(458, 186);
    CloseBox = false;
    MinimizeButton = false;
    MaximizeButton = false;
    Resizeable = false;
    DialogKit::CentreOnParentScreen(this);
}

void wndSuggestUpgrade::_CreateControls0() {
    // The icon ends at x = 84 (20 + 64), so the texts, the check box and Quit share a left edge at
    // 96, 12 pixels further on.
    mAppIcon = DialogKit::Canvas<ApplicationIconCanvas>(this, "cvsAppIcon", QRect(20, 14, 64, 64));
    mBigBoldInfo = DialogKit::Label(
        this, "lblBigBoldInfo",
        QStringLiteral("This application is not supported on this version of your operating system."),
        QRect(96, 14, 346, 34), DialogKit::System.Bold());
    mSmallInfo = DialogKit::Label(
        this, "lblSmallInfo",
        QStringLiteral(
            "Please check the system requirements. Launch will continue; however, keep in mind, some "
            "features may simply not work or cause the program to become unstable."),
        QRect(96, 54, 346, 42), DialogKit::SmallSystem);
    mTigerWarning = DialogKit::Check(this, "chkTigerWarning", QStringLiteral("Continue to show this warning"),
                                     QRect(96, 108, 346, 18), DialogKit::SmallSystem);

    // Neither default nor cancel button: no key presses one.
    auto button = [this](const char* name, const char* text, QRect place,
                         void (wndSuggestUpgrade::*action)()) {
        QPushButton* b = DialogKit::Button(this, name, QString::fromUtf8(text), place);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    mQuit = button("btnQuit", "Quit", QRect(96, 146, 69, 20), &wndSuggestUpgrade::btnQuit_Action);
    mSubmitReport =
        button("btnSubmitReport", "Continue...", QRect(333, 146, 105, 20), &wndSuggestUpgrade::btnSubmitReport_Action);
    // Tab goes from the check box to Quit to Continue; the second call carries on from the widget
    // that ended the first, so their order matters.
    setTabOrder(mTigerWarning, mQuit);
    setTabOrder(mQuit, mSubmitReport);
}

// An empty ExitProcess falls through to std::_Exit, which runs no destructors or atexit handlers.
// A function set there may return, and the window then stays open.
void wndSuggestUpgrade::btnQuit_Action() {
    // At once, without the quit path: the stored preference stays as it was.
    if (ExitProcess) ExitProcess(0);
    else std::_Exit(0);
}

void wndSuggestUpgrade::btnSubmitReport_Action() { close(); }

// False means the close is not cancelled.
bool wndSuggestUpgrade::Event_CancelClose() {
    CoreSettings::ShowUnsupportedWarning.Set(mTigerWarning->isChecked());
    return false;
}
