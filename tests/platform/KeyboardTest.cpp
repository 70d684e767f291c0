// The keyboard and mouse state fed by the application event filter: keys by
// physical position, auto-repeat ignored, everything released on focus loss.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/input/Keyboard.h"

using namespace Framework;

namespace {

struct KeyboardTest : ::testing::Test {
    QWidget target;
    void SetUp() override {
        Keyboard::Install();
        Keyboard::Clear();
        Mouse::SetButtonDown(false);
    }
    void TearDown() override {
        Keyboard::Clear();
        Mouse::SetButtonDown(false);
    }
    // A key event as the window system would deliver it.
    void Key(QEvent::Type type, int qtKey, quint32 scanCode, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             bool autoRepeat = false) {
        QKeyEvent e(type, qtKey, modifiers, scanCode, 0, 0, QString(), autoRepeat);
        QCoreApplication::sendEvent(&target, &e);
    }
    void Send(QEvent::Type type) {
        QEvent e(type);
        QCoreApplication::sendEvent(&target, &e);
    }
};

} // namespace

TEST(KeyboardMapping, ScanCodesArePhysicalPositions) {
    struct Case {
        std::uint32_t scan;
        int mac;
    };
    const Case cases[] = {{111, 126}, {116, 125}, {113, 123}, {114, 124}, {25, 13}, {38, 0},  {39, 1},
                          {40, 2},    {27, 15},   {65, 49},   {36, 36},   {104, 76}, {9, 53}, {24, 12},
                          {52, -1},   {30, -1},   {0, -1},    {255, -1}};
    for (const Case& c : cases) EXPECT_EQ(Keyboard::MacKeyCodeForScanCode(c.scan), c.mac) << "scan " << c.scan;
}

TEST(KeyboardMapping, QtKeysWhenThereIsNoScanCode) {
    struct Case {
        int key;
        int mac;
    };
    const Case cases[] = {{Qt::Key_Up, 126},     {Qt::Key_Down, 125}, {Qt::Key_Left, 123},  {Qt::Key_Right, 124},
                          {Qt::Key_W, 13},       {Qt::Key_A, 0},      {Qt::Key_S, 1},       {Qt::Key_D, 2},
                          {Qt::Key_R, 15},       {Qt::Key_Space, 49}, {Qt::Key_Return, 36}, {Qt::Key_Enter, 76},
                          {Qt::Key_Escape, 53},  {Qt::Key_Q, 12},     {Qt::Key_Z, -1},      {Qt::Key_Control, -1}};
    for (const Case& c : cases) EXPECT_EQ(Keyboard::MacKeyCodeForQtKey(c.key), c.mac) << "key " << c.key;
}

TEST(KeyboardMapping, ScanCodeWinsOverTheLayoutsLetter) {
    // AZERTY: the key in QWERTY's W place types Z, and QWERTY's Z place types W.
    const QKeyEvent atW(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, 25, 0, 0);
    const QKeyEvent atZ(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, 52, 0, 0);
    EXPECT_EQ(Keyboard::MacKeyCode(atW), KeyCode::W);
    EXPECT_EQ(Keyboard::MacKeyCode(atZ), -1);
    const QKeyEvent synthetic(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Keyboard::MacKeyCode(synthetic), KeyCode::KeypadEnter);
}

TEST_F(KeyboardTest, PressAndReleaseFollowTheEvents) {
    Key(QEvent::KeyPress, Qt::Key_Left, 113);
    EXPECT_TRUE(Keyboard::AsyncKeyDown(KeyCode::Left));
    EXPECT_FALSE(Keyboard::AsyncKeyDown(KeyCode::Right));
    Key(QEvent::KeyPress, Qt::Key_Z, 25);
    EXPECT_TRUE(Keyboard::AsyncKeyDown(KeyCode::W)) << "by position";
    Key(QEvent::KeyRelease, Qt::Key_Left, 113);
    EXPECT_FALSE(Keyboard::AsyncKeyDown(KeyCode::Left));
    EXPECT_TRUE(Keyboard::AsyncKeyDown(KeyCode::W));
    EXPECT_FALSE(Keyboard::AsyncKeyDown(-1));
    EXPECT_FALSE(Keyboard::AsyncKeyDown(128));
}

TEST_F(KeyboardTest, AutoRepeatIsNeverAFreshPressOrARelease) {
    Key(QEvent::KeyPress, Qt::Key_Space, 65, Qt::NoModifier, true);
    EXPECT_FALSE(Keyboard::AsyncKeyDown(KeyCode::Space)) << "a repeat alone is no press";
    Key(QEvent::KeyPress, Qt::Key_Space, 65);
    Key(QEvent::KeyRelease, Qt::Key_Space, 65, Qt::NoModifier, true);
    EXPECT_TRUE(Keyboard::AsyncKeyDown(KeyCode::Space)) << "the repeat's release does not let go";
    Key(QEvent::KeyPress, Qt::Key_Space, 65, Qt::NoModifier, true);
    Key(QEvent::KeyRelease, Qt::Key_Space, 65);
    EXPECT_FALSE(Keyboard::AsyncKeyDown(KeyCode::Space));
}

TEST_F(KeyboardTest, ModifiersFromTheirKeysAndFromOtherKeysEvents) {
    Key(QEvent::KeyPress, Qt::Key_Control, 37);
    EXPECT_TRUE(Keyboard::AsyncCommandKey()) << "Command is Ctrl";
    Key(QEvent::KeyPress, Qt::Key_Q, 24, Qt::ControlModifier);
    EXPECT_TRUE(Keyboard::AsyncKeyDown(KeyCode::Q));
    Key(QEvent::KeyRelease, Qt::Key_Control, 37, Qt::ControlModifier);
    EXPECT_FALSE(Keyboard::AsyncCommandKey());
    Key(QEvent::KeyPress, Qt::Key_Up, 111, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_TRUE(Keyboard::AsyncShiftKey());
    EXPECT_TRUE(Keyboard::AsyncOptionKey()) << "Option is Alt";
    EXPECT_FALSE(Keyboard::AsyncCommandKey());
    Key(QEvent::KeyRelease, Qt::Key_Up, 111);
    EXPECT_FALSE(Keyboard::AsyncShiftKey());
    EXPECT_FALSE(Keyboard::AsyncOptionKey());
}

TEST_F(KeyboardTest, AShortcutsKeyCountsAsPressed) {
    // A key bound to a shortcut arrives as ShortcutOverride, not KeyPress.
    Key(QEvent::ShortcutOverride, Qt::Key_Q, 24, Qt::ControlModifier);
    EXPECT_TRUE(Keyboard::AsyncKeyDown(KeyCode::Q));
    EXPECT_TRUE(Keyboard::AsyncCommandKey());
    Key(QEvent::KeyRelease, Qt::Key_Q, 24, Qt::ControlModifier);
    EXPECT_FALSE(Keyboard::AsyncKeyDown(KeyCode::Q));
}

TEST_F(KeyboardTest, FocusLossReleasesEverything) {
    for (QEvent::Type loss : {QEvent::WindowDeactivate, QEvent::ApplicationDeactivate}) {
        Key(QEvent::KeyPress, Qt::Key_Up, 111, Qt::ControlModifier);
        Mouse::SetButtonDown(true);
        ASSERT_TRUE(Keyboard::AsyncKeyDown(KeyCode::Up));
        Send(loss);
        EXPECT_FALSE(Keyboard::AsyncKeyDown(KeyCode::Up)) << loss;
        EXPECT_FALSE(Keyboard::AsyncCommandKey()) << loss;
        EXPECT_FALSE(Mouse::AsyncButtonDown()) << loss;
    }
}

TEST_F(KeyboardTest, MouseButtonsFollowTheEvents) {
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &press);
    EXPECT_TRUE(Mouse::AsyncButtonDown());
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &release);
    EXPECT_FALSE(Mouse::AsyncButtonDown());
}

TEST_F(KeyboardTest, SyntheticPressesForTests) {
    Keyboard::Press(KeyCode::Escape);
    Keyboard::SetModifiers(Qt::ShiftModifier | Qt::MetaModifier);
    EXPECT_TRUE(Keyboard::AsyncKeyDown(53));
    EXPECT_TRUE(Keyboard::AsyncShiftKey());
    EXPECT_FALSE(Keyboard::AsyncCommandKey());
    Keyboard::Release(KeyCode::Escape);
    EXPECT_FALSE(Keyboard::AsyncKeyDown(53));
    Keyboard::Press(500); // out of range: ignored
    EXPECT_FALSE(Keyboard::AsyncKeyDown(500));
}
