#pragma once
// A canvas that draws with OpenGL: every repaint is one synchronous draw
// cycle — clear, backdrop, Paint, one Error per pending GL error, flush.
#include <QOpenGLWidget>
#include <memory>

#include "RBGL.h"

namespace RBGL {

class RBGLCanvas : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit RBGLCanvas(QWidget* parent = nullptr);
    ~RBGLCanvas() override;

    // The framework's switches: EraseBackground decides at open whether each
    // cycle clears (EraseBackgroundGL); the framework itself never erases
    // or double-buffers what GL draws.
    bool EraseBackground = true;
    bool DoubleBuffer = false;
    bool EraseBackgroundGL = false;
    bool StretchBackdrop = false;

    Framework::PicturePtr Backdrop() const { return mBackdrop; }
    void SetBackdrop(Framework::PicturePtr picture);

    // The canvas's place in its window and its size; Height reads 0 while an
    // invisible canvas runs its cycle.
    std::int32_t Left() const;
    std::int32_t Top() const;
    std::int32_t Width() const { return width(); }
    std::int32_t Height() const;

    std::shared_ptr<RBGLContext> Context() const { return private_context; }
    // A new drawing object over the whole context, or nullptr before open.
    std::shared_ptr<RBGLGraphics> Graphics();

    // Runs one draw cycle now. An exception from a Paint or Error handler
    // reaches the caller here. Asked for from inside a cycle (by a handler),
    // it runs one cycle after that one instead, once however often it was
    // asked for.
    virtual void Refresh(bool eraseBackground = true);

    Framework::PicturePtr GetPicture(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    Framework::PicturePtr GetPicture();
    std::shared_ptr<RBGLPicture> GetRBGLPicture(std::int32_t x, std::int32_t y, std::int32_t width,
                                                std::int32_t height);

    // Whether the canvas has opened (has its context).
    bool IsOpen() const { return private_context != nullptr; }

signals:
    void Paint(std::shared_ptr<RBGL::RBGLGraphics> g);
    void Open();
    void Init(RBGL::RBGLContextOptions& options);
    void Error(RBGL::RBGLErrorCode code);

protected:
    // The framework's Open: runs once, before the first frame.
    virtual void Event_Open();
    // The framework's Paint: one draw cycle, through Refresh.
    virtual void Event_Paint();
    virtual void private_draw_backdrop(const std::shared_ptr<RBGLGraphics>& g, const Framework::PicturePtr& picture);

    // Raise the declared events; a subclass that handles one overrides it.
    virtual void RaisePaint(const std::shared_ptr<RBGLGraphics>& g) { emit Paint(g); }
    virtual void RaiseOpen() { emit Open(); }
    virtual void RaiseInit(RBGLContextOptions& options) { emit Init(options); }
    virtual void RaiseError(RBGLErrorCode code) { emit Error(code); }

    bool event(QEvent* event) override;
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int, int) override {}

private:
    void private_prepare_open();
    void private_cycle();
    void private_queue_refresh();
    bool private_window_visible() const;

    std::shared_ptr<RBGLContext> private_context;
    Framework::PicturePtr mBackdrop;
    RBGLContextOptions mOptions;
    bool mPrepared = false;
    int mHeightOverride = -1;
    // Refresh drew the frame already; the next paint only shows it.
    bool mFrameReady = false;
    // Inside Qt's paint of the canvas: the frame drawn now is the one shown.
    bool mInPaint = false;
    // A draw cycle is running; a refresh asked for now waits for its end.
    bool mInCycle = false;
    bool mRefreshQueued = false;
};

} // namespace RBGL
