/*
 * Stateless window helpers that paint a window's ground black, work out where a centred box goes
 * and stretch a window over a screen.
 */
#include "Stage.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace Framework {

void SetBlackGround(QWidget* window) {
    QPalette p = window->palette();
    p.setColor(QPalette::Window, Qt::black);
    window->setPalette(p);
    window->setAutoFillBackground(true);
}

QPoint CentredCorner(QSize outer, QSize inner) {
    // Worked out in doubles and truncated, as the framework converts them.
    const auto half = [](int a, int b) { return static_cast<int>((static_cast<double>(a) - b) / 2.0); };
    // An inner box larger than the outer one gives a negative corner; 639 against 640 is -0.5,
    // which truncates to 0, not -1.
    return {half(outer.width(), inner.width()), half(outer.height(), inner.height())};
}

void CoverScreen(QWidget* window, QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) window->setGeometry(screen->geometry());
}

void EnterFullScreen(QWidget* window) { window->setWindowState(window->windowState() | Qt::WindowFullScreen); }

} // namespace Framework
