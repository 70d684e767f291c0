// Frame types and style masks as Qt window flags, case by case.
#include <gtest/gtest.h>

#include "ui/windows/WindowStyle.h"

namespace {

using namespace WindowStyle;

// Each row sets or clears one bit and must leave the others alone. Closable is worth 2,
// Miniaturizable 4 and Resizable 8, so 15 without Resizable is 7, and 1 with Closable is 3. The
// last two rows ask for a state the mask already has and expect it back unchanged.
TEST(WindowStyleMapping, StyleBitsChangeOneAtATime) {
    const struct {
        std::uint32_t mask, bit;
        bool on;
        std::uint32_t want;
    } cases[] = {
        {15, Resizable, false, 7}, {7, Resizable, true, 15},  {15, Closable, false, 13},
        {15, Miniaturizable, false, 11}, {1, Closable, true, 3}, {7, Resizable, false, 7},
        {15, Resizable, true, 15},
    };
    for (const auto& c : cases) EXPECT_EQ(WithBit(c.mask, c.bit, c.on), c.want) << c.mask << " bit " << c.bit;
}

// The title bit, worth 1, follows from the frame type, the other bits from the three settings: a
// floating frame with close and resize gives 1 + 2 + 8 = 11. The modal dialog and the plain box
// get no title bit, so the box with a close setting ends at 2.
TEST(WindowStyleMapping, TheLaidOutSettingsMakeTheFirstMask) {
    const struct {
        std::int32_t frame;
        bool close, minimize, resize;
        std::uint32_t want;
    } cases[] = {
        {FrameDocument, true, true, true, 15},    {FrameDocument, true, false, false, 3},
        {FrameMovableModal, false, false, false, 1}, {FrameFloating, true, false, true, 11},
        {FrameModalDialog, false, false, false, 0}, {FramePlainBox, true, false, false, 2},
        {FrameSheet, false, false, false, 1},      {FrameTextured, true, true, true, 15},
    };
    for (const auto& c : cases) EXPECT_EQ(InitialStyleMask(c.frame, c.close, c.minimize, c.resize), c.want) << c.frame;
}

TEST(WindowStyleMapping, FrameTypesAndMasksBecomeWindowFlags) {
    // CustomizeWindowHint switches off Qt's default title bar hints, so each button has to be
    // asked for by its own flag.
    const Qt::WindowFlags titled = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    const Qt::WindowFlags allButtons = Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    const struct {
        std::int32_t frame;
        std::uint32_t mask;
        // Zoom is passed beside the mask because no style bit carries it: mask 5 with zoom gives
        // minimize and maximize but no close button.
        bool zoom;
        Qt::WindowFlags want;
    } cases[] = {
        {FrameDocument, 15, true, Qt::Window | titled | allButtons},
        {FrameDocument, 7, true, Qt::Window | titled | allButtons},  // resizing is not a flag
        {FrameDocument, 1, false, Qt::Window | titled},
        {FrameDocument, 3, false, Qt::Window | titled | Qt::WindowCloseButtonHint},
        {FrameDocument, 5, true, Qt::Window | titled | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint},
        {FrameMovableModal, 1, false, Qt::Dialog | titled},
        {FrameModalDialog, 0, false, Qt::Dialog | Qt::CustomizeWindowHint},
        {FrameFloating, 3, false, Qt::Tool | titled | Qt::WindowCloseButtonHint},
        {FrameGlobalFloating, 3, false, Qt::Tool | Qt::WindowStaysOnTopHint | titled | Qt::WindowCloseButtonHint},
        {FramePlainBox, 0, false, Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint},
        {FrameShadowedBox, 0, false, Qt::Window | Qt::FramelessWindowHint | Qt::CustomizeWindowHint},
        {FrameSheet, 1, false, Qt::Dialog | titled},
        {FrameTextured, 15, true, Qt::Window | titled | allButtons},
        {FrameRounded, 1, false, Qt::Window | titled},
        {42, 1, false, Qt::Window | titled},  // unknown: a document window
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QtFlags(c.frame, c.mask, c.zoom), c.want) << "frame " << c.frame << " mask " << c.mask;
    }
}

// The title and button bits have no say here: 8 alone is resizable, while 7, with the three other
// bits set, is fixed.
TEST(WindowStyleMapping, OnlyTheResizableBitFreesTheSize) {
    EXPECT_FALSE(FixedSize(15));
    EXPECT_FALSE(FixedSize(8));
    EXPECT_TRUE(FixedSize(7));
    EXPECT_TRUE(FixedSize(0));
}

TEST(WindowStyleMapping, FloatingKindsAndModalKinds) {
    // Running over the whole range also catches a kind that is wrongly counted as floating or
    // modal, not just one that is left out.
    for (std::int32_t frame = 0; frame <= 9; ++frame) {
        EXPECT_EQ(IsFloating(frame), frame == 3 || frame == 7) << frame;
        const bool modal = frame == 1 || frame == 2 || frame == 8;
        EXPECT_EQ(ShowModality(frame), modal ? Qt::ApplicationModal : Qt::NonModal) << frame;
    }
}

} // namespace
