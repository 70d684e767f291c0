#pragma once
// A canvas that draws with OpenGL: every repaint is one synchronous draw
// cycle — clear, backdrop, Paint, one Error per pending GL error, flush.
// GL draws off the screen, into a frame buffer of the canvas's own that
// keeps what was drawn between cycles; the flush that ends a cycle puts
// what changed on the screen, through a native window of the canvas's own
// that covers it (a GlSurface), with no composition pass of Qt's.
#include <QSurfaceFormat>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "RBGL.h"

namespace RBGL {

class GlSurface;

class RBGLCanvas : public QWidget {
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

    // The pixel format the canvas's GL was asked for: by its Init event, or
    // by the first context made for it.
    QSurfaceFormat format() const { return mFormat; }
    // The window contexts of the canvas put their frames on, made the first
    // time it is asked for, when the format asked for becomes the canvas's.
    GlSurface* PlatformSurface(const QSurfaceFormat& format);
    bool HasSurface() const { return mSurface != nullptr; }

signals:
    void Paint(std::shared_ptr<RBGL::RBGLGraphics> g);
    void Open();
    void Init(RBGL::RBGLContextOptions& options);
    void Error(RBGL::RBGLErrorCode code);

protected:
    // The framework's Open: runs once, when the canvas is first shown,
    // before its first frame.
    virtual void Event_Open();
    // The framework's Paint: one draw cycle, through Refresh.
    virtual void Event_Paint();
    virtual void private_draw_backdrop(const std::shared_ptr<RBGLGraphics>& g, const Framework::PicturePtr& picture);
    // The rectangles of the canvas (top-left origin, logical pixels) whose
    // pixels the coming cycle can change, worked out before it draws
    // anything; nothing means the whole canvas. The cycle then clears and
    // draws the backdrop only there and puts only them on the screen, and
    // the subclass's Paint must keep its drawing to them (the sprite surface
    // knows which of its sprites changed). Asked at the start of every
    // cycle; contentsLost says the canvas's pixels from before are gone
    // (the whole canvas is drawn then, whatever the answer).
    virtual std::optional<std::vector<GLIntRect>> ChangedRects(bool contentsLost) {
        (void)contentsLost;
        return std::nullopt;
    }
    // A cycle ran to its end: its frame is on the screen.
    virtual void FrameDrawn() {}
    // Whether the backdrop, drawn, covers the whole canvas with opaque pixels.
    virtual bool BackdropCovers(const Framework::PicturePtr& picture) const;
    // Whether a picture is drawn with no transparent pixel.
    static bool OpaquePicture(const Framework::PicturePtr& picture);
    // Runs a draw of a picture that falls on the canvas's pixels one for one
    // (at its own size, unturned, at whole-pixel places) with nearest
    // sampling: the same pixels as its filter would give, for less work.
    static void DrawOneForOne(const Framework::PicturePtr& picture, const std::function<void()>& draw);

    // Raise the declared events; a subclass that handles one overrides it.
    virtual void RaisePaint(const std::shared_ptr<RBGLGraphics>& g) { emit Paint(g); }
    virtual void RaiseOpen() { emit Open(); }
    virtual void RaiseInit(RBGLContextOptions& options) { emit Init(options); }
    virtual void RaiseError(RBGLErrorCode code) { emit Error(code); }

    bool event(QEvent* event) override;
    // Qt's paints of the canvas (an update, a show) run a draw cycle.
    void paintEvent(QPaintEvent* event) override;

private:
    void PrepareOpen();
    bool RepaintsFromScratch() const;
    void DrawCycle();
    void QueueRefresh();
    // Qt's paint or an exposure of the surface: a cycle, with no exception
    // let out into Qt.
    void PaintFromPlatform();

    std::shared_ptr<RBGLContext> private_context;
    Framework::PicturePtr mBackdrop;
    RBGLContextOptions mOptions;
    QSurfaceFormat mFormat;
    GlSurface* mSurface = nullptr; // owned by its container, a child of the canvas
    bool mPrepared = false;
    bool mOpening = false;
    int mHeightOverride = -1;
    // A draw cycle is running; a refresh asked for now waits for its end.
    bool mInCycle = false;
    bool mRefreshQueued = false;
};

} // namespace RBGL
