#pragma once
// Helpers of the custom-drawn control tests: pictures of a control at scale
// 1 or 2, colours read back by point, and a window made the active one
// without a window manager.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/graphics/Picture.h"
#include "support/PictureVDL.h"

namespace ControlsKit {

constexpr QRgb kGround = 0xFF00FF;

// The control painted into a picture of scale 1 or 2 over a magenta ground.
inline QImage Render(QWidget* control, int scale) {
    QImage image(control->size() * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(QColor::fromRgb(kGround));
    control->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The colour at device pixel (x * scale + dx, y * scale + dy).
inline QRgb At(const QImage& image, int x, int y, int dx = 0, int dy = 0) {
    const int scale = int(image.devicePixelRatio());
    return image.pixel(x * scale + dx, y * scale + dy) & 0xFFFFFF;
}

// Every device pixel of the point (x, y).
inline bool PointIs(const QImage& image, int x, int y, QRgb colour, int tolerance = 0) {
    const int scale = int(image.devicePixelRatio());
    for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) {
            const QRgb p = At(image, x, y, dx, dy);
            if (std::abs(qRed(p) - qRed(colour)) > tolerance ||
                std::abs(qGreen(p) - qGreen(colour)) > tolerance ||
                std::abs(qBlue(p) - qBlue(colour)) > tolerance)
                return false;
        }
    return true;
}

inline std::string Hex(QRgb colour) {
    return QStringLiteral("%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0')).toStdString();
}

// Grey level of a pixel.
inline int Grey(QRgb p) {
    return (qRed(p) + qGreen(p) + qBlue(p)) / 3;
}

// How many device pixels of the rectangle (in points) are darker than the level.
inline int DarkPixels(const QImage& image, const QRect& points, int level = 100) {
    const int scale = int(image.devicePixelRatio());
    int count = 0;
    for (int y = points.top() * scale; y <= points.bottom() * scale + scale - 1; ++y)
        for (int x = points.left() * scale; x <= points.right() * scale + scale - 1; ++x)
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
                Grey(image.pixel(x, y)) < level)
                ++count;
    return count;
}

// A picture of one colour.
inline Framework::PicturePtr Solid(int width, int height, QRgb colour) {
    auto picture = Framework::Picture::New(width, height);
    picture->Fill(colour);
    return picture;
}

// A pair whose two pictures differ in colour, to tell which one shows.
inline PictureVDLPtr Pair(int width, int height, QRgb normal, QRgb doubled) {
    return std::make_shared<PictureVDL>(Solid(width, height, normal), Solid(2 * width, 2 * height, doubled));
}

// Shows the window and makes it the application's active one, without a
// window manager.
inline void Activate(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
}

} // namespace ControlsKit
