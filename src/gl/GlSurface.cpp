#include "GlSurface.h"

#include <QCoreApplication>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPaintDevice>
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

GlSurface::GlSurface(QWidget* host) : mHost(host) {
    setSurfaceType(QSurface::RasterSurface);
    // Keys stay with the host's window: the surface never takes the focus.
    setFlag(Qt::WindowDoesNotAcceptFocus);
    mStore = std::make_unique<QBackingStore>(this);
    mContainer = QWidget::createWindowContainer(this, host);
    mContainer->setFocusPolicy(Qt::NoFocus);
    new Filler(host, mContainer);
    if (host->isVisible()) mContainer->show();
}

GlSurface::~GlSurface() = default;

QSize GlSurface::HostSize() const { return mHost ? mHost->size() : size(); }

double GlSurface::HostPixelRatio() const { return mHost ? mHost->devicePixelRatioF() : devicePixelRatio(); }

QImage* GlSurface::BeginFrame(const QRegion& region) {
    if (!handle() || mStore->size() != size() || size().isEmpty()) return nullptr;
    mStore->beginPaint(region);
    QPaintDevice* device = mStore->paintDevice();
    if (!device || device->devType() != QInternal::Image) {
        mStore->endPaint();
        return nullptr;
    }
    return static_cast<QImage*>(device);
}

void GlSurface::EndFrame(const QRegion& region) {
    mStore->endPaint();
    if (isExposed()) mStore->flush(region);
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

void GlSurface::resizeEvent(QResizeEvent*) {
    // A new size has a new store: nothing of the frame is in it yet.
    mStore->resize(size());
    if (isExposed() && Exposed) Exposed();
}

} // namespace RBGL
