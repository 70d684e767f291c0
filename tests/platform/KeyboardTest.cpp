// The keyboard and mouse state fed by the application event filter: keys by
// physical position, auto-repeat ignored, everything released on focus loss.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <set>

#include "platform/input/Keyboard.h"

using namespace Framework;

namespace {

struct KeyboardTest : ::testing::Test {
    // Never shown: sendEvent hands events over directly, so the tests need neither a visible
    // window nor real focus.
    QWidget target;
    void SetUp() override {
        Keyboard::Install();
        // The key state is static and outlives the fixture, so a key left down by one test would
        // still be down in the next. The mouse button is set apart from it.
        Keyboard::Clear();
        Mouse::SetButtonDown(false);
    }
    // A key event as the window system would deliver it.
    void Key(QEvent::Type type, int qtKey, quint32 scanCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             bool autoRepeat = false) {
        // The two zeros are the native virtual key and native modifiers, which leaves the scan
        // code as the only native hint. sendEvent returns after delivery, so a test can check the
        // state on its next line.
        QKeyEvent e(type, qtKey, modifiers, scanCode, 0, 0, QString(), autoRepeat);
        QCoreApplication::sendEvent(&target, &e);
    }
    // Carries nothing but its type, which is enough for the focus events.
    void Send(QEvent::Type type) {
        QEvent e(type);
        QCoreApplication::sendEvent(&target, &e);
    }
};

} // namespace

// The macOS virtual key codes of an ANSI keyboard, each beside the Linux
// evdev code of the key in the same place.
struct Place {
    const char* name;
    int mac;
    // The bare evdev code, without the offset of 8 that X keycodes have; the tests add it when
    // they build a scan code.
    std::uint32_t evdev;
};
// Rows pair keys by place, so the names can differ: the Mac's Delete is Backspace, Help is Insert,
// keypad Clear is Num Lock, and Command is the Super key. The Mac codes do not follow the digits
// either: 6 is 0x16 and 5 is 0x17. Codes with no ANSI key, such as 0x0A, have no row.
const Place kAnsiKeyboard[] = {
    {"A", 0x00, KEY_A}, {"S", 0x01, KEY_S}, {"D", 0x02, KEY_D}, {"F", 0x03, KEY_F},
    {"H", 0x04, KEY_H}, {"G", 0x05, KEY_G}, {"Z", 0x06, KEY_Z}, {"X", 0x07, KEY_X},
    {"C", 0x08, KEY_C}, {"V", 0x09, KEY_V}, {"B", 0x0B, KEY_B}, {"Q", 0x0C, KEY_Q},
    {"W", 0x0D, KEY_W}, {"E", 0x0E, KEY_E}, {"R", 0x0F, KEY_R}, {"Y", 0x10, KEY_Y},
    {"T", 0x11, KEY_T}, {"1", 0x12, KEY_1}, {"2", 0x13, KEY_2}, {"3", 0x14, KEY_3},
    {"4", 0x15, KEY_4}, {"6", 0x16, KEY_6}, {"5", 0x17, KEY_5}, {"=", 0x18, KEY_EQUAL},
    {"9", 0x19, KEY_9}, {"7", 0x1A, KEY_7}, {"-", 0x1B, KEY_MINUS}, {"8", 0x1C, KEY_8},
    {"0", 0x1D, KEY_0}, {"]", 0x1E, KEY_RIGHTBRACE}, {"O", 0x1F, KEY_O}, {"U", 0x20, KEY_U},
    {"[", 0x21, KEY_LEFTBRACE}, {"I", 0x22, KEY_I}, {"P", 0x23, KEY_P}, {"Return", 0x24, KEY_ENTER},
    {"L", 0x25, KEY_L}, {"J", 0x26, KEY_J}, {"'", 0x27, KEY_APOSTROPHE}, {"K", 0x28, KEY_K},
    {";", 0x29, KEY_SEMICOLON}, {"\\", 0x2A, KEY_BACKSLASH}, {",", 0x2B, KEY_COMMA}, {"/", 0x2C, KEY_SLASH},
    {"N", 0x2D, KEY_N}, {"M", 0x2E, KEY_M}, {".", 0x2F, KEY_DOT}, {"Tab", 0x30, KEY_TAB},
    {"Space", 0x31, KEY_SPACE}, {"`", 0x32, KEY_GRAVE}, {"Delete", 0x33, KEY_BACKSPACE},
    {"Escape", 0x35, KEY_ESC}, {"right Command", 0x36, KEY_RIGHTMETA}, {"Command", 0x37, KEY_LEFTMETA},
    {"Shift", 0x38, KEY_LEFTSHIFT}, {"Caps Lock", 0x39, KEY_CAPSLOCK}, {"Option", 0x3A, KEY_LEFTALT},
    {"Control", 0x3B, KEY_LEFTCTRL}, {"right Shift", 0x3C, KEY_RIGHTSHIFT}, {"right Option", 0x3D, KEY_RIGHTALT},
    {"right Control", 0x3E, KEY_RIGHTCTRL}, {"fn", 0x3F, KEY_FN}, {"F17", 0x40, KEY_F17},
    {"keypad .", 0x41, KEY_KPDOT}, {"keypad *", 0x43, KEY_KPASTERISK}, {"keypad +", 0x45, KEY_KPPLUS},
    {"keypad Clear", 0x47, KEY_NUMLOCK}, {"volume up", 0x48, KEY_VOLUMEUP}, {"volume down", 0x49, KEY_VOLUMEDOWN},
    {"mute", 0x4A, KEY_MUTE}, {"keypad /", 0x4B, KEY_KPSLASH}, {"keypad Enter", 0x4C, KEY_KPENTER},
    {"keypad -", 0x4E, KEY_KPMINUS}, {"F18", 0x4F, KEY_F18}, {"F19", 0x50, KEY_F19},
    {"keypad =", 0x51, KEY_KPEQUAL}, {"keypad 0", 0x52, KEY_KP0}, {"keypad 1", 0x53, KEY_KP1},
    {"keypad 2", 0x54, KEY_KP2}, {"keypad 3", 0x55, KEY_KP3}, {"keypad 4", 0x56, KEY_KP4},
    {"keypad 5", 0x57, KEY_KP5}, {"keypad 6", 0x58, KEY_KP6}, {"keypad 7", 0x59, KEY_KP7},
    {"F20", 0x5A, KEY_F20}, {"keypad 8", 0x5B, KEY_KP8}, {"keypad 9", 0x5C, KEY_KP9},
    {"F5", 0x60, KEY_F5}, {"F6", 0x61, KEY_F6}, {"F7", 0x62, KEY_F7}, {"F3", 0x63, KEY_F3},
    {"F8", 0x64, KEY_F8}, {"F9", 0x65, KEY_F9}, {"F11", 0x67, KEY_F11}, {"F13", 0x69, KEY_F13},
    {"F16", 0x6A, KEY_F16}, {"F14", 0x6B, KEY_F14}, {"F10", 0x6D, KEY_F10}, {"F12", 0x6F, KEY_F12},
    {"F15", 0x71, KEY_F15}, {"Help", 0x72, KEY_INSERT}, {"Home", 0x73, KEY_HOME}, {"Page Up", 0x74, KEY_PAGEUP},
    {"forward delete", 0x75, KEY_DELETE}, {"F4", 0x76, KEY_F4}, {"End", 0x77, KEY_END}, {"F2", 0x78, KEY_F2},
    {"Page Down", 0x79, KEY_PAGEDOWN}, {"F1", 0x7A, KEY_F1}, {"left", 0x7B, KEY_LEFT}, {"right", 0x7C, KEY_RIGHT},
    {"down", 0x7D, KEY_DOWN}, {"up", 0x7E, KEY_UP},
};

TEST(KeyboardMapping, EveryKeyOfAnAnsiKeyboardByPhysicalPosition) {
    // X keycodes are evdev codes + 8.
    std::set<int> codes;
    for (const Place& p : kAnsiKeyboard) {
        // For W, KEY_W is 17, so the scan code is 25 and the answer has to be 0x0D.
        EXPECT_EQ(Keyboard::MacKeyCodeForScanCode(p.evdev + 8), p.mac) << p.name;
        codes.insert(p.mac);
    }
    // This checks the table and not the mapping: a set keeps one of each value, so two rows with
    // the same Mac code would leave it smaller than the table.
    EXPECT_EQ(codes.size(), std::size(kAnsiKeyboard)) << "each code once";
}

TEST(KeyboardMapping, PcKeysCountAsTheMacKeyInTheirPlaceAndTheRestAsNone) {
    struct Case {
        std::uint32_t evdev;
        int mac;
    };
    // The mapping is not one to one: Print Screen, Scroll Lock and Pause give the codes of F13,
    // F14 and F15, and Help gives the same code as Insert. Keys without a Mac counterpart give -1,
    // because 0 is already the A key.
    const Case cases[] = {{KEY_SYSRQ, 0x69}, {KEY_SCROLLLOCK, 0x6B}, {KEY_PAUSE, 0x71}, {KEY_HELP, 0x72},
                          {KEY_102ND, -1},   {KEY_COMPOSE, -1},    {KEY_RO, -1},      {KEY_POWER, -1}};
    for (const Case& c : cases) EXPECT_EQ(Keyboard::MacKeyCodeForScanCode(c.evdev + 8), c.mac) << c.evdev;
    // These values need a rule of their own, since taking 8 from a smaller unsigned number wraps
    // round to a huge one. Zero is also what an event without a scan code reports.
    for (std::uint32_t below = 0; below < 8; ++below)
        EXPECT_EQ(Keyboard::MacKeyCodeForScanCode(below), -1) << "no X keycode below 8";
}

TEST(KeyboardMapping, SynthesisedEventsGoByTheirQtKeyOnAUsLayout) {
    // No scan code: the Qt key, and for the keypad its flag, names the place.
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int mac;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    // A shifted symbol stands for the key that types it: Percent is the 5 key, Plus the = key and
    // Question the / key. The keypad flag moves a key to the pad, so 5 changes from 0x17 to 0x57.
    // With Num Lock off the pad sends Home and Up, which must still come out as keypad 7 and 8.
    // Enter is the keypad's key with or without the flag, while Return is the main one.
    const Case cases[] = {
        {Qt::Key_Up, none, 0x7E},        {Qt::Key_Down, none, 0x7D},     {Qt::Key_Left, none, 0x7B},
        {Qt::Key_Right, none, 0x7C},     {Qt::Key_W, none, 0x0D},        {Qt::Key_A, none, 0x00},
        {Qt::Key_S, none, 0x01},         {Qt::Key_D, none, 0x02},        {Qt::Key_R, none, 0x0F},
        {Qt::Key_Q, none, 0x0C},         {Qt::Key_Z, none, 0x06},        {Qt::Key_M, none, 0x2E},
        {Qt::Key_Space, none, 0x31},     {Qt::Key_Return, none, 0x24},   {Qt::Key_Enter, none, 0x4C},
        {Qt::Key_Enter, pad, 0x4C},      {Qt::Key_Escape, none, 0x35},   {Qt::Key_Tab, none, 0x30},
        {Qt::Key_Backspace, none, 0x33}, {Qt::Key_Delete, none, 0x75},   {Qt::Key_QuoteLeft, none, 0x32},
        {Qt::Key_5, none, 0x17},         {Qt::Key_Percent, none, 0x17},  {Qt::Key_Plus, none, 0x18},
        {Qt::Key_BracketLeft, none, 0x21}, {Qt::Key_Question, none, 0x2C}, {Qt::Key_F1, none, 0x7A},
        {Qt::Key_F12, none, 0x6F},       {Qt::Key_F20, none, 0x5A},      {Qt::Key_Home, none, 0x73},
        {Qt::Key_PageDown, none, 0x79},  {Qt::Key_Insert, none, 0x72},   {Qt::Key_Shift, none, 0x38},
        {Qt::Key_Control, none, 0x3B},   {Qt::Key_Alt, none, 0x3A},      {Qt::Key_Meta, none, 0x37},
        {Qt::Key_CapsLock, none, 0x39},
        {Qt::Key_5, pad, 0x57},          {Qt::Key_0, pad, 0x52},         {Qt::Key_9, pad, 0x5C},
        {Qt::Key_Plus, pad, 0x45},       {Qt::Key_Minus, pad, 0x4E},     {Qt::Key_Asterisk, pad, 0x43},
        {Qt::Key_Slash, pad, 0x4B},      {Qt::Key_Equal, pad, 0x51},     {Qt::Key_Period, pad, 0x41},
        {Qt::Key_Home, pad, 0x59},       {Qt::Key_Up, pad, 0x5B},        {Qt::Key_NumLock, pad, 0x47},
        {Qt::Key_unknown, none, -1},     {Qt::Key_Menu, none, -1},
    };
    for (const Case& c : cases) {
        // This constructor leaves the native scan code at 0, so only the Qt key and the modifiers
        // can decide.
        const QKeyEvent synthetic(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(Keyboard::MacKeyCode(synthetic), c.mac)
            << "key 0x" << std::hex << c.key << " keypad " << c.modifiers.testFlag(Qt::KeypadModifier);
    }
}

TEST(KeyboardMapping, ScanCodeWinsOverTheLayoutsLetter) {
    // AZERTY: the key in QWERTY's W place types Z, and QWERTY's Z place types W.
    const QKeyEvent atW(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, 25, 0, 0);
    // 25 - 8 is 17, KEY_W, and 52 - 8 is 44, KEY_Z. The Qt keys are swapped against these places,
    // so a lookup by letter would give each event the other one's answer.
    const QKeyEvent atZ(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, 52, 0, 0);
    EXPECT_EQ(Keyboard::MacKeyCode(atW), KeyCode::W);
    EXPECT_EQ(Keyboard::MacKeyCode(atZ), 0x06) << "Z's place";
    // Without a scan code the same call has to fall back to the Qt key.
    const QKeyEvent synthetic(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Keyboard::MacKeyCode(synthetic), KeyCode::KeypadEnter);
}

TEST_F(KeyboardTest, PressAndReleaseFollowTheEvents) {
    // 113 - 8 is 105, KEY_LEFT.
    Key(QEvent::KeyPress, Qt::Key_Left, 113);
    EXPECT_TRUE(Keyboard::AsyncKeyDown(KeyCode::Left));
    EXPECT_FALSE(Keyboard::AsyncKeyDown(KeyCode::Right));
    Key(QEvent::KeyPress, Qt::Key_Z, 25);
    EXPECT_TRUE(Keyboard::AsyncKeyDown(KeyCode::W)) << "by position";
    Key(QEvent::KeyRelease, Qt::Key_Left, 113);
    EXPECT_FALSE(Keyboard::AsyncKeyDown(KeyCode::Left));
    // State is kept for each key, so letting go of Left leaves W held.
    EXPECT_TRUE(Keyboard::AsyncKeyDown(KeyCode::W));
    // -1 is what the mapping gives for a key it does not know, so asking about it has to be
    // harmless. 128 lies just past the seven-bit codes. Both read as not held.
    EXPECT_FALSE(Keyboard::AsyncKeyDown(-1));
    EXPECT_FALSE(Keyboard::AsyncKeyDown(128));
}

TEST_F(KeyboardTest, EveryKeyIsHeldBetweenItsPressAndRelease) {
    // Modifiers too: their own key reads as held, apart from the Command
    // state that the Ctrl key gives.
    struct Case {
        const char* name;
        int key;
        std::uint32_t evdev;
        int mac;
    };
    // Both Shift keys send the same Qt key, and only the scan code tells 0x38 from 0x3C.
    const Case cases[] = {{"left Shift", Qt::Key_Shift, KEY_LEFTSHIFT, 0x38},
                          {"right Shift", Qt::Key_Shift, KEY_RIGHTSHIFT, 0x3C},
                          {"Control", Qt::Key_Control, KEY_LEFTCTRL, 0x3B},
                          {"Alt", Qt::Key_Alt, KEY_LEFTALT, 0x3A},
                          {"Super", Qt::Key_Super_L, KEY_LEFTMETA, 0x37},
                          {"Caps Lock", Qt::Key_CapsLock, KEY_CAPSLOCK, 0x39},
                          {"F5", Qt::Key_F5, KEY_F5, 0x60},
                          {"keypad 5", Qt::Key_5, KEY_KP5, 0x57},
                          {"Tab", Qt::Key_Tab, KEY_TAB, 0x30},
                          {"Page Down", Qt::Key_PageDown, KEY_PAGEDOWN, 0x79}};
    for (const Case& c : cases) {
        // The events carry no modifier flags, so a modifier can only read as held through its own
        // key. Each round releases its key, so no case starts with one already down.
        Key(QEvent::KeyPress, c.key, c.evdev + 8);
        EXPECT_TRUE(Keyboard::AsyncKeyDown(c.mac)) << c.name;
        Key(QEvent::KeyRelease, c.key, c.evdev + 8);
        EXPECT_FALSE(Keyboard::AsyncKeyDown(c.mac)) << c.name;
    }
}

TEST_F(KeyboardTest, AutoRepeatIsNeverAFreshPressOrARelease) {
    Key(QEvent::KeyPress, Qt::Key_Space, 65, Qt::NoModifier, true);
    EXPECT_FALSE(Keyboard::AsyncKeyDown(KeyCode::Space)) << "a repeat alone is no press";
    Key(QEvent::KeyPress, Qt::Key_Space, 65);
    // X11 reports a held key as pairs of release and press. Taking this release at its word would
    // make a held key flicker.
    Key(QEvent::KeyRelease, Qt::Key_Space, 65, Qt::NoModifier, true);
    EXPECT_TRUE(Keyboard::AsyncKeyDown(KeyCode::Space)) << "the repeat's release does not let go";
    Key(QEvent::KeyPress, Qt::Key_Space, 65, Qt::NoModifier, true);
    // Only a release without the repeat flag lets the key go, even right after a repeated press.
    Key(QEvent::KeyRelease, Qt::Key_Space, 65);
    EXPECT_FALSE(Keyboard::AsyncKeyDown(KeyCode::Space));
}

TEST_F(KeyboardTest, ModifiersFromTheirKeysAndFromOtherKeysEvents) {
    // The flags on a modifier's own event describe the state before it: the press comes without
    // ControlModifier and the release below still has it. The key itself therefore has to override
    // the flags for both.
    Key(QEvent::KeyPress, Qt::Key_Control, 37);
    EXPECT_TRUE(Keyboard::AsyncCommandKey()) << "Command is Ctrl";
    Key(QEvent::KeyPress, Qt::Key_Q, 24, Qt::ControlModifier);
    EXPECT_TRUE(Keyboard::AsyncKeyDown(KeyCode::Q));
    Key(QEvent::KeyRelease, Qt::Key_Control, 37, Qt::ControlModifier);
    EXPECT_FALSE(Keyboard::AsyncCommandKey());
    // No press of Shift or Alt was sent, as when they went down while another window had focus.
    // The flags on any key's event bring the state up to date.
    Key(QEvent::KeyPress, Qt::Key_Up, 111, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(Keyboard::AsyncShiftKey());
    EXPECT_TRUE(Keyboard::AsyncOptionKey()) << "Option is Alt";
    // Flags that are missing count as well: an event without ControlModifier leaves Command up.
    EXPECT_FALSE(Keyboard::AsyncCommandKey());
    // The release of Up carries no flags, which is enough to let go of Shift and Alt.
    Key(QEvent::KeyRelease, Qt::Key_Up, 111);
    EXPECT_FALSE(Keyboard::AsyncShiftKey());
    EXPECT_FALSE(Keyboard::AsyncOptionKey());
}

TEST_F(KeyboardTest, AShortcutsKeyCountsAsPressed) {
    // A key bound to a shortcut arrives as ShortcutOverride, not KeyPress.
    Key(QEvent::ShortcutOverride, Qt::Key_Q, 24, Qt::ControlModifier);
    // No KeyPress is sent at all, so the override alone has to set both the key and the modifier.
    EXPECT_TRUE(Keyboard::AsyncKeyDown(KeyCode::Q));
    EXPECT_TRUE(Keyboard::AsyncCommandKey());
    // The ordinary release ends a press that began as an override; otherwise the key would stay
    // held after each shortcut.
    Key(QEvent::KeyRelease, Qt::Key_Q, 24, Qt::ControlModifier);
    EXPECT_FALSE(Keyboard::AsyncKeyDown(KeyCode::Q));
}

TEST_F(KeyboardTest, FocusLossReleasesEverything) {
    // The first event tells of one window losing focus, the second of the whole application, and
    // either must be enough alone.
    for (QEvent::Type loss : {QEvent::WindowDeactivate, QEvent::ApplicationDeactivate}) {
        Key(QEvent::KeyPress, Qt::Key_Up, 111, Qt::ControlModifier);
        Mouse::SetButtonDown(true);
        // Without this check the false readings below would also pass if the press had never been
        // taken in. The second round needs a fresh press, since the first loss cleared it.
        ASSERT_TRUE(Keyboard::AsyncKeyDown(KeyCode::Up));
        // A key let go while another window has focus sends its release there, so it would stay
        // stuck down here without this clearing.
        Send(loss);
        EXPECT_FALSE(Keyboard::AsyncKeyDown(KeyCode::Up)) << loss;
        EXPECT_FALSE(Keyboard::AsyncCommandKey()) << loss;
        EXPECT_FALSE(Mouse::AsyncButtonDown()) << loss;
    }
}

TEST_F(KeyboardTest, FreshPressesAreCountedSoATapBetweenTwoPollsIsSeen) {
    // Space's events (p press, r release, A and R an auto-repeat's press and
    // release, s the shortcut check before a press, c a focus loss) after a
    // poll, and whether Space went down since that poll.
    struct Case {
        const char* name;
        const char* events;
        bool pressedSince;
        std::uint64_t newPresses;
    };
    // Two columns are needed because they can differ. After "prc" the tap has raised the count to
    // 1, but the focus loss wiped the key's own record, so it no longer reads as pressed. In "spr"
    // the shortcut check already puts the key down, so the KeyPress after it must not count again.
    const Case cases[] = {
        {"nothing", "", false, 0},
        {"a tap", "pr", true, 1},
        {"two taps", "prpr", true, 2},
        {"a shortcut check and its press are one press", "spr", true, 1},
        {"auto-repeat alone", "ARAR", false, 0},
        {"a focus loss forgets a tap", "prc", false, 1},
        {"a press after a focus loss", "cp", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keyboard::Clear();
        // The count serves as the time of a poll: a caller keeps it and later asks what was
        // pressed after it. It is read after Clear and compared by difference, as earlier cases
        // have already raised it.
        const std::uint64_t poll = Keyboard::PressCount();
        for (const char* e = c.events; *e; ++e) {
            switch (*e) {
            case 'p': Key(QEvent::KeyPress, Qt::Key_Space, 65); break;
            case 'r': Key(QEvent::KeyRelease, Qt::Key_Space, 65); break;
            case 'A': Key(QEvent::KeyPress, Qt::Key_Space, 65, Qt::NoModifier, true); break;
            case 'R': Key(QEvent::KeyRelease, Qt::Key_Space, 65, Qt::NoModifier, true); break;
            case 's': Key(QEvent::ShortcutOverride, Qt::Key_Space, 65); break;
            // Stands for c, the only other letter in the table.
            default: Send(QEvent::WindowDeactivate); break;
            }
        }
        EXPECT_EQ(Keyboard::PressedSince(KeyCode::Space, poll), c.pressedSince);
        // If a clear set the count back to zero, a poll value kept from before it would lie ahead
        // of later presses and hide them.
        EXPECT_EQ(Keyboard::PressCount() - poll, c.newPresses) << "the count goes on through a clear";
        EXPECT_FALSE(Keyboard::PressedSince(KeyCode::Return, poll)) << "only the key pressed";
        // The comparison is strict: a press already included in the given count is not since it.
        EXPECT_FALSE(Keyboard::PressedSince(KeyCode::Space, Keyboard::PressCount())) << "nothing since now";
    }
    Keyboard::Press(KeyCode::Up);
    // Zero comes before the first press, so it matches any press still on record.
    EXPECT_TRUE(Keyboard::PressedSince(KeyCode::Up, 0)) << "a synthetic press counts too";
    // Codes outside the range, the mapping's -1 among them, answer false.
    EXPECT_FALSE(Keyboard::PressedSince(-1, 0));
    EXPECT_FALSE(Keyboard::PressedSince(500, 0));
}

TEST_F(KeyboardTest, MouseButtonsFollowTheEvents) {
    const QPointF at(5, 5);
    // The first button is the one that changed, the second the set still down after the event.
    // That set is therefore Left for the press and empty for the release.
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
    EXPECT_TRUE(Mouse::AsyncButtonDown());
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &release);
    EXPECT_FALSE(Mouse::AsyncButtonDown());
}

TEST_F(KeyboardTest, SyntheticPressesForTests) {
    Keyboard::Press(KeyCode::Escape);
    // Sets the modifiers without an event. Meta is included to show that it does not count as
    // Command, which follows Ctrl alone.
    Keyboard::SetModifiers(Qt::ShiftModifier | Qt::MetaModifier);
    // 53 is 0x35, Escape's code in the table above.
    EXPECT_TRUE(Keyboard::AsyncKeyDown(53));
    EXPECT_TRUE(Keyboard::AsyncShiftKey());
    EXPECT_FALSE(Keyboard::AsyncCommandKey());
    Keyboard::Release(KeyCode::Escape);
    EXPECT_FALSE(Keyboard::AsyncKeyDown(53));
    Keyboard::Press(500); // out of range: ignored
    // An ignored press must also leave the reading as not held.
    EXPECT_FALSE(Keyboard::AsyncKeyDown(500));
}
