#pragma once
// The tests' clock: it stands still until a test moves it, in microseconds
// or in whole ticks, or it moves on by a fixed step at every read, so a loop
// that waits for time to pass makes progress. A worker thread may read it
// while the test moves it.
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/system/Clock.h"

class FakeClock : public Framework::Clock {
public:
    explicit FakeClock(double startMicroseconds = 0.0, double stepPerRead = 0.0)
        : mNow(startMicroseconds), mStep(stepPerRead) {}

    double Microseconds() const override {
        if (mStep == 0.0) return mNow.load();
        return mNow.fetch_add(mStep) + mStep;
    }
    void Advance(double microseconds) { mNow.fetch_add(microseconds); }
    void Set(double microseconds) { mNow.store(microseconds); }

    // A clock standing half a tick into the tick given.
    static std::shared_ptr<FakeClock> AtTick(std::int64_t ticks) {
        auto clock = std::make_shared<FakeClock>();
        clock->SetTicks(ticks);
        return clock;
    }

    // Half a tick in, so the tick count reads exactly.
    void SetTicks(std::int64_t ticks) { Set((double(ticks) + 0.5) * kTick); }
    void AdvanceTicks(std::int64_t ticks) { Advance(double(ticks) * kTick); }

private:
    static constexpr double kTick = 1'000'000.0 / 60.0;

    mutable std::atomic<double> mNow;
    const double mStep;
};
