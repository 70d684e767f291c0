#pragma once
// Waiting in a test that runs the code under test in its own process: the
// events are handled while it waits, so windows show, timers fire and
// queued calls run. Every limit is a ceiling, times the patience.
#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include "harness/Patience.h"

// Handles events until the condition holds, for at most ms milliseconds.
template <typename F> bool WaitFor(F&& condition, int ms = 5000) {
    const qint64 limit = static_cast<qint64>(ms) * Patience();
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < limit) QApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// Handles events for ms milliseconds: the time something must not happen in.
inline void Pump(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Qt paints a widget synchronously only once its window is on the screen.
inline bool WaitExposed(QWidget* w) {
    return WaitFor([w] { return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed(); });
}
