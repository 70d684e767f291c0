/*
 * Turns a request for a window's place and size into setter calls, then polls until the window
 * reports those values or the time runs out. BeginWaitForSize stores the request and the start
 * time that Event_Action compares against, and both ways out of the wait go through FinishUp. The
 * window must have put itself into wParent beforehand, as nothing is applied or reported without
 * it.
 */
#include "WindowTimers.h"

#include <QString>

#include "platform/system/Clock.h"
#include "platform/system/SystemLog.h"
#include "support/GlobalMethods.h"
#include "ui/windows/WindowVDL.h"

namespace {

constexpr double kWaitSeconds = 5.0;

double NowSeconds() { return Framework::Microseconds() / 1e6; }

} // namespace

TimerWindowResizeWait::TimerWindowResizeWait(QObject* parent) : QTimer(parent) {
    connect(this, &QTimer::timeout, this, &TimerWindowResizeWait::Event_Action);
}

TimerWindowResizeWait::~TimerWindowResizeWait() { wParent = nullptr; }

void TimerWindowResizeWait::BeginWaitForSize(const UniversalExtension::WindowDimensionsVDL& dimensions) {
    DestinationDimensions = dimensions;
    StartedTotalSeconds = NowSeconds();
    if (wParent) {
        if (dimensions.applyHeight) wParent->SetHeight(dimensions.Height);
        if (dimensions.applyTop) wParent->SetTop(dimensions.Top);
        if (dimensions.applyLeft) wParent->SetLeft(dimensions.Left);
        if (dimensions.applyWidth) wParent->SetWidth(dimensions.Width);
    }
    setInterval(1);
    setSingleShot(false);
    // Starting a running timer restarts it, so after a second request the one timer serves the
    // newer values and the newer start time.
    start();
}

void TimerWindowResizeWait::Event_Action() {
    if (!wParent) {
        // The window is gone: nothing to wait for.
        stop();
        return;
    }
    const double now = NowSeconds();
    std::int32_t top = 0, left = 0, width = 0, height = 0;
    wParent->GetWindowRect(top, left, width, height);
    const UniversalExtension::WindowDimensionsVDL& d = DestinationDimensions;
    if (now < StartedTotalSeconds + kWaitSeconds) {
        // A value without its flag cannot hold up the wait: a request for Width 800 alone is
        // reached once the width reads 800, wherever the window stands.
        const bool reached = !(d.applyTop && d.Top != top) && !(d.applyLeft && d.Left != left) &&
                             !(d.applyWidth && d.Width != width) && !(d.applyHeight && d.Height != height);
        if (reached) FinishUp();
        return;
    }
    if (GlobalMethods::DebuggingEnabledVDL()) {
        auto line = [](const char* what, std::int32_t desired, std::int32_t current) {
            return QStringLiteral("Desired/Current %1: %2/%3").arg(QLatin1String(what)).arg(desired).arg(current);
        };
        Framework::SystemLog::Write(QStringLiteral("Window did not get to desired position. Showing by default."));
        Framework::SystemLog::Write(line("Top", d.Top, top));
        Framework::SystemLog::Write(line("Left", d.Left, left));
        Framework::SystemLog::Write(line("Width", d.Width, width));
        Framework::SystemLog::Write(line("Height", d.Height, height));
    }
    FinishUp();
}

void TimerWindowResizeWait::FinishUp() {
    // Stopped before the window is told, so that a new wait begun from PositioningCompleteVDL
    // keeps running.
    stop();
    if (wParent) wParent->PositioningCompleteVDL();
}

TimerWindowResizeRefresh::TimerWindowResizeRefresh(QObject* parent) : QTimer(parent) {
    connect(this, &QTimer::timeout, this, &TimerWindowResizeRefresh::Event_Action);
}

void TimerWindowResizeRefresh::Event_Action() {}
