#pragma once
// The scheduler's shared timer: each time it fires, one tick runs the
// in-between frames of the listed tasks and finishes the tasks that have
// come to their end.
#include <QTimer>
#include <cstdint>

class AKTimer : public QTimer {
public:
    AKTimer();

    // Milliseconds between two firings.
    std::int32_t Period() const { return interval(); }
    void SetPeriod(std::int32_t milliseconds);
    // 0 off, 1 once, 2 repeating.
    std::int32_t Mode() const;
    void SetMode(std::int32_t mode);

    // One tick of the scheduler. An exception from a task or a completion
    // callback leaves the tick there, with the list and the timer as they
    // are at that moment.
    virtual void Event_Action();
};
