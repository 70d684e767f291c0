/*
 * Keeps a history of whole texts for undo and offers the editing commands in a context menu.
 * RaiseTextChanged adds to undoString, whose last entry stands for the current text, so undo goes
 * back to the entry before it. The menu is tied to its commands by the item texts alone:
 * PopulateBase writes them and HandleItem compares them. ShowMenu joins the two, whether a right
 * press or a context-menu request asked for it.
 */
#include "ComboBoxUndo.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>

#include "support/UniversalMenus.h"
#include "ui/controls/SpeechSynthesis.h"

namespace {

// These texts are both what the user sees and what HandleItem matches, so an item and its command
// must use the same constant.
const QString kUndo = QStringLiteral("Undo");
const QString kCut = QStringLiteral("Cut");
const QString kCopy = QStringLiteral("Copy");
const QString kPaste = QStringLiteral("Paste");
const QString kDelete = QStringLiteral("Delete");
const QString kSelectAll = QStringLiteral("Select All");
const QString kSpeech = QStringLiteral("Speech");
const QString kStartSpeaking = QStringLiteral("Start Speaking");
const QString kStopSpeaking = QStringLiteral("Stop Speaking");

void Append(QMenu* menu, const QString& text, bool enabled) {
    UniversalExtension::AppendVDL(menu, text, QVariant(), enabled, nullptr, false, QString(), true);
}

bool Same(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace

ComboBoxUndo::ComboBoxUndo(QWidget* parent) : ComboBoxBugFix(parent) {}

void ComboBoxUndo::ResetHistory() {
    undoString = QStringList{Text()};
    // As the field does: clearing the text kept here can be undone.
    sLastText = Text();
}

void ComboBoxUndo::UndoAction() {
    // A single entry is the current text itself, with nothing before it to return to. From "a",
    // "ab", "abc", an undo shows "ab" and leaves "a", "ab".
    if (undoString.size() < 2) return;
    // Clears the flag on every way out, an exception included; if it stayed set, later changes
    // would add no snapshots.
    struct Flag {
        bool& flag;
        ~Flag() { flag = false; }
    } undoing{Undoing};
    Undoing = true;
    // This runs RaiseTextChanged before it returns; Undoing keeps the restored text from being
    // appended as a new entry.
    SetText(undoString.at(undoString.size() - 2));
    undoString.removeLast();
    SetSelStart(static_cast<std::int32_t>(Text().size()));
}

// --- The menu ---

void ComboBoxUndo::PopulateBase(QMenu* base) {
    const QString text = Text();
    const bool selection = SelLength() != 0;
    Append(base, kUndo, undoString.size() >= 2);
    UniversalExtension::AddSeparatorVDL(base);
    Append(base, kCut, selection);
    Append(base, kCopy, selection);
    Append(base, kPaste, !QGuiApplication::clipboard()->text().isEmpty());
    Append(base, kDelete, selection);
    UniversalExtension::AddSeparatorVDL(base);
    // Off for an empty text and when everything is selected already.
    Append(base, kSelectAll, SelLength() != text.size() && !text.isEmpty());
    UniversalExtension::AddSeparatorVDL(base);
    QMenu* speech = base->addMenu(kSpeech);
    Append(speech, kStartSpeaking, !text.isEmpty());
    Append(speech, kStopSpeaking, true);
}

void ComboBoxUndo::HandleItem(const QAction* item) {
    if (!item) return;
    const QString chosen = item->text();
    const QString text = Text();
    const std::int32_t s = SelStart();
    const std::int32_t n = SelLength();
    // In "hello world" with "world" selected, s is 6 and n is 5: head is "hello ", tail is empty.
    // Without a selection n is 0, and head and tail meet at the caret, so Paste inserts there.
    const QString head = text.left(s);
    const QString tail = text.mid(s + n);
    const QString selected = text.mid(s, n);
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (Same(chosen, kUndo)) {
        UndoAction();
    } else if (Same(chosen, kCut)) {
        clipboard->setText(selected);
        // The new text is set in one call, so a cut is one step of undo. The caret is placed
        // afterwards because setting the text moves it to the end.
        SetText(head + tail);
        SetSelStart(s);
    } else if (Same(chosen, kCopy)) {
        clipboard->setText(selected);
    } else if (Same(chosen, kPaste)) {
        const QString pasted = clipboard->text();
        SetText(head + pasted + tail);
        SetSelStart(static_cast<std::int32_t>(s + pasted.size()));
    } else if (Same(chosen, kDelete)) {
        SetText(head + tail);
        SetSelStart(s);
    } else if (Same(chosen, kSelectAll)) {
        // The start goes first, since SetSelLength counts from it and moving the start clears the
        // selection.
        SetSelStart(0);
        SetSelLength(static_cast<std::int32_t>(text.size()));
    } else if (Same(chosen, kStartSpeaking)) {
        SpeechSynthesis::SpeakSelectionOrText(selected, text);
    } else if (Same(chosen, kStopSpeaking)) {
        SpeechSynthesis::StopSpeaking();
    }
}

void ComboBoxUndo::ShowMenu(const QPoint& globalPosition) {
    // The menu is the box's child: if the box is deleted while the menu is open, the menu goes too
    // and this pointer turns null, after which no member may be touched.
    QPointer<QMenu> menu = new QMenu(this);
    PopulateBase(menu);
    const QAction* chosen = menu->exec(globalPosition);
    // The box may have gone with the menu's event loop.
    if (!menu) return;
    // The chosen action belongs to the menu, so the menu is deleted only after this. A menu closed
    // without a choice gives null, which HandleItem ignores.
    HandleItem(chosen);
    delete menu.data();
}

// --- Events ---

void ComboBoxUndo::RaiseOpen() {
    // Texts set before the box opened cannot be undone, while changes made by handlers of Open
    // can.
    ResetHistory();
    ComboBoxBugFix::RaiseOpen();
}

void ComboBoxUndo::RaiseTextChanged() {
    const QString current = Text();
    if (!Undoing && QString::compare(current, sLastText, Qt::CaseInsensitive) != 0)
        undoString.append(current);
    // Updated even when no snapshot is added: going from "abc" to "ABC" leaves the history alone
    // but is remembered here.
    sLastText = current;
    ComboBoxBugFix::RaiseTextChanged();
}

bool ComboBoxUndo::RaiseMouseDown(std::int32_t x, std::int32_t y) {
    // Each press clears the mark, so one left by an earlier right press cannot swallow a later
    // request.
    mMenuShownByPress = false;
    if (PressedButton() != Qt::RightButton) return false;
    // Set before ShowMenu, which returns only when the menu closes, so a request arriving
    // meanwhile finds the mark.
    mMenuShownByPress = true;
    ShowMenu(mapToGlobal(QPoint(x, y)));
    return true;
}

bool ComboBoxUndo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::ContextMenu) {
        contextMenuEvent(static_cast<QContextMenuEvent*>(event));
        return true;
    }
    return ComboBoxBugFix::eventFilter(watched, event);
}

void ComboBoxUndo::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    // Only a request made by the mouse can belong to the press; one from the keyboard shows the
    // menu.
    if (event->reason() == QContextMenuEvent::Mouse && mMenuShownByPress) {
        mMenuShownByPress = false;
        return;
    }
    ShowMenu(event->globalPos());
}
