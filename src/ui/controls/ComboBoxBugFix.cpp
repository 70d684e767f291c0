/*
 * Runs an editable combo box whose typing, presses and focus changes pass through Event_ handlers
 * before its users hear of them. Qt's editTextChanged leads to Event_TextChanged, which records
 * the text in LastChangedText before raising, so a later loss of focus can tell whether a change
 * went unreported. Presses arrive by two ways, the event filter for the line edit and
 * mousePressEvent for the rest of the box, and meet in PressAt.
 */
#include "ComboBoxBugFix.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>

#include "ui/controls/ControlEvents.h"

ComboBoxBugFix::ComboBoxBugFix(QWidget* parent) : TextControlEvents(parent) {
    // Must come first: a combo box that is not editable has no line edit, and the filter below
    // needs one.
    setEditable(true);
    // Return leaves the rows as they are.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->installEventFilter(this);
    connect(this, &QComboBox::editTextChanged, this, [this] { Event_TextChanged(); });
}

std::int32_t ComboBoxBugFix::SelStart() const {
    const QLineEdit* line = lineEdit();
    // With a selection the caret may stand at either end of it, so the selection's own start is
    // used.
    return static_cast<std::int32_t>(line->hasSelectedText() ? line->selectionStart()
                                                             : line->cursorPosition());
}

std::int32_t ComboBoxBugFix::SelLength() const {
    return static_cast<std::int32_t>(lineEdit()->selectionLength());
}

void ComboBoxBugFix::SetSelStart(std::int32_t start) {
    lineEdit()->setCursorPosition(static_cast<int>(std::clamp<qsizetype>(start, 0, Text().size())));
}

void ComboBoxBugFix::SetSelLength(std::int32_t length) {
    // The length counts from the present start, so callers set SelStart first. With 5 characters
    // and a start of 3, a length of 10 is cut to 2.
    const int start = SelStart();
    const int count = static_cast<int>(std::clamp<qsizetype>(length, 0, Text().size() - start));
    if (count == 0)
        lineEdit()->setCursorPosition(start);
    else
        lineEdit()->setSelection(start, count);
}

void ComboBoxBugFix::RaiseNeededTextChange() {
    // A change of letter case alone does not count as a difference here.
    if (QString::compare(Text(), LastChangedText, Qt::CaseInsensitive) != 0) RaiseTextChanged();
}

void ComboBoxBugFix::AddRowWithTagVDL(const QString& text, const QVariant& tag) {
    addItem(text);
    setItemData(count() - 1, tag);
}

// --- Events ---

void ComboBoxBugFix::Event_Open() {
    if (completer()) {
        mAutoCompleteVDL = true;
        setCompleter(nullptr);
    }
    RaiseOpen();
}

void ComboBoxBugFix::Event_TextChanged() {
    LastChangedText = Text();
    RaiseTextChanged();
}

void ComboBoxBugFix::Event_LostFocus() {
    mHasFocus = false;
    RaiseNeededTextChange();
    RaiseLostFocus();
}

void ComboBoxBugFix::Event_GotFocus() {
    mHasFocus = true;
    RaiseGotFocus();
}

bool ComboBoxBugFix::Event_MouseDown(std::int32_t x, std::int32_t y) {
    if (!mHasFocus) setFocus(Qt::MouseFocusReason);
    return RaiseMouseDown(x, y);
}

bool ComboBoxBugFix::Event_KeyDown(const QString& key) {
    // An empty key would leave the typed text equal to the present text and complete it without
    // any typing.
    if (key.isEmpty()) return false;
    const QString text = Text();
    const qsizetype start = SelStart();
    if (start + SelLength() != text.size()) return false;
    // With a row "Apple", the text "a" and the key "P", typed is "aP" and the completion "ple".
    // The text becomes "aPple", with 3 characters selected from position 2.
    const QString typed = text.left(start) + key;
    for (int row = 0; row < count(); ++row) {
        const QString candidate = itemText(row);
        // Shorter rows need no test: left() then gives the whole row, which cannot equal the
        // longer typed text.
        if (candidate.size() == typed.size() ||
            QString::compare(candidate.left(typed.size()), typed, Qt::CaseInsensitive) != 0)
            continue;
        const QString completion = candidate.right(candidate.size() - typed.size());
        // The change runs the change handling (Event_TextChanged).
        SetText(typed.left(start + 1) + completion);
        // Selected only after SetText, because setting the text drops any selection. TextChanged
        // is therefore raised before the selection exists.
        lineEdit()->setSelection(static_cast<int>(start + 1), static_cast<int>(completion.size()));
        return true;
    }
    return false;
}

// --- Qt events ---

bool ComboBoxBugFix::PressAt(const QPoint& position, Qt::MouseButton button) {
    mPressedButton = button;
    const bool handled = Event_MouseDown(position.x(), position.y());
    // PressedButton() has a meaning only while Event_MouseDown runs.
    mPressedButton = Qt::NoButton;
    return handled;
}

bool ComboBoxBugFix::eventFilter(QObject* watched, QEvent* event) {
    // Presses on the text part reach the line edit, not the box.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // The point is mapped so that handlers get the box's coordinates for both kinds of press.
        // Answering true keeps the press from the line edit.
        return PressAt(lineEdit()->mapTo(this, press->position().toPoint()), press->button());
    }
    return TextControlEvents::eventFilter(watched, event);
}

void ComboBoxBugFix::mousePressEvent(QMouseEvent* event) {
    if (PressAt(event->position().toPoint(), event->button())) {
        event->accept();
        return;
    }
    TextControlEvents::mousePressEvent(event);
}

bool ComboBoxBugFix::TakesKey(QKeyEvent* event) {
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    return TextControlEvents::TakesKey(event);
}
