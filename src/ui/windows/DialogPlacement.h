#pragma once
// Where a new dialog appears: centred on the screen of the window it was
// opened from (the active window), or on the main screen when none is active.
class QWidget;

namespace DialogPlacement {

void CentreOnParentScreen(QWidget* window);

} // namespace DialogPlacement
