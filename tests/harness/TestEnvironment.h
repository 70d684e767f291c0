#pragma once
// What the shared test entry point sets up, for tests that need to look.
#include <QString>

namespace TestEnvironment {
// The temporary folder that stands in for HOME in this test process.
QString Home();
// The source tree (for committed resources).
QString SourceDir();
// Drops all process-wide state, as the harness does after every test case.
void ResetProcessState();
} // namespace TestEnvironment
