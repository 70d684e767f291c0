#pragma once
// The clock of one sprite surface: each tick runs one frame of the surface and
// then checks whether to go on. Repeating timer (asynchronous) or blocking
// loop (synchronous). The timer names its surface only weakly.
#include <QPointer>
#include <QTimer>

namespace RBGLSprites {

class RBGLSpriteSurface;

class private_sprite_timer : public QTimer {
public:
    explicit private_sprite_timer(RBGLSpriteSurface* surface);
    ~private_sprite_timer() override;

    // Asynchronous: ticks every FrameSpeed sixtieths of a second, fraction of
    // a millisecond dropped, and returns at once. Synchronous: runs frames
    // until a stop condition holds, then returns.
    void Run(bool async);
    // Clears the running flag only: the next tick still runs one frame.
    void Stop();
    // One tick: a frame of the surface, then the stop conditions. An
    // exception from the frame reaches the caller and leaves the timer as
    // it was.
    void Event_Action();

    bool Running() const { return private_running; }
    // Whether a tick or a synchronous loop is in progress.
    bool InFrame() const { return mDepth > 0; }

    // Its surface is being destroyed while a frame of this timer is in
    // progress: the timer stops and deletes itself once that frame is over.
    void Orphan();

    // Milliseconds between ticks for a frame speed in sixtieths of a second.
    static int Period(float frameSpeed);

private:
    class DepthGuard;

    // Evaluates the stop conditions; answers whether to go on.
    bool Update();
    void Tick();
    void HandleEvents();
    void Wait();

    QPointer<RBGLSpriteSurface> private_surface;
    bool private_running = false;
    int mDepth = 0;
    bool mOrphaned = false;
};

} // namespace RBGLSprites
