/*
 * Holds a picture as an RGB32 image with an optional second picture as its mask, and loads, edits,
 * draws and copies it. In a mask black is opaque and white is transparent, the reverse of alpha.
 * FromImage splits an image with alpha into these two parts, and ToARGB joins them again when Draw
 * needs blending. Without a mask, a Transparent value of 1 makes pure white see-through. The pixel
 * methods rely on the constructor's RGB32 format, since they treat each scan line as an array of
 * QRgb.
 */
#include "Picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "platform/app/Exceptions.h"
#include "platform/files/FileOperations.h"
#include "platform/files/FolderItem.h"

namespace Framework {
namespace {

QImage NewWhite(int w, int h) {
    // Sizes below 1 are raised to 1, so New(0, 5) gives a picture of 1 by 5.
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_RGB32);
    img.fill(Qt::white); // QImage memory starts uninitialised
    return img;
}

bool Opaque(const Picture& p) { return !p.HasMask() && p.Transparent() != 1; }

} // namespace

Picture::Picture(QImage rgb32) : mImage(std::move(rgb32)) {
    // Comes before the format check, because converting a null image would only give another null
    // image.
    if (mImage.isNull()) mImage = NewWhite(1, 1);
    if (mImage.format() != QImage::Format_RGB32) mImage = mImage.convertToFormat(QImage::Format_RGB32);
}

PicturePtr Picture::New(int width, int height) { return std::make_shared<Picture>(NewWhite(width, height)); }

PicturePtr Picture::FromImage(const QImage& image) {
    if (image.isNull()) return nullptr;
    if (!image.hasAlphaChannel()) return std::make_shared<Picture>(image.convertToFormat(QImage::Format_RGB32));
    // ARGB32 is not premultiplied, so the colours read below are the full ones, whatever their
    // alpha.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QImage colour(argb.size(), QImage::Format_RGB32);
    QImage mask(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        QRgb* c = reinterpret_cast<QRgb*>(colour.scanLine(y));
        QRgb* m = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            c[x] = in[x] | 0xff000000u;
            // Alpha 255 gives mask 0, alpha 64 gives 191 and alpha 0 gives 255.
            const int g = 255 - qAlpha(in[x]);
            m[x] = qRgb(g, g, g);
        }
    }
    auto pic = std::make_shared<Picture>(std::move(colour));
    pic->mMask = std::make_shared<Picture>(std::move(mask));
    return pic;
}

// Answers nullptr on failure and then puts the reason into why, if given; on success why is left
// as it was.
PicturePtr Picture::Load(const QString& path, QString* why) {
    const auto fail = [why](const QString& reason) -> PicturePtr {
        if (why) *why = reason;
        return nullptr;
    };
    // Read whole first, and only a regular file of a sane size: a FIFO in a
    // picture's place would hold the program up for as long as nobody
    // writes to it.
    const std::optional<FolderItem> file = FolderItem::FromPath(path);
    if (!file) return fail(QStringLiteral("no such file"));
    const Files::FileRead read = Files::ReadRegularFile(*file, kMaxFileBytes);
    if (read.error != 0) return fail(Files::ReadErrorText(read.error, kMaxFileBytes));
    QBuffer buffer;
    buffer.setData(read.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(path).suffix().toLatin1());
    // The content decides the format, so a file with the wrong suffix can still be read.
    reader.setDecideFormatFromContent(true);
    // Applies the orientation stored with the image, which can swap width and height.
    reader.setAutoTransform(true);
    const QImage img = reader.read();
    if (img.isNull()) return fail(reader.errorString());
    return FromImage(img);
}

PicturePtr Picture::Mask(bool create) {
    if (!mMask && create) {
        mMask = New(Width(), Height());
        // New gives a white picture, which as a mask would hide everything. Black keeps the
        // picture looking as it did before the mask was made.
        mMask->Fill(qRgb(0, 0, 0));
    }
    return mMask;
}

// Null takes the mask away. The mask is shared, not copied, so later changes to it show in this
// picture. Sizes must agree because ToARGB reads both at the same coordinates.
void Picture::SetMask(PicturePtr mask) {
    if (mask && (mask->Width() != Width() || mask->Height() != Height()))
        throw OutOfBoundsException("Mask size differs from the picture's");
    mMask = std::move(mask);
}

// Answers the colour with its top byte cleared. A point outside gives 0, the same as a black
// pixel.
QRgb Picture::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    return reinterpret_cast<const QRgb*>(mImage.constScanLine(y))[x] & 0x00ffffffu;
}

void Picture::SetPixel(int x, int y, QRgb rgb) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    reinterpret_cast<QRgb*>(mImage.scanLine(y))[x] = rgb | 0xff000000u;
}

void Picture::FillRect(QRgb rgb, int x, int y, int width, int height) {
    // Clipping keeps the direct writes below inside the image: x = -5 with width 10 fills columns
    // 0 to 4.
    const QRect r = QRect(x, y, width, height).intersected(mImage.rect());
    if (r.isEmpty()) return;
    const QRgb v = rgb | 0xff000000u;
    for (int row = r.top(); row <= r.bottom(); ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(mImage.scanLine(row));
        std::fill(line + r.left(), line + r.left() + r.width(), v);
    }
}

QImage Picture::ToARGB() const {
    QImage out = mImage.convertToFormat(QImage::Format_ARGB32);
    if (Opaque(*this)) return out;
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            int a = 255;
            // A mask takes precedence over the white rule. Its red channel alone is read, which
            // suffices for a grey mask. Under the white rule only exactly 0xffffff vanishes;
            // 0xfefefe stays opaque.
            if (mMask)
                a = 255 - qRed(mMask->Pixel(x, y));
            else if ((line[x] & 0x00ffffffu) == 0x00ffffffu)
                a = 0;
            line[x] = (line[x] & 0x00ffffffu) | (static_cast<QRgb>(a) << 24);
        }
    }
    return out;
}

void Picture::DrawPicture(const Picture& src, int x, int y, int width, int height, int sx, int sy, int sw,
                          int sh) {
    Draw(src, Opaque(src), x, y, width, height, sx, sy, sw, sh);
}

void Picture::DrawColours(const Picture& src, int x, int y, int width, int height, int sx, int sy, int sw,
                          int sh) {
    // Passing true leaves the source's mask and white rule out, so its plain colours are copied.
    Draw(src, true, x, y, width, height, sx, sy, sw, sh);
}

void Picture::Draw(const Picture& src, bool opaque, int x, int y, int width, int height, int sx, int sy, int sw,
                   int sh) {
    // The source size is settled first because the target size falls back on it: from a 100 by 50
    // source with only sw given as 40, sh becomes 50 and the target 40 by 50.
    if (sw == kOmitted) sw = src.Width();
    if (sh == kOmitted) sh = src.Height();
    if (width == kOmitted) width = sw;
    if (height == kOmitted) height = sh;
    if (width <= 0 || height <= 0 || sw <= 0 || sh <= 0) return;
    QPainter painter(&mImage);
    // Smoothing is on only when the size changes.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, width != sw || height != sh);
    const QRect target(x, y, width, height);
    const QRect source(sx, sy, sw, sh);
    if (opaque) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(target, src.mImage, source);
    } else {
        painter.drawImage(target, src.ToARGB(), source);
    }
}

// The mask is cloned too, so painting on the copy or its mask leaves this picture alone.
PicturePtr Picture::Clone() const {
    auto copy = std::make_shared<Picture>(mImage.copy());
    copy->mTransparent = mTransparent;
    if (mMask) copy->mMask = mMask->Clone();
    return copy;
}

} // namespace Framework
