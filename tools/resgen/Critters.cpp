// The frog, the gift, the overlay pictures and the flying objects.
// Light comes from the top left.
#include <QtMath>

#include "Draw.h"
#include "Palette.h"
#include "Pictures.h"
#include "Shapes.h"

namespace ResGen {
namespace {

// A limb: an ink stroke with a coloured stroke on top.
void Limb(QPainter& p, const QPolygonF& line, const QColor& colour, qreal width = 3) {
    // The ink line is 1.6 wider than the coloured one, so 0.8 of it shows on each side: a limb of
    // width 3 lies on a stroke of 4.6.
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Pal::ink, width + 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(line);
    p.restore();
}

// Shared by the drawn frog and its collider, so a change here moves both together. Its centre is
// (11, 12) on the 22 by 22 canvas.
const QRectF kFrogBody(5.5, 4.5, 11, 15);

QPainterPath Star(QPointF c, qreal outer, qreal inner);

} // namespace

// Painted from back to front: the limbs come first so that the body hides where they join, and the
// eyes come last, over the body's top edge. The figure is laid out in a 22 by 22 square with its
// limbs and eyes mirrored about x = 11, so a point moved on one side needs its partner moved too
// (3.2 and 18.8, for example).
void DrawFrog(QPainter& p) {
    Limb(p, {QPointF(8, 16), QPointF(3.2, 15.5), QPointF(2.6, 20)}, Pal::frogDark);
    Limb(p, {QPointF(14, 16), QPointF(18.8, 15.5), QPointF(19.4, 20)}, Pal::frogDark);
    Limb(p, {QPointF(8, 9.5), QPointF(4.2, 8), QPointF(3.4, 4.2)}, Pal::frog, 2.4);
    Limb(p, {QPointF(14, 9.5), QPointF(17.8, 8), QPointF(18.6, 4.2)}, Pal::frog, 2.4);
    FillOutlined(p, Ellipse(kFrogBody), LitFromTopLeft(kFrogBody, Pal::frogLight, Pal::frogDark), Pal::ink);
    // An outline of 0 makes FillOutlined draw without a pen, so the spots have soft edges with no
    // ink line.
    FillOutlined(p, Ellipse(QRectF(8.5, 12, 2.4, 2.2)), Pal::frogDark, Pal::frogDark, 0);
    FillOutlined(p, Ellipse(QRectF(12.4, 14.6, 2, 1.8)), Pal::frogDark, Pal::frogDark, 0);
    FillOutlined(p, Ellipse(QRectF(7.6, 7.6, 3, 2)), Pal::frogLight, Pal::frogLight, 0);
    // The two values are the eyes' centre lines. The pupil starts just 0.4 below the top of the
    // white, which makes the frog look up.
    for (qreal x : {7.6, 14.4}) {
        FillOutlined(p, Ellipse(QRectF(x - 2.3, 3.2, 4.6, 4.6)), Pal::snow, Pal::ink, 0.9);
        FillOutlined(p, Ellipse(QRectF(x - 1, 3.6, 2, 2)), Pal::ink, Pal::ink, 0);
    }
}

namespace {

// Ten corners, 36 degrees apart, take the outer and inner radius in turn. The y axis points down,
// so starting at -90 degrees puts the first tip straight above the centre, at (c.x, c.y - outer);
// the next corner is an inner one at -54 degrees.
QPainterPath Star(QPointF c, qreal outer, qreal inner) {
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const qreal r = (i % 2) ? inner : outer;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

} // namespace

void DrawScaled(QPainter& p, QPointF at, qreal scale, void (*figure)(QPainter&)) {
    p.save();
    // Moving before scaling keeps the position in the caller's units. With (22, 1) and 0.9 the
    // figure's origin lands on (22, 1) and its point (10, 10) on (31, 10); the other way round the
    // origin itself would shrink to (19.8, 0.9).
    p.translate(at);
    p.scale(scale, scale);
    figure(p);
    p.restore();
}

void GoldStar(QPainter& p, QPointF c, qreal outer) {
    // The inner corners sit at 0.45 of the outer radius, so an outer radius of 6.4 gives 2.88. A
    // larger share makes a fatter star.
    const QPainterPath star = Star(c, outer, outer * 0.45);
    FillOutlined(p, star, LitFromTopLeft(star.boundingRect(), Pal::yellowLight, Pal::goldDark), Pal::ink);
}

QImage FrogUp() {
    QImage img = NewCanvas(22, 22);
    QPainter p(&img);
    BeginUnits(p, 1);
    DrawFrog(p);
    return img;
}

// The frog's solid body in black on pure white: what the frog collides with.
QImage FrogCollider() {
    QImage img(22, 22, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 255));
    // BeginUnits is left out on purpose of the result: without antialiasing the edge has no grey
    // pixels, just black and white.
    QPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0));
    // The body is drawn in by 1 at the sides and 1.5 at top and bottom, from 11 by 15 to 9 by 12.
    // Limbs and eyes are left out, so they do not collide.
    p.drawEllipse(kFrogBody.adjusted(1, 1.5, -1, -1.5));
    return img;
}

QImage FrogDead() {
    QImage img = NewCanvas(22, 22);
    QPainter p(&img);
    BeginUnits(p, 1);
    for (const QPolygonF& leg : {QPolygonF{QPointF(7, 15), QPointF(2.5, 19.5)}, QPolygonF{QPointF(15, 15), QPointF(19.5, 19.5)},
                                 QPolygonF{QPointF(7, 8), QPointF(2.5, 3.5)}, QPolygonF{QPointF(15, 8), QPointF(19.5, 3.5)}})
        Limb(p, leg, Pal::frogDark, 2.6);
    // The living frog's body is 11 wide and 15 high; here the sizes are swapped, so it lies flat
    // over the inner ends of the legs.
    const QRectF flat(3.5, 6.5, 15, 11);
    FillOutlined(p, Ellipse(flat), LitFromTopLeft(flat, Pal::frog, Pal::greyDark), Pal::ink);
    // This pen serves the crossed eyes and the mouth alike. It has to be set after the body only
    // for reading order, as FillOutlined restores the painter's state.
    p.setPen(QPen(Pal::ink, 1.1, Qt::SolidLine, Qt::RoundCap));
    for (qreal x : {8.0, 14.0}) {
        p.drawLine(QPointF(x - 1.6, 8.4), QPointF(x + 1.6, 11.6));
        p.drawLine(QPointF(x - 1.6, 11.6), QPointF(x + 1.6, 8.4));
    }
    p.drawLine(QPointF(8.5, 14.5), QPointF(13.5, 14.5));
    return img;
}

QImage Gift() {
    QImage img = NewCanvas(32, 30);
    QPainter p(&img);
    BeginUnits(p, 1);
    const QRectF box(3.5, 12.5, 25, 16);
    FillOutlined(p, RoundRect(box, 1.5), LitFromTopLeft(box, Pal::redLight, Pal::redDark), Pal::ink);
    // The ribbon stays within the box's edges, from y = 13 to 28 in a box of 12.5 to 28.5, so the
    // ink outline remains visible. The lid is painted later and covers the top of this strip,
    // which is why it gets a piece of ribbon of its own.
    p.fillRect(QRectF(14, 13, 4, 15), Pal::gold);
    p.fillRect(QRectF(17, 13, 1, 15), Pal::goldDark);
    const QRectF lid(2.5, 9.5, 27, 5);
    FillOutlined(p, RoundRect(lid, 1.5), LitFromTopLeft(lid, Pal::redLight, Pal::red), Pal::ink);
    p.fillRect(QRectF(14, 10, 4, 4), Pal::gold);
    for (const QRectF& loop : {QRectF(7.5, 2.5, 8, 7), QRectF(16.5, 2.5, 8, 7)})
        FillOutlined(p, Ellipse(loop), LitFromTopLeft(loop, Pal::yellowLight, Pal::goldDark), Pal::ink);
    // The knot comes last because it has to cover the gap between the loops, from x = 15.5 to
    // 16.5.
    FillOutlined(p, Ellipse(QRectF(13.5, 6, 5, 5)), Pal::gold, Pal::ink);
    return img;
}

QImage LevelIndicator() {
    QImage img = NewCanvas(14, 14);
    QPainter p(&img);
    BeginUnits(p, 1);
    // A star reaches further up than down from its centre: 6.4 above but about 5.2 below. Setting
    // the centre at 7.4 instead of 7 balances it, with the tips between about y = 1 and 12.6.
    GoldStar(p, QPointF(7, 7.4), 6.4);
    return img;
}

QImage LevelTitle() {
    const PixelTextStyle s = Lettering(3, Pal::yellowLight, Pal::orange, Pal::inkSoft, 1.5);
    // The letters are 7 cells of 3 high, from y = 2 to 23. The outline adds 1.5 around them and
    // the shadow another 1.5 down and right, so the drawing ends at 26 and fits in 27. A larger
    // cell or outline needs a larger canvas.
    QImage img = NewCanvas(93, 27);
    QPainter p(&img);
    DrawPixelText(p, QStringLiteral("LEVEL"), QPointF(2, 2), s);
    return img;
}

// One frog per life; "more" is five frogs and a plus sign.
QImage Lives(int count) {
    const int frogs = std::min(count, 5);
    const bool more = count > 5;
    // Three lives give 2 + 60 = 62 pixels; seven give five frogs and the sign, 2 + 100 + 16 = 118.
    // None leaves an empty strip 2 wide. At scale 0.9 a frog is 19.8 wide and so fits its step of
    // 20.
    QImage img = NewCanvas(2 + frogs * 20 + (more ? 16 : 0), 22);
    QPainter p(&img);
    BeginUnits(p, 1);
    for (int i = 0; i < frogs; ++i) DrawScaled(p, QPointF(2 + i * 20, 1), 0.9, DrawFrog);
    if (more) DrawPixelText(p, QStringLiteral("+"), QPointF(2 + frogs * 20 + 2, 4), Lettering(2, Pal::yellowLight, Pal::orange));
    return img;
}

// A winged winter boot; the wing beats over the three frames.
QImage FlyingBoot(int frame) {
    QImage img = NewCanvas(28, 28);
    QPainter p(&img);
    BeginUnits(p, 1);
    // One angle for each frame, so the frame must be 0, 1 or 2; it is not checked. The wing points
    // left from its pivot, so -55 turns the tip down and 15 lifts it slightly.
    const qreal angle[] = {-55, -20, 15};
    p.save();
    // The pivot lies near the wing's right end, and the boot drawn afterwards covers that root, so
    // the wing seems to beat from behind the boot.
    p.translate(10, 11);
    p.rotate(angle[frame]);
    const QRectF wing(-10, -3.5, 11, 7);
    QPainterPath feathers;
    feathers.addEllipse(wing);
    feathers.addEllipse(QRectF(-8, -1, 8, 5));
    FillOutlined(p, feathers.simplified(), LitFromTopLeft(wing, Pal::snow, Pal::snowShade), Pal::ink);
    p.setPen(QPen(Pal::snowDeep, 0.7));
    p.drawLine(QPointF(-7, 0), QPointF(-1, 0));
    p.restore();
    QPainterPath boot(QPointF(9.5, 7));
    boot.lineTo(17.5, 7);
    boot.lineTo(17.5, 14);
    boot.quadTo(24, 14, 25.5, 18.5);
    boot.lineTo(25.5, 21.5);
    boot.lineTo(8.5, 21.5);
    boot.lineTo(9.5, 14);
    boot.closeSubpath();
    FillOutlined(p, boot, LitFromTopLeft(boot.boundingRect(), Pal::redLight, Pal::redDark), Pal::ink);
    FillOutlined(p, RoundRect(QRectF(7.5, 21.5, 19, 3), 1), Pal::charcoal, Pal::ink);
    FillOutlined(p, RoundRect(QRectF(7.5, 4.5, 12, 4.5), 2), LitFromTopLeft(QRectF(7.5, 4.5, 12, 4.5), Pal::snow, Pal::snowShade),
                 Pal::ink);
    FillOutlined(p, Ellipse(QRectF(11, 15.5, 3, 3)), Pal::gold, Pal::goldDark, 0.6);
    return img;
}

// A striped candy cane; each picture is the same cane turned a quarter more.
QImage FlyingCane(int quarterTurns) {
    QImage img = NewCanvas(28, 28);
    QPainter p(&img);
    BeginUnits(p, 1);
    // Moving the canvas centre to the origin and back makes the cane turn about (14, 14) instead
    // of the top left corner, which would swing it out of the picture.
    p.translate(14, 14);
    p.rotate(90 * quarterTurns);
    p.translate(-14, -14);
    QPainterPath cane(QPointF(11, 25));
    cane.lineTo(11, 10);
    // Qt counts positive angles anticlockwise, so -180 from the left side runs over the top to the
    // right side and forms the hook.
    cane.arcTo(QRectF(11, 4, 10, 10), 180, -180);
    cane.lineTo(21, 11.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Pal::ink, 5.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(cane);
    p.setPen(QPen(Pal::snow, 3.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(cane);
    // Dash lengths count in pen widths: 0.45 of 3.8 makes stripes and gaps of 1.71 each. The flat
    // cap matters, since round caps would lengthen each stripe by 1.9 at both ends and close the
    // gaps.
    QPen stripes(Pal::red, 3.8, Qt::CustomDashLine, Qt::FlatCap, Qt::RoundJoin);
    stripes.setDashPattern({0.45, 0.45});
    p.setPen(stripes);
    p.drawPath(cane);
    return img;
}

QImage FlyingTree() {
    QImage img = NewCanvas(28, 28);
    QPainter p(&img);
    BeginUnits(p, 1);
    FillOutlined(p, RoundRect(QRectF(12, 21.5, 4, 5), 0.8), Pal::brown, Pal::ink);
    // Listed from the bottom up, so each tier is painted over the tip of the one below: the first
    // peaks at 22.5 - 7 = 15.5, above the second one's base at 16.5.
    const qreal tiers[][3] = {{22.5, 12, 7}, {16.5, 9.5, 10}, {11, 7, 13.5}}; // base y, half width, height
    for (const auto& t : tiers) {
        QPainterPath tier(QPointF(14 - t[1], t[0]));
        tier.lineTo(14 + t[1], t[0]);
        tier.lineTo(14, t[0] - t[2]);
        tier.closeSubpath();
        FillOutlined(p, tier, LitFromTopLeft(tier.boundingRect(), Pal::greenLight, Pal::greenDark), Pal::ink);
    }
    const QColor balls[] = {Pal::red, Pal::yellow, Pal::blueLight, Pal::red};
    const QPointF at[] = {{10, 19.5}, {17.5, 18}, {12.5, 14}, {16, 9.5}};
    // Colours and places are paired by index, so both lists and the limit of 4 have to change
    // together. Taking off 1.3 centres the 2.6 wide ball on its point.
    for (int i = 0; i < 4; ++i) FillOutlined(p, Ellipse(QRectF(at[i].x() - 1.3, at[i].y() - 1.3, 2.6, 2.6)), balls[i], Pal::ink, 0.6);
    GoldStar(p, QPointF(14, 4.2), 3.8);
    return img;
}

QImage GingerbreadMan() {
    QImage img = NewCanvas(28, 28);
    QPainter p(&img);
    BeginUnits(p, 1);
    QPainterPath man;
    man.addEllipse(QRectF(9, 1.5, 10, 9.5));
    man.addRoundedRect(QRectF(9, 9.5, 10, 11), 3, 3);
    man.addRoundedRect(QRectF(3.5, 11, 21, 5), 2.5, 2.5);
    man.addRoundedRect(QRectF(8, 17, 5.5, 9.5), 2.7, 2.7);
    man.addRoundedRect(QRectF(14.5, 17, 5.5, 9.5), 2.7, 2.7);
    man = man.simplified();
    FillOutlined(p, man, LitFromTopLeft(man.boundingRect(), Pal::gingerLight, Pal::gingerDark), Pal::ink);
    p.setPen(QPen(Pal::snow, 0.9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 12.2), QPointF(5.5, 14.8));
    p.drawLine(QPointF(22.5, 12.2), QPointF(22.5, 14.8));
    p.drawLine(QPointF(9.5, 24.5), QPointF(12, 24.5));
    p.drawLine(QPointF(16, 24.5), QPointF(18.5, 24.5));
    p.setBrush(Qt::NoBrush);
    // Qt measures arcs in sixteenths of a degree. From 200 degrees, 140 anticlockwise passes the
    // bottom at 270 and ends at 340, which curves the mouth into a smile. It uses the icing pen
    // set above.
    p.drawArc(QRectF(11.5, 4.5, 5, 4), 200 * 16, 140 * 16);
    FillOutlined(p, Ellipse(QRectF(11.2, 4.2, 1.8, 1.8)), Pal::ink, Pal::ink, 0);
    FillOutlined(p, Ellipse(QRectF(15, 4.2, 1.8, 1.8)), Pal::ink, Pal::ink, 0);
    for (qreal y : {12.0, 15.5}) FillOutlined(p, Ellipse(QRectF(13, y, 2.2, 2.2)), Pal::red, Pal::redDark, 0.5);
    return img;
}

} // namespace ResGen
