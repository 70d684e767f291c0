#pragma once
// The two windows that hold the report form as their control
// myBugReporter: wndBugReporter, the modal crash-report window (no close
// box: only the form's own buttons close it), which also offers the
// previous run's crash log; and wndBugReporterInteractive, the Report a Bug
// window of the Help menu, an ordinary window with a close box.
#include "reporter/ccBugReporter.h"
#include "ui/windows/WindowVDL.h"

// What both windows share: the form filling the window, closed with it.
class ReportFormWindowVDL : public WindowVDL {
    Q_OBJECT
public:
    using WindowVDL::WindowVDL;
    ccBugReporter* myBugReporter() const { return mPane; }

protected:
    void CreateControls() override { _CreateControls0(); }
    void _CreateControls0();
    void RaiseClose() override;

private:
    ccBugReporter* mPane = nullptr;
};

class wndBugReporter : public ReportFormWindowVDL {
    Q_OBJECT
public:
    using ReportFormWindowVDL::ReportFormWindowVDL;

protected:
    void Layout() override;
    // Only the form's buttons close it (and the program's own quit).
    bool Event_CancelClose() override;
};

class wndBugReporterInteractive : public ReportFormWindowVDL {
    Q_OBJECT
public:
    using ReportFormWindowVDL::ReportFormWindowVDL;

protected:
    void Layout() override;
};
