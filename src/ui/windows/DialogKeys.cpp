/*
 * Offers the key to the default button first, then treats a plain Escape as a click on the cancel
 * button, if there is one.
 */
#include "DialogKeys.h"

#include <QKeyEvent>
#include <QPushButton>

#include "ui/windows/DefaultButton.h"

namespace DialogKeys {

bool Press(const QKeyEvent* event, QPushButton* defaultButton, QPushButton* cancelButton) {
    if (DefaultButton::PressFor(event, defaultButton)) return true;
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier || !cancelButton) return false;
    cancelButton->click();
    return true;
}

} // namespace DialogKeys
