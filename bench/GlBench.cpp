// The GL layer: texture building, cached and rebuilt text, a full frame.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "gl/RBGLGraphics.h"
#include "gl/RBGLPicture.h"
#include "platform/graphics/Picture.h"

using namespace RBGL;

// Times building a GL picture from a 640 x 480 source striped with bars 3 rows high, one every 7
// rows. The source is made once, outside the timing.
static void RBGLPictureFromPicture(benchmark::State& state) {
    const int w = 640, h = 480;
    auto pic = Framework::Picture::New(w, h);
    for (int y = 0; y < h; y += 7) pic->FillRect(0x3366cc, 0, y, w, 3);
    for (auto _ : state) benchmark::DoNotOptimize(RBGLPicture::New(pic));
    // Counts pixels as items: 307200 for each iteration.
    state.SetItemsProcessed(state.iterations() * w * h);
}
BENCHMARK(RBGLPictureFromPicture)->Name("RBGLPictureFromPicture/640x480")->Unit(benchmark::kMillisecond);

// With false the same "Score: 12340" is drawn each time, so only the first draw can find the cache
// empty. With true the number goes up before each draw, starting at 12341, so no text repeats.
static void DrawString(benchmark::State& state, bool newNumberEachTime) {
    auto ctx = BenchContext(state);
    if (!ctx) return;
    RBGLGraphics::ClearCache();
    auto g = ctx->Graphics();
    g->SetTextFont("Arial");
    g->SetTextSize(14);
    g->SetBold(true);
    int score = 12340;
    for (auto _ : state) {
        if (newNumberEachTime) ++score;
        g->DrawString(QStringLiteral("Score: %1").arg(score), 10, 20, 0, false, false);
        // First true at 12500, after 160 draws, then every 500 draws.
        if (newNumberEachTime && score % 500 == 0) {
            // The cache keeps every text drawn; empty it now and then outside the timing.
            state.PauseTiming();
            RBGLGraphics::ClearCache();
            state.ResumeTiming();
        }
    }
    // Waits after the timed loop, so completion of the drawing is not part of the figure.
    glFinish();
}
BENCHMARK_CAPTURE(DrawString, Cached, false)->Name("DrawStringCached");
BENCHMARK_CAPTURE(DrawString, Rebuilt, true)->Name("DrawStringRebuilt");

static void DrawPictureFrame(benchmark::State& state) {
    auto ctx = BenchContext(state);
    if (!ctx) return;
    auto backdrop = Framework::Picture::New(640, 480);
    backdrop->Fill(0x204080);
    std::vector<Framework::PicturePtr> sprites;
    for (int i = 0; i < 40; ++i) {
        // Widths cycle through 32, 48 and 64.
        auto s = Framework::Picture::New(32 + i % 3 * 16, 24);
        s->Fill(0x10 * (i % 16));
        s->Mask(true)->FillRect(0xffffff, 0, 0, 4, 4);
        sprites.push_back(s);
    }
    for (auto _ : state) {
        auto g = ctx->Graphics();
        ctx->Clear();
        g->DrawPicture(backdrop, 0, 0, kOmitted, kOmitted, 0, 0, kOmitted, kOmitted);
        // The remainders scatter the sprites: number 17 lands at x 29, y 21. The last argument
        // alternates, giving 20 draws of each kind.
        for (int i = 0; i < 40; ++i) g->DrawPicture(sprites[static_cast<size_t>(i)], (i * 37) % 600, (i * 53) % 440, i % 2 == 0);
        // Inside the loop, so each frame's time includes finishing its drawing.
        glFinish();
    }
}
// Budget: well under a 60 Hz frame (16.7 ms).
BENCHMARK(DrawPictureFrame)->Unit(benchmark::kMillisecond);
