#pragma once
// A dialog's default button: Return and Enter press it wherever the focus
// is, as long as no modifier but the keypad's is held.
class QKeyEvent;
class QPushButton;

namespace DefaultButton {

// Presses the button for Return or Enter; true when it did (the key is
// then used up).
bool PressFor(const QKeyEvent* event, QPushButton* button);

// The one button of a dialog that offers no other answer (OK, Done): Return
// and Enter press it as above, and so does Escape, the desktop's key for
// leaving such a dialog. True when it was pressed.
bool PressOnlyAnswerFor(const QKeyEvent* event, QPushButton* button);

} // namespace DefaultButton
