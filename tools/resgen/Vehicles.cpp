// Road vehicles seen from above, facing right. A left-bound vehicle is drawn
// turned half a turn, so their shading is lit from straight overhead (even
// from top to bottom) and reads the same either way.
#include <QHash>

#include "Draw.h"
#include "Palette.h"
#include "Pictures.h"

namespace ResGen {
namespace {

// Three shades of one hue. A caller may repeat a shade to flatten part of the Overhead gradient,
// as Glass does.
struct Paint3 {
    QColor light, base, dark;
};

// Lit from overhead: dark along both sides, light down the middle.
QLinearGradient Overhead(const QRectF& r, const Paint3& c) {
    // The gradient is tied to r in painter coordinates, not to the shape it fills. A shape can
    // therefore borrow a larger part's rectangle and its shading lines up with that part.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, c.dark);
    g.setColorAt(0.25, c.base);
    g.setColorAt(0.5, c.light);
    g.setColorAt(0.75, c.base);
    g.setColorAt(1.0, c.dark);
    return g;
}

// Each x is a left edge and gives two wheels, one starting at top and one ending at bottom. Call
// this before painting the body, which must cover their inner edges.
void Wheels(QPainter& p, std::initializer_list<qreal> xs, qreal width, qreal top, qreal bottom) {
    for (qreal x : xs) {
        FillOutlined(p, RoundRect(QRectF(x, top, width, 3), 1), Pal::ink, Pal::ink, 0);
        FillOutlined(p, RoundRect(QRectF(x, bottom - 3, width, 3), 1), Pal::ink, Pal::ink, 0);
    }
}

// The corners are joined in the order given, so pass them going round the shape; a crossed order
// would make a bow tie.
QPainterPath Quad(QPointF a, QPointF b, QPointF c, QPointF d) {
    QPainterPath path(a);
    path.lineTo(b);
    path.lineTo(c);
    path.lineTo(d);
    path.closeSubpath();
    return path;
}

void Glass(QPainter& p, const QPainterPath& shape) {
    // Light and base are the same glass colour, so the middle half stays flat and only the outer
    // quarters darken.
    FillOutlined(p, shape, Overhead(shape.boundingRect(), {Pal::glass, Pal::glass, Pal::glassDark}), Pal::inkSoft,
                 0.8);
}

// front and rear are the x of the vehicle's ends, top and bottom the outer edges of the lamp rows.
// For Car, 4.5 and 17.5 give rows at 4.5 to 7.5 and 14.5 to 17.5, mirrored about the centre line
// at 11.
void Lamps(QPainter& p, qreal front, qreal rear, qreal top, qreal bottom) {
    for (qreal y : {top, bottom - 3}) {
        FillOutlined(p, Ellipse(QRectF(front - 2.6, y, 2.4, 3)), Pal::yellowLight, Pal::yellowDark, 0.5);
        FillOutlined(p, RoundRect(QRectF(rear + 0.3, y, 1.6, 3), 0.5), Pal::red, Pal::redDark, 0.5);
    }
}

// Colour a fills the upper half and b the lower. With top 6.5 and height 9 they meet at 11, the
// middle of a car.
void LightBar(QPainter& p, qreal x, qreal top, qreal height, const QColor& a, const QColor& b) {
    FillOutlined(p, RoundRect(QRectF(x, top, 3, height / 2), 0.6), a, Pal::ink, 0.6);
    FillOutlined(p, RoundRect(QRectF(x, top + height / 2, 3, height / 2), 0.6), b, Pal::ink, 0.6);
}

// Wheels peeking out on both sides, under the body.
void Chassis(QPainter& p, const Paint3& c, std::initializer_list<qreal> wheels, qreal wheelWidth, int height,
             const QRectF& body, qreal radius) {
    // For a height of 22 the wheels cover 0.5 to 3.5 and 18.5 to 21.5. A body from 2.5 to 19.5
    // then hides one unit of each and leaves two showing.
    Wheels(p, wheels, wheelWidth, 0.5, height - 0.5);
    FillOutlined(p, RoundRect(body, radius), Overhead(body, c), Pal::ink);
}

// Side mirrors at x, the windscreen and the roof: what every cab has.
void Cabin(QPainter& p, const Paint3& c, qreal mirrorX, int height, const QPainterPath& windscreen, const QRectF& roof) {
    FillOutlined(p, RoundRect(QRectF(mirrorX, 1, 3, 2), 0.6), c.dark, Pal::ink, 0.6);
    FillOutlined(p, RoundRect(QRectF(mirrorX, height - 3, 3, 2), 0.6), c.dark, Pal::ink, 0.6);
    Glass(p, windscreen);
    FillOutlined(p, RoundRect(roof, 1.5), Overhead(roof, c), c.dark, 0.6);
}

Paint3 Hue(const QString& name) {
    static const QHash<QString, Paint3> hues = {
        {"Black", {Pal::charcoalLight, Pal::charcoal, Pal::ink}},
        {"Blue", {Pal::blueLight, Pal::blue, Pal::blueDark}},
        {"Red", {Pal::redLight, Pal::red, Pal::redDark}},
        {"Taxi", {Pal::yellowLight, Pal::yellow, Pal::yellowDark}},
        {"Cop", {Pal::snow, Pal::paper, Pal::greyLight}},
        {"Ambulance", {Pal::snow, Pal::paper, Pal::greyLight}},
        {"DarkRed", {Pal::wineLight, Pal::wine, Pal::wineDark}},
        {"Fire", {Pal::redLight, Pal::red, Pal::redDark}},
        {"Purple", {Pal::purpleLight, Pal::purple, Pal::purpleDark}},
        {"SWAT", {Pal::navyLight, Pal::navy, Pal::ink}},
        {"Green", {Pal::greenLight, Pal::green, Pal::greenDark}},
        {"Orange", {Pal::orangeLight, Pal::orange, Pal::orangeDark}},
        {"Yellow", {Pal::yellowLight, Pal::yellow, Pal::yellowDark}},
    };
    // Names match exactly, case included; an unlisted one falls back to grey instead of failing.
    return hues.value(name, {Pal::greyLight, Pal::grey, Pal::greyDark});
}

} // namespace

QImage Car(const QString& kind) {
    // The height 22 is repeated in the Chassis and Cabin calls, which place the lower wheels and
    // mirror from it, so change all three together.
    QImage img = NewCanvas(50, 22);
    QPainter p(&img);
    BeginUnits(p, 1);
    const Paint3 c = Hue(kind);
    const QRectF body(1.5, 2.5, 47, 17);
    Chassis(p, c, {9, 34}, 8, 22, body, 5);
    if (kind == QLatin1String("Cop")) {
        const Paint3 dark = Hue("Black");
        p.save();
        // The clip keeps the square-cornered panels inside the rounded body. It has to be lifted
        // again before the outline and the parts that follow.
        p.setClipPath(RoundRect(body, 5));
        // Shaded with the body's rectangle, not the panel's own 0 to 22, so the light band stays
        // at y 11 like the rest of the car.
        p.fillRect(QRectF(36, 0, 14, 22), Overhead(body, dark));
        p.fillRect(QRectF(0, 0, 12.5, 22), Overhead(body, dark));
        p.restore();
        // The panels painted over the inner part of the outline, so it is stroked again without a
        // fill.
        FillOutlined(p, RoundRect(body, 5), Qt::NoBrush, Pal::ink);
    }
    // The rear window narrows to 6 to 16 at x 16.5, exactly the back edge of the roof drawn next.
    Glass(p, Quad({12.5, 5.2}, {16.5, 6}, {16.5, 16}, {12.5, 16.8}));
    Cabin(p, c, 28.5, 22, Quad({30.5, 5.5}, {35.5, 4.2}, {35.5, 17.8}, {30.5, 16.5}), QRectF(16.5, 6, 14, 10));
    // bonnet crease
    p.setPen(QPen(c.dark, 0.6));
    p.drawLine(QPointF(38, 7.5), QPointF(46, 8));
    p.drawLine(QPointF(38, 14.5), QPointF(46, 14));
    Lamps(p, 48.5, 1.5, 4.5, 17.5);
    if (kind == QLatin1String("Cop")) LightBar(p, 22, 6.5, 9, Pal::red, Pal::blue);
    if (kind == QLatin1String("Taxi")) {
        FillOutlined(p, RoundRect(QRectF(21, 8.5, 5, 5), 0.8), Pal::yellowLight, Pal::ink, 0.7);
        // Eight squares of 2 units run from x 14 to 30 along each side. The lower row swaps the
        // two colours, so where the upper starts yellow the lower starts dark.
        for (int i = 0; i < 8; ++i) {
            const QColor sq = (i % 2) ? Pal::ink : Pal::yellowLight;
            p.fillRect(QRectF(14 + i * 2, 3.3, 2, 1.4), sq);
            p.fillRect(QRectF(14 + i * 2, 17.3, 2, 1.4), (i % 2) ? Pal::yellowLight : Pal::ink);
        }
    }
    if (kind == QLatin1String("Black")) {
        p.setPen(QPen(Pal::greyLight, 0.7));
        p.drawLine(QPointF(19, 8), QPointF(27, 8));
    }
    return img;
}

QImage Van(const QString& kind) {
    QImage img = NewCanvas(54, 24);
    QPainter p(&img);
    BeginUnits(p, 1);
    const Paint3 c = Hue(kind);
    const QRectF body(1.5, 2.5, 51, 19);
    Chassis(p, c, {8, 39}, 9, 24, body, 3);
    Cabin(p, c, 41, 24, Quad({42.5, 5}, {47.5, 3.8}, {47.5, 20.2}, {42.5, 19}), QRectF(3.5, 4.5, 38, 15));
    Lamps(p, 52.5, 1.5, 4.5, 19.5);
    // These extras go on after Cabin because they lie on its roof, x 3.5 to 41.5. Kinds without a
    // branch, unknown ones included, get the plain glass panel at the end.
    if (kind == QLatin1String("Ambulance")) {
        p.fillRect(QRectF(3.5, 4.5, 38, 2), Pal::red);
        p.fillRect(QRectF(3.5, 17.5, 38, 2), Pal::red);
        // Both bars are centred on (24, 11) and read as one cross, so move them together.
        FillOutlined(p, RoundRect(QRectF(19, 9, 10, 4), 0.5), Pal::red, Pal::red, 0);
        FillOutlined(p, RoundRect(QRectF(22, 6.5, 4, 9), 0.5), Pal::red, Pal::red, 0);
        LightBar(p, 38, 6, 12, Pal::red, Pal::red);
    } else if (kind == QLatin1String("Fire")) {
        p.setPen(QPen(Pal::greyLight, 1.2));
        p.drawLine(QPointF(5, 8.5), QPointF(36, 8.5));
        p.drawLine(QPointF(5, 15.5), QPointF(36, 15.5));
        p.setPen(QPen(Pal::greyLight, 0.8));
        // Rungs at 7, 11 and so on up to 35, eight in all, spanning exactly from rail to rail.
        for (int x = 7; x <= 35; x += 4) p.drawLine(QPointF(x, 8.5), QPointF(x, 15.5));
        LightBar(p, 38, 6, 12, Pal::red, Pal::yellow);
    } else if (kind == QLatin1String("SWAT")) {
        p.fillRect(QRectF(3.5, 11, 38, 2), Pal::greyDark);
        FillOutlined(p, RoundRect(QRectF(14, 7.5, 10, 9), 1), Pal::charcoalLight, Pal::ink, 0.7);
        LightBar(p, 38, 6, 12, Pal::blue, Pal::blueLight);
    } else if (kind == QLatin1String("Purple")) {
        p.setPen(QPen(Pal::greyLight, 1.2));
        p.drawLine(QPointF(8, 6.5), QPointF(34, 6.5));
        p.drawLine(QPointF(8, 17.5), QPointF(34, 17.5));
        FillOutlined(p, RoundRect(QRectF(12, 8.5, 18, 7), 1), Pal::brown, Pal::brownDark, 0.6);
    } else {
        Glass(p, RoundRect(QRectF(24, 8.5, 10, 7), 1));
    }
    return img;
}

QImage Truck(const QString& colour) {
    QImage img = NewCanvas(92, 26);
    QPainter p(&img);
    BeginUnits(p, 1);
    const Paint3 c = Hue(colour);
    // trailer: a pale box with the hue's roof ribs
    const QRectF box(1.5, 2.5, 66, 21);
    // The last wheel, at 73, belongs to the cab, since the box ends at 67.5. It is drawn here so
    // that the cab is painted after it.
    Chassis(p, {Pal::snow, Pal::paper, Pal::greyLight}, {7, 15, 52, 60, 73}, 7, 26, box, 2);
    p.save();
    p.setClipPath(RoundRect(box, 2));
    p.setPen(QPen(c.base, 2));
    for (int x = 7; x < 66; x += 6) p.drawLine(QPointF(x, 3), QPointF(x, 23));
    // The dark edge strips come after the ribs to cover their ends.
    p.fillRect(QRectF(1.5, 2.5, 66, 3), c.dark);
    p.fillRect(QRectF(1.5, 20.5, 66, 3), c.dark);
    p.restore();
    FillOutlined(p, RoundRect(box, 2), Qt::NoBrush, Pal::ink);
    // Lamps is not used because it puts front and rear lamps in the same rows, while the trailer's
    // and the cab's differ by half a unit.
    for (qreal y : {5.0, 18.0}) FillOutlined(p, RoundRect(QRectF(1.6, y, 1.4, 3), 0.4), Pal::red, Pal::redDark, 0.4);
    // The coupling bridges the gap from 67.5 to 69.5 and runs one unit further, under the cab
    // painted next.
    p.fillRect(QRectF(67.5, 10.5, 3, 5), Pal::charcoal);
    // cab
    const QRectF cab(69.5, 3.5, 21, 19);
    FillOutlined(p, RoundRect(cab, 3), Overhead(cab, c), Pal::ink);
    Cabin(p, c, 79, 26, Quad({83.5, 6}, {87.5, 5}, {87.5, 21}, {83.5, 20}), QRectF(71.5, 6, 11, 14));
    for (qreal y : {5.5, 17.5})
        FillOutlined(p, Ellipse(QRectF(88, y, 2.4, 3)), Pal::yellowLight, Pal::yellowDark, 0.5);
    return img;
}

// The snow blower: caterpillar tracks, a cab with a beacon, and a turning
// auger at the front. Tracks, auger and beacon move from frame to frame.
QImage Dozer(int frame) {
    QImage img = NewCanvas(64, 30);
    QPainter p(&img);
    BeginUnits(p, 1);
    // The animation repeats every four frames: the treads move 4 units, one tread spacing, the
    // auger 4 * 1.25 = 5, one blade spacing, and the beacon blinks twice.
    const Paint3 c = Hue("Orange");
    for (qreal y : {0.5, 23.5}) {
        const QRectF track(3.5, y, 40, 6);
        FillOutlined(p, RoundRect(track, 2.5), Pal::charcoal, Pal::ink);
        p.save();
        p.setClipPath(RoundRect(track.adjusted(1, 1, -1, -1), 2));
        p.setPen(QPen(Pal::charcoalLight, 1.2));
        // Starting at -1 keeps the rear end filled as the treads slide forward: the first is at
        // 0.5 in frame 0 and at 3.5 in frame 3, still behind the clip's edge at 4.5.
        for (int k = -1; k < 11; ++k) {
            const qreal x = 4.5 + k * 4 + frame;
            p.drawLine(QPointF(x, y), QPointF(x, y + 6));
        }
        p.restore();
    }
    const QRectF body(6.5, 5.5, 36, 19);
    FillOutlined(p, RoundRect(body, 3), Overhead(body, c), Pal::ink);
    p.setPen(QPen(c.dark, 1));
    for (int x = 8; x <= 14; x += 2) p.drawLine(QPointF(x + 0.5, 9), QPointF(x + 0.5, 21));
    FillOutlined(p, Ellipse(QRectF(16, 7.5, 3.5, 3.5)), Pal::charcoal, Pal::ink, 0.7);
    const QRectF cab(20.5, 7.5, 15, 15);
    FillOutlined(p, RoundRect(cab, 2), Overhead(cab, {Pal::glass, Pal::glass, Pal::glassDark}), Pal::ink);
    // The roof is inset by 3 over a cab filled as glass, leaving a band of window on all four
    // sides.
    FillOutlined(p, RoundRect(cab.adjusted(3, 3, -3, -3), 1), Overhead(cab, c), c.dark, 0.6);
    // beacon: bright on even frames, dim on odd ones
    const bool lit = frame % 2 == 0;
    FillOutlined(p, Ellipse(QRectF(26, 13, 4, 4)), lit ? Pal::yellowLight : Pal::orangeDark, Pal::ink, 0.6);
    if (lit) {
        p.setPen(QPen(Pal::yellow, 0.8));
        p.drawLine(QPointF(28, 12), QPointF(28, 10));
        p.drawLine(QPointF(28, 18), QPointF(28, 20));
    }
    // arms, housing and auger
    p.fillRect(QRectF(42.5, 9, 5, 2.5), Pal::greyDark);
    p.fillRect(QRectF(42.5, 18.5, 5, 2.5), Pal::greyDark);
    const QRectF housing(47.5, 1.5, 9, 27);
    FillOutlined(p, RoundRect(housing, 2), Overhead(housing, Hue("Red")), Pal::ink);
    FillOutlined(p, Ellipse(QRectF(49.5, 12, 5, 6)), Pal::charcoal, Pal::ink, 0.7);
    const QRectF auger(56.5, 2.5, 6, 25);
    FillOutlined(p, RoundRect(auger, 2), Overhead(auger, {Pal::snow, Pal::greyLight, Pal::grey}), Pal::ink);
    p.save();
    p.setClipPath(RoundRect(auger.adjusted(0.5, 0.5, -0.5, -0.5), 2));
    p.setPen(QPen(Pal::greyDark, 1.2));
    // The slanted strokes start above the auger and end below it, so frames 0 to 3 show no gap at
    // either end.
    for (int k = -2; k < 7; ++k) {
        const qreal y = 1 + k * 5 + frame * 1.25;
        p.drawLine(QPointF(56.5, y), QPointF(62.5, y + 4));
    }
    p.restore();
    FillOutlined(p, RoundRect(auger, 2), Qt::NoBrush, Pal::ink);
    return img;
}

} // namespace ResGen
