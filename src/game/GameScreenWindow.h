#pragma once
// The base of the two full-screen windows, the title screen and the game:
// black over the whole of a screen, the program's menu bar at the top, a
// close box and no zoom button, not resizable, and one 640 x 480 control
// kept in the middle whatever size the window is given.
#include <QSize>

#include "ui/windows/WindowVDL.h"

class QScreen;

class GameScreenWindow : public WindowVDL {
    Q_OBJECT
public:
    using WindowVDL::WindowVDL;

    // Builds the window, then gives it the whole of its screen, the
    // control in the middle.
    void Constructor() override;

protected:
    // The settings the two windows share, for their Layout: the title, the
    // minimise button, and the smallest size the window may be given.
    void LayOutGameScreen(bool minimizeButton, QSize minimum);
    // The screen the window covers; nullptr: the primary one.
    virtual QScreen* ScreenToCover() const;
    // Full screen from its first showing.
    void setVisible(bool visible) override;
    // Puts the control in the middle of the window, left before top.
    void Centre(QWidget* content);
    // Centres the window's 640 x 480 control; on every size change.
    virtual void RepositionGameContent() = 0;

private:
    QSize mMinimum;
};
