#include "TextFieldUndo.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <algorithm>

#include "platform/app/MenuItems.h"
#include "ui/controls/ControlEvents.h"
#include "ui/controls/SpeechSynthesis.h"

namespace {

// The length of the one line break that ends the text: CR LF, else CR,
// else LF; 0 for none.
qsizetype TrailingBreak(const QString& text) {
    if (text.endsWith(QLatin1String("\r\n"))) return 2;
    if (text.endsWith(QLatin1Char('\r')) || text.endsWith(QLatin1Char('\n'))) return 1;
    return 0;
}

} // namespace

TextFieldUndo::TextFieldUndo(QWidget* parent) : TextFieldUndo(QString(), parent) {}

TextFieldUndo::TextFieldUndo(const QString& text, QWidget* parent) : TextControlEvents(text, parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { Event_TextChange(); });
}

// --- Properties ---

bool TextFieldUndo::Password() const {
    return echoMode() == QLineEdit::Password;
}

void TextFieldUndo::SetPassword(bool on) {
    const bool focusRing = testAttribute(Qt::WA_MacShowFocusRect);
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    setAttribute(Qt::WA_MacShowFocusRect, focusRing);
}

std::int32_t TextFieldUndo::SelStart() const {
    return static_cast<std::int32_t>(hasSelectedText() ? selectionStart() : cursorPosition());
}

std::int32_t TextFieldUndo::SelLength() const {
    return static_cast<std::int32_t>(selectionLength());
}

QString TextFieldUndo::SelText() const {
    return selectedText();
}

void TextFieldUndo::SetSelStart(std::int32_t start) {
    setCursorPosition(static_cast<int>(std::clamp<qsizetype>(start, 0, text().size())));
}

void TextFieldUndo::SetSelLength(std::int32_t length) {
    const int start = SelStart();
    const int count = static_cast<int>(std::clamp<qsizetype>(length, 0, text().size() - start));
    if (count == 0)
        setCursorPosition(start);
    else
        setSelection(start, count);
}

// --- History ---

void TextFieldUndo::ResetHistory() {
    undoString = QStringList{text()};
    // The snapshot is the text last seen: clearing a field opened with text
    // is then a change like any other, and can be undone.
    sLastText = text();
}

void TextFieldUndo::UndoAction() {
    if (undoString.size() < 2 || isReadOnly()) return;
    // Cleared however the text change below ends: a history that stopped
    // recording for good would lose every later change.
    struct Flag {
        bool& flag;
        ~Flag() { flag = false; }
    } undoing{Undoing};
    Undoing = true;
    setText(undoString.at(undoString.size() - 2));
    undoString.removeLast();
    setCursorPosition(static_cast<int>(text().size()));
}

void TextFieldUndo::StyleReplace(const QString& search, const QString& replacement) {
    if (isReadOnly() || search.isEmpty()) return;
    const qsizetype found = text().indexOf(search, 0, Qt::CaseInsensitive);
    if (found < 0) return;
    setSelection(static_cast<int>(found), static_cast<int>(search.size()));
    insert(replacement);
}

void TextFieldUndo::StyleReplaceAll(const QString& search, const QString& replacement) {
    // An empty search text would be found everywhere, without end.
    if (isReadOnly() || search.isEmpty()) return;
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = text().indexOf(search, from, Qt::CaseInsensitive);
        if (found < 0) return;
        setSelection(static_cast<int>(found), static_cast<int>(search.size()));
        insert(replacement);
        from = found + replacement.size();
    }
}

// --- Events ---

void TextFieldUndo::Event_Open() {
    ResetHistory();
    RaiseOpen();
}

void TextFieldUndo::Event_TextChange() {
    const QString current = text();
    if (!Undoing && QString::compare(current, sLastText, Qt::CaseInsensitive) != 0) {
        undoString.append(current);
        while (undoString.size() > kMaxSnapshots)
            undoString.removeFirst();
    }
    if (const qsizetype cut = TrailingBreak(current)) {
        // Runs this handling again, nested, for the shorter text.
        setText(current.left(current.size() - cut));
        // QLineEdit has no scroll offset apart from its caret: the field
        // scrolls to show the caret at the end.
        setCursorPosition(static_cast<int>(text().size()));
        RaiseAction();
    }
    sLastText = text();
    RaiseTextChange();
}

void TextFieldUndo::Event_GotFocus() {
    HasFocus = true;
    RaiseGotFocus();
}

void TextFieldUndo::Event_LostFocus() {
    HasFocus = false;
    if (SelLength() > 0) SetSelLength(0);
    RaiseLostFocus();
}

bool TextFieldUndo::Event_KeyDown(const QString& key) {
    if (RaiseKeyDown(key)) return true;
    if (ControlEvents::IsReturnOrEnter(key)) RaiseAction();
    return false;
}

void TextFieldUndo::Event_EnableMenuItems() {
    QAction* undo = Framework::MenuItems::Item(QStringLiteral("EditUndo"));
    if (undo && !isReadOnly() && undoString.size() >= 2)
        undo->setEnabled(true);
    FocusMenuCommands::EnableTextItems(text().size(), SelLength());
    RaiseEnableMenuItems();
}

bool TextFieldUndo::HandleMenuItem(const QString& itemName) {
    if (itemName == QLatin1String("EditUndo")) return _EditUndo_Action();
    if (itemName == QLatin1String("EditSelectAll")) return _EditSelectAll_Action();
    if (itemName == QLatin1String("SpeechStartSpeaking")) return _SpeechStartSpeaking_Action();
    if (itemName == QLatin1String("SpeechStopSpeaking")) return _SpeechStopSpeaking_Action();
    return false;
}

bool TextFieldUndo::_EditUndo_Action() {
    UndoAction();
    return true;
}

bool TextFieldUndo::_EditSelectAll_Action() {
    selectAll();
    return true;
}

bool TextFieldUndo::_SpeechStartSpeaking_Action() {
    SpeechSynthesis::SpeakSelectionOrText(SelText(), text());
    return true;
}

bool TextFieldUndo::_SpeechStopSpeaking_Action() {
    SpeechSynthesis::StopSpeaking();
    return true;
}

// --- Qt events ---

bool TextFieldUndo::event(QEvent* event) {
    // QLineEdit would take these keys for its own undo and selection.
    if (ControlEvents::IsMenuBarShortcut(event)) return false;
    return TextControlEvents::event(event);
}

bool TextFieldUndo::TakesKey(QKeyEvent* event) {
    return ControlEvents::IsUndoOrRedo(event) || TextControlEvents::TakesKey(event);
}

void TextFieldUndo::contextMenuEvent(QContextMenuEvent* event) {
    // The platform's menu, less its Undo and Redo: they would work on
    // QLineEdit's own history, beside the field's snapshots. The items are
    // known by their texts (Qt names them only in later versions).
    const QString undo = QLineEdit::tr("&Undo");
    const QString redo = QLineEdit::tr("&Redo");
    QPointer<QMenu> menu = createStandardContextMenu();
    QList<QAction*> actions = menu->actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QString text = actions.at(i)->text().section(QLatin1Char('\t'), 0, 0);
        if (text != undo && text != redo) continue;
        menu->removeAction(actions.at(i));
        // The separator that followed them would now lead the menu.
        if (text == redo && i + 1 < actions.size() && actions.at(i + 1)->isSeparator())
            menu->removeAction(actions.at(i + 1));
    }
    menu->exec(event->globalPos());
    delete menu.data();
}
