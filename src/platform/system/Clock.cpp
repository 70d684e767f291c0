/*
 * Gives the process its time through one replaceable clock, which Microseconds and Ticks read
 * afresh on each call and which starts as the shared monotonic one.
 */
#include "Clock.h"

#include <QElapsedTimer>

#include "platform/app/ProcessState.h"

namespace Framework {
namespace {

class MonotonicClock : public Clock {
public:
    MonotonicClock() { mTimer.start(); }
    double Microseconds() const override { return static_cast<double>(mTimer.nsecsElapsed()) / 1000.0; }

private:
    QElapsedTimer mTimer;
};

struct ClockState {
    std::shared_ptr<Clock> clock = SystemClock();
};

std::shared_ptr<Clock>& Slot() { return ProcessState::Get<ClockState>().clock; }

} // namespace

std::shared_ptr<Clock> SystemClock() {
    // One monotonic clock for the whole process, never replaced.
    static std::shared_ptr<Clock> system = std::make_shared<MonotonicClock>();
    return system;
}

// A null clock puts the system clock back, so the slot is not left empty.
void SetClock(std::shared_ptr<Clock> clock) { Slot() = clock ? std::move(clock) : SystemClock(); }

std::shared_ptr<Clock> CurrentClock() { return Slot(); }

double Microseconds() { return Slot()->Microseconds(); }

// Sixty ticks a second, fractions cut off: 1,500,000 microseconds give 90.
std::int64_t Ticks() { return static_cast<std::int64_t>(Slot()->Microseconds() * 60.0 / 1'000'000.0); }

} // namespace Framework
