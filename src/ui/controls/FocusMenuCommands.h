#pragma once
// The Edit and Speech commands of the menu bar go first to the control that
// has the keyboard focus. The menu bar's enabling pass and its command
// dispatch call the two functions below before they turn to the front
// window and the application.
//
// A control with menu handlers of its own (the undoable text controls)
// implements MenuCommandControl. Any other text control (QLineEdit,
// QTextEdit, QPlainTextEdit, an editable QComboBox) gets the platform's own
// editing: Undo, Cut, Copy, Paste, Delete and Select All, enabled from its
// selection, its undo history and the clipboard.
#include <QString>
#include <QWidget>

namespace FocusMenuCommands {

class MenuCommandControl {
public:
    virtual ~MenuCommandControl() = default;
    // Runs the control's handler bound to the item; false when it binds none.
    virtual bool HandleMenuItem(const QString& itemName) = 0;
    // The control's part of the enabling pass, while it has the focus.
    virtual void Event_EnableMenuItems() = 0;
};

// The control the commands go to: the focus widget of the active window.
// While the menu bar itself holds the focus (keyboard navigation of the
// menus), the control that had it before.
QWidget* FocusControl();

// The platform's state of "EditUndo", "EditCut", "EditCopy", "EditPaste",
// "EditClear" and "EditSelectAll" for the focused text control (all
// disabled when no text control has the focus; Undo left to a control with
// its own handlers), then the focused control's own enabling.
void EnableMenuItems();

// The undoable text controls' enabling of Select All (set either way: some
// text, not all of it selected) and of Start Speaking (some text) and Stop
// Speaking (always), which they only ever enable.
void EnableTextItems(qsizetype textLength, qsizetype selectionLength);

// The focused control's handler for the item, else the platform's editing
// of a focused text control. Answers whether the command was handled.
bool HandleMenuItem(const QString& itemName);

} // namespace FocusMenuCommands
