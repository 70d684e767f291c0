/*
 * Lays character positions, a selection and alignment numbers over QTextEdit's cursors, and turns
 * text changes, focus changes and keys into the area's events. The selection setters change a copy
 * of the text cursor and hand it back with setTextCursor; SetSelStart must come before
 * SetSelLength, since it collapses the selection. The replace methods and several menu handlers,
 * which HandleMenuItem finds by name, build on these setters. Changes made through them also reach
 * Event_TextChange, just as typing does.
 */
#include "TextAreaUndo.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <algorithm>

#include "platform/app/MenuItems.h"
#include "platform/text/UniversalExtension.h"
#include "ui/controls/ControlEvents.h"
#include "ui/controls/SpeechSynthesis.h"

namespace {

std::int32_t AlignmentNumber(const QTextBlockFormat& format) {
    // Without this test a default paragraph would read as 1, because alignment() answers left when
    // the property is not set.
    if (!format.hasProperty(QTextFormat::BlockAlignment)) return 0;
    const Qt::Alignment a = format.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter) return 2;
    if (a & Qt::AlignRight) return 3;
    if (a & Qt::AlignLeft) return 1;
    return 0;
}

// Gives the block format the alignment of that number; false for a number
// that is none.
bool SetAlignmentNumber(QTextBlockFormat& format, std::int32_t alignment) {
    switch (alignment) {
    case 0:
        format.clearProperty(QTextFormat::BlockAlignment);
        return true;
    case 1:
        format.setAlignment(Qt::AlignLeft);
        return true;
    case 2:
        format.setAlignment(Qt::AlignHCenter);
        return true;
    case 3:
        format.setAlignment(Qt::AlignRight);
        return true;
    default:
        return false;
    }
}

void AlignBlock(const QTextBlock& block, std::int32_t alignment) {
    QTextBlockFormat format = block.blockFormat();
    // An unknown number leaves the paragraph as it is.
    if (!SetAlignmentNumber(format, alignment)) return;
    // Replaces the whole block format, so a property cleared for number 0 is really gone; a merge
    // would keep the old alignment.
    QTextCursor(block).setBlockFormat(format);
}

} // namespace

TextAreaUndo::TextAreaUndo(QWidget* parent) : TextControlEvents(parent) {
    // The editor's undo is switched on only when an editable multi-line
    // area opens.
    setUndoRedoEnabled(false);
    // The lambda calls the virtual method when the signal comes, so a subclass's version runs.
    connect(this, &QTextEdit::textChanged, this, [this] { Event_TextChange(); });
}

// --- Text and selection ---

QString TextAreaUndo::Text() const {
    return toPlainText();
}

void TextAreaUndo::SetText(const QString& text) {
    setPlainText(text);
}

void TextAreaUndo::AppendText(const QString& text) {
    // A cursor of its own does the insertion, so a selection elsewhere in the text is not
    // disturbed.
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
}

void TextAreaUndo::Paste() {
    paste();
}

std::int32_t TextAreaUndo::SelStart() const {
    return textCursor().selectionStart();
}

std::int32_t TextAreaUndo::SelLength() const {
    const QTextCursor c = textCursor();
    // Start and end are in text order, so a selection dragged backwards has a positive length too.
    return c.selectionEnd() - c.selectionStart();
}

QString TextAreaUndo::SelText() const {
    // Paragraph ends read as LF, as in Text.
    return textCursor().selection().toPlainText();
}

void TextAreaUndo::SetSelStart(std::int32_t start) {
    QTextCursor c = textCursor();
    // QTextCursor ignores a position outside the document, so the value is brought into range: 50
    // in a text of 10 characters puts the caret at 10.
    c.setPosition(std::clamp(start, 0, static_cast<std::int32_t>(Text().size())));
    setTextCursor(c);
}

void TextAreaUndo::SetSelLength(std::int32_t length) {
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    // Puts the anchor at the start; the next move keeps it there and so makes the selection.
    c.setPosition(start);
    // The length is cut to what follows the start: 8 from position 7 in a text of 10 selects 3. A
    // negative length selects nothing.
    c.setPosition(start + std::clamp(length, 0, static_cast<std::int32_t>(Text().size()) - start),
                  QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TextAreaUndo::SetSelText(const QString& text) {
    QTextCursor c = textCursor();
    // Takes the place of the selected text, or inserts at the caret when there is none, and leaves
    // the caret after the new text.
    c.insertText(text);
    setTextCursor(c);
}

// --- Selection style ---

QTextCharFormat TextAreaUndo::SelectionFormat() const {
    QTextCursor c(document());
    // A cursor's charFormat is that of the character before it, hence the 1: for a selection
    // starting at 3, position 4 reads character 3. Callers first make sure something is selected,
    // or the position could lie past the end.
    c.setPosition(SelStart() + 1);
    return c.charFormat();
}

void TextAreaUndo::MergeSelectionFormat(const QTextCharFormat& format) {
    if (SelLength() == 0) return;
    QTextCursor c = textCursor();
    // A merge changes only the properties set in format, so making text bold keeps its italics,
    // font and colour.
    c.mergeCharFormat(format);
}

bool TextAreaUndo::SelBold() const {
    // The first selected character answers for a mixed selection, and weights above bold count as
    // bold.
    return SelLength() != 0 && SelectionFormat().fontWeight() >= QFont::Bold;
}

void TextAreaUndo::SetSelBold(bool on) {
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    MergeSelectionFormat(format);
}

bool TextAreaUndo::SelItalic() const {
    return SelLength() != 0 && SelectionFormat().fontItalic();
}

void TextAreaUndo::SetSelItalic(bool on) {
    QTextCharFormat format;
    format.setFontItalic(on);
    MergeSelectionFormat(format);
}

bool TextAreaUndo::SelUnderline() const {
    return SelLength() != 0 && SelectionFormat().fontUnderline();
}

void TextAreaUndo::SetSelUnderline(bool on) {
    QTextCharFormat format;
    format.setFontUnderline(on);
    MergeSelectionFormat(format);
}

std::int32_t TextAreaUndo::SelAlignment() const {
    if (SelLength() == 0) return 1;
    // The paragraph holding the start of the selection answers for all of it.
    return AlignmentNumber(document()->findBlock(SelStart()).blockFormat());
}

void TextAreaUndo::SetSelAlignment(std::int32_t alignment) {
    if (SelLength() == 0) return;
    // The paragraph at the selection's end position is included. In "ab", line break, "cd", a
    // selection from 0 to 3 ends where the second paragraph starts, so both are aligned.
    const QTextBlock last = document()->findBlock(SelStart() + SelLength());
    for (QTextBlock block = document()->findBlock(SelStart()); block.isValid(); block = block.next()) {
        AlignBlock(block, alignment);
        if (block == last) break;
    }
}

QList<std::int32_t> TextAreaUndo::ParaghraphAlignments() const {
    QList<std::int32_t> alignments;
    if (!Styled()) return alignments;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        alignments.append(AlignmentNumber(block.blockFormat()));
    return alignments;
}

void TextAreaUndo::SetParaghraphAlignments(const QList<std::int32_t>& alignments) {
    if (!Styled()) return;
    qsizetype i = 0;
    for (QTextBlock block = document()->begin(); block.isValid() && i < alignments.size();
         block = block.next(), ++i)
        AlignBlock(block, alignments.at(i));
}

void TextAreaUndo::SaveSelectionVDL() {
    SavedSelStart = SelStart();
    SavedSelLength = SelLength();
}

void TextAreaUndo::RestoreSelectionVDL() {
    // The start goes first because it collapses the selection. Both setters fit the values to the
    // present text: a saved start of 8 and length of 4 select 2 characters if only 10 are left.
    SetSelStart(SavedSelStart);
    SetSelLength(SavedSelLength);
}

void TextAreaUndo::CocoaBeginEditingVDL() {
    // Only the outermost open makes a new cursor; nested ones use the same, so each close ends a
    // block that this cursor began.
    if (mBatchDepth++ == 0) mBatch = QTextCursor(document());
    mBatch.beginEditBlock();
}

void TextAreaUndo::CocoaEndEditingVDL() {
    // A close without an open would leave the document counting batches
    // below zero, and no change after it would be reported again.
    if (mBatchDepth == 0) return;
    --mBatchDepth;
    mBatch.endEditBlock();
}

void TextAreaUndo::StyleReplace(const QString& search, const QString& replacement) {
    if (isReadOnly() || search.isEmpty()) return;
    const qsizetype found = Text().indexOf(search, 0, Qt::CaseInsensitive);
    if (found < 0) return;
    SetSelStart(static_cast<std::int32_t>(found));
    SetSelLength(static_cast<std::int32_t>(search.size()));
    SetSelText(replacement);
}

void TextAreaUndo::StyleReplaceAll(const QString& search, const QString& replacement) {
    // An empty search text would be found everywhere, without end.
    if (isReadOnly() || search.isEmpty()) return;
    qsizetype from = 0;
    for (;;) {
        // The text is read again each round, since every replacement may shift what follows.
        const qsizetype found = Text().indexOf(search, from, Qt::CaseInsensitive);
        if (found < 0) return;
        SetSelStart(static_cast<std::int32_t>(found));
        SetSelLength(static_cast<std::int32_t>(search.size()));
        SetSelText(replacement);
        // Goes on behind the inserted text, so a replacement containing the search text cannot
        // loop. With "a" becoming "aa" in "aba", the first round gives "aaba" and goes on at 2,
        // finds 3, and ends with "aabaa".
        from = found + replacement.size();
    }
}

// --- History and undo ---

void TextAreaUndo::ResetHistory() {
    if (mMultiLine || DisableUndo) return;
    UndoString = QStringList{Text()};
    // A plain area stores an empty string here, so the three lists keep one entry each.
    UndoStringBinary = QStringList{Styled() ? toHtml() : QString()};
    UndoStringParagraphAlignments =
        QStringList{UniversalExtension::JoinIntegerArrayVDL(ParaghraphAlignments(), QStringLiteral(","))};
}

void TextAreaUndo::UndoAction() {
    if (isReadOnly() || DisableUndo) return;
    // The own history of an area without the editor's undo never holds the
    // two snapshots an undo needs.
    if (mMultiLine && isUndoRedoEnabled()) undo();
}

// --- Events ---

void TextAreaUndo::Event_Open() {
    if (mMultiLine && !isReadOnly())
        setUndoRedoEnabled(true);
    else
        ResetHistory();
    RaiseOpen();
}

void TextAreaUndo::Event_TextChange() {
    if (!mMultiLine && Text().endsWith(QLatin1Char('\n'))) {
        // Takes off the last paragraph end; the change runs this handling
        // again, nested.
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.deletePreviousChar();
        QTextCursor caret = textCursor();
        caret.movePosition(QTextCursor::End);
        setTextCursor(caret);
        // Now, and again once the edit that brought the break has ended: the
        // editor scrolls its caret into view when it finishes an edit.
        verticalScrollBar()->setValue(0);
        // The area is the timer's context, so the call is dropped if the area is destroyed first.
        QTimer::singleShot(0, this, [this] { verticalScrollBar()->setValue(0); });
        RaiseAction();
    }
    // Runs at every level of nesting: for "ab" and a line break, the nested run sees "ab" and
    // raises TextChange, then the outer one raises Action and TextChange.
    RaiseTextChange();
}

void TextAreaUndo::Event_GotFocus() {
    // Set before the event is raised, so a handler already sees the new state; losing the focus
    // does the same.
    HasFocus = true;
    RaiseGotFocus();
}

void TextAreaUndo::Event_LostFocus() {
    HasFocus = false;
    if (!mKeepSelectionOnLosingFocus && SelLength() > 0) SetSelLength(0);
    RaiseLostFocus();
}

bool TextAreaUndo::Event_KeyDown(const QString& key) {
    // Action comes before KeyDown, so it is raised even when a subclass then consumes the key.
    if (!mMultiLine && ControlEvents::IsReturnOrEnter(key)) RaiseAction();
    return RaiseKeyDown(key);
}

void TextAreaUndo::Event_EnableMenuItems() {
    if (QAction* undo = Framework::MenuItems::Item(QStringLiteral("EditUndo")); undo && !isReadOnly()) {
        const bool canUndo =
            mMultiLine ? isUndoRedoEnabled() && document()->isUndoAvailable() : UndoString.size() > 1;
        // Undo is only switched on here; when there is nothing to take back, the item keeps the
        // state it had.
        if (canUndo) undo->setEnabled(true);
    }
    FocusMenuCommands::EnableTextItems(Text().size(), SelLength());
    RaiseEnableMenuItems();
}

// True means the command was one of the area's own, even if it changed nothing; false leaves any
// other name to the caller.
bool TextAreaUndo::HandleMenuItem(const QString& itemName) {
    if (itemName == QLatin1String("EditUndo")) return _EditUndo_Action();
    if (itemName == QLatin1String("EditPaste")) return _EditPaste_Action();
    if (itemName == QLatin1String("SpeechStopSpeaking")) return _SpeechStopSpeaking_Action();
    if (itemName == QLatin1String("EditSelectAll")) return _EditSelectAll_Action();
    if (itemName == QLatin1String("SpeechStartSpeaking")) return _SpeechStartSpeaking_Action();
    if (itemName == QLatin1String("EditCut")) return _EditCut_Action();
    if (itemName == QLatin1String("EditClear")) return _EditClear_Action();
    return false;
}

bool TextAreaUndo::_EditUndo_Action() {
    UndoAction();
    return true;
}

bool TextAreaUndo::_EditPaste_Action() {
    Paste();
    return true;
}

bool TextAreaUndo::_EditCut_Action() {
    if (mMultiLine) {
        cut();
    } else {
        // The copy must come before the text is emptied. Only plain text goes to the clipboard
        // here, while the editor's cut may add the styled form.
        QGuiApplication::clipboard()->setText(SelText());
        SetSelText(QString());
    }
    return true;
}

bool TextAreaUndo::_EditClear_Action() {
    // The editor deletes only where the user may edit; the single-line form
    // goes through SelText like Cut.
    if (!mMultiLine || !isReadOnly()) SetSelText(QString());
    return true;
}

bool TextAreaUndo::_EditSelectAll_Action() {
    selectAll();
    return true;
}

bool TextAreaUndo::_SpeechStartSpeaking_Action() {
    // Both texts are handed over; an empty selection makes the whole text the one spoken.
    SpeechSynthesis::SpeakSelectionOrText(SelText(), Text());
    return true;
}

bool TextAreaUndo::_SpeechStopSpeaking_Action() {
    SpeechSynthesis::StopSpeaking();
    return true;
}

// --- Qt events ---

bool TextAreaUndo::event(QEvent* event) {
    // The editor would take these keys for its own undo and selection.
    if (ControlEvents::IsMenuBarShortcut(event)) return false;
    return TextControlEvents::event(event);
}

bool TextAreaUndo::TakesKey(QKeyEvent* event) {
    if (ControlEvents::IsUndoOrRedo(event) || TextControlEvents::TakesKey(event)) return true;
    // Qt tells the main Return key from the keypad's Enter, so both are named.
    return !mMultiLine && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}
