// The frame timer and the surface's run control, on a surface opened over a
// recording GL. Ticks are driven by hand; the loops run on stepped clocks.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include "SpriteTestSupport.h"
#include "platform/app/Application.h"
#include "platform/app/Exceptions.h"
#include "gl/RBGLContext.h"
#include "sprites/SpriteTimer.h"

using namespace SpriteTest;
namespace KeyCode = Framework::KeyCode;
using Framework::Keyboard;
using RBGLSprites::private_sprite_timer;

namespace {

// The tests here check when frames run and what ends a run, both for the asynchronous timer and
// for the blocking loop. The fixture counts the frames of an opened surface, keeps their elapsed
// times and lets a test act inside a frame through onFrame. Timer tests mostly call Event_Action
// themselves, so a tick happens exactly where the test wants it; loop tests call Run(false, ...),
// which returns only when something in a frame or an event stops it. Time comes from a clock that
// the test moves, or that steps at each read, except where real ticks are wanted.
struct TimerTest : ::testing::Test, OpenSurfaceFixture {
    int frames = 0;
    std::vector<double> elapsed;
    // May be empty. It runs after frames has been counted up, so inside it the first frame sees
    // frames == 1.
    std::function<void()> onFrame;

    void SetUp() override {
        QObject::connect(surface, &RBGLSpriteSurface::NextFrame, [this](double e) {
            ++frames;
            elapsed.push_back(e);
            if (onFrame) onFrame();
        });
    }
    // Asks the surface on each call, so a test that deletes its surface has to take the pointer
    // beforehand.
    private_sprite_timer* Timer() const { return surface->FrameTimer(); }
};

} // namespace

// The period is speed * 1000 / 60 cut to whole milliseconds: 1 gives 16.67 and so 16, 1.5 gives
// exactly 25. A result too large for an int, as from 1e30, is held at the largest int rather than
// overflowing.
TEST(SpriteTimerPeriod, FrameSpeedInSixtiethsWithTheFractionDropped) {
    struct Case {
        float speed;
        int ms;
    };
    const Case cases[] = {{1, 16}, {2, 33}, {3, 50}, {0.5f, 8}, {0, 0}, {1.5f, 25}, {60, 1000}, {1e30f, 2147483647}};
    for (const Case& c : cases) EXPECT_EQ(private_sprite_timer::Period(c.speed), c.ms) << c.speed;
}

// A key reads as down in a frame if it is held then, or was pressed since the frame before. In the
// case "pr", "", "" the key is already up when the first frame runs but still reads 1, then 0. Run
// forgets earlier taps yet keeps a key that is still held, and auto-repeat events neither press
// nor release anything.
TEST_F(TimerTest, AKeyPressedSinceTheLastFrameIsDownForTheNextFrameOnly) {
    // Key events of the up arrow before the run starts and before each frame
    // (p press, r release, A and R the press and release of an auto-repeat),
    // and what KeyTest reads in each frame.
    struct Case {
        const char* name;
        const char* beforeRun;
        std::vector<const char*> beforeFrame;
        const char* reads;
    };
    const Case cases[] = {
        {"a tap between two frames", "", {"pr", "", ""}, "100"},
        {"two taps between two frames count once", "", {"prpr", ""}, "10"},
        {"a key held over two frames", "", {"p", "", "r", ""}, "1100"},
        {"let go and pressed again between frames", "", {"p", "rp", "r", ""}, "1100"},
        {"a tap before the run started", "pr", {"", ""}, "00"},
        {"a key held since before the run", "p", {"", "r", ""}, "100"},
        {"auto-repeat alone", "", {"A", "RA", "R"}, "000"},
        {"auto-repeat of a held key", "", {"p", "RA", "RAr", ""}, "1100"},
    };
    const auto send = [this](const char* events) {
        for (const char* e = events; *e; ++e) {
            const bool press = *e == 'p' || *e == 'A';
            // The last argument marks the event as auto-repeat. It is the one difference between A
            // and p, or R and r.
            QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(),
                            *e == 'A' || *e == 'R');
            // sendEvent delivers before it returns, so the key state is up to date when the next
            // frame runs and the event may live on the stack.
            QCoreApplication::sendEvent(surface, &event);
        }
    };
    std::string reads;
    onFrame = [&] { reads += surface->KeyTest(KeyCode::Up) ? '1' : '0'; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some cases end with a key still marked as pressed, which must not leak into the next
        // one.
        Keyboard::Clear();
        reads.clear();
        send(c.beforeRun);
        surface->Run(true, 5);
        for (const char* events : c.beforeFrame) {
            send(events);
            // Frames are run directly. The event loop is not turned here, so the timer that Run
            // started adds none of its own.
            surface->Update();
        }
        surface->Stop();
        EXPECT_EQ(reads, c.reads);
    }
}

TEST_F(TimerTest, OpeningMakesTheTimerAndABlackClearColourBeforeOpen) {
    // The fixture opened the surface already; open a second one to watch.
    RBGLSpriteSurface* other = new RBGLSpriteSurface(base.window.get());
    other->setGeometry(0, 0, 64, 64);
    bool timerAtOpen = false;
    QObject::connect(other, &RBGLSpriteSurface::Open, [&] { timerAtOpen = other->FrameTimer() != nullptr; });
    // Called directly, so the surface opens without being shown, and the handler above can look at
    // the timer while Open is being raised.
    other->Event_Open();
    EXPECT_TRUE(timerAtOpen);
    ASSERT_NE(other->Context(), nullptr);
    EXPECT_EQ(other->Context()->ClearColor(), (RBGL::RBGLColor{0, 0, 0, 255}));
    EXPECT_FALSE(other->FrameTimer()->isActive()) << "a new timer waits for Run";
}

TEST_F(TimerTest, OpenStartsTheElapsedClock) {
    RBGLSpriteSurface* other = new RBGLSpriteSurface(base.window.get());
    // The clock is moved before opening, so the 0.1 seconds seen later can only be counted from
    // the opening itself.
    clock.Set(5'000'000);
    other->Event_Open();
    double seen = -1;
    QObject::connect(other, &RBGLSpriteSurface::NextFrame, [&](double e) { seen = e; });
    clock.Advance(100'000);
    other->Update();
    EXPECT_DOUBLE_EQ(seen, 0.1);
}

TEST_F(TimerTest, AsynchronousRunTicksPreciselyAtTheFramePeriod) {
    surface->SetFrameSpeed(1);
    surface->Run(true, 5);
    ASSERT_NE(Timer(), nullptr);
    EXPECT_TRUE(Timer()->isActive());
    EXPECT_FALSE(Timer()->isSingleShot());
    EXPECT_EQ(Timer()->interval(), 16);
    EXPECT_EQ(Timer()->timerType(), Qt::PreciseTimer);
    // A new speed leaves the running timer alone. The second Run below restarts it with the new
    // period, without a Stop in between.
    surface->SetFrameSpeed(2);
    EXPECT_EQ(Timer()->interval(), 16) << "the period is taken at Run only";
    surface->Run(true, 5);
    EXPECT_EQ(Timer()->interval(), 33);
}

// The clock jumps between opening and Run. Run takes a new starting time, so the first frame
// reports 0.2 seconds and not the jump as well.
TEST_F(TimerTest, FirstFrameAfterRunReportsTheTimeSinceRun) {
    clock.Set(10'000'000);
    surface->Run(true, 5);
    clock.Advance(200'000);
    Timer()->Event_Action();
    ASSERT_EQ(elapsed.size(), 1u);
    EXPECT_DOUBLE_EQ(elapsed[0], 0.2);
}

// Stop only withdraws the wish to run; it does not switch the QTimer off. The next tick runs its
// frame first, then sees that the run is over and turns the timer off.
TEST_F(TimerTest, AfterStopExactlyOneMoreFrameRuns) {
    surface->Run(true, 5);
    Timer()->Event_Action();
    EXPECT_EQ(frames, 1);
    EXPECT_TRUE(Timer()->isActive());
    surface->Stop();
    EXPECT_TRUE(Timer()->isActive()) << "stopping: still on until the next tick";
    Timer()->Event_Action();
    EXPECT_EQ(frames, 2) << "the tick after Stop still runs its frame";
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_FALSE(Timer()->Running());
    surface->Run(true, 5);
    EXPECT_TRUE(Timer()->isActive()) << "a later Run starts it again";
}

TEST_F(TimerTest, CloseStopsLikeStop) {
    surface->Run(true, 5);
    surface->Close();
    Timer()->Event_Action();
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(Timer()->isActive());
}

TEST_F(TimerTest, MouseButtonStopsOnlyWithClickToStop) {
    surface->Run(true, 5);
    // The button state is read at each tick, so a button that was already held counts as soon as
    // ClickToStop is turned on.
    Framework::Mouse::SetButtonDown(true);
    surface->SetClickToStop(false);
    Timer()->Event_Action();
    Timer()->Event_Action();
    EXPECT_TRUE(Timer()->isActive()) << "ClickToStop off: holding the button never stops";
    surface->SetClickToStop(true);
    Timer()->Event_Action();
    EXPECT_EQ(frames, 3) << "the frame of that tick still runs";
    EXPECT_FALSE(Timer()->isActive());
}

TEST_F(TimerTest, CommandAndQTogetherStop) {
    struct Case {
        bool command, q, stops;
    };
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
    for (const Case& c : cases) {
        Keyboard::Clear();
        surface->Run(true, 5);
        if (c.command) Keyboard::SetModifiers(Qt::ControlModifier);
        // Either key alone must leave the timer on. The state is looked at after the tick's frame,
        // so the frame count goes up by one even in the case that stops.
        if (c.q) Keyboard::Press(KeyCode::Q);
        const int before = frames;
        Timer()->Event_Action();
        EXPECT_EQ(frames, before + 1);
        EXPECT_EQ(Timer()->isActive(), !c.stops) << "command " << c.command << " q " << c.q;
    }
}

TEST_F(TimerTest, TimerWhoseSurfaceIsGoneRunsNoFrameAndSwitchesOff) {
    QWidget window;
    auto* doomed = new RBGLSpriteSurface(&window);
    int doomedFrames = 0;
    QObject::connect(doomed, &RBGLSpriteSurface::NextFrame, [&](double) { ++doomedFrames; });
    // This timer is made by hand so that it outlives its surface. Its tick has to notice that the
    // surface is gone before it asks for a frame.
    private_sprite_timer timer(doomed);
    timer.Run(true);
    EXPECT_TRUE(timer.isActive());
    delete doomed;
    timer.Event_Action();
    EXPECT_EQ(doomedFrames, 0);
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(timer.Running());
}

TEST_F(TimerTest, TimerTickBeforeRunRunsOneFrameAndSwitchesOff) {
    // Started through QTimer's own start, not through Run, so the timer is active without being
    // marked as running. A tick in that state gives one frame and ends, just as after Stop.
    Timer()->start(1000);
    Timer()->Event_Action();
    EXPECT_EQ(frames, 1);
    EXPECT_FALSE(Timer()->isActive());
}

// The exception passes out of the tick to whoever called it and skips nothing but that frame: the
// run goes on until it is stopped in one of the usual ways.
TEST_F(TimerTest, ExceptionInATickLeavesTheTimerRunning) {
    surface->Run(true, 5);
    onFrame = [] { throw Framework::RuntimeException("frame failed"); };
    EXPECT_THROW(Timer()->Event_Action(), Framework::RuntimeException);
    EXPECT_TRUE(Timer()->isActive());
    EXPECT_TRUE(Timer()->Running());
}

// The tick is a method of the timer, so deleting the timer together with the surface would pull
// the object away from under its own running code. It is switched off at once and deleted later by
// a posted event.
TEST_F(TimerTest, SurfaceDestroyedInsideATickLeavesTheTimerToGoAfterwards) {
    surface->Run(true, 5);
    QPointer<QTimer> timer = Timer();
    QPointer<RBGLSpriteSurface> watched = surface;
    onFrame = [&] { delete watched.data(); };
    timer->setObjectName("orphan");
    static_cast<private_sprite_timer*>(timer.data())->Event_Action();
    EXPECT_TRUE(watched.isNull());
    ASSERT_FALSE(timer.isNull()) << "still on the stack during the frame";
    EXPECT_FALSE(timer->isActive());
    // Delivers the waiting deletion by hand, as no event loop is running that would do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(timer.isNull()) << "gone once its frame is over";
}

TEST_F(TimerTest, RealTicksRunFramesUntilStopInsideAFrame) {
    // Real time, but nothing is measured: only how many frames ran. Stop
    // inside a frame is seen right after that frame.
    Framework::ScopedClock real(nullptr);
    surface->SetFrameSpeed(0);
    onFrame = [&] {
        if (frames == 3) surface->Stop();
    };
    surface->Run(true, 5);
    // The bound on the turns makes a run that never stops fail the test instead of hanging it.
    for (int i = 0; i < 2000 && Timer()->isActive(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_EQ(frames, 3);
}

// Compare the test before: a Stop inside a frame is seen by that same tick, while a Stop between
// ticks is seen only after the next tick has run its frame.
TEST_F(TimerTest, RealTicksRunOneMoreFrameAfterStopBetweenTicks) {
    Framework::ScopedClock real(nullptr);
    surface->SetFrameSpeed(0);
    surface->Run(true, 5);
    for (int i = 0; i < 2000 && frames < 2; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    surface->Stop();
    const int atStop = frames;
    for (int i = 0; i < 2000 && Timer()->isActive(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(Timer()->isActive());
    EXPECT_EQ(frames, atStop + 1);
}

// --- the blocking loop ---

namespace {

// The clock member must stay declared before the scope that installs it, because members are
// initialised in order. Steps of 1000 microseconds per read are what let the loop's waiting come
// to an end without real time passing.
struct LoopTest : TimerTest {
    // 1 ms per clock read: the loop's waits make progress.
    std::shared_ptr<FakeClock> stepping = std::make_shared<FakeClock>(0.0, 1000);
    Framework::ScopedClock scoped{stepping};
    std::vector<std::int64_t> starts;

    void SetUp() override {
        // The base connects first, and Qt calls handlers in the order of connection, so frames and
        // onFrame are done before the start is noted.
        TimerTest::SetUp();
        QObject::connect(surface, &RBGLSpriteSurface::NextFrame, [this](double) { starts.push_back(Framework::Ticks()); });
    }
};

} // namespace

TEST_F(LoopTest, FramesStartAtLeastFrameSpeedTicksApartAndStopEndsTheLoop) {
    surface->SetFrameSpeed(2);
    onFrame = [&] {
        if (frames == 4) surface->Stop();
    };
    surface->Run(false, 5);
    EXPECT_EQ(frames, 4) << "Stop inside a frame ends the loop after that frame";
    ASSERT_EQ(starts.size(), 4u);
    // Only a lower bound is checked, in ticks, the unit of FrameSpeed. Each clock read moves time
    // on, so frames may well start later than that.
    for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 2);
    EXPECT_FALSE(Timer()->Running());
}

TEST_F(LoopTest, PendingEventsAreHandledOnceBeforeTheFirstFrame) {
    bool handled = false;
    bool handledBeforeFirstFrame = false;
    // Queued before Run, so it can only fire if the loop turns the event queue before its first
    // frame. The frame notes what it finds and stops.
    QTimer::singleShot(0, [&] { handled = true; });
    onFrame = [&] {
        if (frames == 1) handledBeforeFirstFrame = handled;
        surface->Stop();
    };
    surface->Run(false, 5);
    EXPECT_TRUE(handledBeforeFirstFrame);
}

TEST_F(LoopTest, CtrlQTypedDuringTheLoopStopsIt) {
    // The keys arrive as events while the loop waits, as they would from
    // the window system.
    surface->SetFrameSpeed(1);
    onFrame = [&] {
        if (frames == 2) {
            // The events go to the window, not to the surface, and are queued, so they take effect
            // only when the loop handles events. The queue owns them, hence new.
            QCoreApplication::postEvent(base.window.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier));
            QCoreApplication::postEvent(base.window.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier));
        }
        if (frames == 50) surface->Stop(); // a failing loop still ends
    };
    surface->Run(false, 5);
    // Unlike a timer tick, the loop runs no further frame once it has seen the keys: they are
    // noticed in the wait after frame 2.
    EXPECT_EQ(frames, 2);
}

TEST_F(LoopTest, ClickDuringTheLoopStopsItWithClickToStop) {
    surface->SetFrameSpeed(1);
    onFrame = [&] {
        // ClickToStop is left at its default, which is on.
        if (frames == 3) Framework::Mouse::SetButtonDown(true);
        if (frames == 50) surface->Stop();
    };
    surface->Run(false, 5);
    EXPECT_EQ(frames, 3);
}

// After the frame that deletes it, the loop may not read anything from the surface, not even to
// find out whether it should go on.
TEST_F(LoopTest, SurfaceDestroyedInsideTheLoopEndsIt) {
    QPointer<RBGLSpriteSurface> watched = surface;
    onFrame = [&] {
        if (frames == 2) delete watched.data();
    };
    surface->Run(false, 5);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(frames, 2);
}

TEST_F(LoopTest, ExceptionInAFrameLeavesTheLoop) {
    onFrame = [&] {
        if (frames == 2) throw Framework::RuntimeException("frame failed");
    };
    EXPECT_THROW(surface->Run(false, 5), Framework::RuntimeException);
    EXPECT_EQ(frames, 2);
}

// --- the blocking loop handles events after every frame ---

namespace {

// Paces where a frame leaves no time to wait in: FrameSpeed 0, and frames
// that take as long as FrameSpeed or longer. The manual clock moves only as
// each frame says.
struct Pace {
    const char* name;
    float frameSpeed;
    // How far the manual clock moves in each frame; 0 leaves it standing still.
    double frameMicroseconds;
};
// FrameSpeed 1 is about 16.7 ms and 2.5 about 41.7 ms, so frames of 100 ms and of one second are
// late before any wait could begin. A loop that handled events only while waiting would never see
// input at these paces.
constexpr Pace kNoTimeToWait[] = {
    {"FrameSpeed 0, instant frames", 0, 0},
    {"FrameSpeed 0, slow frames", 0, 250'000},
    {"frames of 100 ms at FrameSpeed 1", 1, 100'000},
    {"frames of one second at FrameSpeed 2.5", 2.5f, 1'000'000},
};
// Frames after which a loop that never sees the input is stopped anyway.
constexpr int kGiveUp = 40;

struct BusyLoopTest : TimerTest {
    void SetPace(const Pace& pace, std::function<void()> inFrame) {
        // Delivers events left over from the pace before, and does so first: a late key or click
        // must arrive before the states are cleared below, not after.
        QCoreApplication::processEvents();
        frames = 0;
        Keyboard::Clear();
        Framework::Mouse::SetButtonDown(false);
        surface->SetFrameSpeed(pace.frameSpeed);
        // Copies pace and inFrame, because onFrame is called long after SetPace has returned.
        onFrame = [this, pace, inFrame] {
            clock.Advance(pace.frameMicroseconds);
            if (inFrame) inFrame();
            if (frames == kGiveUp) surface->Stop();
        };
    }
    void Post(QEvent* event) { QCoreApplication::postEvent(base.window.get(), event); }
};

} // namespace

TEST_F(BusyLoopTest, CtrlQTypedDuringAFrameStopsTheLoopAfterIt) {
    for (const Pace& pace : kNoTimeToWait) {
        SetPace(pace, [&] {
            // Posts in one frame only. Should the input be missed, the loop runs on to kGiveUp and
            // the frame count shows it.
            if (frames != 2) return;
            Post(new QKeyEvent(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 37, 0, 0));
            Post(new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, 24, 0, 0));
        });
        surface->Run(false, 5);
        EXPECT_EQ(frames, 2) << pace.name;
    }
}

TEST_F(BusyLoopTest, ClickDuringAFrameStopsTheLoopAfterItWithClickToStop) {
    for (const Pace& pace : kNoTimeToWait) {
        SetPace(pace, [&] {
            if (frames != 3) return;
            const QPointF at(10, 10);
            // A press without a release: the button stays down until the next SetPace lets it go.
            Post(new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        });
        surface->SetClickToStop(true);
        surface->Run(false, 5);
        EXPECT_EQ(frames, 3) << pace.name;
    }
}

TEST_F(BusyLoopTest, EventsPostedInAFrameAreHandledBeforeTheNext) {
    // Painted frames reach the screen through posted events too.
    for (const Pace& pace : kNoTimeToWait) {
        // After how many frames each frame's call ran.
        std::vector<int> handledAfter;
        SetPace(pace, [&] {
            // If the call queued in frame n runs before the next frame, it still finds frames ==
            // n. Calls held back to the end of the loop would give 4, 4, 4, 4 instead.
            QTimer::singleShot(0, base.window.get(), [&] { handledAfter.push_back(frames); });
            if (frames == 4) surface->Stop();
        });
        surface->Run(false, 5);
        // The call from the last frame may still be queued when the loop ends. It has to run now,
        // while the vector it writes to exists.
        QCoreApplication::processEvents();
        EXPECT_EQ(handledAfter, (std::vector<int>{1, 2, 3, 4})) << pace.name;
    }
}

TEST_F(TimerTest, ClosingAnUnopenedSurfaceThrowsNothingOutOfQt) {
    // Close itself throws before the surface opens; Qt's close must not.
    RBGLSpriteSurface* unopened = new RBGLSpriteSurface(base.window.get());
    EXPECT_THROW(unopened->Close(), Framework::NilObjectException);
    std::vector<QString> unhandled;
    Framework::Application::SetUnhandledExceptionHandler(
        [&](std::exception_ptr e) { unhandled.push_back(Framework::DescribeException(e)); });
    // Both ways are tried, closing the surface itself and closing the window around it. An
    // exception that escaped to the application's handler would be collected in unhandled.
    EXPECT_TRUE(unopened->close());
    base.window->close();
    // The message is put together only when the check fails, so front is not called on an empty
    // vector.
    EXPECT_TRUE(unhandled.empty()) << unhandled.front().toStdString();
}
