/*
 * Converts between a widget's Qt geometry, which is relative to its parent, and rectangles
 * measured from its window's corner. Reading maps the widget's origin up to the window; writing
 * subtracts the parent's offset again. Windows skip both steps, as their geometry is already in
 * screen coordinates.
 */
#include "AKCore.h"

#include "platform/app/Exceptions.h"

namespace AKCore {
namespace {

// A control's position within its window, which may be further up than its
// parent.
QPoint InWindow(const QWidget* item) {
    if (item->isWindow()) return item->geometry().topLeft();
    return item->mapTo(item->window(), QPoint(0, 0));
}

// Where a control's parent stands within the window (none for a window).
QPoint ParentOffset(const QWidget* item) {
    const QWidget* parent = item->parentWidget();
    if (item->isWindow() || !parent || parent->isWindow()) return {};
    return parent->mapTo(item->window(), QPoint(0, 0));
}

bool FixedSize(const QWidget* item) { return item->minimumSize() == item->maximumSize(); }

void SetSize(QWidget* item, int width, int height) {
    if (FixedSize(item)) {
        // With equal limits setGeometry would clamp back to the old size, so the limits themselves
        // are moved.
        item->setFixedSize(width, height);
    } else {
        QRect g = item->geometry();
        g.setSize(QSize(width, height));
        item->setGeometry(g);
    }
}

void SetPosition(QWidget* item, int left, int top) {
    const QPoint offset = ParentOffset(item);
    QRect g = item->geometry();
    // With the parent at (10, 20) in the window, a target of (50, 60) becomes (40, 40).
    g.moveTopLeft(QPoint(left, top) - offset);
    item->setGeometry(g);
}

} // namespace

AKRect AKBounds(const QWidget* item) {
    if (!item) throw Framework::NilObjectException();
    const QPoint at = InWindow(item);
    return {at.x(), at.y(), item->width(), item->height()};
}

void AKBounds(QWidget* item, const AKRect& bounds) {
    if (!item) throw Framework::NilObjectException();
    SetSize(item, bounds.Width, item->height());
    // The width is read back because the widget's limits may have clamped it.
    SetSize(item, item->width(), bounds.Height);
    SetPosition(item, InWindow(item).x(), bounds.Top);
    SetPosition(item, bounds.Left, InWindow(item).y());
}

AKRect CreateRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
    return {left, top, width, height};
}

} // namespace AKCore
