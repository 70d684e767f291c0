#pragma once
// The framework's picture: 32-bit colour pixels, an optional grey mask (black
// opaque, white transparent) and the Transparent flag (1: pure white counts
// as transparent when there is no mask). A new picture is opaque white.
#include <QColor>
#include <QImage>
#include <QString>
#include <memory>

namespace Framework {

class Picture;
using PicturePtr = std::shared_ptr<Picture>;

class Picture {
public:
    // The marker of an omitted size or position argument.
    static constexpr int kOmitted = -10000;

    // A new opaque white picture; sizes below 1 become 1.
    static PicturePtr New(int width, int height);
    // A copy of the image's colours; an alpha channel becomes the mask
    // (grey 255 - alpha). A null image answers nullptr.
    static PicturePtr FromImage(const QImage& image);
    // Reads a picture file; nullptr when it is missing or unreadable, with
    // why in words. Only a regular file of at most kMaxFileBytes is read.
    static PicturePtr Load(const QString& path, QString* why = nullptr);
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

    explicit Picture(QImage rgb32);

    int Width() const { return mImage.width(); }
    int Height() const { return mImage.height(); }
    int Depth() const { return 32; }

    // The mask, or nullptr; with create true a missing mask is made, opaque
    // black, so the picture looks as before.
    PicturePtr Mask(bool create = true);
    PicturePtr MaskIfAny() const { return mMask; }
    bool HasMask() const { return mMask != nullptr; }
    // Replaces the mask (nullptr removes it); it must have this picture's size.
    void SetMask(PicturePtr mask);

    int Transparent() const { return mTransparent; }
    void SetTransparent(int value) { mTransparent = value; }

    // 0xRRGGBB of a pixel; out-of-range reads answer 0.
    QRgb Pixel(int x, int y) const;
    void SetPixel(int x, int y, QRgb rgb);

    // Fills a rectangle (clipped to the picture) with an opaque colour.
    void FillRect(QRgb rgb, int x, int y, int width, int height);
    void Fill(QRgb rgb) { FillRect(rgb, 0, 0, Width(), Height()); }

    // Draws the source rectangle of src into the destination rectangle,
    // scaling as needed. Omitted sizes (kOmitted) are src's own; the source's
    // mask, or its white when Transparent is 1, lets this picture show through.
    void DrawPicture(const Picture& src, int x, int y, int width = kOmitted, int height = kOmitted, int sx = 0,
                     int sy = 0, int sw = kOmitted, int sh = kOmitted);

    // The same, copying the source's colours only: its mask and white
    // transparency are ignored.
    void DrawColours(const Picture& src, int x, int y, int width = kOmitted, int height = kOmitted, int sx = 0,
                     int sy = 0, int sw = kOmitted, int sh = kOmitted);

    // The colour pixels, Format_RGB32. Pixels read with qRed/qGreen/qBlue.
    const QImage& Image() const { return mImage; }
    QImage& Image() { return mImage; }

    // The picture as straight (not premultiplied) ARGB, alpha taken from the
    // mask or the white transparency.
    QImage ToARGB() const;

    // A deep copy, mask included.
    PicturePtr Clone() const;

private:
    void Draw(const Picture& src, bool opaque, int x, int y, int width, int height, int sx, int sy, int sw, int sh);

    QImage mImage;
    PicturePtr mMask;
    int mTransparent = 0;
};

} // namespace Framework
