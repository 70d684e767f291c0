// The worker-thread base: its hand-shake with the serving side, the
// throttle of its requests, kills, and a tool run that a kill interrupts.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

#include "harness/FakeClock.h"
#include "platform/app/Application.h"
#include "platform/app/Exceptions.h"
#include "support/GlobalMethods.h"
#include "support/ThreadVDL.h"

namespace {

using namespace std::chrono_literals;

// Exercises ThreadVDL from both sides at once: the script of a ScriptedWorker runs on the worker's
// own thread through Event_Run, while the test's thread plays the interface and serves its
// requests. Most tests share atomics with the script, call Run, then serve, suspend or kill the
// worker, and wait for NotRunning before they judge the outcome. ServeUntil is the usual wait,
// because a worker inside RequestGUIUpdate goes on only when served or killed. Tests that must not
// serve, or must serve without pauses, have loops of their own.
class ScriptedWorker : public ThreadVDL {
public:
    using Script = std::function<void(ScriptedWorker&)>;
    // Without a clock the worker takes the current framework clock; RunRequests passes a FakeClock
    // to set the time of each request itself.
    explicit ScriptedWorker(Script script, std::shared_ptr<Framework::Clock> clock = nullptr)
        : ThreadVDL(clock ? std::move(clock) : Framework::CurrentClock()), mScript(std::move(script)) {}

protected:
    // The script gets the worker as a reference, so it can call Sleep and RequestGUIUpdate without
    // capturing the shared pointer. A captured shared pointer would make the worker own itself and
    // never be destroyed.
    void Event_Run() override { mScript(*this); }

private:
    Script mScript;
};

// Waits for the condition, serving the worker's requests with refresh
// meanwhile. False when it did not come about in a long time.
bool ServeUntil(ThreadVDL& worker, const std::function<bool()>& condition, const std::function<void()>& refresh = {}) {
    // Real time, not the worker's clock, so a stuck worker ends in a failed expectation even when
    // its own clock is a fake that stands still.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The condition is tested before anything is served, so one that already holds returns true
    // without a single serve.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        worker.ServeGUIUpdateVDL(refresh);
        // The short pause keeps the polling from taking a whole core away from the worker.
        std::this_thread::sleep_for(200us);
    }
    return true;
}

// Serves with no refresh function, so it suits workers whose refreshes the test does not count.
// False means the worker still ran after ServeUntil's limit.
bool Finished(ThreadVDL& worker) {
    return ServeUntil(worker, [&] { return worker.State() == ThreadVDL::NotRunning; });
}

// The worker is never started here, so these are the values left by construction alone.
TEST(ThreadVDL, FieldsStartAtZero) {
    auto worker = std::make_shared<ScriptedWorker>([](ScriptedWorker&) {});
    EXPECT_FALSE(worker->WantsToCloseWindow);
    EXPECT_FALSE(worker->AskedToStop);
    EXPECT_EQ(worker->LastMajorStatus.load(), QString());
    EXPECT_EQ(worker->ProgressMaximum, 0);
    EXPECT_EQ(worker->ProgressValue, 0);
    EXPECT_EQ(worker->LastMinorStatus.load(), QString());
    EXPECT_EQ(worker->SleepReason, 0);
    EXPECT_FALSE(worker->SleepReasonFinished);
    EXPECT_EQ(worker->GUILastUpdateMicroseconds, 0.0);
    EXPECT_EQ(worker->State(), ThreadVDL::NotRunning);
}

// One step of a throttle script: the clock reading in microseconds at which the request is made,
// whether it is forced, and whether a refresh is expected. RunRequests ignores the expectation;
// the test compares it afterwards.
struct Request {
    double clock;
    bool force;
    bool served;
};

// The worker's fields as they stand right after a request has returned, read on the worker's
// thread before the next request can change them.
struct Observed {
    bool served;
    double lastUpdate;
    std::int32_t reason;
    bool finished;
};

// Runs the requests in order on a worker and answers what each one did.
std::vector<Observed> RunRequests(const std::vector<Request>& requests) {
    auto clock = std::make_shared<FakeClock>();
    std::atomic<int> served{0};
    // A plain vector without a lock: the worker alone appends to it, and the test reads it after
    // the worker has reached NotRunning.
    std::vector<Observed> observed;
    auto worker = std::make_shared<ScriptedWorker>(
        [&](ScriptedWorker& self) {
            for (const Request& r : requests) {
                clock->Set(r.clock);
                // RequestGUIUpdate returns only after its refresh has run, so a count that moved
                // between here and the next lines means this very request was served.
                const int before = served.load();
                self.RequestGUIUpdate(r.force);
                observed.push_back({served.load() != before, self.GUILastUpdateMicroseconds.load(),
                                    self.SleepReason.load(), self.SleepReasonFinished.load()});
            }
        },
        clock);
    worker->Run();
    EXPECT_TRUE(ServeUntil(*worker, [&] { return worker->State() == ThreadVDL::NotRunning; }, [&] { ++served; }));
    return observed;
}

// Each time is measured from the last served request, forced or not. From 300,000 the request at
// 550,000 is exactly 250,000 away and dropped, while 550,001 passes. The forced one at 551,001
// moves the base, so 801,001 is dropped again and 801,001.5 passes, which also shows that
// fractions of a microsecond count.
TEST(ThreadVDL, UnforcedRequestsAreThrottledToAQuarterSecond) {
    const std::vector<Request> requests = {
        {300000, false, true},  // the first one, since the clock reads more than 250,000
        {400000, false, false}, // 100 ms later
        {550000, false, false}, // exactly 250,000 later: not strictly more
        {550001, false, true},
        {551001, true, true},   // forced, 1 ms later
        {551002, false, false},
        {801001, false, false}, // exactly 250,000 after the forced one
        {801001.5, false, true},
    };
    const std::vector<Observed> observed = RunRequests(requests);
    ASSERT_EQ(observed.size(), requests.size());
    // Models the expected last update: it moves only with served requests, so a dropped one that
    // touched the field would fail the comparison.
    double lastServed = 0;
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(observed[i].served, requests[i].served) << "request " << i;
        if (requests[i].served) lastServed = requests[i].clock;
        EXPECT_EQ(observed[i].lastUpdate, lastServed) << "request " << i;
        // Holds for dropped requests too: the first request is served and leaves -1 and finished
        // behind, and a dropped one changes neither.
        EXPECT_EQ(observed[i].reason, -1) << "request " << i;
        EXPECT_TRUE(observed[i].finished) << "request " << i;
    }
}

// The last update starts at 0, so even the first request must find the clock above 250,000. Here
// 200,000 and 250,000 both fall short, and the fields keep their starting values.
TEST(ThreadVDL, ANewWorkerIsThrottledAgainstClockZero) {
    const std::vector<Observed> observed = RunRequests({{200000, false, false}, {250000, false, false}});
    ASSERT_EQ(observed.size(), 2u);
    for (const Observed& o : observed) {
        EXPECT_FALSE(o.served);
        EXPECT_EQ(o.lastUpdate, 0.0);
        EXPECT_EQ(o.reason, 0) << "a dropped request changes no field";
        EXPECT_FALSE(o.finished);
    }
}

TEST(ThreadVDL, EveryServedRequestIsRefreshedOnceBeforeItReturns) {
    constexpr int kRequests = 400;
    // The number of the request now waiting; -1 before the first, so a refresh that came too early
    // would count as a mistake.
    std::atomic<int> pending{-1};
    std::atomic<int> refreshed{0};
    std::atomic<int> mistakes{0};
    auto worker = std::make_shared<ScriptedWorker>([&](ScriptedWorker& self) {
        for (int i = 0; i < kRequests; ++i) {
            // Set before the request is made, so that the refresh can compare the fields with the
            // step they belong to.
            pending = i;
            self.ProgressValue = i;
            self.LastMajorStatus = QStringLiteral("step %1").arg(i);
            self.RequestGUIUpdate(true);
            // After request i exactly i + 1 refreshes must be complete. For i = 0 a count of 0
            // means the request returned too early, and 2 means it was refreshed twice.
            if (refreshed.load() != i + 1) ++mistakes;
        }
    });
    worker->Run();
    const auto refresh = [&] {
        // The worker waits while the interface reads what it left.
        if (pending.load() != refreshed.load()) ++mistakes;
        if (worker->ProgressValue.load() != pending.load()) ++mistakes;
        if (worker->LastMajorStatus.load() != QStringLiteral("step %1").arg(pending.load())) ++mistakes;
        // Counted last: until here refreshed holds the number of earlier requests, which equals
        // the index of the pending one.
        ++refreshed;
    };
    // ServeUntil is not used because its pause between serves would hide the tight interleavings
    // this test is after.
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (worker->State() != ThreadVDL::NotRunning && std::chrono::steady_clock::now() < deadline)
        worker->ServeGUIUpdateVDL(refresh); // as fast as it goes, to meet every interleaving
    ASSERT_EQ(worker->State(), ThreadVDL::NotRunning);
    EXPECT_EQ(refreshed.load(), kRequests);
    EXPECT_EQ(mistakes.load(), 0);
}

TEST(ThreadVDL, TheServingSideLeavesOtherSleepsAlone) {
    std::atomic<int> step{0};
    auto worker = std::make_shared<ScriptedWorker>([&](ScriptedWorker& self) {
        // Any reason other than the -1 of a GUI request will do; the serving side must tell the
        // two apart by this field.
        self.SleepReason = 7;
        step = 1;
        self.Sleep(600000);
    });
    worker->Run();
    // Both halves are needed: step is set just before the sleep begins, so step alone could be
    // seen while the worker is still running.
    ASSERT_TRUE(ServeUntil(*worker, [&] { return step == 1 && worker->State() == ThreadVDL::Sleeping; }));
    int refreshes = 0;
    EXPECT_FALSE(worker->ServeGUIUpdateVDL([&] { ++refreshes; }));
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(worker->SleepReasonFinished);
    worker->Kill();
    EXPECT_TRUE(Finished(*worker)) << "a kill ends a long sleep";
}

TEST(ThreadVDL, AServedRequestIsNotServedAgain) {
    std::atomic<int> step{0};
    auto worker = std::make_shared<ScriptedWorker>([&](ScriptedWorker& self) {
        self.RequestGUIUpdate(true);
        step = 1;
        self.Sleep(600000);
    });
    worker->Run();
    int refreshes = 0;
    // A worker waiting in RequestGUIUpdate is Sleeping as well, so step == 1 is what tells the
    // later plain sleep from the request.
    ASSERT_TRUE(ServeUntil(*worker, [&] { return step == 1 && worker->State() == ThreadVDL::Sleeping; },
                           [&] { ++refreshes; }));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(worker->SleepReason, -1);
    EXPECT_TRUE(worker->SleepReasonFinished);
    // The reason is still -1 here, so it is the finished flag that keeps the old request from
    // being served a second time.
    EXPECT_FALSE(worker->ServeGUIUpdateVDL([&] { ++refreshes; }));
    EXPECT_EQ(refreshes, 1);
    worker->Kill();
    EXPECT_TRUE(Finished(*worker));
}

// The kill must unwind the script out of RequestGUIUpdate, so the line after the request is never
// reached.
TEST(ThreadVDL, AKillWhileWaitingForTheInterfaceEndsTheWorker) {
    std::atomic<bool> after{false};
    auto worker = std::make_shared<ScriptedWorker>([&](ScriptedWorker& self) {
        self.RequestGUIUpdate(true);
        after = true;
    });
    worker->Run();
    // Waits by hand, since ServeUntil would serve the request and let the worker pass. Both loops
    // share this one limit.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (worker->State() != ThreadVDL::Sleeping && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_EQ(worker->State(), ThreadVDL::Sleeping) << "without a serving side the request waits";
    worker->Kill();
    while (worker->State() != ThreadVDL::NotRunning && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(worker->State(), ThreadVDL::NotRunning);
    EXPECT_FALSE(after) << "the work after the request never ran";
}

TEST(ThreadVDL, ADroppedRunningWorkerLivesUntilItEnds) {
    std::atomic<bool> looping{false};
    auto worker = std::make_shared<ScriptedWorker>([&](ScriptedWorker& self) {
        looping = true;
        for (;;) self.Sleep(1);
    });
    // Observes the worker's lifetime without prolonging it.
    std::weak_ptr<ScriptedWorker> watch = worker;
    worker->Run();
    // Drops the test's only owning pointer while the worker runs; from here on just its own thread
    // keeps it alive.
    worker.reset();
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!looping && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    ASSERT_FALSE(watch.expired()) << "its thread holds it";
    // The temporary pointer from lock holds the worker until the end of this statement, then lets
    // go, so it does not delay the expiry awaited next.
    watch.lock()->Kill();
    while (!watch.expired() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(watch.expired()) << "and lets it go when it ends";
}

TEST(ThreadVDL, RunsOnceAtATimeAndAgainAfterwards) {
    std::atomic<int> runs{0};
    std::atomic<bool> release{false};
    auto worker = std::make_shared<ScriptedWorker>([&](ScriptedWorker& self) {
        ++runs;
        while (!release) self.Sleep(1);
    });
    worker->Run();
    EXPECT_EQ(worker->State() == ThreadVDL::NotRunning, false) << "running as soon as Run returns";
    // The script still loops on release, so the second Run surely meets a running worker.
    EXPECT_THROW(worker->Run(), Framework::RuntimeException);
    release = true;
    ASSERT_TRUE(Finished(*worker));
    // Must be reset before the second Run, so that the new run waits for its own release instead
    // of the old one.
    release = false;
    worker->Run();
    release = true;
    ASSERT_TRUE(Finished(*worker));
    EXPECT_EQ(runs, 2);

    // Lives on the stack with no shared pointer owning it, so its thread would have nothing to
    // hold it by, and Run refuses.
    ScriptedWorker unshared([](ScriptedWorker&) {});
    EXPECT_THROW(unshared.Run(), Framework::RuntimeException);
}

// Called from the test's thread, the waiting methods throw rather than block. Current has no
// worker to name there, and ThrowIfKilled has no kill to report.
TEST(ThreadVDL, OnlyTheWorkerItselfWaits) {
    auto worker = std::make_shared<ScriptedWorker>([](ScriptedWorker&) {});
    EXPECT_THROW(worker->RequestGUIUpdate(true), Framework::RuntimeException);
    EXPECT_THROW(worker->Sleep(1), Framework::RuntimeException);
    EXPECT_EQ(ThreadVDL::Current(), nullptr);
    EXPECT_NO_THROW(ThreadVDL::ThrowIfKilled());
}

TEST(ThreadVDL, ASuspendedWorkerPausesUntilResumed) {
    std::atomic<int> ticks{0};
    auto worker = std::make_shared<ScriptedWorker>([&](ScriptedWorker& self) {
        for (;;) {
            ++ticks;
            self.Sleep(1);
        }
    });
    worker->Run();
    ASSERT_TRUE(ServeUntil(*worker, [&] { return ticks > 3; }));
    worker->Suspend();
    ASSERT_TRUE(ServeUntil(*worker, [&] { return worker->State() == ThreadVDL::Suspended; }));
    // Read only after the state is Suspended, when the script can no longer count; an earlier
    // reading could still be overtaken.
    const int paused = ticks;
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ticks, paused);
    worker->Resume();
    ASSERT_TRUE(ServeUntil(*worker, [&] { return ticks > paused + 3; }));
    // Suspended once more so that the kill meets a paused worker, not a looping one.
    worker->Suspend();
    ASSERT_TRUE(ServeUntil(*worker, [&] { return worker->State() == ThreadVDL::Suspended; }));
    worker->Kill();
    EXPECT_TRUE(Finished(*worker)) << "a kill ends a suspension";
}

TEST(ThreadVDL, AnExceptionGoesToTheMainThreadsUnhandledPath) {
    std::vector<std::string> caught;
    Qt::HANDLE handledOn = nullptr;
    Framework::Application::SetUnhandledExceptionHandler([&](std::exception_ptr error) {
        // Recorded to prove that the handler runs on the main thread and not on the worker that
        // threw.
        handledOn = QThread::currentThreadId();
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            caught.push_back(e.what());
        }
    });
    auto worker = std::make_shared<ScriptedWorker>(
        [](ScriptedWorker&) { throw Framework::OutOfBoundsException("the report failed"); });
    worker->Run();
    ASSERT_TRUE(Finished(*worker));
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The worker ends on its own, but its exception arrives through the main thread's event loop,
    // so events must be processed until the handler has run.
    while (caught.empty() && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(caught, std::vector<std::string>{"the report failed"});
    EXPECT_EQ(handledOn, QThread::currentThreadId());
}

TEST(ThreadVDL, AKillStopsAToolRunAndReapsTheTool) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    std::atomic<bool> returned{false};
    auto worker = std::make_shared<ScriptedWorker>([&](ScriptedWorker&) {
        QString output;
        // The fixture takes its steps in order: it writes its process id first and then hangs, so
        // the run can end only by the kill.
        GlobalMethods::TaskExecVDL(QStringLiteral(MERIVANE_TOOL_FIXTURE),
                                   {QStringLiteral("pidfile:") + pidFile, QStringLiteral("hang")}, output, true);
        returned = true;
    });
    worker->Run();
    // The fixture writes a .part file and renames it, so once this path exists it holds the
    // complete number.
    ASSERT_TRUE(ServeUntil(*worker, [&] { return QFile::exists(pidFile); }));
    QFile file(pidFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t pid = pid_t(file.readAll().trimmed().toLong());
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only asks whether the process exists.
    ASSERT_EQ(::kill(pid, 0), 0) << "the tool runs";
    worker->Kill();
    ASSERT_TRUE(Finished(*worker));
    EXPECT_FALSE(returned) << "the kill goes on past the tool run";
    errno = 0;
    // A zombie would still answer 0 here, so failure with ESRCH shows that the process was waited
    // for as well as killed.
    EXPECT_EQ(::kill(pid, 0), -1) << "killed and reaped: not even a zombie is left";
    EXPECT_EQ(errno, ESRCH);
}

} // namespace
