#pragma once
// A dialog's default button: Return and Enter press it wherever the focus
// is, as long as no modifier but the keypad's is held.
class QKeyEvent;
class QPushButton;

namespace DefaultButton {

// Presses the button for Return or Enter; true when it did (the key is
// then used up).
bool PressFor(const QKeyEvent* event, QPushButton* button);

} // namespace DefaultButton
