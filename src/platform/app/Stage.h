#pragma once
// The program's windows show their 640 x 480 picture centred on black,
// whatever size the window is given.
#include <QWidget>

class QScreen;

namespace Framework {

// A black window ground that the window fills itself.
void SetBlackGround(QWidget* window);
// The top-left corner that centres a box of the inner size in the outer
// one; a half pixel is dropped.
QPoint CentredCorner(QSize outer, QSize inner);

// Gives the window the geometry of the whole screen (the primary screen
// when none is given). The screen is not switched to another mode.
void CoverScreen(QWidget* window, QScreen* screen);
// Asks the window system to show the window full screen; call it as the
// window is shown. A window manager applies the state in its own time (the
// window is laid out again from its resize events); without one nothing
// would, which is why the window covers its screen already.
void EnterFullScreen(QWidget* window);

} // namespace Framework
