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

// A context of its own drawing off the screen, into a frame buffer of its
// own at the size of a GL surface (device pixels), which keeps the frames
// between cycles and has the samples, depth and stencil bits asked for.
// Presenting reads the rectangles that changed back and hands them to the
// surface, which puts them on the screen.
class SurfaceContext : public PlatformContext {
public:
    SurfaceContext(GlSurface* surface, const QSurfaceFormat& wanted) : mSurface(surface), mWanted(wanted) {
        QSurfaceFormat format = wanted;
        // The frame buffer has them; the context needs none of its own.
        format.setSamples(0);
        format.setDepthBufferSize(0);
        format.setStencilBufferSize(0);
        mOffscreen.setFormat(format);
        mOffscreen.create();
        mContext.setFormat(format);
        if (!mOffscreen.isValid() || !mContext.create()) throw RBGLException(Messages::FailedAttach);
    }
    ~SurfaceContext() override {
        if (mContext.makeCurrent(&mOffscreen)) {
            mFbo.reset();
            mResolved.reset();
            mContext.doneCurrent();
        }
    }

    bool MakeCurrent() override {
        if (!mSurface || !mContext.makeCurrent(&mOffscreen)) return false;
        BindFrameBuffer();
        return true;
    }
    bool IsCurrent() const override {
        return mSurface && QOpenGLContext::currentContext() == &mContext && mContext.surface() == &mOffscreen;
    }
    void DoneCurrent() override { mContext.doneCurrent(); }
    double DevicePixelRatio() const override { return mSurface ? mSurface->HostPixelRatio() : 1.0; }

    void Present(bool wholeFrame, const std::vector<GLIntRect>& rects) override {
        if (!mFbo || !IsCurrent()) return;
        const QRect whole(QPoint(0, 0), mSurface->HostSize());
        QRegion region;
        if (mPresentWhole || wholeFrame) {
            region = whole;
        } else {
            for (const GLIntRect& r : rects) region += QRect(r.Left, r.Top, r.Width, r.Height) & whole;
        }
        if (region.isEmpty()) return; // nothing changed: the window shows the frame
        QImage* image = mSurface->BeginFrame(region);
        if (!image) return; // the window shows nothing yet; its exposure brings the whole frame
        mPresentWhole = false;
        ReadBack(region, *image);
        mSurface->EndFrame(region);
    }
    void PresentWholeNext() override { mPresentWhole = true; }
    bool TakeContentsLost() override { return std::exchange(mContentsLost, false); }

private:
    // The frame buffer frames are drawn into, at the surface's size in
    // device pixels; a new size starts a new one.
    void BindFrameBuffer() {
        const QSize size = DeviceSize();
        if (!mFbo || mFbo->size() != size) {
            QOpenGLFramebufferObjectFormat format;
            format.setInternalTextureFormat(0x8058 /* GL_RGBA8 */);
            format.setSamples(std::max(0, mWanted.samples()));
            if (mWanted.depthBufferSize() > 0 || mWanted.stencilBufferSize() > 0)
                format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
            mFbo = std::make_unique<QOpenGLFramebufferObject>(size, format);
            mResolved.reset();
            mPresentWhole = true;
            mContentsLost = true;
        }
        mFbo->bind();
    }
    QSize DeviceSize() const {
        const double ratio = mSurface->HostPixelRatio();
        const QSize size = mSurface->HostSize();
        return QSize(std::max(1, static_cast<int>(std::lround(size.width() * ratio))),
                     std::max(1, static_cast<int>(std::lround(size.height() * ratio))));
    }
    // Copies the region's pixels (logical rectangles, rounded outwards to
    // device pixels) from the frame buffer into the image, top row first.
    void ReadBack(const QRegion& region, QImage& image) {
        QOpenGLExtraFunctions* f = mContext.extraFunctions();
        const double ratio = mSurface->HostPixelRatio();
        const QSize size = mFbo->size();
        GLuint source = mFbo->handle();
        if (mFbo->format().samples() > 0) {
            // Samples are read after they are resolved.
            if (!mResolved || mResolved->size() != size) mResolved = std::make_unique<QOpenGLFramebufferObject>(size);
            const GLboolean scissor = f->glIsEnabled(GL_SCISSOR_TEST);
            f->glDisable(GL_SCISSOR_TEST);
            QOpenGLFramebufferObject::blitFramebuffer(mResolved.get(), mFbo.get());
            if (scissor) f->glEnable(GL_SCISSOR_TEST);
            source = mResolved->handle();
        }
        f->glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        const QRect bounds = QRect(QPoint(0, 0), size) & image.rect();
        for (const QRect& logical : region) {
            const int left = static_cast<int>(std::floor(logical.left() * ratio));
            const int top = static_cast<int>(std::floor(logical.top() * ratio));
            const int right = static_cast<int>(std::ceil((logical.right() + 1) * ratio));
            const int bottom = static_cast<int>(std::ceil((logical.bottom() + 1) * ratio));
            const QRect r = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & bounds;
            if (r.isEmpty()) continue;
            mRows.resize(static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(r.height()));
            // GL counts rows from the bottom.
            f->glReadPixels(r.left(), size.height() - r.bottom() - 1, r.width(), r.height(), GL_RGBA,
                            GL_UNSIGNED_BYTE, mRows.data());
            for (int row = 0; row < r.height(); ++row) {
                const auto* from = reinterpret_cast<const std::uint8_t*>(&mRows[static_cast<std::size_t>(r.height() - 1 - row) *
                                                                               static_cast<std::size_t>(r.width())]);
                auto* to = reinterpret_cast<QRgb*>(image.scanLine(r.top() + row)) + r.left();
                for (int x = 0; x < r.width(); ++x, from += 4) to[x] = qRgb(from[0], from[1], from[2]);
            }
        }
        mFbo->bind();
    }

    QPointer<GlSurface> mSurface;
    QSurfaceFormat mWanted;
    QOffscreenSurface mOffscreen;
    QOpenGLContext mContext;
    bool mPresentWhole = true;
    bool mContentsLost = true;
    std::unique_ptr<QOpenGLFramebufferObject> mFbo;
    std::unique_ptr<QOpenGLFramebufferObject> mResolved;
    std::vector<std::uint32_t> mRows;
};

// A context over a whole window: a surface of its own beneath the window's
// other children, covering it and kept at its size.
class WindowContext : public SurfaceContext {
public:
    WindowContext(std::unique_ptr<GlSurface> surface, const QSurfaceFormat& wanted)
        : SurfaceContext(surface.get(), wanted), mOwned(surface.release()) {
        // Shown or uncovered, the window gets the last frame drawn.
        mOwned->Exposed = [this] {
            if (MakeCurrent()) Present(true, {});
        };
    }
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
        auto surface = std::make_unique<GlSurface>(window);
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
