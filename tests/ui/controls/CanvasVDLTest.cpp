// The canvas with a backdrop picture pair and the application-icon view.
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ControlsKit.h"
#include "platform/system/Paths.h"
#include "ui/controls/ApplicationIconCanvas.h"
#include "ui/controls/CanvasVDL.h"

using namespace ControlsKit;

namespace {

// A canvas that counts its repaint requests.
class CountingCanvas : public CanvasVDL {
public:
    using CanvasVDL::CanvasVDL;
    int erasing = 0;
    // Counts the requests that erase the background, then passes each one on, so the canvas still
    // repaints as usual.
    void Invalidate(bool eraseBackground) override {
        if (eraseBackground) ++erasing;
        CanvasVDL::Invalidate(eraseBackground);
    }
};

TEST(Canvas, WithoutABackdropDrawsNothingAndRaisesPaintOncePerPaint) {
    CanvasVDL canvas;
    canvas.resize(20, 10);
    int paints = 0;
    QObject::connect(&canvas, &CanvasVDL::Paint, [&](Framework::Graphics& g) {
        ++paints;
        // Width and height are in points: they stay 20 and 10 at double scale too, where the image
        // has 40 by 20 pixels.
        EXPECT_EQ(g.Width(), 20);
        EXPECT_EQ(g.Height(), 10);
    });
    for (int scale : {1, 2}) {
        // Set back for each scale, so that the count of one holds for a single rendering.
        paints = 0;
        const QImage shown = Render(&canvas, scale);
        EXPECT_EQ(paints, 1);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_TRUE(PointIs(shown, x, y, kGround)) << x << "," << y;
    }
}

TEST(Canvas, DrawsTheBackdropPictureOfTheScaleFromTheTopLeft) {
    CanvasVDL canvas;
    canvas.resize(30, 30);
    // Red is the 10 by 10 picture and blue its double-size partner, so the colour tells which of
    // the two was drawn. Point 9 is the last one covered and point 10 the first outside, at either
    // scale.
    canvas.SetBackdropVDL(Pair(10, 10, 0xFF0000, 0x0000FF));
    const QImage one = Render(&canvas, 1);
    EXPECT_TRUE(PointIs(one, 0, 0, 0xFF0000));
    EXPECT_TRUE(PointIs(one, 9, 9, 0xFF0000));
    EXPECT_TRUE(PointIs(one, 10, 5, kGround)) << "drawn at its own size, not stretched";
    const QImage two = Render(&canvas, 2);
    EXPECT_TRUE(PointIs(two, 0, 0, 0x0000FF)) << "the double-size picture, every device pixel";
    EXPECT_TRUE(PointIs(two, 9, 9, 0x0000FF));
    EXPECT_TRUE(PointIs(two, 10, 5, kGround)) << "at half its pixel size";
}

TEST(Canvas, APairFromOneSmallPictureShowsAtThatSizeAtBothScales) {
    CanvasVDL canvas;
    canvas.resize(30, 30);
    // Without a double-size partner the 12 by 8 picture serves both scales and keeps its size in
    // points. The last covered point is 11, 7; column 12 and row 8 are ground.
    canvas.SetBackdropVDL(std::make_shared<PictureVDL>(Solid(12, 8, 0x00FF00), nullptr));
    for (int scale : {1, 2}) {
        const QImage shown = Render(&canvas, scale);
        EXPECT_TRUE(PointIs(shown, 11, 7, 0x00FF00)) << scale;
        EXPECT_TRUE(PointIs(shown, 12, 3, kGround)) << scale;
        EXPECT_TRUE(PointIs(shown, 3, 8, kGround)) << scale;
    }
}

TEST(Canvas, ALargerBackdropIsCutOffAtTheCanvas) {
    CanvasVDL canvas;
    canvas.resize(10, 10);
    auto big = Solid(40, 40, 0x0000FF);
    // Red covers the top left 20 by 20 and the rest stays blue. Had the picture been shrunk to the
    // canvas, point 9, 9 would come from the blue part.
    big->FillRect(0xFF0000, 0, 0, 20, 20);
    canvas.SetBackdropVDL(std::make_shared<PictureVDL>(big, nullptr));
    const QImage shown = Render(&canvas, 1);
    EXPECT_EQ(shown.size(), QSize(10, 10));
    EXPECT_TRUE(PointIs(shown, 9, 9, 0xFF0000)) << "its top left quarter";
}

TEST(Canvas, SettingTheBackdropRepaintsEvenWhenItIsTheSame) {
    CountingCanvas canvas;
    canvas.resize(20, 20);
    const PictureVDLPtr pair = Pair(10, 10, 0xFF0000, 0x0000FF);
    canvas.SetBackdropVDL(pair);
    // The same pointer again still has to cause a repaint, so the setter may not return early when
    // nothing has changed.
    canvas.SetBackdropVDL(pair);
    EXPECT_EQ(canvas.erasing, 2);
    EXPECT_EQ(canvas.BackdropVDL(), pair);
    // Null takes the backdrop away and counts as a change like the others, with a repaint of its
    // own.
    canvas.SetBackdropVDL(nullptr);
    EXPECT_EQ(canvas.erasing, 3);
    EXPECT_EQ(canvas.BackdropVDL(), nullptr);
    EXPECT_TRUE(PointIs(Render(&canvas, 1), 5, 5, kGround)) << "gone at the next paint";
}

TEST(Canvas, PaintComesAfterTheBackdrop) {
    CanvasVDL canvas;
    canvas.resize(20, 20);
    canvas.SetBackdropVDL(Pair(20, 20, 0xFF0000, 0xFF0000));
    // The handler paints a 5 by 5 corner. If the backdrop were drawn after it, the green would be
    // covered; the point at 10, 10 shows that the backdrop remains elsewhere.
    QObject::connect(&canvas, &CanvasVDL::Paint, [](Framework::Graphics& g) {
        g.ForeColor = QColor(0x00FF00);
        g.FillRect(0, 0, 5, 5);
    });
    const QImage shown = Render(&canvas, 1);
    EXPECT_TRUE(PointIs(shown, 2, 2, 0x00FF00));
    EXPECT_TRUE(PointIs(shown, 10, 10, 0xFF0000));
}

TEST(Canvas, RaisesOpenOnceWhenFirstShown) {
    QWidget holder;
    auto* canvas = new CanvasVDL(&holder);
    int opens = 0;
    QObject::connect(canvas, &CanvasVDL::Open, [&] { ++opens; });
    holder.show();
    // Hiding and showing again must not raise Open a second time.
    holder.hide();
    holder.show();
    EXPECT_EQ(opens, 1);
}

// Keeps the application's icon as the tests found it. They replace it to control what the view
// falls back on.
class IconView : public ::testing::Test {
protected:
    void SetUp() override { mIcon = QApplication::windowIcon(); }
    void TearDown() override { QApplication::setWindowIcon(mIcon); }
    // The directory is taken by reference and must live as long as the test draws, because
    // QTemporaryDir removes its folder when it is destroyed.
    static void NoResourcePictures(QTemporaryDir& empty) { Framework::Paths::SetSupportFolder(empty.path()); }

private:
    QIcon mIcon;
};

TEST_F(IconView, WithoutThePicturesTakesTheWindowIconAt64And128Pixels) {
    QTemporaryDir empty;
    NoResourcePictures(empty);
    QIcon icon;
    // One icon holding two sizes in different colours, so the colour drawn tells which size was
    // requested at each scale.
    icon.addPixmap(QPixmap::fromImage(Solid(64, 64, 0xFF0000)->Image()));
    icon.addPixmap(QPixmap::fromImage(Solid(128, 128, 0x0000FF)->Image()));
    QApplication::setWindowIcon(icon);
    ApplicationIconCanvas canvas;
    canvas.resize(64, 64);
    EXPECT_TRUE(PointIs(Render(&canvas, 1), 32, 32, 0xFF0000));
    const QImage two = Render(&canvas, 2);
    EXPECT_TRUE(PointIs(two, 32, 32, 0x0000FF)) << "the 128-pixel icon in 64 by 64 points";
    // The far corner is blue too, so the 128 pixels fill exactly 64 points and are not cut off.
    EXPECT_TRUE(PointIs(two, 63, 63, 0x0000FF));
}

TEST_F(IconView, PaintComesAfterTheIconOverABackdrop) {
    QTemporaryDir empty;
    NoResourcePictures(empty);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(Solid(64, 64, 0xFF0000)->Image())));
    ApplicationIconCanvas canvas;
    canvas.resize(80, 80);
    // The canvas and backdrop reach beyond the 64-point icon, so each layer has a point of its
    // own: green at 1, 1 from the handler, red at 32, 32 from the icon and blue at 70, 70 from the
    // backdrop.
    canvas.SetBackdropVDL(Pair(80, 80, 0x0000FF, 0x0000FF));
    QObject::connect(&canvas, &ApplicationIconCanvas::Paint, [](Framework::Graphics& g) {
        g.ForeColor = QColor(0x00FF00);
        g.FillRect(0, 0, 4, 4);
    });
    const QImage shown = Render(&canvas, 1);
    EXPECT_TRUE(PointIs(shown, 1, 1, 0x00FF00));
    EXPECT_TRUE(PointIs(shown, 32, 32, 0xFF0000)) << "the icon over the backdrop";
    EXPECT_TRUE(PointIs(shown, 70, 70, 0x0000FF));
}

TEST_F(IconView, RaisesNoOpenOfItsOwn) {
    QWidget holder;
    auto* canvas = new ApplicationIconCanvas(&holder);
    int opens = 0;
    QObject::connect(canvas, &CanvasVDL::Open, [&] { ++opens; });
    holder.show();
    EXPECT_EQ(opens, 0);
    // The size was taken, so the view did its opening work even though no Open signal came out.
    EXPECT_EQ(canvas->size(), QSize(64, 64));
}

} // namespace
