// The sprite surface's frame step without painting: sprite updates and the
// collision pass by groups with pixel-exact shapes.
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

#include "platform/graphics/Picture.h"
#include "sprites/RBGLSprite.h"
#include "sprites/RBGLSpriteSurface.h"

namespace {

using RBGLSprites::RBGLSprite;
using RBGLSprites::RBGLSpriteSurface;

// Surfaces are widgets and need the application object; the benchmark
// program may have none (nothing is shown, so offscreen will do).
void EnsureApplication() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "merivane-bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
}

// Moves a fixed step per frame and wraps around the field, so every run
// sees the same positions.
class MovingSprite : public RBGLSprite {
public:
    float dx = 0;
    float dy = 0;

protected:
    void NextFrame(double) override {
        float x = X() + dx;
        float y = Y() + dy;
        if (x > 640) x -= 740;
        if (x < -100) x += 740;
        if (y > 480) y -= 580;
        if (y < -100) y += 580;
        SetX(x);
        SetY(y);
    }
};

// A solid shape with a transparent (white) corner, so pixel tests have
// something to decide.
Framework::PicturePtr Shape(int w, int h, QRgb rgb) {
    auto p = Framework::Picture::New(w, h);
    p->Fill(rgb);
    p->FillRect(0xffffff, 0, 0, w / 3, h / 3);
    return p;
}

struct Scene {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    RBGLSpriteSurface* surface = new RBGLSpriteSurface(window.get());
    std::int64_t collisions = 0;

    Scene() {
        window->resize(640, 480);
        surface->setGeometry(0, 0, 640, 480);
        QObject::connect(surface, &RBGLSpriteSurface::Collision,
                         [this](const std::shared_ptr<RBGLSprite>&, const std::shared_ptr<RBGLSprite>&) { ++collisions; });
    }
    void Add(Framework::PicturePtr picture, float x, float y, float dx, float dy, std::int32_t group) {
        auto s = std::make_shared<MovingSprite>();
        s->SetImage(std::move(picture));
        s->SetX(x);
        s->SetY(y);
        s->dx = dx;
        s->dy = dy;
        s->SetGroup(group);
        surface->Attach(s);
    }
};

// The game's field: a frog among 42 cars, logs and flying objects in lanes.
void SpriteSurfaceUpdate(benchmark::State& state) {
    EnsureApplication();
    Scene scene;
    scene.Add(Shape(32, 32, 0x20a020), 300, 444, 0, -0.5f, 1);
    const int lanes = 14;
    for (int i = 0; i < state.range(0) - 1; ++i) {
        const int lane = i % lanes;
        const float speed = (lane % 2 ? 1.0f : -1.0f) * (1.0f + static_cast<float>(lane) * 0.25f);
        scene.Add(Shape(32 + 16 * (i % 4), 30, 0x804020), static_cast<float>((i * 97) % 640),
                  static_cast<float>(12 + lane * 32), speed, 0, 2);
    }
    scene.surface->Update();
    for (auto _ : state) scene.surface->Update();
    state.counters["collisions/frame"] =
        benchmark::Counter(static_cast<double>(scene.collisions) / static_cast<double>(state.iterations() + 1));
}
BENCHMARK(SpriteSurfaceUpdate)->Arg(43)->Unit(benchmark::kMicrosecond);

// Many moving sprites with pixel shapes, alternately in groups 1 and 2.
void CollisionPass(benchmark::State& state) {
    EnsureApplication();
    Scene scene;
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> x(0, 640), y(0, 480), step(-2, 2);
    for (int i = 0; i < state.range(0); ++i)
        scene.Add(Shape(24, 24, i % 2 ? 0x2040c0 : 0xc04020), x(random), y(random), step(random), step(random),
                  1 + i % 2);
    scene.surface->Update();
    for (auto _ : state) scene.surface->Update();
    state.counters["collisions/frame"] =
        benchmark::Counter(static_cast<double>(scene.collisions) / static_cast<double>(state.iterations() + 1));
}
BENCHMARK(CollisionPass)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
