#pragma once
// The desktop's three alert icons (caution, note, stop) at 32 by 32, drawn
// by the program itself so every machine shows the same art.
#include <QImage>

namespace Framework {

enum class AlertIcon { Caution = 0, Note = 1, Stop = 2 };

// Draws the icon with its top-left corner at (x, y); pixels outside the icon
// are left as they were.
void DrawAlertIcon(QImage& target, AlertIcon kind, int x, int y);

} // namespace Framework
