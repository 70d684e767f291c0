// Picture pairs, picture scaling and drawing a pair.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

#include "platform/app/Exceptions.h"
#include "platform/system/SystemLog.h"
#include "support/GlobalImages.h"
#include "support/PictureVDL.h"

namespace {

using Framework::Picture;
using Framework::PicturePtr;

// A pixel of a picture as an opaque colour.
QRgb At(const PicturePtr& picture, int x, int y) { return picture->Pixel(x, y) | 0xFF000000u; }

// A picture of the size, its left half red and its right half blue.
PicturePtr Halves(int width, int height) {
    // The right half takes the remaining width, so an odd size is filled completely: 81 gives 40
    // red columns and 41 blue ones.
    PicturePtr picture = Picture::New(width, height);
    picture->FillRect(qRgb(255, 0, 0), 0, 0, width / 2, height);
    picture->FillRect(qRgb(0, 0, 255), width / 2, 0, width - width / 2, height);
    return picture;
}

TEST(PictureVDL, BothAbsentStaysEmpty) {
    const PictureVDL pair(nullptr, nullptr);
    EXPECT_EQ(pair.Pic(), nullptr);
    EXPECT_EQ(pair.Pic2x(), nullptr);
    QImage canvas(10, 10, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // An empty pair and, below, no pair at all are both accepted and leave the white canvas
    // untouched.
    GlobalImages::DrawPictureVDL(&painter, &pair, 0, 0, 1);
    GlobalImages::DrawPictureVDL(&painter, nullptr, 0, 0, 2);
    painter.end();
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(255, 255, 255)) << "nothing drawn";
}

TEST(PictureVDL, TheMissingMemberIsMadeFromTheOther) {
    // A missing double has twice the size of the normal picture, 40 x 20 giving 80 x 40, and a
    // missing normal one has half the size of the double.
    const struct {
        bool givenNormal;
        int width, height;   // of the picture given
        int madeWidth, madeHeight;
    } cases[] = {{true, 40, 20, 80, 40}, {false, 80, 40, 40, 20}};
    for (const auto& c : cases) {
        const PicturePtr given = Halves(c.width, c.height);
        const PictureVDL pair(c.givenNormal ? given : nullptr, c.givenNormal ? nullptr : given);
        EXPECT_EQ(c.givenNormal ? pair.Pic() : pair.Pic2x(), given) << "the given one is kept";
        const PicturePtr made = c.givenNormal ? pair.Pic2x() : pair.Pic();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Width(), c.madeWidth);
        EXPECT_EQ(made->Height(), c.madeHeight);
        // The columns 2 and madeWidth - 3 keep away from the middle, where smooth scaling could
        // mix red and blue.
        EXPECT_EQ(At(made, 2, c.madeHeight / 2), qRgb(255, 0, 0)) << "made from the given one";
        EXPECT_EQ(At(made, c.madeWidth - 3, c.madeHeight / 2), qRgb(0, 0, 255));
    }
}

TEST(PictureVDL, AnOddDoubleFitsInsideHalfItsSize) {
    // The double is fitted into half its size, rounded down, with its proportions kept. For 81 x
    // 41 that box is 40 x 20; the ratios are 40/81 and 20/41, the second is smaller, and 81 *
    // 20/41 = 39.5 is cut to 39. For 81 x 40 the width decides, and 40 * 40/81 = 19.75 is cut to
    // 19. No side goes below 1.
    const struct {
        int width, height;
        int expectedWidth, expectedHeight;
    } cases[] = {{81, 41, 39, 20}, {81, 40, 40, 19}, {3, 1, 1, 1}, {1, 1, 1, 1}};
    for (const auto& c : cases) {
        const PictureVDL pair(nullptr, Halves(c.width, c.height));
        ASSERT_NE(pair.Pic(), nullptr);
        EXPECT_EQ(pair.Pic()->Width(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(pair.Pic()->Height(), c.expectedHeight) << c.width << "x" << c.height;
        // The lower bound of 1 is needed for the 1 x 1 case, where half the width is 0.
        EXPECT_LE(pair.Pic()->Width(), std::max(1, c.width / 2));
    }
}

TEST(PictureVDL, TwoGivenPicturesAreKeptAsTheyAre) {
    const PicturePtr normal = Halves(10, 10);
    // 7 x 3 is not twice 10 x 10, which shows that two given pictures are neither compared nor
    // resized.
    const PicturePtr doubled = Halves(7, 3);
    const PictureVDL pair(normal, doubled);
    EXPECT_EQ(pair.Pic(), normal);
    EXPECT_EQ(pair.Pic2x(), doubled);
    EXPECT_EQ(pair.Pic2x()->Width(), 7);
}

TEST(PictureVDL, AMaskIsScaledWithThePicture) {
    const PicturePtr normal = Halves(20, 10);
    PicturePtr mask = Picture::New(20, 10); // white: transparent
    mask->FillRect(qRgb(0, 0, 0), 0, 0, 10, 10); // the left half opaque
    normal->SetMask(mask);
    const PictureVDL pair(normal, nullptr);
    ASSERT_NE(pair.Pic2x(), nullptr);
    ASSERT_TRUE(pair.Pic2x()->HasMask());
    // The double is 40 x 20, so the opaque half covers columns 0 to 19. Column 3 lies well inside
    // it and column 36 well inside the transparent half.
    EXPECT_EQ(qAlpha(pair.Pic2x()->ToARGB().pixel(3, 10)), 255);
    EXPECT_EQ(qAlpha(pair.Pic2x()->ToARGB().pixel(36, 10)), 0);
}

TEST(PictureVDL, ASourceIsReadOnlyWhenItsMemberIsDrawn) {
    // A count of 1 after two drawings means that the source was called once and its answer kept.
    // The last case shows that an empty answer is kept too: neither source is asked again.
    const struct {
        int scale;
        bool normalGiven, doubleGiven;
        int normalReads, doubleReads; // after drawing twice
    } cases[] = {
        {1, true, true, 1, 0},  // the double file is never read at scale 1
        {2, true, true, 0, 1},  // nor the normal one at scale 2
        {1, false, true, 1, 1}, // a missing normal one is made from the double
        {2, true, false, 1, 1}, // and a missing double from the normal
        {1, false, false, 1, 1},
    };
    for (const auto& c : cases) {
        int normalReads = 0, doubleReads = 0;
        // The sources run later, when a drawing needs them, and hold the counters by reference.
        // The counters are declared before the pair and so outlive it.
        const auto pair = PictureVDL::FromSources(
            [&] {
                ++normalReads;
                return c.normalGiven ? Halves(10, 6) : nullptr;
            },
            [&] {
                ++doubleReads;
                return c.doubleGiven ? Halves(20, 12) : nullptr;
            });
        QImage canvas(40, 40, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        GlobalImages::DrawPictureVDL(&painter, pair.get(), 0, 0, c.scale);
        // The second drawing must not raise the counts.
        GlobalImages::DrawPictureVDL(&painter, pair.get(), 0, 0, c.scale);
        painter.end();
        EXPECT_EQ(normalReads, c.normalReads) << "scale " << c.scale << " case " << (&c - cases);
        EXPECT_EQ(doubleReads, c.doubleReads) << "scale " << c.scale << " case " << (&c - cases);
        const bool drawn = c.normalGiven || c.doubleGiven;
        // Pixel 1,1 lies in the red half whichever member was drawn, since either one covers 10 x
        // 6 points with the left 5 red.
        EXPECT_EQ(canvas.pixel(1, 1), drawn ? qRgb(255, 0, 0) : qRgb(255, 255, 255)) << (&c - cases);
    }
}

TEST(PictureVDL, ASourcedPairHoldsWhatAGivenPairHolds) {
    const PicturePtr normal = Halves(30, 10);
    const PictureVDL given(normal, nullptr);
    // No source for the double counts as a missing member, so it is made from the normal one.
    const auto sourced = PictureVDL::FromSources([&] { return normal; }, nullptr);
    EXPECT_EQ(sourced->Pic(), normal);
    ASSERT_NE(sourced->Pic2x(), nullptr);
    EXPECT_EQ(sourced->Pic2x()->Width(), given.Pic2x()->Width());
    // Compares the whole images, so a pair from sources must scale exactly as a pair from pictures
    // does.
    EXPECT_EQ(sourced->Pic2x()->ToARGB(), given.Pic2x()->ToARGB());
    EXPECT_EQ(sourced->Pic2x(), sourced->Pic2x()) << "made once and kept";
}

TEST(ScaleVDL, SizesAndPlacement) {
    const PicturePtr source = Halves(40, 20);
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
    struct Probe {
        int x, y;
        QRgb colour;
    };
    // The smaller ratio of box to source decides: 40 x 20 into 20 x 20 has ratios 0.5 and 1,
    // giving 20 x 10. Without fill the result has the size of the scaled picture, with fill that
    // of the box. Centred at its own size in 80 x 80 the picture starts at 20,30 and ends at
    // 59,49, so the probes sit on both sides of those edges. For 100 x 30 the ratio is 1.5, and 60
    // columns start at 20.
    const struct {
        int width, height;
        bool enlarge, center, fill;
        int expectedWidth, expectedHeight;
        std::vector<Probe> probes;
    } cases[] = {
        // The smaller ratio wins.
        {20, 20, false, false, false, 20, 10, {{1, 5, red}, {18, 5, blue}}},
        {80, 80, true, false, false, 80, 40, {{1, 20, red}, {78, 20, blue}}},
        // Not enlarged: its own size.
        {80, 80, false, false, false, 40, 20, {{1, 10, red}, {38, 10, blue}}},
        // Its own size, in the middle of the box.
        {80, 80, false, true, true, 80, 80, {{21, 30, red}, {19, 40, white}, {40, 29, white}, {58, 49, blue}}},
        // The box, the picture at its top left.
        {20, 20, false, false, true, 20, 20, {{1, 1, red}, {1, 15, white}}},
        // 60 x 30 in the middle of 100 x 30.
        {100, 30, true, true, true, 100, 30, {{19, 15, white}, {21, 15, red}, {78, 15, blue}, {81, 15, white}}},
        // At least one pixel.
        {0, 0, true, false, false, 1, 1, {}},
    };
    for (const auto& c : cases) {
        const PicturePtr scaled = GlobalImages::ScaleVDL(source, c.width, c.height, 0, c.enlarge, c.center, c.fill,
                                                         false, true);
        // The sizes below are read through this pointer, so the test has to stop here when there
        // is none.
        ASSERT_NE(scaled, nullptr);
        EXPECT_EQ(scaled->Width(), c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(scaled->Height(), c.expectedHeight) << c.width << "x" << c.height;
        for (const Probe& p : c.probes)
            EXPECT_EQ(At(scaled, p.x, p.y), p.colour) << c.width << "x" << c.height << " at " << p.x << "," << p.y;
    }
}

TEST(ScaleVDL, ASquareInAWideBoxAndASmallPictureInALargeOne) {
    const struct {
        int sourceWidth, sourceHeight, width, height;
        bool enlarge, center, pad;
        int expectedWidth, expectedHeight;
        // For 200 x 200 in 100 x 50 the ratio is 0.25, so the picture is 50 x 50 and centring puts
        // it at (100 - 50) / 2 = 25. A 40 x 20 picture at its own size in 100 x 100 lands at
        // 30,40. Without centring it stays at 0,0.
        QPoint placedAt; // the picture's top-left corner in the result
    } cases[] = {
        {200, 200, 100, 50, false, false, false, 50, 50, {0, 0}},
        {200, 200, 100, 50, false, false, true, 100, 50, {0, 0}},
        {200, 200, 100, 50, false, true, true, 100, 50, {25, 0}},
        {40, 20, 100, 100, false, false, false, 40, 20, {0, 0}},
        {40, 20, 100, 100, false, false, true, 100, 100, {0, 0}},
        {40, 20, 100, 100, false, true, true, 100, 100, {30, 40}},
        {40, 20, 100, 100, true, false, false, 100, 50, {0, 0}},
    };
    for (const auto& c : cases) {
        const PicturePtr source = Picture::New(c.sourceWidth, c.sourceHeight);
        // One plain colour, so a pixel that is not red belongs to the padding.
        source->Fill(qRgb(255, 0, 0));
        const PicturePtr scaled = GlobalImages::ScaleVDL(source, c.width, c.height, 0, c.enlarge, c.center, c.pad,
                                                         false, true);
        ASSERT_NE(scaled, nullptr);
        const std::string name = std::to_string(c.sourceWidth) + " in " + std::to_string(c.width) + "x" +
                                 std::to_string(c.height) + (c.center ? " centred" : "") + (c.pad ? " padded" : "");
        EXPECT_EQ(scaled->Width(), c.expectedWidth) << name;
        EXPECT_EQ(scaled->Height(), c.expectedHeight) << name;
        EXPECT_EQ(At(scaled, c.placedAt.x(), c.placedAt.y()), qRgb(255, 0, 0)) << name;
        // The pixel just before the corner proves that the picture starts there and not earlier.
        // At 0 there is no such pixel to read.
        if (c.placedAt.x() > 0) {
            EXPECT_NE(At(scaled, c.placedAt.x() - 1, c.placedAt.y()), qRgb(255, 0, 0)) << name;
        }
        if (c.placedAt.y() > 0) {
            EXPECT_NE(At(scaled, c.placedAt.x(), c.placedAt.y() - 1), qRgb(255, 0, 0)) << name;
        }
    }
}

TEST(ScaleVDL, TheSameSizeIsThePictureItselfAndNoneIsNone) {
    const PicturePtr source = Halves(40, 20);
    // At the same size the very same object comes back, whatever the flags ask for, so a change to
    // the result would also change the source.
    EXPECT_EQ(GlobalImages::ScaleVDL(source, 40, 20, 0, true, true, true, true, true), source);
    EXPECT_EQ(GlobalImages::ScaleVDL(nullptr, 40, 20, 0, true, false, false, false, true), nullptr);
}

TEST(ScaleVDL, OutsideTheScaledPictureAMaskedResultIsTransparent) {
    const PicturePtr source = Halves(10, 10);
    source->SetMask(Picture::New(10, 10)->Clone());
    // Black makes the whole source opaque, so transparent pixels in the result can come just from
    // the area around it.
    source->Mask()->Fill(qRgb(0, 0, 0));
    const PicturePtr boxed = GlobalImages::ScaleVDL(source, 30, 10, 0, false, true, true, false, false);
    ASSERT_NE(boxed, nullptr);
    ASSERT_TRUE(boxed->HasMask());
    const QImage argb = boxed->ToARGB();
    // The 10 columns are centred in 30 and take up 10 to 19, so 2 and 27 lie outside and 15
    // inside.
    EXPECT_EQ(qAlpha(argb.pixel(2, 5)), 0);
    EXPECT_EQ(qAlpha(argb.pixel(15, 5)), 255);
    EXPECT_EQ(qAlpha(argb.pixel(27, 5)), 0);
}

TEST(DrawPictureVDL, ChoosesTheMemberByScaleAndDrawsAtItsPointSize) {
    PicturePtr normal = Picture::New(10, 6);
    normal->Fill(qRgb(255, 0, 0));
    PicturePtr doubled = Picture::New(20, 12);
    doubled->Fill(qRgb(0, 0, 255));
    const PictureVDL pair(normal, doubled);
    // The double is used at scale 2 and drawn at half its pixels, 20 x 12 giving 10 x 6. Other
    // scales use the normal picture divided by the scale: at 3 that is 10/3 = 3 by 6/3 = 2. A
    // scale of 0 draws as 1 does.
    const struct {
        int scale;
        QRgb colour;
        int width, height;
    } cases[] = {{1, qRgb(255, 0, 0), 10, 6}, {2, qRgb(0, 0, 255), 10, 6}, {3, qRgb(255, 0, 0), 3, 2},
                 {0, qRgb(255, 0, 0), 10, 6}};
    for (const auto& c : cases) {
        QImage canvas(40, 40, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        GlobalImages::DrawPictureVDL(&painter, &pair, 5, 7, c.scale);
        painter.end();
        // The four probes fix the covered area exactly: its first and last pixel, then the first
        // one beyond it to the right and below. At scale 3 it covers columns 5 to 7 and rows 7 to
        // 8.
        EXPECT_EQ(canvas.pixel(5, 7), c.colour) << c.scale;
        EXPECT_EQ(canvas.pixel(5 + c.width - 1, 7 + c.height - 1), c.colour) << c.scale;
        EXPECT_EQ(canvas.pixel(5 + c.width, 7), qRgb(255, 255, 255)) << c.scale;
        EXPECT_EQ(canvas.pixel(5, 7 + c.height), qRgb(255, 255, 255)) << c.scale;
    }
    const PictureVDL onlyNormal(normal, nullptr);
    // An odd double picture covers half its pixels, the fraction dropped.
    PicturePtr odd = Picture::New(129, 65);
    odd->Fill(qRgb(0, 255, 0));
    const PictureVDL oddPair(normal, odd);
    QImage canvas(100, 100, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    GlobalImages::DrawPictureVDL(&painter, &oddPair, 0, 0, 2);
    painter.end();
    // 129 / 2 is 64 and 65 / 2 is 32, so the last covered pixel is 63,31, while column 64 and row
    // 32 stay white.
    EXPECT_EQ(canvas.pixel(63, 31), qRgb(0, 255, 0));
    EXPECT_EQ(canvas.pixel(64, 10), qRgb(255, 255, 255));
    EXPECT_EQ(canvas.pixel(10, 32), qRgb(255, 255, 255));
    // The pair has a picture to draw, so the missing painter is what raises the exception.
    EXPECT_THROW(GlobalImages::DrawPictureVDL(nullptr, &onlyNormal, 0, 0, 1), Framework::NilObjectException);
}

} // namespace
