// Textures from pictures: format choice, padding and stretching, masks and
// white transparency, the five buffer layouts; and their GL life: upload once
// per context, filters, deferred deletion, drawing and tiling.
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

#include "gl/RBGLContext.h"
#include "gl/RBGLPicture.h"
#include "FakeContextFixture.h"
#include "harness/RecordingGl.h"

using namespace RBGL;
using Framework::Picture;

namespace {

// Rows in the buffer are ActualWidth pixels long, not Width, so coordinates may also point into
// the padding. In a 3x3 RGBA texture stored as 4x4, pixel (0, 3) starts at byte (3 * 4 + 0) * 4 =
// 48. Nothing checks the range, so callers must stay inside the actual size.
const std::uint8_t* PixelAt(const RBGLPicture& t, int x, int y) {
    return t.Data().data() + (static_cast<size_t>(y) * t.ActualWidth() + x) * RBGLPicture::BytesPerPixel(t.Format());
}

} // namespace

TEST(TextureFromPicture, PaddedAndStretchedSizes) {
    auto pic = Picture::New(100, 50);
    auto padded = RBGLPicture::New(pic);
    EXPECT_EQ(padded->Width(), 100u);
    EXPECT_EQ(padded->Height(), 50u);
    // Each side goes up to the next power of two by itself: 100 becomes 128 and 50 becomes 64,
    // while Width and Height keep the picture's own size.
    EXPECT_EQ(padded->ActualWidth(), 128u);
    EXPECT_EQ(padded->ActualHeight(), 64u);
    EXPECT_TRUE(padded->Padded());
    RBGLPictureOptions stretch;
    stretch.Stretch = true;
    auto stretched = RBGLPicture::New(pic, stretch);
    EXPECT_FALSE(stretched->Padded());
    EXPECT_EQ(stretched->ActualWidth(), 128u);
    // Three bytes for each RGB pixel and no filler at the row ends: 128 * 64 * 3 = 24576.
    EXPECT_EQ(stretched->Data().size(), 128u * 64u * 3u);
    auto square = RBGLPicture::New(Picture::New(64, 64));
    EXPECT_FALSE(square->Padded());
}

TEST(TextureFromPicture, StretchScalesTheImageIntoTheWholeBuffer) {
    auto pic = Picture::New(100, 50);
    pic->FillRect(0xff0000, 50, 0, 50, 50); // right half red
    RBGLPictureOptions o;
    o.Stretch = true;
    auto t = RBGLPicture::New(pic, o);
    // Pixel (127, 63) lies outside the 100x50 picture, so it can only be red if the image was
    // scaled over the whole buffer.
    EXPECT_EQ(PixelAt(*t, 127, 63)[0], 255);
    EXPECT_EQ(PixelAt(*t, 127, 63)[1], 0);
    // The green byte is the one to look at here, because red is 255 in white and in pure red
    // alike.
    EXPECT_EQ(PixelAt(*t, 0, 0)[1], 255) << "left side stays white";
}

TEST(TextureFromPicture, FormatChoice) {
    auto plain = Picture::New(4, 4);
    plain->Fill(0x102030);
    EXPECT_EQ(RBGLPicture::ChooseFormat(plain), RBGLPixelFormat::RGB);
    auto masked = plain->Clone();
    // Having a mask is enough for RGBA, even one in which no pixel has been set. The pixels of the
    // mask are not what decides.
    masked->Mask(true);
    EXPECT_EQ(RBGLPicture::ChooseFormat(masked), RBGLPixelFormat::RGBA);
    auto whiteTransparent = plain->Clone();
    whiteTransparent->SetTransparent(1);
    // The transparency flag alone does not cost an alpha channel; the picture must also hold at
    // least one pure white pixel, which the next step adds.
    EXPECT_EQ(RBGLPicture::ChooseFormat(whiteTransparent), RBGLPixelFormat::RGB) << "no white pixel";
    whiteTransparent->SetPixel(0, 0, 0xffffff);
    EXPECT_EQ(RBGLPicture::ChooseFormat(whiteTransparent), RBGLPixelFormat::RGBA);
    auto nearWhite = plain->Clone();
    nearWhite->SetTransparent(1);
    // One step below white in a single channel does not count as white, so the format stays RGB
    // although the flag is set.
    nearWhite->SetPixel(1, 1, 0xfeffff);
    EXPECT_EQ(RBGLPicture::ChooseFormat(nearWhite), RBGLPixelFormat::RGB);
}

TEST(TextureFromPicture, WhiteTransparencyBecomesAlphaExactlyAtWhite) {
    auto pic = Picture::New(4, 4);
    pic->Fill(0x000000);
    pic->SetPixel(1, 2, 0xffffff);
    // This neighbour differs from white by one in red and must stay opaque; a comparison with any
    // tolerance would make it vanish.
    pic->SetPixel(2, 2, 0xfeffff);
    pic->SetTransparent(1);
    auto t = RBGLPicture::New(pic);
    ASSERT_EQ(t->Format(), RBGLPixelFormat::RGBA);
    EXPECT_EQ(PixelAt(*t, 1, 2)[3], 0);
    EXPECT_EQ(PixelAt(*t, 2, 2)[3], 255);
    EXPECT_EQ(PixelAt(*t, 0, 0)[3], 255);
}

TEST(TextureFromPicture, PaddedWhiteTransparentPictureHasTransparentPadding) {
    auto pic = Picture::New(3, 3);
    pic->Fill(0x00ff00);
    pic->SetPixel(0, 0, 0xffffff);
    pic->SetTransparent(1);
    auto t = RBGLPicture::New(pic);
    ASSERT_EQ(t->Format(), RBGLPixelFormat::RGBA);
    // Three rounds up to four, so column 3 and row 3 are padding and pixel (3, 3) belongs to both.
    ASSERT_EQ(t->ActualWidth(), 4u);
    EXPECT_EQ(PixelAt(*t, 0, 0)[3], 0);
    EXPECT_EQ(PixelAt(*t, 1, 1)[3], 255);
    EXPECT_EQ(PixelAt(*t, 3, 3)[3], 0) << "padding";
}

TEST(TextureFromPicture, MaskBecomesAlphaAndPaddingIsTransparent) {
    auto pic = Picture::New(3, 3);
    pic->Fill(0x336699);
    auto mask = pic->Mask(true);
    // Alpha is the inverse of the mask's grey: 128 gives 255 - 128 = 127, white gives 0, and the
    // untouched black of a fresh mask gives 255.
    mask->SetPixel(1, 0, qRgb(128, 128, 128));
    mask->SetPixel(2, 1, 0xffffff);
    // A deep copy, so that nothing written to the mask later can show up in the image it is
    // compared with.
    const QImage maskBefore = mask->Image().copy();
    auto t = RBGLPicture::New(pic);
    ASSERT_EQ(t->Format(), RBGLPixelFormat::RGBA);
    EXPECT_EQ(PixelAt(*t, 0, 0)[3], 255);
    EXPECT_EQ(PixelAt(*t, 1, 0)[3], 127);
    EXPECT_EQ(PixelAt(*t, 2, 1)[3], 0);
    EXPECT_EQ(PixelAt(*t, 0, 0)[0], 0x33);
    ASSERT_EQ(t->ActualHeight(), 4u);
    // The two checks take a padding pixel beside the image and one below it, since a row may be
    // filled at its end while the rows under the image are forgotten, or the other way round.
    EXPECT_EQ(PixelAt(*t, 3, 1)[3], 0) << "padding column";
    EXPECT_EQ(PixelAt(*t, 0, 3)[3], 0) << "padding row";
    EXPECT_EQ(pic->MaskIfAny()->Image(), maskBefore) << "the caller's mask is left as it was";
}

TEST(TextureFromPicture, ExplicitFormatsConvertPixels) {
    auto pic = Picture::New(4, 1);
    pic->SetPixel(0, 0, 0x000000);
    pic->SetPixel(1, 0, 0xffffff);
    pic->SetPixel(2, 0, 0x804020);
    // Only the mask is set at pixel 3. The picture itself keeps its initial white there, which
    // tells formats that read the mask from those that read the colour.
    pic->Mask(true)->SetPixel(3, 0, qRgb(200, 200, 200));
    struct Case {
        RBGLPixelFormat format;
        std::size_t bytes;
        // Expected bytes for each of the four pixels. Single-channel formats take the red byte:
        // 0x804020 gives luminance 0x80 and alpha 255 - 0x80. Alpha ignores the mask, so white
        // pixel 3 gives 0, whereas LuminanceAlpha and RGBA turn its mask value of 200 into 55.
        std::vector<std::uint8_t> px0, px1, px2, px3;
    } cases[] = {
        {RBGLPixelFormat::RGB, 4 * 3, {0, 0, 0}, {255, 255, 255}, {0x80, 0x40, 0x20}, {255, 255, 255}},
        {RBGLPixelFormat::Alpha, 4, {255}, {0}, {255 - 0x80}, {0}},
        {RBGLPixelFormat::Luminance, 4, {0}, {255}, {0x80}, {255}},
        {RBGLPixelFormat::LuminanceAlpha, 4 * 2, {0, 255}, {255, 255}, {0x80, 255}, {255, 55}},
        {RBGLPixelFormat::RGBA, 4 * 4, {0, 0, 0, 255}, {255, 255, 255, 255}, {0x80, 0x40, 0x20, 255}, {255, 255, 255, 55}},
    };
    for (const auto& c : cases) {
        auto t = RBGLPicture::New(pic, c.format);
        // Both sides of a 4x1 picture are powers of two already, so there is no padding and the
        // size is four pixels times the bytes of each. The check is fatal because the loop below
        // reads through raw pointers.
        ASSERT_EQ(t->Data().size(), c.bytes) << static_cast<int>(c.format);
        const auto bpp = RBGLPicture::BytesPerPixel(c.format);
        const std::vector<std::vector<std::uint8_t>> want = {c.px0, c.px1, c.px2, c.px3};
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(std::vector<std::uint8_t>(PixelAt(*t, x, 0), PixelAt(*t, x, 0) + bpp), want[x])
                << std::hex << static_cast<unsigned>(c.format) << " pixel " << x;
    }
}

TEST(TextureFromPicture, LuminanceAlphaOfAnUnmaskedPictureIsOpaqueAndGivesItNoMask) {
    auto pic = Picture::New(2, 2);
    auto t = RBGLPicture::New(pic, RBGLPixelFormat::LuminanceAlpha);
    EXPECT_EQ(t->Data().size(), 2u * 2u * 2u);
    // Byte 1 is the alpha of the first pixel. A missing mask counts as fully opaque.
    EXPECT_EQ(t->Data()[1], 255);
    // Asking the picture for its mask with Mask(true) would create one, and the caller's picture
    // would then choose RGBA from that point on.
    EXPECT_FALSE(pic->HasMask());
}

TEST(TextureFromPicture, UnknownFormatIsRefused) {
    try {
        RBGLPicture::New(Picture::New(2, 2), static_cast<RBGLPixelFormat>(0x1900));
        // Reached only if New accepts the format; without it the test would pass when nothing is
        // thrown.
        FAIL();
    } catch (const RBGLException& e) {
        EXPECT_STREQ(e.what(), "Unsupported image format");
    }
    // A null picture is reported with another exception type than a bad format, so callers can
    // tell the two apart.
    EXPECT_THROW(RBGLPicture::New(nullptr), Framework::NilObjectException);
}

TEST(TextureFromPicture, GetPictureGivesTheImageAndItsMaskBack) {
    auto pic = Picture::New(3, 2);
    pic->Fill(0x204060);
    pic->Mask(true)->SetPixel(2, 1, qRgb(100, 100, 100));
    auto t = RBGLPicture::New(pic);
    auto back = t->GetPicture();
    // The size is that of the source picture, 3x2, and not of the 4x2 buffer, so the padding has
    // to be cut off again.
    ASSERT_EQ(back->Width(), 3);
    ASSERT_EQ(back->Height(), 2);
    EXPECT_EQ(back->Pixel(1, 1), 0x204060u);
    ASSERT_TRUE(back->HasMask());
    // The inversion is undone on the way back: mask 100 was stored as alpha 155, and 255 - 155
    // gives 100.
    EXPECT_EQ(qRed(back->MaskIfAny()->Pixel(2, 1)), 100);
    EXPECT_EQ(qRed(back->MaskIfAny()->Pixel(0, 0)), 0);
    auto alpha = RBGLPicture::New(pic, RBGLPixelFormat::Alpha)->GetPicture();
    EXPECT_FALSE(alpha->HasMask());
    // Worked through: red 0x20 is 32, stored as alpha 223, and 255 - 223 gives grey 32 again.
    // Green and blue are lost, and the picture's mask never entered this format.
    EXPECT_EQ(alpha->Pixel(0, 0), 0x202020u) << "grey 255 - alpha, alpha = 255 - red";
}

TEST(TextureFromPicture, OpaqueOnlyForRGB) {
    auto pic = Picture::New(2, 2);
    // The answer depends on the format and not on the pixels: the same blank picture counts as
    // opaque in RGB and as not opaque in the other four.
    EXPECT_TRUE(RBGLPicture::New(pic)->Opaque());
    for (auto f : {RBGLPixelFormat::Alpha, RBGLPixelFormat::RGBA, RBGLPixelFormat::Luminance,
                   RBGLPixelFormat::LuminanceAlpha})
        EXPECT_FALSE(RBGLPicture::New(pic, f)->Opaque());
}

// --- GL side, on a recording GL ---

namespace {

using TextureGl = FakeContextTest;

} // namespace

TEST_F(TextureGl, UploadOncePerContext) {
    auto tex = RBGLPicture::New(Picture::New(16, 8));
    // Drops what was recorded so far, so the counts below belong to the bind alone.
    fake.gl.Clear();
    tex->Bind();
    EXPECT_EQ(fake.gl.Count("glGenTextures"), 1);
    EXPECT_EQ(fake.gl.Matching("glTexImage2D"), QStringList{"glTexImage2D(0,0x1907,16,8,0x1907)"});
    // The order matters because GL reads the rows with the alignment in force when the upload is
    // called.
    EXPECT_TRUE(fake.gl.InOrder({"glPixelStorei(0x0cf5,1)", "glTexImage2D"})) << "rows are tightly packed";
    fake.gl.Clear();
    tex->Bind(); // already the context's texture
    // The second bind makes no new name and uploads nothing, but it does bind again and set all
    // four texture parameters again.
    EXPECT_EQ(fake.gl.Count("glGenTextures"), 0);
    EXPECT_EQ(fake.gl.Count("glBindTexture"), 1);
    EXPECT_EQ(fake.gl.Count("glTexParameteri"), 4);
    auto other = Second();
    fake.gl.Clear();
    tex->Bind();
    EXPECT_EQ(fake.gl.Count("glTexImage2D"), 1) << "a second context uploads its own copy";
    // Names are kept for each context handle, so one texture object can stand for several GL
    // textures at once.
    EXPECT_NE(tex->NameIn(ctx->Handle()), tex->NameIn(other->Handle()));
}

// Rows of 1- and 2-pixel-wide textures are not whole multiples of four
// bytes, so every upload and every pixel draw asks GL for byte-aligned rows.
TEST_F(TextureGl, NarrowTexturesUploadWithByteAlignedRows) {
    // With GL's default alignment of four, a row of one RGB pixel would be taken as 4 bytes
    // instead of 3. Over 8 rows GL would read up to byte 7 * 4 + 3 = 31 of a 24-byte buffer and
    // shear the image on the way.
    const RBGLPixelFormat formats[] = {RBGLPixelFormat::RGB, RBGLPixelFormat::Alpha, RBGLPixelFormat::Luminance,
                                       RBGLPixelFormat::LuminanceAlpha, RBGLPixelFormat::RGBA};
    for (const int width : {1, 2}) {
        for (const RBGLPixelFormat format : formats) {
            for (const bool mipmap : {false, true}) {
                const QString what = QStringLiteral("%1 px wide, format 0x%2%3")
                                         .arg(width)
                                         .arg(static_cast<unsigned>(format), 0, 16)
                                         .arg(mipmap ? ", mipmapped" : "");
                RBGLPictureOptions o;
                o.Mipmap = mipmap;
                auto tex = RBGLPicture::New(Picture::New(width, 8), format, o);
                fake.gl.Clear();
                tex->Bind();
                EXPECT_TRUE(fake.gl.InOrder({"glGenTextures", "glPixelStorei(0x0cf5,1)",
                                             mipmap ? "gluBuild2DMipmaps" : "glTexImage2D"}))
                    << what.toStdString();
                // Cleared again so that the setting made by the upload cannot satisfy the check:
                // Blit has to set the alignment itself, as pixel store state may have changed in
                // between.
                fake.gl.Clear();
                tex->Blit(0, 0);
                EXPECT_TRUE(fake.gl.InOrder({"glPixelStorei(0x0cf5,1)", "glDrawPixels"})) << what.toStdString();
                // Leaves the context without a current texture before this one goes out of scope,
                // so each round starts from the same state.
                ctx->SetTexture(nullptr);
            }
        }
    }
}

TEST_F(TextureGl, FilterChoice) {
    struct Case {
        bool mipmap;
        RBGLScalingMode down;
        // What the fake's mipmap build returns. Anything but 0 is a failure, and the texture must
        // then fall back to a plain upload with a filter that needs no mipmaps; with a mipmap
        // filter and missing levels, GL would treat the texture as incomplete.
        GLint buildResult;
        QString minFilter;
    } cases[] = {
        {false, RBGLScalingMode::Linear, 0, "0x2601"},
        {true, RBGLScalingMode::Linear, 0, "0x2703"},
        {true, RBGLScalingMode::Nearest, 0, "0x2702"},
        {true, RBGLScalingMode::Linear, 1, "0x2601"},
    };
    for (const auto& c : cases) {
        RBGLPictureOptions o;
        o.Mipmap = c.mipmap;
        o.Downscaling = c.down;
        // Set before the bind, since the mipmaps are built there and not when the texture is made.
        fake.gl.buildMipmapsResult = c.buildResult;
        auto tex = RBGLPicture::New(Picture::New(8, 8), o);
        fake.gl.Clear();
        tex->Bind();
        EXPECT_EQ(fake.gl.Matching("glTexParameteri(0x2801").value(0), "glTexParameteri(0x2801," + c.minFilter + ")")
            << c.minFilter.toStdString();
        EXPECT_EQ(fake.gl.Count("glTexImage2D"), c.mipmap && c.buildResult == 0 ? 0 : 1);
        // Mipmapped reports what was really built, not what the options asked for, so it is false
        // after a failed build.
        EXPECT_EQ(tex->Mipmapped(), c.mipmap && c.buildResult == 0);
        ctx->SetTexture(nullptr);
    }
}

TEST_F(TextureGl, TooLargeForGLIsRefused) {
    fake.gl.maxTextureSize = 64;
    // Width 65 is stored as 128, which is over the limit of 64. Making the texture still succeeds,
    // because the limit belongs to a context and is looked at when binding.
    auto tex = RBGLPicture::New(Picture::New(65, 2));
    EXPECT_THROW(tex->Bind(), RBGLException);
}

TEST_F(TextureGl, DeletionNowInTheCurrentContextOtherwiseQueued) {
    auto a = RBGLPicture::New(Picture::New(4, 4));
    a->Bind();
    // The name has to be read now, as the object is gone once it is reset.
    const auto nameA = a->NameIn(ctx->Handle());
    ctx->SetTexture(nullptr);
    fake.gl.Clear();
    a.reset();
    EXPECT_EQ(fake.gl.Matching("glDelete"), QStringList{QStringLiteral("glDeleteTextures(1:%1)").arg(nameA)});

    auto b = RBGLPicture::New(Picture::New(4, 4));
    auto c = RBGLPicture::New(Picture::New(4, 4));
    b->Bind();
    c->Bind();
    ctx->SetTexture(nullptr);
    const auto nb = b->NameIn(ctx->Handle()), nc = c->NameIn(ctx->Handle());
    auto other = Second(); // now current
    fake.gl.Clear();
    // Both textures live in the first context while the second is current. Texture names mean
    // nothing outside their own context, so they are queued under the first context's handle.
    b.reset();
    c.reset();
    EXPECT_EQ(fake.gl.Count("glDeleteTextures"), 0);
    ASSERT_EQ(private_deleted_textures_by_context()[ctx->Handle()].size(), 2u);
    ctx->Bind();
    // Binding the owner empties its queue with a single call, with the names in the order in which
    // the textures were released.
    EXPECT_EQ(fake.gl.Matching("glDeleteTextures"), QStringList{QStringLiteral("glDeleteTextures(2:%1 %2)").arg(nb).arg(nc)});
    // Uses count and not the index operator, which would create an empty entry just by looking.
    EXPECT_EQ(private_deleted_textures_by_context().count(ctx->Handle()), 0u);
}

TEST_F(TextureGl, DrawUsesPaddedTextureCoordinates) {
    auto tex = RBGLPicture::New(Picture::New(100, 50));
    const auto c = tex->CoordsFor(0, 0, 100, 50);
    EXPECT_DOUBLE_EQ(c.s0, 0.0);
    // The coordinates end at the image and not at the padding: 100 / 128 and 50 / 64 both come to
    // 0.78125.
    EXPECT_DOUBLE_EQ(c.s1, 0.78125);
    EXPECT_DOUBLE_EQ(c.t1, 0.78125);
    fake.gl.Clear();
    tex->Draw(10, 20, 100, 50, 0, 0, 100, 50, 0);
    const QStringList quad = {"glBegin(0x0007)", "glTexCoord(0,0)", "glVertex(10,20)", "glTexCoord(0.78125,0)",
                              "glVertex(110,20)", "glTexCoord(0.78125,0.78125)", "glVertex(110,70)",
                              "glTexCoord(0,0.78125)", "glVertex(10,70)", "glEnd()"};
    const int begin = fake.gl.IndexOf("glBegin");
    // If no quad was begun the slice below would start at a meaningless place, so the test stops
    // here.
    ASSERT_GE(begin, 0);
    EXPECT_EQ(fake.gl.calls.mid(begin, quad.size()), quad);
    EXPECT_EQ(fake.gl.Count("glPushMatrix"), 0);
}

TEST_F(TextureGl, RotationAboutTheDestinationCentre) {
    auto tex = RBGLPicture::New(Picture::New(100, 50));
    fake.gl.Clear();
    // An angle this small is drawn straight, which saves pushing and popping the matrix.
    tex->Draw(0, 0, 100, 50, 0.00005);
    EXPECT_EQ(fake.gl.Count("glPushMatrix"), 0) << "below the threshold nothing turns";
    fake.gl.Clear();
    tex->Draw(10, 20, 100, 50, 0.5);
    // The centre is the position plus half the size: 10 + 50 = 60 and 20 + 25 = 45.
    EXPECT_EQ(fake.gl.Matching("glTranslatef").value(0), "glTranslatef(60,45,0)");
    // Angles are given in radians and GL wants degrees, about 28.65 here. The cast matches the
    // float that glRotatef receives, so both texts round alike.
    EXPECT_EQ(fake.gl.Matching("glRotatef").value(0), "glRotatef(" + RecordingGl::N(static_cast<float>(0.5 * 57.2957795)) + ",0,0,1)");
    EXPECT_EQ(fake.gl.Count("glPopMatrix"), 1);
    fake.gl.Clear();
    tex->Draw(0, 0, 31, 50, 0.5);
    // Half of 31 is taken as 15 and not 15.5, because the size becomes an integer before it is
    // halved.
    EXPECT_EQ(fake.gl.Matching("glTranslatef").value(0), "glTranslatef(15,25,0)") << "integer halves";
}

TEST_F(TextureGl, DrawWithSizeShowsTheTopLeftUnscaled) {
    auto tex = RBGLPicture::New(Picture::New(100, 50));
    fake.gl.Clear();
    tex->Draw(0, 0, 40, 20, 0);
    const auto c = tex->CoordsFor(0, 0, 40, 20);
    // The third corner is the bottom right one. It lies at 40 / 128 = 0.3125 across, so a 40x20
    // destination shows a 40x20 part of the picture rather than all of it shrunk.
    EXPECT_EQ(fake.gl.Matching("glTexCoord").value(2), "glTexCoord(" + RecordingGl::N(c.s1) + "," + RecordingGl::N(c.t1) + ")");
    EXPECT_DOUBLE_EQ(c.s1, 40.0 / 128.0);
}

TEST_F(TextureGl, UnpaddedTileIsOneRepeatingQuad) {
    auto tex = RBGLPicture::New(Picture::New(64, 64));
    fake.gl.Clear();
    tex->Tile(0, 0, 200, 100, -10, 5);
    // Both sides are powers of two and nothing is padded, so GL's repeat mode can do the tiling
    // with one quad.
    EXPECT_EQ(fake.gl.Count("glBegin"), 1);
    EXPECT_EQ(fake.gl.Count("glTexParameteri(0x2802,0x2901)"), 1);
    EXPECT_EQ(fake.gl.Count("glTexParameteri(0x2803,0x2901)"), 1);
    // The offset becomes the starting coordinate as it is, -10 / 64 = -0.15625 across; repeat mode
    // wraps negative values by itself.
    EXPECT_EQ(fake.gl.Matching("glTexCoord").value(0), "glTexCoord(" + RecordingGl::N(-10.0f / 64) + "," + RecordingGl::N(5.0f / 64) + ")");
    EXPECT_EQ(ctx->Texture(), nullptr) << "the previous texture is put back";
}

// A size that is not a number, or too large for a 32-bit integer, draws
// nothing at all, whatever the call and whether or not it turns.
TEST_F(TextureGl, NaNOrHugeSizesDrawNothing) {
    // Every ordered comparison with NaN is false, so a test that only looks for sizes above a
    // limit lets it through, and converting it to an integer is undefined.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto unpadded = RBGLPicture::New(Picture::New(64, 32));
    auto padded = RBGLPicture::New(Picture::New(100, 50));
    ASSERT_TRUE(padded->Padded());
    struct Case {
        const char* name;
        std::function<void()> draw;
    } cases[] = {
        {"NaN width, turned", [&] { unpadded->Draw(0, 0, nan, 10, 0.5); }},
        {"NaN height, turned", [&] { unpadded->Draw(0, 0, 10, nan, 0.5); }},
        {"NaN width, straight", [&] { unpadded->Draw(0, 0, nan, 10, 0); }},
        {"3e9 wide, turned", [&] { unpadded->Draw(0, 0, 3e9f, 10, 0.5); }},
        {"-3e9 high, turned", [&] { unpadded->Draw(0, 0, 10, -3e9f, 0.5); }},
        {"2^31 wide, turned", [&] { unpadded->Draw(0, 0, 2147483648.0f, 10, 0.5); }},
        {"3e9 wide, straight", [&] { unpadded->Draw(0, 0, 3e9f, 10, 0); }},
        {"infinite height", [&] { unpadded->Draw(0, 0, 10, inf, 1.0); }},
        {"source rectangle of NaN", [&] { unpadded->Draw(0, 0, 10, 10, 0, 0, nan, nan, 0); }},
        {"NaN position", [&] { unpadded->Draw(nan, 0, 10, 10, 0.5); }},
        {"tile of NaN width", [&] { unpadded->Tile(0, 0, nan, 10, 0, 0); }},
        {"tile 3e9 high", [&] { unpadded->Tile(0, 0, 10, 3e9f, 0, 0); }},
        {"padded tile of NaN width", [&] { padded->Tile(0, 0, nan, 100, 0, 0); }},
        {"padded tile 3e9 wide", [&] { padded->Tile(0, 0, 3e9f, 100, 0, 0); }},
        {"padded tile with NaN offset", [&] { padded->Tile(0, 0, 300, 100, nan, 0); }},
        {"blit of NaN width", [&] { unpadded->Blit(0, 0, nan, 10); }},
        {"blit 3e9 high", [&] { unpadded->Blit(0, 0, 10, 3e9f); }},
    };
    for (const auto& c : cases) {
        // Without a current texture, any bind made by the call shows up in the record. The log is
        // cleared afterwards because this step can itself make GL calls.
        ctx->SetTexture(nullptr);
        fake.gl.Clear();
        c.draw();
        EXPECT_EQ(fake.gl.Count("glBegin"), 0) << c.name;
        EXPECT_EQ(fake.gl.Count("glPushMatrix"), 0) << c.name;
        EXPECT_EQ(fake.gl.Count("glDrawPixels"), 0) << c.name;
        EXPECT_EQ(fake.gl.Count("glBindTexture"), 0) << c.name << ": not even the texture is bound";
    }
    // The largest sizes that still fit draw, turned about their centre.
    fake.gl.Clear();
    // This is the largest float below 2^31, where neighbours are 128 apart. Its half is
    // 1073741760, so the centre is still exact.
    unpadded->Draw(0, 0, 2147483520.0f, 10, 0.5);
    EXPECT_EQ(fake.gl.Count("glBegin"), 1);
    EXPECT_EQ(fake.gl.Matching("glTranslatef").value(0), "glTranslatef(" + RecordingGl::N(1073741760.0f) + ",5,0)");
}

TEST(TexturePaddedTile, PiecesOfTheWorkedExample) {
    // A padded image cannot use GL's repeat mode, which would repeat the padding too, so the area
    // is cut up. Across, 100 - 30 = 70 is left of the first image, then a whole 100, then 80.
    // Down, it is 40, 50 and 30. That makes nine pieces.
    const auto pieces = RBGLPicture::PaddedTilePieces(100, 50, 0, 0, 250, 120, 30, 10);
    struct P {
        float x, y, w, h, sx, sy;
    };
    // Listed in the order they are produced: the corners clockwise from the top left, then the
    // top, bottom, left and right edges, and last the whole image in the middle.
    const std::vector<P> want = {
        {0, 0, 70, 40, 30, 10}, {170, 0, 80, 40, 0, 10}, {170, 90, 80, 30, 0, 0}, {0, 90, 70, 30, 30, 0},
        {70, 0, 100, 40, 0, 10}, {70, 90, 100, 30, 0, 0}, {0, 40, 70, 50, 30, 0}, {170, 40, 80, 50, 0, 0},
        {70, 40, 100, 50, 0, 0}};
    ASSERT_EQ(pieces.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_FLOAT_EQ(pieces[i].x, want[i].x) << i;
        EXPECT_FLOAT_EQ(pieces[i].y, want[i].y) << i;
        EXPECT_FLOAT_EQ(pieces[i].w, want[i].w) << i;
        EXPECT_FLOAT_EQ(pieces[i].h, want[i].h) << i;
        EXPECT_FLOAT_EQ(pieces[i].sx, want[i].sx) << i;
        EXPECT_FLOAT_EQ(pieces[i].sy, want[i].sy) << i;
    }
    EXPECT_TRUE(pieces.back().whole);
}

TEST(TexturePaddedTile, NegativeOffsetWrapsIntoTheImage) {
    const auto pieces = RBGLPicture::PaddedTilePieces(100, 50, 0, 0, 250, 120, -30, 0);
    ASSERT_FALSE(pieces.empty());
    // An offset of -30 on a width of 100 is the same as 70, which leaves 30 pixels before the
    // first seam.
    EXPECT_FLOAT_EQ(pieces[0].sx, 70);
    EXPECT_FLOAT_EQ(pieces[0].w, 30);
}

TEST(TexturePaddedTile, NothingReachesOutsideTheRectangle) {
    // The cases cover an area smaller than one image, pieces one pixel wide (offset 99 of 100),
    // and offsets beyond the image: -250 wraps to 50 and 77 wraps to 27.
    struct Case {
        float x, y, w, h, ox, oy;
    } cases[] = {{5, 7, 20, 10, 30, 10}, {0, 0, 250, 120, 30, 10}, {3, 4, 99, 49, 99, 49}, {0, 0, 1, 1, -1, -1},
                 {10, 10, 500, 333, -250, 77}};
    for (const auto& c : cases) {
        float area = 0;
        for (const auto& p : RBGLPicture::PaddedTilePieces(100, 50, c.x, c.y, c.w, c.h, c.ox, c.oy)) {
            EXPECT_GE(p.x, c.x);
            EXPECT_GE(p.y, c.y);
            EXPECT_LE(p.x + p.w, c.x + c.w + 1e-3f);
            EXPECT_LE(p.y + p.h, c.y + c.h + 1e-3f);
            // The source part must stay inside the 100x50 image as well, or padding would be
            // drawn.
            EXPECT_LE(p.sx + p.sw, 100 + 1e-3f);
            EXPECT_LE(p.sy + p.sh, 50 + 1e-3f);
            area += p.w * p.h;
        }
        // The bounds above cannot notice a gap or a doubled piece, but the sum of the areas can.
        // Sizes are whole numbers here, so the float sum stays exact even at 500 * 333.
        EXPECT_NEAR(area, c.w * c.h, 0.01f) << "pieces cover the rectangle exactly once";
    }
}

TEST_F(TextureGl, WrapSetterWaitsUnlessActive) {
    auto tex = RBGLPicture::New(Picture::New(8, 8));
    fake.gl.Clear();
    tex->SetWrapX(RBGLWrapMode::Repeat);
    // On a texture that is not current the setter only stores the value; the next bind applies it.
    EXPECT_TRUE(fake.gl.GlCalls().isEmpty());
    tex->Bind(); // binds, then once more as the context's new texture
    EXPECT_EQ(fake.gl.Count("glTexParameteri(0x2802,0x2901)"), 2);
    fake.gl.Clear();
    tex->SetWrapY(RBGLWrapMode::Repeat);
    tex->SetDownscaling(RBGLScalingMode::Nearest);
    // Once the texture is current, each setter sends just its own parameter at once, with no new
    // bind.
    EXPECT_EQ(fake.gl.GlCalls(), (QStringList{"glTexParameteri(0x2803,0x2901)", "glTexParameteri(0x2801,0x2600)"}));
}

TEST_F(TextureGl, SettingTheSameTextureDoesNotBindAgain) {
    auto tex = RBGLPicture::New(Picture::New(8, 8));
    ctx->SetTexture(tex);
    fake.gl.Clear();
    ctx->SetTexture(tex);
    // Setting the current texture again is free, unlike Bind, which repeats its GL calls each
    // time.
    EXPECT_TRUE(fake.gl.GlCalls().isEmpty());
    ctx->SetTexture(nullptr);
    EXPECT_EQ(fake.gl.GlCalls(), QStringList{"glDisable(0x0de1)"});
}

TEST_F(TextureGl, ReadBackRegionsAndTheirRows) {
    fake.gl.readValue = 0;
    auto whole = ctx->GetRBGLPicture(0, 0, kOmitted, kOmitted);
    EXPECT_EQ(whole->Width(), 640u);
    EXPECT_EQ(fake.gl.Matching("glReadPixels").value(0), "glReadPixels(0,0,640,480,0x1907)");
    fake.gl.Clear();
    auto square = ctx->GetRBGLPicture(10, 20, 64, 64);
    const int store = fake.gl.IndexOf("glPixelStorei");
    ASSERT_GE(store, 0);
    // GL counts rows from the bottom, so the top edge at 20 becomes 480 - 20 - 64 = 396. The byte
    // alignment for reading is a separate setting and must come before the read.
    EXPECT_EQ(fake.gl.calls.mid(store, 2), (QStringList{"glPixelStorei(0x0d05,1)", "glReadPixels(10,396,64,64,0x1907)"}));
    EXPECT_FALSE(square->Padded());
    EXPECT_EQ(square->Upscaling(), RBGLScalingMode::Nearest);
    // GL's first row read is the bottom one.
    EXPECT_EQ(square->Data()[63 * 64 * 3], 0);
    // Neither side is a power of two, so the result is padded just like a texture made from a
    // picture.
    auto odd = ctx->GetRBGLPicture(0, 0, 100, 60);
    EXPECT_EQ(odd->ActualWidth(), 128u);
    EXPECT_EQ(odd->ActualHeight(), 64u);
    EXPECT_TRUE(odd->Padded());
}

TEST_F(TextureGl, ReadBackOutsideTheDrawableReadsOnlyTheOverlap) {
    fake.gl.Clear();
    auto t = ctx->GetRBGLPicture(600, 450, 64, 64);
    // Of the 64x64 asked for, 640 - 600 = 40 columns and 480 - 450 = 30 rows exist, and the lowest
    // of them is GL row 0. The texture still has the full size.
    EXPECT_EQ(fake.gl.Matching("glReadPixels"), QStringList{"glReadPixels(600,0,40,30,0x1907)"});
    EXPECT_EQ(t->Data()[(63 * 64 + 63) * 3], 0) << "outside the drawable reads black";
    EXPECT_THROW(ctx->GetRBGLPicture(0, 0, 0, 10), Framework::OutOfBoundsException);
    fake.gl.Clear();
    // A region wholly outside the drawable is allowed and reads nothing, whereas an empty size is
    // refused.
    ctx->GetRBGLPicture(2000, 2000, 8, 8);
    EXPECT_EQ(fake.gl.Count("glReadPixels"), 0);
}

TEST_F(TextureGl, BlitDrawsTheWholeBufferZoomed) {
    auto tex = RBGLPicture::New(Picture::New(100, 50), RBGLPixelFormat::Alpha);
    fake.gl.Clear();
    tex->Blit(5, 6);
    // The whole 128x64 buffer is drawn but shrunk by 100 / 128 and 50 / 64, so it covers 100x50
    // pixels. The vertical zoom is negative because the rows are stored from the top down and GL
    // draws them upwards.
    EXPECT_EQ(fake.gl.calls, (QStringList{"glRasterPos2i(5,6)", "glPixelZoom(" + RecordingGl::N(100.0f / 128) + "," +
                                                                     RecordingGl::N(-50.0f / 64) + ")",
                                          "glPixelStorei(0x0cf5,1)", "glDrawPixels(128,64,0x1906)"}));
}

TEST_F(TextureGl, NoDeletionWhenAnotherPlatformContextIsCurrentBehindTheRecord) {
    auto tex = RBGLPicture::New(Picture::New(4, 4));
    tex->Bind();
    ctx->SetTexture(nullptr);
    const auto name = tex->NameIn(ctx->Handle());
    // Something else (Qt's compositor) made another context current.
    FakePlatformContext stranger(fake.gl);
    // Only the platform learns of this change; the record still takes ctx for the current context.
    // Deletion must therefore ask the platform too, since the same number may name another texture
    // in the stranger.
    stranger.MakeCurrent();
    fake.gl.Clear();
    tex.reset();
    EXPECT_EQ(fake.gl.Count("glDeleteTextures"), 0) << "it would delete in the wrong context";
    ASSERT_EQ(private_deleted_textures_by_context()[ctx->Handle()], std::vector<std::uint32_t>{name});
    // Binding makes ctx really current again, and only then is the queued name deleted.
    ctx->Bind();
    EXPECT_EQ(fake.gl.Matching("glDeleteTextures"), QStringList{QStringLiteral("glDeleteTextures(1:%1)").arg(name)});
}
