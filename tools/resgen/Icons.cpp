// Window pictures: the application icon, toolbar buttons, the bug-report
// icons, the setup assistant's step bullets and the resizer grip. Each is
// drawn in its own unit box and scaled, so "@2x" pictures get twice the
// detail rather than twice the pixels.
#include <QtMath>

#include "Draw.h"
#include "Palette.h"
#include "Pictures.h"
#include "Shapes.h"

namespace ResGen {
namespace {

// A canvas of `units` × `units` drawn at `pixelsPerUnit`.
struct UnitCanvas {
    // The size is rounded to whole pixels while the painter keeps the exact scale: 64 units at
    // 0.25 give a 16×16 image.
    UnitCanvas(qreal units, qreal pixelsPerUnit)
        : img(NewCanvas(qRound(units * pixelsPerUnit), qRound(units * pixelsPerUnit))), p(&img) {
        BeginUnits(p, pixelsPerUnit);
    }
    // Ends the painter before the image is handed out, so this must be the last call: nothing can
    // be drawn through `p` afterwards.
    QImage Done() {
        p.end();
        return img;
    }
    // Must stay declared before `p`: members are built in this order and destroyed in reverse, and
    // the painter needs the image for its whole life.
    QImage img;
    QPainter p;
};

} // namespace

// Works in a box of 32 units, symmetrical about x = 16. Legs and feelers come first so that the
// head and shell cover their inner ends.
void DrawBug(QPainter& p) {
    p.save();
    p.setPen(QPen(Pal::ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // `side` mirrors each leg about the middle. The knee and foot sink by 2 units per row: the
    // front leg starts at y = 13 with its knee at 11 and foot at 14, the rear one starts at 23
    // with its knee at 25 and foot at 28.
    for (int side : {-1, 1})
        for (int i = 0; i < 3; ++i) {
            const qreal y = 13 + i * 5;
            p.drawPolyline(QPolygonF{QPointF(16, y), QPointF(16 + side * 11, y - 2 + i * 2), QPointF(16 + side * 13, y + 1 + i * 2)});
        }
    p.drawPolyline(QPolygonF{QPointF(14, 7), QPointF(11, 3), QPointF(8, 2.5)});
    p.drawPolyline(QPolygonF{QPointF(18, 7), QPointF(21, 3), QPointF(24, 2.5)});
    p.restore();
    FillOutlined(p, Ellipse(QRectF(11.5, 4.5, 9, 7)), Pal::charcoal, Pal::ink, 1.2);
    // Begins 2 units above the lower edge of the head, so no gap opens between the two.
    const QRectF shell(7.5, 9.5, 17, 20);
    FillOutlined(p, Ellipse(shell), LitFromTopLeft(shell, Pal::redLight, Pal::redDark), Pal::ink, 1.2);
    p.setPen(QPen(Pal::ink, 1.2));
    p.drawLine(QPointF(16, 10), QPointF(16, 29));
    for (const QPointF& c : {QPointF(12, 15), QPointF(20, 15), QPointF(11.5, 22), QPointF(20.5, 22), QPointF(14, 26.5), QPointF(18, 26.5)})
        FillOutlined(p, Ellipse(QRectF(c.x() - 1.5, c.y() - 1.5, 3, 3)), Pal::ink, Pal::ink, 0);
    FillOutlined(p, Ellipse(QRectF(10, 12, 3, 2)), Pal::redLight, Pal::redLight, 0);
}

// The frog crossing a road, on a rounded tile of winter sky.
QImage AppIcon(int pixels) {
    // The division must be in floating point: a 16-pixel icon needs 0.25 pixels per unit, which
    // whole numbers would turn into 0.
    UnitCanvas c(64, pixels / 64.0);
    QPainter& p = c.p;
    const QRectF tile(2, 2, 60, 60);
    const QPainterPath shape = RoundRect(tile, 13);
    FillOutlined(p, shape, Vertical(tile, Pal::nightHigh, Pal::skyHigh), Pal::ink, 0);
    // The clip trims the road, kerb and moon to the rounded tile. It is lifted again before the
    // rim, whose outer half lies outside the shape.
    p.save();
    p.setClipPath(shape);
    p.fillRect(QRectF(0, 36, 64, 30), Pal::asphalt);
    // Overlaps the top of the road by one unit, so no sky shows through between them.
    p.fillRect(QRectF(0, 34, 64, 3), Pal::red);
    for (int x = 2; x < 64; x += 12) p.fillRect(QRectF(x, 49, 7, 2), Pal::laneMark);
    FillOutlined(p, Ellipse(QRectF(44, 6, 10, 10)), Pal::snow, Pal::snow, 0);
    p.restore();
    // The rim waits until now because the road would have painted over its inner half.
    FillOutlined(p, shape, Qt::NoBrush, Pal::ink, 2);
    DrawScaled(p, QPointF(9, 9), 2.1, DrawFrog);
    return c.Done();
}

// Three sliders: the game's settings.
QImage ToolbarGeneral(int scale) {
    UnitCanvas c(32, scale);
    QPainter& p = c.p;
    // Each pair is the height of a track and the x of its knob's centre. With x between 8 and 24
    // the knob, 4 units in radius, stays within the track from 4 to 28.
    const qreal knobs[][2] = {{8, 20}, {16, 9}, {24, 15}};
    const QColor colours[] = {Pal::frog, Pal::gold, Pal::red};
    for (int i = 0; i < 3; ++i) {
        const qreal y = knobs[i][0];
        FillOutlined(p, RoundRect(QRectF(4, y - 1.5, 24, 3), 1.5), Pal::greyDark, Pal::ink, 0.8);
        const QRectF knob(knobs[i][1] - 4, y - 4, 8, 8);
        FillOutlined(p, Ellipse(knob), LitFromTopLeft(knob, colours[i].lighter(140), colours[i].darker(140)), Pal::ink, 1);
    }
    return c.Done();
}

// A parcel with a circling arrow: new versions arriving.
QImage ToolbarSoftwareUpdate(int scale) {
    UnitCanvas c(32, scale);
    QPainter& p = c.p;
    const QRectF ring(4, 4, 24, 24);
    p.setBrush(Qt::NoBrush);
    // The same arc is drawn twice: ink 5.2 wide, then green 3.2 wide, which leaves an ink edge of
    // 1 unit on both sides.
    p.setPen(QPen(Pal::ink, 5.2, Qt::SolidLine, Qt::FlatCap));
    // Qt counts sixteenths of a degree anticlockwise from three o'clock. The arc runs from 100°
    // through 290° and leaves a gap of 70° at the upper right, into which the arrow head points.
    p.drawArc(ring, 100 * 16, 290 * 16);
    p.setPen(QPen(Pal::green, 3.2, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(ring, 100 * 16, 290 * 16);
    QPainterPath head(QPointF(11, 0.5));
    head.lineTo(17.5, 4.3);
    head.lineTo(11, 8.5);
    head.closeSubpath();
    FillOutlined(p, head, Pal::green, Pal::ink, 1);
    const QRectF box(10.5, 11.5, 11, 10);
    FillOutlined(p, RoundRect(box, 1), LitFromTopLeft(box, Pal::redLight, Pal::redDark), Pal::ink, 1);
    p.fillRect(QRectF(15, 12, 2, 9), Pal::gold);
    return c.Done();
}

QImage ToolbarDebug(int scale) {
    // The bug's own box is 32 units too, so it needs no further scaling here.
    UnitCanvas c(32, scale);
    DrawBug(c.p);
    return c.Done();
}

// A report sheet with a beetle on it.
QImage ReportABug(int scale) {
    UnitCanvas c(64, scale);
    QPainter& p = c.p;
    QPainterPath sheet(QPointF(10, 4));
    sheet.lineTo(42, 4);
    sheet.lineTo(54, 16);
    sheet.lineTo(54, 60);
    sheet.lineTo(10, 60);
    sheet.closeSubpath();
    // The shadow is the sheet's own outline moved 2 units down and right, so it must be drawn
    // before the sheet.
    FillOutlined(p, sheet.translated(2, 2), Pal::snowDeep, Pal::snowDeep, 0);
    FillOutlined(p, sheet, Vertical(sheet.boundingRect(), Pal::snow, Pal::paper), Pal::ink, 1.5);
    QPainterPath fold(QPointF(42, 4));
    fold.lineTo(42, 16);
    fold.lineTo(54, 16);
    fold.closeSubpath();
    FillOutlined(p, fold, Pal::snowShade, Pal::ink, 1.2);
    p.setPen(QPen(Pal::snowDeep, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Only the first line, at y = 14, stops at x = 36, to keep clear of the folded corner that
    // starts at x = 42 and ends at y = 16.
    for (int y = 14; y <= 52; y += 6) p.drawLine(QPointF(16, y), QPointF(y < 20 ? 36 : 48, y));
    DrawScaled(p, QPointF(20, 24), 1.05, DrawBug);
    return c.Done();
}

// The frog's happy face: shown when a report has gone through.
QImage Smile(int scale) {
    UnitCanvas c(128, scale);
    QPainter& p = c.p;
    const QRectF face(10, 28, 108, 90);
    // The bulges are drawn before the face, which covers their lower halves. The whites and pupils
    // need a second loop after it, or the face would hide part of them.
    for (qreal x : {38.0, 90.0}) {
        const QRectF eye(x - 20, 8, 40, 40);
        FillOutlined(p, Ellipse(eye), LitFromTopLeft(eye, Pal::frogLight, Pal::frogDark), Pal::ink, 3);
    }
    FillOutlined(p, Ellipse(face), LitFromTopLeft(face, Pal::frogLight, Pal::frogDark), Pal::ink, 3);
    for (qreal x : {38.0, 90.0}) {
        FillOutlined(p, Ellipse(QRectF(x - 13, 15, 26, 26)), Pal::snow, Pal::ink, 2.5);
        FillOutlined(p, Ellipse(QRectF(x - 6, 22, 13, 14)), Pal::ink, Pal::ink, 0);
        FillOutlined(p, Ellipse(QRectF(x - 3, 24, 4, 4)), Pal::snow, Pal::snow, 0);
    }
    QPainterPath mouth(QPointF(30, 72));
    // The two curves share the mouth corners. Halfway along, the lower one reaches y = 96 and the
    // upper one y = 82.5, so the open mouth is 13.5 units high at its middle.
    mouth.cubicTo(44, 104, 84, 104, 98, 72);
    mouth.cubicTo(80, 86, 48, 86, 30, 72);
    FillOutlined(p, mouth, Pal::redDark, Pal::ink, 3);
    for (qreal x : {24.0, 104.0}) FillOutlined(p, Ellipse(QRectF(x - 9, 76, 18, 10)), Pal::redLight, Pal::redLight, 0);
    FillOutlined(p, Ellipse(QRectF(34, 48, 16, 8)), Pal::frogLight, Pal::frogLight, 0);
    return c.Done();
}

// State 0 gives a blue dot with a glint and 1 a green dot with a tick; any other value falls
// through to the pale dot.
QImage SetupBullet(int state, int scale) {
    UnitCanvas c(11, scale);
    QPainter& p = c.p;
    const QRectF dot(1, 1, 9, 9);
    if (state == 0) {
        FillOutlined(p, Ellipse(dot), LitFromTopLeft(dot, Pal::blueLight, Pal::blueDark), Pal::ink, 0.8);
        FillOutlined(p, Ellipse(QRectF(3, 2.6, 3, 2.2)), Pal::snow, Pal::snow, 0);
    } else if (state == 1) {
        FillOutlined(p, Ellipse(dot), LitFromTopLeft(dot, Pal::greenLight, Pal::greenDark), Pal::ink, 0.8);
        p.setPen(QPen(Pal::snow, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(3.3, 5.6), QPointF(4.9, 7.3), QPointF(7.8, 3.8)});
    } else {
        FillOutlined(p, Ellipse(dot.adjusted(0.5, 0.5, -0.5, -0.5)), LitFromTopLeft(dot, Pal::snow, Pal::greyLight), Pal::grey, 1);
    }
    return c.Done();
}

// Two columns of raised dots, lit from the top left.
QImage BorderlessResizer(int scale) {
    // Sets up its own canvas because UnitCanvas makes only square ones.
    QImage img = NewCanvas(8 * scale, 12 * scale);
    QPainter p(&img);
    BeginUnits(p, scale);
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 4; ++row) {
            // The light dot goes down first and the dark one covers most of it, 0.8 units up and
            // left, so a bright rim stays at the lower right.
            const QPointF at(1.5 + col * 4, 1.5 + row * 3);
            FillOutlined(p, Ellipse(QRectF(at.x() + 0.4, at.y() + 0.4, 1.6, 1.6)), Pal::snow, Pal::snow, 0);
            FillOutlined(p, Ellipse(QRectF(at.x() - 0.4, at.y() - 0.4, 1.6, 1.6)), Pal::greyDark, Pal::greyDark, 0);
        }
    return img;
}

} // namespace ResGen
