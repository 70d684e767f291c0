// GL frames as the screen shows them: a canvas moved to another window, and
// a context over a whole window. They read the screen back, so they run
// alone on the display.
#include <QScreen>

#include "gl/RBGLPicture.h"
#include "harness/GlWindowFixture.h"

using namespace RBGL;
using Framework::Picture;

// The canvas's GL context is its own: moved to another window, the canvas
// keeps it, and with it the textures it uploaded, and draws there.
TEST_F(GlWindowTest, ReparentedCanvasKeepsItsContextAndDrawsInItsNewWindow) {
    Open(100, 100, 0x000000);
    auto pic = Picture::New(20, 20);
    pic->Fill(0x00ffff);
    QObject::connect(canvas, &RBGLCanvas::Paint,
                     [&](std::shared_ptr<RBGLGraphics> g) { g->DrawPicture(pic, 10, 10, false); });
    canvas->Refresh();
    const auto before = canvas->Context()->Handle();
    auto tex = RBGLGraphics::CachedTexture(pic);
    ASSERT_TRUE(tex);
    const auto name = tex->NameIn(before);
    EXPECT_NE(name, 0u);
    auto second = std::make_unique<QWidget>();
    second->resize(100, 100);
    canvas->setParent(second.get());
    canvas->show();
    second->show();
    ASSERT_TRUE(WaitExposed(second.get()));
    canvas->Refresh();
    EXPECT_EQ(canvas->Context()->Handle(), before);
    EXPECT_EQ(tex->NameIn(before), name) << "not uploaded again";
    EXPECT_RGB_NEAR(Frame()->Pixel(15, 15), 0x00ffff);
    const QImage shown = second->screen()->grabWindow(second->winId()).toImage();
    EXPECT_RGB_NEAR(shown.pixel(15, 15), 0x00ffff) << "on the screen, in the new window";
    canvas->setParent(window.get()); // back, so the fixture frees it
}

// A context over a whole window draws, shown or not yet shown (its native
// window is made first); shown, the window shows the last frame flushed.
TEST(GlWindowContext, WholeWindowContextDrawsShownOrNotYetShown) {
    for (const bool shownFirst : {true, false}) {
        SCOPED_TRACE(shownFirst ? "shown first" : "not shown yet");
        QWidget window;
        window.resize(120, 80);
        if (shownFirst) {
            window.show();
            ASSERT_TRUE(WaitExposed(&window));
        }
        std::shared_ptr<RBGLContext> ctx;
        ASSERT_NO_THROW(ctx = RBGLContext::NewForWindow(&window));
        auto g = ctx->Graphics();
        ctx->SetClearColor({0, 255, 0, 255});
        ctx->Clear();
        g->SetForeColor(0xff0000u);
        g->FillRect(10, 10, 20, 20);
        EXPECT_RGB_NEAR(g->Pixel(60, 40), 0x00ff00);
        EXPECT_RGB_NEAR(g->Pixel(15, 15), 0xff0000);
        EXPECT_EQ(ctx->Width(), 120);
        ctx->Flush();
        if (!shownFirst) {
            window.show();
            ASSERT_TRUE(WaitExposed(&window));
        }
        ASSERT_TRUE(WaitFor([&] {
            const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
            return Near(shown.pixel(60, 40), 0x00ff00) && Near(shown.pixel(15, 15), 0xff0000);
        })) << "the window shows the frame";
    }
}
