// Lane motion and wrapping, flyer bounces and the motion gate, on the rules
// alone.
#include "RulesFixture.h"

namespace {

// Puts vehicles and flyers at chosen coordinates, steps the rules by whole frames and compares
// where they land. SetUp starts a game, so a test begins with one running; a test that needs
// another speed setting changes it and starts a game again before it places anything. Car and
// Flyer hand out references to the live sprites, so a position set through them is the one the
// next Frame moves.
class MotionTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        Start();
    }
    MRVSprite& Car(int i) const { return *S().spriteCar[static_cast<size_t>(i)]; }
    MRVSprite& Flyer(int i) const { return *S().spriteCandy[static_cast<size_t>(i)]; }
};

// The lane of a vehicle: 0-6, 7-12, 13-19, 20-26, 27-31.
int LaneOf(int vehicle) { return vehicle <= 6 ? 0 : vehicle <= 12 ? 1 : vehicle <= 19 ? 2 : vehicle <= 26 ? 3 : 4; }

} // namespace

TEST_F(MotionTest, EveryVehicleMovesAtItsLanesSpeedParkedOnesToo) {
    // Pixels per frame, lanes 1 to 5, on level 1 and on level 7.
    const struct {
        int level;
        float speed[5];
    } levels[] = {{1, {0.5f, 0.8f, -1.0f, -0.8f, -0.5f}}, {7, {0.8f, 1.2f, -1.4f, -1.2f, -0.8f}}};
    for (const auto& l : levels) {
        SCOPED_TRACE(l.level);
        SkipTo(l.level);
        ASSERT_EQ(S().LevelID, l.level);
        std::vector<float> before;
        for (int i = 0; i < 32; ++i) {
            Car(i).SetX(300); // away from both wrap edges
            before.push_back(Car(i).Y());
        }
        Frame();
        for (int i = 0; i < 32; ++i) {
            EXPECT_FLOAT_EQ(Car(i).X(), 300 + l.speed[LaneOf(i)]) << "vehicle " << i;
            EXPECT_EQ(Car(i).Y(), before[static_cast<size_t>(i)]) << "vehicle " << i << " keeps its y";
        }
    }
}

TEST_F(MotionTest, SpeedFactorScalesTheTrafficButNotTheFlyersSideways) {
    Settings().values["GameSpeedModifier"] = -1.0;
    // SetUp has already started a game, so a new one is started with the setting in place, and the
    // sprites are placed only after that.
    rules->StartNewGame();
    Car(3).SetX(300);
    Car(28).SetX(300);
    Flyer(1).SetX(100);
    Flyer(1).SetY(150);
    Frame();
    // A setting of -1 halves the lane speed: 0.5 becomes 0.25 to the right here, and -0.5 becomes
    // -0.25 for vehicle 28.
    EXPECT_FLOAT_EQ(Car(3).X(), 300.25f);
    EXPECT_FLOAT_EQ(Car(28).X(), 299.75f);
    EXPECT_FLOAT_EQ(Flyer(1).X(), 100.5f) << "sideways speed ignores the factor";
    EXPECT_FLOAT_EQ(Flyer(1).Y(), 149.75f) << "the climb takes it";
}

TEST_F(MotionTest, FlyersSpeedUpWithTheLevel) {
    SkipTo(7);
    Flyer(1).SetX(100);
    Flyer(1).SetY(150);
    Frame();
    // Level 7 adds 0.7 to the 0.5 of level 1, so the flyer moves 1.2 sideways and 1.2 up; climbing
    // lowers y.
    EXPECT_FLOAT_EQ(Flyer(1).X(), 100 + 0.5f + 0.7f);
    EXPECT_FLOAT_EQ(Flyer(1).Y(), 150 - (0.5f + 0.7f));
}

TEST_F(MotionTest, WrapEdges) {
    Car(3).SetX(759.5f);  // lane 1: +0.5, lands on 760
    Car(15).SetX(-119);   // lane 3: -1, lands on -120
    Car(21).SetX(-119.5f); // lane 4: -0.8, lands beyond -120
    Flyer(1).SetX(759.5f);
    Frame();
    EXPECT_EQ(Car(3).X(), -120) << "landing exactly on 760 wraps";
    EXPECT_EQ(Car(15).X(), 760) << "landing exactly on -120 wraps";
    // The overshoot is dropped: -119.5 - 0.8 gives -120.3, yet the vehicle is put at 760 itself.
    EXPECT_EQ(Car(21).X(), 760);
    EXPECT_EQ(Flyer(1).X(), -120);
}

TEST_F(MotionTest, VehiclesStartingOnTheLeftEdgeReappearOnTheRight) {
    // Vehicles 13, 20 and 27 start at -119 going left; 13 wraps at once,
    // the slower ones at their second step.
    Frame();
    EXPECT_EQ(Car(13).X(), 760);
    EXPECT_NE(Car(20).X(), 760);
    EXPECT_NE(Car(27).X(), 760);
    Frame();
    // Vehicle 20 goes -119, -119.8, -120.6 and passes the edge; vehicle 27 goes -119, -119.5, -120
    // and lands on it.
    EXPECT_EQ(Car(20).X(), 760);
    EXPECT_EQ(Car(27).X(), 760);
}

TEST_F(MotionTest, FlyersBounceInTheirBand) {
    Settings().values["GameSpeedModifier"] = 4.0; // a climb of 1.5 a step
    rules->StartNewGame();
    MRVSprite& up = Flyer(1);
    up.SetY(101);
    MRVSprite& down = Flyer(4);
    down.SetY(199);
    ASSERT_EQ(up.MRVDirection, 1);
    ASSERT_EQ(down.MRVDirection, 0);
    Frame();
    // Direction 1 climbs and 0 descends. A flyer that leaves the band keeps its overshot position
    // and only turns round: 101 - 1.5 = 99.5, then 99.5 + 1.5 = 101.
    EXPECT_FLOAT_EQ(up.Y(), 99.5f);
    EXPECT_EQ(up.MRVDirection, 0);
    EXPECT_FLOAT_EQ(down.Y(), 200.5f);
    EXPECT_EQ(down.MRVDirection, 1);
    Frame();
    EXPECT_FLOAT_EQ(up.Y(), 101.0f);
    EXPECT_FLOAT_EQ(down.Y(), 199.0f);
}

TEST_F(MotionTest, ParkedFlyersStandStillAndParkedVehiclesDriveOn) {
    MRVSprite& parked = Flyer(0); // parked on level 1
    ASSERT_EQ(parked.MRVDirection, -1);
    const float x = parked.X(), y = parked.Y();
    MRVSprite& parkedCar = Car(0); // parked on level 1
    const float carX = parkedCar.X();
    Frames(3);
    EXPECT_EQ(parked.X(), x);
    EXPECT_EQ(parked.Y(), y);
    EXPECT_EQ(parkedCar.Y(), -1000);
    // Three frames at lane 1's 0.5 a step; parking shows only in the y of -1000.
    EXPECT_FLOAT_EQ(parkedCar.X(), carX + 1.5f);
}

TEST_F(MotionTest, AnObjectStepsAtMostOnceAMillisecond) {
    Car(3).SetX(300);
    Flyer(1).SetX(100);
    Frame();
    ASSERT_FLOAT_EQ(Car(3).X(), 300.5f);
    Frame(999);
    EXPECT_FLOAT_EQ(Car(3).X(), 300.5f) << "within the millisecond: no step";
    EXPECT_FLOAT_EQ(Flyer(1).X(), 100.5f);
    // The gate counts from the last step, not the last frame: 999 + 1 microseconds make the full
    // millisecond, though this frame alone adds just one.
    Frame(1);
    EXPECT_FLOAT_EQ(Car(3).X(), 301.0f) << "a millisecond after the last step";
    EXPECT_FLOAT_EQ(Flyer(1).X(), 101.0f);
}

TEST_F(MotionTest, TrafficMovesWhileTheFrogLiesDead) {
    Kill();
    // Placed after the kill, so the expected 300.5 holds whatever happened to the vehicle before.
    Car(3).SetX(300);
    Frame();
    EXPECT_FLOAT_EQ(Car(3).X(), 300.5f);
}
