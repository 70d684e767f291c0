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

// The macOS virtual key codes of an ANSI keyboard, named after the key in
// that place on a US layout.
namespace KeyCode {
inline constexpr int A = 0x00;
inline constexpr int S = 0x01;
inline constexpr int D = 0x02;
inline constexpr int F = 0x03;
inline constexpr int H = 0x04;
inline constexpr int G = 0x05;
inline constexpr int Z = 0x06;
inline constexpr int X = 0x07;
inline constexpr int C = 0x08;
inline constexpr int V = 0x09;
inline constexpr int B = 0x0B;
inline constexpr int Q = 0x0C;
inline constexpr int W = 0x0D;
inline constexpr int E = 0x0E;
inline constexpr int R = 0x0F;
inline constexpr int Y = 0x10;
inline constexpr int T = 0x11;
inline constexpr int Digit1 = 0x12;
inline constexpr int Digit2 = 0x13;
inline constexpr int Digit3 = 0x14;
inline constexpr int Digit4 = 0x15;
inline constexpr int Digit6 = 0x16;
inline constexpr int Digit5 = 0x17;
inline constexpr int Equal = 0x18;
inline constexpr int Digit9 = 0x19;
inline constexpr int Digit7 = 0x1A;
inline constexpr int Minus = 0x1B;
inline constexpr int Digit8 = 0x1C;
inline constexpr int Digit0 = 0x1D;
inline constexpr int RightBracket = 0x1E;
inline constexpr int O = 0x1F;
inline constexpr int U = 0x20;
inline constexpr int LeftBracket = 0x21;
inline constexpr int I = 0x22;
inline constexpr int P = 0x23;
inline constexpr int Return = 0x24;
inline constexpr int L = 0x25;
inline constexpr int J = 0x26;
inline constexpr int Quote = 0x27;
inline constexpr int K = 0x28;
inline constexpr int Semicolon = 0x29;
inline constexpr int Backslash = 0x2A;
inline constexpr int Comma = 0x2B;
inline constexpr int Slash = 0x2C;
inline constexpr int N = 0x2D;
inline constexpr int M = 0x2E;
inline constexpr int Period = 0x2F;
inline constexpr int Tab = 0x30;
inline constexpr int Space = 0x31;
inline constexpr int Grave = 0x32;
inline constexpr int Delete = 0x33;
inline constexpr int Escape = 0x35;
inline constexpr int RightCommand = 0x36;
inline constexpr int Command = 0x37;
inline constexpr int Shift = 0x38;
inline constexpr int CapsLock = 0x39;
inline constexpr int Option = 0x3A;
inline constexpr int Control = 0x3B;
inline constexpr int RightShift = 0x3C;
inline constexpr int RightOption = 0x3D;
inline constexpr int RightControl = 0x3E;
inline constexpr int Function = 0x3F;
inline constexpr int F17 = 0x40;
inline constexpr int KeypadDecimal = 0x41;
inline constexpr int KeypadMultiply = 0x43;
inline constexpr int KeypadPlus = 0x45;
inline constexpr int KeypadClear = 0x47;
inline constexpr int VolumeUp = 0x48;
inline constexpr int VolumeDown = 0x49;
inline constexpr int Mute = 0x4A;
inline constexpr int KeypadDivide = 0x4B;
inline constexpr int KeypadEnter = 0x4C;
inline constexpr int KeypadMinus = 0x4E;
inline constexpr int F18 = 0x4F;
inline constexpr int F19 = 0x50;
inline constexpr int KeypadEquals = 0x51;
inline constexpr int Keypad0 = 0x52;
inline constexpr int Keypad1 = 0x53;
inline constexpr int Keypad2 = 0x54;
inline constexpr int Keypad3 = 0x55;
inline constexpr int Keypad4 = 0x56;
inline constexpr int Keypad5 = 0x57;
inline constexpr int Keypad6 = 0x58;
inline constexpr int Keypad7 = 0x59;
inline constexpr int F20 = 0x5A;
inline constexpr int Keypad8 = 0x5B;
inline constexpr int Keypad9 = 0x5C;
inline constexpr int F5 = 0x60;
inline constexpr int F6 = 0x61;
inline constexpr int F7 = 0x62;
inline constexpr int F3 = 0x63;
inline constexpr int F8 = 0x64;
inline constexpr int F9 = 0x65;
inline constexpr int F11 = 0x67;
inline constexpr int F13 = 0x69;
inline constexpr int F16 = 0x6A;
inline constexpr int F14 = 0x6B;
inline constexpr int F10 = 0x6D;
inline constexpr int F12 = 0x6F;
inline constexpr int F15 = 0x71;
inline constexpr int Help = 0x72;
inline constexpr int Home = 0x73;
inline constexpr int PageUp = 0x74;
inline constexpr int ForwardDelete = 0x75;
inline constexpr int F4 = 0x76;
inline constexpr int End = 0x77;
inline constexpr int F2 = 0x78;
inline constexpr int PageDown = 0x79;
inline constexpr int F1 = 0x7A;
inline constexpr int Left = 0x7B;
inline constexpr int Right = 0x7C;
inline constexpr int Down = 0x7D;
inline constexpr int Up = 0x7E;
} // namespace KeyCode

class Keyboard {
public:
    // Starts following key events (once per application object). Needs the
    // application object; does nothing without one.
    static void Install();

    // Whether the key with this macOS virtual key code is held now.
    static bool AsyncKeyDown(int macKeyCode);
    // Command is Ctrl here, as the program's Command shortcuts are; Option
    // is Alt. (KeyTest of the Command key's own code reads the key in its
    // place, the Super key.)
    static bool AsyncCommandKey();
    static bool AsyncShiftKey();
    static bool AsyncOptionKey();

    // Releases every key and modifier; a press not yet read is forgotten.
    static void Clear();

    // How many fresh presses (a key going down, never an auto-repeat) there
    // have been so far. A reader that polls the keys now and then keeps the
    // count of its last poll and asks PressedSince, so a key pressed and
    // released between two polls is not lost.
    static std::uint64_t PressCount();
    // Whether the key went down afresh after the press with that count.
    static bool PressedSince(int macKeyCode, std::uint64_t pressCount);

    // Synthetic input, as if the key went down or up (tests, replays).
    static void Press(int macKeyCode);
    static void Release(int macKeyCode);
    static void SetModifiers(Qt::KeyboardModifiers modifiers);

    // The macOS code of a key event, or -1 for a key with none. A native
    // scan code (X keycode, evdev + 8) decides where there is one; events
    // without one (synthesised) fall back to the Qt key and, for the keypad,
    // its keypad flag, read as a US layout.
    static int MacKeyCode(const QKeyEvent& event);
    static int MacKeyCodeForScanCode(std::uint32_t nativeScanCode);
    static int MacKeyCodeForQtKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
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
