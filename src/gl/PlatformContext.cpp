#include "PlatformContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <algorithm>
#include <cmath>
#include <utility>

#include "GlSurface.h"
#include "RBGLCanvas.h"

#include "platform/system/SystemLog.h"

#include "platform/app/ProcessState.h"

namespace RBGL {
namespace {

// A context of its own drawing into a GL surface. Frames are drawn into a
// frame buffer of the context's own, which keeps them between frames (and
// has the samples, depth and stencil bits asked for); presenting copies what
// changed of it into the window, which keeps the rest where the window is
// single-buffered, and flushes. A double-buffered window gets the whole
// frame and a swap.
class SurfaceContext : public PlatformContext {
public:
    SurfaceContext(GlSurface* surface, const QSurfaceFormat& wanted) : mSurface(surface), mWanted(wanted) {
        mContext.setFormat(surface->requestedFormat());
        if (!mContext.create()) throw RBGLException(Messages::FailedAttach);
    }
    ~SurfaceContext() override {
        if (mFbo && mSurface && mContext.makeCurrent(mSurface)) {
            mFbo.reset();
            mContext.doneCurrent();
        }
    }

    bool MakeCurrent() override {
        if (!mSurface) return false;
        // A window not shown yet: its native window first, so GL has a
        // drawable to bind.
        if (!mSurface->handle()) mSurface->create();
        if (!mContext.makeCurrent(mSurface)) return false;
        if (!mChecked) {
            mChecked = true;
            GLint doubleBuffered = 0;
            mContext.functions()->glGetIntegerv(GL_DOUBLEBUFFER, &doubleBuffered);
            mDoubleBuffered = doubleBuffered != 0;
        }
        private_bind_frame_buffer();
        return true;
    }
    bool IsCurrent() const override {
        return mSurface && QOpenGLContext::currentContext() == &mContext && mContext.surface() == mSurface;
    }
    void DoneCurrent() override { mContext.doneCurrent(); }
    double DevicePixelRatio() const override { return mSurface ? mSurface->devicePixelRatio() : 1.0; }

    void Present(bool wholeFrame, const std::vector<GLIntRect>& rects) override {
        if (!mFbo || !IsCurrent()) return;
        QOpenGLExtraFunctions* f = mContext.extraFunctions();
        const QRect whole(QPoint(0, 0), mFbo->size());
        // A window that lost what it showed, or one that keeps nothing
        // between frames, takes the whole frame.
        std::vector<QRect> copies;
        if (mPresentWhole || mDoubleBuffered || wholeFrame) {
            copies.push_back(whole);
        } else {
            for (const GLIntRect& r : rects) {
                const QRect c = QRect(r.Left, r.Top, r.Width, r.Height) & whole;
                if (!c.isEmpty()) copies.push_back(c);
            }
        }
        mPresentWhole = false;
        if (copies.empty()) return; // nothing changed: the window shows the frame
        const GLboolean scissor = f->glIsEnabled(GL_SCISSOR_TEST);
        f->glDisable(GL_SCISSOR_TEST);
        f->glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo->handle());
        f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, mContext.defaultFramebufferObject());
        for (const QRect& c : copies)
            f->glBlitFramebuffer(c.left(), c.top(), c.right() + 1, c.bottom() + 1, c.left(), c.top(), c.right() + 1,
                                 c.bottom() + 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (mDoubleBuffered)
            mContext.swapBuffers(mSurface);
        else
            f->glFlush();
        if (scissor) f->glEnable(GL_SCISSOR_TEST);
        mFbo->bind();
    }
    void PresentWholeNext() override { mPresentWhole = true; }
    bool TakeContentsLost() override { return std::exchange(mContentsLost, false); }

private:
    // The frame buffer frames are drawn into, at the surface's size in
    // device pixels; a new size starts a new one.
    void private_bind_frame_buffer() {
        const double ratio = mSurface->devicePixelRatio();
        const QSize size(std::max(1, static_cast<int>(std::lround(mSurface->width() * ratio))),
                         std::max(1, static_cast<int>(std::lround(mSurface->height() * ratio))));
        if (!mFbo || mFbo->size() != size) {
            QOpenGLFramebufferObjectFormat format;
            format.setInternalTextureFormat(0x8058 /* GL_RGBA8 */);
            format.setSamples(std::max(0, mWanted.samples()));
            if (mWanted.depthBufferSize() > 0 || mWanted.stencilBufferSize() > 0)
                format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
            mFbo = std::make_unique<QOpenGLFramebufferObject>(size, format);
            mPresentWhole = true;
            mContentsLost = true;
        }
        mFbo->bind();
    }

    QPointer<GlSurface> mSurface;
    QSurfaceFormat mWanted;
    QOpenGLContext mContext;
    bool mChecked = false;
    bool mDoubleBuffered = false;
    bool mPresentWhole = true;
    bool mContentsLost = true;
    std::unique_ptr<QOpenGLFramebufferObject> mFbo;
};

// A context over a whole window: a surface of its own beneath the window's
// other children, covering it and kept at its size.
class WindowContext : public SurfaceContext {
public:
    WindowContext(std::unique_ptr<GlSurface> surface, const QSurfaceFormat& wanted)
        : SurfaceContext(surface.get(), wanted), mOwned(surface.release()) {}
    ~WindowContext() override {
        if (mOwned) delete mOwned->Container(); // the container owns the surface
    }

private:
    QPointer<GlSurface> mOwned;
};

class OffscreenContext : public PlatformContext {
public:
    OffscreenContext(int width, int height, const QSurfaceFormat& format) {
        mSurface.setFormat(format);
        mSurface.create();
        mContext.setFormat(format);
        if (!mSurface.isValid() || !mContext.create()) throw RBGLException(Messages::FailedOffscreen);
        if (!mContext.makeCurrent(&mSurface)) throw RBGLException(Messages::FailedOffscreen);
        QOpenGLFramebufferObjectFormat fboFormat;
        fboFormat.setInternalTextureFormat(0x1908 /* GL_RGBA */);
        mFbo = std::make_unique<QOpenGLFramebufferObject>(width, height, fboFormat);
        if (!mFbo->isValid()) throw RBGLException(Messages::FailedOffscreen);
    }
    ~OffscreenContext() override {
        if (mContext.makeCurrent(&mSurface)) {
            mFbo.reset();
            mContext.doneCurrent();
        }
    }
    bool MakeCurrent() override { return mContext.makeCurrent(&mSurface) && mFbo->bind(); }
    bool IsCurrent() const override {
        return QOpenGLContext::currentContext() == &mContext && mContext.surface() == &mSurface;
    }
    void DoneCurrent() override { mContext.doneCurrent(); }

private:
    QOffscreenSurface mSurface;
    QOpenGLContext mContext;
    std::unique_ptr<QOpenGLFramebufferObject> mFbo;
};

} // namespace

std::vector<std::uint32_t> AttributeList(const RBGLContextOptions& o, bool offscreen) {
    const std::uint32_t accum = o.AccumSize / 4;
    std::vector<std::uint32_t> list{4, 12, o.DepthSize, 13, o.StencilSize, 14, accum, 15, accum, 16, accum, 17, accum};
    if (offscreen) list.insert(list.end(), {90, 53});
    if (o.Samples > 0) list.insert(list.end(), {55, 1, 56, o.Samples});
    list.push_back(0);
    return list;
}

namespace {
// Whether the program, not the user, set the rasteriser's thread count.
bool gRasteriserThreadsChosen = false;
} // namespace

void PreferOneSoftwareRasteriserThread() {
    if (qEnvironmentVariableIsSet("LP_NUM_THREADS")) return;
    qputenv("LP_NUM_THREADS", "1");
    gRasteriserThreadsChosen = true;
}

void SoftwareRasteriserThreadsTaken() {
    if (!std::exchange(gRasteriserThreadsChosen, false)) return;
    qunsetenv("LP_NUM_THREADS");
}

QSurfaceFormat FormatFromAttributes(const std::vector<std::uint32_t>& attributes) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setSwapInterval(1);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    bool accumulation = false;
    for (size_t i = 0; i < attributes.size() && attributes[i] != 0;) {
        const std::uint32_t key = attributes[i];
        if (key == 4 || key == 90 || key == 53) { // entries without a value
            ++i;
            continue;
        }
        const std::uint32_t value = i + 1 < attributes.size() ? attributes[i + 1] : 0;
        switch (key) {
        case 12: format.setDepthBufferSize(static_cast<int>(value)); break;
        case 13: format.setStencilBufferSize(static_cast<int>(value)); break;
        case 14: case 15: case 16: case 17: accumulation = accumulation || value > 0; break;
        case 56: format.setSamples(static_cast<int>(value)); break;
        default: break;
        }
        i += 2;
    }
    if (accumulation)
        Framework::SystemLog::Write(QStringLiteral("GL accumulation buffers are not available; request ignored"));
    return format;
}

bool FormatMeets(const QSurfaceFormat& have, const QSurfaceFormat& wanted) {
    // An unset size (-1) asks for nothing and offers nothing.
    auto meets = [](int has, int asked) { return asked <= 0 || has >= asked; };
    return meets(have.samples(), wanted.samples()) && meets(have.depthBufferSize(), wanted.depthBufferSize()) &&
           meets(have.stencilBufferSize(), wanted.stencilBufferSize());
}

PlatformFactory QtPlatformFactory() {
    PlatformFactory f;
    f.ForCanvas = [](QWidget* canvas, const QSurfaceFormat& format) -> std::unique_ptr<PlatformContext> {
        auto* gl = qobject_cast<RBGLCanvas*>(canvas);
        if (!gl) return nullptr;
        // The first context decides the canvas's pixel format; a later one
        // must be met by it.
        if (gl->HasSurface() && !FormatMeets(gl->format(), format)) throw RBGLException(Messages::PixelFormatFixed);
        return std::make_unique<SurfaceContext>(gl->PlatformSurface(format), format);
    };
    f.ForWindow = [](QWidget* window, const QSurfaceFormat& format) -> std::unique_ptr<PlatformContext> {
        auto surface = std::make_unique<GlSurface>(window, GlSurface::WindowFormat(format));
        return std::make_unique<WindowContext>(std::move(surface), format);
    };
    f.Offscreen = [](int w, int h, const QSurfaceFormat& format) -> std::unique_ptr<PlatformContext> {
        return std::make_unique<OffscreenContext>(w, h, format);
    };
    return f;
}

namespace {
struct PlatformState {
    PlatformFactory factory = QtPlatformFactory();
};
} // namespace

PlatformFactory& Platform() { return Framework::ProcessState::Get<PlatformState>().factory; }

} // namespace RBGL
