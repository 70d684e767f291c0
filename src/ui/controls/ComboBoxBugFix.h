#pragma once
// The library's editable combo box: a change of text is reported at the
// latest when the box loses the focus, a press gives the box the focus, and
// typed text is completed from the rows by prefix. Rows can be added with
// a tag (the row's item data) in one call.
//
// Completion: a key typed with the caret (or the selection) at the end of
// the text is completed from the first row that begins with the typed text
// (letter case ignored) and is longer; the completed part is selected, so
// the next key replaces it. The typed letters keep their case. Keys with
// Ctrl, Alt or Meta are the platform's (shortcuts), never completed.
//
// Events follow the library's pattern: Event_Name does the box's own work,
// then raises Name through a virtual RaiseName that emits the signal of that
// name. MouseDown answers whether the press was handled; a subclass that
// overrides RaiseMouseDown and answers true consumes it. The box opens when
// it is first shown.
#include <QComboBox>
#include <QString>
#include <QVariant>
#include <cstdint>

#include "ui/controls/TextControlEvents.h"

class ComboBoxBugFix : public TextControlEvents<QComboBox> {
    Q_OBJECT
public:
    explicit ComboBoxBugFix(QWidget* parent = nullptr);

    // The box's text as the last change event left it.
    QString LastChangedText;

    // The framework's text and selection (SelStart counts from 0 and is the
    // caret when nothing is selected; setting it leaves nothing selected).
    QString Text() const { return currentText(); }
    void SetText(const QString& text) { setEditText(text); }
    std::int32_t SelStart() const;
    std::int32_t SelLength() const;
    void SetSelStart(std::int32_t start);
    void SetSelLength(std::int32_t length);

    // TextChanged when the text differs from LastChangedText (which stays).
    virtual void RaiseNeededTextChange();
    // Appends a row with the tag as its item data.
    virtual void AddRowWithTagVDL(const QString& text, const QVariant& tag);

    // Opening: Qt's own completion gives way to the box's, then Open.
    void Event_Open() override;

signals:
    void TextChanged();
    void MouseDown(std::int32_t x, std::int32_t y);
    void LostFocus();
    void GotFocus();
    // Declared for the box's users; never raised: keys go to completion.
    void KeyDown(const QString& key);
    void Open();

protected:
    // LastChangedText, then TextChanged.
    virtual void Event_TextChanged();
    // An unreported change of text (TextChanged), then LostFocus.
    void Event_LostFocus() override;
    void Event_GotFocus() override;
    // The focus first, then MouseDown; true: the press is handled.
    virtual bool Event_MouseDown(std::int32_t x, std::int32_t y);
    // Completion by prefix; true: the key is consumed.
    bool Event_KeyDown(const QString& key) override;

    virtual void RaiseTextChanged() { emit TextChanged(); }
    virtual bool RaiseMouseDown(std::int32_t x, std::int32_t y) {
        emit MouseDown(x, y);
        return false;
    }
    virtual void RaiseLostFocus() { emit LostFocus(); }
    virtual void RaiseGotFocus() { emit GotFocus(); }
    virtual void RaiseOpen() { emit Open(); }

    // The button of the press being handled.
    Qt::MouseButton PressedButton() const { return mPressedButton; }

    bool FocusNoted() const override { return mHasFocus; }
    // Keys with Ctrl, Alt or Meta are the platform's (shortcuts): never
    // completed.
    bool TakesKey(QKeyEvent* event) override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool PressAt(const QPoint& position, Qt::MouseButton button);

    bool mHasFocus = false;
    bool mAutoCompleteVDL = false;
    Qt::MouseButton mPressedButton = Qt::NoButton;
};
