#pragma once
// The program's windows show their 640 x 480 picture centred on black,
// whatever size the window is given.
#include <QWidget>

namespace Framework {

// A black window ground that the window fills itself.
void SetBlackGround(QWidget* window);
// Puts the child at the centre of its parent (call from the parent's resizeEvent).
void CentreInParent(QWidget* child);

} // namespace Framework
