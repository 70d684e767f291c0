#pragma once
// Small drawing helpers shared by every picture: a transparent canvas, an
// outlined shape, a blocky pixel font and a lit fill (light from the top left).
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

namespace ResGen {

// A transparent ARGB canvas.
QImage NewCanvas(int width, int height);

// A painter with antialiasing on, drawing in units of `scale` pixels.
void BeginUnits(QPainter& p, qreal scale);

// Fills a path and strokes it with a centred outline of `outline` units.
void FillOutlined(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& line, qreal outline = 1.0);

// A vertical gradient from `top` to `bottom` across the rectangle.
QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom);
// A gradient lit from the top left: light corner to dark corner.
QLinearGradient LitFromTopLeft(const QRectF& r, const QColor& light, const QColor& dark);

QPainterPath RoundRect(const QRectF& r, qreal radius);
QPainterPath Ellipse(const QRectF& r);

// Blocky 5×7 font. Unknown characters draw as blanks.
struct PixelTextStyle {
    qreal cell = 2;       // pixels per font cell
    qreal spacing = 1;    // blank cells between glyphs
    QColor top;           // fill at the top of the letters
    QColor bottom;        // fill at the bottom
    QColor outline;       // outline around the letters
    qreal outlineWidth = 1;
    QColor shadow;        // drop shadow to the lower right (invalid: none)
    QPointF shadowOffset{1, 1};
};
// Letters with an ink outline and a fill from top to bottom colour.
PixelTextStyle Lettering(qreal cell, const QColor& top, const QColor& bottom, const QColor& shadow = QColor(),
                         qreal outline = 1);
qreal PixelTextWidth(const QString& text, const PixelTextStyle& style);
qreal PixelTextHeight(const PixelTextStyle& style);
QPainterPath PixelTextPath(const QString& text, const QPointF& topLeft, const PixelTextStyle& style);
void DrawPixelText(QPainter& p, const QString& text, const QPointF& topLeft, const PixelTextStyle& style);
// Centres the text in the rectangle.
void DrawPixelTextCentred(QPainter& p, const QString& text, const QRectF& box, const PixelTextStyle& style);

// Deterministic pseudo-random numbers for scattered details.
class Lcg {
public:
    explicit Lcg(unsigned seed) : mState(seed) {}
    unsigned Next() {
        mState = mState * 1664525u + 1013904223u;
        return mState >> 8;
    }
    // A whole number from lo to hi, both included.
    int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<unsigned>(hi - lo + 1)); }
    double Unit() { return (Next() & 0xffff) / 65535.0; }

private:
    unsigned mState;
};

} // namespace ResGen
