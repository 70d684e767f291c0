#pragma once
// Listening to SDL's dummy driver, which mixes in real time: waits are
// bounded and nothing measures how long anything takes.
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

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

// Fails the test process when what runs while it lives does not come back
// within the wait. A decoder stuck inside the audio callback keeps the
// mixer for good, so a test cannot fail and go on: the process ends.
class Watchdog {
public:
    explicit Watchdog(std::string what, std::chrono::seconds wait = std::chrono::seconds(30))
        : mThread([this, what = std::move(what), wait] {
              std::unique_lock lock(mMutex);
              if (mDone.wait_for(lock, wait, [this] { return mFinished; })) return;
              std::fprintf(stderr, "FAILED: %s did not come back within %lld s\n", what.c_str(),
                           static_cast<long long>(wait.count()));
              std::fflush(stdout);
              std::fflush(stderr);
              std::_Exit(1);
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mMutex);
            mFinished = true;
        }
        mDone.notify_all();
        mThread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mFinished = false;
    std::thread mThread; // last: starts once the rest is made
};

} // namespace AudioProbe
