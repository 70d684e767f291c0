/*
 * Ties one platform GL context to a canvas, a window or an off-screen buffer and keeps a copy of
 * the GL state it wants: clear colour, texture and switched features. Setters store a value first
 * and reach GL only if this context is really current; otherwise the next full bind replays what
 * was stored. Bind therefore comes before GL calls, and it checks both the module's record and the
 * platform, which can disagree. A frame starts in Graphics, which binds and refreshes viewport and
 * scissor, and ends in Flush, which presents it.
 */
#include "RBGLContext.h"

#include <GL/gl.h>
#include <QPalette>
#include <cmath>
#include <cstring>

#include "GlApi.h"
#include "platform/app/ProcessState.h"
#include "RBGLCanvas.h"
#include "RBGLGraphics.h"
#include "RBGLPicture.h"
#include "platform/system/SystemLog.h"

namespace RBGL {
namespace {

GLIntRect CanvasRect(QWidget* canvas) {
    // An RBGLCanvas is asked through its own methods because its Height can differ from the
    // widget's: it reads 0 while a hidden canvas runs its cycle.
    if (auto* c = qobject_cast<RBGLCanvas*>(canvas)) return GLIntRect{c->Left(), c->Top(), c->Width(), c->Height()};
    QWidget* window = CanvasWindow(canvas);
    const QPoint at = window ? canvas->mapTo(window, QPoint(0, 0)) : canvas->pos();
    return GLIntRect{at.x(), at.y(), canvas->width(), canvas->height()};
}

} // namespace

QWidget* CanvasWindow(QWidget* canvas) {
    // A widget without a parent would be its own window() in Qt; here it counts as not being in a
    // window, and the factories refuse it.
    if (!canvas || !canvas->parentWidget()) return nullptr;
    return canvas->window();
}

// Counts up from 1 and does not reuse the handle of a dead context, so a retired handle cannot
// come to mean a newer one.
std::uint32_t RBGLContext::NewHandle() {
    static std::uint32_t next = 0;
    return ++next;
}

std::shared_ptr<RBGLContext> RBGLContext::NewForCanvas(QWidget* canvas, RBGLContextOptions options) {
    std::shared_ptr<RBGLContext> ctx(new RBGLContext());
    ctx->private_window_or_canvas = canvas;
    ctx->mOwnerKind = OwnerKind::Canvas;
    QWidget* window = CanvasWindow(canvas);
    if (!canvas || !window) throw Framework::NilObjectException("Canvas is not in a window");
    ctx->mPlatform = Platform().ForCanvas(canvas, FormatFromAttributes(AttributeList(options, false)));
    if (!ctx->mPlatform) throw RBGLException(Messages::FailedAttach);
    ctx->ConstructAttached(window);
    return ctx;
}

std::shared_ptr<RBGLContext> RBGLContext::NewForWindow(QWidget* window, RBGLContextOptions options) {
    std::shared_ptr<RBGLContext> ctx(new RBGLContext());
    ctx->private_window_or_canvas = window;
    ctx->mOwnerKind = OwnerKind::Window;
    if (!window) throw Framework::NilObjectException("Window is nil");
    ctx->mPlatform = Platform().ForWindow(window, FormatFromAttributes(AttributeList(options, false)));
    if (!ctx->mPlatform) throw RBGLException(Messages::FailedAttach);
    ctx->ConstructAttached(window);
    return ctx;
}

std::shared_ptr<RBGLContext> RBGLContext::NewOffscreen(std::int32_t width, std::int32_t height,
                                                       RBGLContextOptions options) {
    std::shared_ptr<RBGLContext> ctx(new RBGLContext());
    ctx->private_handle = NewHandle();
    if (width < 1 || height < 1) throw RBGLException(Messages::FailedOffscreen);
    // The buffer is rounded up in each direction, so a request for 300 by 200 gives 512 by 256,
    // and Width and Height report those larger numbers.
    ctx->private_pbuffer_width = static_cast<std::int32_t>(private_round_to_power_of_two(static_cast<std::uint32_t>(width)));
    ctx->private_pbuffer_height =
        static_cast<std::int32_t>(private_round_to_power_of_two(static_cast<std::uint32_t>(height)));
    ctx->mPlatform = Platform().Offscreen(ctx->private_pbuffer_width, ctx->private_pbuffer_height,
                                          FormatFromAttributes(AttributeList(options, true)));
    if (!ctx->mPlatform) throw RBGLException(Messages::FailedOffscreen);
    // Set before UpdateDimensions, which has no owner widget here and takes the size from the
    // buffer only when this flag is on.
    ctx->private_pbuffer = true;
    ctx->private_features.clear();
    ctx->Bind();
    ctx->GLDefaults();
    ctx->UpdateDimensions();
    return ctx;
}

void RBGLContext::ConstructAttached(QWidget* window) {
    // The handle must exist before the first Bind, since FullBind uses it to look up queued
    // texture names.
    private_handle = NewHandle();
    private_features.clear();
    Bind();
    GLDefaults();
    private_clear_color = RGBA(window->palette().color(QPalette::Window).rgb(), 255);
    // Comes after Bind because the colour goes straight to GL only while this context is current.
    SetClearColor(private_clear_color);
    UpdateDimensions();
}

void RBGLContext::GLDefaults() {
    GlApi& gl = GL();
    // The scissor test also bounds glClear, so with it on, a clear stays inside the box set by
    // SetScissorBox.
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glEnable(GL_BLEND);
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

RBGLContext::~RBGLContext() {
    // A destructor must not throw: a failed detach is only logged.
    try {
        if (!private_pbuffer && mPlatform && !mPlatform->Detach())
            Framework::SystemLog::Write(QString::fromUtf8(Messages::FailedDetach));
    } catch (...) {
        Framework::SystemLog::Write(QString::fromUtf8(Messages::FailedDetach));
    }
    // The context's own names die with it; nothing may wait for them.
    RetireHandle(private_handle);
    // Released only after the handle is retired, so a texture name let go here is not queued for a
    // context that will not be bound again.
    private_texture.reset();
    mPlatform.reset();
}

bool RBGLContext::IsCurrent() const {
    // Once the last shared owner is gone the weak record no longer locks, so a context in its
    // destructor does not count as current.
    auto current = private_current_context().lock();
    return current && current.get() == this;
}

bool RBGLContext::IsCurrentOnPlatform() const { return IsCurrent() && mPlatform && mPlatform->IsCurrent(); }

void RBGLContext::Bind() {
    // The record alone is not enough: Qt can make another context current without touching it, and
    // then the full bind has to run again.
    if (IsCurrent() && mPlatform->IsCurrent()) return;
    FullBind(false);
}

// Makes the context current and replays its stored state. Defaults go in before the recorded
// features, so a feature switched off through Enable stays off even when the defaults have just
// turned it on.
void RBGLContext::FullBind(bool withDefaults) {
    if (!mPlatform->MakeCurrent()) throw RBGLException(Messages::UnableToBind);
    if (withDefaults) GLDefaults();
    GlApi& gl = GL();
    // Texture names mean something only in their own context, so deletions asked for while another
    // was current wait here for this bind.
    auto queued = private_deleted_textures_by_context().find(private_handle);
    if (queued != private_deleted_textures_by_context().end()) {
        // The names are taken out and the entry erased before GL is called, so the next bind does
        // not delete them a second time.
        const std::vector<std::uint32_t> names = std::move(queued->second);
        private_deleted_textures_by_context().erase(queued);
        gl.glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    }
    if (!private_texture) {
        gl.glDisable(GL_TEXTURE_2D);
    } else {
        gl.glEnable(GL_TEXTURE_2D);
        private_texture->BindIn(*this);
    }
    gl.glClearColor(static_cast<float>(private_clear_color.Red / 255.0),
                    static_cast<float>(private_clear_color.Green / 255.0),
                    static_cast<float>(private_clear_color.Blue / 255.0),
                    static_cast<float>(private_clear_color.Alpha / 255.0));
    // Runs after the texture step, so a recorded Texture2D switch overrides what the texture
    // decided. Enable keeps one entry per feature, so no entry undoes another.
    for (auto it = private_features.rbegin(); it != private_features.rend(); ++it) {
        if (it->second)
            gl.glEnable(it->first);
        else
            gl.glDisable(it->first);
    }
    // Recorded last: if MakeCurrent throws, the record still names whatever it named before.
    private_current_context() = weak_from_this();
}

void RBGLContext::UnBind() {
    if (!IsCurrent()) return;
    // The frame is presented while the context can still be bound; after DoneCurrent, Flush would
    // bind it again.
    Flush();
    mPlatform->DoneCurrent();
    private_current_context().reset();
}

QWidget* RBGLContext::LiveOwner() const { return private_window_or_canvas.data(); }

// Turns a top-left canvas rectangle into GL's bottom-left one. In a window 600 high, a canvas at
// top 50 with height 200 gets 600 - 200 - 50 = 350. At top -20 it gets 420, and its height shrinks
// to 180 so that it ends at the window's upper edge.
GLIntRect RBGLContext::BufferRect(const GLIntRect& canvas, std::int32_t windowHeight) {
    GLIntRect r;
    r.Left = canvas.Left;
    r.Top = windowHeight - canvas.Height - canvas.Top;
    r.Width = canvas.Width;
    r.Height = canvas.Top < 0 ? canvas.Height + canvas.Top : canvas.Height;
    return r;
}

void RBGLContext::UpdateDimensions() {
    Bind();
    QWidget* owner = LiveOwner();
    if (owner && mOwnerKind == OwnerKind::Canvas) {
        const GLIntRect now = CanvasRect(owner);
        // The platform is told only when place or size differs from the stored rectangle, so an
        // unmoved canvas costs no update per frame.
        if (!(now == private_rect)) {
            private_rect = now;
            if (!mPlatform->Update()) throw RBGLException(Messages::FailedToUpdate);
            QWidget* window = CanvasWindow(owner);
            const std::int32_t windowHeight = window ? window->height() : now.Height;
            if (!mPlatform->SetBufferRect(BufferRect(private_rect, windowHeight)))
                throw RBGLException(Messages::FailedBufferRect);
        }
    } else if (owner) {
        // For a window only the size is compared; the stored position stays at 0, 0.
        if (owner->width() != private_rect.Width || owner->height() != private_rect.Height) {
            private_rect = GLIntRect{0, 0, owner->width(), owner->height()};
            if (!mPlatform->Update()) throw RBGLException(Messages::FailedToUpdate);
        }
    } else if (private_pbuffer) {
        private_rect.Width = private_pbuffer_width;
        private_rect.Height = private_pbuffer_height;
    }
    // Set on every call, even with the size unchanged, so that drawing begins with the full area
    // open, less any scissor limit in force.
    GL().glViewport(0, 0, ToDevice(private_rect.Width), ToDevice(private_rect.Height));
    SetScissorBox(GLIntRect{0, 0, Width(), Height()});
}

void RBGLContext::SetScissorLimit(const GLIntRect& rect) {
    mScissorLimited = true;
    mScissorLimit = rect;
    // The drawing object bound now set its box without the limit.
    private_current_graphics().reset();
}

void RBGLContext::ClearScissorLimit() {
    // Without a limit the bound drawing object's box is still right, so its record is kept.
    if (!mScissorLimited) return;
    mScissorLimited = false;
    private_current_graphics().reset();
}

// Sets GL's scissor to the rectangle, cut to the limit if there is one. Rectangles have a top-left
// origin and GL's a bottom-left one: with Height 600, a box at top 20 and 50 high starts at 600 -
// 20 - 50 = 530.
void RBGLContext::SetScissorBox(const GLIntRect& rect) {
    GLIntRect r = rect;
    if (mScissorLimited) {
        // The edges are worked out in 64 bits because left plus width can pass the 32-bit range.
        const std::int64_t left = std::max(r.Left, mScissorLimit.Left), top = std::max(r.Top, mScissorLimit.Top);
        const std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(r.Left) + r.Width,
                                                           static_cast<std::int64_t>(mScissorLimit.Left) + mScissorLimit.Width);
        const std::int64_t bottom = std::min<std::int64_t>(static_cast<std::int64_t>(r.Top) + r.Height,
                                                            static_cast<std::int64_t>(mScissorLimit.Top) + mScissorLimit.Height);
        // Rectangles that do not meet become an empty box, which lets nothing be drawn. A negative
        // width or height would make glScissor fail and leave the former box in force.
        r = right > left && bottom > top && mScissorLimit.Width > 0 && mScissorLimit.Height > 0
                ? GLIntRect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                            static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)}
                : GLIntRect{0, 0, 0, 0};
    }
    GL().glScissor(ToDevice(r.Left), ToDevice(Height() - r.Top - r.Height), ToDevice(r.Width), ToDevice(r.Height));
}

void RBGLContext::SetChangedRects(std::vector<GLIntRect> rects) { mChangedRects = std::move(rects); }

bool RBGLContext::TakeContentsLost() { return mPlatform && mPlatform->TakeContentsLost(); }

void RBGLContext::PresentWholeNext() {
    if (mPlatform) mPlatform->PresentWholeNext();
}

// Ends a frame by presenting it. A context that cannot be bound skips the frame quietly, and the
// changed rectangles then stay stored for the next call.
void RBGLContext::Flush() {
    try {
        Bind();
    } catch (const RBGLException&) {
        return;
    }
    GL().glFlush();
    // No stored list means the whole frame; a stored but empty list is different and passes on
    // that nothing changed. The list serves one flush and is then dropped.
    const bool whole = !mChangedRects;
    const std::vector<GLIntRect> changed = whole ? std::vector<GLIntRect>{} : std::move(*mChangedRects);
    mChangedRects.reset();
    if (mPlatform) mPlatform->Present(whole, changed);
}

// Does not bind, so the caller must have made this context current. The clear reaches only the
// present scissor box.
void RBGLContext::Clear(std::int32_t mask) {
    GL().glClear(mask == kOmitted ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) : static_cast<GLbitfield>(mask));
}

// Replaces the projection, resets the modelview matrix to identity and leaves it selected, so
// earlier modelview transforms are lost.
void RBGLContext::SetMatrixPerspective(double fieldOfView, double aspect, double nearZ, double farZ) {
    Bind();
    GlApi& gl = GL();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    // An omitted aspect follows the present size: 800 by 600 gives about 1.333.
    if (aspect == kOmitted) aspect = static_cast<double>(Width()) / static_cast<double>(Height());
    gl.gluPerspective(fieldOfView, aspect, nearZ, farZ);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
}

void RBGLContext::SetMatrixAuthographic(double left, double top, double right, double bottom, double nearZ,
                                        double farZ) {
    Bind();
    GlApi& gl = GL();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    // glOrtho takes bottom before top, unlike this method. With top 0 and bottom 600, y grows
    // downwards as in the canvas's own coordinates.
    gl.glOrtho(left, right, bottom, top, nearZ, farZ);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
}

namespace {
// The extension list, read once from the first context that answers.
struct ExtensionCache {
    QString supported;
};
} // namespace

bool RBGLContext::IsExtensionSupported(const QString& name) {
    QString& supported = Framework::ProcessState::Get<ExtensionCache>().supported;
    if (supported.isEmpty()) {
        const GLubyte* list = GL().glGetString(GL_EXTENSIONS);
        // With no current context there is no list: answer false, keep nothing.
        if (!list) return false;
        // Spaces around the list and the name make the search match whole names, including the
        // first and last, so a name that merely begins a longer one is not found.
        supported = QLatin1Char(' ') + QString::fromLatin1(reinterpret_cast<const char*>(list)) + QLatin1Char(' ');
    }
    return supported.contains(QLatin1Char(' ') + name + QLatin1Char(' '));
}

// glGetError hands out one pending error and clears it, so a caller repeats this until it gets
// NoError.
RBGLErrorCode RBGLContext::LastError() {
    Bind();
    return static_cast<RBGLErrorCode>(GL().glGetError());
}

// The switch is stored in any case; when the context is not current, the next full bind applies
// it.
void RBGLContext::Enable(RBGLFeature feature, bool on) {
    const auto key = static_cast<std::uint32_t>(feature);
    auto it = std::find_if(private_features.begin(), private_features.end(),
                           [key](const auto& entry) { return entry.first == key; });
    if (it == private_features.end())
        private_features.emplace_back(key, on);
    else
        it->second = on;
    // Qt may have made another context current behind the record: GL calls
    // now would switch that one's capability.
    if (IsCurrentOnPlatform()) {
        if (on)
            GL().glEnable(key);
        else
            GL().glDisable(key);
    }
}

bool RBGLContext::BlendingOn() const {
    for (const auto& [feature, on] : private_features)
        if (feature == GL_BLEND) return on;
    // With no entry the feature is as GLDefaults left it, and that turns blending on.
    return true;
}

// Read from the live widget, not from private_rect, so a resize shows before UpdateDimensions has
// run. Once the owner is gone an attached context reports 0.
std::int32_t RBGLContext::Width() const {
    QWidget* owner = LiveOwner();
    if (owner) return mOwnerKind == OwnerKind::Canvas ? CanvasRect(owner).Width : owner->width();
    return private_pbuffer ? private_pbuffer_width : 0;
}

std::int32_t RBGLContext::Height() const {
    QWidget* owner = LiveOwner();
    if (owner) return mOwnerKind == OwnerKind::Canvas ? CanvasRect(owner).Height : owner->height();
    return private_pbuffer ? private_pbuffer_height : 0;
}

std::int32_t RBGLContext::Top() const {
    QWidget* owner = LiveOwner();
    return owner && mOwnerKind == OwnerKind::Canvas ? CanvasRect(owner).Top : 0;
}

std::int32_t RBGLContext::Left() const {
    QWidget* owner = LiveOwner();
    return owner && mOwnerKind == OwnerKind::Canvas ? CanvasRect(owner).Left : 0;
}

QWidget* RBGLContext::Window() const {
    QWidget* owner = LiveOwner();
    if (!owner) return nullptr;
    return mOwnerKind == OwnerKind::Canvas ? CanvasWindow(owner) : owner;
}

void RBGLContext::SetClearColor(const RBGLColor& color) {
    private_clear_color = color;
    if (IsCurrentOnPlatform())
        GL().glClearColor(static_cast<float>(color.Red / 255.0), static_cast<float>(color.Green / 255.0),
                          static_cast<float>(color.Blue / 255.0), static_cast<float>(color.Alpha / 255.0));
}

void RBGLContext::SetTexture(std::shared_ptr<RBGLPicture> picture) {
    // Setting the same picture again returns before any GL call, so it does not bind the texture
    // afresh.
    if (picture == private_texture) return;
    private_texture = std::move(picture);
    // The stored picture is enough here: FullBind enables texturing and binds it later.
    if (!IsCurrentOnPlatform()) return;
    if (private_texture) {
        GL().glEnable(GL_TEXTURE_2D);
        private_texture->BindIn(*this);
    } else {
        GL().glDisable(GL_TEXTURE_2D);
    }
}

// The context must be held by a shared_ptr, as the factories return it, because the drawing object
// is given a shared reference.
std::shared_ptr<RBGLGraphics> RBGLContext::Graphics() {
    Bind();
    UpdateDimensions();
    return RBGLGraphics::New(shared_from_this());
}

std::shared_ptr<RBGLPicture> RBGLContext::GetRBGLPicture(std::int32_t x, std::int32_t y, std::int32_t width,
                                                         std::int32_t height) {
    // An omitted size means the full width or height, whatever x and y are.
    if (width == kOmitted) width = Width();
    if (height == kOmitted) height = Height();
    return RBGLPicture::FromContext(shared_from_this(), x, y, width, height, RBGLPicture::DefaultOptions());
}

double RBGLContext::DevicePixelRatio() const { return mPlatform ? mPlatform->DevicePixelRatio() : 1.0; }

std::int32_t RBGLContext::ToDevice(double logical) const {
    const double ratio = DevicePixelRatio();
    // At ratio 1 a fraction is dropped, so 10.7 gives 10; at other ratios the product is rounded,
    // so 101 at 1.5 is 151.5 and gives 152.
    if (ratio == 1.0) return static_cast<std::int32_t>(logical);
    return static_cast<std::int32_t>(std::lround(logical * ratio));
}

void RBGLContext::RestoreAfterPlatform() {
    // Cleared first so that, if the bind below throws, this context is not left recorded as
    // current.
    if (IsCurrent()) private_current_context().reset();
    // Forgetting the drawing object keeps it from being taken as still set up after the platform
    // may have changed GL's state.
    private_current_graphics().reset();
    FullBind(true);
}

void RBGLContext::PlatformRecreated() {
    // Names of the old context died with it: nothing may be deleted under the
    // old handle, and textures upload afresh under the new one.
    RetireHandle(private_handle);
    private_handle = NewHandle();
    // The emptied rectangle differs from the size of any visible owner, so UpdateDimensions calls
    // Update on the new platform context even if the widget has not moved.
    private_rect = GLIntRect{};
    RestoreAfterPlatform();
    UpdateDimensions();
}

} // namespace RBGL
