#pragma once
// Figures that appear in more than one picture.
#include <QPainter>

namespace ResGen {

// The live frog from above, facing up, in a 22×22 unit box.
void DrawFrog(QPainter& p);
// Draws a figure at a place and scale, leaving the painter as it was.
void DrawScaled(QPainter& p, QPointF at, qreal scale, void (*figure)(QPainter&));
// A five-pointed gold star around a centre.
void GoldStar(QPainter& p, QPointF centre, qreal outer);
// A beetle from above in a 32×32 unit box.
void DrawBug(QPainter& p);

} // namespace ResGen
