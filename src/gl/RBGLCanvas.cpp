#include "RBGLCanvas.h"

#include <QEvent>
#include <QPointer>
#include <exception>

#include "PlatformContext.h"
#include "RBGLContext.h"
#include "RBGLGraphics.h"
#include "RBGLPicture.h"
#include "platform/app/Application.h"

namespace RBGL {

RBGLCanvas::RBGLCanvas(QWidget* parent) : QOpenGLWidget(parent) {
    // Keep the frame buffer between cycles: a canvas that does not clear
    // draws over its last frame.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
}

RBGLCanvas::~RBGLCanvas() {
    if (private_context && context()) {
        makeCurrent();
        private_context.reset();
        doneCurrent();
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
    // The pixel format must be set before Qt makes the context, which it
    // does while the widget is first shown.
    if (e->type() == QEvent::Polish || e->type() == QEvent::Show) private_prepare_open();
    return QOpenGLWidget::event(e);
}

void RBGLCanvas::private_prepare_open() {
    if (mPrepared) return;
    mPrepared = true;
    EraseBackgroundGL = EraseBackground;
    EraseBackground = false;
    DoubleBuffer = false;
    mOptions = RBGLContext::DefaultOptions();
    RaiseInit(mOptions);
    RequestCanvasFormat(this, FormatFromAttributes(AttributeList(mOptions, false)));
}

void RBGLCanvas::initializeGL() {
    SoftwareRasteriserThreadsTaken();
    try {
        if (private_context) {
            // Qt made a new context (the canvas moved to another window).
            private_context->PlatformRecreated();
            return;
        }
        Event_Open();
    } catch (...) {
        Framework::Application::HandleUnhandled(std::current_exception());
    }
}

void RBGLCanvas::Event_Open() {
    private_prepare_open();
    private_context = RBGLContext::NewForCanvas(this, mOptions);
    RaiseOpen();
}

std::shared_ptr<RBGLGraphics> RBGLCanvas::Graphics() {
    if (!private_context) return nullptr;
    return private_context->Graphics();
}

bool RBGLCanvas::private_window_visible() const { return window()->isVisible(); }

void RBGLCanvas::Refresh(bool) {
    // Asked for by a handler inside the cycle: one more cycle after this one,
    // never a cycle nested in it.
    if (mInCycle) {
        private_queue_refresh();
        return;
    }
    if (!CanvasWindow(this)) return;
    if (!private_window_visible()) return;
    if (!private_context || !context()) throw Framework::NilObjectException("Canvas has no GL context");
    // Draw now, into the canvas's frame buffer, rather than waiting for Qt's
    // paint machinery; Qt then only puts the finished frame on the screen.
    makeCurrent();
    // A canvas Qt is painting is being shown, even while Qt has not yet marked
    // it visible. An invisible canvas still runs its cycle, with its height at 0.
    const bool hidden = !isVisible() && !mInPaint;
    if (hidden) mHeightOverride = 0;
    QPointer<RBGLCanvas> self(this);
    mInCycle = true;
    try {
        private_cycle();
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
    if (!hidden && !mInPaint) {
        mFrameReady = true;
        update();
    }
}

void RBGLCanvas::private_queue_refresh() {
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

void RBGLCanvas::paintGL() {
    if (mFrameReady) {
        // The frame buffer already holds the frame Refresh drew.
        mFrameReady = false;
        return;
    }
    QPointer<RBGLCanvas> self(this);
    std::exception_ptr failure;
    mInPaint = true;
    try {
        Event_Paint();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) mInPaint = false;
    // No exception may unwind through Qt's paint machinery.
    if (failure) Framework::Application::HandleUnhandled(failure);
}

void RBGLCanvas::Event_Paint() { Refresh(EraseBackgroundGL); }

void RBGLCanvas::private_cycle() {
    if (!private_context) throw Framework::NilObjectException("Canvas has no GL context");
    private_context->RestoreAfterPlatform();
    auto g = Graphics();
    if (EraseBackgroundGL) private_context->Clear(kOmitted);
    if (mBackdrop) private_draw_backdrop(g, mBackdrop);
    // A handler may destroy the canvas (a game window closing itself): look
    // before touching it again.
    QPointer<RBGLCanvas> self(this);
    RaisePaint(g);
    if (!self) return;
    for (RBGLErrorCode e = private_context->LastError(); e != RBGLErrorCode::NoError;
         e = private_context->LastError()) {
        RaiseError(e);
        if (!self) return;
    }
    private_context->Flush();
}

void RBGLCanvas::private_draw_backdrop(const std::shared_ptr<RBGLGraphics>& g, const Framework::PicturePtr& picture) {
    if (StretchBackdrop)
        g->DrawPicture(picture, 0, 0, Width(), Height(), 0, 0, picture->Width(), picture->Height());
    else
        g->DrawPicture(picture, 0, 0, kOmitted, kOmitted, 0, 0, kOmitted, kOmitted);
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
