// On a screen scaled by two, viewport, scissor and read-back work in device
// pixels while callers keep using logical ones.
#include <QScreen>
#include <cstdlib>

#include "harness/GlWindowFixture.h"

using namespace RBGL;

namespace {
// Set before the test's application object exists.
const bool kScaled = [] { return setenv("QT_SCALE_FACTOR", "2", 1) == 0; }();
} // namespace

TEST_F(GlWindowTest, ScaledScreenKeepsLogicalCoordinates) {
    ASSERT_TRUE(kScaled);
    Open(100, 80, 0x000000);
    ASSERT_DOUBLE_EQ(canvas->devicePixelRatioF(), 2.0);
    QObject::connect(canvas, &RBGLCanvas::Paint, [&](std::shared_ptr<RBGLGraphics> g) {
        g->SetForeColor(0xff0000u);
        g->FillRect(10, 10, 20, 20);
        auto clip = g->Clip(50, 40, 30, 30);
        clip->SetForeColor(0x00ff00u);
        clip->FillRect(-50, -50, 500, 500);
    });
    canvas->Refresh();
    auto f = canvas->GetPicture(0, 0, 100, 80);
    ASSERT_EQ(f->Width(), 100);
    EXPECT_RGB_NEAR(f->Pixel(15, 15), 0xff0000);
    EXPECT_RGB_NEAR(f->Pixel(35, 15), 0x000000);
    EXPECT_RGB_NEAR(f->Pixel(60, 50), 0x00ff00);
    EXPECT_RGB_NEAR(f->Pixel(45, 50), 0x000000) << "the scissor is in device pixels too";
    EXPECT_RGB_NEAR(f->Pixel(79, 69), 0x00ff00);
    EXPECT_RGB_NEAR(f->Pixel(81, 71), 0x000000);
    auto part = canvas->GetPicture(10, 10, 10, 10);
    EXPECT_RGB_NEAR(part->Pixel(5, 5), 0xff0000);
    // The screen shows the frame in device pixels, its edges where they are.
    QApplication::processEvents();
    const QImage shown = canvas->screen()->grabWindow(window->winId()).toImage();
    ASSERT_EQ(shown.width(), 200);
    EXPECT_RGB_NEAR(shown.pixel(30, 30), 0xff0000);
    EXPECT_RGB_NEAR(shown.pixel(59, 30), 0xff0000);
    EXPECT_RGB_NEAR(shown.pixel(61, 30), 0x000000);
    EXPECT_RGB_NEAR(shown.pixel(120, 100), 0x00ff00);
    EXPECT_RGB_NEAR(shown.pixel(159, 139), 0x00ff00);
    EXPECT_RGB_NEAR(shown.pixel(161, 141), 0x000000);
}
