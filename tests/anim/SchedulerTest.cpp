// The scheduler: its list, its shared timer and its ticks, driven by hand
// on a hand-stepped clock (the timer is fired by calling its Event_Action),
// and once on the real timer and clock.
#include <QEvent>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnimFixture.h"
#include "anim/AKMoveTask.h"
#include "anim/AKTask.h"
#include "anim/AKTimer.h"
#include "platform/app/Exceptions.h"

using AKCore::AKRect;

namespace {

using Log = std::vector<std::string>;

// A task that logs its frames and completes after a given time.
class Probe : public AKTask {
public:
    // Times are in microseconds. Without a clock the frames take no time; with one, an in-between
    // frame moves it forward by frameCost.
    Probe(std::string name, QObject* item, double durationMicroseconds, Log* log,
          std::shared_ptr<FakeClock> clock = nullptr, double frameCost = 0)
        : mName(std::move(name)), mDuration(durationMicroseconds), mLog(log), mClock(std::move(clock)),
          mFrameCost(frameCost) {
        SetItem(item);
    }
    // A duration of 0 is already met in the tick that starts the task, so such a probe gets its
    // frame and its completion in a single tick.
    bool HasCompleted() const override { return RunTime() >= mDuration; }
    // The log entry is written before the possible throw, so a failing frame still leaves its
    // trace. Final frames never advance the clock.
    void Perform(bool isFinal) override {
        mLog->push_back((isFinal ? "final " : "frame ") + mName);
        if (mThrowOnFrame) throw Framework::RuntimeException("frame failed");
        if (!isFinal && mClock) mClock->Advance(mFrameCost);
    }
    // Logs the completion callback as "done <name>".
    void LogCompletion() {
        // The log pointer and a copy of the name are captured instead of the probe, so the
        // callback does not reach back into the object that stores it. It replaces a callback set
        // earlier.
        OnCompleteAction = [log = mLog, name = mName](const std::shared_ptr<AKTask>&) { log->push_back("done " + name); };
    }
    bool mThrowOnFrame = false;

private:
    std::string mName;
    double mDuration;
    // Borrowed: the log must outlive the probe.
    Log* mLog;
    std::shared_ptr<FakeClock> mClock;
    double mFrameCost;
};

// Fixture for the tests below. The task list and the timer are reached through AKCore's free
// functions, so a test sees the same ones that Run and Animate change.
class Scheduler : public AnimFixture {
protected:
    // One firing of the timer.
    static void Tick() {
        // Holding a reference keeps the timer alive through its own action, which may release the
        // scheduler's hold on it. The assertion below leaves only this helper, not the calling
        // test.
        const std::shared_ptr<AKTimer> timer = AKCore::AnimTimer();
        ASSERT_NE(timer, nullptr);
        timer->Event_Action();
    }

    // Probes get the fixture's clock, the one the scheduler reads, so a frame's cost shows in the
    // times the scheduler records.
    std::shared_ptr<Probe> MakeProbe(const std::string& name, QObject* item, double duration, double frameCost = 0) {
        return std::make_shared<Probe>(name, item, duration, &log, clock, frameCost);
    }

    // Plain pointers, in list order, for comparing against the expected tasks. They do not keep
    // the tasks alive.
    static std::vector<AKTask*> Listed() {
        std::vector<AKTask*> listed;
        for (const auto& t : AKCore::Tasks()) listed.push_back(t.get());
        return listed;
    }

    Log log;
    // Two separate items: tasks for the same item wait for one another, tasks for different items
    // run side by side.
    QObject item1;
    QObject item2;
};

TEST_F(Scheduler, IsIdleUntilARunMakesOneRepeatingTenMillisecondTimer) {
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    EXPECT_TRUE(AKCore::Tasks().empty());
    EXPECT_EQ(AKCore::FPS(), 32);
    // One second of 1'000'000 microseconds over 32 frames. The timer's 10 ms period is shorter, so
    // it fires several times for one frame.
    EXPECT_EQ(AKCore::FramePeriod(), 31'250);

    auto a = MakeProbe("a", &item1, 1'000'000);
    AKCore::Run(a);
    const std::shared_ptr<AKTimer> timer = AKCore::AnimTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Period(), 10);
    EXPECT_EQ(timer->Mode(), 2);
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(timer->isSingleShot());
    EXPECT_EQ(Listed(), std::vector<AKTask*>{a.get()});
    EXPECT_FALSE(a->HasStarted()); // the tick starts it

    auto b = MakeProbe("b", &item2, 1'000'000);
    AKCore::Run(b);
    EXPECT_EQ(AKCore::AnimTimer(), timer); // one timer serves every task
    EXPECT_EQ(Listed(), (std::vector<AKTask*>{a.get(), b.get()}));
}

// The local reference keeps the stopped timer alive for inspection after the scheduler has let it
// go. A second Stop has no timer left to stop and raises.
TEST_F(Scheduler, StartKeepsATimerThereAndStopReleasesIt) {
    AKCore::Start();
    const std::shared_ptr<AKTimer> timer = AKCore::AnimTimer();
    ASSERT_NE(timer, nullptr);
    AKCore::Start();
    EXPECT_EQ(AKCore::AnimTimer(), timer);
    AKCore::Stop();
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(timer->Mode(), 0);
    EXPECT_THROW(AKCore::Stop(), Framework::NilObjectException);
}

TEST_F(Scheduler, TheFirstTickStartsTheTaskAndGivesItAFrame) {
    auto a = MakeProbe("a", &item1, 1'000'000, 700);
    AKCore::Run(a);
    clock->Advance(1'000);
    Tick();
    // The start time is taken before the frame is performed, so the frame's cost of 700 is not in
    // it, whereas it is in LastFrameTime.
    EXPECT_EQ(a->StartTime(), 10'001'000);
    EXPECT_EQ(log, Log{"frame a"});
    EXPECT_EQ(a->LastFrameTime, 10'001'700); // read after the frame
}

TEST_F(Scheduler, FramesComeOncePerFramePeriodEveryFourthTick) {
    auto a = MakeProbe("a", &item1, 10'000'000);
    AKCore::Run(a);
    std::vector<int> framedTicks;
    for (int tick = 0; tick < 12; ++tick) {
        const std::size_t before = log.size();
        Tick();
        if (log.size() > before) framedTicks.push_back(tick);
        clock->Advance(10'000);
    }
    // After a frame the next three ticks come 10, 20 and 30 ms later, short of the 31.25 ms
    // period; the fourth, at 40 ms, passes it. The wait then counts from that frame, so the
    // pattern repeats.
    EXPECT_EQ(framedTicks, (std::vector<int>{0, 4, 8}));
}

TEST_F(Scheduler, TheFrameGateOpensAtExactlyOnePeriod) {
    auto a = MakeProbe("a", &item1, 10'000'000);
    AKCore::Run(a);
    Tick();
    // One microsecond short of the period gives no frame; the next microsecond completes it, so
    // the comparison includes equality.
    clock->Advance(31'249);
    Tick();
    EXPECT_EQ(log.size(), 1u);
    clock->Advance(1);
    Tick();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(Scheduler, AZeroDurationMoveIsDoneInItsFirstTick) {
    const AKRect target{300, 250, 320, 200};
    AKCore::Animate(window.get(), target, 0, 0);
    ASSERT_EQ(AKCore::Tasks().size(), 1u);
    // Kept here because the list drops its reference when the task completes, and the task is
    // examined afterwards.
    const std::shared_ptr<AKTask> task = AKCore::Tasks().front();
    std::vector<AKTask*> called;
    task->OnCompleteAction = [&](const std::shared_ptr<AKTask>& finished) { called.push_back(finished.get()); };
    Tick();
    EXPECT_TRUE(task->HasStarted());
    // Zero would mean no frame had been recorded; the hand-driven clock starts at 10'000'000, so a
    // recorded time cannot be zero.
    EXPECT_NE(task->LastFrameTime, 0); // it had its in-between frame
    EXPECT_EQ(called, std::vector<AKTask*>{task.get()});
    EXPECT_TRUE(AKCore::Tasks().empty());
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    EXPECT_EQ(AKCore::AKBounds(window.get()), target);
}

TEST_F(Scheduler, AWindowAndAControlMoveFrameByFrameAndEndOnTheirTargets) {
    // The window from (100, 120, 400, 300), the button from (35, 46, 80, 24),
    // both linear over one second.
    const AKRect windowTarget{300, 250, 500, 400};
    // The button's bounds are counted from the window, not from its panel: the panel is at (30,
    // 40) and the button at (5, 6) within it, hence (35, 46).
    const AKRect buttonTarget{135, 146, 180, 74};
    ASSERT_EQ(AKCore::AKBounds(window.get()), (AKRect{100, 120, 400, 300}));
    AKCore::Animate(window.get(), windowTarget, 1, 0);
    AKCore::Run(std::make_shared<AKMoveTask>(button, buttonTarget, 1, 0));
    ASSERT_EQ(AKCore::Tasks().size(), 2u);

    // Ticks every 10 ms; frames come at every fourth, the last at 960 ms.
    for (int tick = 0; tick < 100; ++tick) {
        Tick();
        ASSERT_NE(AKCore::AnimTimer(), nullptr) << tick;
        // Tick 52 is a multiple of four and so brings a frame. The window's top is 120 + 0.52 *
        // 130 = 187.6, which must be rounded to 188 and not cut to 187.
        if (tick == 52) {
            // 0.52 of the way.
            EXPECT_EQ(AKCore::AKBounds(window.get()), (AKRect{204, 188, 452, 352}));
            EXPECT_EQ(AKCore::AKBounds(button), (AKRect{87, 98, 132, 50}));
        }
        clock->Advance(10'000);
    }
    // The clock now stands at one second but no tick has seen it; the window is still where the
    // 960 ms frame put it.
    EXPECT_NE(AKCore::AKBounds(window.get()), windowTarget);
    Tick(); // at one second: both complete
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    EXPECT_TRUE(AKCore::Tasks().empty());
    EXPECT_EQ(AKCore::AKBounds(window.get()), windowTarget);
    EXPECT_EQ(AKCore::AKBounds(button), buttonTarget);
    // The window system agrees.
    EXPECT_TRUE(ProcessUntil([&] { return AKCore::AKBounds(window.get()) == windowTarget; }, 2000));
    // A late answer from the window system could still move the window, so events are processed
    // for a while before the bounds are compared again.
    Settle();
    EXPECT_EQ(AKCore::AKBounds(window.get()), windowTarget);
}

TEST_F(Scheduler, ASecondMoveOfTheSameWindowWaitsAndStartsFromTheFirstsTarget) {
    const AKRect first{200, 200, 300, 200};
    const AKRect second{50, 60, 350, 250};
    AKCore::Animate(window.get(), first, 0.1, 0);
    AKCore::Animate(window.get(), second, 0.1, 5);
    // Only the first move is listed. The second hangs behind it as its next task, since both have
    // the same item.
    ASSERT_EQ(AKCore::Tasks().size(), 1u);
    const std::shared_ptr<AKTask> a = AKCore::Tasks().front();
    const std::shared_ptr<AKTask> b = a->NextTask();
    ASSERT_NE(b, nullptr);

    Tick();
    clock->Advance(100'000);
    Tick(); // the first completes and the second is run
    EXPECT_EQ(AKCore::AKBounds(window.get()), first);
    EXPECT_EQ(Listed(), std::vector<AKTask*>{b.get()});
    EXPECT_FALSE(b->HasStarted());

    clock->Advance(10'000);
    Tick();
    EXPECT_TRUE(b->HasStarted());
    // The starting rectangle is read when the task starts, not when it is made. Otherwise the
    // second move would begin from (100, 120, 400, 300) and the window would jump back.
    EXPECT_EQ(std::static_pointer_cast<AKMoveTask>(b)->OriginalRect(), first);
    clock->Advance(100'000);
    Tick();
    EXPECT_EQ(AKCore::AKBounds(window.get()), second);
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
}

TEST_F(Scheduler, FramesGoInListOrderAndCompletionsFromTheEnd) {
    auto a = MakeProbe("a", &item1, 0);
    auto b = MakeProbe("b", &item2, 0);
    a->LogCompletion();
    b->LogCompletion();
    AKCore::Run(a);
    AKCore::Run(b);
    Tick();
    // In-between frames go forwards through the list, then completions go backwards. For one task
    // the final frame comes before its callback, and b is finished with both before a begins.
    EXPECT_EQ(log, (Log{"frame a", "frame b", "final b", "done b", "final a", "done a"}));
}

TEST_F(Scheduler, TheCallbackComesAfterTheRemovalAndAfterTheNextTaskRuns) {
    auto a = MakeProbe("a", &item1, 0);
    auto b = MakeProbe("b", &item1, 0);
    AKCore::Run(a);
    AKCore::Run(b);
    EXPECT_EQ(Listed(), std::vector<AKTask*>{a.get()});
    // The checks sit inside the callback and would pass unnoticed if it were not called, so the
    // flag is checked as well.
    bool called = false;
    a->OnCompleteAction = [&](const std::shared_ptr<AKTask>& finished) {
        called = true;
        EXPECT_EQ(finished, a);
        EXPECT_EQ(finished->NextTask(), b);
        EXPECT_EQ(Listed(), std::vector<AKTask*>{b.get()});
    };
    Tick();
    EXPECT_TRUE(called);
    EXPECT_NE(AKCore::AnimTimer(), nullptr); // b still runs
    // b was listed by the previous tick but not started in it; this one gives it its frame and its
    // completion.
    Tick();
    EXPECT_EQ(log, (Log{"frame a", "final a", "frame b", "final b"}));
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
}

TEST_F(Scheduler, ATaskRunFromACallbackKeepsTheTimerAndWaitsForTheNextTick) {
    auto a = MakeProbe("a", &item1, 0);
    auto c = MakeProbe("c", &item2, 0);
    a->OnCompleteAction = [&](const std::shared_ptr<AKTask>&) { AKCore::Run(c); };
    AKCore::Run(a);
    const std::shared_ptr<AKTimer> timer = AKCore::AnimTimer();
    Tick();
    // The tick releases the timer when the list is empty at its end. The callback ran before that
    // and listed c, so the same timer goes on.
    EXPECT_EQ(AKCore::AnimTimer(), timer);
    EXPECT_EQ(Listed(), std::vector<AKTask*>{c.get()});
    EXPECT_FALSE(c->HasStarted());
    EXPECT_EQ(log, (Log{"frame a", "final a"}));
    Tick();
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
}

TEST_F(Scheduler, ATaskPastItsEndGetsAFrameBeyondItThenItsFinalFrame) {
    std::vector<AKRect> steps;
    struct Recorder : QObject {
        std::vector<AKRect>* steps;
        QWidget* w;
        // Records the bounds when a move event arrives, which catches both positions set within
        // one tick. Returning false lets the button handle the event as usual.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Move) steps->push_back(AKCore::AKBounds(w));
            return false;
        }
    } recorder;
    recorder.steps = &steps;
    recorder.w = button;
    button->installEventFilter(&recorder);

    // From (35, 46, 80, 24) by (100, 0, 0, 0) over 0.1 s, linear.
    AKCore::Run(std::make_shared<AKMoveTask>(button, AKRect{135, 46, 80, 24}, 0.1, 0));
    // At the start of the move the button is put where it already is, so no move event is recorded
    // for this tick.
    Tick();
    clock->Advance(200'000);
    Tick();
    // Twice the duration: the curve runs on to 235 before the target is set.
    ASSERT_EQ(steps.size(), 2u);
    // 35 + 100 * 2 = 235: progress is not capped at the end of the duration. The final frame then
    // sets the target, 135.
    EXPECT_EQ(steps[0].Left, 235);
    EXPECT_EQ(steps[1].Left, 135);
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{135, 46, 80, 24}));
    button->removeEventFilter(&recorder);
}

TEST_F(Scheduler, ATaskRunAgainAfterItCompletedKeepsItsStartTime) {
    auto a = MakeProbe("a", &item1, 50'000);
    AKCore::Run(a);
    Tick();
    // Kept for comparison: a second run does not reset it, so the time since the first start still
    // counts and the task is past its duration at once.
    const double started = a->StartTime();
    clock->Advance(50'000);
    Tick();
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    log.clear();

    AKCore::Run(a);
    // The last in-between frame came with the tick before, 10 ms ago, which is less than the frame
    // period.
    clock->Advance(10'000);
    Tick(); // the gate is shut: only the final frame
    EXPECT_EQ(a->StartTime(), started);
    EXPECT_EQ(log, Log{"final a"});
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);

    log.clear();
    AKCore::Run(a);
    clock->Advance(40'000);
    Tick(); // the gate is open: a frame past the end, then the final one
    EXPECT_EQ(log, (Log{"frame a", "final a"}));
    EXPECT_EQ(a->StartTime(), started);
}

TEST_F(Scheduler, RunningAQueuedTaskAgainLeavesItWhereItIs) {
    auto a = MakeProbe("a", &item1, 0);
    auto b = MakeProbe("b", &item2, 0);
    a->SetNextTask(b); // b, for another item, waits behind a
    AKCore::Run(a);
    AKCore::Run(a);
    AKCore::Run(b);
    // b already waits behind a, so running it neither lists it a second time nor queues it again.
    // A task queued behind itself would never let the list run empty.
    EXPECT_EQ(Listed(), std::vector<AKTask*>{a.get()});
    EXPECT_EQ(a->NextTask(), b);
    EXPECT_EQ(b->NextTask(), nullptr);
    Tick();
    Tick();
    EXPECT_EQ(log, (Log{"frame a", "final a", "frame b", "final b"}));
    EXPECT_EQ(AKCore::AnimTimer(), nullptr); // nothing runs on for ever
}

TEST_F(Scheduler, AnExceptionFromACallbackLeavesTheListAndTheTimerAsTheyAre) {
    auto a = MakeProbe("a", &item1, 0);
    a->OnCompleteAction = [](const std::shared_ptr<AKTask>&) { throw Framework::RuntimeException("callback failed"); };
    AKCore::Run(a);
    EXPECT_THROW(Tick(), Framework::RuntimeException);
    // The task was taken off the list before its callback was called, so the exception cannot
    // leave it there to complete again.
    EXPECT_TRUE(AKCore::Tasks().empty());
    ASSERT_NE(AKCore::AnimTimer(), nullptr); // the tick ended before its last step
    // With an empty list this tick has nothing to run and reaches the step that releases the
    // timer.
    Tick();
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
}

TEST_F(Scheduler, AnExceptionFromAFrameLeavesTheTaskListed) {
    auto a = MakeProbe("a", &item1, 0);
    auto b = MakeProbe("b", &item2, 0);
    a->mThrowOnFrame = true;
    AKCore::Run(a);
    AKCore::Run(b);
    EXPECT_THROW(Tick(), Framework::RuntimeException);
    // The exception ends the tick during a's frame: b gets no frame, and neither task reaches its
    // completion.
    EXPECT_EQ(log, Log{"frame a"});
    EXPECT_EQ(Listed(), (std::vector<AKTask*>{a.get(), b.get()}));
    EXPECT_NE(AKCore::AnimTimer(), nullptr);
}

// Missing tasks and windows are refused before the timer or the list is touched, so a failed call
// leaves the scheduler idle.
TEST_F(Scheduler, NothingToRunRaisesBeforeAnythingIsMade) {
    EXPECT_THROW(AKCore::Run(nullptr), Framework::NilObjectException);
    EXPECT_THROW(AKCore::Animate(nullptr, AKRect{1, 2, 3, 4}, 1, 0), Framework::NilObjectException);
    EXPECT_THROW(AKCore::NewMoveTask(nullptr), Framework::NilObjectException);
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    EXPECT_TRUE(AKCore::Tasks().empty());
}

TEST_F(Scheduler, NewMoveTaskTargetsTheWindowAsItIsAndRunsNothing) {
    // The result is a move of no distance in no time; the caller sets its target, duration and
    // easing, then runs it.
    const std::shared_ptr<AKMoveTask> task = AKCore::NewMoveTask(window.get());
    EXPECT_EQ(task->Item(), window.get());
    EXPECT_EQ(task->NewRect, AKCore::AKBounds(window.get()));
    EXPECT_EQ(task->Duration, 0);
    EXPECT_EQ(task->EasingMethod, 0);
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    EXPECT_TRUE(AKCore::Tasks().empty());
}

TEST_F(Scheduler, AnimateListsAMoveTaskWithItsArguments) {
    AKCore::Animate(window.get(), AKRect{1, 2, 300, 400}, 0.5, 7);
    ASSERT_EQ(AKCore::Tasks().size(), 1u);
    const auto task = std::dynamic_pointer_cast<AKMoveTask>(AKCore::Tasks().front());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->Item(), window.get());
    EXPECT_EQ(task->NewRect, (AKRect{1, 2, 300, 400}));
    EXPECT_EQ(task->Duration, 0.5);
    EXPECT_EQ(task->EasingMethod, 7);
    EXPECT_FALSE(task->HasStarted());
}

TEST_F(Scheduler, AnItemThatIsNoWidgetStillRunsAndCompletes) {
    auto task = std::make_shared<AnyItemMoveTask>(button, AKRect{0, 0, 10, 10}, 0.05, 0);
    // The task was made for the button but now has a plain QObject, which has no bounds to move.
    // It still keeps time and calls back, and the button stays where it was.
    task->SetItem(&item1);
    bool called = false;
    task->OnCompleteAction = [&](const std::shared_ptr<AKTask>&) { called = true; };
    AKCore::Run(task);
    Tick();
    clock->Advance(50'000);
    Tick();
    EXPECT_TRUE(called);
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{35, 46, 80, 24}));
}

TEST_F(Scheduler, AControlDestroyedDuringItsMoveEndsTheTaskQuietly) {
    auto* label = new QWidget(window.get());
    label->setGeometry(10, 10, 50, 20);
    label->show();
    auto task = std::make_shared<AKMoveTask>(label, AKRect{100, 100, 60, 30}, 0.1, 0);
    bool called = false;
    task->OnCompleteAction = [&](const std::shared_ptr<AKTask>&) { called = true; };
    AKCore::Run(task);
    Tick();
    // Deleted between two ticks, while the task is listed. The tick after 40 ms is due for a frame
    // and the last one for the completion, so both meet an item that is gone.
    delete label;
    clock->Advance(40'000);
    Tick();
    clock->Advance(100'000);
    Tick();
    EXPECT_TRUE(called);
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
}

TEST_F(Scheduler, TheRealTimerCarriesAWindowAndAControlToTheirTargets) {
    // Takes the place of the fixture's hand-driven clock until the end of this test.
    Framework::ScopedClock realTime(Framework::SystemClock());
    const AKRect windowTarget{240, 180, 360, 260};
    const AKRect buttonTarget{60, 70, 120, 30};
    int done = 0;
    AKCore::Animate(window.get(), windowTarget, 0.25, 29);
    // The callback can be set after Animate because the timer fires only while events are
    // processed, which begins with ProcessUntil below.
    AKCore::Tasks().front()->OnCompleteAction = [&](const std::shared_ptr<AKTask>&) { ++done; };
    auto move = std::make_shared<AKMoveTask>(button, buttonTarget, 0.2, 14);
    move->OnCompleteAction = [&](const std::shared_ptr<AKTask>&) { ++done; };
    AKCore::Run(move);

    // The condition is checked between rounds of event processing, so the tick that raised the
    // count to 2 has ended and released the timer by the time this returns.
    ASSERT_TRUE(ProcessUntil([&] { return done == 2; }, 10'000));
    EXPECT_NE(move->LastFrameTime, 0);
    EXPECT_EQ(AKCore::AnimTimer(), nullptr);
    EXPECT_EQ(AKCore::AKBounds(button), buttonTarget);
    EXPECT_TRUE(ProcessUntil([&] { return AKCore::AKBounds(window.get()) == windowTarget; }, 2000));
    Settle();
    EXPECT_EQ(AKCore::AKBounds(window.get()), windowTarget);
}

} // namespace
