#pragma once
// The two timers every window owns (made by the window, as its children).
//
// TimerWindowResizeWait applies a requested geometry and then looks every
// millisecond, for at most 5 seconds, until the window reports it; then the
// window hears PositioningComplete. TimerWindowResizeRefresh is restarted
// as a single 1 ms shot after every resize step; its firing does nothing.
//
// Each holds its window in wParent, which the window clears when it closes,
// so no firing reaches a closed window.
#include <QPointer>
#include <QTimer>

#include "platform/text/UniversalExtension.h"

class WindowVDL;

class TimerWindowResizeWait : public QTimer {
    Q_OBJECT
public:
    explicit TimerWindowResizeWait(QObject* parent = nullptr);
    ~TimerWindowResizeWait() override;

    QPointer<WindowVDL> wParent;

    // One firing: finishes when the flagged values are reached, or after
    // 5 seconds (with the five debug lines when debugging is on).
    virtual void Event_Action();
    // Applies the flagged values (height, top, left, width) and starts
    // looking every millisecond. A new wait replaces one that runs.
    virtual void BeginWaitForSize(const UniversalExtension::WindowDimensionsVDL& dimensions);
    // Stops, then tells the window.
    virtual void FinishUp();

private:
    // When the wait began, in seconds of the program's clock.
    double StartedTotalSeconds = 0;
    UniversalExtension::WindowDimensionsVDL DestinationDimensions;
};

class TimerWindowResizeRefresh : public QTimer {
    Q_OBJECT
public:
    explicit TimerWindowResizeRefresh(QObject* parent = nullptr);

    QPointer<WindowVDL> wParent;

    virtual void Event_Action();
};
