#pragma once
// A window's kind and style as the window system sees them. The framework
// describes a window by its frame type and a style mask; Qt by window flags,
// a modality and a fixed or free size. This maps the one onto the other.
#include <Qt>
#include <cstdint>

namespace WindowStyle {

// Frame types.
inline constexpr std::int32_t FrameDocument = 0;
inline constexpr std::int32_t FrameMovableModal = 1;
inline constexpr std::int32_t FrameModalDialog = 2;
inline constexpr std::int32_t FrameFloating = 3;
inline constexpr std::int32_t FramePlainBox = 4;
inline constexpr std::int32_t FrameShadowedBox = 5;
inline constexpr std::int32_t FrameRounded = 6;
inline constexpr std::int32_t FrameGlobalFloating = 7;
inline constexpr std::int32_t FrameSheet = 8;
inline constexpr std::int32_t FrameTextured = 9;

// Style mask bits. The zoom button is not a bit: it is enabled or not.
inline constexpr std::uint32_t Titled = 1;
inline constexpr std::uint32_t Closable = 2;
inline constexpr std::uint32_t Miniaturizable = 4;
inline constexpr std::uint32_t Resizable = 8;

// Floating windows stay above the others and are hidden while a window is
// shown within another.
bool IsFloating(std::int32_t frame);

// Whether windows of this frame type carry a title bar.
bool HasTitleBar(std::int32_t frame);

// The style mask a window starts with from its laid-out settings.
std::uint32_t InitialStyleMask(std::int32_t frame, bool closeBox, bool minimizeButton, bool resizeable);

// The mask with the bit set or cleared, the other bits unchanged.
std::uint32_t WithBit(std::uint32_t mask, std::uint32_t bit, bool on);

// The Qt window flags for a frame type, style mask and zoom button. Unknown
// frame types are shown as document windows.
Qt::WindowFlags QtFlags(std::int32_t frame, std::uint32_t mask, bool zoomEnabled);

// The flags of a window that stands over another one of the program (its
// transient, kept above it): window systems keep only windows of a
// transient kind above their owner, so an ordinary window becomes a dialog,
// with the same title bar and buttons. Other kinds are kept as they are.
Qt::WindowFlags StandingOver(Qt::WindowFlags flags);

// Whether the window keeps a fixed size (the window system offers no resizing).
bool FixedSize(std::uint32_t mask);

// How a window of this frame type blocks the others when shown on its own:
// the modal kinds block the whole application, the others nothing.
Qt::WindowModality ShowModality(std::int32_t frame);

} // namespace WindowStyle
