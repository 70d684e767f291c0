/*
 * Passes a redraw request to Qt, which merges pending ones.
 */
#include "Canvas.h"

namespace Framework {

Canvas::Canvas(QWidget* parent) : QWidget(parent) {}

void Canvas::Invalidate(bool eraseBackground) {
    Q_UNUSED(eraseBackground);
    update();
}

} // namespace Framework
