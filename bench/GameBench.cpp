// The play field: one frame step per level (drain, motion, keys and the
// collision pass, no paint) and one full painted frame.
#include <GL/gl.h>
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "BenchSupport.h"
#include "GameSupport.h"
#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
#include "game/SpriteSurfaceVedo.h"
#include "harness/FakeClock.h"
#include "platform/system/Clock.h"
#include "platform/input/Keyboard.h"
#include "platform/system/Paths.h"
#include "platform/system/Random.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"
#include "harness/RecordingGl.h"

namespace {

// Skips levels with the level-skip key until the level is reached.
void GoToLevel(SpriteSurfaceVedo& field, FakeClock& clock, int level) {
    while (field.LevelID() < level) {
        Framework::Keyboard::Press(Framework::KeyCode::R);
        clock.Advance(16000);
        field.Update();
        Framework::Keyboard::Release(Framework::KeyCode::R);
        clock.Advance(16000);
        field.Update();
    }
}

} // namespace

// Budget: under 1% of a 60 Hz frame (0.17 ms).
static void PlayFieldFrame(benchmark::State& state) {
    PrepareGame();
    FakeGlScope fake; // opens the surface without a display; nothing is painted
    auto clock = std::make_shared<FakeClock>(1e9);
    Framework::ScopedClock scoped(clock);
    QWidget window;
    window.resize(640, 480);
    auto* field = new SpriteSurfaceVedo(&window);
    field->setGeometry(0, 0, 640, 480);
    field->Event_Open();
    field->StartNewGame();
    field->Stop();
    GoToLevel(*field, *clock, static_cast<int>(state.range(0)));
    // Nothing reaches the frog at its start, so it stays alive: the drain and
    // the keys take part in every frame.
    for (auto _ : state) {
        clock->Advance(16000);
        field->Update();
    }
    if (!field->VedoAlive() || !field->GameIsRunning()) state.SkipWithError("the frog did not live through the run");
    state.counters["level"] = static_cast<double>(field->LevelID());
}
BENCHMARK(PlayFieldFrame)->DenseRange(1, 7)->Unit(benchmark::kMicrosecond);

static void PlayFieldPaintedFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    PrepareGame();
    QWidget window;
    window.resize(640, 480);
    auto* field = new SpriteSurfaceVedo(&window);
    field->setGeometry(0, 0, 640, 480);
    window.show();
    for (int i = 0; i < 200 && !field->IsOpen(); ++i) QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!field->IsOpen()) {
        state.SkipWithError("the play field did not open");
        return;
    }
    field->StartNewGame();
    field->Stop();
    for (auto _ : state) {
        field->Update();
        glFinish();
    }
    if (!field->VedoAlive()) state.SkipWithError("the frog did not live through the run");
}
BENCHMARK(PlayFieldPaintedFrame)->Unit(benchmark::kMillisecond);
