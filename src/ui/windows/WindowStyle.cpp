/*
 * Turns a window's frame kind and features into Qt's window flags and modality. InitialStyleMask
 * gathers the features into a bit mask, WithBit answers a mask with one bit changed, and QtFlags
 * and FixedSize read the mask. Nothing is stored, so a caller must keep the mask and apply the
 * flags itself.
 */
#include "WindowStyle.h"

namespace WindowStyle {

bool IsFloating(std::int32_t frame) { return frame == FrameFloating || frame == FrameGlobalFloating; }

bool HasTitleBar(std::int32_t frame) {
    return frame != FrameModalDialog && frame != FramePlainBox && frame != FrameShadowedBox;
}

std::uint32_t InitialStyleMask(std::int32_t frame, bool closeBox, bool minimizeButton, bool resizeable) {
    // Only the title bar depends on the frame; the other bits follow the arguments, even for a
    // frame without a title bar.
    std::uint32_t mask = HasTitleBar(frame) ? Titled : 0;
    if (closeBox) mask |= Closable;
    if (minimizeButton) mask |= Miniaturizable;
    if (resizeable) mask |= Resizable;
    return mask;
}

std::uint32_t WithBit(std::uint32_t mask, std::uint32_t bit, bool on) { return on ? (mask | bit) : (mask & ~bit); }

// Zooming has no part in the mask here, so it is passed separately.
Qt::WindowFlags QtFlags(std::int32_t frame, std::uint32_t mask, bool zoomEnabled) {
    Qt::WindowFlags flags;
    switch (frame) {
    case FrameMovableModal:
    case FrameModalDialog:
    case FrameSheet: flags = Qt::Dialog; break;
    case FrameFloating: flags = Qt::Tool; break;
    case FrameGlobalFloating: flags = Qt::Tool | Qt::WindowStaysOnTopHint; break;
    case FramePlainBox:
    case FrameShadowedBox: flags = Qt::Window | Qt::FramelessWindowHint; break;
    // Frame numbers not named above become ordinary windows.
    default: flags = Qt::Window; break;
    }
    // Only the hints below: the window system adds no buttons of its own.
    flags |= Qt::CustomizeWindowHint;
    if (mask & Titled) flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    if (mask & Closable) flags |= Qt::WindowCloseButtonHint;
    if (mask & Miniaturizable) flags |= Qt::WindowMinimizeButtonHint;
    if (zoomEnabled) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

Qt::WindowFlags StandingOver(Qt::WindowFlags flags) {
    // Compares the whole type field, because Qt::Dialog and Qt::Tool contain the bit of Qt::Window
    // and would pass a test for that bit alone.
    if ((flags & Qt::WindowType_Mask) != Qt::Window) return flags;
    // Only the type changes; the title bar and button hints are kept.
    return (flags & ~Qt::WindowType_Mask) | Qt::Dialog;
}

bool FixedSize(std::uint32_t mask) { return (mask & Resizable) == 0; }

Qt::WindowModality ShowModality(std::int32_t frame) {
    switch (frame) {
    case FrameMovableModal:
    case FrameModalDialog:
    // Blocks input to the application's other windows, not just to the parent.
    case FrameSheet: return Qt::ApplicationModal;
    default: return Qt::NonModal;
    }
}

} // namespace WindowStyle
