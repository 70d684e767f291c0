/*
 * Holds a text and its font settings, measures it on demand and renders it once into an alpha
 * texture placed by its baseline. A setter that really changes something calls Drop, which clears
 * the texture and the cached measurements together, since both depend on the same settings.
 * Texture rebuilds from the measuring methods when none is held, and Draw and Blit both go through
 * it. A new setter that affects layout must also call Drop, or stale sizes and glyphs stay in use.
 */
#include "RBGLStringTexture.h"

#include <cmath>

#include "RBGLPicture.h"

namespace RBGL {

RBGLStringTexture::RBGLStringTexture(const QString& text) : private_text(text) {}

void RBGLStringTexture::SetText(const QString& text) {
    if (text == private_text) return; // exact, letter case counts
    private_text = text;
    Drop();
}

void RBGLStringTexture::SetFontName(const QString& name) {
    // A name that differs only in letter case keeps the texture, and the stored spelling stays as
    // it was.
    if (name.compare(private_graphics.TextFont, Qt::CaseInsensitive) == 0) return;
    private_graphics.TextFont = name;
    Drop();
}

void RBGLStringTexture::SetFontSize(std::int32_t size) {
    if (private_graphics.TextSize == static_cast<float>(size)) return;
    private_graphics.TextSize = static_cast<float>(size);
    Drop();
}

void RBGLStringTexture::SetBold(bool on) {
    if (private_graphics.Bold == on) return;
    private_graphics.Bold = on;
    Drop();
}

void RBGLStringTexture::SetItalic(bool on) {
    if (private_graphics.Italic == on) return;
    private_graphics.Italic = on;
    Drop();
}

void RBGLStringTexture::SetUnderline(bool on) {
    if (private_graphics.Underline == on) return;
    private_graphics.Underline = on;
    Drop();
}

void RBGLStringTexture::SetWrapWidth(std::int32_t width) {
    if (private_wrap_width == width) return;
    private_wrap_width = width;
    Drop();
}

void RBGLStringTexture::SetCondense(bool on) {
    if (private_condense == on) return;
    private_condense = on;
    Drop();
}

std::int32_t RBGLStringTexture::TextDirection() const { return private_graphics.StringDirection(private_text); }

double RBGLStringTexture::Width() const {
    if (!mMeasured.width) {
        const double w = private_graphics.StringWidth(private_text);
        // Wrap width 0 means no wrapping; otherwise the result is capped, so a 300 wide text
        // wrapped at 200 reports 200.
        mMeasured.width = private_wrap_width == 0 ? w : std::min(w, static_cast<double>(private_wrap_width));
    }
    return *mMeasured.width;
}

std::int32_t RBGLStringTexture::Height() const {
    // With no wrapping, 10000 stands in as the width limit.
    if (!mMeasured.height)
        mMeasured.height =
            private_graphics.StringHeight(private_text, private_wrap_width == 0 ? 10000 : private_wrap_width);
    return *mMeasured.height;
}

std::int32_t RBGLStringTexture::Ascent() const {
    if (!mMeasured.ascent) mMeasured.ascent = private_graphics.TextAscent();
    return *mMeasured.ascent;
}

// Whatever the line height holds beyond the ascent counts here: 16 with an ascent of 12 gives 4.
std::int32_t RBGLStringTexture::Descent() const { return LineHeight() - Ascent(); }

std::int32_t RBGLStringTexture::LineHeight() const {
    if (!mMeasured.lineHeight) mMeasured.lineHeight = private_graphics.TextHeight();
    return *mMeasured.lineHeight;
}

std::shared_ptr<RBGLPicture> RBGLStringTexture::Texture() {
    if (private_texture) return private_texture;
    const std::int32_t lineHeight = LineHeight();
    // Half a line of margin on each side leaves room for overhanging glyphs.
    const auto texWidth = static_cast<std::int32_t>(private_round_to_power_of_two(
        static_cast<std::uint32_t>(std::max(1.0, std::ceil(Width()) + lineHeight))));
    // The maximum is taken while the value is still signed, so a negative sum cannot turn into a
    // huge unsigned size.
    const auto texHeight = static_cast<std::int32_t>(
        private_round_to_power_of_two(static_cast<std::uint32_t>(std::max(1, Height() + lineHeight))));
    auto pic = Framework::Picture::New(texWidth, texHeight);
    // The baseline starts half a line in and half a line plus the ascent down; Draw and Blit
    // subtract the same offsets, so change them together.
    private_graphics.DrawString(pic->Image(), private_text, lineHeight / 2, lineHeight / 2 + Ascent(),
                                private_wrap_width, private_condense, qRgb(0, 0, 0));
    RBGLPictureOptions options = RBGLPicture::DefaultOptions();
    options.Upscaling = RBGLScalingMode::Nearest;
    private_texture = RBGLPicture::New(pic, RBGLPixelFormat::Alpha, options);
    return private_texture;
}

void RBGLStringTexture::Draw(float x, float y) {
    const float h = static_cast<float>(LineHeight()) / 2.0f;
    // With line height 16 and ascent 12, drawing at (100, 50) puts the corner at (92, 30); the
    // baseline inside the image is at (8, 20), so it lands on (100, 50).
    Texture()->Draw(x - h, y - h - static_cast<float>(Ascent()), 0);
}

void RBGLStringTexture::Blit(std::int32_t x, std::int32_t y) {
    const float h = static_cast<float>(LineHeight()) / 2.0f;
    const float bx = static_cast<float>(x) - h, by = static_cast<float>(y) - h - static_cast<float>(Ascent());
    // Near the ends of the integer range the corner no longer fits one.
    if (!FitsInt32(bx) || !FitsInt32(by)) return;
    // The casts drop the fraction toward zero, and are defined only for values in range, so the
    // check must come first.
    Texture()->Blit(static_cast<std::int32_t>(bx), static_cast<std::int32_t>(by));
}

} // namespace RBGL
