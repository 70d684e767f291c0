// The sizes and placements that the play field, the overlay and the title
// window rely on.
#include <gtest/gtest.h>

#include "ResourceFiles.h"
#include "resgen/Pictures.h"

using namespace ResourceFiles;

namespace {

QSize SizeOf(const QString& file) {
    const Framework::PicturePtr pic = Load(file);
    return pic ? QSize(pic->Width(), pic->Height()) : QSize();
}

// The largest picture among files.
QSize Largest(const QStringList& files) {
    QSize s;
    for (const QString& f : files) s = s.expandedTo(SizeOf(f));
    return s;
}

TEST(Backdrops, FillThe640By480Field) {
    for (const char* f : {"picObjectBackdrop.png", "picGameMainScreen.png"}) EXPECT_EQ(SizeOf(f), QSize(640, 480)) << f;
}

TEST(Gift, FitsItsZoneAndTheFieldAtEveryPlacement) {
    const QSize gift = SizeOf("picObjectGift.png");
    // Its top is drawn from 38 to 90 − height, so the range is empty above 52.
    EXPECT_GT(gift.height(), 0);
    EXPECT_LE(gift.height(), 90 - 38);
    // Its left is drawn from 0 to 600.
    EXPECT_LE(600 + gift.width(), 640);
}

TEST(Overlay, LivesEndBeforeTheLevelTitle) {
    for (const char* f : {"picObjectLife1.png", "picObjectLife2.png", "picObjectLife3.png", "picObjectLife4.png",
                          "picObjectLife5.png", "picObjectLifeMore.png"})
        EXPECT_LE(SizeOf(f).width(), 201) << f;
}

TEST(Overlay, SevenLevelMarksNeitherOverlapNorReachTheScoreLines) {
    const int title = SizeOf("picObjectLevelTitle.png").width();
    const QSize mark = SizeOf("picObjectLevelIndicator.png");
    EXPECT_LE(mark.width(), 16); // marks are drawn 16 pixels apart
    const int lastMarkEnd = 201 + title - 8 + 16 * 7 + mark.width();
    // The score lines take the top right; "Possible Bonus: 14000" in bold 14 px is under 180 pixels.
    EXPECT_LE(lastMarkEnd, 640 - 180);
}

// Vehicles at the start of a level, by lane: kind (1 blower, 2 car or van,
// 3 truck), x and y. Every lane wraps over 880 pixels.
struct Start {
    int kind, x, y;
};
const std::vector<std::vector<Start>> kLanes = {
    {{2, -120, 385}, {2, -20, 385}, {3, 100, 387}, {2, 260, 385}, {2, 340, 385}, {1, 450, 382}, {2, 540, 382}},
    {{2, -120, 350}, {2, -40, 349}, {3, 20, 349}, {3, 240, 349}, {2, 410, 350}, {2, 520, 350}},
    {{2, -119, 310}, {2, 20, 310}, {2, 170, 310}, {2, 240, 310}, {2, 410, 310}, {2, 500, 310}, {2, 610, 310}},
    {{2, -119, 275}, {2, 20, 275}, {3, 130, 275}, {2, 240, 275}, {2, 410, 275}, {2, 500, 275}, {3, 610, 275}},
    {{1, -119, 238}, {2, 50, 243}, {2, 240, 243}, {3, 400, 243}, {2, 600, 243}},
};
constexpr int kWrap = 880;
// Vehicles of a lane keep their spacing but for the step lost at a wrap:
// at most a fast lane's step at the highest speed setting.
constexpr int kDrift = 5;

QSize KindSize(int kind) {
    static const QSize blower = Largest({"picDozer1.png", "picDozer2.png", "picDozer3.png", "picDozer4.png"});
    static const QSize car = Largest({"picCarBlack.png", "picCarBlue.png", "picCarCop.png", "picCarRed.png", "picCarTaxi.png",
                                      "picVanAmbulance.png", "picVanDarkRed.png", "picVanFire.png", "picVanPurple.png",
                                      "picVanSWAT.png"});
    static const QSize truck = Largest({"picTruckGreen.png", "picTruckOrange.png", "picTruckRed.png", "picTruckYellow.png"});
    return kind == 1 ? blower : kind == 3 ? truck : car;
}

TEST(Vehicles, EveryPictureFitsBehindTheVehicleAheadInItsLane) {
    for (size_t lane = 0; lane < kLanes.size(); ++lane) {
        const auto& v = kLanes[lane];
        for (size_t i = 0; i < v.size(); ++i) {
            const Start& a = v[i];
            const int nextX = i + 1 < v.size() ? v[i + 1].x : v[0].x + kWrap;
            EXPECT_LE(a.x + KindSize(a.kind).width() + kDrift, nextX)
                << "lane " << lane + 1 << ", vehicle at x " << a.x << " runs into the one at " << nextX;
        }
    }
}

TEST(Vehicles, NoVehicleReachesIntoTheNextLane) {
    for (size_t lane = 0; lane + 1 < kLanes.size(); ++lane) {
        int lowestTop = 480;
        for (const Start& s : kLanes[lane]) lowestTop = std::min(lowestTop, s.y);
        for (const Start& s : kLanes[lane + 1])
            EXPECT_LT(s.y + KindSize(s.kind).height(), lowestTop) << "lane " << lane + 2 << " at y " << s.y;
    }
}

TEST(Vehicles, AllPicturesOfAKindShareOneHeightSoTheyRideTheLaneAlike) {
    const std::vector<QStringList> kinds = {
        {"picCarBlack.png", "picCarBlue.png", "picCarCop.png", "picCarRed.png", "picCarTaxi.png"},
        {"picVanAmbulance.png", "picVanDarkRed.png", "picVanFire.png", "picVanPurple.png", "picVanSWAT.png"},
        {"picTruckGreen.png", "picTruckOrange.png", "picTruckRed.png", "picTruckYellow.png"},
        {"picDozer1.png", "picDozer2.png", "picDozer3.png", "picDozer4.png"}};
    for (const QStringList& kind : kinds)
        for (const QString& f : kind) EXPECT_EQ(SizeOf(f), SizeOf(kind.first())) << f.toStdString();
}

TEST(FlyingObjects, ShareTheBootsSizeAndStayAboveTheRoad) {
    // Every flying object collides with the shape of the boot it started as.
    const QSize boot = SizeOf("picFlyingBoot1.png");
    for (const char* f : {"picFlyingBoot2.png", "picFlyingBoot3.png", "picFlyingCaneEast.png", "picFlyingCaneNorth.png",
                          "picFlyingCaneSouth.png", "picFlyingCaneWest.png", "picFlyingTree.png", "picGingerbreadMan.png"})
        EXPECT_EQ(SizeOf(f), boot) << f;
    // They turn at y 200 after a step of at most (0.7 + 0.5) × 3 pixels; the top lane starts at 238.
    EXPECT_LT(200 + 3.6 + boot.height(), 238);
}

TEST(Frog, ColliderIsTheSolidBodyOfTheFrogPicture) {
    const Framework::PicturePtr frog = Load("picVedoUp.png"), collider = Load("picVedoCollider.png");
    ASSERT_TRUE(frog && collider);
    ASSERT_EQ(QSize(collider->Width(), collider->Height()), QSize(frog->Width(), frog->Height()));
    EXPECT_EQ(SizeOf("picVedoDead.png"), QSize(frog->Width(), frog->Height()));
    int body = 0, opaque = 0;
    for (int y = 0; y < frog->Height(); ++y)
        for (int x = 0; x < frog->Width(); ++x) {
            const bool drawn = SolidByMask(*frog, x, y);
            opaque += drawn;
            if (SolidByColour(*collider, x, y)) {
                ++body;
                EXPECT_TRUE(drawn) << "collider pixel outside the frog at " << x << "," << y;
            }
        }
    // The body, not the legs: most of the frog but clearly less than all of it.
    EXPECT_GT(body, opaque / 4);
    EXPECT_LT(body, opaque * 3 / 4);
}

TEST(Frog, BodyStaysOnTheFieldAtEveryEdgeAHopCanReach) {
    const Framework::PicturePtr collider = Load("picVedoCollider.png");
    ASSERT_TRUE(collider);
    // Hops of 12 or 6 from (300, 444) stop once X ≥ 620, X ≤ 2, Y ≥ 455 or Y ≤ 10.
    for (int y = 0; y < collider->Height(); ++y)
        for (int x = 0; x < collider->Width(); ++x)
            if (SolidByColour(*collider, x, y)) {
                EXPECT_LT(624 + x, 640);
                EXPECT_LT(456 + y, 480);
            }
}

TEST(Animations, FramesOfOneObjectShareTheirSize) {
    const std::vector<QStringList> sets = {
        {"picOceanFrame1.png", "picOceanFrame2.png", "picOceanFrame3.png"},
        {"picFlyingCaneEast.png", "picFlyingCaneNorth.png", "picFlyingCaneSouth.png", "picFlyingCaneWest.png"}};
    for (const QStringList& set : sets)
        for (const QString& f : set) EXPECT_EQ(SizeOf(f), SizeOf(set.first())) << f.toStdString();
    EXPECT_EQ(SizeOf("picOceanFrame1.png").width(), 640);
}

TEST(TitlePicture, ShowsEachChoiceInsideItsClickArea) {
    const Framework::PicturePtr title = Load("picGameMainScreen.png");
    ASSERT_TRUE(title);
    const QRgb ink = ResGen::Title::kChoiceInk & 0xffffffu;
    int inside[4] = {0, 0, 0, 0};
    for (int y = 0; y < title->Height(); ++y)
        for (int x = 0; x < title->Width(); ++x) {
            if (title->Pixel(x, y) != ink) continue;
            bool placed = false;
            for (int i = 0; i < 4; ++i) {
                const auto& c = ResGen::Title::kChoices[i];
                if (QRect(c.x, c.y, c.width, c.height).contains(x, y)) ++inside[i], placed = true;
            }
            EXPECT_TRUE(placed) << "choice lettering outside every click area at " << x << "," << y;
        }
    for (int i = 0; i < 4; ++i) EXPECT_GT(inside[i], 100) << ResGen::Title::kChoices[i].label;
}

TEST(TitlePicture, ClickAreasAreTheTitleWindows) {
    // New Game, High Scores, Options, Quit, from top to bottom.
    const QRect expected[4] = {{383, 241, 187, 38}, {388, 287, 175, 38}, {395, 336, 161, 38}, {399, 381, 151, 38}};
    for (int i = 0; i < 4; ++i) {
        const auto& c = ResGen::Title::kChoices[i];
        EXPECT_EQ(QRect(c.x, c.y, c.width, c.height), expected[i]) << c.label;
    }
}

} // namespace
