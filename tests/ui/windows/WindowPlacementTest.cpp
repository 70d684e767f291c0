// Requested geometries on a real window: clamped, applied, awaited.
#include <QGuiApplication>
#include <QScreen>

#include "QtPrinters.h"
#include "WindowTestFixture.h"
#include "harness/FakeClock.h"
#include "platform/system/Clock.h"
#include "prefs/CorePreferences.h"

namespace {

// Each request goes through PositionWindowStrVDL(), which takes its texts as top, left, width,
// height, while QRect takes left before top. The end of a request is seen by its
// "PositioningComplete" line in the journal.
class Placement : public Windows {
protected:
    void SetUp() override {
        Windows::SetUp();
        screen = QGuiApplication::primaryScreen()->geometry();
        available = QGuiApplication::primaryScreen()->availableGeometry();
    }
    TestWindow* Shown(const QRect& geometry) {
        TestWindow* w = Made();
        w->setGeometry(geometry);
        w->Show();
        EXPECT_TRUE(WaitExposed(w));
        // Drops what showing the window wrote, so that a completion found later belongs to the
        // test's own request.
        journal.clear();
        return w;
    }
    // Stays true once the line is there. A test that makes a second request after a completed one
    // has to clear the journal in between, or the wait ends at once.
    bool Completed() const { return journal.contains(QStringLiteral("PositioningComplete")); }
    bool WaitCompleted() { return WaitFor([this] { return Completed(); }); }
    QRect screen;
    QRect available;
};

TEST_F(Placement, AnEmptyRequestCompletesAtTheFirstLook) {
    Debugging(true);
    TestWindow* w = Shown(QRect(150, 100, 300, 200));
    const QRect before = w->geometry();
    w->PositionWindowStrVDL(QString(), QString(), QString(), QString());
    ASSERT_TRUE(WaitCompleted());
    EXPECT_EQ(w->geometry(), before);
    // With debugging on, the completion is logged as well; an exact match also shows that no
    // give-up message came before it.
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("WindowVDL.PositioningComplete")});
}

TEST_F(Placement, AReachedGeometryCompletesOnce) {
    TestWindow* w = Shown(QRect(50, 60, 200, 150));
    // Top 100, left 150, width 300 and height 200, hence QRect(150, 100, 300, 200) below.
    w->PositionWindowStrVDL(QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("300"), QStringLiteral("200"));
    ASSERT_TRUE(WaitCompleted());
    EXPECT_EQ(w->geometry(), QRect(150, 100, 300, 200));
    std::int32_t top = 0, left = 0, width = 0, height = 0;
    // Fills top before left, so the values are put back in QRect's order for the comparison.
    w->GetWindowRect(top, left, width, height);
    EXPECT_EQ(QRect(left, top, width, height), QRect(150, 100, 300, 200));
    // Gives the timer time to fire again: a wait that was not stopped would write a second
    // completion.
    Pump(30);
    EXPECT_EQ(journal.count(QStringLiteral("PositioningComplete")), 1);
    EXPECT_FALSE(w->WaitTimer()->isActive());
    EXPECT_TRUE(log.Lines().isEmpty()) << "debugging is off";
}

TEST_F(Placement, TextsAreReadAsTheFrameworkReadsNumbers) {
    TestWindow* w = Shown(QRect(50, 60, 200, 150));
    // The leading space and the plus sign are accepted, reading stops at the "p" of "120px", and
    // 140.9 is cut to 140, not rounded to 141. The empty height asks for nothing.
    w->PositionWindowStrVDL(QStringLiteral(" 120px"), QStringLiteral("140.9"), QStringLiteral("+250"), QString());
    ASSERT_TRUE(WaitCompleted());
    EXPECT_EQ(w->Top(), 120);
    EXPECT_EQ(w->Left(), 140) << "the fraction dropped";
    EXPECT_EQ(w->Width(), 250);
}

TEST_F(Placement, OnlyTheTopGivenLeavesTheLeftAlone) {
    TestWindow* w = Shown(QRect(333, 60, 200, 150));
    w->PositionWindowStrVDL(QStringLiteral("120"), QString(), QString(), QString());
    ASSERT_TRUE(WaitCompleted());
    EXPECT_EQ(w->Top(), 120);
    // An empty text means "leave it", not zero: the window would otherwise jump to the left edge.
    EXPECT_EQ(w->Left(), 333);
    EXPECT_EQ(w->Width(), 200);
}

TEST_F(Placement, AWindowFarLeftIsMovedAtOnceForItsNewWidth) {
    TestWindow* w = Made();
    w->setGeometry(-800, 100, 500, 300);
    w->PositionWindowStrVDL(QString(), QString(), QStringLiteral("500"), QString());
    // Read straight after the call, with no wait. At -490 a window 500 wide ends at x = 10, so a
    // strip of ten pixels reaches into the screen; from -800 it would have ended at -300.
    EXPECT_EQ(w->Left(), -490) << "before any value is applied";
}

TEST_F(Placement, AGeometryNeverReachedGivesUpAfterFiveSeconds) {
    Debugging(true);
    // In place before the request, so that the start of the wait is taken from this clock. It
    // counts microseconds: 4.9e6 is 4.9 seconds.
    auto clock = std::make_shared<FakeClock>(5e9);
    Framework::ScopedClock useClock(clock);
    TestWindow* w = Shown(QRect(150, 100, 300, 200));
    // Keeps the top at 100 whatever is asked, so the geometry as a whole is not reached although
    // the height is.
    w->refuseTop = true;
    w->PositionWindowStrVDL(QStringLiteral("140"), QString(), QString(), QStringLiteral("220"));
    Pump(30);
    clock->Advance(4.9e6);
    Pump(30);
    ASSERT_FALSE(Completed()) << "still waiting at 4.9 seconds";
    EXPECT_EQ(w->Height(), 220) << "the other values are applied";
    // Brings the total to exactly 5 seconds, which already counts as the limit.
    clock->Advance(0.1e6);
    ASSERT_TRUE(WaitCompleted());
    // A value that was not asked for is logged as a desired 0: left and width were empty and read
    // 0/150 and 0/300.
    EXPECT_EQ(log.Lines(), (QStringList{"Window did not get to desired position. Showing by default.",
                                        "Desired/Current Top: 140/100", "Desired/Current Left: 0/150",
                                        "Desired/Current Width: 0/300", "Desired/Current Height: 220/220",
                                        "WindowVDL.PositioningComplete"}));
    Pump(20);
    EXPECT_EQ(journal.count(QStringLiteral("PositioningComplete")), 1);
    EXPECT_FALSE(w->WaitTimer()->isActive());
}

TEST_F(Placement, GivingUpWritesNothingWithDebuggingOff) {
    auto clock = std::make_shared<FakeClock>(5e9);
    Framework::ScopedClock useClock(clock);
    TestWindow* w = Shown(QRect(150, 100, 300, 200));
    w->refuseTop = true;
    w->PositionWindowStrVDL(QStringLiteral("140"), QString(), QString(), QString());
    clock->Advance(6e6);
    // The window still reports completion after giving up; debugging decides only about the log.
    ASSERT_TRUE(WaitCompleted());
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST_F(Placement, ANewRequestWaitsAfreshFromItsOwnStart) {
    auto clock = std::make_shared<FakeClock>(5e9);
    Framework::ScopedClock useClock(clock);
    TestWindow* w = Shown(QRect(150, 100, 300, 200));
    w->refuseTop = true;
    w->PositionWindowStrVDL(QStringLiteral("140"), QString(), QString(), QString());
    clock->Advance(4e6);
    Pump(20);
    w->PositionWindowStrVDL(QStringLiteral("150"), QString(), QString(), QString());
    // Were the first start still counted, the limit would have passed here.
    clock->Advance(2e6);  // six seconds after the first request, two after the second
    Pump(30);
    EXPECT_FALSE(Completed());
    // Now 5.1 seconds after the second request. One completion is expected for both requests, the
    // first being replaced and not finished separately.
    clock->Advance(3.1e6);
    ASSERT_TRUE(WaitCompleted());
    Pump(20);
    EXPECT_EQ(journal.count(QStringLiteral("PositioningComplete")), 1);
}

TEST_F(Placement, ASavedPlaceOffEveryScreenComesBackOntoTheScreen) {
    TestWindow* w = Shown(QRect(150, 100, 300, 200));
    // Just beyond the right edge: the summed width itself.
    w->PositionWindowStrVDL(QStringLiteral("100"), QString::number(screen.right() + 1), QStringLiteral("300"),
                            QStringLiteral("200"));
    ASSERT_TRUE(WaitCompleted());
    EXPECT_EQ(w->ScreenIndexVDL(), 0);
    // QRect::right() is the last column inside, so right() + 1 is the edge itself. With columns 0
    // to 1023 the window comes to 1024 - 300 = 724, flush with the edge.
    EXPECT_EQ(w->Left(), available.right() + 1 - 300);
    EXPECT_EQ(w->Top(), 100);

    // Far below and beyond: the whole window comes back.
    journal.clear();
    // Width and height are left empty, so the window keeps its 300 by 200 and only its place is
    // corrected.
    w->PositionWindowStrVDL(QStringLiteral("30000"), QStringLiteral("30000"), QString(), QString());
    ASSERT_TRUE(WaitCompleted());
    EXPECT_TRUE(available.contains(w->geometry())) << ::testing::PrintToString(w->geometry());
}

TEST_F(Placement, TheGeometrySavedInThePreferencesIsRestored) {
    TestWindow* first = Shown(QRect(120, 80, 320, 240));
    // Saved from the live window, so this has to come before it is closed.
    ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("WindowTest"), first, 0, true, 0));
    first->close();

    TestWindow* second = Shown(QRect(10, 10, 100, 100));
    const WindowPrefs saved = CorePreferences::GetPrefsWindowValue(QStringLiteral("WindowTest"));
    // The saved texts go back in as they are. The second window starts from another geometry, so a
    // match can only come from the request.
    second->PositionWindowStrVDL(saved.Top, saved.Left, saved.Width, saved.Height);
    ASSERT_TRUE(WaitCompleted());
    EXPECT_EQ(second->geometry(), QRect(120, 80, 320, 240));
}

TEST_F(Placement, CentringOnTheMainScreen) {
    TestWindow* w = Shown(QRect(10, 10, 400, 300));
    ASSERT_EQ(w->GetWindowFrameHeight(), 0) << "no window manager, no frame";
    w->SetWindowCenterVDL();
    // Moving off the starting left of 10 is the sign that the centring has been applied.
    ASSERT_TRUE(WaitFor([&] { return w->Left() != 10; }));
    EXPECT_EQ(w->Left(), screen.left() + screen.width() / 2 - 200);
    // A third of the spare height goes above the window, not half: an available height of 900
    // gives (900 - 300) / 3 = 200.
    EXPECT_EQ(w->Top(), screen.top() + (available.height() - 300) / 3);
}

TEST_F(Placement, TheScreenAWindowIsOn) {
    TestWindow* w = Made();
    w->setGeometry(100, 100, 200, 100);
    EXPECT_EQ(w->ScreenIndexVDL(), 0);
    w->setGeometry(screen.right() + 5000, 100, 200, 100);
    // Entirely beyond the right edge the window is on no screen, which is told by -1, as 0 is the
    // first screen. The window is not shown here, so its geometry is enough for the answer.
    EXPECT_EQ(w->ScreenIndexVDL(), -1);
    EXPECT_EQ(w->GetWindowMenuBarHeightVDL(), 0);
}

} // namespace
