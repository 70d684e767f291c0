// String textures and text measuring. Expected sizes come from the resolved
// font's own metrics, never from fixed pixel counts.
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <tuple>

#include "gl/RBGLPicture.h"
#include "gl/RBGLStringTexture.h"
#include "platform/text/TextGraphics.h"

using namespace RBGL;

namespace {

// The tests set a string texture's measures and pixels against what Qt reports for the same font.
// ScoreFont builds that font through TextGraphics, and ScoreText gives a string texture the same
// name, size and weight. The two must be changed together, or the expected values describe another
// font. The later tests change a text after it has been measured or rendered, to show that kept
// results are dropped when they no longer fit.
QFont ScoreFont() {
    Framework::TextGraphics t;
    t.TextFont = "Arial";
    t.TextSize = 14;
    t.Bold = true;
    return t.Font();
}

// Each call returns a new object by value, so a test can change its text without affecting another
// case.
RBGLStringTexture ScoreText(const QString& text) {
    RBGLStringTexture s(text);
    s.SetFontName("Arial");
    s.SetFontSize(14);
    s.SetBold(true);
    return s;
}

} // namespace

TEST(TextFonts, ArialResolvesToAMetricCompatibleFontAtPixelSize) {
    const QFont f = ScoreFont();
    EXPECT_EQ(f.pixelSize(), 14);
    // QFont repeats what was asked for, while QFontInfo tells which font was really matched.
    // Liberation Sans has the same advance widths as Arial, so it can stand in for it.
    EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("Liberation Sans"))
        << "fonts-liberation2 must be installed (scripts/deps)";
    EXPECT_EQ(QFontInfo(f).pixelSize(), 14);
}

TEST(TextMeasures, StringTextureMeasuresWithTheFontMetrics) {
    auto s = ScoreText("Score: 12345");
    const QFontMetrics fm(ScoreFont());
    // The width keeps its fraction, so it is compared with the floating-point metrics; the heights
    // are whole pixels.
    EXPECT_DOUBLE_EQ(s.Width(), QFontMetricsF(ScoreFont()).horizontalAdvance("Score: 12345"));
    EXPECT_EQ(s.Ascent(), fm.ascent());
    EXPECT_EQ(s.LineHeight(), fm.height());
    EXPECT_EQ(s.Descent(), fm.height() - fm.ascent());
    EXPECT_EQ(s.Height(), fm.height()) << "one line, unwrapped";
}

TEST(TextMeasures, WrapWidthLimitsWidthAndWrapsHeight) {
    auto s = ScoreText("one two three four five six seven eight nine ten eleven twelve");
    const double full = s.Width();
    // The text has to be wider than the limit, otherwise wrapping at 100 would change nothing and
    // the height check would prove little.
    ASSERT_GT(full, 100);
    s.SetWrapWidth(100);
    // With a wrap width set, the width is that limit itself, not the length of the longest wrapped
    // line.
    EXPECT_EQ(s.Width(), 100.0);
    const QFontMetrics fm(ScoreFont());
    // The very tall rectangle leaves width as the only limit, so the height that comes back is
    // that of all the wrapped lines.
    const QRect wrapped = fm.boundingRect(QRect(0, 0, 100, 100000), Qt::TextWordWrap, s.Text());
    EXPECT_EQ(s.Height(), wrapped.height());
    EXPECT_GT(s.Height(), fm.height());
}

TEST(TextTextures, SettersDropTheTextureOnlyOnChange) {
    auto s = ScoreText("Lives");
    ASSERT_TRUE(s.Texture());
    // A case drops the texture when the new value counts as different. Text is compared with
    // regard to case, font names without it: "lives" replaces "Lives", but "ARIAL" is still
    // "Arial".
    struct Case {
        const char* name;
        std::function<void(RBGLStringTexture&)> set;
        bool drops;
    } cases[] = {
        {"same text", [](RBGLStringTexture& t) { t.SetText("Lives"); }, false},
        {"text differing in case", [](RBGLStringTexture& t) { t.SetText("lives"); }, true},
        {"same size", [](RBGLStringTexture& t) { t.SetFontSize(14); }, false},
        {"new size", [](RBGLStringTexture& t) { t.SetFontSize(12); }, true},
        {"same bold", [](RBGLStringTexture& t) { t.SetBold(true); }, false},
        {"italic", [](RBGLStringTexture& t) { t.SetItalic(true); }, true},
        {"underline", [](RBGLStringTexture& t) { t.SetUnderline(true); }, true},
        {"font name in another case", [](RBGLStringTexture& t) { t.SetFontName("ARIAL"); }, false},
        {"another font", [](RBGLStringTexture& t) { t.SetFontName("DejaVu Sans"); }, true},
        {"wrap width", [](RBGLStringTexture& t) { t.SetWrapWidth(50); }, true},
        {"condense", [](RBGLStringTexture& t) { t.SetCondense(true); }, true},
    };
    for (const auto& c : cases) {
        auto t = ScoreText("Lives");
        // The texture has to be built before the setter runs; without it HasTexture would be false
        // in every case, whatever the setter did.
        auto before = t.Texture();
        c.set(t);
        // HasTexture is asked before Texture is read again, because that read rebuilds the texture
        // and would hide the drop.
        EXPECT_EQ(!t.HasTexture(), c.drops) << c.name;
        if (c.drops) {
            EXPECT_NE(t.Texture(), before) << c.name << ": rebuilt at the next read";
        }
    }
    auto m = ScoreText("Lives");
    (void)m.Width();
    (void)m.Height();
    (void)m.Ascent();
    EXPECT_FALSE(m.HasTexture()) << "measuring never builds the texture";
}

TEST(TextTextures, TextureIsAlphaWithAHalfLineMarginAndGlyphsAtTheBaseline) {
    auto s = ScoreText("Score");
    auto tex = s.Texture();
    ASSERT_EQ(tex->Format(), RBGLPixelFormat::Alpha);
    const int lh = s.LineHeight();
    // Half a line of margin on both sides adds one line height. A text 37.2 wide with a line
    // height of 16 needs 53.2, taken up to 54 before the rounding to a power of two.
    EXPECT_EQ(tex->Width(), private_round_to_power_of_two(static_cast<std::uint32_t>(std::ceil(s.Width()) + lh)));
    EXPECT_EQ(tex->Height(), private_round_to_power_of_two(static_cast<std::uint32_t>(s.Height() + lh)));
    EXPECT_EQ(tex->Upscaling(), RBGLScalingMode::Nearest);
    // Ink lies inside the line box placed half a line in, and nowhere above it.
    const int W = static_cast<int>(tex->ActualWidth());
    // Row 0 is a valid position, so -1 stands for no ink found; inkLeft starts past the last
    // column so that any inked pixel lowers it.
    int inkTop = -1, inkBottom = -1, inkLeft = W;
    for (int y = 0; y < static_cast<int>(tex->ActualHeight()); ++y)
        for (int x = 0; x < W; ++x)
            if (tex->Data()[static_cast<size_t>(y) * W + x] > 128) {
                if (inkTop < 0) inkTop = y;
                inkBottom = y;
                inkLeft = std::min(inkLeft, x);
            }
    ASSERT_GE(inkTop, 0) << "the text was rendered";
    // With a line height of 16 and an ascent of 13, the baseline is at 8 + 13 = 21, and the lowest
    // ink must fall in rows 19 to 21.
    const int baseline = lh / 2 + s.Ascent();
    EXPECT_GE(inkTop, lh / 2);
    EXPECT_LE(inkBottom, baseline) << "no descenders in \"Score\"";
    EXPECT_GE(inkBottom, baseline - 2);
    // One pixel of slack lets the first glyph reach slightly into the left margin.
    EXPECT_GE(inkLeft, lh / 2 - 1);
    // Anti-aliased edges are partial alpha: no subpixel colour fringes.
    bool partial = false;
    for (std::uint8_t a : tex->Data()) partial = partial || (a > 0 && a < 255);
    EXPECT_TRUE(partial);
}

TEST(TextTextures, EmptyTextTextureIsOneLineSquare) {
    RBGLStringTexture s;
    s.SetFontSize(14);
    auto tex = s.Texture();
    // Empty text has no width, so only the margin of one line height is left to round.
    EXPECT_EQ(tex->Width(), private_round_to_power_of_two(static_cast<std::uint32_t>(s.LineHeight())));
    for (std::uint8_t a : tex->Data()) ASSERT_EQ(a, 0);
}

// What is measured of a text is kept while it stays, and measured again
// after any change: each setter's change shows in the measures at once.
TEST(TextMeasures, MeasuresFollowEveryChange) {
    // The four measures are gathered in one tuple, so a single comparison catches a stale value in
    // any of them.
    auto measures = [](const RBGLStringTexture& s) {
        return std::tuple(s.Width(), s.Height(), s.Ascent(), s.LineHeight());
    };
    const struct {
        const char* name;
        std::function<void(RBGLStringTexture&)> change;
    } changes[] = {
        {"text", [](RBGLStringTexture& s) { s.SetText("Possible Bonus: 1998 and more"); }},
        {"font", [](RBGLStringTexture& s) { s.SetFontName("DejaVu Serif"); }},
        {"size", [](RBGLStringTexture& s) { s.SetFontSize(24); }},
        {"bold", [](RBGLStringTexture& s) { s.SetBold(false); }},
        {"wrap width", [](RBGLStringTexture& s) { s.SetWrapWidth(40); }},
    };
    for (const auto& c : changes) {
        RBGLStringTexture s = ScoreText("Score: 120");
        const auto before = measures(s);
        // The first call may fill the kept values and this one may read them; both have to give
        // the same answer.
        EXPECT_EQ(measures(s), before) << c.name << ": measured again, the same";
        c.change(s);
        // This text gets the change before anything is measured, so no earlier result can linger
        // in it. A measure of s left over from before the change would differ from it.
        RBGLStringTexture fresh = ScoreText("Score: 120");
        c.change(fresh);
        EXPECT_EQ(measures(s), measures(fresh)) << c.name << ": as a text made with it measures";
        // Each change must move at least one measure; if it moved none, stale values would pass
        // the comparison above.
        EXPECT_NE(measures(s), before) << c.name;
    }
}
