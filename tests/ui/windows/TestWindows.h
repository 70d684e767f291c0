/*
 * Turns the virtual calls of the two base classes into strings that a test can compare as one
 * ordered list. Each Raise override goes through a helper that runs the test's onRaise hook,
 * appends to the journal and then calls the base implementation. The hooks, flags and journal
 * pointer are plain public members that the test fills in, and those left unset change nothing.
 * The layout and controls hooks have to be set before the window is constructed, since that is
 * when they run.
 */
#pragma once
// A window and a pane that note their construction steps and the events
// they raise, for tests of the base classes.
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QWindow>
#include <functional>

#include "StandInControls.h"
#include "harness/EventWaits.h"
#include "ui/windows/ContainerVDL.h"
#include "ui/windows/WindowTimers.h"
#include "ui/windows/WindowVDL.h"

// The C++ constructor runs none of the steps noted here, because virtual calls made in a base
// constructor cannot reach these overrides. Constructor() or the first show runs them, which
// leaves time to fill in the members below.
class TestWindow : public WindowVDL {
    Q_OBJECT
public:
    using WindowVDL::WindowVDL;

    // Borrowed, so the list must outlive the window. With null nothing is noted, but hooks and
    // base calls still run.
    Journal* journal = nullptr;
    // Run by Layout and CreateControls.
    std::function<void(TestWindow*)> layout;
    std::function<void(TestWindow*)> controls;
    // Called as each event is raised, before it is noted.
    std::function<void(const QString&)> onRaise;
    // A window system that never lets the window's top change.
    bool refuseTop = false;
    // Ignore the framework's maximise event.
    bool ignoreMaximize = false;
    // Keep the window open when asked to close.
    bool cancelClose = false;

    // With refuseTop set the request is dropped, so a placement that asks for another top stays
    // unfulfilled.
    void SetTop(std::int32_t top) override {
        if (!refuseTop) WindowVDL::SetTop(top);
    }

    // Sends the framework events as the window system would.
    void Activation(bool active) {
        // Can live on the stack, as sendEvent delivers before it returns and takes no ownership.
        // The handlers have therefore run when Activation returns.
        QEvent event(active ? QEvent::WindowActivate : QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(this, &event);
    }

    // Null until the window has made its timers.
    TimerWindowResizeWait* WaitTimer() const { return findChild<TimerWindowResizeWait*>(); }
    TimerWindowResizeRefresh* RefreshTimer() const { return findChild<TimerWindowResizeRefresh*>(); }

protected:
    void Layout() override {
        // Noted before the hook runs, so anything the hook appends follows the step's name.
        Note(QStringLiteral("Layout"));
        if (layout) layout(this);
    }
    void CreateControls() override {
        Note(QStringLiteral("CreateControls"));
        if (controls) controls(this);
    }
    void AddMenuHandlers() override {
        Note(QStringLiteral("AddMenuHandlers"));
        WindowVDL::AddMenuHandlers();
    }
    bool Event_CancelClose() override { return cancelClose; }
    void Event_Maximize() override {
        if (!ignoreMaximize) WindowVDL::Event_Maximize();
    }

    void RaiseActivate() override { Raised(QStringLiteral("Activate"), [this] { WindowVDL::RaiseActivate(); }); }
    void RaiseDeactivate() override { Raised(QStringLiteral("Deactivate"), [this] { WindowVDL::RaiseDeactivate(); }); }
    void RaiseOpen() override { Raised(QStringLiteral("Open"), [this] { WindowVDL::RaiseOpen(); }); }
    void RaiseMoved() override { Raised(QStringLiteral("Moved"), [this] { WindowVDL::RaiseMoved(); }); }
    void RaiseRestore() override { Raised(QStringLiteral("Restore"), [this] { WindowVDL::RaiseRestore(); }); }
    void RaiseEnableMenuItems() override {
        Raised(QStringLiteral("EnableMenuItems"), [this] { WindowVDL::RaiseEnableMenuItems(); });
    }
    void RaiseMaximize() override { Raised(QStringLiteral("Maximize"), [this] { WindowVDL::RaiseMaximize(); }); }
    void RaiseClose() override { Raised(QStringLiteral("Close"), [this] { WindowVDL::RaiseClose(); }); }
    void RaiseResized() override { Raised(QStringLiteral("Resized"), [this] { WindowVDL::RaiseResized(); }); }
    void RaiseResizing() override { Raised(QStringLiteral("Resizing"), [this] { WindowVDL::RaiseResizing(); }); }
    void RaisePositioningComplete() override {
        Raised(QStringLiteral("PositioningComplete"), [this] { WindowVDL::RaisePositioningComplete(); });
    }

private:
    void Note(const QString& what) {
        if (journal) journal->append(what);
    }
    // The hook sees the journal without the event it is being told about. The lambdas passed as
    // base name WindowVDL explicitly, otherwise the virtual call would come back here without end.
    template <class F> void Raised(const QString& what, F&& base) {
        if (onRaise) onRaise(what);
        Note(what);
        base();
    }
};

class TestPane : public ContainerVDL {
    Q_OBJECT
public:
    using ContainerVDL::ContainerVDL;
    Journal* journal = nullptr;
    std::function<void(const QString&)> onRaise;

protected:
    void RaiseOpen() override { Raised(QStringLiteral("Open"), [this] { ContainerVDL::RaiseOpen(); }); }
    void RaiseActivate() override { Raised(QStringLiteral("Activate"), [this] { ContainerVDL::RaiseActivate(); }); }
    void RaiseDeactivate() override {
        Raised(QStringLiteral("Deactivate"), [this] { ContainerVDL::RaiseDeactivate(); });
    }
    void RaiseResized() override { Raised(QStringLiteral("Resized"), [this] { ContainerVDL::RaiseResized(); }); }
    void RaiseResizing() override { Raised(QStringLiteral("Resizing"), [this] { ContainerVDL::RaiseResizing(); }); }

private:
    template <class F> void Raised(const QString& what, F&& base) {
        if (onRaise) onRaise(what);
        // Prefixed with the pane's name so that several panes can share a journal: a pane named
        // "left" that opens gives "left:Open".
        if (journal) journal->append(objectName() + u':' + what);
        base();
    }
};

