// The title picture: the game's name over a winter night, a frog with its
// gift, and the four choices on candy-red plates inside their click areas.
#include <QtMath>

#include "Draw.h"
#include "Palette.h"
#include "Pictures.h"
#include "Shapes.h"

namespace ResGen {
namespace {

// The generator is taken by reference and moves on with each star, so a different count or an
// extra draw changes the values that later users of it get.
void Stars(QPainter& p, Lcg& rnd, int count) {
    for (int i = 0; i < count; ++i) {
        const QPointF c(rnd.Range(4, 636), rnd.Range(4, 200));
        const qreal r = rnd.Range(0, 3) == 0 ? 1.4 : 0.8;
        FillOutlined(p, Ellipse(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r)), rnd.Range(0, 1) ? Pal::snow : Pal::yellowLight,
                     Pal::snow, 0);
    }
}

// A closed shape from the bottom edge up to a sine wave and back down. The wave swings a pixels
// either side of base, and one full wave is 2π times w long: with a = 14 and w = 70 the edge runs
// between 236 and 264 and repeats about every 440 pixels.
QPainterPath Hill(qreal base, qreal a, qreal w, qreal phase) {
    QPainterPath path(QPointF(0, 480));
    // The step of 4 divides 640 evenly, so the last point lies exactly on the right edge.
    for (int x = 0; x <= 640; x += 4) path.lineTo(x, base + a * std::sin(x / w + phase));
    path.lineTo(640, 480);
    path.closeSubpath();
    return path;
}

void Plate(QPainter& p, const Title::Choice& c) {
    // The inset leaves room inside the click area for the outline and for the shadow, which lies 2
    // pixels down and right. For NEW GAME the plate is 182 by 33 and starts at 385.5, 243.5.
    const QRectF plate = QRectF(c.x, c.y, c.width, c.height).adjusted(2.5, 2.5, -2.5, -2.5);
    FillOutlined(p, RoundRect(plate.translated(2, 2), 9), Pal::ink, Pal::ink, 0);
    FillOutlined(p, RoundRect(plate, 9), Vertical(plate, Pal::redLight, Pal::redDark), Pal::ink, 1.5);
    // Covers the upper part of the plate only: a height of 33 leaves a shine 12.5 high.
    const QRectF shine = plate.adjusted(6, 3, -6, -plate.height() / 2 - 1);
    FillOutlined(p, RoundRect(shine, 5), Vertical(shine, QColor(255, 255, 255, 70), QColor(255, 255, 255, 0)), Pal::ink, 0);
    // The ink comes from the header and not from the palette, since that colour is reserved for
    // these letters.
    PixelTextStyle s = Lettering(2, Pal::rgb(Title::kChoiceInk), Pal::rgb(Title::kChoiceInk), Pal::redDark);
    s.shadowOffset = {1, 2};
    DrawPixelTextCentred(p, QString::fromLatin1(c.label), plate, s);
}

} // namespace

QImage TitleScreen() {
    // The new image holds undefined pixels. The sky fill below covers all of it, so it must come
    // before the other drawing.
    QImage img(640, 480, QImage::Format_ARGB32_Premultiplied);
    Lcg rnd(0x717e);
    QPainter p(&img);
    BeginUnits(p, 1);
    p.fillRect(QRect(0, 0, 640, 480), Vertical(QRectF(0, 0, 640, 300), Pal::night, Pal::nightHigh));
    Stars(p, rnd, 70);
    FillOutlined(p, Ellipse(QRectF(560, 28, 44, 44)), LitFromTopLeft(QRectF(560, 28, 44, 44), Pal::snow, Pal::snowShade), Pal::ink,
                 0);
    // A disc in the sky's colour, up and to the right of the moon, hides most of it and leaves a
    // crescent. It has to follow the moon.
    FillOutlined(p, Ellipse(QRectF(574, 22, 40, 40)), Pal::night, Pal::night, 0);
    // hills, then the snowy ground the scene stands on
    FillOutlined(p, Hill(250, 14, 70, 0.4), Pal::snowDeep, Pal::ink, 0);
    // The hills go from back to front, each lower and lighter than the last, so that each covers
    // the foot of the one behind.
    FillOutlined(p, Hill(290, 10, 50, 2.2), Pal::snowShade, Pal::ink, 0);
    FillOutlined(p, Hill(330, 6, 90, 1.0), Vertical(QRectF(0, 320, 640, 160), Pal::snow, Pal::snowShade), Pal::ink, 0);
    // a stretch of road with a car
    p.fillRect(QRect(0, 420, 640, 44), Pal::asphalt);
    // Dashes of 16 pixels with gaps of 12.
    for (int x = 6; x < 640; x += 28) p.fillRect(QRect(x, 441, 16, 2), Pal::laneMark);
    // Both kerbs are made of 10-pixel blocks that change colour with the block number: red at x =
    // 0, light at x = 10, and so on. They touch the road's edges at 420 and 464.
    for (int x = 0; x < 640; x += 10) {
        p.fillRect(QRect(x, 416, 10, 4), (x / 10) % 2 ? Pal::kerbLight : Pal::red);
        p.fillRect(QRect(x, 464, 10, 4), (x / 10) % 2 ? Pal::kerbLight : Pal::red);
    }
    p.drawImage(QRectF(40, 422, 100, 44), Car("Taxi"));
    // Mirroring on both axes is a half turn, so the van faces the other way without becoming a
    // mirror image.
    p.drawImage(QRectF(230, 420, 108, 48).translated(0, 0), Van("Fire").mirrored(true, true));
    // the frog and its gift
    DrawScaled(p, QPointF(72, 250), 6, DrawFrog);
    p.drawImage(QRectF(226, 300, 96, 90), Gift());
    // the name
    PixelTextStyle logo = Lettering(8, Pal::yellowLight, Pal::orange, Pal::redDark, 3);
    logo.shadowOffset = {5, 5};
    DrawPixelTextCentred(p, QStringLiteral("MERIVANE"), QRectF(0, 50, 640, 80), logo);
    DrawPixelTextCentred(p, QStringLiteral("HOP HOME FOR THE HOLIDAYS"), QRectF(0, 140, 640, 20),
                         Lettering(2, Pal::snow, Pal::snow, QColor(), 1));
    // The plates come last so that no part of the scene covers the choices.
    for (const Title::Choice& c : Title::kChoices) Plate(p, c);
    // Painting has to be finished before the image is converted. The result has no alpha channel,
    // as the picture is opaque from edge to edge.
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

} // namespace ResGen
