#pragma once
// Key presses and focus changes as the text controls' events see them.
#include <QKeyEvent>
#include <QString>
#include <optional>

namespace ControlEvents {

// The key as KeyDown gives it, or nothing for a modifier key pressed alone
// (Shift, Ctrl, Alt, Meta, Caps Lock), which raises no KeyDown: the character the key types, or, for a key
// that types none, the control character the framework gives it (Enter 3,
// Return 13, Backspace 8, Tab 9, Escape 27, the arrows 28 to 31, Delete
// 127, Home 1, End 4, Page Up 11, Page Down 12). A letter with Ctrl (the
// Command key here) is the letter. Keys that stand for no character (a
// function key) give the empty text.
std::optional<QString> KeyText(const QKeyEvent* event);

// Whether the key is Return (13) or Enter (3).
bool IsReturnOrEnter(const QString& key);

// Whether a focus change of that reason leaves the control the focus of
// its window: a menu or popup opening over it, or the menu bar taking the
// keyboard for its menus. Such changes raise no GotFocus or LostFocus.
bool FocusStaysInControl(Qt::FocusReason reason);

// Whether the event asks the control to keep a key that the menu bar's
// Undo or Select All should take: the undoable text controls leave those
// keys to the menu bar, which hands the command back to the focused control.
bool IsMenuBarShortcut(const QEvent* event);

// Whether the key asks for an undo or a redo of Qt's own editing history,
// which the undoable text controls never use.
bool IsUndoOrRedo(const QKeyEvent* event);

} // namespace ControlEvents
