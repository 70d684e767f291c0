/*
 * Makes resized and faded copies of framework pictures and paints picture pairs. Scaling and
 * fading both work on the QImage of a picture, wrap the outcome in a new Picture, then carry over
 * the transparency setting and the mask separately. Scaling sends the colours and the mask through
 * the same two helpers with the same size and offset, so that the two stay aligned pixel for
 * pixel. No state is kept between calls.
 */
#include "GlobalImages.h"

#include <QPainter>
#include <algorithm>

#include "platform/app/Exceptions.h"
#include "platform/system/SystemLog.h"
#include "support/PictureVDL.h"

namespace GlobalImages {
namespace {

// The aspect ratio is ignored because ScaleVDL has already worked out both sides; letting Qt keep
// it could round a side differently.
QImage Scaled(const QImage& image, QSize size, bool smooth) {
    return image.scaled(size, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
}

// The image drawn at the offset into a new one of the box's size, over the
// background colour.
QImage Placed(const QImage& image, QSize box, QPoint offset, QRgb background, QImage::Format format) {
    QImage placed(box, format);
    // A QImage is null when its memory cannot be had, and a painter cannot draw on it.
    if (placed.isNull()) return placed;
    placed.fill(background);
    QPainter painter(&placed);
    // Source mode replaces the background under the image instead of blending the two.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(offset, image);
    return placed;
}

} // namespace

Framework::PicturePtr ScaleVDL(const Framework::PicturePtr& picture, std::int32_t width, std::int32_t height,
                               std::int32_t, bool enlarge, bool center, bool fillTarget, bool, bool smooth) {
    if (!picture) return nullptr;
    const int pictureWidth = picture->Width();
    const int pictureHeight = picture->Height();
    // This hands back the same object, not a copy, so a change made to the result also changes the
    // picture passed in.
    if (width == pictureWidth && height == pictureHeight) return picture;

    const double factor =
        std::min(double(width) / std::max(1, pictureWidth), double(height) / std::max(1, pictureHeight));
    // A side that the factor meets exactly must not lose a pixel to rounding.
    const auto side = [factor](int length) { return std::max(1, int(length * factor + 1e-9)); };
    QSize scaled(side(pictureWidth), side(pictureHeight));
    // Without enlarge, a 200 by 100 picture keeps its size for a 300 by 300 target. For 300 by 50
    // the ratios are 1.5 and 0.5, so it still shrinks, to 100 by 50.
    if (!enlarge && width >= pictureWidth && height >= pictureHeight) scaled = QSize(pictureWidth, pictureHeight);
    const QSize box = fillTarget ? QSize(std::max(1, width), std::max(1, height)) : scaled;
    // A 200 by 100 picture for a 50 by 50 box is scaled to 50 by 25 and, centred, starts at (0,
    // 12). Without fillTarget the box is the scaled size and the offset is zero either way.
    const QPoint offset = center ? QPoint((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2)
                                 : QPoint(0, 0);

    const QImage colours = Scaled(picture->Image(), scaled, smooth);
    if (colours.isNull()) return nullptr;
    const QImage placed = Placed(colours, box, offset, qRgb(255, 255, 255), QImage::Format_RGB32);
    if (placed.isNull()) return nullptr;
    auto result = std::make_shared<Framework::Picture>(placed);
    result->SetTransparent(picture->Transparent());

    if (const Framework::PicturePtr mask = picture->MaskIfAny()) {
        const QImage scaledMask = Scaled(mask->Image(), scaled, smooth);
        // White in a mask is transparent: what lies outside the picture.
        const QImage placedMask = scaledMask.isNull()
                                      ? QImage()
                                      : Placed(scaledMask, box, offset, qRgb(255, 255, 255), QImage::Format_RGB32);
        // A mask that cannot be scaled is logged and left out, while failing colours give no
        // picture at all.
        if (placedMask.isNull())
            Framework::SystemLog::Write(QStringLiteral("Failed to properly scale mask for picture."));
        else
            result->SetMask(std::make_shared<Framework::Picture>(placedMask));
    }
    return result;
}

void DrawPictureVDL(QPainter* g, const PictureVDL* pair, std::int32_t x, std::int32_t y, std::int32_t scale) {
    if (!g) throw Framework::NilObjectException("DrawPictureVDL needs a painter");
    if (!pair) return;
    // There is no falling back from one member to the other: at scale 2 a pair without Pic2x draws
    // nothing.
    const Framework::PicturePtr& chosen = scale == 2 ? pair->Pic2x() : pair->Pic();
    if (!chosen) return;
    const int divisor = std::max(1, scale);
    // Whole-number division drops a remainder: 33 pixels at scale 2 are drawn 16 wide.
    g->drawImage(QRect(x, y, chosen->Width() / divisor, chosen->Height() / divisor), chosen->ToARGB());
}

Framework::PicturePtr MakeDisabledVDL(const Framework::PicturePtr& picture, bool lighter) {
    if (!picture) throw Framework::NilObjectException("MakeDisabledVDL needs a picture");
    const int amount = lighter ? 220 : 150;
    // The conversion gives every pixel the 32-bit layout that the cast to QRgb below relies on.
    QImage image = picture->Image().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // With amount 150, 0 becomes 150, 100 becomes 100 + 155 * 150 / 255 = 191, and 255
            // stays 255, so no result leaves the range.
            const auto lift = [amount](int c) { return c + (255 - c) * amount / 255; };
            line[x] = qRgb(lift(qRed(line[x])), lift(qGreen(line[x])), lift(qBlue(line[x])));
        }
    }
    auto result = std::make_shared<Framework::Picture>(image);
    result->SetTransparent(picture->Transparent());
    if (const Framework::PicturePtr mask = picture->MaskIfAny()) result->SetMask(mask->Clone());
    return result;
}

PictureVDL::Source MakeDisabledSourceVDL(PictureVDL::Source picture, bool lighter) {
    // The returned function owns the given source. An empty source or a missing picture ends in
    // nullptr here, before MakeDisabledVDL could throw for it.
    return [picture = std::move(picture), lighter]() -> Framework::PicturePtr {
        const Framework::PicturePtr given = picture ? picture() : nullptr;
        return given ? MakeDisabledVDL(given, lighter) : nullptr;
    };
}

} // namespace GlobalImages
