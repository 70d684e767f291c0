// The dialog control kit without a window system: the font roles, the
// labels' look and their fitting to their texts, and the keys that press a
// dialog's default and cancel buttons.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "ui/controls/CanvasVDL.h"
#include "ui/controls/TextFieldUndo.h"
#include "ui/windows/DialogKit.h"

namespace {

// --- Font roles ---

struct FontCase {
    // Also the last part of the test's name, so it must be unique in its list and hold just
    // letters, digits and underscores.
    const char* name;
    DialogKit::FontRole role;
    // The font's size in whole pixels, which can differ from the size the role was given: 9.6
    // becomes 10.
    int pixels;
    bool bold;
};
// GoogleTest finds this by the argument's type, so it has to stay in the type's namespace. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const FontCase& c, std::ostream* out) {
    *out << c.name;
}

class FontRoles : public ::testing::TestWithParam<FontCase> {};

// The role must show up twice: in the real Qt font, and in the properties that note the font's
// name and size for code that goes by those.
TEST_P(FontRoles, GiveTheControlItsFontAndNoteItsFrameworkNameAndSize) {
    const FontCase& c = GetParam();
    QWidget parent;
    QCheckBox* box = DialogKit::Check(&parent, "chkBox", QStringLiteral("Box"), QRect(1, 2, 30, 20), c.role);
    EXPECT_EQ(box->font().pixelSize(), c.pixels);
    EXPECT_EQ(box->font().bold(), c.bold);
    EXPECT_EQ(box->property("TextFont").toString(), QLatin1String(c.role.name));
    // The size is noted as the role has it, unrounded: for 9.6 the property holds 9.6 while the
    // font is 10 pixels.
    EXPECT_EQ(box->property("TextSize").toDouble(), c.role.size);
    EXPECT_EQ(box->objectName(), QStringLiteral("chkBox"));
    EXPECT_EQ(box->geometry(), QRect(1, 2, 30, 20));
}

// Sized and Bold each give a changed role and can be chained, as in the row that is both 24 and
// bold. What they do not name stays as it was, so the bold system font is still 13.
INSTANTIATE_TEST_SUITE_P(
    Roles, FontRoles,
    ::testing::Values(FontCase{"System", DialogKit::System, 13, false},
                      FontCase{"SmallSystem", DialogKit::SmallSystem, 11, false},
                      FontCase{"SystemBold", DialogKit::System.Bold(), 13, true},
                      FontCase{"SizedAndBold", DialogKit::System.Sized(24).Bold(), 24, true},
                      FontCase{"SmallSized", DialogKit::SmallSystem.Sized(10), 10, false},
                      FontCase{"ARoundedSize", DialogKit::SmallSystem.Sized(9.6), 10, false}),
    [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

// With this role the maker sets no font at all. Qt then hands down the parent's font, and no font
// name is noted on the control.
TEST(DialogKit, TheParentsFontLeavesTheControlWithoutAFontOfItsOwn) {
    QWidget parent;
    QFont font = parent.font();
    // 17 is neither the system font's 13 nor the small one's 11, so finding it on the button shows
    // that it came from the parent.
    font.setPixelSize(17);
    parent.setFont(font);
    QPushButton* button = DialogKit::Button(&parent, "btnPlain", QStringLiteral("Plain"), QRect(0, 0, 50, 20),
                                            DialogKit::ParentFont);
    EXPECT_FALSE(button->testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(button->font().pixelSize(), 17);
    EXPECT_FALSE(button->property("TextFont").isValid());
}

// --- Labels ---

TEST(DialogKit, ALabelShowsMarkupAsTheTextItIs) {
    QWidget parent;
    QLabel* label =
        DialogKit::Label(&parent, "lblFromOutside", QStringLiteral("<img src=\"x.png\"><b>name</b>"),
                         QRect(0, 0, 200, 20), DialogKit::System);
    // With Qt's default format this text would be taken for rich text, its tags would vanish and
    // the image would be looked for. As plain text it is shown letter by letter.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
    // Greyed while disabled, as the desktop greys text.
    EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText),
              QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
}

TEST(DialogKit, ASelectableLabelCanBeSelectedWithTheMouseButNeverEdited) {
    QWidget parent;
    // The braces hold the alignment, whether the text wraps and whether it can be selected, in
    // that order.
    QLabel* label = DialogKit::Label(&parent, "lblMessage", QStringLiteral("Copy me"), QRect(0, 0, 200, 20),
                                     DialogKit::System, {Qt::AlignLeft, true, true});
    EXPECT_EQ(label->textInteractionFlags(), Qt::TextSelectableByMouse);
    EXPECT_TRUE(label->wordWrap());
    // Just the horizontal side was given. The top is added to it, since Qt would otherwise centre
    // the text vertically.
    EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
}

struct WidenCase {
    const char* name;
    Qt::Alignment alignment;
    // Both bounds are x positions in the parent, and the pixel at each still belongs to the room:
    // 0 to 599 is the whole of a 600-wide parent.
    int left; // the bounds the label may grow to
    int right;
    // Where the new rectangle stands, from the room the text needs: its left
    // edge and its width.
    int (*expectedLeft)(int need);
    // The width a text needs depends on the installed fonts, so the cases hold functions of it
    // instead of fixed numbers. Their lambdas must capture nothing to be stored as plain function
    // pointers.
    int (*expectedWidth)(int need);
};
void PrintTo(const WidenCase& c, std::ostream* out) {
    *out << c.name;
}

// The label stands at x 200, 20 wide (its right edge at 219), in a 600-wide
// parent.
constexpr int kAt = 200;
constexpr int kWide = 20;

class WidenToText : public ::testing::TestWithParam<WidenCase> {};

// Each case widens the same label under its own alignment and bounds. The row and the height must
// stay as they were.
TEST_P(WidenToText, GrowsAwayFromTheSideItIsAlignedToAndNeverPastItsBounds) {
    const WidenCase& c = GetParam();
    QWidget parent;
    parent.resize(600, 100);
    QLabel* label = DialogKit::Label(&parent, "lblCaption", QStringLiteral("A caption that needs more room"),
                                     QRect(kAt, 10, kWide, 17), DialogKit::System, {c.alignment, false});
    // Measured before the label is widened. Wrapping is off, so this is the width of the caption
    // on one line.
    const int need = DialogKit::NeededSize(label).width();
    // The two cases that hit a bound end 30 wide. A caption needing no more than that would fit
    // inside the bound, and they would show nothing.
    ASSERT_GT(need, kWide + 10);
    DialogKit::WidenToText(label, c.left, c.right);
    EXPECT_EQ(label->x(), c.expectedLeft(need));
    EXPECT_EQ(label->width(), c.expectedWidth(need));
    EXPECT_EQ(label->y(), 10);
    EXPECT_EQ(label->height(), 17);
}

// Take a need of 180. Aligned left, the label stays at x 200. Aligned right, it keeps its right
// edge and moves to 220 - 180 = 40. Centred, half of the added 160 goes to the left, giving x 120.
// With a right bound of 229 it gets 229 - 200 + 1 = 30 pixels and no more.
INSTANTIATE_TEST_SUITE_P(
    Alignments, WidenToText,
    ::testing::Values(WidenCase{"LeftGrowsToTheRight", Qt::AlignLeft, 0, 599, [](int) { return kAt; },
                                [](int need) { return need; }},
                      WidenCase{"RightGrowsToTheLeft", Qt::AlignRight | Qt::AlignVCenter, 0, 599,
                                [](int need) { return kAt + kWide - need; }, [](int need) { return need; }},
                      WidenCase{"CentredGrowsBothWays", Qt::AlignHCenter, 0, 599,
                                [](int need) { return kAt - (need - kWide) / 2; },
                                [](int need) { return need; }},
                      WidenCase{"LeftStopsAtItsRightBound", Qt::AlignLeft, 0, kAt + 29,
                                [](int) { return kAt; }, [](int) { return 30; }},
                      WidenCase{"RightStopsAtItsLeftBound", Qt::AlignRight, kAt - 10, 599,
                                [](int) { return kAt - 10; }, [](int) { return kWide + 10; }}),
    [](const ::testing::TestParamInfo<WidenCase>& info) { return std::string(info.param.name); });

// Fitting exactly to a short right-aligned text would move the left edge to the right. The label
// must keep all 300 pixels and its place instead.
TEST(DialogKit, ALabelWideEnoughForItsTextKeepsItsPlace) {
    QWidget parent;
    QLabel* label = DialogKit::Label(&parent, "lblShort", QStringLiteral("Hi"), QRect(50, 10, 300, 17),
                                     DialogKit::System, {Qt::AlignRight, false});
    DialogKit::WidenToText(label, 0, 599);
    EXPECT_EQ(label->geometry(), QRect(50, 10, 300, 17));
}

// Only the height may change, and only upwards. The result is the number of pixels added, 0 when
// the text already fits.
TEST(DialogKit, DeepeningGivesAWrappedLabelTheLinesItNeedsAndNeverShrinksOne) {
    QWidget parent;
    const QString text =
        QStringLiteral("Several words that cannot all stand on one short line of this label");
    QLabel* label = DialogKit::Label(&parent, "lblLong", text, QRect(0, 0, 120, 17), DialogKit::System);
    // The height is that of the text wrapped at the label's present width of 120, which is why the
    // width must still be 120 afterwards.
    const int need = DialogKit::NeededSize(label).height();
    ASSERT_GT(need, 17);
    EXPECT_EQ(DialogKit::DeepenToText(label), need - 17);
    EXPECT_EQ(label->height(), need);
    EXPECT_EQ(label->width(), 120);

    // The one line needs far less than 80, so this is the case where following the text would
    // shrink the label.
    QLabel* tall = DialogKit::Label(&parent, "lblTall", QStringLiteral("One line"), QRect(0, 0, 300, 80),
                                    DialogKit::System);
    EXPECT_EQ(DialogKit::DeepenToText(tall), 0);
    EXPECT_EQ(tall->height(), 80);
}

// --- The makers' other controls ---

TEST(DialogKit, AButtonIsNoDefaultButtonUntilTheWindowMakesItOne) {
    QWidget parent;
    QPushButton* button = DialogKit::Button(&parent, "btnGo", QStringLiteral("Go"), QRect(0, 0, 60, 20));
    // Qt makes an auto-default button the dialog's default while it has the focus, so Return would
    // press a different button as the focus moves. The maker leaves that off.
    EXPECT_FALSE(button->autoDefault());
    EXPECT_FALSE(button->isDefault());
    // No role was named when the button was made, so it got the system font.
    EXPECT_EQ(button->property("TextFont").toString(), QStringLiteral("System"));
}

TEST(DialogKit, AFieldHoldsItsTextFromTheStart) {
    QWidget parent;
    TextFieldUndo* field = DialogKit::Field(&parent, "txtName", QStringLiteral("given"), QRect(0, 0, 100, 22),
                                            DialogKit::System);
    EXPECT_EQ(field->text(), QStringLiteral("given"));
    // Made with its text, not changed to it: nothing to undo.
    field->_EditUndo_Action();
    // Had the text gone in as an edit, the undo just made would have left the field empty.
    EXPECT_EQ(field->text(), QStringLiteral("given"));
}

// A canvas class that would take the keyboard focus of itself.
class FocusingCanvas : public CanvasVDL {
public:
    // Strong focus takes both the Tab key and a click. It is set in the constructor, so the maker
    // has to change the policy after building the canvas for the next test to hold.
    explicit FocusingCanvas(QWidget* parent) : CanvasVDL(parent) { setFocusPolicy(Qt::StrongFocus); }
};

TEST(DialogKit, ACanvasNeverTakesTheKeyboardFocus) {
    QWidget parent;
    // Without a class named the maker builds its standard canvas. With one, as in the next check,
    // it builds that class and treats it the same way.
    EXPECT_EQ(DialogKit::Canvas(&parent, "cvsPlain", QRect(0, 0, 10, 10))->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(DialogKit::Canvas<FocusingCanvas>(&parent, "cvsOwn", QRect(0, 0, 10, 10))->focusPolicy(),
              Qt::NoFocus);
}

// --- Keys ---

enum class Press { Default, OnlyAnswer, DefaultOrCancel };

struct KeyCase {
    const char* name;
    // Chooses which of the three DialogKit functions gets the key.
    Press press;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool enabled; // the default (or only) button
    // This is the function's result. False tells the caller that the key is still free for
    // something else, and in these cases it goes with no click at all.
    bool used;    // the key was used up
    int defaultClicks;
    int cancelClicks;
};
void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogKeys : public ::testing::TestWithParam<KeyCase> {};

// Both buttons exist in every case, but the cancel button is handed over only for DefaultOrCancel.
// The key goes straight to the function, so no window has to be shown or have the focus.
TEST_P(DialogKeys, PressTheButtonTheKeyStandsFor) {
    const KeyCase& c = GetParam();
    QWidget parent;
    QPushButton* ok = DialogKit::Button(&parent, "btnOK", QStringLiteral("OK"), QRect(0, 0, 60, 20));
    QPushButton* cancel =
        DialogKit::Button(&parent, "btnCancel", QStringLiteral("Cancel"), QRect(70, 0, 60, 20));
    // The cancel button stays enabled throughout, so the cases say nothing of a disabled one.
    ok->setEnabled(c.enabled);
    int okClicks = 0, cancelClicks = 0;
    // Counting the clicked signal shows that the button was really pressed, and pressed once, not
    // just that the key was recognised.
    QObject::connect(ok, &QPushButton::clicked, [&] { ++okClicks; });
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancelClicks; });
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
    bool used = false;
    switch (c.press) {
    case Press::Default:
        used = DialogKit::PressDefault(&event, ok);
        break;
    case Press::OnlyAnswer:
        used = DialogKit::PressOnlyAnswer(&event, ok);
        break;
    case Press::DefaultOrCancel:
        used = DialogKit::PressDefaultOrCancel(&event, ok, cancel);
        break;
    }
    EXPECT_EQ(used, c.used);
    EXPECT_EQ(okClicks, c.defaultClicks);
    EXPECT_EQ(cancelClicks, c.cancelClicks);
}

// Return and the keypad's Enter both press the default button. The keypad flag that comes with
// Enter does not count as a modifier, while Shift or Control leaves the key unused. A lone answer
// takes Escape as well as Return. A disabled button takes no key, so the key is not lost on it.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeys,
    ::testing::Values(
        KeyCase{"ReturnPressesTheDefault", Press::Default, Qt::Key_Return, Qt::NoModifier, true, true, 1, 0},
        KeyCase{"KeypadEnterPressesTheDefault", Press::Default, Qt::Key_Enter, Qt::KeypadModifier, true, true,
                1, 0},
        KeyCase{"ShiftReturnPressesNothing", Press::Default, Qt::Key_Return, Qt::ShiftModifier, true, false,
                0, 0},
        KeyCase{"CtrlReturnPressesNothing", Press::Default, Qt::Key_Return, Qt::ControlModifier, true, false,
                0, 0},
        KeyCase{"EscapeIsNoDefaultKey", Press::Default, Qt::Key_Escape, Qt::NoModifier, true, false, 0, 0},
        KeyCase{"ADisabledDefaultTakesNoKey", Press::Default, Qt::Key_Return, Qt::NoModifier, false, false, 0,
                0},
        KeyCase{"EscapePressesTheOnlyAnswer", Press::OnlyAnswer, Qt::Key_Escape, Qt::NoModifier, true, true,
                1, 0},
        KeyCase{"ReturnPressesTheOnlyAnswer", Press::OnlyAnswer, Qt::Key_Return, Qt::NoModifier, true, true,
                1, 0},
        KeyCase{"ShiftEscapeLeavesTheOnlyAnswer", Press::OnlyAnswer, Qt::Key_Escape, Qt::ShiftModifier, true,
                false, 0, 0},
        KeyCase{"ADisabledOnlyAnswerTakesNoEscape", Press::OnlyAnswer, Qt::Key_Escape, Qt::NoModifier, false,
                false, 0, 0},
        KeyCase{"ReturnPressesTheDefaultNotTheCancel", Press::DefaultOrCancel, Qt::Key_Return, Qt::NoModifier,
                true, true, 1, 0},
        KeyCase{"EscapePressesTheCancel", Press::DefaultOrCancel, Qt::Key_Escape, Qt::NoModifier, true, true,
                0, 1},
        KeyCase{"ShiftEscapePressesNeither", Press::DefaultOrCancel, Qt::Key_Escape, Qt::ShiftModifier, true,
                false, 0, 0},
        KeyCase{"OtherKeysPressNeither", Press::DefaultOrCancel, Qt::Key_Space, Qt::NoModifier, true, false,
                0, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Escape must not fall back to the default button when there is no cancel button, even though OK
// is there and enabled.
TEST(DialogKit, EscapeWithoutACancelButtonIsLeftToTheWindow) {
    QWidget parent;
    QPushButton* ok = DialogKit::Button(&parent, "btnOK", QStringLiteral("OK"), QRect(0, 0, 60, 20));
    const QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(DialogKit::PressDefaultOrCancel(&escape, ok, nullptr));
    // The button may be null here too. The key is then reported as unused.
    EXPECT_FALSE(DialogKit::PressDefault(&escape, nullptr));
}

} // namespace
