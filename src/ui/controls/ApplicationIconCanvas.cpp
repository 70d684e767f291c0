#include "ApplicationIconCanvas.h"

#include <QApplication>
#include <QIcon>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QShowEvent>

#include "support/Pictures.h"

namespace {

constexpr int kSide = 64;

// The whole-number scale of what is painted on (the screen the window is on,
// or a picture): 2 for double-size, else 1.
int BackingScale(const QPainter* g) {
    const QPaintEngine* engine = g->paintEngine();
    const QPaintDevice* device = engine && engine->paintDevice() ? engine->paintDevice() : g->device();
    return device->devicePixelRatioF() >= 1.5 ? 2 : 1;
}

} // namespace

ApplicationIconCanvas::ApplicationIconCanvas(QWidget* parent) : Framework::Canvas(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void ApplicationIconCanvas::Event_Open() { resize(kSide, kSide); }

void ApplicationIconCanvas::showEvent(QShowEvent* event) {
    if (!mOpened) {
        mOpened = true;
        Event_Open();
    }
    Framework::Canvas::showEvent(event);
}

void ApplicationIconCanvas::paintEvent(QPaintEvent*) {
    QPainter g(this);
    Event_Paint(&g);
}

void ApplicationIconCanvas::Event_Paint(QPainter* g) {
    const int scale = BackingScale(g);
    g->setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture pair, made anew at every paint (the pictures cache their files).
    if (Framework::PicturePtr one = Pictures::picAppIcon()) {
        Framework::PicturePtr two = Pictures::picAppIcon2x();
        if (scale == 2 && two) {
            const QImage image = two->ToARGB();
            g->drawImage(QRect(0, 0, image.width() / 2, image.height() / 2), image);
        } else {
            // A pair without its double-size picture shows the single one at
            // its own size on either kind of screen.
            const QImage image = one->ToARGB();
            g->drawImage(QRect(0, 0, image.width(), image.height()), image);
        }
    } else {
        const QIcon icon = QApplication::windowIcon();
        const QPixmap small = icon.pixmap(QSize(kSide, kSide), 1.0);
        // Only with the 64-pixel form: a large icon alone is not used.
        if (!small.isNull()) {
            const QPixmap pixmap = scale == 2 ? icon.pixmap(QSize(kSide, kSide), 2.0) : small;
            g->drawPixmap(QRect(0, 0, kSide, kSide), pixmap);
        }
    }
    emit Paint(g);
}
