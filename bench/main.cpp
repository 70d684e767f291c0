// merivane-bench: every benchmark of the program in one executable. GL
// benchmarks need a display (run under xvfb-run); without one they skip.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

#include "gl/PlatformContext.h"
#include "platform/app/Application.h"
#include "platform/system/SystemLog.h"

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // As the program does: Mesa's software renderer draws with one thread.
    RBGL::PreferOneSoftwareRasteriserThread();
    Framework::SystemLog::SetSyslogEnabled(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    auto app = std::make_unique<Framework::Application>(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
