#include "RBGLCanvas.h"

#include <GL/gl.h>
#include <QEvent>
#include <QPointer>
#include <exception>

#include "GlSurface.h"
#include "PlatformContext.h"
#include "RBGLContext.h"
#include "RBGLGraphics.h"
#include "RBGLPicture.h"
#include "platform/app/Application.h"

namespace RBGL {

RBGLCanvas::RBGLCanvas(QWidget* parent) : QWidget(parent) {
    // The GL surface covers the canvas: Qt has nothing to paint under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

RBGLCanvas::~RBGLCanvas() {
    // Textures of the context are deleted with it, while it is current.
    if (private_context) {
        try {
            private_context->Bind();
        } catch (const RBGLException&) {
        }
        private_context.reset();
    }
}

void RBGLCanvas::SetBackdrop(Framework::PicturePtr picture) {
    mBackdrop = std::move(picture);
    update();
}

std::int32_t RBGLCanvas::Left() const {
    QWidget* window = CanvasWindow(const_cast<RBGLCanvas*>(this));
    return window ? mapTo(window, QPoint(0, 0)).x() : x();
}

std::int32_t RBGLCanvas::Top() const {
    QWidget* window = CanvasWindow(const_cast<RBGLCanvas*>(this));
    return window ? mapTo(window, QPoint(0, 0)).y() : y();
}

std::int32_t RBGLCanvas::Height() const { return mHeightOverride >= 0 ? mHeightOverride : height(); }

bool RBGLCanvas::event(QEvent* e) {
    // The pixel format is decided before the surface is made.
    if (e->type() == QEvent::Polish) PrepareOpen();
    const bool handled = QWidget::event(e);
    // The canvas opens when it is first shown.
    if (e->type() == QEvent::Show && !private_context && !mOpening) {
        try {
            Event_Open();
        } catch (...) {
            Framework::Application::HandleUnhandled(std::current_exception());
        }
    }
    if (e->type() == QEvent::Show && mSurface && mSurface->Container()) mSurface->Container()->show();
    return handled;
}

void RBGLCanvas::PrepareOpen() {
    if (mPrepared) return;
    mPrepared = true;
    EraseBackgroundGL = EraseBackground;
    EraseBackground = false;
    DoubleBuffer = false;
    mOptions = RBGLContext::DefaultOptions();
    RaiseInit(mOptions);
    mFormat = FormatFromAttributes(AttributeList(mOptions, false));
}

GlSurface* RBGLCanvas::PlatformSurface(const QSurfaceFormat& format) {
    if (!mSurface) {
        mFormat = format;
        mSurface = new GlSurface(this);
        QPointer<RBGLCanvas> self(this);
        mSurface->Exposed = [self] {
            if (!self) return;
            // The window shows again what it lost: all of the frame.
            if (self->private_context) self->private_context->PresentWholeNext();
            self->PaintFromPlatform();
        };
    }
    return mSurface;
}

void RBGLCanvas::Event_Open() {
    PrepareOpen();
    mOpening = true;
    try {
        private_context = RBGLContext::NewForCanvas(this, mOptions);
    } catch (...) {
        mOpening = false;
        throw;
    }
    mOpening = false;
    SoftwareRasteriserThreadsTaken();
    RaiseOpen();
}

std::shared_ptr<RBGLGraphics> RBGLCanvas::Graphics() {
    if (!private_context) return nullptr;
    return private_context->Graphics();
}

void RBGLCanvas::Refresh(bool) {
    // Asked for by a handler inside the cycle: one more cycle after this one,
    // never a cycle nested in it.
    if (mInCycle) {
        QueueRefresh();
        return;
    }
    if (!CanvasWindow(this)) return;
    if (!window()->isVisible()) return;
    if (!private_context) throw Framework::NilObjectException("Canvas has no GL context");
    // An invisible canvas still runs its cycle, with its height at 0.
    const bool hidden = !isVisible();
    if (hidden) mHeightOverride = 0;
    QPointer<RBGLCanvas> self(this);
    mInCycle = true;
    try {
        DrawCycle();
    } catch (...) {
        if (self) {
            mHeightOverride = -1;
            mInCycle = false;
        }
        throw;
    }
    if (!self) return;
    mInCycle = false;
    mHeightOverride = -1;
}

void RBGLCanvas::QueueRefresh() {
    if (mRefreshQueued) return;
    mRefreshQueued = true;
    // Through the event loop, so that a handler that always asks again
    // gives one cycle per pass of the loop rather than holding it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            mRefreshQueued = false;
            try {
                Refresh(EraseBackgroundGL);
            } catch (...) {
                // No exception may unwind through the event loop.
                Framework::Application::HandleUnhandled(std::current_exception());
            }
        },
        Qt::QueuedConnection);
}

void RBGLCanvas::paintEvent(QPaintEvent*) { PaintFromPlatform(); }

void RBGLCanvas::PaintFromPlatform() {
    // Before the canvas has opened there is nothing to draw with yet.
    if (!private_context) return;
    try {
        Event_Paint();
    } catch (...) {
        // No exception may unwind through Qt's paint machinery.
        Framework::Application::HandleUnhandled(std::current_exception());
    }
}

void RBGLCanvas::Event_Paint() { Refresh(EraseBackgroundGL); }

void RBGLCanvas::DrawCycle() {
    if (!private_context) throw Framework::NilObjectException("Canvas has no GL context");
    private_context->RestoreAfterPlatform();
    auto g = Graphics();
    // What this cycle can change, worked out before anything is drawn; a
    // frame buffer that lost what it held is drawn whole.
    const bool contentsLost = private_context->TakeContentsLost();
    std::optional<std::vector<GLIntRect>> changes = ChangedRects(contentsLost);
    if (contentsLost || !RepaintsFromScratch()) changes.reset();
    const std::vector<GLIntRect> whole{GLIntRect{0, 0, Width(), Height()}};
    for (const GLIntRect& r : changes ? *changes : whole) {
        if (changes) private_context->SetScissorLimit(r);
        if (EraseBackgroundGL) {
            // Under a backdrop that covers the canvas with opaque pixels the
            // colour cleared to would never show: only depth is cleared then.
            if (mBackdrop && BackdropCovers(mBackdrop) && !private_context->FeaturesSwitched()) {
                if (mFormat.depthBufferSize() > 0) private_context->Clear(GL_DEPTH_BUFFER_BIT);
            } else {
                private_context->Clear(kOmitted);
            }
        }
        if (mBackdrop) private_draw_backdrop(g, mBackdrop);
    }
    // The Paint of a canvas that draws only what changed keeps to those
    // rectangles itself.
    private_context->ClearScissorLimit();
    // A handler may destroy the canvas (a game window closing itself): look
    // before touching it again.
    QPointer<RBGLCanvas> self(this);
    RaisePaint(g);
    if (!self) return;
    private_context->ClearScissorLimit();
    for (RBGLErrorCode e = private_context->LastError(); e != RBGLErrorCode::NoError;
         e = private_context->LastError()) {
        RaiseError(e);
        if (!self) return;
    }
    if (changes) private_context->SetChangedRects(*changes);
    private_context->Flush();
    FrameDrawn();
}

bool RBGLCanvas::RepaintsFromScratch() const {
    // Pixels drawn again must start from what a whole frame starts from:
    // cleared, or covered by an opaque backdrop.
    return EraseBackgroundGL || (mBackdrop && BackdropCovers(mBackdrop));
}

bool RBGLCanvas::BackdropCovers(const Framework::PicturePtr& picture) const {
    if (!StretchBackdrop && (picture->Width() < Width() || picture->Height() < Height())) return false;
    return OpaquePicture(picture);
}

bool RBGLCanvas::OpaquePicture(const Framework::PicturePtr& picture) {
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return false;
    if (const auto texture = RBGLGraphics::CachedTexture(picture)) return texture->Opaque();
    return RBGLPicture::ChooseFormat(picture) == RBGLPixelFormat::RGB;
}

void RBGLCanvas::private_draw_backdrop(const std::shared_ptr<RBGLGraphics>& g, const Framework::PicturePtr& picture) {
    if (StretchBackdrop)
        g->DrawPicture(picture, 0, 0, Width(), Height(), 0, 0, picture->Width(), picture->Height());
    else
        DrawOneForOne(picture, [&] { g->DrawPicture(picture, 0, 0, kOmitted, kOmitted, 0, 0, kOmitted, kOmitted); });
}

void RBGLCanvas::DrawOneForOne(const Framework::PicturePtr& picture, const std::function<void()>& draw) {
    const auto texture = picture ? RBGLGraphics::CachedTexture(picture) : nullptr;
    if (!texture || texture->Mipmapped() || texture->Downscaling() == RBGLScalingMode::Nearest) {
        draw();
        return;
    }
    const RBGLScalingMode own = texture->Downscaling();
    texture->SetDownscaling(RBGLScalingMode::Nearest);
    try {
        draw();
    } catch (...) {
        texture->SetDownscaling(own);
        throw;
    }
    texture->SetDownscaling(own);
}

Framework::PicturePtr RBGLCanvas::GetPicture(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    auto g = Graphics();
    if (!g) throw Framework::NilObjectException("Canvas has no GL context");
    return g->GetPicture(x, y, w, h);
}

Framework::PicturePtr RBGLCanvas::GetPicture() { return GetPicture(0, 0, kOmitted, kOmitted); }

std::shared_ptr<RBGLPicture> RBGLCanvas::GetRBGLPicture(std::int32_t x, std::int32_t y, std::int32_t w,
                                                        std::int32_t h) {
    auto g = Graphics();
    if (!g) throw Framework::NilObjectException("Canvas has no GL context");
    return g->GetRBGLPicture(x, y, w, h);
}

} // namespace RBGL
