/*
 * Supplies the painting helpers for the pictures: blank canvases, outlined shapes, gradients and
 * lettering built from a small bitmap font. Text passes from character to glyph to one vector
 * path, which is then painted in layers as shadow, outline and fill. Measuring and path building
 * share the same advance for each character, so the gradient box and centring match the drawn
 * letters. The shape and text painting put the painter's state back afterwards, whereas setting up
 * the units changes it for good.
 */
#include "Draw.h"

#include <cmath>

#include <array>

#include "Palette.h"

namespace ResGen {

QImage NewCanvas(int width, int height) {
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so without this fill the unpainted parts would show
    // garbage.
    img.fill(Qt::transparent);
    return img;
}

void BeginUnits(QPainter& p, qreal scale) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // This multiplies into the current transform and is not undone, so call it once per painter: a
    // second call with 2 would make the scale 4.
    p.scale(scale, scale);
}

void FillOutlined(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& line, qreal outline) {
    p.save();
    // A pen of width 0 is not invisible in Qt but draws a line one pixel wide, so no outline needs
    // NoPen. The line is centred on the path, so half its width falls outside the shape; leave
    // room for that at the canvas edge.
    p.setPen(outline > 0 ? QPen(line, outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QLinearGradient LitFromTopLeft(const QRectF& r, const QColor& light, const QColor& dark) {
    // The gradient runs from corner to corner of the given rectangle, in the painter's units, so
    // pass the bounds of the shape being filled. Outside them the end colours simply continue.
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, light);
    g.setColorAt(1, dark);
    return g;
}

QPainterPath RoundRect(const QRectF& r, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QPainterPath Ellipse(const QRectF& r) {
    QPainterPath path;
    path.addEllipse(r);
    return path;
}

namespace {

// A character and its bitmap: 7 rows of exactly 5 signs, where '#' is a filled cell. PixelTextPath
// reads 5 signs from each row without checking its length.
struct Glyph {
    char ch;
    std::array<const char*, 7> rows;
};

// Our own 5×7 letters, drawn for this game.
constexpr Glyph kGlyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "#..#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'!', {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".....", "..#.."}},
    {':', {".....", "..#..", ".....", ".....", ".....", "..#..", "....."}},
};

// Lower case finds the capital's glyph. A space, or a character outside the table, yields null,
// which PixelTextPath turns into a gap.
const Glyph* Find(QChar c) {
    const char ch = static_cast<char>(c.toUpper().toLatin1());
    for (const Glyph& g : kGlyphs)
        if (g.ch == ch) return &g;
    return nullptr;
}

} // namespace

PixelTextStyle Lettering(qreal cell, const QColor& top, const QColor& bottom, const QColor& shadow, qreal outline) {
    PixelTextStyle s;
    s.cell = cell;
    s.top = top;
    s.bottom = bottom;
    s.outline = Pal::ink;
    s.outlineWidth = outline;
    s.shadow = shadow;
    // The shadow falls down and right by the outline's width, so with an outline of 0 it lies
    // exactly under the letters.
    s.shadowOffset = {outline, outline};
    return s;
}

qreal PixelTextWidth(const QString& text, const PixelTextStyle& style) {
    if (text.isEmpty()) return 0;
    // There is one gap fewer than there are letters: five letters with a spacing of 1 and a cell
    // of 3 take (5 * 6 - 1) * 3 = 87. Empty text is handled first, as the formula would give a
    // negative width. Outline and shadow are not counted.
    return (text.size() * (5 + style.spacing) - style.spacing) * style.cell;
}

qreal PixelTextHeight(const PixelTextStyle& style) { return 7 * style.cell; }

QPainterPath PixelTextPath(const QString& text, const QPointF& topLeft, const PixelTextStyle& style) {
    QPainterPath path;
    qreal x = topLeft.x();
    for (QChar c : text) {
        if (const Glyph* g = Find(c)) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->rows[row][col] == '#')
                        path.addRect(QRectF(x + col * style.cell, topLeft.y() + row * style.cell, style.cell, style.cell));
        }
        // The step is taken even when no glyph was found, which keeps the path in line with
        // PixelTextWidth.
        x += (5 + style.spacing) * style.cell;
    }
    // Merging the cells removes the edges they share; otherwise the outline would be drawn around
    // each cell instead of around the letter.
    return path.simplified();
}

void DrawPixelText(QPainter& p, const QString& text, const QPointF& topLeft, const PixelTextStyle& style) {
    const QPainterPath path = PixelTextPath(text, topLeft, style);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The stroke is centred on the letter's edge and the fill later covers its inner half, so it
    // is twice as wide as the outline that should show.
    const QPen outline(style.outline, style.outlineWidth * 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    // An invalid colour means no shadow. The shadow gets the same stroke as the outline, so its
    // shape matches the whole outlined letter.
    if (style.shadow.isValid()) {
        p.setPen(style.outlineWidth > 0 ? QPen(style.shadow, style.outlineWidth * 2, Qt::SolidLine, Qt::SquareCap,
                                               Qt::MiterJoin)
                                        : QPen(Qt::NoPen));
        p.setBrush(style.shadow);
        p.drawPath(path.translated(style.shadowOffset));
    }
    if (style.outlineWidth > 0) {
        p.setPen(outline);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    // One box spans the whole text, so the colours run at the same height through all letters, and
    // a low sign such as '.' gets mainly the bottom colour.
    const QRectF box(topLeft, QSizeF(PixelTextWidth(text, style), PixelTextHeight(style)));
    p.setBrush(Vertical(box, style.top, style.bottom));
    p.drawPath(path);
    p.restore();
}

void DrawPixelTextCentred(QPainter& p, const QString& text, const QRectF& box, const PixelTextStyle& style) {
    const qreal w = PixelTextWidth(text, style);
    const qreal h = PixelTextHeight(style);
    // Rounding puts the text on whole units, so whole-numbered cells stay sharp when the painter
    // is not scaled. Text of 87 by 21 in a box of 100 by 30 at the origin would start at (6.5,
    // 4.5) and goes to (7, 5). Text larger than the box sticks out on both sides, as nothing clips
    // it.
    const QPointF at(std::round(box.center().x() - w / 2), std::round(box.center().y() - h / 2));
    DrawPixelText(p, text, at, style);
}

} // namespace ResGen
