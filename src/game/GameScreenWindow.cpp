#include "GameScreenWindow.h"

#include "platform/app/Stage.h"
#include "ui/windows/WindowStyle.h"

void GameScreenWindow::Constructor() {
    WindowVDL::Constructor();
    // A window without resizing is held at its laid-out size until it has
    // the screen; its own limits apply from then on.
    setMinimumSize(mMinimum);
    setMaximumSize(32000, 32000);
    Framework::CoverScreen(this, ScreenToCover());
    RepositionGameContent();
}

void GameScreenWindow::LayOutGameScreen(bool minimizeButton, QSize minimum) {
    HasMenuBar = true;
    FullScreen = true;
    Frame = WindowStyle::FrameDocument;
    CloseBox = true;
    MinimizeButton = minimizeButton;
    MaximizeButton = false;
    Resizeable = false;
    setWindowTitle(QStringLiteral("Merivane"));
    Framework::SetBlackGround(this);
    mMinimum = minimum;
    setMinimumSize(minimum);
    setMaximumSize(32000, 32000);
    resize(640, 480);
}

QScreen* GameScreenWindow::ScreenToCover() const { return screen(); }

void GameScreenWindow::setVisible(bool visible) {
    // Asked of a hidden window, the state would make its native window
    // before it is needed.
    if (visible && !isVisible()) Framework::EnterFullScreen(this);
    WindowVDL::setVisible(visible);
}

void GameScreenWindow::Centre(QWidget* content) {
    if (content) content->move(Framework::CentredCorner(size(), content->size()));
}
