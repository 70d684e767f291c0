/*
 * Clicks a dialog's button for a matching key and tells the caller whether the key was used up; a
 * null or disabled button leaves it unused.
 */
#include "DefaultButton.h"

#include <QKeyEvent>
#include <QPushButton>

namespace DefaultButton {

bool PressFor(const QKeyEvent* event, QPushButton* button) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter arrives with KeypadModifier set, so that one is masked out; Shift or Ctrl
    // still refuses the press.
    const Qt::KeyboardModifiers others = event->modifiers() & ~Qt::KeypadModifier;
    if (!enter || others != Qt::NoModifier || !button || !button->isEnabled()) return false;
    button->click();
    return true;
}

bool PressOnlyAnswerFor(const QKeyEvent* event, QPushButton* button) {
    if (PressFor(event, button)) return true;
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier || !button || !button->isEnabled())
        return false;
    button->click();
    return true;
}

} // namespace DefaultButton
