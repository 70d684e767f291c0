/*
 * Gives the time from a replaceable clock, which starts out as a shared monotonic one.
 * Microseconds and Ticks both read the current clock, so SetClock changes them together.
 */
#include "Clock.h"

#include <QElapsedTimer>

namespace Framework {
namespace {

class MonotonicClock : public Clock {
public:
    MonotonicClock() { mTimer.start(); }
    double Microseconds() const override { return static_cast<double>(mTimer.nsecsElapsed()) / 1000.0; }

private:
    QElapsedTimer mTimer;
};

std::shared_ptr<Clock>& Slot() {
    static std::shared_ptr<Clock> clock = SystemClock();
    return clock;
}

} // namespace

std::shared_ptr<Clock> SystemClock() {
    static std::shared_ptr<Clock> system = std::make_shared<MonotonicClock>();
    return system;
}

// A null clock brings the system clock back.
void SetClock(std::shared_ptr<Clock> clock) { Slot() = clock ? std::move(clock) : SystemClock(); }

std::shared_ptr<Clock> CurrentClock() { return Slot(); }

double Microseconds() { return Slot()->Microseconds(); }

// Sixtieths of a second, rounded down: 500,000 microseconds give 30.
std::int64_t Ticks() { return static_cast<std::int64_t>(Slot()->Microseconds() * 60.0 / 1'000'000.0); }

} // namespace Framework
