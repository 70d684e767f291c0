/*
 * Translates Qt key and focus events into the terms the text controls work with. KeyText looks at
 * the key code first and falls back on the text Qt supplies, so the named keys give the same
 * character whatever text the event carries. The other functions are plain tests that keep no
 * state.
 */
#include "ControlEvents.h"

namespace ControlEvents {

std::optional<QString> KeyText(const QKeyEvent* event) {
    auto code = [](int c) { return QString(QChar(c)); };
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
        return std::nullopt;
    case Qt::Key_Enter:
        return code(3);
    case Qt::Key_Return:
        return code(13);
    case Qt::Key_Backspace:
        return code(8);
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return code(9);
    case Qt::Key_Escape:
        return code(27);
    case Qt::Key_Left:
        return code(28);
    case Qt::Key_Right:
        return code(29);
    case Qt::Key_Up:
        return code(30);
    case Qt::Key_Down:
        return code(31);
    case Qt::Key_Delete:
        return code(127);
    case Qt::Key_Home:
        return code(1);
    case Qt::Key_End:
        return code(4);
    case Qt::Key_PageUp:
        return code(11);
    case Qt::Key_PageDown:
        // For Ctrl with C, Key_C less Key_A is 2, which gives "c"; Shift does not change that, as
        // the key code is the same.
        return code(12);
    default:
        // Ctrl (the Command key here) with a letter types no control
        // character: the key is the letter.
        if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A &&
            event->key() <= Qt::Key_Z)
            return QString(QChar(event->key() - Qt::Key_A + 'a'));
        return event->text();
    }
}

bool IsReturnOrEnter(const QString& key) {
    return key == QChar(13) || key == QChar(3);
}

bool FocusStaysInControl(Qt::FocusReason reason) {
    return reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
}

bool IsMenuBarShortcut(const QEvent* event) {
    // The type is tested before the cast, because only key events may be read as QKeyEvent. Qt
    // sends ShortcutOverride ahead of the shortcut itself, and a control that accepts it gets the
    // key instead.
    if (event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::SelectAll);
}

bool IsUndoOrRedo(const QKeyEvent* event) {
    return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo);
}

} // namespace ControlEvents
