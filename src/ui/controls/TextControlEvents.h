#pragma once
// The Qt event glue the undoable text controls share (the text field, the
// text area and the combo boxes): a control opens when it is first shown;
// it hears GotFocus and LostFocus only for real changes of focus, not for a
// menu or popup opening over it nor for the menu bar taking the keyboard;
// and each key press goes to its KeyDown before Qt's own editing sees it.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QShowEvent>
#include <QString>

#include "ui/controls/ControlEvents.h"

template <class QtControl> class TextControlEvents : public QtControl {
public:
    using QtControl::QtControl;

protected:
    // The control's own events, which the Qt events below raise.
    virtual void Event_Open() = 0;
    virtual void Event_GotFocus() = 0;
    virtual void Event_LostFocus() = 0;
    // True: the key is used up.
    virtual bool Event_KeyDown(const QString& key) = 0;
    // Whether the control has had its GotFocus and not yet its LostFocus.
    virtual bool FocusNoted() const = 0;

    // Whether the control uses the key up, so Qt's editing never sees it:
    // here, when its KeyDown says so. A key that stands for no character of
    // its own (a modifier pressed alone) raises no KeyDown.
    virtual bool TakesKey(QKeyEvent* event) {
        const auto key = ControlEvents::KeyText(event);
        return key && Event_KeyDown(*key);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (TakesKey(event)) {
            event->accept();
            return;
        }
        QtControl::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override {
        QtControl::focusInEvent(event);
        if (!FocusNoted()) Event_GotFocus();
    }

    void focusOutEvent(QFocusEvent* event) override {
        if (!ControlEvents::FocusStaysInControl(event->reason())) Event_LostFocus();
        QtControl::focusOutEvent(event);
    }

    void showEvent(QShowEvent* event) override {
        if (!mOpened) {
            mOpened = true;
            Event_Open();
        }
        QtControl::showEvent(event);
    }

private:
    bool mOpened = false;
};
