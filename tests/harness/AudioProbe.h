#pragma once
// Listening to SDL's dummy driver, which mixes in real time: waits are
// bounded and nothing measures how long anything takes.
#include <QElapsedTimer>
#include <QThread>
#include <functional>

#include "platform/audio/Audio.h"

namespace AudioProbe {

// Polls until the condition holds or the wait (two seconds at most) is over.
inline bool Eventually(const std::function<bool()>& condition, int waitMilliseconds = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > waitMilliseconds) return false;
        QThread::msleep(10);
    }
    return true;
}

// Whether anything clearly audible is mixed within the wait.
inline bool HeardSomething() {
    Framework::Audio::ResetPeak();
    return Eventually([] { return Framework::Audio::PeakSinceReset() > 500; });
}

} // namespace AudioProbe
