#include "GlSurface.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <memory>

namespace RBGL {
namespace {

// Keeps the container over the whole of its host, beneath the host's other
// children.
class Filler : public QObject {
public:
    Filler(QWidget* host, QWidget* container) : QObject(container), mHost(host), mContainer(container) {
        host->installEventFilter(this);
        Fit();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == mHost && event->type() == QEvent::Resize) Fit();
        return false;
    }
    void Fit() {
        if (!mHost || !mContainer) return;
        mContainer->setGeometry(mHost->rect());
        mContainer->lower();
    }

private:
    QPointer<QWidget> mHost;
    QPointer<QWidget> mContainer;
};

} // namespace

GlSurface::GlSurface(QWidget* host, const QSurfaceFormat& format) : mHost(host) {
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(format);
    // Keys stay with the host's window: the surface never takes the focus.
    setFlag(Qt::WindowDoesNotAcceptFocus);
    mContainer = QWidget::createWindowContainer(this, host);
    mContainer->setFocusPolicy(Qt::NoFocus);
    new Filler(host, mContainer);
    if (host->isVisible()) mContainer->show();
}

QSurfaceFormat GlSurface::WindowFormat(const QSurfaceFormat& request) {
    QSurfaceFormat format = request;
    format.setSwapBehavior(QSurfaceFormat::SingleBuffer);
    // Frames are drawn into a frame buffer of the context's own, with the
    // samples, depth and stencil bits asked for: the window needs none.
    format.setSamples(0);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    return format;
}

bool GlSurface::event(QEvent* event) {
    QWidget* host = mHost.data();
    if (!host) return QWindow::event(event);
    QWidget* target = host;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Where the pointer gives the keyboard (no window manager), keys come
        // here: they go to whoever has the focus in the host's window.
        if (QWidget* focus = host->window()->focusWidget()) target = focus;
        [[fallthrough]];
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel: {
        // The surface covers its host exactly: the same local positions.
        std::unique_ptr<QEvent> copy(static_cast<QInputEvent*>(event)->clone());
        QCoreApplication::sendEvent(target, copy.get());
        event->setAccepted(copy->isAccepted());
        return true;
    }
    default: return QWindow::event(event);
    }
}

void GlSurface::exposeEvent(QExposeEvent*) {
    if (isExposed() && Exposed) Exposed();
}

} // namespace RBGL
