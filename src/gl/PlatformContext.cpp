#include "PlatformContext.h"

#include <QEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLWidget>
#include <utility>

#include "platform/system/SystemLog.h"

#include "platform/app/ProcessState.h"

namespace RBGL {
namespace {

// A canvas is a QOpenGLWidget: its context and frame buffer are Qt's.
class WidgetContext : public PlatformContext {
public:
    explicit WidgetContext(QOpenGLWidget* widget) : mWidget(widget) {}

    bool MakeCurrent() override {
        if (!mWidget || !mWidget->context()) return false;
        mWidget->makeCurrent();
        return QOpenGLContext::currentContext() == mWidget->context();
    }
    bool IsCurrent() const override {
        return mWidget && mWidget->context() && QOpenGLContext::currentContext() == mWidget->context();
    }
    void DoneCurrent() override {
        if (mWidget) mWidget->doneCurrent();
    }
    double DevicePixelRatio() const override { return mWidget ? mWidget->devicePixelRatioF() : 1.0; }

protected:
    QPointer<QOpenGLWidget> mWidget;
};

// Qt draws GL only into a GL widget, so a context over a whole window puts one
// under the window's other children, covering it, and keeps it at the
// window's size.
class WindowFiller : public QObject {
public:
    WindowFiller(QWidget* window, QOpenGLWidget* gl) : QObject(gl), mWindow(window), mGl(gl) {
        window->installEventFilter(this);
        Fit();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == mWindow && event->type() == QEvent::Resize) Fit();
        return false;
    }
    void Fit() {
        if (mWindow && mGl) {
            mGl->setGeometry(mWindow->rect());
            mGl->lower();
        }
    }

private:
    QPointer<QWidget> mWindow;
    QPointer<QOpenGLWidget> mGl;
};

class WindowContext : public WidgetContext {
public:
    WindowContext(QWidget* window, const QSurfaceFormat& format) : WidgetContext(new QOpenGLWidget(window)) {
        mWidget->setFormat(format);
        mWidget->setUpdateBehavior(QOpenGLWidget::PartialUpdate);
        mWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
        new WindowFiller(window, mWidget);
        mWidget->show();
    }
    ~WindowContext() override { delete mWidget.data(); }
    bool MakeCurrent() override {
        // The widget's context exists once it has been shown in a shown window.
        if (mWidget && !mWidget->context() && mWidget->window()->isVisible()) mWidget->grabFramebuffer();
        return WidgetContext::MakeCurrent();
    }
    bool Update() override {
        // Have Qt put what was drawn outside a paint event on the screen.
        if (mWidget) mWidget->update();
        return true;
    }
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

namespace {
constexpr const char* kRequestedFormat = "merivaneRequestedFormat";
} // namespace

void RequestCanvasFormat(QOpenGLWidget* canvas, const QSurfaceFormat& format) {
    canvas->setFormat(format);
    canvas->setProperty(kRequestedFormat, QVariant::fromValue(format));
}

QSurfaceFormat RequestedCanvasFormat(const QOpenGLWidget* canvas) {
    const QVariant kept = canvas->property(kRequestedFormat);
    return kept.isValid() ? kept.value<QSurfaceFormat>() : canvas->format();
}

PlatformFactory QtPlatformFactory() {
    PlatformFactory f;
    f.ForCanvas = [](QWidget* canvas, const QSurfaceFormat& format) -> std::unique_ptr<PlatformContext> {
        auto* gl = qobject_cast<QOpenGLWidget*>(canvas);
        if (!gl) return nullptr;
        if (!gl->context())
            RequestCanvasFormat(gl, format);
        else if (!FormatMeets(RequestedCanvasFormat(gl), format))
            throw RBGLException(Messages::PixelFormatFixed);
        return std::make_unique<WidgetContext>(gl);
    };
    f.ForWindow = [](QWidget* window, const QSurfaceFormat& format) -> std::unique_ptr<PlatformContext> {
        return std::make_unique<WindowContext>(window, format);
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
