#include "ApplicationIconCanvas.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

#include "support/GlobalImages.h"
#include "support/Pictures.h"

namespace {

constexpr int kSide = 64;

// The application's icon as a size-by-size picture, or nothing without one.
Framework::PicturePtr WindowIconPicture(int size) {
    const QImage image = QApplication::windowIcon().pixmap(QSize(size, size), 1.0).toImage();
    if (image.isNull()) return nullptr;
    return Framework::Picture::FromImage(
        image.size() == QSize(size, size)
            ? image
            : image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

} // namespace

ApplicationIconCanvas::ApplicationIconCanvas(QWidget* parent) : CanvasVDL(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void ApplicationIconCanvas::Event_Open() {
    resize(kSide, kSide);
}

void ApplicationIconCanvas::Event_Paint(Framework::Graphics& g) {
    // The pair is made anew at every paint; the pictures cache their files.
    std::shared_ptr<PictureVDL> pair;
    if (Framework::PicturePtr icon = Pictures::picAppIcon()) {
        // The double-resolution file is read only on a screen that shows it.
        pair = PictureVDL::FromSources([icon] { return icon; }, Pictures::picAppIcon2x);
    } else {
        // Both sizes are asked for before either is looked at; a large icon
        // alone is not used.
        Framework::PicturePtr small = WindowIconPicture(kSide);
        Framework::PicturePtr large = WindowIconPicture(2 * kSide);
        if (small) pair = std::make_shared<PictureVDL>(small, large);
    }
    if (pair) {
        g.Painter()->save();
        g.Painter()->setRenderHint(QPainter::SmoothPixmapTransform);
        GlobalImages::DrawPictureVDL(g.Painter(), pair.get(), 0, 0, g.BackingScale());
        g.Painter()->restore();
    }
    CanvasVDL::Event_Paint(g);
}
