#pragma once
// The single-line text field of every dialog: a QLineEdit with an undo
// history of whole-text snapshots, an Action event on Return or Enter and
// on text that arrives with a trailing line break, and the Edit menu's Undo
// and Select All and the Speech menu's commands while it has the focus.
//
// Snapshots: every change of text that differs from the last text seen
// (letter case ignored) appends the new text; only the newest 21 are kept,
// so 20 changes can be undone. There is no redo. QLineEdit's own undo is
// never used: the menu's Undo (Ctrl+Z) is the field's only undo.
//
// Events follow the library's pattern: Event_Name does the field's own work,
// then raises Name through a virtual RaiseName that emits the signal of that
// name. KeyDown is offered to the user first: a subclass that overrides
// RaiseKeyDown and answers true consumes the key.
//
// The field opens when it is first shown: its text then becomes the
// history's only snapshot.
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "ui/controls/FocusMenuCommands.h"
#include "ui/controls/TextControlEvents.h"

class TextFieldUndo : public TextControlEvents<QLineEdit>, public FocusMenuCommands::MenuCommandControl {
    Q_OBJECT
public:
    // The history's limit: the current text and 20 earlier ones.
    static constexpr int kMaxSnapshots = 21;

    explicit TextFieldUndo(QWidget* parent = nullptr);
    explicit TextFieldUndo(const QString& text, QWidget* parent = nullptr);

    // True from the field's GotFocus to its LostFocus.
    bool HasFocus = false;

    // The field's password mode. Switching it keeps the focus-ring setting.
    bool Password() const;
    void SetPassword(bool on);

    // The selection in the framework's terms: SelStart counts from 0 and is
    // the caret when nothing is selected; setting it leaves nothing selected.
    // Setting SelLength selects that many characters from SelStart.
    std::int32_t SelStart() const;
    std::int32_t SelLength() const;
    QString SelText() const;
    void SetSelStart(std::int32_t start);
    void SetSelLength(std::int32_t length);

    // Empties the history and makes the current text its only snapshot and
    // the last text seen.
    Q_INVOKABLE void ResetHistory();

    // Replace the first (StyleReplace) or every (StyleReplaceAll) occurrence
    // of the search text, found ignoring letter case, through the
    // selection. Text inserted is never searched again. Nothing on a
    // read-only field or for an empty search text.
    virtual void StyleReplace(const QString& search, const QString& replacement);
    virtual void StyleReplaceAll(const QString& search, const QString& replacement);

    // Opening: the text becomes the only snapshot, then Open.
    void Event_Open() override;
    // While the field has the focus: enables Undo (two snapshots or more,
    // not read-only), Start Speaking (some text) and Stop Speaking; sets
    // Select All (some text, not all of it selected); then EnableMenuItems.
    // Never disables the other three.
    void Event_EnableMenuItems() override;
    bool HandleMenuItem(const QString& itemName) override;

    // The menu handlers; each answers true, whatever it did.
    virtual bool _EditUndo_Action();
    virtual bool _EditSelectAll_Action();
    virtual bool _SpeechStartSpeaking_Action();
    virtual bool _SpeechStopSpeaking_Action();

signals:
    void Open();
    void TextChange();
    void EnableMenuItems();
    void GotFocus();
    void LostFocus();
    void KeyDown(const QString& key);
    void Action();

protected:
    // A snapshot, then the trailing line break (one per run) taken off with
    // Action, then the last-seen text and TextChange.
    virtual void Event_TextChange();
    void Event_GotFocus() override;
    // A selection collapses to its start, then LostFocus.
    void Event_LostFocus() override;
    // The user first; then Return or Enter raise Action. True: consumed.
    bool Event_KeyDown(const QString& key) override;

    virtual void RaiseOpen() { emit Open(); }
    virtual void RaiseTextChange() { emit TextChange(); }
    virtual void RaiseEnableMenuItems() { emit EnableMenuItems(); }
    virtual void RaiseGotFocus() { emit GotFocus(); }
    virtual void RaiseLostFocus() { emit LostFocus(); }
    virtual bool RaiseKeyDown(const QString& key) {
        emit KeyDown(key);
        return false;
    }
    virtual void RaiseAction() { emit Action(); }

    bool FocusNoted() const override { return HasFocus; }
    // The undo and redo keys too: the snapshot history is the field's only
    // undo, and it has no redo.
    bool TakesKey(QKeyEvent* event) override;

    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void UndoAction();

    QStringList undoString;
    bool Undoing = false;
    QString sLastText;
};
