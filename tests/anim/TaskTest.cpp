// Tasks, their chains, the bounds of windows and controls, and the move task.
#include <QEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "AnimFixture.h"
#include "anim/AKMoveTask.h"
#include "anim/AKTask.h"
#include "platform/app/Exceptions.h"

using AKCore::AKRect;

namespace {

// A task whose item can be anything.
class ItemTask : public AKTask {
public:
    using AKTask::SetItem;
};

// Counts its Started events and the start time each one saw.
class StartedProbe : public AKTask {
public:
    // Each Start() adds one entry. The value is read inside the event, so it is the new start time
    // only if Start() records the time before it raises Event_Started.
    std::vector<double> seen;

protected:
    void Event_Started() override { seen.push_back(StartTime()); }
};

// Records every bounds the control passes through, from its own events.
class BoundsRecorder : public QObject {
public:
    // The recorder only watches the widget and does not own it. Being a QObject, it is taken off
    // the widget's filter list when it is destroyed at the end of the test.
    explicit BoundsRecorder(QWidget* w) : mWidget(w) { w->installEventFilter(this); }
    std::vector<AKRect> steps;

protected:
    // Qt sends both events after the geometry has changed, so the bounds read here are already the
    // new ones. Returning false lets the widget handle the event as usual.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Move && e->type() != QEvent::Resize) return false;
        // Qt may deliver one change twice: keep each state once.
        const AKRect now = AKCore::AKBounds(mWidget);
        // The empty test must come first, because back() on an empty vector is undefined.
        if (steps.empty() || steps.back() != now) steps.push_back(now);
        return false;
    }

private:
    QWidget* mWidget;
};

// Only NilObjectException is caught, so any other exception leaves the helper and fails the test.
// The text returned when nothing is raised matches none of the expected messages, so a missing
// exception fails the comparison too.
template <typename F> std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const Framework::NilObjectException& e) {
        return e.Message();
    }
    return "(nothing raised)";
}

using Bounds = AnimFixture;

TEST_F(Bounds, ReadsAControlInItsWindowsCoordinatesAndAWindowOnTheScreen) {
    // The button stands at (5, 6) in a panel at (30, 40).
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{35, 46, 80, 24}));
    EXPECT_EQ(AKCore::AKBounds(panel), (AKRect{30, 40, 300, 200}));
    // A top-level window has no parent offset to add: what setGeometry took is read back
    // unchanged.
    window->setGeometry(150, 160, 320, 210);
    EXPECT_EQ(AKCore::AKBounds(window.get()), (AKRect{150, 160, 320, 210}));
}

TEST_F(Bounds, AssignmentSetsWidthHeightTopLeftInThisOrder) {
    BoundsRecorder recorder(button);
    AKCore::AKBounds(button, AKRect{50, 60, 100, 30});
    // The button starts at {35, 46, 80, 24}, and each row changes one more field. That start is
    // not in the list, because nothing is recorded before the first change. Setting all four at
    // once, or in another order, would give other rows.
    const std::vector<AKRect> expected = {
        {35, 46, 100, 24}, // width
        {35, 46, 100, 30}, // height
        {35, 60, 100, 30}, // top
        {50, 60, 100, 30}, // left
    };
    EXPECT_EQ(recorder.steps, expected);
}

TEST_F(Bounds, AssignmentPlacesANestedControlInWindowCoordinates) {
    AKCore::AKBounds(button, AKRect{50, 60, 100, 30});
    // The panel's offset is taken off before the button is placed: 50 - 30 = 20 and 60 - 40 = 20.
    EXPECT_EQ(button->geometry(), QRect(20, 20, 100, 30)); // within the panel at (30, 40)
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{50, 60, 100, 30}));
}

TEST_F(Bounds, AssignmentMovesAndSizesAWindowForGood) {
    const AKRect target{210, 190, 333, 222};
    AKCore::AKBounds(window.get(), target);
    // The new bounds must be readable at once, before any event is handled.
    EXPECT_EQ(AKCore::AKBounds(window.get()), target);
    // The window system agrees once it has answered.
    Settle();
    EXPECT_EQ(AKCore::AKBounds(window.get()), target);
}

TEST_F(Bounds, AWidgetOfFixedSizeTakesTheNewSize) {
    // This sets the minimum and the maximum size to 80 by 24. Qt clamps a plain resize to these
    // limits, so the assignment has to move them to reach 120 by 40.
    button->setFixedSize(80, 24);
    AKCore::AKBounds(button, AKRect{35, 46, 120, 40});
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{35, 46, 120, 40}));
    // The limits still coincide, so the widget is of fixed size at its new measure as well.
    EXPECT_EQ(button->minimumSize(), button->maximumSize());
}

TEST(BoundsOfNothing, RaiseTheNilObjectException) {
    // Reading and assigning are separate overloads, and each has to check the widget itself.
    EXPECT_THROW(AKCore::AKBounds(nullptr), Framework::NilObjectException);
    EXPECT_THROW(AKCore::AKBounds(nullptr, AKRect{1, 2, 3, 4}), Framework::NilObjectException);
}

TEST(CreateRect, FillsTheFieldsOfTheSameNames) {
    // Four different values, so two swapped arguments would show. The order is Left, Top, Width,
    // Height.
    EXPECT_EQ(AKCore::CreateRect(1, 2, 3, 4), (AKRect{1, 2, 3, 4}));
    const AKRect r = AKCore::CreateRect(-5, 6, 70, 80);
    EXPECT_EQ(r.Left, -5);
    EXPECT_EQ(r.Top, 6);
    EXPECT_EQ(r.Width, 70);
    EXPECT_EQ(r.Height, 80);
}

// --- Tasks ---

std::vector<AKTask*> Chain(const AKTask& head) {
    std::vector<AKTask*> chain;
    // The walk begins behind the head, so the head itself is not in the result. The limit of ten
    // turns a chain that loops into a failed comparison instead of an endless test.
    for (std::shared_ptr<AKTask> t = head.NextTask(); t && chain.size() < 10; t = t->NextTask()) chain.push_back(t.get());
    return chain;
}

TEST(TaskChain, AssignmentsAppendAtTheEndAndNoneChangesNothing) {
    auto a = std::make_shared<AKTask>();
    auto b = std::make_shared<AKTask>();
    auto c = std::make_shared<AKTask>();
    EXPECT_EQ(a->NextTask(), nullptr);
    a->SetNextTask(b);
    // The second assignment does not replace b: c goes behind it, giving a, b, c.
    a->SetNextTask(c);
    EXPECT_EQ(Chain(*a), (std::vector<AKTask*>{b.get(), c.get()}));
    // Null does not cut the chain off; what was appended stays.
    a->SetNextTask(nullptr);
    EXPECT_EQ(Chain(*a), (std::vector<AKTask*>{b.get(), c.get()}));
}

TEST(TaskChain, AChainNeverLeadsBackToItself) {
    auto a = std::make_shared<AKTask>();
    auto b = std::make_shared<AKTask>();
    auto c = std::make_shared<AKTask>();
    a->SetNextTask(b);
    a->SetNextTask(c);
    const std::vector<AKTask*> abc{b.get(), c.get()};
    // A task whose own chain leads back, the chain's head, or a task already
    // in the chain: each would make a loop, and each is left out.
    c->SetNextTask(a);
    // These checks are fatal because a loop would spoil the rest: a later append that looks for
    // the end of the chain might never find one.
    ASSERT_EQ(c->NextTask(), nullptr);
    a->SetNextTask(a);
    ASSERT_EQ(Chain(*a), abc);
    a->SetNextTask(b);
    ASSERT_EQ(Chain(*a), abc);
    b->SetNextTask(b);
    ASSERT_EQ(Chain(*a), abc);
}

TEST(TaskTime, AnUnstartedTaskCountsFromZero) {
    // Clock readings are in microseconds, so this one stands at four seconds. The scoped clock
    // takes the place of the real one until the test ends.
    auto clock = std::make_shared<FakeClock>(4'000'000);
    Framework::ScopedClock scoped(clock);
    AKTask task;
    EXPECT_FALSE(task.HasStarted());
    EXPECT_EQ(task.StartTime(), 0);
    // The run time is now minus the start, and the start is still 0: 4,000,000 - 0.
    EXPECT_EQ(task.RunTime(), 4'000'000);
    EXPECT_EQ(task.LastFrameTime, 0);
}

TEST(TaskTime, StartRecordsTheTimeAndRaisesStartedEachTime) {
    auto clock = std::make_shared<FakeClock>(4'000'000);
    Framework::ScopedClock scoped(clock);
    StartedProbe task;
    task.Start();
    EXPECT_TRUE(task.HasStarted());
    EXPECT_EQ(task.StartTime(), 4'000'000);
    clock->Advance(250);
    EXPECT_EQ(task.RunTime(), 250);
    clock->Advance(750);
    EXPECT_EQ(task.RunTime(), 1000); // read anew each time
    // A second start is allowed. It sets the start anew to 4,000,000 + 250 + 750 = 4,001,000 and
    // raises the event again.
    task.Start();
    EXPECT_EQ(task.StartTime(), 4'001'000);
    EXPECT_EQ(task.seen, (std::vector<double>{4'000'000, 4'001'000}));
}

TEST(TaskBase, FramesAndCompletionAreLeftToSubclasses) {
    AKTask task;
    // The base class raises for an ordinary frame and for the final one alike, so the flag makes
    // no difference.
    EXPECT_EQ(MessageOf([&] { task.Perform(false); }), "Subclasses of AKTask must override the Perform method.");
    EXPECT_EQ(MessageOf([&] { task.Perform(true); }), "Subclasses of AKTask must override the Perform method.");
    EXPECT_EQ(MessageOf([&] { (void)task.HasCompleted(); }),
              "Subclasses of AKTask must override the HasCompleted method.");
}

TEST(TaskBase, ANilItemIsRefusedAndTheItemKept) {
    ItemTask task;
    QObject item;
    task.SetItem(&item);
    // The null must be refused before the stored item is touched, or the old one would be lost.
    EXPECT_EQ(MessageOf([&] { task.SetItem(nullptr); }), "AKTask must receive a non-nil item to animate.");
    EXPECT_EQ(task.Item(), &item);
}

TEST(TaskBase, TheIdentifierIsAOneAndNineRandomDigits) {
    AKTask fresh;
    // Constructing the object in C++ does not draw an identifier; only the separate Constructor()
    // call below does.
    EXPECT_EQ(fresh.UniqueID(), 0);
    std::set<std::int32_t> ids;
    for (int i = 0; i < 20; ++i) {
        AKTask task;
        task.Constructor();
        // A leading 1 and nine free digits give 1,000,000,000 to 1,999,999,999, which fits below
        // the 32-bit limit of 2,147,483,647.
        EXPECT_GE(task.UniqueID(), 1'000'000'000);
        EXPECT_LE(task.UniqueID(), 1'999'999'999);
        ids.insert(task.UniqueID());
    }
    // Random numbers may repeat, so the test asks for more than one distinct value among the
    // twenty, not for twenty.
    EXPECT_GT(ids.size(), 1u);
}

// --- The move task ---

using MoveTask = AnimFixture;

TEST_F(MoveTask, MadeWithOnlyItsItemItTargetsWhereTheItemIsAndStaysThere) {
    // A nested control and a top-level window are both tried, since their bounds are read in
    // different coordinates. The cast gives the list one element type.
    for (QWidget* item : {static_cast<QWidget*>(button), window.get()}) {
        const AKRect before = AKCore::AKBounds(item);
        AKMoveTask task(item);
        EXPECT_EQ(task.Item(), item);
        EXPECT_EQ(task.NewRect, before);
        EXPECT_EQ(task.Duration, 0);
        EXPECT_EQ(task.EasingMethod, 0);
        EXPECT_EQ(task.UniqueID(), 0);
        task.Start();
        // With a duration of 0 this in-between frame has no usable fraction and must leave the
        // item alone. The final frame then assigns NewRect, which equals the present bounds.
        task.Perform(false);
        EXPECT_EQ(AKCore::AKBounds(item), before);
        task.Perform(true);
        EXPECT_EQ(AKCore::AKBounds(item), before);
    }
}

TEST_F(MoveTask, TheFullConstructorTakesTargetDurationAndCurve) {
    AKMoveTask task(button, AKRect{1, 2, 3, 4}, 0.75, 12);
    EXPECT_EQ(task.Item(), button);
    EXPECT_EQ(task.NewRect, (AKRect{1, 2, 3, 4}));
    EXPECT_EQ(task.Duration, 0.75);
    EXPECT_EQ(task.EasingMethod, 12);
    // The start rectangle is taken by Start(), not by the constructor, so it is still all zeros.
    EXPECT_EQ(task.OriginalRect(), AKRect{});
    EXPECT_EQ(task.UniqueID(), 0);
}

TEST(MoveTaskOfNothing, RaisesTheNilItemMessage) {
    // Reading the bounds of a null widget raises the same exception type, so the text is what
    // shows that the item check came first.
    EXPECT_EQ(MessageOf([] { AKMoveTask task(nullptr); }), "AKTask must receive a non-nil item to animate.");
    EXPECT_EQ(MessageOf([] { AKMoveTask task(nullptr, AKRect{}, 1, 0); }),
              "AKTask must receive a non-nil item to animate.");
}

TEST_F(MoveTask, CompletesWhenTheDurationHasPassedExactly) {
    // The duration is in seconds and the clock in microseconds: 0.5 is 500,000. One microsecond
    // less is not complete, exactly 500,000 is.
    AKMoveTask task(button, AKRect{0, 0, 10, 10}, 0.5, 0);
    task.Start();
    clock->Advance(499'999);
    EXPECT_FALSE(task.HasCompleted());
    clock->Advance(1);
    EXPECT_TRUE(task.HasCompleted());
}

TEST_F(MoveTask, StartsFromWhereTheItemIsWhenItStarts) {
    AKMoveTask task(button, AKRect{235, 150, 130, 44}, 1, 0);
    // The panel stands at (30, 40), so 30 + 15 = 45 and 40 + 16 = 56.
    button->move(15, 16); // someone else moves it before the start: (45, 56) in the window
    task.Start();
    EXPECT_EQ(task.OriginalRect(), (AKRect{45, 56, 80, 24}));
    // Target minus start, field by field: 235 - 45, 150 - 56, 130 - 80 and 44 - 24.
    EXPECT_EQ(task.Delta(), (AKRect{190, 94, 50, 20}));
}

// In-between frames at half the duration, from the button's (35, 46, 80, 24)
// by (200, 104, 40, 16): the curve's unit value at one half, from its formula.
struct HalfwayCase {
    std::int32_t method;
    double unit;
};

class MoveTaskHalfway : public AnimFixture, public testing::WithParamInterface<HalfwayCase> {};

TEST_P(MoveTaskHalfway, AnInBetweenFrameSetsTheEasedBounds) {
    const double u = GetParam().unit;
    AKMoveTask task(button, AKRect{235, 150, 120, 40}, 2, GetParam().method);
    task.Start();
    clock->Advance(1'000'000);
    task.Perform(false);
    // For a unit of 0.25 this gives 35 + 50 = 85, 46 + 26 = 72, 80 + 10 = 90 and 24 + 4 = 28. The
    // units in the table all give whole numbers, so the cast drops no fraction.
    const AKRect expected{static_cast<std::int32_t>(35 + 200 * u), static_cast<std::int32_t>(46 + 104 * u),
                          static_cast<std::int32_t>(80 + 40 * u), static_cast<std::int32_t>(24 + 16 * u)};
    EXPECT_EQ(AKCore::AKBounds(button), expected);
    // The clock still stands at half the duration. The final frame takes the target itself,
    // whatever the time and the curve say.
    task.Perform(true);
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{235, 150, 120, 40}));
}

INSTANTIATE_TEST_SUITE_P(Curves, MoveTaskHalfway,
                         testing::Values(HalfwayCase{0, 0.5},     // linear
                                         HalfwayCase{1, 0.25},    // u^2
                                         HalfwayCase{4, 0.125},   // u^3
                                         HalfwayCase{5, 0.875},   // 1 - (1 - u)^3
                                         HalfwayCase{2, 0.75},    // 1 - (1 - u)^2
                                         HalfwayCase{3, 0.5},     // in-out curves: half way
                                         HalfwayCase{18, 0.5},
                                         HalfwayCase{30, 0.5}),   // bounce in-out: half way
                         [](const testing::TestParamInfo<HalfwayCase>& info) {
                             return "Method" + std::to_string(info.param.method);
                         });

// Reads the clock for each field and moves it on by a tenth of the duration.
class SteppingMoveTask : public AKMoveTask {
public:
    SteppingMoveTask(QWidget* item, const AKRect& target, std::shared_ptr<FakeClock> clock)
        : AKMoveTask(item, target, 1, 0), mClock(std::move(clock)) {}
    // The time is read before the clock moves, so the caller gets the present value and the next
    // caller one that is 0.1 s later. The frame must reach this override through the virtual call.
    double RunTime() const override {
        const double t = AKMoveTask::RunTime();
        if (mStepping) mClock->Advance(100'000);
        return t;
    }
    // Off until the task has started and the clock stands at 0.2, so that earlier reads of the run
    // time do not shift the sequence.
    bool mStepping = false;

private:
    std::shared_ptr<FakeClock> mClock;
};

TEST_F(MoveTask, EachFieldReadsTheElapsedTimeAnewTopLeftWidthHeight) {
    // From (35, 46, 80, 24) by (200, 100, 50, 20), linear over one second.
    SteppingMoveTask task(button, AKRect{235, 146, 130, 44}, clock);
    task.Start();
    clock->Advance(200'000);
    task.mStepping = true;
    // The changes are 200 * 0.3 = 60 for Left, 100 * 0.2 = 20 for Top, 50 * 0.4 = 20 for Width and
    // 20 * 0.5 = 10 for Height. A frame that read the time once would use 0.2 for all four.
    task.Perform(false);
    // Top at 0.2, Left at 0.3, Width at 0.4, Height at 0.5 of the duration.
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{35 + 60, 46 + 20, 80 + 20, 24 + 10}));
}

TEST_F(MoveTask, ACurveOutsideTheTableGivesZerosAndTheFinalFrameStillArrives) {
    AKMoveTask task(button, AKRect{235, 150, 120, 40}, 1, 77);
    task.Start();
    clock->Advance(300'000);
    task.Perform(false);
    // The whole value becomes 0, not just the change: the start rectangle is not added for an
    // unknown curve.
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{0, 0, 0, 0}));
    task.Perform(true);
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{235, 150, 120, 40}));
}

TEST_F(MoveTask, AZeroDurationFrameLeavesTheItemWhereItIs) {
    // 0 / 0 is no number: no field may take it.
    AKMoveTask task(button, AKRect{235, 150, 120, 40}, 0, 0);
    task.Start();
    // The clock has not moved since the start, so the run time is 0 as well. Converting the
    // resulting NaN to an integer would be undefined in C++, so it has to be caught before the
    // cast.
    task.Perform(false);
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{35, 46, 80, 24}));
    task.Perform(true);
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{235, 150, 120, 40}));
}

TEST_F(MoveTask, AValueBeyond32BitsLeavesItsFieldWhereItIs) {
    // easeInExpo ten durations on: the change times 2^90 for every field
    // but the height, which does not change.
    AKMoveTask task(button, AKRect{235, 150, 120, 24}, 1, 16);
    // The exponent is 10 * (10 - 1) = 90. Even the smallest change, 16 for the height in other
    // tests, is 0 here, so the height works out as 24 + 0 and stays.
    task.Start();
    clock->Advance(10'000'000);
    task.Perform(false);
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{35, 46, 80, 24}));
    task.Perform(true);
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{235, 150, 120, 24}));
}

// Hands in its own start rectangle.
class FixedStartMoveTask : public AKMoveTask {
public:
    using AKMoveTask::AKMoveTask;
    // Delta() has to ask this virtual method for the start, which lets the test choose values no
    // real widget could have.
    AKRect OriginalRect() const override { return mStart; }
    AKRect mStart;
};

TEST_F(MoveTask, DeltaSubtractsTheOriginalRectIn32BitArithmetic) {
    // Left is 2,147,483,647 - (-1), which wraps to -2,147,483,648. Height is 0 - (-2,147,483,648),
    // which wraps back to the same number. Signed overflow is undefined in C++, so the wrapping
    // has to be deliberate.
    FixedStartMoveTask task(button, AKRect{std::numeric_limits<std::int32_t>::max(), 10, 5, 0}, 1, 0);
    task.mStart = AKRect{-1, 20, 5, std::numeric_limits<std::int32_t>::min()};
    EXPECT_EQ(task.Delta(), (AKRect{std::numeric_limits<std::int32_t>::min(), -10, 0,
                                    std::numeric_limits<std::int32_t>::min()}));
}

TEST_F(MoveTask, AnItemThatIsNoWidgetIsLeftAlone) {
    // The task begins with a widget and is then handed a plain QObject, which has no bounds to
    // read or set.
    AnyItemMoveTask task(button, AKRect{235, 150, 120, 40}, 1, 0);
    QObject plain;
    task.SetItem(&plain);
    task.Start();
    EXPECT_EQ(task.OriginalRect(), AKRect{});
    EXPECT_EQ(task.GetCurrentRect(), AKRect{});
    clock->Advance(500'000);
    task.Perform(false);
    task.SetRectNow(AKRect{1, 2, 3, 4});
    task.Perform(true);
    // The button was the task's first item; no frame may fall back to it.
    EXPECT_EQ(AKCore::AKBounds(button), (AKRect{35, 46, 80, 24}));
}

TEST_F(MoveTask, AnItemDestroyedDuringTheAnimationReadsAsNone) {
    auto* label = new QWidget(window.get());
    label->setGeometry(10, 10, 50, 20);
    AKMoveTask task(label, AKRect{100, 100, 60, 30}, 1, 0);
    task.Start();
    // Deleting a child by hand also takes it out of its parent, so the window does not delete it
    // again. The task has to notice this by itself, as nobody tells it.
    delete label;
    EXPECT_EQ(task.Item(), nullptr);
    EXPECT_EQ(task.GetCurrentRect(), AKRect{});
    clock->Advance(500'000);
    // There is nothing left to compare; the two frames pass if they return without touching the
    // destroyed widget or raising.
    task.Perform(false);
    task.Perform(true);
}

} // namespace
