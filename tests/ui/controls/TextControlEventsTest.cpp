// What every undoable text control does with Qt's show and focus events:
// it opens once, when first shown, and a menu, a popup or the menu bar
// taking the keyboard is no change of focus.
#include <QFocusEvent>
#include <QSignalSpy>

#include "TextControlsFixture.h"
#include "ui/controls/ComboBoxUndo.h"
#include "ui/controls/TextAreaUndo.h"
#include "ui/controls/TextFieldUndo.h"

namespace {

// Runs the same tests over the three undoable controls, with a QSignalSpy counting each signal.
// Place puts the control into the fixture's window, shows and activates it and waits for the
// focus, so the focus spies are made after it and start at zero. The spy on Open has to be there
// before Place, which is the first showing. Popup and menu bar focus events are made by hand,
// while a real change goes through setFocus to the fixture's other field and back.
template <class Control> class TextControlEventsTest : public TextControls {};

using Controls = ::testing::Types<TextFieldUndo, TextAreaUndo, ComboBoxUndo>;
TYPED_TEST_SUITE(TextControlEventsTest, Controls);

TYPED_TEST(TextControlEventsTest, OpensOnceWhenFirstShown) {
    auto* control = new TypeParam;
    QSignalSpy opened(control, &TypeParam::Open);
    EXPECT_EQ(opened.size(), 0) << "before it is shown";
    this->Place(control);
    EXPECT_EQ(opened.size(), 1);
    control->hide();
    control->show();
    EXPECT_EQ(opened.size(), 1) << "shown again";
}

TYPED_TEST(TextControlEventsTest, AMenuPopupOrTheMenuBarTakingTheKeyboardIsNoChangeOfFocus) {
    TypeParam* control = this->Place(new TypeParam);
    QSignalSpy lost(control, &TypeParam::LostFocus);
    QSignalSpy got(control, &TypeParam::GotFocus);
    for (const Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::MenuBarFocusReason}) {
        SCOPED_TRACE(int(reason));
        // sendEvent delivers the event before it returns, and the window's real focus never moves,
        // so the counts can be read at once without waiting.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(control, &out);
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(control, &in);
        EXPECT_EQ(lost.size(), 0);
        EXPECT_EQ(got.size(), 0);
    }
}

TYPED_TEST(TextControlEventsTest, ARealChangeOfFocusIsHeardOnceEachWay) {
    TypeParam* control = this->Place(new TypeParam);
    QSignalSpy lost(control, &TypeParam::LostFocus);
    QSignalSpy got(control, &TypeParam::GotFocus);
    this->other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitFor([this] { return this->other->hasFocus(); }));
    EXPECT_EQ(lost.size(), 1);
    EXPECT_EQ(got.size(), 0);
    control->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitFor([control] { return control->hasFocus(); }));
    EXPECT_EQ(lost.size(), 1);
    EXPECT_EQ(got.size(), 1);
}

} // namespace
