#pragma once
// Waiting on the real program from its end-to-end tests. A test waits for a
// state (a window, a picture on the screen, a file), never for a time; the
// time limits are ceilings that only a hang or a fault reaches.
#include <QElapsedTimer>
#include <QThread>
#include <QtGlobal>
#include <cstdio>

#include "harness/Patience.h"

// The ceilings, in milliseconds before the patience, each far beyond what
// it covers takes on a loaded two-core machine: the program's start to its
// first window, and a window, a picture or a file that a step brings.
inline constexpr int kStartCeiling = 60000;
inline constexpr int kStepCeiling = 30000;

// Polls the condition every 50 ms until it holds, for up to ms milliseconds
// (times the patience).
template <typename F> bool WaitUntil(F&& condition, int ms) {
    QElapsedTimer t;
    t.start();
    const qint64 limit = static_cast<qint64>(ms) * Patience();
    while (t.elapsed() < limit) {
        if (condition()) return true;
        QThread::msleep(50);
    }
    return condition();
}

// As above; a wait that reaches its ceiling says what it waited for on the
// error output, which is all a helper that answers true or false can say.
template <typename F> bool WaitUntil(F&& condition, int ms, const char* what) {
    if (WaitUntil(condition, ms)) return true;
    std::fprintf(stderr, "gave up after %d s waiting for %s\n", ms * Patience() / 1000, what);
    return false;
}
