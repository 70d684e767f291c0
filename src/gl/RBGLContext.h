#pragma once
// An OpenGL rendering context on a canvas, on a whole window or off screen,
// with the GL state it restores whenever it becomes current again.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "PlatformContext.h"
#include "RBGL.h"

namespace RBGL {

class RBGLContext : public std::enable_shared_from_this<RBGLContext> {
public:
    // A context drawing into the canvas's rectangle of its window.
    static std::shared_ptr<RBGLContext> NewForCanvas(QWidget* canvas, RBGLContextOptions options = DefaultOptions());
    // A context drawing into a whole window.
    static std::shared_ptr<RBGLContext> NewForWindow(QWidget* window, RBGLContextOptions options = DefaultOptions());
    // An off-screen context of power-of-two size.
    static std::shared_ptr<RBGLContext> NewOffscreen(std::int32_t width, std::int32_t height,
                                                     RBGLContextOptions options = DefaultOptions());
    static RBGLContextOptions DefaultOptions() { return RBGLContextOptions{}; }

    ~RBGLContext();
    RBGLContext(const RBGLContext&) = delete;
    RBGLContext& operator=(const RBGLContext&) = delete;

    // Never reused, not even after the platform re-creates the context.
    std::uint32_t Handle() const { return private_handle; }

    void Bind();
    void UnBind();
    void UpdateDimensions();
    void Flush();
    void Clear(std::int32_t mask = kOmitted);
    void SetMatrixPerspective(double fieldOfView, double aspect, double nearZ, double farZ);
    void SetMatrixAuthographic(double left, double top, double right, double bottom, double nearZ, double farZ);
    bool IsExtensionSupported(const QString& name);
    RBGLErrorCode LastError();
    void Enable(RBGLFeature feature, bool on);
    // Whether blending is on: the GL default of every context, unless
    // switched with Enable.
    bool BlendingOn() const;
    // Whether any capability has been switched with Enable.
    bool FeaturesSwitched() const { return !private_features.empty(); }

    std::int32_t Width() const;
    std::int32_t Height() const;
    std::int32_t Top() const;
    std::int32_t Left() const;
    QWidget* Window() const;

    RBGLColor ClearColor() const { return private_clear_color; }
    void SetClearColor(const RBGLColor& color);

    std::shared_ptr<RBGLPicture> Texture() const { return private_texture; }
    void SetTexture(std::shared_ptr<RBGLPicture> picture);

    // Binds, follows the owner's size and answers a new drawing object over
    // the whole context.
    std::shared_ptr<RBGLGraphics> Graphics();

    // Reads a region back as a texture; -10000 sizes are the context's own.
    std::shared_ptr<RBGLPicture> GetRBGLPicture(std::int32_t x, std::int32_t y, std::int32_t width,
                                                std::int32_t height);

    // Confines drawing to a rectangle of the context (top-left origin,
    // logical pixels), within each drawing object's own, until cleared; an
    // empty rectangle lets nothing through. Canvases use it to draw again
    // only where a frame changed.
    void SetScissorLimit(const GLIntRect& rect);
    void ClearScissorLimit();
    // Sets the GL scissor box to a rectangle of the context (top-left origin,
    // logical pixels), within the limit.
    void SetScissorBox(const GLIntRect& rect);
    // The rectangles of the context (top-left origin, logical pixels) the
    // next Flush puts on the screen, instead of the whole context (none:
    // nothing changed). Flush forgets them.
    void SetChangedRects(std::vector<GLIntRect> rects);
    // What the context draws into lost what it showed: the next Flush puts
    // the whole frame on the screen.
    void PresentWholeNext();
    // Whether the pixels drawn before are gone (the platform made its frame
    // buffer anew, for a new size); asking forgets it.
    bool TakeContentsLost();

    // Whether the module's record names this context.
    bool IsCurrent() const;
    // Whether the record names it and the platform agrees: only then may GL
    // calls meant for it be made (Qt switches contexts behind the record).
    bool IsCurrentOnPlatform() const;
    bool IsOffscreen() const { return private_pbuffer; }
    // Logical pixels to the device pixels of viewport, scissor and read-back.
    std::int32_t ToDevice(double logical) const;
    double DevicePixelRatio() const;

    // Qt's own paint machinery shares the canvas's GL context and may change
    // its state between frames: binds with the full work, setting the GL
    // defaults afresh before the context's own state, so that what the
    // caller switched with Enable stays switched.
    void RestoreAfterPlatform();

    // The platform threw its context away and made a new one (Qt does this
    // when a canvas is reparented): textures of the old one are gone, so the
    // context takes a new handle and sets up its GL state again.
    void PlatformRecreated();

    // The buffer rectangle of a canvas at rect in a window of that height,
    // bottom-left origin, cut where the canvas reaches above the window.
    static GLIntRect BufferRect(const GLIntRect& canvas, std::int32_t windowHeight);

private:
    enum class OwnerKind { None, Canvas, Window };
    RBGLContext() = default;
    void ConstructAttached(QWidget* window);
    // Makes the context current and applies its state; with defaults, the GL
    // defaults go first so that the recorded state has the last word.
    void FullBind(bool withDefaults);
    void GLDefaults();
    QWidget* LiveOwner() const;
    static std::uint32_t NewHandle();

    std::uint32_t private_handle = 0;
    QPointer<QWidget> private_window_or_canvas;
    OwnerKind mOwnerKind = OwnerKind::None;
    GLIntRect private_rect;
    std::shared_ptr<RBGLPicture> private_texture;
    RBGLColor private_clear_color;
    // Insertion-ordered capability switches, re-applied last key first.
    std::vector<std::pair<std::uint32_t, bool>> private_features;
    bool private_pbuffer = false;
    std::int32_t private_pbuffer_width = 0;
    std::int32_t private_pbuffer_height = 0;
    std::unique_ptr<PlatformContext> mPlatform;
    bool mScissorLimited = false;
    GLIntRect mScissorLimit;
    std::optional<std::vector<GLIntRect>> mChangedRects;
};

// A canvas's window: the top-level window holding it, or nullptr for a canvas
// that has no parent.
QWidget* CanvasWindow(QWidget* canvas);

} // namespace RBGL
