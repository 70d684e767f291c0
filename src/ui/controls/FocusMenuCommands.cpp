/*
 * Enables the Edit menu's items for the control with the focus and carries out their commands on
 * it. Both EnableMenuItems and HandleMenuItem start from FocusControl, which looks past a menu bar
 * that holds the focus to the control that had it before. A MenuCommandControl has its say in
 * both; other line edits, editable combo boxes and multi-line editors are served through Qt's own
 * editing functions.
 */
#include "FocusMenuCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include "platform/app/MenuItems.h"
#include "platform/app/ProcessState.h"

namespace FocusMenuCommands {
namespace {

// Remembers the control that had the focus before the menu bar took it.
struct FocusState {
    // Turns null by itself when the control is deleted, so a control that is gone is never
    // returned.
    QPointer<QWidget> beforeMenuBar;
    QMetaObject::Connection connection;
    FocusState() {
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
            connection =
                QObject::connect(app, &QApplication::focusChanged, app, [this](QWidget* old, QWidget* now) {
                    // Only a move from another widget into a menu bar is noted; a move between two
                    // menu bars keeps the control remembered earlier.
                    if (qobject_cast<QMenuBar*>(now) && old && !qobject_cast<QMenuBar*>(old))
                        beforeMenuBar = old;
                });
        }
    }
    // The handler holds a pointer to this object and must not outlive it.
    ~FocusState() { QObject::disconnect(connection); }
};

// What the platform's text controls offer, in one shape.
struct TextState {
    bool editable = false;
    bool hasSelection = false;
    bool canCopy = false;
    bool canUndo = false;
    bool hasText = false;
};

QLineEdit* LineEditOf(QWidget* w) {
    if (auto* line = qobject_cast<QLineEdit*>(w)) return line;
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) return combo->lineEdit();
    return nullptr;
}

// A multi-line editor's state (QTextEdit, QPlainTextEdit).
template <class Edit> TextState EditorState(const Edit* edit) {
    TextState s;
    s.editable = !edit->isReadOnly();
    s.hasSelection = s.canCopy = edit->textCursor().hasSelection();
    // An editor can have undo switched off altogether, so both conditions are needed.
    s.canUndo = edit->isUndoRedoEnabled() && edit->document()->isUndoAvailable();
    s.hasText = !edit->document()->isEmpty();
    return s;
}

TextState StateOf(QWidget* w) {
    if (QLineEdit* line = LineEditOf(w)) {
        TextState s;
        s.editable = !line->isReadOnly();
        s.hasSelection = line->hasSelectedText();
        // A line edit that hides its text, such as a password field, can have a selection that
        // must not be copied. Cut is then disabled along with Copy, while Clear stays available.
        s.canCopy = s.hasSelection && line->echoMode() == QLineEdit::Normal;
        s.canUndo = line->isUndoAvailable();
        s.hasText = !line->text().isEmpty();
        return s;
    }
    if (auto* edit = qobject_cast<QTextEdit*>(w)) return EditorState(edit);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) return EditorState(plain);
    // Reached for no focus as well, since qobject_cast gives null for null; every editing item is
    // then disabled.
    return {};
}

void SetEnabled(const char* name, bool enabled) {
    // A menu without the named item is passed over.
    if (QAction* item = Framework::MenuItems::Item(QLatin1String(name))) item->setEnabled(enabled);
}

bool ClipboardHasText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && !clipboard->text().isEmpty();
}

// The platform's editing command on a text control.
template <class Edit> bool RunOn(Edit* edit, const QString& name) {
    if (name == QLatin1String("EditUndo")) {
        edit->undo();
    } else if (name == QLatin1String("EditCut")) {
        edit->cut();
    } else if (name == QLatin1String("EditCopy")) {
        edit->copy();
    } else if (name == QLatin1String("EditPaste")) {
        edit->paste();
    } else if (name == QLatin1String("EditSelectAll")) {
        edit->selectAll();
    } else if (name == QLatin1String("EditClear")) {
        // The two kinds of editor share no function for this, so the branch is chosen at compile
        // time. del() also removes the character after the caret when nothing is selected;
        // removeSelectedText() then does nothing.
        if constexpr (std::is_same_v<Edit, QLineEdit>) {
            if (!edit->isReadOnly()) edit->del();
        } else {
            if (!edit->isReadOnly()) edit->textCursor().removeSelectedText();
        }
    } else {
        // An unknown name is reported as not handled.
        return false;
    }
    return true;
}

} // namespace

QWidget* FocusControl() {
    FocusState& s = Framework::ProcessState::Get<FocusState>();
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<QMenuBar*>(focus)) {
        QWidget* before = s.beforeMenuBar.data();
        // A control remembered from another window is not used: its commands would act away from
        // the menu bar in hand.
        return before && before->window() == focus->window() ? before : nullptr;
    }
    return focus;
}

void EnableMenuItems() {
    QWidget* focus = FocusControl();
    auto* own = dynamic_cast<MenuCommandControl*>(focus);
    const TextState s = StateOf(focus);
    // Qt's undo state is not consulted for a MenuCommandControl; Undo starts disabled for it.
    SetEnabled("EditUndo", !own && s.editable && s.canUndo);
    SetEnabled("EditCut", s.editable && s.canCopy);
    SetEnabled("EditCopy", s.canCopy);
    SetEnabled("EditPaste", s.editable && ClipboardHasText());
    SetEnabled("EditClear", s.editable && s.hasSelection);
    SetEnabled("EditSelectAll", s.hasText);
    // Comes last, so that what the control sets replaces the general state above.
    if (own) own->Event_EnableMenuItems();
}

void EnableTextItems(qsizetype textLength, qsizetype selectionLength) {
    // With 5 characters of which 5 are selected, Select All is off; with 2 selected it is on.
    SetEnabled("EditSelectAll", selectionLength != textLength && textLength != 0);
    // An empty text leaves this item as it was instead of disabling it.
    if (textLength != 0) SetEnabled("SpeechStartSpeaking", true);
    SetEnabled("SpeechStopSpeaking", true);
}

bool HandleMenuItem(const QString& itemName) {
    QWidget* focus = FocusControl();
    // The control is asked first; if it declines, the command goes on to the platform's editing
    // below.
    if (auto* own = dynamic_cast<MenuCommandControl*>(focus); own && own->HandleMenuItem(itemName))
        return true;
    if (QLineEdit* line = LineEditOf(focus)) return RunOn(line, itemName);
    if (auto* edit = qobject_cast<QTextEdit*>(focus)) return RunOn(edit, itemName);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) return RunOn(plain, itemName);
    return false;
}

} // namespace FocusMenuCommands
