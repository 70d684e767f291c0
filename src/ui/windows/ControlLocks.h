#pragma once
// Keeps a window's controls at their distances to the window edges they are
// locked to as the window is resized: locked left and right, a control
// widens with the window; locked top and bottom, it grows in height; locked
// to one side only, it moves with that side. Places are given for the
// content area at its laid-out size; the content area starts below the
// window's menu bar.
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QWidget>

class WindowVDL;

// Lays a resizable document window out with close, minimise and zoom
// buttons and the menu bar, at the size given.
void LayOutDocumentWindow(WindowVDL& window, const QString& title, QSize size);

class ControlLocks {
public:
    enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };

    explicit ControlLocks(QSize laidOut) : mLaidOut(laidOut) {}

    // Places the control and keeps it locked to the edges from now on.
    void Add(QWidget* control, const QRect& place, int edges);
    // A push button of the window in the system font, added as above; Return
    // presses it only when the window makes it its default button.
    QPushButton* AddButton(QWidget* window, const char* name, const QString& text, const QRect& place,
                           int edges);
    // Sizes the window for the laid-out content area and its minimum, with
    // top points above the content (the menu bar), and keeps them for Apply.
    void Fit(QWidget* window, QSize minimum, int top);
    // Places every control for the window's present size.
    void Apply(const QWidget* window) const;

private:
    struct Locked {
        QPointer<QWidget> control;
        QRect place;
        int edges;
    };
    QSize mLaidOut;
    int mTop = 0;
    QList<Locked> mControls;
};
