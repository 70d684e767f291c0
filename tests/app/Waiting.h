#pragma once
// Waiting on the real program from its end-to-end tests.
#include <QElapsedTimer>
#include <QThread>
#include <QtGlobal>

// How many times longer than usual the program may take: the sanitized
// build's test environment sets MERIVANE_TEST_PATIENCE, since the program
// runs several times slower there.
inline int Patience() {
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("MERIVANE_TEST_PATIENCE", &ok);
    return ok && factor > 1 ? factor : 1;
}

// Polls the condition every 100 ms for up to ms milliseconds (times the
// patience).
template <typename F> bool WaitUntil(F&& condition, int ms) {
    QElapsedTimer t;
    t.start();
    const qint64 limit = static_cast<qint64>(ms) * Patience();
    while (t.elapsed() < limit) {
        if (condition()) return true;
        QThread::msleep(100);
    }
    return condition();
}
