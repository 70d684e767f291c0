#pragma once
// The multi-line text area of the dialogs: a QTextEdit that handles the
// Edit menu's Undo, Cut, Paste, Delete and Select All and the Speech
// menu's commands while it has the focus.
//
// An editable multi-line area has the editor's own undo, switched on when
// the area opens; Undo takes back one of its steps. Any other area (read
// only, or laid out single-line) has no undo: it keeps one snapshot of its
// text, styled text and paragraph alignments, taken at opening and by
// ResetHistory, and no more. A single-line area raises Action on Return or
// Enter (which add no line) and on text that arrives ending in a line break,
// which it takes off; a multi-line area raises no Action.
//
// Line breaks: the editor keeps paragraphs, and reads every ending of a
// line (CR LF, CR or LF) as the end of a paragraph, so the area's Text ends
// lines with LF only.
//
// Events follow the library's pattern: Event_Name does the area's own work,
// then raises Name through a virtual RaiseName that emits the signal of that
// name; a subclass that overrides RaiseKeyDown and answers true consumes the
// key. The area opens when it is first shown.
//
// Alignments are the framework's numbers: 0 the default, 1 left, 2 centre,
// 3 right (a justified paragraph reads as 0).
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <cstdint>

#include "ui/controls/FocusMenuCommands.h"
#include "ui/controls/TextControlEvents.h"

class TextAreaUndo : public TextControlEvents<QTextEdit>, public FocusMenuCommands::MenuCommandControl {
    Q_OBJECT
public:
    explicit TextAreaUndo(QWidget* parent = nullptr);

    // --- Laid-out settings ---
    // Whether the area takes several lines (true unless laid out otherwise).
    bool MultiLine() const { return mMultiLine; }
    void SetMultiLine(bool on) { mMultiLine = on; }
    // Whether the area keeps styled text (fonts, styles, alignments); a
    // plain area pastes plain text.
    bool Styled() const { return acceptRichText(); }
    void SetStyled(bool on) { setAcceptRichText(on); }

    // --- State ---
    // When true, ResetHistory and the Undo command do nothing.
    bool DisableUndo = false;
    // True from the area's GotFocus to its LostFocus.
    bool HasFocus = false;
    // When false, losing the focus collapses the selection to its start.
    bool KeepSelectionOnLosingFocus() const { return mKeepSelectionOnLosingFocus; }
    void SetKeepSelectionOnLosingFocus(bool keep) { mKeepSelectionOnLosingFocus = keep; }

    // --- Text and selection in the framework's terms ---
    // The text, lines ended by LF. Setting it replaces the whole text.
    QString Text() const;
    void SetText(const QString& text);
    void AppendText(const QString& text);
    // Pastes the clipboard (plain text unless the area is styled).
    void Paste();
    // SelStart counts from 0 and is the caret when nothing is selected;
    // setting it leaves nothing selected. Setting SelLength selects that
    // many characters from SelStart. Setting SelText replaces the selection,
    // read-only or not.
    std::int32_t SelStart() const;
    std::int32_t SelLength() const;
    QString SelText() const;
    void SetSelStart(std::int32_t start);
    void SetSelLength(std::int32_t length);
    virtual void SetSelText(const QString& text);

    // --- Selection style: false (alignment 1) and no effect with nothing selected ---
    bool SelBold() const;
    void SetSelBold(bool on);
    bool SelItalic() const;
    void SetSelItalic(bool on);
    bool SelUnderline() const;
    void SetSelUnderline(bool on);
    std::int32_t SelAlignment() const;
    void SetSelAlignment(std::int32_t alignment);

    // The alignment of every paragraph, the first first; empty for an area
    // that is not styled. Setting gives paragraph i element i; surplus
    // elements are ignored, paragraphs beyond the list keep theirs.
    virtual QList<std::int32_t> ParaghraphAlignments() const;
    virtual void SetParaghraphAlignments(const QList<std::int32_t>& alignments);

    // Stores the selection, and puts the stored one back (the caret at the
    // start before any is stored).
    virtual void SaveSelectionVDL();
    virtual void RestoreSelectionVDL();

    // Open and close a batch of changes: the changes between them are one
    // step of undo and one TextChange. Batches nest; a close with no batch
    // open does nothing.
    virtual void CocoaBeginEditingVDL();
    virtual void CocoaEndEditingVDL();

    // Replace the first (StyleReplace) or every (StyleReplaceAll) occurrence
    // of the search text, found ignoring letter case, through the selection,
    // so the styles around it stay. Text inserted is never searched again.
    // Nothing on a read-only area or for an empty search text.
    virtual void StyleReplace(const QString& search, const QString& replacement);
    virtual void StyleReplaceAll(const QString& search, const QString& replacement);

    // The area's own one-snapshot history, for an area without the
    // editor's undo (nothing for a multi-line area or with DisableUndo).
    Q_INVOKABLE void ResetHistory();

    // Opening: the editor's undo for an editable multi-line area, else a
    // snapshot; then Open.
    void Event_Open() override;
    // While the area has the focus: enables Undo (not read-only, something
    // to undo), Start Speaking (some text) and Stop Speaking; sets Select
    // All (some text, not all of it selected); then EnableMenuItems.
    void Event_EnableMenuItems() override;
    bool HandleMenuItem(const QString& itemName) override;

    // The menu handlers; each answers true, whatever it did.
    virtual bool _EditUndo_Action();
    virtual bool _EditPaste_Action();
    virtual bool _SpeechStopSpeaking_Action();
    virtual bool _EditSelectAll_Action();
    virtual bool _SpeechStartSpeaking_Action();
    virtual bool _EditCut_Action();
    virtual bool _EditClear_Action();

signals:
    void Action();
    void TextChange();
    void Open();
    void KeyDown(const QString& key);
    void GotFocus();
    void LostFocus();
    void EnableMenuItems();

protected:
    // A single-line area: the trailing line break (one per run) taken off
    // with Action. Then TextChange.
    virtual void Event_TextChange();
    void Event_GotFocus() override;
    void Event_LostFocus() override;
    // A single-line area: Return or Enter raise Action. Then the user; true:
    // consumed.
    bool Event_KeyDown(const QString& key) override;

    virtual void RaiseAction() { emit Action(); }
    virtual void RaiseTextChange() { emit TextChange(); }
    virtual void RaiseOpen() { emit Open(); }
    virtual bool RaiseKeyDown(const QString& key) {
        emit KeyDown(key);
        return false;
    }
    virtual void RaiseGotFocus() { emit GotFocus(); }
    virtual void RaiseLostFocus() { emit LostFocus(); }
    virtual void RaiseEnableMenuItems() { emit EnableMenuItems(); }

    bool FocusNoted() const override { return HasFocus; }
    // The undo and redo keys too (undo goes through the menu bar's Undo
    // only, which has no redo), and in a single-line area Return and Enter,
    // which add no line.
    bool TakesKey(QKeyEvent* event) override;

    bool event(QEvent* event) override;

private:
    void UndoAction();
    // The format of the first selected character.
    QTextCharFormat SelectionFormat() const;
    void MergeSelectionFormat(const QTextCharFormat& format);

    QStringList UndoString;
    bool mKeepSelectionOnLosingFocus = false;
    QStringList UndoStringParagraphAlignments;
    std::int32_t SavedSelLength = 0;
    QStringList UndoStringBinary;
    std::int32_t SavedSelStart = 0;

    bool mMultiLine = true;
    int mBatchDepth = 0;
    QTextCursor mBatch;
};
