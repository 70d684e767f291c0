/*
 * Checks the small helpers that the drawing code rests on: packing colours, rounding sizes to
 * powers of two, asking for a mask, building pixel format requests and turning window rectangles
 * into GL ones. They are called directly with plain values, with no GL context set up. The format
 * tests form a chain, in which options become an attribute list and the list becomes a
 * QSurfaceFormat.
 */
#include <gtest/gtest.h>

#include "gl/PlatformContext.h"
#include "gl/RBGL.h"
#include "gl/RBGLContext.h"

using namespace RBGL;

TEST(RBGLColour, RGBAReadsRRGGBBAA) {
    const RBGLColor c = RGBA(0xFF000080u);
    EXPECT_EQ(c.Red, 255);
    EXPECT_EQ(c.Green, 0);
    EXPECT_EQ(c.Blue, 0);
    EXPECT_EQ(c.Alpha, 128);
    EXPECT_EQ(RGBA(0x000000FFu), (RBGLColor{0, 0, 0, 255}));
    const RBGLColor d = RGBA(0x12345678u);
    // Handed to GL as bytes in memory: red first.
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&d)[0], 0x12);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&d)[3], 0x78);
}

TEST(RBGLColour, RGBColorDropsAlphaAndRoundTrips) {
    for (QRgb c : {0x000000u, 0xffffffu, 0x123456u, 0xfe0001u})
        for (std::uint8_t a : {0, 1, 128, 255}) EXPECT_EQ(RGBColor(RGBA(c, a)), c) << std::hex << c;
    EXPECT_EQ(RGBA(0xff8000u, 7).Alpha, 7);
}

TEST(RBGLPowerOfTwo, RoundsUpAndKeepsPowers) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {480, 512}, {640, 1024}, {1024, 1024}, {1025, 2048},
        {(1u << 30) - 1, 1u << 30}, {1u << 30, 1u << 30}, {(1u << 30) + 1, 1u << 31}, {1u << 31, 1u << 31}};
    for (const auto& [n, want] : cases) EXPECT_EQ(private_round_to_power_of_two(n), want) << n;
}

TEST(RBGLPowerOfTwo, EveryValueUpTo70000IsTheSmallestPowerNotBelow) {
    for (std::uint32_t n = 1; n <= 70000; ++n) {
        const std::uint32_t p = private_round_to_power_of_two(n);
        // A power of two has a single bit set, so p & (p - 1) is 0, and p / 2 < n rules out a
        // larger one than needed: 65 gives 128, as 64 is too small.
        ASSERT_TRUE((p & (p - 1)) == 0 && p >= n && p / 2 < n) << n << " -> " << p;
    }
}

TEST(RBGLPowerOfTwo, SizesWithoutA32BitPowerAreRefused) {
    // Above 2^31 the next power would be 2^32, which does not fit; zero is refused too.
    for (std::uint32_t n : {0u, (1u << 31) + 1, 0xffffffffu})
        EXPECT_THROW(private_round_to_power_of_two(n), RBGLException) << n;
}

TEST(RBGLMask, HasMaskDoesNotCreateOne) {
    auto p = Framework::Picture::New(4, 4);
    EXPECT_FALSE(private_has_mask(p));
    EXPECT_FALSE(p->HasMask());
    p->Mask(true);
    EXPECT_TRUE(private_has_mask(p));
    EXPECT_THROW(private_has_mask(nullptr), Framework::NilObjectException);
}

TEST(RBGLPixelFormatRequest, AttributeLists) {
    struct Case {
        RBGLContextOptions options;
        bool offscreen;
        // Key and value pairs after a leading 4, closed by a 0. The pairs 55 and 56 appear only
        // when samples are asked for.
        std::vector<std::uint32_t> list;
    } cases[] = {
        {{}, false, {4, 12, 0, 13, 0, 14, 0, 15, 0, 16, 0, 17, 0, 0}},
        {{4, 24, 8, 0}, false, {4, 12, 24, 13, 8, 14, 0, 15, 0, 16, 0, 17, 0, 55, 1, 56, 4, 0}},
        {{0, 0, 0, 7}, false, {4, 12, 0, 13, 0, 14, 1, 15, 1, 16, 1, 17, 1, 0}},
        {{0, 0, 0, 3}, false, {4, 12, 0, 13, 0, 14, 0, 15, 0, 16, 0, 17, 0, 0}},
        {{2, 0, 0, 0}, true, {4, 12, 0, 13, 0, 14, 0, 15, 0, 16, 0, 17, 0, 90, 53, 55, 1, 56, 2, 0}},
    };
    for (const auto& c : cases) EXPECT_EQ(AttributeList(c.options, c.offscreen), c.list);
}

TEST(RBGLPixelFormatRequest, FormatIsA21CompatibilityContextWithTheRequest) {
    const QSurfaceFormat f = FormatFromAttributes(AttributeList({4, 24, 8, 0}, true));
    EXPECT_EQ(f.profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_EQ(f.majorVersion(), 2);
    EXPECT_EQ(f.minorVersion(), 1);
    EXPECT_EQ(f.depthBufferSize(), 24);
    EXPECT_EQ(f.stencilBufferSize(), 8);
    EXPECT_EQ(f.samples(), 4);
    const QSurfaceFormat plain = FormatFromAttributes(AttributeList({}, false));
    EXPECT_EQ(plain.depthBufferSize(), 0);
    // Qt reports -1 for a sample count that was never set, so zero or less means none.
    EXPECT_LE(plain.samples(), 0);
}

TEST(RBGLContextGeometry, BufferRectangleCountsFromTheWindowBottom) {
    // The lower edge is measured from below: 600 - 20 - 480 = 100.
    EXPECT_EQ(RBGLContext::BufferRect({10, 20, 640, 480}, 600), (GLIntRect{10, 100, 640, 480}));
    // The 30 rows above the window are cut off, leaving 450, and 400 - 450 = -50.
    EXPECT_EQ(RBGLContext::BufferRect({0, -30, 100, 480}, 400), (GLIntRect{0, -50, 100, 450}));
}
