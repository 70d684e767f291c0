#pragma once
// The asynchronous keyboard and mouse state the game polls, by macOS virtual
// key code. Linux only reports keys as events, so an application event filter
// keeps the state: keys by physical position (the native scan code), so W, A,
// S and D sit in the same place on any layout; auto-repeat never counts as a
// fresh press; everything is released when the application loses focus.
#include <QKeyEvent>
#include <Qt>
#include <cstdint>

namespace Framework {

// The macOS virtual key codes the program uses.
namespace KeyCode {
inline constexpr int A = 0;
inline constexpr int S = 1;
inline constexpr int D = 2;
inline constexpr int Q = 12;
inline constexpr int W = 13;
inline constexpr int R = 15;
inline constexpr int Return = 36;
inline constexpr int Space = 49;
inline constexpr int Escape = 53;
inline constexpr int KeypadEnter = 76;
inline constexpr int Left = 123;
inline constexpr int Right = 124;
inline constexpr int Down = 125;
inline constexpr int Up = 126;
} // namespace KeyCode

class Keyboard {
public:
    // Starts following key events (once per application object). Needs the
    // application object; does nothing without one.
    static void Install();

    // Whether the key with this macOS virtual key code is held now.
    static bool AsyncKeyDown(int macKeyCode);
    // Command is Ctrl here; Option is Alt.
    static bool AsyncCommandKey();
    static bool AsyncShiftKey();
    static bool AsyncOptionKey();

    // Releases every key and modifier.
    static void Clear();

    // Synthetic input, as if the key went down or up (tests, replays).
    static void Press(int macKeyCode);
    static void Release(int macKeyCode);
    static void SetModifiers(Qt::KeyboardModifiers modifiers);

    // The macOS code of a key event, or -1 for keys the program does not use.
    // A native scan code (X keycode, evdev + 8) decides where there is one;
    // events without one (synthesised) fall back to the Qt key.
    static int MacKeyCode(const QKeyEvent& event);
    static int MacKeyCodeForScanCode(std::uint32_t nativeScanCode);
    static int MacKeyCodeForQtKey(int qtKey);
};

// The mouse button state, as the framework's System.MouseDown.
class Mouse {
public:
    // Whether any mouse button is held now.
    static bool AsyncButtonDown();
    // Synthetic input (tests).
    static void SetButtonDown(bool down);
};

} // namespace Framework
