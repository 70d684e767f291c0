#pragma once
// The program's clocks. Game timing reads Microseconds(), animation Ticks();
// both go through one replaceable clock so tests can step time exactly
// (tests/harness/FakeClock.h).
#include <cstdint>
#include <memory>

namespace Framework {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time since an arbitrary start, in microseconds.
    virtual double Microseconds() const = 0;
};

// The monotonic system clock (the default).
std::shared_ptr<Clock> SystemClock();

// Replaces the clock every caller reads; nullptr restores the system clock.
void SetClock(std::shared_ptr<Clock> clock);
std::shared_ptr<Clock> CurrentClock();

double Microseconds();
// Sixtieths of a second, fraction dropped.
std::int64_t Ticks();

// Installs a clock for one scope and restores the previous one afterwards.
class ScopedClock {
public:
    explicit ScopedClock(std::shared_ptr<Clock> clock) : mPrevious(CurrentClock()) { SetClock(std::move(clock)); }
    ~ScopedClock() { SetClock(mPrevious); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    std::shared_ptr<Clock> mPrevious;
};

} // namespace Framework
