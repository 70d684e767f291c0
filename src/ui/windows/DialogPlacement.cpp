/*
 * Moves a window to the middle of a screen's available area, using its size at the time of the
 * call, so it must be sized first.
 */
#include "DialogPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "ui/windows/WindowPlacement.h"

namespace DialogPlacement {

void CentreOnParentScreen(QWidget* window) {
    const QWidget* parent = QApplication::activeWindow();
    // A window that is already active itself cannot name its opener, so the primary screen is
    // used.
    QScreen* screen = parent && parent != window ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const WindowPlacement::Screen area{screen->geometry(), screen->availableGeometry()};
    window->move(WindowPlacement::CenterOnScreen(area, window->size()));
}

} // namespace DialogPlacement
