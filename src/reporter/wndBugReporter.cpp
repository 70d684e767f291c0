/*
 * Sizes and styles the two report windows through one shared helper, fills them with the same
 * pane, and passes a window's closing on to that pane.
 */
#include "wndBugReporter.h"

#include "platform/app/Application.h"
#include "ui/windows/WindowStyle.h"

namespace {

void LayOut(WindowVDL& window, std::int32_t frame, bool closeBox) {
    window.Frame = frame;
    window.CloseBox = closeBox;
    window.MinimizeButton = false;
    window.MaximizeButton = false;
    window.Resizeable = false;
    window.setWindowTitle(QStringLiteral("Report a Bug"));
    window.setMinimumSize(454, 444);
    window.setMaximumSize(32000, 32000);
    window.resize(523, 499);
}

} // namespace

void ReportFormWindowVDL::_CreateControls0() {
    mPane = new ccBugReporter(this);
    mPane->setObjectName(QStringLiteral("myBugReporter"));
    mPane->setGeometry(0, 0, 523, 499);
}

void ReportFormWindowVDL::RaiseClose() {
    if (mPane) mPane->Event_Close();
    WindowVDL::RaiseClose();
}

void wndBugReporter::Layout() { LayOut(*this, WindowStyle::FrameMovableModal, false); }

// True refuses the close. That happens unless the pane itself asked for it or the program is
// quitting; a missing pane counts as not asking.
bool wndBugReporter::Event_CancelClose() {
    return !(myBugReporter() && myBugReporter()->ClosingFromPane()) && !Framework::Application::Quitting();
}

void wndBugReporterInteractive::Layout() { LayOut(*this, WindowStyle::FrameDocument, true); }
