/*
 * Places controls from rectangles recorded at the laid-out window size. Add records them, Fit sets
 * the window's limits and the offset of the content area, and Apply works out each geometry afresh
 * from the record, so repeated resizes build up no drift.
 */
#include "ControlLocks.h"

#include "ui/windows/DialogKit.h"
#include "ui/windows/WindowStyle.h"
#include "ui/windows/WindowVDL.h"

void LayOutDocumentWindow(WindowVDL& window, const QString& title, QSize size) {
    window.Frame = WindowStyle::FrameDocument;
    window.setWindowTitle(title);
    window.CloseBox = true;
    window.MinimizeButton = true;
    window.MaximizeButton = true;
    window.Resizeable = true;
    window.HasMenuBar = true;
    window.resize(size);
}

QPushButton* ControlLocks::AddButton(QWidget* window, const char* name, const QString& text,
                                     const QRect& place, int edges) {
    QPushButton* button = DialogKit::Button(window, name, text, place);
    Add(button, place, edges);
    return button;
}

void ControlLocks::Add(QWidget* control, const QRect& place, int edges) {
    mControls.append({control, place, edges});
    control->setGeometry(place.translated(0, mTop));
}

void ControlLocks::Fit(QWidget* window, QSize minimum, int top) {
    mTop = top;
    // Both limits come before the resize because Qt holds a new size within them.
    window->setMinimumSize(minimum + QSize(0, top));
    window->setMaximumSize(32000, 32000);
    window->resize(mLaidOut + QSize(0, top));
}

void ControlLocks::Apply(const QWidget* window) const {
    // Laid out at 400 by 300 with mTop 20, a window of 450 by 350 gives dx 50 and dy 30: a control
    // locked right but not left moves by 50, one locked to both widens by 50.
    const int dx = window->width() - mLaidOut.width();
    const int dy = window->height() - mTop - mLaidOut.height();
    for (const Locked& locked : mControls) {
        // The QPointer turns null when its control is deleted.
        if (!locked.control) continue;
        QRect r = locked.place;
        if (locked.edges & Right) {
            if (locked.edges & Left)
                r.setWidth(r.width() + dx);
            else
                r.translate(dx, 0);
        }
        if (locked.edges & Bottom) {
            if (locked.edges & Top)
                r.setHeight(r.height() + dy);
            else
                r.translate(0, dy);
        }
        locked.control->setGeometry(r.translated(0, mTop));
    }
}
