// The play field's backdrop and the three frames of the sea strip.
#include <QtMath>

#include "Draw.h"
#include "Palette.h"
#include "Pictures.h"
#include "Shapes.h"

namespace ResGen {
namespace {

constexpr double kThird = 2 * M_PI / 3; // one animation frame of a three-frame loop

// Half the width of passage i on row y of frame f: it ripples, but never
// narrower than kPassageHalfWidth - 2.
int PassageHalfWidth(int i, int y, int frame) {
    return Field::kPassageHalfWidth + static_cast<int>(std::lround(1.4 * std::sin(y * 0.45 + frame * kThird + i)));
}

// Signed distance from pixel (x, y) to the nearest passage edge; negative inside.
double PassageDistance(int x, int y, int frame) {
    double best = 1e9;
    for (int i = 0; i < 5; ++i)
        best = std::min(best, std::abs(x + 0.5 - Field::kPassageCentre[i]) - PassageHalfWidth(i, y, frame));
    return best;
}

void Stripes(QPainter& p, int top, int height) {
    for (int x = 0; x < Field::kWidth; x += 10) p.fillRect(QRect(x, top, 10, height), (x / 10) % 2 ? Pal::kerbLight : Pal::red);
    p.fillRect(QRect(0, top + height - 1, Field::kWidth, 1), Pal::ink);
    p.fillRect(QRect(0, top, Field::kWidth, 1), Pal::redDark);
}

// A wavy line y = base + a·sin(x / w + phase) used for hills and shores.
QPainterPath Ground(qreal base, qreal a, qreal w, qreal phase, qreal bottom) {
    QPainterPath path(QPointF(0, bottom));
    for (int x = 0; x <= Field::kWidth; x += 4)
        path.lineTo(x, base + a * std::sin(x / w + phase) + a * 0.5 * std::sin(x / (w * 0.37) + phase * 2));
    path.lineTo(Field::kWidth, bottom);
    path.closeSubpath();
    return path;
}

void SmallPine(QPainter& p, qreal x, qreal base, qreal h) {
    QPainterPath tree(QPointF(x - h * 0.35, base));
    tree.lineTo(x + h * 0.35, base);
    tree.lineTo(x, base - h);
    tree.closeSubpath();
    FillOutlined(p, tree, LitFromTopLeft(tree.boundingRect(), Pal::green, Pal::greenDark), Pal::ink, 0.8);
    QPainterPath cap(QPointF(x - h * 0.15, base - h * 0.55));
    cap.lineTo(x + h * 0.12, base - h * 0.6);
    cap.lineTo(x, base - h);
    cap.closeSubpath();
    FillOutlined(p, cap, Pal::snow, Pal::snow, 0);
}

// Soft snow drifts: a light crest with a shaded underside (light from the top left).
void Drifts(QPainter& p, Lcg& rnd, const QRect& area, int count) {
    for (int i = 0; i < count; ++i) {
        const qreal x = rnd.Range(area.left(), area.right());
        const qreal y = rnd.Range(area.top(), area.bottom());
        const qreal w = rnd.Range(24, 60);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Pal::snowShade, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(x + 1, y + 1, w, 8), 20 * 16, 140 * 16);
        p.setPen(QPen(Pal::snow, 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(x, y, w, 8), 30 * 16, 120 * 16);
    }
}

void Sparkles(QImage& img, Lcg& rnd, const QRect& area, int count, const QColor& colour) {
    for (int i = 0; i < count; ++i) img.setPixelColor(rnd.Range(area.left(), area.right()), rnd.Range(area.top(), area.bottom()), colour);
}

void IceBridge(QPainter& p, int centre) {
    const int hw = Field::kPassageHalfWidth + 4;
    for (int k = 0; k < 4; ++k) {
        const qreal y = Field::kSeaTop + k * 12;
        const qreal shift = (k % 2) ? 2 : -2;
        const QRectF floe(centre - hw + shift, y + 0.5, 2 * hw, 12);
        FillOutlined(p, RoundRect(floe, 4), LitFromTopLeft(floe, Pal::ice, Pal::iceShade), Pal::iceShade, 1);
    }
    p.setPen(QPen(Pal::iceShade, 1));
    p.drawLine(QPointF(centre - 6, Field::kSeaTop + 17), QPointF(centre + 3, Field::kSeaTop + 21));
    p.drawLine(QPointF(centre + 5, Field::kSeaTop + 38), QPointF(centre - 2, Field::kSeaTop + 42));
}

} // namespace

QImage Backdrop() {
    using namespace Field;
    QImage img(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    img.fill(Pal::snow);
    Lcg rnd(0x5eed);
    {
        QPainter p(&img);
        BeginUnits(p, 1);
        // sky, far hills with pines, and the snow field of the gift
        p.fillRect(QRect(0, 0, kWidth, 60), Vertical(QRectF(0, 0, kWidth, 60), Pal::skyHigh, Pal::sky));
        FillOutlined(p, Ground(30, 4, 40, 0.6, 100), Pal::snowShade, Pal::snowDeep, 1);
        for (int x = 130; x < kWidth - 150; x += 34 + rnd.Range(0, 20))
            SmallPine(p, x, 30 + 4 * std::sin(x / 40.0 + 0.6) + 4, rnd.Range(9, 14));
        FillOutlined(p, Ground(42, 2.5, 55, 2.0, 100), Pal::snow, Pal::snowShade, 1);
        Drifts(p, rnd, QRect(0, 50, kWidth - 60, 36), 14);
        // the sea's bed: open water with ice bridges where the sea leaves passages
        p.fillRect(QRect(0, kSeaTop - 4, kWidth, 4), Pal::snowDeep);
        p.fillRect(QRect(0, kSeaTop, kWidth, kSeaHeight), Pal::seaDeep);
        for (int c : kPassageCentre) IceBridge(p, c);
        // the snow bank of the flying objects
        p.fillRect(QRect(0, kSeaTop + kSeaHeight, kWidth, 3), Pal::snowDeep);
        p.fillRect(QRect(0, kSeaTop + kSeaHeight + 3, kWidth, 2), Pal::snowShade);
        Drifts(p, rnd, QRect(0, 160, kWidth - 60, 60), 18);
        // the road
        Stripes(p, kRoadTop - 6, 6);
        p.fillRect(QRect(0, kRoadTop, kWidth, kRoadBottom - kRoadTop), Pal::asphalt);
        p.fillRect(QRect(0, kRoadTop, kWidth, 2), Pal::asphaltDark);
        const int dividers[] = {270, 303, 379};
        for (int y : dividers)
            for (int x = 4; x < kWidth; x += 28) p.fillRect(QRect(x, y, 16, 2), Pal::laneMark);
        p.fillRect(QRect(0, 339, kWidth, 2), Pal::laneMark);
        p.fillRect(QRect(0, 343, kWidth, 2), Pal::laneMark);
        Stripes(p, kRoadBottom, 6);
        // the verge where the frog starts: snow and a cobbled patch
        p.fillRect(QRect(0, kRoadBottom + 6, kWidth, 3), Pal::snowShade);
        Drifts(p, rnd, QRect(0, 440, kWidth - 60, 30), 10);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 5; ++col) {
                const QRectF stone(283 + col * 11 + (row % 2) * 5, 442 + row * 9, 10, 8);
                FillOutlined(p, RoundRect(stone, 2.5), LitFromTopLeft(stone, Pal::greyLight, Pal::grey), Pal::greyDark, 0.8);
            }
        for (int x : {24, 92, 548, 612}) {
            FillOutlined(p, Ellipse(QRectF(x - 12, 450, 24, 16)), LitFromTopLeft(QRectF(x - 12, 450, 24, 16), Pal::green, Pal::greenDark),
                         Pal::ink, 1);
            FillOutlined(p, Ellipse(QRectF(x - 8, 448, 14, 6)), Pal::snow, Pal::snowShade, 0.8);
        }
    }
    // grain in the snow and the asphalt
    for (const QRect& snow : {QRect(0, 46, kWidth, 48), QRect(0, 154, kWidth, 70), QRect(0, 430, kWidth, 50)})
        Sparkles(img, rnd, snow, snow.width() * snow.height() / 60, Pal::snowShade);
    Sparkles(img, rnd, QRect(0, kRoadTop + 3, kWidth, kRoadBottom - kRoadTop - 6), 900, Pal::asphaltLight);
    Sparkles(img, rnd, QRect(0, kRoadTop + 3, kWidth, kRoadBottom - kRoadTop - 6), 500, Pal::asphaltDark);
    return img.convertToFormat(QImage::Format_RGB32);
}

// Open water with waves; clear passages of ice let the frog across. The waves
// move a third of their period each frame, so frame 3 flows back into frame 1.
QImage SeaFrame(int frame) {
    using namespace Field;
    QImage img(kWidth, kSeaHeight, QImage::Format_ARGB32);
    const double phase = frame * kThird;
    for (int y = 0; y < kSeaHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double d = PassageDistance(x, y, frame);
            if (d < 0) {
                img.setPixel(x, y, 0);
                continue;
            }
            QColor c = Pal::sea;
            const double top = 1 + std::sin(x / 6.0 + phase);
            const double bottom = kSeaHeight - 2 - std::sin(x / 7.0 - phase);
            bool crest = false;
            for (int k = 0; k < 4; ++k) {
                const double yk = 7 + 11 * k + 1.8 * std::sin(2 * M_PI * x / 46 + phase + k * 1.7);
                const bool on = std::sin(2 * M_PI * x / 29 + k * 2.1 + phase) > -0.3;
                if (on && std::abs(y - yk) < 0.75) {
                    c = Pal::seaLight;
                    crest = true;
                } else if (on && y - yk >= 0.75 && y - yk < 2.2 && !crest) {
                    c = Pal::seaDeep;
                }
            }
            if (d < 2 || y < top || y > bottom)
                c = Pal::foam;
            else if (d < 3.5)
                c = Pal::seaLight;
            img.setPixel(x, y, c.rgb());
        }
    }
    return img;
}

} // namespace ResGen
