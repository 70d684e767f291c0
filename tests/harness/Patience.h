#pragma once
// How many times longer than usual the code under test may take: the
// sanitized build's test environment sets MERIVANE_TEST_PATIENCE, since
// everything runs several times slower there; a developer may raise it on
// a slow machine. Every ceiling a test waits under is multiplied by it.
#include <QtGlobal>

inline int Patience() {
    bool ok = false;
    const int factor = qEnvironmentVariableIntValue("MERIVANE_TEST_PATIENCE", &ok);
    return ok && factor > 1 ? factor : 1;
}
