#pragma once
// The base of the program's worker threads. A subclass does its work in
// Event_Run, on its own thread, and never touches the interface: when the
// interface should show its progress it calls RequestGUIUpdate, which waits
// until the main thread has served the request. The main thread polls the
// worker (State) and serves its requests with ServeGUIUpdateVDL.
//
// A worker is made with std::make_shared: while its thread runs it keeps
// itself alive, so whoever drops it cannot pull the object away from under
// its own work.
//
// Kill does not stop the thread from outside: it sets a flag, and the
// worker ends at its next wait (Sleep, RequestGUIUpdate, a suspension,
// GlobalMethods::TaskExecVDL) or wherever Event_Run calls
// ThrowIfKilled(), unwinding as an exception would, so what it holds is
// released. A window that closes kills its worker and drops it; the thread
// then ends by itself at once, and leaves nothing behind that could hold up
// the program's exit. A long step of Event_Run should call ThrowIfKilled
// now and then. An exception other than the kill that leaves Event_Run goes
// to the program's unhandled-exception path on the main thread.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/system/Clock.h"

// A value that one thread writes and another reads, under a lock.
template <class T> class ThreadShared {
public:
    ThreadShared() = default;
    ThreadShared(const ThreadShared&) = delete;
    ThreadShared& operator=(const ThreadShared&) = delete;
    T load() const {
        std::lock_guard<std::mutex> lock(mMutex);
        return mValue;
    }
    void store(T value) {
        std::lock_guard<std::mutex> lock(mMutex);
        mValue = std::move(value);
    }
    operator T() const { return load(); }
    ThreadShared& operator=(T value) {
        store(std::move(value));
        return *this;
    }

private:
    mutable std::mutex mMutex;
    T mValue{};
};

// Thrown on the worker's thread where a kill takes effect, and caught where
// the thread began. Code that catches everything must let it pass.
class ThreadKilled {};

class ThreadVDL : public std::enable_shared_from_this<ThreadVDL> {
public:
    // The states the serving side sees, with the framework's numbers.
    enum ThreadState : std::int32_t { Running = 0, Waiting = 1, Suspended = 2, Sleeping = 3, NotRunning = 4 };

    // The clock is read for the throttle of RequestGUIUpdate.
    explicit ThreadVDL(std::shared_ptr<Framework::Clock> clock = Framework::CurrentClock());
    virtual ~ThreadVDL();
    ThreadVDL(const ThreadVDL&) = delete;
    ThreadVDL& operator=(const ThreadVDL&) = delete;

    // Starts Event_Run on a new thread; State is Running when this returns.
    // A worker still running, or one not held by a std::shared_ptr, throws
    // Framework::RuntimeException. A worker that ended may be run again.
    virtual void Run();
    // Asks the worker to pause at its next wait until Resume (or a kill).
    virtual void Suspend();
    virtual void Resume();
    // On the worker's thread only: sleeps (State Sleeping) for the time
    // given; a kill ends the sleep at once. wakeEarly has no meaning here.
    virtual void Sleep(std::int32_t milliseconds, bool wakeEarly = false);
    // Asks the worker to end; see above. Any thread.
    virtual void Kill();
    // On the worker's thread only: asks the main thread to refresh the
    // interface and waits until it has. Unless forced, a request made no
    // more than 250,000 microseconds after the last one that went through
    // began returns at once and changes nothing.
    virtual void RequestGUIUpdate(bool force);

    ThreadState State() const { return ThreadState(mState.load(std::memory_order_acquire)); }
    bool KillRequested() const { return mKillRequested.load(std::memory_order_acquire); }

    // The serving side, on the main thread, at each poll: when the worker
    // sleeps waiting for an interface refresh that is not yet served, runs
    // refresh and then marks the request served. Answers whether it did.
    bool ServeGUIUpdateVDL(const std::function<void()>& refresh);

    // The worker the calling thread runs, or nullptr.
    static ThreadVDL* Current();
    // On a worker that is asked to end: throws ThreadKilled.
    static void ThrowIfKilled();

    // Status for the subclass and the windows that show it.
    std::atomic<bool> WantsToCloseWindow{false};
    std::atomic<bool> AskedToStop{false};
    ThreadShared<QString> LastMajorStatus;
    std::atomic<std::int32_t> ProgressMaximum{0};
    std::atomic<std::int32_t> ProgressValue{0};
    ThreadShared<QString> LastMinorStatus;
    // The hand-shake: -1 while the worker waits for an interface refresh.
    std::atomic<std::int32_t> SleepReason{0};
    // Set by the serving side once it has served the request.
    std::atomic<bool> SleepReasonFinished{false};
    // When the last request that went through began.
    std::atomic<double> GUILastUpdateMicroseconds{0.0};

protected:
    // The worker's work, on its own thread.
    virtual void Event_Run() = 0;

private:
    void Main();
    // Waits up to the time given (forever for a negative one) unless a kill
    // comes first, pausing while suspended; throws ThreadKilled on a kill.
    void Wait(std::int32_t milliseconds);
    void RequireWorkerThread(const char* what) const;

    std::shared_ptr<Framework::Clock> mClock;
    std::thread mThread;
    std::atomic<std::int32_t> mState{NotRunning};
    std::atomic<bool> mKillRequested{false};
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mSuspendRequested = false; // under mMutex
};
