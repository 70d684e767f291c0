#pragma once
// What the GL benchmarks share: an off-screen context to draw into.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

#include "gl/RBGLContext.h"

// A 640 x 480 off-screen context, or nullptr (the benchmark is skipped) when
// there is no display to make one on.
inline std::shared_ptr<RBGL::RBGLContext> BenchContext(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return nullptr;
    }
    try {
        return RBGL::RBGLContext::NewOffscreen(640, 480);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}
