// The two message boxes as the message-box call shows them, driven with
// key presses.
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QMenu>
#include <QStyle>

#include "DialogsFixture.h"
#include "QtPrinters.h"
#include "platform/app/MenuItems.h"
#include "platform/text/UniversalExtension.h"
#include "ui/windows/WindowMenu.h"

namespace {

using MessageBoxes = Dialogs;

// Drives the message boxes that GlobalMethods::MsgBoxVDL shows, whose last argument chooses the
// modal box (true) or the modeless one (false). The modal call blocks until its box closes, so
// those tests act from inside WithModalBox and copy what they see into locals to check afterwards.
// The modeless call returns at once and the box is fetched through Open, front one first. A blank
// line in the message parts the headline from the explanation. Boxes still open are deleted by the
// fixture's TearDown.
const QString kHeadline = QStringLiteral("Cannot check for updates while an update is in progress.");
const QString kExplanation = QStringLiteral("Please wait for the existing update check to complete and try again.");

// --- Dismissing ---

struct DismissCase {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* focus; // the control with the keyboard focus, or "" for none
};

// The fixture is already a test class, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ModalDismissal : public MessageBoxes, public ::testing::WithParamInterface<DismissCase> {};

TEST_P(ModalDismissal, ReturnEnterAndEscapePressOK) {
    const DismissCase& c = GetParam();
    int pressed = 0;
    const bool dismissed = WithModalBox(
        [] { GlobalMethods::MsgBoxVDL(kHeadline + "\n\n" + kExplanation, false, true); },
        [&](wndMsgBoxModal* box) {
            // Counts clicks of the button itself, so a key handled both by the focused control and
            // by the box would show as 2, and a box closed without its button as 0.
            QObject::connect(box->btnDismiss(), &QPushButton::clicked, [&] { ++pressed; });
            // With the focus on a label, the key has to reach OK through the box and not through
            // the button's own key handling.
            if (QWidget* focus = box->findChild<QWidget*>(QLatin1String(c.focus))) focus->setFocus();
            Key(box, c.key, c.modifiers);
        });
    EXPECT_TRUE(dismissed) << "the call returned only when the box was closed by hand";
    EXPECT_EQ(pressed, 1) << "the key pressed OK once";
    EXPECT_TRUE(Open<wndMsgBoxModal>().isEmpty());
}

// Enter carries KeypadModifier because Qt reports the keypad's key that way; it must count as a
// plain key press, unlike Escape with Shift in the next test.
INSTANTIATE_TEST_SUITE_P(
    Keys, ModalDismissal,
    ::testing::Values(DismissCase{"ReturnOnTheButton", Qt::Key_Return, Qt::NoModifier, "btnDismiss"},
                      DismissCase{"EnterOnTheButton", Qt::Key_Enter, Qt::KeypadModifier, "btnDismiss"},
                      DismissCase{"ReturnOnTheHeadline", Qt::Key_Return, Qt::NoModifier, "lblHeader"},
                      DismissCase{"EnterOnTheExplanation", Qt::Key_Enter, Qt::KeypadModifier, "lblDescription"},
                      DismissCase{"EscapeOnTheButton", Qt::Key_Escape, Qt::NoModifier, "btnDismiss"},
                      DismissCase{"EscapeOnTheHeadline", Qt::Key_Escape, Qt::NoModifier, "lblHeader"}),
    [](const ::testing::TestParamInfo<DismissCase>& info) { return std::string(info.param.name); });

TEST_F(MessageBoxes, EscapeWithAModifierLeavesTheModalBoxOpen) {
    bool openAfterKey = false;
    const bool dismissed = WithModalBox([] { GlobalMethods::MsgBoxVDL(kHeadline, false, true); },
                                        [&](wndMsgBoxModal* box) {
                                            Key(box, Qt::Key_Escape, Qt::ShiftModifier);
                                            // Gives a wrongly accepted Escape time to close the
                                            // box before its visibility is read.
                                            Pump(300);
                                            openAfterKey = box->isVisible();
                                            // Closes the box so that the blocked call can return.
                                            // Otherwise WhileShown would close it after five
                                            // seconds and answer false.
                                            Key(box, Qt::Key_Return);
                                        });
    EXPECT_TRUE(openAfterKey);
    EXPECT_TRUE(dismissed);
}

TEST_F(MessageBoxes, TheModalBoxBlocksTheProgramAndHasNoCloseBox) {
    TestWindow other;
    other.Constructor();
    other.Show();
    ASSERT_TRUE(WaitExposed(&other));
    // Each flag starts at the value the test rejects, so the expectations fail if the box is never
    // reached.
    bool modal = false, closeBox = true, closeHint = true, listed = true;
    const bool dismissed = WithModalBox([] { GlobalMethods::MsgBoxVDL(kHeadline, false, true); },
                                        [&](wndMsgBoxModal* box) {
                                            // Has to be read while the box is up: once it has
                                            // closed it is no longer the modal window.
                                            modal = QGuiApplication::modalWindow() == box->windowHandle() &&
                                                    box->windowModality() == Qt::ApplicationModal;
                                            closeBox = box->HasCloseBoxVDL();
                                            closeHint = box->windowFlags().testFlag(Qt::WindowCloseButtonHint);
                                            listed = box->IncludeInWindowMenu;
                                            box->btnDismiss()->click();
                                        });
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(closeBox);
    EXPECT_FALSE(closeHint);
    EXPECT_FALSE(listed);
}

TEST_F(MessageBoxes, TheModelessBoxReturnsAtOnceHasACloseBoxAndIsDismissedByReturnOrEscape) {
    GlobalMethods::MsgBoxVDL(QStringLiteral("First."), false, false);
    GlobalMethods::MsgBoxVDL(QStringLiteral("Second."), false, false);
    const QList<wndMsgBox*> boxes = Open<wndMsgBox>();
    ASSERT_EQ(boxes.size(), 2) << "several at once";
    for (wndMsgBox* box : boxes) {
        ASSERT_TRUE(WaitExposed(box));
        EXPECT_TRUE(box->HasCloseBoxVDL());
        EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(box->windowModality(), Qt::NonModal);
        EXPECT_FALSE(box->IncludeInWindowMenu);
    }
    // Open gives the front window first, so the box shown last is at 0. QPointer turns null if
    // dismissing deletes a box, which the waits below accept as well as a hidden one.
    QPointer<wndMsgBox> first = boxes.at(1), second = boxes.at(0);
    EXPECT_EQ(first->lblHeader()->text(), QStringLiteral("First."));
    // Sent to the box shown first, so that a key acting on the front box instead would be noticed.
    Key(first, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !first || !first->isVisible(); })) << "Escape dismissed it";
    EXPECT_TRUE(second && second->isVisible()) << "each box is dismissed on its own";
    // The second box goes by the menu command, whose true answer means that the box handled it.
    EXPECT_TRUE(second->HandleMenuItem(QStringLiteral("FileClose")));
    EXPECT_TRUE(WaitFor([&] { return !second || !second->isVisible(); }));
}

TEST_F(MessageBoxes, NeitherBoxIsListedInTheWindowMenu) {
    QMenu menu;
    auto first = std::make_unique<QAction>();
    // The window menu's entries are the WindowArray item array, which needs a registered element 0
    // before entries can be made.
    first->setObjectName(QStringLiteral("WindowArray"));
    menu.addAction(first.get());
    Framework::MenuItems::Register(first.get());
    TestWindow document;
    document.Constructor();
    document.setWindowTitle(QStringLiteral("Document"));
    document.Show();
    GlobalMethods::MsgBoxVDL(kHeadline, false, false);
    bool listedWhileModal = true;
    // Three windows are open at this point: the document, a modeless box and the modal one. One
    // entry means that both boxes were left out.
    WithModalBox([] { GlobalMethods::MsgBoxVDL(kHeadline, false, true); },
                 [&](wndMsgBoxModal* box) {
                     WindowMenu::CreateWindowMenuEnable();
                     listedWhileModal = WindowMenu::xWindowMenuItems().size() != 1;
                     box->close();
                 });
    EXPECT_FALSE(listedWhileModal) << "only the document window";
    WindowMenu::CreateWindowMenuEnable();
    ASSERT_EQ(WindowMenu::xWindowMenuItems().size(), 1);
    EXPECT_EQ(WindowMenu::xWindowMenuItems().first()->text(), QStringLiteral("Document"));
}

// --- Filling and sizing ---

TEST_F(MessageBoxes, AOneLineHeadlineGivesTheSmallestBox) {
    // Text without a blank line is all headline. The button's top of 91 is the icon's bottom at 15
    // + 64 = 79 plus 12, and its right edge at 371 + 80 = 451 leaves 24 of the width of 475, as
    // much as the icon has on its left.
    GlobalMethods::MsgBoxVDL(QStringLiteral("Saved."), false, false);
    wndMsgBox* box = Open<wndMsgBox>().value(0);
    ASSERT_NE(box, nullptr);
    // isVisibleTo asks whether the label would show with the box, so the answer doesn't depend on
    // the box being on the screen yet.
    EXPECT_TRUE(box->lblHeader()->isVisibleTo(box));
    EXPECT_EQ(box->lblHeader()->text(), QStringLiteral("Saved."));
    EXPECT_EQ(box->lblDescription()->text(), QString());
    EXPECT_EQ(box->lblDescription()->y(), 15 + box->lblHeader()->height() + 8);
    EXPECT_EQ(box->btnDismiss()->geometry(), QRect(371, 91, 80, 20));
    EXPECT_EQ(box->height(), 131);
    EXPECT_EQ(box->width(), 475);
    EXPECT_EQ(box->windowTitle(), QString());
    EXPECT_EQ(box->cvsAppIcon()->geometry(), QRect(24, 15, 64, 64));
    EXPECT_EQ(box->btnDismiss()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(box->btnDismiss()->isDefault());
    EXPECT_EQ(box->cvsAppIcon()->focusPolicy(), Qt::NoFocus);
}

TEST_F(MessageBoxes, WithoutAHeadlineTheExplanationTakesItsPlace) {
    // A text that starts with the blank line has an empty headline, and an empty text has neither
    // part. Both hide the headline label and stay at the smallest height.
    for (const QString& text : {QStringLiteral("\n\nOnly this."), QString()}) {
        GlobalMethods::MsgBoxVDL(text, false, false);
        wndMsgBox* box = Open<wndMsgBox>().value(0);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->lblHeader()->isVisibleTo(box)) << text.toStdString();
        EXPECT_EQ(box->lblDescription()->y(), 15);
        EXPECT_EQ(box->lblDescription()->text(), text.isEmpty() ? QString() : QStringLiteral("Only this."));
        EXPECT_EQ(box->height(), 131);
        EXPECT_EQ(box->btnDismiss()->y(), 91);
        // Leaves no earlier box behind, so Open finds only the new one in the next round.
        delete box;
    }
}

TEST_F(MessageBoxes, ALongExplanationMakesTheBoxAsHighAsItNeeds) {
    QStringList lines;
    // The lines are joined by single line breaks, so they all stay in the explanation.
    for (int i = 1; i <= 40; ++i) lines << QStringLiteral("Line %1 of a long explanation that wraps at the label's width.").arg(i);
    GlobalMethods::MsgBoxVDL(kHeadline + "\n\n" + lines.join(u'\n'), false, false);
    wndMsgBox* box = Open<wndMsgBox>().value(0);
    ASSERT_NE(box, nullptr);
    QLabel* description = box->lblDescription();
    EXPECT_EQ(description->width(), 347);
    EXPECT_GE(description->height(), description->heightForWidth(description->width()))
        << "the whole explanation shows";
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height; the 1
    // makes up for that before the gap of 12.
    EXPECT_EQ(box->btnDismiss()->y(), description->geometry().bottom() + 1 + 12);
    // The button's height of 20 and a margin of 20 below it.
    EXPECT_EQ(box->height(), box->btnDismiss()->y() + 20 + 20);
    // A lower bound that doesn't depend on the font: 40 lines of at least 11 pixels make 440, well
    // above the smallest box's 131.
    EXPECT_GT(box->height(), 40 * 11);
    EXPECT_EQ(box->width(), 475);
}

TEST_F(MessageBoxes, AHeadlineOfSeveralLinesPushesTheExplanationDown) {
    const QString longHeadline = QStringLiteral("A headline long enough to need more than one line at the width of the "
                                                "label, which is three hundred and forty-seven pixels.");
    GlobalMethods::MsgBoxVDL(longHeadline + "\n\nShort.", false, false);
    wndMsgBox* box = Open<wndMsgBox>().value(0);
    ASSERT_NE(box, nullptr);
    QLabel* header = box->lblHeader();
    EXPECT_GE(header->height(), header->heightForWidth(header->width())) << "the whole headline shows";
    // 17 is the height the layout tests use for a headline of one line, so more than that means it
    // wrapped.
    EXPECT_GT(header->height(), 17);
    EXPECT_EQ(box->lblDescription()->y(), 15 + header->height() + 8);
}

TEST_F(MessageBoxes, TheBoxIsCentredOnTheScreen) {
    GlobalMethods::MsgBoxVDL(kHeadline, false, false);
    wndMsgBox* box = Open<wndMsgBox>().value(0);
    ASSERT_NE(box, nullptr);
    // The frame, title bar included, is only known once the window is on the screen.
    ASSERT_TRUE(WaitExposed(box));
    const QRect screen = box->screen()->availableGeometry();
    EXPECT_NEAR(box->frameGeometry().center().x(), screen.center().x(), 2);
    EXPECT_NEAR(box->frameGeometry().center().y(), screen.center().y(), 40) << "the title bar may shift it a little";
}

// --- Outside text ---

TEST_F(MessageBoxes, TextsAreShownAsTheyAreNeverAsMarkup) {
    // As markup these would be selected as the rendered text, "x" for the headline's bold part and
    // "&" for the entity, and the comparison below would fail.
    const QString headline = QStringLiteral("<b>x</b><img src=file:///etc/passwd>");
    const QString explanation = QStringLiteral("<i>y</i> &amp; <a href=\"https://example.org\">z</a>");
    GlobalMethods::MsgBoxVDL(headline + "\n\n" + explanation, false, false);
    wndMsgBox* box = Open<wndMsgBox>().value(0);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitExposed(box));
    for (auto [label, text] : {std::pair{box->lblHeader(), headline}, std::pair{box->lblDescription(), explanation}}) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // What the user sees is what they can select: all of it, literally.
        label->setSelection(0, int(text.size()));
        EXPECT_EQ(label->selectedText(), text);
    }
}

TEST_F(MessageBoxes, TextsCanBeSelectedAndCopiedButNotEdited) {
    GlobalMethods::MsgBoxVDL(kHeadline + "\n\n" + kExplanation, false, false);
    wndMsgBox* box = Open<wndMsgBox>().value(0);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(WaitExposed(box));
    QLabel* description = box->lblDescription();
    EXPECT_TRUE(description->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_FALSE(description->textInteractionFlags().testFlag(Qt::TextEditable));
    // The copy shortcut goes to the control with the keyboard focus, so the label needs it before
    // the key is sent.
    description->setFocus();
    // The first 11 characters of the explanation are "Please wait".
    description->setSelection(0, 11);
    // Emptied first, so that text from an earlier copy can't satisfy the wait.
    QGuiApplication::clipboard()->clear();
    Key(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([] { return QGuiApplication::clipboard()->text() == QStringLiteral("Please wait"); }));
    // The selection is still there, so in an editable text either key would replace or delete it.
    Key(box, Qt::Key_X);
    Key(box, Qt::Key_Backspace);
    EXPECT_EQ(description->text(), kExplanation);
}

} // namespace
