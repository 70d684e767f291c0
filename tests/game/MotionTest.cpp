// Lane motion and wrapping, flyer bounces, and the moving objects' pictures.
#include "GameFixture.h"

namespace {

class MotionTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Start();
    }
};

} // namespace

TEST_F(MotionTest, LanesMoveAtTheirSpeedsPerFrame) {
    struct Case {
        int vehicle;
        float speed;
    } cases[] = {{3, 0.5f}, {8, 0.8f}, {15, -1.0f}, {21, -0.8f}, {28, -0.5f}};
    for (const auto& c : cases) {
        auto& car = field->spriteCar[static_cast<size_t>(c.vehicle)];
        car->SetX(300);
    }
    Frame();
    for (const auto& c : cases) EXPECT_FLOAT_EQ(field->spriteCar[static_cast<size_t>(c.vehicle)]->X(), 300 + c.speed) << c.vehicle;
}

TEST_F(MotionTest, SpeedFactorScalesTheTrafficButNotTheFlyersSideways) {
    CorePreferences::SetPrefsValue("GameSpeedModifier", -1.0);
    field->StartNewGame();
    field->spriteCar[3]->SetX(300);
    field->spriteCar[28]->SetX(300);
    auto& flyer = field->spriteCandy[1];
    flyer->SetX(100);
    flyer->SetY(150);
    Frame();
    EXPECT_FLOAT_EQ(field->spriteCar[3]->X(), 300.25f);
    EXPECT_FLOAT_EQ(field->spriteCar[28]->X(), 299.75f);
    EXPECT_FLOAT_EQ(flyer->X(), 100.5f) << "sideways speed ignores the factor";
    EXPECT_FLOAT_EQ(flyer->Y(), 149.75f) << "the climb takes it";
}

TEST_F(MotionTest, WrapEdges) {
    field->IncreasedVelocity1 = 0; // lane 1: +0.5
    auto& right = field->spriteCar[3];
    right->SetX(759.5f);
    auto& left = field->spriteCar[15]; // lane 3: -1
    left->SetX(-119);
    auto& flyer = field->spriteCandy[1];
    flyer->SetX(759.5f);
    Frame();
    EXPECT_EQ(right->X(), -120) << "landing exactly on 760 wraps";
    EXPECT_EQ(left->X(), 760) << "landing exactly on -120 wraps";
    EXPECT_EQ(flyer->X(), -120);
}

TEST_F(MotionTest, FlyersBounceInTheirBand) {
    field->CandyAccelerationVert = 1.0f; // a step of 1.5
    auto& up = field->spriteCandy[1];
    up->MRVDirection = 1;
    up->SetY(101);
    auto& down = field->spriteCandy[4];
    down->MRVDirection = 0;
    down->SetY(199);
    Frame();
    EXPECT_FLOAT_EQ(up->Y(), 99.5f);
    EXPECT_EQ(up->MRVDirection, 0);
    EXPECT_FLOAT_EQ(down->Y(), 200.5f);
    EXPECT_EQ(down->MRVDirection, 1);
    Frame();
    EXPECT_FLOAT_EQ(up->Y(), 101.0f);
    EXPECT_FLOAT_EQ(down->Y(), 199.0f);
}

TEST_F(MotionTest, ParkedObjectsAndTheGate) {
    auto& parked = field->spriteCandy[0]; // parked on level 1
    ASSERT_EQ(parked->MRVDirection, -1);
    const float x = parked->X(), y = parked->Y();
    auto& parkedCar = field->spriteCar[0]; // parked on level 1, still driving
    const float carX = parkedCar->X();
    Frame();
    EXPECT_EQ(parked->X(), x);
    EXPECT_EQ(parked->Y(), y);
    EXPECT_EQ(parkedCar->Y(), -1000);
    EXPECT_FLOAT_EQ(parkedCar->X(), carX + 0.5f);
    // Two frames within a millisecond: the second moves nothing.
    const float moved = field->spriteCar[3]->X();
    Frame(500);
    EXPECT_EQ(field->spriteCar[3]->X(), moved);
}

TEST_F(MotionTest, VehiclesKeepTheirPicturesAndFaceTheirWay) {
    std::vector<Framework::PicturePtr> before;
    for (const auto& car : field->spriteCar) before.push_back(car->Image());
    for (int i = 0; i < 32; ++i) {
        const auto& car = field->spriteCar[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(car->Orientation(), car->MRVDirection == 0 ? 3.14159f : 0.0f) << i;
        const int kind = car->MRVType;
        EXPECT_EQ(kind, i == 5 || i == 27 ? 1 : (i == 2 || i == 9 || i == 10 || i == 22 || i == 26 || i == 30) ? 3 : 2) << i;
        EXPECT_TRUE(car->CollisionMask()) << i;
    }
    Frames(200);
    for (size_t i = 0; i < 32; ++i)
        if (field->spriteCar[i]->MRVType != MRVSprite::kBlower) {
            EXPECT_EQ(field->spriteCar[i]->Image(), before[i]) << i;
        }
}

TEST_F(MotionTest, AnimationSteps) {
    const auto& sea = field->spriteSea;
    const auto blower = field->spriteCar[5];
    Frame();
    const auto seaPicture = sea->Image();
    const auto blowerPicture = blower->Image();
    const auto blowerMask = blower->CollisionMask();
    // 59 ticks later the sea has not changed, at 60 it has.
    Frame(59 * 1'000'000.0 / 60 - kFrame);
    EXPECT_EQ(sea->Image(), seaPicture);
    Frame(2 * 1'000'000.0 / 60);
    EXPECT_NE(sea->Image(), seaPicture);
    EXPECT_NE(blower->Image(), blowerPicture);
    EXPECT_EQ(blower->CollisionMask(), blowerMask) << "the first picture's shape stays";
    EXPECT_EQ(sea->CollisionMask(), nullptr) << "the sea's shape follows its picture";
}

TEST(MRVSpriteAlone, CyclesAndRandomKinds) {
    Framework::Paths::SetSupportFolder(TestEnvironment::SourceDir() + QStringLiteral("/resources"));
    GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>(7));
    auto clock = std::make_shared<Framework::ManualClock>(0);
    Framework::ScopedClock scope(clock);
    struct Case {
        std::int32_t type;
        std::vector<Framework::PicturePtr (*)()> cycle;
        double step;
    } cases[] = {
        {MRVSprite::kBlower, {Pictures::picDozer2, Pictures::picDozer3, Pictures::picDozer4, Pictures::picDozer1}, 30},
        {MRVSprite::kFlyingCane,
         {Pictures::picFlyingCaneEast, Pictures::picFlyingCaneSouth, Pictures::picFlyingCaneWest, Pictures::picFlyingCaneNorth},
         20},
        {MRVSprite::kFlyingBoot, {Pictures::picFlyingBoot2, Pictures::picFlyingBoot3, Pictures::picFlyingBoot1}, 20},
        {MRVSprite::kSea, {Pictures::picOceanFrame2, Pictures::picOceanFrame3, Pictures::picOceanFrame1}, 60},
    };
    for (const auto& c : cases) {
        auto s = std::make_shared<MRVSprite>();
        s->MRVType = c.type;
        s->AssignImage();
        s->MRVCurrentFrame = 0;
        for (size_t i = 0; i < c.cycle.size() + 1; ++i) {
            s->Event_NextFrame(0);
            EXPECT_EQ(s->Image(), c.cycle[i % c.cycle.size()]()) << c.type << " step " << i;
            EXPECT_EQ(s->dNextAniChngTicks, static_cast<double>(Framework::Ticks()) + c.step);
            s->Event_NextFrame(0);
            EXPECT_EQ(s->Image(), c.cycle[i % c.cycle.size()]()) << "not before its gate";
            clock->Advance(c.step * 1'000'000.0 / 60 + 1);
        }
    }
    auto misc = std::make_shared<MRVSprite>();
    misc->MRVType = MRVSprite::kFlyingMisc;
    misc->AssignImage();
    const auto shown = misc->Image();
    misc->Event_NextFrame(0);
    EXPECT_EQ(misc->Image(), shown) << "a tree or gingerbread man never changes";
    EXPECT_EQ(misc->dNextAniChngTicks, static_cast<double>(Framework::Ticks()) + 20);

    auto none = std::make_shared<MRVSprite>();
    for (std::int32_t type : {0, 8, -1}) {
        none->MRVType = type;
        none->AssignImage();
        EXPECT_EQ(none->Image(), nullptr) << type;
    }

    std::set<std::int32_t> kinds;
    for (int i = 0; i < 60; ++i) {
        auto f = std::make_shared<MRVSprite>();
        f->MRVType = MRVSprite::kFlyingBoot;
        f->AssignImage();
        const auto mask = f->CollisionMask();
        f->AssignRandomFlyingType();
        kinds.insert(f->MRVType);
        EXPECT_EQ(f->MRVCurrentFrame, 0);
        EXPECT_EQ(f->CollisionMask(), mask) << "a flyer keeps the boot's shape";
    }
    EXPECT_EQ(kinds, (std::set<std::int32_t>{4, 5, 6}));
}
