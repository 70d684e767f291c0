#pragma once
// Small sprites, surfaces and clocks for the sprite engine's tests.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "harness/FakeClock.h"
#include "platform/system/Clock.h"
#include "platform/input/Keyboard.h"
#include "platform/graphics/Picture.h"
#include "sprites/RBGLSprite.h"
#include "sprites/RBGLSpriteSurface.h"
#include "harness/RecordingGl.h"

namespace SpriteTest {

using RBGLSprites::RBGLSprite;
using RBGLSprites::RBGLSpritePtr;
using RBGLSprites::RBGLSpriteSurface;

// A picture of one colour; black is solid under every threshold.
inline Framework::PicturePtr Solid(int width, int height, QRgb rgb = 0x000000) {
    auto p = Framework::Picture::New(width, height);
    p->Fill(rgb);
    return p;
}

// A sprite that records its events and lets a test act inside them.
class ProbeSprite : public RBGLSprite {
public:
    std::vector<double> elapsed;
    // Plain pointers: two sprites holding each other would never be freed.
    std::vector<RBGLSprite*> collisions;
    int paints = 0;
    std::function<void(double)> onNextFrame;
    std::function<void(const RBGLSpritePtr&)> onCollision;
    std::function<void(const std::shared_ptr<RBGL::RBGLGraphics>&)> onPaint;

    static std::shared_ptr<ProbeSprite> Make(Framework::PicturePtr picture = nullptr, float x = 0, float y = 0,
                                             std::int32_t group = 0, std::int32_t priority = 0) {
        auto s = std::make_shared<ProbeSprite>();
        if (picture) s->SetImage(std::move(picture));
        s->SetX(x);
        s->SetY(y);
        s->SetGroup(group);
        s->SetPriority(priority);
        return s;
    }

protected:
    void NextFrame(double e) override {
        elapsed.push_back(e);
        if (onNextFrame) onNextFrame(e);
    }
    void Collision(const RBGLSpritePtr& other) override {
        collisions.push_back(other.get());
        if (onCollision) onCollision(other);
    }
    void Paint(const std::shared_ptr<RBGL::RBGLGraphics>& g) override {
        ++paints;
        if (onPaint) onPaint(g);
    }
};
using ProbePtr = std::shared_ptr<ProbeSprite>;

// A 640 x 480 surface in a window that is never shown, on a manual clock.
// The window is heap-made so a test can destroy the surface on its own.
struct SurfaceFixture {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(0.0);
    Framework::ScopedClock scopedClock{clock};
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPointer<RBGLSpriteSurface> surface = new RBGLSpriteSurface(window.get());

    SurfaceFixture() {
        window->resize(640, 480);
        surface->setGeometry(0, 0, 640, 480);
        Framework::Keyboard::Clear();
        Framework::Mouse::SetButtonDown(false);
    }
    ~SurfaceFixture() {
        Framework::Keyboard::Clear();
        Framework::Mouse::SetButtonDown(false);
    }

    ProbePtr Add(Framework::PicturePtr picture, float x, float y, std::int32_t group = 0, std::int32_t priority = 0) {
        auto s = ProbeSprite::Make(std::move(picture), x, y, group, priority);
        surface->Attach(s);
        return s;
    }
    // The listed sprites, first to last.
    std::vector<RBGLSprite*> Listed() const {
        std::vector<RBGLSprite*> out;
        for (const auto& s : surface->Sprites()) out.push_back(s.get());
        return out;
    }
};

// The same, opened on a recording GL so that the frame timer exists.
struct OpenSurfaceFixture {
    FakeGlScope fake; // outlives the surface's context
    SurfaceFixture base;
    RBGLSpriteSurface* surface = base.surface;
    FakeClock& clock = *base.clock;

    OpenSurfaceFixture() { surface->Event_Open(); }
};

} // namespace SpriteTest
