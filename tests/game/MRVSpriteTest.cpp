// The moving-object sprite on its own: random pictures by kind, animation
// cycles and their tick gates, orientation and the collision shape.
#include "RulesFixture.h"

namespace {

using PictureList = std::vector<PlayField::PictureConstant>;

// Googletest builds a new fixture for each test, so the clock, the chance and its list of requests
// start afresh every time.
class MRVSpriteTest : public ::testing::Test {
protected:
    FakeServices fakes;

    // The sprite has no picture chosen through this helper; a test calls AssignImage itself, after
    // setting the draw it wants.
    std::shared_ptr<MRVSprite> Make(std::int32_t type, std::int32_t direction = 0) {
        auto sprite = std::make_shared<MRVSprite>(fakes.Services());
        sprite->MRVType = type;
        sprite->MRVDirection = direction;
        return sprite;
    }
    Framework::PicturePtr Pic(PlayField::PictureConstant constant) { return (*fakes.pictures)(constant); }
    // The chance answers this number from now on, kept inside the range.
    void Draw(std::int32_t n) {
        // The clamp keeps an answer legal for shorter lists: Draw(3) asked for 1 to 2 gives 2. The
        // number is captured by value because the function is called after Draw has returned.
        fakes.chance->answer = [n](std::int32_t low, std::int32_t high) { return std::clamp(n, low, high); };
    }
    // A hair more than the ticks, so a whole tick count is surely reached.
    void AdvanceTicks(double ticks) { fakes.clock->Advance(ticks * 1'000'000.0 / 60 + 0.5); }
    double Ticks() const { return static_cast<double>(fakes.Services()->Ticks()); }
};

} // namespace

// Goes through every possible draw of every kind. Where setsFrame is true, the animation frame
// follows the draw, counted from zero: the third dozer gives frame 2. Otherwise the frame stays as
// it was.
TEST_F(MRVSpriteTest, ARandomPictureIsTheDrawnEntryOfItsKindsList) {
    const struct {
        std::int32_t type;
        PictureList list;
        bool setsFrame;
    } kinds[] = {
        {1, {Pictures::picDozer1, Pictures::picDozer2, Pictures::picDozer3, Pictures::picDozer4}, true},
        {2,
         {Pictures::picCarBlack, Pictures::picCarBlue, Pictures::picCarCop, Pictures::picCarRed, Pictures::picCarTaxi,
          Pictures::picVanAmbulance, Pictures::picVanDarkRed, Pictures::picVanFire, Pictures::picVanPurple,
          Pictures::picVanSWAT},
         false},
        {3, {Pictures::picTruckGreen, Pictures::picTruckOrange, Pictures::picTruckRed, Pictures::picTruckYellow}, false},
        {4,
         {Pictures::picFlyingCaneEast, Pictures::picFlyingCaneNorth, Pictures::picFlyingCaneSouth,
          Pictures::picFlyingCaneWest},
         true},
        {5, {Pictures::picFlyingTree, Pictures::picGingerbreadMan}, true},
        {6, {Pictures::picFlyingBoot1, Pictures::picFlyingBoot2, Pictures::picFlyingBoot3}, true},
        {7, {Pictures::picOceanFrame1, Pictures::picOceanFrame2, Pictures::picOceanFrame3}, true},
    };
    for (const auto& k : kinds) {
        const auto n = static_cast<std::int32_t>(k.list.size());
        for (std::int32_t drawn = 1; drawn <= n; ++drawn) {
            SCOPED_TRACE(testing::Message() << "kind " << k.type << " draw " << drawn);
            auto sprite = Make(k.type);
            // No kind that sets the frame has more than four pictures, so 9 cannot be mistaken for
            // a frame set by the draw.
            sprite->MRVCurrentFrame = 9;
            // Drops earlier requests, so the check below sees those of AssignImage alone: exactly
            // one, from 1 to the length of the list, both ends included.
            fakes.chance->asked.clear();
            Draw(drawn);
            sprite->AssignImage();
            EXPECT_EQ(fakes.chance->asked, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, n}}));
            EXPECT_EQ(sprite->Image(), Pic(k.list[static_cast<size_t>(drawn - 1)]));
            EXPECT_EQ(sprite->MRVCurrentFrame, k.setsFrame ? drawn - 1 : 9);
        }
    }
}

TEST_F(MRVSpriteTest, VehiclesFaceTheirWayAndEveryKindButTheSeaTakesItsFirstShape) {
    for (std::int32_t type : {1, 2, 3}) {
        for (std::int32_t direction : {0, 1}) {
            auto sprite = Make(type, direction);
            sprite->AssignImage();
            // Direction 0 turns a vehicle by about pi, direction 1 leaves it as drawn.
            EXPECT_FLOAT_EQ(sprite->Orientation(), direction == 0 ? 3.14159f : 0.0f) << type;
            EXPECT_NE(sprite->CollisionMask(), nullptr) << type;
        }
    }
    for (std::int32_t type : {4, 5, 6}) {
        auto sprite = Make(type, 0);
        sprite->AssignImage();
        EXPECT_EQ(sprite->Orientation(), 0.0f) << "flyers are not turned";
        EXPECT_NE(sprite->CollisionMask(), nullptr) << type;
    }
    auto sea = Make(7, -1);
    sea->AssignImage();
    EXPECT_EQ(sea->CollisionMask(), nullptr) << "the sea's shape follows its picture";
}

// The first event after AssignImage changes the picture at once and sets the gate. Each later step
// is tried one tick early, where nothing may change, and then again when the gate is reached.
TEST_F(MRVSpriteTest, AnimationCyclesAndTheirGates) {
    const struct {
        std::int32_t type;
        PictureList cycle; // the picture shown after frame 0, 1, ...
        double step;       // ticks between steps
    } cases[] = {
        {1, {Pictures::picDozer2, Pictures::picDozer3, Pictures::picDozer4, Pictures::picDozer1}, 30},
        {4,
         {Pictures::picFlyingCaneEast, Pictures::picFlyingCaneSouth, Pictures::picFlyingCaneWest,
          Pictures::picFlyingCaneNorth},
         20},
        {6, {Pictures::picFlyingBoot2, Pictures::picFlyingBoot3, Pictures::picFlyingBoot1}, 20},
        {7, {Pictures::picOceanFrame2, Pictures::picOceanFrame3, Pictures::picOceanFrame1}, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto s = Make(c.type);
        // The first entry gives frame 0 for each of these kinds, so the cycle starts at its first
        // element.
        Draw(1);
        s->AssignImage();
        const auto mask = s->CollisionMask();
        // One step more than the cycle is long, to see it wrap: with four pictures, step 4 shows
        // entry 0 again.
        for (size_t i = 0; i < c.cycle.size() + 1; ++i) {
            s->Event_NextFrame(0);
            EXPECT_EQ(s->Image(), Pic(c.cycle[i % c.cycle.size()])) << "step " << i;
            EXPECT_EQ(s->dNextAniChngTicks, Ticks() + c.step);
            // With a step of 20 this moves 19 ticks on, and the single tick after the check
            // completes the 20 for the next round.
            AdvanceTicks(c.step - 1);
            s->Event_NextFrame(0);
            EXPECT_EQ(s->Image(), Pic(c.cycle[i % c.cycle.size()])) << "not before its gate";
            AdvanceTicks(1);
        }
        EXPECT_EQ(s->CollisionMask(), mask) << "animation keeps the first shape";
    }
}

// Kind 5 still sets its gate 20 ticks ahead although its picture stays. Cars never set one: after
// five events spread over 500 ticks it is still 0.
TEST_F(MRVSpriteTest, FlyingMiscWaitsWithoutChangingAndCarsDoNotAnimate) {
    auto misc = Make(5);
    misc->AssignImage();
    const auto shown = misc->Image();
    misc->Event_NextFrame(0);
    EXPECT_EQ(misc->Image(), shown) << "a tree or gingerbread man never changes";
    EXPECT_EQ(misc->dNextAniChngTicks, Ticks() + 20);
    for (std::int32_t type : {2, 3}) {
        auto car = Make(type);
        car->AssignImage();
        const auto picture = car->Image();
        for (int i = 0; i < 5; ++i) {
            car->Event_NextFrame(0);
            AdvanceTicks(100);
        }
        EXPECT_EQ(car->Image(), picture) << type;
        EXPECT_EQ(car->dNextAniChngTicks, 0) << type;
    }
}

TEST_F(MRVSpriteTest, ARandomCanePictureSetsWhereItsCycleGoesOn) {
    // North is drawn as the second entry (frame 1): South follows. East is
    // the first (frame 0): East again.
    const struct {
        std::int32_t drawn;
        PlayField::PictureConstant next;
    } cases[] = {{2, Pictures::picFlyingCaneSouth}, {1, Pictures::picFlyingCaneEast}};
    for (const auto& c : cases) {
        auto cane = Make(4);
        Draw(c.drawn);
        cane->AssignImage();
        cane->Event_NextFrame(0);
        EXPECT_EQ(cane->Image(), Pic(c.next)) << c.drawn;
    }
}

// The draw picks the kind: 1 gives boots, 2 canes and 3 the tree or gingerbread man. A null next
// picture marks the kind that does not animate.
TEST_F(MRVSpriteTest, ANewFlyingKindStartsItsCycleAtFrameZero) {
    const struct {
        std::int32_t drawn, type;
        PlayField::PictureConstant next;
    } cases[] = {{1, 6, Pictures::picFlyingBoot2}, {2, 4, Pictures::picFlyingCaneEast}, {3, 5, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawn);
        auto flyer = Make(6, -1);
        Draw(1);
        flyer->AssignImage();
        const auto mask = flyer->CollisionMask();
        Draw(c.drawn);
        flyer->AssignRandomFlyingType();
        EXPECT_EQ(flyer->MRVType, c.type);
        EXPECT_EQ(flyer->MRVCurrentFrame, 0);
        EXPECT_EQ(flyer->CollisionMask(), mask) << "a flyer keeps the boot's shape";
        // Taken after the kind has changed, so the last check measures the effect of the frame
        // event only.
        const auto before = flyer->Image();
        // This is the sprite's first frame event, so no gate has been set yet and the cycle moves
        // at once.
        flyer->Event_NextFrame(0);
        EXPECT_EQ(flyer->Image(), c.next ? Pic(c.next) : before);
    }
}

// 0 and 8 lie just outside the known kinds 1 to 7. Such a sprite must not ask for a draw either,
// since that would use up a number of the chance.
TEST_F(MRVSpriteTest, UnknownKindsGetNoPicture) {
    for (std::int32_t type : {0, 8, -1}) {
        auto none = Make(type);
        none->AssignImage();
        EXPECT_EQ(none->Image(), nullptr) << type;
        EXPECT_TRUE(fakes.chance->asked.empty()) << type;
    }
}

// The clock stands still between the two calls, so the second falls before the sea's gate of 60
// ticks. The handler runs all the same and receives each elapsed time unchanged.
TEST_F(MRVSpriteTest, ItsOwnNextFrameEventFollowsEachFrame) {
    auto sea = Make(7, -1);
    std::vector<double> seen;
    sea->OnNextFrame = [&](double elapsed) { seen.push_back(elapsed); };
    sea->Event_NextFrame(0.25);
    sea->Event_NextFrame(0.5);
    EXPECT_EQ(seen, (std::vector<double>{0.25, 0.5}));
}
