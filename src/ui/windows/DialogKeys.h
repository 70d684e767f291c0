#pragma once
// Return presses a window's default button and Escape its cancel button,
// wherever the focus is in the window.
class QKeyEvent;
class QPushButton;

namespace DialogKeys {

// True when the key pressed one of the buttons (the key is then used up).
bool Press(const QKeyEvent* event, QPushButton* defaultButton, QPushButton* cancelButton);

} // namespace DialogKeys
