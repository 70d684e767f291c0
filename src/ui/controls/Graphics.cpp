/*
 * Measures and paints text, lines, rectangles, rounded rectangles and polygons through a QPainter
 * that the caller keeps. Text measuring and drawing both build their font from the current text
 * settings by way of ControlFont, so a measurement holds only while those settings stay the same.
 * Drawing calls that change the painter's pen, brush, font or hints put them back afterwards, and
 * shapes come out in ForeColor. Width and height are stored but not used here to clip anything.
 */
#include "Graphics.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace Framework {
namespace {

constexpr int kSystemSize = 13;
constexpr int kSmallSystemSize = 11;

} // namespace

QFont ControlFont(const QString& name, double size, bool bold, bool italic, bool underline) {
    QFont font = QGuiApplication::font();
    const bool system = name.isEmpty() || name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0;
    const bool small = name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0;
    if (!system && !small) font.setFamily(name);
    // Rounds a positive size to whole pixels and keeps it at 1 or more, since Qt rejects a pixel
    // size of 0: 12.5 becomes 13 and 0.3 becomes 1. Zero or a negative size takes the default for
    // the name.
    font.setPixelSize(size > 0 ? std::max(1, int(std::lround(size)))
                      : small  ? kSmallSystemSize
                               : kSystemSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

int BackingScale(const QPainter* painter) {
    if (!painter) return 1;
    // A widget painted into a picture paints on the picture, not the screen.
    const QPaintEngine* engine = painter->paintEngine();
    const QPaintDevice* device = engine && engine->paintDevice() ? engine->paintDevice() : painter->device();
    // Fractional scales go to one side of 1.5: 1.25 gives 1, while 1.5 and 3 both give 2.
    return device && device->devicePixelRatioF() >= 1.5 ? 2 : 1;
}

std::int64_t TicksOf(const std::shared_ptr<Clock>& clock) {
    const double microseconds = clock ? clock->Microseconds() : Microseconds();
    // Multiplies before dividing, so 1,500,000 microseconds give 90 ticks and 16,000 give 0.
    return static_cast<std::int64_t>(std::floor(microseconds * 60.0 / 1'000'000.0));
}

Graphics::Graphics(QPainter* painter, int width, int height)
    : mPainter(painter), mWidth(width), mHeight(height) {}

int Graphics::BackingScale() const {
    return Framework::BackingScale(mPainter);
}

QFont Graphics::Font() const {
    return ControlFont(TextFont, TextSize, Bold, Italic, Underline);
}

int Graphics::TextHeight() const {
    return QFontMetrics(Font()).height();
}

int Graphics::TextAscent() const {
    return QFontMetrics(Font()).ascent();
}

double Graphics::StringWidth(const QString& text) const {
    return QFontMetricsF(Font()).horizontalAdvance(text);
}

int Graphics::StringHeight(const QString& text, int wrapWidth) const {
    const QFontMetrics metrics(Font());
    if (text.isEmpty()) return metrics.height();
    // The very tall rectangle leaves the width as the only practical limit on wrapping; a width of
    // 0 or less is measured as 1.
    const QRect r =
        metrics.boundingRect(QRect(0, 0, std::max(1, wrapWidth), 1 << 20), Qt::TextWordWrap, text);
    return std::max(metrics.height(), r.height());
}

void Graphics::DrawString(const QString& text, int x, int y, int wrapWidth, bool condense) {
    if (text.isEmpty()) return;
    mPainter->save();
    const QFont font = Font();
    mPainter->setFont(font);
    mPainter->setPen(ForeColor);
    mPainter->setRenderHint(QPainter::TextAntialiasing, true);
    const QFontMetrics metrics(font);
    if (wrapWidth <= 0) {
        mPainter->drawText(QPoint(x, y), text);
    } else if (condense) {
        mPainter->drawText(QPoint(x, y), metrics.elidedText(text, Qt::ElideRight, wrapWidth));
    } else {
        // Drawing into a rectangle starts at its top, not at a baseline, so the top is raised by
        // the ascent: with y 30 and ascent 10 it is 20, and the first baseline falls on y as in
        // the other branches.
        mPainter->drawText(QRect(x, y - metrics.ascent(), wrapWidth, 1 << 20),
                           Qt::TextWordWrap | Qt::AlignLeft, text);
    }
    mPainter->restore();
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    // From (2, 5) to (6, 5) this fills 5 by 1 points; equal ends fill a single point.
    if (x1 == x2 || y1 == y2) {
        // Straight lines fill the points they pass through, both ends included.
        FillRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
        return;
    }
    mPainter->save();
    mPainter->setRenderHint(QPainter::Antialiasing, true);
    mPainter->setPen(QPen(ForeColor, 1.0));
    // Half a point moves each end from a point's corner to its centre.
    mPainter->drawLine(QPointF(x1 + 0.5, y1 + 0.5), QPointF(x2 + 0.5, y2 + 0.5));
    mPainter->restore();
}

void Graphics::FillRect(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    // Passing the colour directly leaves the painter's pen and brush untouched, so no save is
    // needed.
    mPainter->fillRect(QRect(x, y, width, height), ForeColor);
}

void Graphics::FillRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight) {
    if (width <= 0 || height <= 0) return;
    mPainter->save();
    mPainter->setRenderHint(QPainter::Antialiasing, true);
    mPainter->setPen(Qt::NoPen);
    mPainter->setBrush(ForeColor);
    // Qt wants corner radii, hence half of each oval's size; without AbsoluteSize they would be
    // read as percentages.
    mPainter->drawRoundedRect(QRectF(x, y, width, height), arcWidth / 2.0, arcHeight / 2.0, Qt::AbsoluteSize);
    mPainter->restore();
}

void Graphics::DrawRoundRect(int x, int y, int width, int height, int arcWidth, int arcHeight) {
    if (width <= 0 || height <= 0) return;
    mPainter->save();
    mPainter->setRenderHint(QPainter::Antialiasing, true);
    mPainter->setPen(QPen(ForeColor, 1.0));
    // A brush left set by the caller would otherwise fill the inside.
    mPainter->setBrush(Qt::NoBrush);
    // The pen's middle half a point inside, so the outline stays within.
    mPainter->drawRoundedRect(QRectF(x + 0.5, y + 0.5, width - 1.0, height - 1.0), arcWidth / 2.0,
                              arcHeight / 2.0, Qt::AbsoluteSize);
    mPainter->restore();
}

void Graphics::FillPolygon(const QList<QPoint>& points) {
    mPainter->save();
    mPainter->setRenderHint(QPainter::Antialiasing, true);
    mPainter->setPen(Qt::NoPen);
    mPainter->setBrush(ForeColor);
    // Qt joins the last point to the first, so the list need not repeat its start.
    mPainter->drawPolygon(QPolygon(points));
    mPainter->restore();
}

} // namespace Framework
