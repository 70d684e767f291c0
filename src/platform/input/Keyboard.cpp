/*
 * Turns the application's key and mouse events into a held-or-released state that callers can
 * poll. A filter on the application object sees events before their receivers, translates keys to
 * macOS virtual key codes through lookup tables and records them in one State, which the polling
 * functions read after making sure the filter is installed. Modifiers are kept apart from the
 * keys, as flags taken from the events. Fresh presses get rising numbers, so a slow reader can
 * still find a press that began and ended between two polls. Losing focus clears all but the press
 * count. Synthetic input writes to the same State without events.
 */
#include "Keyboard.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <array>
#include <bitset>
#include <linux/input-event-codes.h>

#include "platform/app/ProcessState.h"

namespace Framework {
namespace {

// Sizes the key set and the press table and bounds each index into them. The highest code in
// KeyCode is Up, 0x7E = 126, so the named codes fit; a code of 128 or more would need a larger
// count.
constexpr int kCodeCount = 128;
// Other flags, such as the keypad or Meta flag, are masked out before modifiers are stored.
constexpr Qt::KeyboardModifiers kTracked = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

// One record for the whole process, indexed by macOS key code. Keys that translate to the same
// code, such as F13 and Print Screen, share one entry here.
struct State {
    std::bitset<kCodeCount> keys;
    // Held separately from the key bits: setting a key bit does not change these flags, nor the
    // other way round.
    Qt::KeyboardModifiers modifiers;
    bool mouse = false;
    // Fresh presses so far, and the number of each key's latest one (0: none
    // since the last clear).
    std::uint64_t presses = 0;
    std::array<std::uint64_t, kCodeCount> lastPress{};
};

State& Current() { return ProcessState::Get<State>(); }

// Everything is released and no press is pending; the count goes on, so a
// reader's earlier count stays comparable.
void ClearState() {
    State& s = Current();
    // Saved across the reset because readers compare against it. If a reader holds 7 and the count
    // restarted at 0, the next press would be number 1, not above 7, and PressedSince would miss
    // it; kept, the next press is number 8.
    const std::uint64_t presses = s.presses;
    s = State{};
    s.presses = presses;
}

// Tells OnKey whether the key is itself a tracked modifier. Keys such as Meta and AltGr give
// NoModifier, so their events are handled like those of ordinary keys.
Qt::KeyboardModifier ModifierOfKey(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    default: return Qt::NoModifier;
    }
}

// Each key of an ANSI keyboard: the Linux evdev code it sends and its macOS
// code, so a key reads the same wherever the layout puts its letter. PC keys
// with no ANSI Mac twin count as the Mac key in their place.
struct KeyPlace {
    std::uint32_t evdev;
    int mac;
};
// MacKeyCodeForScanCode searches this from the top and takes the first match, so an evdev code
// should appear once, while a macOS code may be the target of several keys. On a French layout the
// key that types A sits at KEY_Q, and so counts as KeyCode::Q.
constexpr KeyPlace kPlaces[] = {
    {KEY_A, KeyCode::A}, {KEY_S, KeyCode::S}, {KEY_D, KeyCode::D}, {KEY_F, KeyCode::F},
    {KEY_H, KeyCode::H}, {KEY_G, KeyCode::G}, {KEY_Z, KeyCode::Z}, {KEY_X, KeyCode::X},
    {KEY_C, KeyCode::C}, {KEY_V, KeyCode::V}, {KEY_B, KeyCode::B}, {KEY_Q, KeyCode::Q},
    {KEY_W, KeyCode::W}, {KEY_E, KeyCode::E}, {KEY_R, KeyCode::R}, {KEY_Y, KeyCode::Y},
    {KEY_T, KeyCode::T}, {KEY_O, KeyCode::O}, {KEY_U, KeyCode::U}, {KEY_I, KeyCode::I},
    {KEY_P, KeyCode::P}, {KEY_L, KeyCode::L}, {KEY_J, KeyCode::J}, {KEY_K, KeyCode::K},
    {KEY_N, KeyCode::N}, {KEY_M, KeyCode::M},
    {KEY_1, KeyCode::Digit1}, {KEY_2, KeyCode::Digit2}, {KEY_3, KeyCode::Digit3}, {KEY_4, KeyCode::Digit4},
    {KEY_5, KeyCode::Digit5}, {KEY_6, KeyCode::Digit6}, {KEY_7, KeyCode::Digit7}, {KEY_8, KeyCode::Digit8},
    {KEY_9, KeyCode::Digit9}, {KEY_0, KeyCode::Digit0},
    {KEY_EQUAL, KeyCode::Equal}, {KEY_MINUS, KeyCode::Minus}, {KEY_RIGHTBRACE, KeyCode::RightBracket},
    {KEY_LEFTBRACE, KeyCode::LeftBracket}, {KEY_APOSTROPHE, KeyCode::Quote}, {KEY_SEMICOLON, KeyCode::Semicolon},
    {KEY_BACKSLASH, KeyCode::Backslash}, {KEY_COMMA, KeyCode::Comma}, {KEY_SLASH, KeyCode::Slash},
    {KEY_DOT, KeyCode::Period}, {KEY_GRAVE, KeyCode::Grave},
    {KEY_ENTER, KeyCode::Return}, {KEY_TAB, KeyCode::Tab}, {KEY_SPACE, KeyCode::Space},
    {KEY_BACKSPACE, KeyCode::Delete}, {KEY_ESC, KeyCode::Escape},
    {KEY_LEFTMETA, KeyCode::Command}, {KEY_RIGHTMETA, KeyCode::RightCommand}, {KEY_LEFTSHIFT, KeyCode::Shift},
    {KEY_RIGHTSHIFT, KeyCode::RightShift}, {KEY_CAPSLOCK, KeyCode::CapsLock}, {KEY_LEFTALT, KeyCode::Option},
    {KEY_RIGHTALT, KeyCode::RightOption}, {KEY_LEFTCTRL, KeyCode::Control}, {KEY_RIGHTCTRL, KeyCode::RightControl},
    {KEY_FN, KeyCode::Function},
    {KEY_F1, KeyCode::F1}, {KEY_F2, KeyCode::F2}, {KEY_F3, KeyCode::F3}, {KEY_F4, KeyCode::F4},
    {KEY_F5, KeyCode::F5}, {KEY_F6, KeyCode::F6}, {KEY_F7, KeyCode::F7}, {KEY_F8, KeyCode::F8},
    {KEY_F9, KeyCode::F9}, {KEY_F10, KeyCode::F10}, {KEY_F11, KeyCode::F11}, {KEY_F12, KeyCode::F12},
    {KEY_F13, KeyCode::F13}, {KEY_F14, KeyCode::F14}, {KEY_F15, KeyCode::F15}, {KEY_F16, KeyCode::F16},
    {KEY_F17, KeyCode::F17}, {KEY_F18, KeyCode::F18}, {KEY_F19, KeyCode::F19}, {KEY_F20, KeyCode::F20},
    // Print Screen, Scroll Lock and Pause sit where F13 to F15 do.
    {KEY_SYSRQ, KeyCode::F13}, {KEY_SCROLLLOCK, KeyCode::F14}, {KEY_PAUSE, KeyCode::F15},
    {KEY_KP0, KeyCode::Keypad0}, {KEY_KP1, KeyCode::Keypad1}, {KEY_KP2, KeyCode::Keypad2},
    {KEY_KP3, KeyCode::Keypad3}, {KEY_KP4, KeyCode::Keypad4}, {KEY_KP5, KeyCode::Keypad5},
    {KEY_KP6, KeyCode::Keypad6}, {KEY_KP7, KeyCode::Keypad7}, {KEY_KP8, KeyCode::Keypad8},
    {KEY_KP9, KeyCode::Keypad9}, {KEY_KPDOT, KeyCode::KeypadDecimal}, {KEY_KPASTERISK, KeyCode::KeypadMultiply},
    {KEY_KPPLUS, KeyCode::KeypadPlus}, {KEY_KPMINUS, KeyCode::KeypadMinus}, {KEY_KPSLASH, KeyCode::KeypadDivide},
    {KEY_KPEQUAL, KeyCode::KeypadEquals}, {KEY_KPENTER, KeyCode::KeypadEnter},
    // Num Lock sits where Clear does.
    {KEY_NUMLOCK, KeyCode::KeypadClear}, {KEY_CLEAR, KeyCode::KeypadClear},
    // Insert sits where Help does.
    {KEY_INSERT, KeyCode::Help}, {KEY_HELP, KeyCode::Help},
    {KEY_HOME, KeyCode::Home}, {KEY_PAGEUP, KeyCode::PageUp}, {KEY_DELETE, KeyCode::ForwardDelete},
    {KEY_END, KeyCode::End}, {KEY_PAGEDOWN, KeyCode::PageDown},
    {KEY_LEFT, KeyCode::Left}, {KEY_RIGHT, KeyCode::Right}, {KEY_DOWN, KeyCode::Down}, {KEY_UP, KeyCode::Up},
    {KEY_VOLUMEUP, KeyCode::VolumeUp}, {KEY_VOLUMEDOWN, KeyCode::VolumeDown}, {KEY_MUTE, KeyCode::Mute},
};

// Synthesised events carry no scan code: their Qt key, read as a US layout,
// names the place instead.
struct QtKeyPlace {
    int qtKey;
    int mac;
};
// With Shift down, a Qt key names the symbol rather than the key, so both symbols of a key lead to
// one place: Key_1 and Key_Exclam both give Digit1. Without the second entry, a shifted synthetic
// key would find no code.
constexpr QtKeyPlace kQtKeys[] = {
    {Qt::Key_A, KeyCode::A}, {Qt::Key_S, KeyCode::S}, {Qt::Key_D, KeyCode::D}, {Qt::Key_F, KeyCode::F},
    {Qt::Key_H, KeyCode::H}, {Qt::Key_G, KeyCode::G}, {Qt::Key_Z, KeyCode::Z}, {Qt::Key_X, KeyCode::X},
    {Qt::Key_C, KeyCode::C}, {Qt::Key_V, KeyCode::V}, {Qt::Key_B, KeyCode::B}, {Qt::Key_Q, KeyCode::Q},
    {Qt::Key_W, KeyCode::W}, {Qt::Key_E, KeyCode::E}, {Qt::Key_R, KeyCode::R}, {Qt::Key_Y, KeyCode::Y},
    {Qt::Key_T, KeyCode::T}, {Qt::Key_O, KeyCode::O}, {Qt::Key_U, KeyCode::U}, {Qt::Key_I, KeyCode::I},
    {Qt::Key_P, KeyCode::P}, {Qt::Key_L, KeyCode::L}, {Qt::Key_J, KeyCode::J}, {Qt::Key_K, KeyCode::K},
    {Qt::Key_N, KeyCode::N}, {Qt::Key_M, KeyCode::M},
    {Qt::Key_1, KeyCode::Digit1}, {Qt::Key_2, KeyCode::Digit2}, {Qt::Key_3, KeyCode::Digit3},
    {Qt::Key_4, KeyCode::Digit4}, {Qt::Key_5, KeyCode::Digit5}, {Qt::Key_6, KeyCode::Digit6},
    {Qt::Key_7, KeyCode::Digit7}, {Qt::Key_8, KeyCode::Digit8}, {Qt::Key_9, KeyCode::Digit9},
    {Qt::Key_0, KeyCode::Digit0},
    // The shifted symbols of the digit row.
    {Qt::Key_Exclam, KeyCode::Digit1}, {Qt::Key_At, KeyCode::Digit2}, {Qt::Key_NumberSign, KeyCode::Digit3},
    {Qt::Key_Dollar, KeyCode::Digit4}, {Qt::Key_Percent, KeyCode::Digit5}, {Qt::Key_AsciiCircum, KeyCode::Digit6},
    {Qt::Key_Ampersand, KeyCode::Digit7}, {Qt::Key_Asterisk, KeyCode::Digit8}, {Qt::Key_ParenLeft, KeyCode::Digit9},
    {Qt::Key_ParenRight, KeyCode::Digit0},
    {Qt::Key_Equal, KeyCode::Equal}, {Qt::Key_Plus, KeyCode::Equal}, {Qt::Key_Minus, KeyCode::Minus},
    {Qt::Key_Underscore, KeyCode::Minus}, {Qt::Key_BracketRight, KeyCode::RightBracket},
    {Qt::Key_BraceRight, KeyCode::RightBracket}, {Qt::Key_BracketLeft, KeyCode::LeftBracket},
    {Qt::Key_BraceLeft, KeyCode::LeftBracket}, {Qt::Key_Apostrophe, KeyCode::Quote},
    {Qt::Key_QuoteDbl, KeyCode::Quote}, {Qt::Key_Semicolon, KeyCode::Semicolon}, {Qt::Key_Colon, KeyCode::Semicolon},
    {Qt::Key_Backslash, KeyCode::Backslash}, {Qt::Key_Bar, KeyCode::Backslash}, {Qt::Key_Comma, KeyCode::Comma},
    {Qt::Key_Less, KeyCode::Comma}, {Qt::Key_Slash, KeyCode::Slash}, {Qt::Key_Question, KeyCode::Slash},
    {Qt::Key_Period, KeyCode::Period}, {Qt::Key_Greater, KeyCode::Period}, {Qt::Key_QuoteLeft, KeyCode::Grave},
    {Qt::Key_AsciiTilde, KeyCode::Grave},
    {Qt::Key_Return, KeyCode::Return}, {Qt::Key_Tab, KeyCode::Tab}, {Qt::Key_Backtab, KeyCode::Tab},
    {Qt::Key_Space, KeyCode::Space}, {Qt::Key_Backspace, KeyCode::Delete}, {Qt::Key_Escape, KeyCode::Escape},
    // Qt names the keypad's Enter key Key_Enter, with or without the keypad
    // flag.
    {Qt::Key_Enter, KeyCode::KeypadEnter},
    {Qt::Key_Meta, KeyCode::Command}, {Qt::Key_Super_L, KeyCode::Command}, {Qt::Key_Super_R, KeyCode::RightCommand},
    {Qt::Key_Shift, KeyCode::Shift}, {Qt::Key_CapsLock, KeyCode::CapsLock}, {Qt::Key_Alt, KeyCode::Option},
    {Qt::Key_AltGr, KeyCode::RightOption}, {Qt::Key_Control, KeyCode::Control},
    {Qt::Key_F1, KeyCode::F1}, {Qt::Key_F2, KeyCode::F2}, {Qt::Key_F3, KeyCode::F3}, {Qt::Key_F4, KeyCode::F4},
    {Qt::Key_F5, KeyCode::F5}, {Qt::Key_F6, KeyCode::F6}, {Qt::Key_F7, KeyCode::F7}, {Qt::Key_F8, KeyCode::F8},
    {Qt::Key_F9, KeyCode::F9}, {Qt::Key_F10, KeyCode::F10}, {Qt::Key_F11, KeyCode::F11},
    {Qt::Key_F12, KeyCode::F12}, {Qt::Key_F13, KeyCode::F13}, {Qt::Key_F14, KeyCode::F14},
    {Qt::Key_F15, KeyCode::F15}, {Qt::Key_F16, KeyCode::F16}, {Qt::Key_F17, KeyCode::F17},
    {Qt::Key_F18, KeyCode::F18}, {Qt::Key_F19, KeyCode::F19}, {Qt::Key_F20, KeyCode::F20},
    {Qt::Key_Print, KeyCode::F13}, {Qt::Key_ScrollLock, KeyCode::F14}, {Qt::Key_Pause, KeyCode::F15},
    {Qt::Key_NumLock, KeyCode::KeypadClear}, {Qt::Key_Clear, KeyCode::KeypadClear},
    {Qt::Key_Insert, KeyCode::Help}, {Qt::Key_Help, KeyCode::Help}, {Qt::Key_Home, KeyCode::Home},
    {Qt::Key_PageUp, KeyCode::PageUp}, {Qt::Key_Delete, KeyCode::ForwardDelete}, {Qt::Key_End, KeyCode::End},
    {Qt::Key_PageDown, KeyCode::PageDown},
    {Qt::Key_Left, KeyCode::Left}, {Qt::Key_Right, KeyCode::Right}, {Qt::Key_Down, KeyCode::Down},
    {Qt::Key_Up, KeyCode::Up},
    {Qt::Key_VolumeUp, KeyCode::VolumeUp}, {Qt::Key_VolumeDown, KeyCode::VolumeDown},
    {Qt::Key_VolumeMute, KeyCode::Mute},
};

// Keys that carry the keypad flag; with Num Lock off the keypad's digits
// arrive as the arrows and editing keys printed on them.
constexpr QtKeyPlace kKeypadQtKeys[] = {
    {Qt::Key_0, KeyCode::Keypad0}, {Qt::Key_1, KeyCode::Keypad1}, {Qt::Key_2, KeyCode::Keypad2},
    {Qt::Key_3, KeyCode::Keypad3}, {Qt::Key_4, KeyCode::Keypad4}, {Qt::Key_5, KeyCode::Keypad5},
    {Qt::Key_6, KeyCode::Keypad6}, {Qt::Key_7, KeyCode::Keypad7}, {Qt::Key_8, KeyCode::Keypad8},
    {Qt::Key_9, KeyCode::Keypad9},
    {Qt::Key_Insert, KeyCode::Keypad0}, {Qt::Key_End, KeyCode::Keypad1}, {Qt::Key_Down, KeyCode::Keypad2},
    {Qt::Key_PageDown, KeyCode::Keypad3}, {Qt::Key_Left, KeyCode::Keypad4}, {Qt::Key_Clear, KeyCode::Keypad5},
    {Qt::Key_Right, KeyCode::Keypad6}, {Qt::Key_Home, KeyCode::Keypad7}, {Qt::Key_Up, KeyCode::Keypad8},
    {Qt::Key_PageUp, KeyCode::Keypad9},
    {Qt::Key_Period, KeyCode::KeypadDecimal}, {Qt::Key_Comma, KeyCode::KeypadDecimal},
    {Qt::Key_Delete, KeyCode::KeypadDecimal}, {Qt::Key_Asterisk, KeyCode::KeypadMultiply},
    {Qt::Key_Plus, KeyCode::KeypadPlus}, {Qt::Key_Minus, KeyCode::KeypadMinus}, {Qt::Key_Slash, KeyCode::KeypadDivide},
    {Qt::Key_Equal, KeyCode::KeypadEquals}, {Qt::Key_Enter, KeyCode::KeypadEnter},
    {Qt::Key_NumLock, KeyCode::KeypadClear},
};

// The single place where key bits change, for real and synthetic input alike. Codes outside 0 to
// 127 are dropped, which includes the -1 that the translation gives for an unknown key.
void SetKey(int code, bool down) {
    if (code < 0 || code >= kCodeCount) return;
    State& s = Current();
    // The count is raised before it is stored, so the first press is number 1 and 0 stays free to
    // mean no press. A release leaves the number alone; that is how a press already over can still
    // be found.
    const auto index = static_cast<std::size_t>(code);
    // Only a key that was up goes down afresh: a shortcut check and its key
    // press report the same press twice.
    if (down && !s.keys.test(index)) s.lastPress[index] = ++s.presses;
    s.keys.set(index, down);
}

// Updates the key bit and the modifier flags from one event. A key without a macOS code changes no
// bit, yet its event still refreshes the modifiers.
void OnKey(const QKeyEvent& e, bool down) {
    // X11 sends release/press pairs while a key repeats; neither is news.
    if (e.isAutoRepeat()) return;
    State& s = Current();
    SetKey(Keyboard::MacKeyCode(e), down);
    // A modifier key sets or clears its own flag by the direction of the event. For other keys the
    // event's flags replace the stored ones, which also corrects a stale flag: if Ctrl is still
    // marked but the next letter arrives without it, the mark goes.
    if (const Qt::KeyboardModifier m = ModifierOfKey(e.key()); m != Qt::NoModifier)
        // A modifier's own event may or may not carry its flag yet.
        s.modifiers.setFlag(m, down);
    else
        s.modifiers = e.modifiers() & kTracked;
}

// Only observes: it feeds the State and lets events go on to their receivers.
class InputFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Being installed on the application object, this runs for events to its objects, so one
    // physical press can pass through more than once on its way to a widget. That does no harm,
    // since setting a bit again is not a fresh press and a repeated release finds the bit already
    // clear.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        // An ordinary key comes twice, first as ShortcutOverride and then as KeyPress; the second
        // finds the bit set and adds no press.
        case QEvent::KeyPress:
        // A key that triggers a shortcut (Ctrl+Q) never arrives as KeyPress.
        case QEvent::ShortcutOverride:
            OnKey(*static_cast<QKeyEvent*>(event), true);
            break;
        case QEvent::KeyRelease: OnKey(*static_cast<QKeyEvent*>(event), false); break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // For a release, buttons() no longer includes the button that went up, so with left
            // and right held, letting go of left still leaves this true. Moves are read too, so a
            // missed press or release is corrected at the next movement.
            Current().mouse = static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton;
            break;
        // Releases that happen while another application has focus are never
        // seen, so nothing may stay held across a focus change.
        case QEvent::WindowDeactivate:
        case QEvent::ApplicationDeactivate: ClearState(); break;
        // The filter sees events for other objects as well; only the application's own state
        // change matters, and only when the new state is not active. Becoming active again clears
        // nothing.
        case QEvent::ApplicationStateChange:
            if (QCoreApplication* app = QCoreApplication::instance();
                app && watched == app && qGuiApp && qGuiApp->applicationState() != Qt::ApplicationActive)
                ClearState();
            break;
        default: break;
        }
        // Returning true would swallow the event, and the program's windows would get no keyboard
        // or mouse input.
        return false;
    }
};

// Tied to the application object, not to the state it feeds.
QPointer<InputFilter>& Installed() {
    // The filter is a child of the application object and dies with it; the QPointer then turns
    // null by itself, so Install can tell that a later application object needs a new filter.
    static QPointer<InputFilter> filter;
    return filter;
}

} // namespace

// Cheap to repeat, which matters because the polling functions call it each time. Before the
// application object exists it returns quietly, and the poll then reads whatever the State holds.
void Keyboard::Install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Without this check each poll would add another filter, and each event would be handled once
    // per filter.
    if (Installed() && Installed()->parent() == app) return;
    // Owned by the application object through its parent, so nothing here deletes it.
    auto* filter = new InputFilter(app);
    app->installEventFilter(filter);
    Installed() = filter;
}

// The first poll may be what installs the filter. A key already held at that moment reads as up,
// and its auto-repeats are ignored, so it counts only once pressed again. Codes out of range
// answer false.
bool Keyboard::AsyncKeyDown(int macKeyCode) {
    Install();
    return macKeyCode >= 0 && macKeyCode < kCodeCount && Current().keys.test(static_cast<std::size_t>(macKeyCode));
}

// Reads the flag, not a key bit: holding Ctrl makes this true, while
// AsyncKeyDown(KeyCode::Command) follows the Super key.
bool Keyboard::AsyncCommandKey() {
    Install();
    return Current().modifiers.testFlag(Qt::ControlModifier);
}

bool Keyboard::AsyncShiftKey() {
    Install();
    return Current().modifiers.testFlag(Qt::ShiftModifier);
}

bool Keyboard::AsyncOptionKey() {
    Install();
    return Current().modifiers.testFlag(Qt::AltModifier);
}

// Also resets the mouse button. Counts obtained earlier from PressCount stay usable.
void Keyboard::Clear() { ClearState(); }

std::uint64_t Keyboard::PressCount() {
    Install();
    return Current().presses;
}

// Compares strictly, so the press that carries the given number does not count again. If a poll
// got 5 and the key then goes down as press 6, asking with 5 answers true even after the release,
// and asking with 6 answers false. Only the latest press of a key is kept, so two quick presses
// look like one.
bool Keyboard::PressedSince(int macKeyCode, std::uint64_t pressCount) {
    Install();
    return macKeyCode >= 0 && macKeyCode < kCodeCount &&
           Current().lastPress[static_cast<std::size_t>(macKeyCode)] > pressCount;
}

// Follows the same path as a real key: pressing a code that is already down is no fresh press. The
// modifier flags are untouched, so Press(KeyCode::Shift) alone does not make AsyncShiftKey true;
// that takes SetModifiers.
void Keyboard::Press(int macKeyCode) { SetKey(macKeyCode, true); }
void Keyboard::Release(int macKeyCode) { SetKey(macKeyCode, false); }
// Replaces all three flags at once. They hold until the next real key event, which brings its own,
// or a clear.
void Keyboard::SetModifiers(Qt::KeyboardModifiers modifiers) { Current().modifiers = modifiers & kTracked; }

// A nonzero scan code settles the matter: if the table does not know it, the answer is -1 and the
// Qt key is not tried.
int Keyboard::MacKeyCode(const QKeyEvent& event) {
    if (event.nativeScanCode() != 0) return MacKeyCodeForScanCode(event.nativeScanCode());
    return MacKeyCodeForQtKey(event.key(), event.modifiers());
}

// Scan code 38 gives evdev 30, which is KEY_A, and so KeyCode::A. Codes below 8 are refused first
// because the unsigned subtraction would wrap round to a huge number.
int Keyboard::MacKeyCodeForScanCode(std::uint32_t nativeScanCode) {
    // XKB keycodes are Linux evdev codes + 8, under X11 and Wayland alike.
    if (nativeScanCode < 8) return -1;
    const std::uint32_t evdev = nativeScanCode - 8;
    for (const KeyPlace& place : kPlaces)
        if (place.evdev == evdev) return place.mac;
    return -1;
}

// Key_5 with the keypad flag gives Keypad5, and without it Digit5. A flagged key that the keypad
// table lacks goes on to the general table, so Key_Return still gives Return.
int Keyboard::MacKeyCodeForQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    if (modifiers.testFlag(Qt::KeypadModifier))
        for (const QtKeyPlace& place : kKeypadQtKeys)
            if (place.qtKey == qtKey) return place.mac;
    for (const QtKeyPlace& place : kQtKeys)
        if (place.qtKey == qtKey) return place.mac;
    return -1;
}

// Installs the same filter as the keyboard, since both read one State.
bool Mouse::AsyncButtonDown() {
    Keyboard::Install();
    return Current().mouse;
}

// Lasts only until the next real mouse event or a clear, as those set the value anew.
void Mouse::SetButtonDown(bool down) { Current().mouse = down; }

} // namespace Framework
