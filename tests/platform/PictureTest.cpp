/*
 * Checks a picture of 32-bit pixels with an optional mask, from creation and loading to drawing
 * one picture onto another. The mask is a picture of its own in which black shows a pixel and
 * white hides it, the reverse of an alpha channel. Images with alpha are split into colours and
 * mask when they come in and joined again by ToARGB. The drawing tests fill the target with a
 * known colour first, so what shows through tells which source pixels were left out.
 */
#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/app/Exceptions.h"
#include "platform/graphics/Picture.h"

using Framework::Picture;

TEST(Picture, NewPictureIsOpaqueWhiteWithoutMask) {
    auto p = Picture::New(7, 5);
    EXPECT_EQ(p->Width(), 7);
    EXPECT_EQ(p->Height(), 5);
    EXPECT_EQ(p->Depth(), 32);
    EXPECT_FALSE(p->HasMask());
    EXPECT_EQ(p->Transparent(), 0);
    // Pixel answers the colour without an alpha byte, so white is 0xffffff and not 0xffffffff.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) ASSERT_EQ(p->Pixel(x, y), 0xffffffu) << x << "," << y;
}

TEST(Picture, MaskWithoutCreateDoesNotMakeOne) {
    auto p = Picture::New(4, 4);
    EXPECT_EQ(p->Mask(false), nullptr);
    EXPECT_FALSE(p->HasMask());
    // The mask is made on the first request and starts out black, so asking for it does not change
    // how the picture looks.
    auto m = p->Mask(true);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(p->HasMask());
    EXPECT_EQ(m->Pixel(2, 2), 0u) << "a created mask keeps the picture opaque";
    EXPECT_EQ(p->Mask(true), m) << "the same mask is handed out again";
}

TEST(Picture, AlphaChannelBecomesGreyMask) {
    QImage img(3, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(10, 20, 30, 255));
    img.setPixel(1, 0, qRgba(40, 50, 60, 128));
    img.setPixel(2, 0, qRgba(70, 80, 90, 0));
    auto p = Picture::FromImage(img);
    ASSERT_TRUE(p->HasMask());
    // The colour is kept beside the mask and not blended with it: 40, 50, 60 is 0x28, 0x32, 0x3c.
    EXPECT_EQ(p->Pixel(1, 0), 0x28323cu);
    EXPECT_EQ(qRed(p->MaskIfAny()->Pixel(0, 0)), 0);
    // The mask holds 255 minus the alpha: 128 becomes 127, and ToARGB turns it back with 255 - 127
    // = 128.
    EXPECT_EQ(qRed(p->MaskIfAny()->Pixel(1, 0)), 127);
    EXPECT_EQ(qRed(p->MaskIfAny()->Pixel(2, 0)), 255);
    EXPECT_EQ(qAlpha(p->ToARGB().pixel(1, 0)), 128);
}

TEST(Picture, OpaqueImageHasNoMask) {
    // This format has no alpha channel, so there is nothing to make a mask from.
    QImage img(2, 2, QImage::Format_RGB888);
    img.fill(Qt::red);
    auto p = Picture::FromImage(img);
    EXPECT_FALSE(p->HasMask());
    EXPECT_EQ(p->Pixel(1, 1), 0xff0000u);
}

TEST(Picture, LoadMissingOrDamagedFileAnswersNull) {
    QTemporaryDir dir;
    EXPECT_EQ(Picture::Load(dir.filePath("none.png")), nullptr);
    QFile f(dir.filePath("bad.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file begins with a PNG signature, so it looks like a picture until its contents are
    // decoded.
    f.write("\x89PNG\r\n\x1a\n garbage");
    // Closing writes out the buffered bytes, so Load meets the damaged content and not an empty
    // file.
    f.close();
    EXPECT_EQ(Picture::Load(f.fileName()), nullptr);
}

TEST(Picture, LoadPngKeepsAlphaAsMask) {
    QTemporaryDir dir;
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixel(0, 0, qRgba(255, 0, 0, 255));
    img.setPixel(1, 0, qRgba(0, 0, 255, 0));
    ASSERT_TRUE(img.save(dir.filePath("a.png")));
    auto p = Picture::Load(dir.filePath("a.png"));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->HasMask());
    EXPECT_EQ(qRed(p->MaskIfAny()->Pixel(0, 0)), 0);
    EXPECT_EQ(qRed(p->MaskIfAny()->Pixel(1, 0)), 255);
}

TEST(Picture, DrawPictureHonoursMaskAndWhiteTransparency) {
    auto src = Picture::New(2, 1);
    src->SetPixel(0, 0, 0x000000);
    src->SetPixel(1, 0, 0xffffff);
    struct Case {
        const char* name;
        int transparent;
        bool mask;
        QRgb expectLeft, expectRight;
    } cases[] = {
        {"opaque copy", 0, false, 0x000000, 0xffffff},
        {"white transparent", 1, false, 0x000000, 0x00ff00},
        {"mask hides left", 0, true, 0x00ff00, 0xffffff},
    };
    for (const auto& c : cases) {
        // A fresh clone for each case keeps the transparency and mask of one case out of the next.
        auto s = src->Clone();
        s->SetTransparent(c.transparent);
        if (c.mask) {
            auto m = s->Mask(true);
            // The new mask is black all over, so whitening this one pixel hides the left half
            // alone and the green shows there.
            m->SetPixel(0, 0, 0xffffff);
        }
        auto dst = Picture::New(2, 1);
        dst->Fill(0x00ff00);
        dst->DrawPicture(*s, 0, 0);
        EXPECT_EQ(dst->Pixel(0, 0), c.expectLeft) << c.name;
        EXPECT_EQ(dst->Pixel(1, 0), c.expectRight) << c.name;
        EXPECT_FALSE(dst->HasMask()) << c.name;
    }
}

TEST(Picture, DrawPictureScalesAndCropsWithOmittedSizes) {
    auto src = Picture::New(4, 4);
    src->FillRect(0x0000ff, 2, 2, 2, 2);
    auto dst = Picture::New(8, 8);
    // Without a source part the whole picture is used. The blue square at 2 to 3 lands on 4 to 7,
    // so (6,6) is blue and (1,1) stays white.
    dst->DrawPicture(*src, 0, 0, 8, 8); // whole source scaled up twice
    EXPECT_EQ(dst->Pixel(1, 1), 0xffffffu);
    EXPECT_EQ(dst->Pixel(6, 6), 0x0000ffu);
    auto crop = Picture::New(2, 2);
    // kOmitted leaves out the target size while a source part is still given, so (0,0) shows the
    // source pixel at (2,2).
    crop->DrawPicture(*src, 0, 0, Picture::kOmitted, Picture::kOmitted, 2, 2, 2, 2);
    EXPECT_EQ(crop->Pixel(0, 0), 0x0000ffu);
}

TEST(Picture, FillRectClipsAndPixelAccessIgnoresOutside) {
    auto p = Picture::New(3, 3);
    // Six pixels from -5 reach up to 0, so one pixel of the picture is covered.
    p->FillRect(0x123456, -5, -5, 6, 6); // only (0,0)
    EXPECT_EQ(p->Pixel(0, 0), 0x123456u);
    EXPECT_EQ(p->Pixel(1, 0), 0xffffffu);
    p->SetPixel(10, 10, 0); // ignored
    // Reading outside answers 0, which is black and not the white of a new picture.
    EXPECT_EQ(p->Pixel(-1, 0), 0u);
}

TEST(Picture, MaskOfWrongSizeIsRefused) {
    // The mask has the right height but is one column short, and that is enough to be refused.
    auto p = Picture::New(3, 3);
    EXPECT_THROW(p->SetMask(Picture::New(2, 3)), Framework::OutOfBoundsException);
}
