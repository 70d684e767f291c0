/*
 * Runs Event_Run on a thread of its own, with cooperative suspending, killing and interface
 * refreshes. Control requests only set flags; the worker acts on them inside Wait, which Sleep and
 * RequestGUIUpdate go through. The mutex and condition variable guard those flags, while the
 * atomic state lets other threads poll.
 */
#include "ThreadVDL.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <exception>

#include "platform/app/Application.h"
#include "platform/app/Exceptions.h"
#include "platform/system/SystemLog.h"

namespace {

// Set by Main for the length of a run; null on a thread that is not running a worker.
thread_local ThreadVDL* tCurrent = nullptr;

// The throttle of unforced interface requests.
constexpr double kLeastMicrosecondsBetweenRequests = 250000.0;

// An exception that left a worker goes where the main thread's would.
void HandOver(std::exception_ptr error) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // Queued, so the handler runs later on the application object's thread; the captured
        // pointer keeps the exception alive until then.
        QMetaObject::invokeMethod(
            app, [error] { Framework::Application::HandleUnhandled(error); }, Qt::QueuedConnection);
        return;
    }
    Framework::SystemLog::Write(QStringLiteral("A worker thread failed: ") + Framework::DescribeException(error));
}

} // namespace

ThreadVDL::ThreadVDL(std::shared_ptr<Framework::Clock> clock)
    : mClock(clock ? std::move(clock) : Framework::SystemClock()) {}

ThreadVDL::~ThreadVDL() {
    // A running thread holds its own object, so this runs either on that
    // thread as its last act, or after it has ended.
    if (!mThread.joinable()) return;
    // A thread cannot join itself, and destroying a joinable std::thread would end the process.
    if (mThread.get_id() == std::this_thread::get_id()) mThread.detach();
    else mThread.join();
}

void ThreadVDL::Run() {
    std::shared_ptr<ThreadVDL> self = weak_from_this().lock();
    if (!self) throw Framework::RuntimeException("A worker thread must be held by a std::shared_ptr to run");
    if (State() != NotRunning) throw Framework::RuntimeException("The worker thread is already running");
    // A finished run leaves its thread joinable, and assigning over a joinable std::thread would
    // end the process.
    if (mThread.joinable()) mThread.join();
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // Requests left from before the start are dropped, so a Kill made before Run has no effect
        // on it.
        mKillRequested.store(false, std::memory_order_release);
        mSuspendRequested = false;
    }
    // Running from here on, so a poll right after this call never takes the
    // worker for finished.
    mState.store(Running, std::memory_order_release);
    mThread = std::thread([self = std::move(self)] { self->Main(); });
}

void ThreadVDL::Main() {
    tCurrent = this;
    try {
        Event_Run();
    } catch (const ThreadKilled&) {
    } catch (...) {
        HandOver(std::current_exception());
    }
    tCurrent = nullptr;
    mState.store(NotRunning, std::memory_order_release);
}

// Wakes nobody: a sleeping worker notices at its deadline at the latest.
void ThreadVDL::Suspend() {
    std::lock_guard<std::mutex> lock(mMutex);
    mSuspendRequested = true;
}

void ThreadVDL::Resume() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSuspendRequested = false;
    }
    mWake.notify_all();
}

// Ends nothing by force: the worker stops when Wait or ThrowIfKilled next throws ThreadKilled.
void ThreadVDL::Kill() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mKillRequested.store(true, std::memory_order_release);
    }
    mWake.notify_all();
}

void ThreadVDL::Sleep(std::int32_t milliseconds, bool) {
    RequireWorkerThread("Only the worker thread itself may sleep");
    // Even a sleep of 0 passes through Wait and so honours a kill or suspend request.
    Wait(std::max<std::int32_t>(0, milliseconds));
}

void ThreadVDL::Wait(std::int32_t milliseconds) {
    // Fixed once, so time spent suspended counts towards the sleep.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lock(mMutex);
    const auto wake = [this] { return KillRequested() || mSuspendRequested; };
    for (;;) {
        if (KillRequested()) {
            mState.store(Running, std::memory_order_release);
            throw ThreadKilled();
        }
        if (mSuspendRequested) {
            mState.store(Suspended, std::memory_order_release);
            mWake.wait(lock, [this] { return KillRequested() || !mSuspendRequested; });
            continue;
        }
        mState.store(Sleeping, std::memory_order_release);
        // False means the deadline passed with no request; true goes round again to handle one.
        if (!mWake.wait_until(lock, deadline, wake)) break;
    }
    mState.store(Running, std::memory_order_release);
}

void ThreadVDL::RequestGUIUpdate(bool force) {
    RequireWorkerThread("Only the worker thread itself may wait for an interface refresh");
    // After a request at 1000000, one at 1250000 returns at once and one at 1250001 goes through.
    if (!force && !(GUILastUpdateMicroseconds.load() + kLeastMicrosecondsBetweenRequests < mClock->Microseconds()))
        return;
    GUILastUpdateMicroseconds.store(mClock->Microseconds());
    // Cleared before the reason is set, so the serving side never takes an
    // old answer for this request's.
    SleepReasonFinished.store(false);
    // Has no time limit: the loop ends when the request is served or when Sleep throws on a kill.
    do {
        SleepReason.store(-1);
        Sleep(5, false);
    } while (!SleepReasonFinished.load());
}

bool ThreadVDL::ServeGUIUpdateVDL(const std::function<void()>& refresh) {
    // Serves only a worker that is asleep with an unanswered request.
    if (State() != Sleeping || SleepReasonFinished.load() || SleepReason.load() != -1) return false;
    // If this throws, the request stays open and the worker keeps waiting.
    if (refresh) refresh();
    // Only once the refresh is complete.
    SleepReasonFinished.store(true);
    return true;
}

ThreadVDL* ThreadVDL::Current() { return tCurrent; }

void ThreadVDL::ThrowIfKilled() {
    if (tCurrent && tCurrent->KillRequested()) throw ThreadKilled();
}

void ThreadVDL::RequireWorkerThread(const char* what) const {
    if (tCurrent != this) throw Framework::RuntimeException(what);
}
