#include "SpriteTimer.h"

#include <QCoreApplication>
#include <QThread>
#include <cmath>
#include <limits>

#include "platform/app/Application.h"
#include "platform/system/Clock.h"
#include "platform/input/Keyboard.h"
#include "sprites/RBGLSpriteSurface.h"

namespace RBGLSprites {
// Counts the ticks and loops in progress, also when a frame throws; an
// orphaned timer goes once the outermost one has finished with it.
class private_sprite_timer::DepthGuard {
public:
    explicit DepthGuard(private_sprite_timer& timer) : mTimer(timer) { ++mTimer.mDepth; }
    ~DepthGuard() {
        if (--mTimer.mDepth == 0 && mTimer.mOrphaned) mTimer.deleteLater();
    }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    private_sprite_timer& mTimer;
};

private_sprite_timer::private_sprite_timer(RBGLSpriteSurface* surface) : private_surface(surface) {
    setTimerType(Qt::PreciseTimer);
    connect(this, &QTimer::timeout, this, &private_sprite_timer::Tick);
}

private_sprite_timer::~private_sprite_timer() = default;

int private_sprite_timer::Period(float frameSpeed) {
    const double ms = static_cast<double>(frameSpeed) * 16.6666666667;
    // A period beyond int (or NaN) would be undefined as a conversion.
    if (!(ms > 0)) return 0;
    if (ms >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}

void private_sprite_timer::Run(bool async) {
    private_running = true;
    RBGLSpriteSurface* surface = private_surface.data();
    if (async) {
        setSingleShot(false);
        start(Period(surface ? surface->FrameSpeed() : 0.0f));
        return;
    }
    // The loop below handles events, so a repeating tick would run extra
    // frames inside it.
    QTimer::stop();
    DepthGuard guard(*this);
    if (Framework::Application* app = Framework::App())
        app->DoEvents(-1);
    else
        QCoreApplication::processEvents();
    while (Update()) {
        const double start = static_cast<double>(Framework::Ticks());
        private_surface->Update();
        // Key and mouse state only arrives as events here, and a painted
        // frame reaches the screen through the event loop: events are
        // handled after every frame, also when no time is left to wait.
        HandleEvents();
        while (Update()) {
            if (static_cast<double>(Framework::Ticks()) >= start + static_cast<double>(private_surface->FrameSpeed()))
                break;
            Wait();
        }
    }
}

void private_sprite_timer::HandleEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void private_sprite_timer::Wait() {
    // Sleeps a little instead of spinning, and keeps handling events.
    QThread::usleep(500);
    HandleEvents();
}

void private_sprite_timer::Stop() { private_running = false; }

void private_sprite_timer::Orphan() {
    QTimer::stop();
    private_surface = nullptr;
    private_running = false;
    mOrphaned = true;
}

bool private_sprite_timer::Update() {
    RBGLSpriteSurface* surface = private_surface.data();
    if (!surface) {
        private_running = false;
        return false;
    }
    if (surface->ClickToStop() && Framework::Mouse::AsyncButtonDown()) private_running = false;
    if (Framework::Keyboard::AsyncCommandKey() && Framework::Keyboard::AsyncKeyDown(Framework::KeyCode::Q))
        private_running = false;
    return private_running;
}

void private_sprite_timer::Event_Action() {
    DepthGuard guard(*this);
    if (RBGLSpriteSurface* surface = private_surface.data()) surface->Update();
    if (!Update()) QTimer::stop();
}

void private_sprite_timer::Tick() {
    try {
        Event_Action();
    } catch (...) {
        // No exception may unwind through Qt's timer machinery.
        Framework::Application::HandleUnhandled(std::current_exception());
    }
}

} // namespace RBGLSprites
