#pragma once
// Waiting on the real program from its end-to-end tests.
#include <QElapsedTimer>
#include <QThread>

// Polls the condition every 100 ms for up to ms milliseconds.
template <typename F> bool WaitUntil(F&& condition, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (condition()) return true;
        QThread::msleep(100);
    }
    return condition();
}
