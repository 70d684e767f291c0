#include "Stage.h"

#include <QPalette>

namespace Framework {

void SetBlackGround(QWidget* window) {
    QPalette p = window->palette();
    p.setColor(QPalette::Window, Qt::black);
    window->setPalette(p);
    window->setAutoFillBackground(true);
}

void CentreInParent(QWidget* child) {
    const QWidget* parent = child->parentWidget();
    if (!parent) return;
    child->move((parent->width() - child->width()) / 2, (parent->height() - child->height()) / 2);
}

} // namespace Framework
