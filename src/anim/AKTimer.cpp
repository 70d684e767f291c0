/*
 * Turns a numeric mode into QTimer's start, stop and single-shot state, and passes each timeout to
 * the virtual Event_Action.
 */
#include "AKTimer.h"

// The tick itself (Event_Action) lives with the scheduler's state.

AKTimer::AKTimer() {
    setTimerType(Qt::PreciseTimer);
    connect(this, &QTimer::timeout, this, [this] { Event_Action(); });
}

void AKTimer::SetPeriod(std::int32_t milliseconds) { setInterval(milliseconds); }

std::int32_t AKTimer::Mode() const {
    // A one-shot timer that has fired is inactive, so it reads 0, not 1.
    if (!isActive()) return 0;
    return isSingleShot() ? 1 : 2;
}

void AKTimer::SetMode(std::int32_t mode) {
    if (mode == 0) {
        stop();
        return;
    }
    // Any nonzero mode but 1 repeats: 5 reads back as 2.
    setSingleShot(mode == 1);
    start();
}
