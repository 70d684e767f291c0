// A running game's frame on Mesa's software renderer, pass by pass: the
// game window is the program's own, shown on the display, and every frame
// is drawn and put on the screen as the running program does it. For each
// pass (the clear, the backdrop, each group of sprites, the overlay's
// pictures and text, Qt's composition of the frame into the window, and the
// presentation on the screen) it reports the pixels filled per frame and
// the processor time taken, every thread of the process counted (the
// rasteriser's too). A second benchmark times whole frames, unmeasured.
//
// Pixels are counted with GL occlusion queries (every fragment drawn counts,
// transparent ones included); a clear counts the pixels of its box; a
// presentation counts the pixels of the surface presented. Each pass ends
// with glFinish so that its rasterising is charged to it.
#include <QApplication>
#include <QPointer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ForwardingGl.h"
#include "PassMeter.h"
#include "GameSupport.h"
#include "game/CoreEngine.h"
#include "game/wndGame.h"
#include "gl/GlApi.h"
#include "gl/RBGLContext.h"
#include "gl/RBGLGraphics.h"
#include "gl/RBGLPicture.h"
#include "gl/RBGLStringTexture.h"
#include "harness/FakeClock.h"
#include "platform/system/Clock.h"
#include "support/Pictures.h"

namespace {

// The layer's GL with the passes marked: a draw belongs to the pass of the
// texture it is drawn with.
class PassGl final : public ForwardingGl {
public:
    PassGl(RBGL::GlApi& next, PassMeter& meter) : ForwardingGl(next), mMeter(meter) {}

    // The pass of each GL texture name, for the frame to come.
    std::map<GLuint, std::string> passOfName;

    void glEnable(GLenum c) override {
        Track(c, true);
        ForwardingGl::glEnable(c);
    }
    void glDisable(GLenum c) override {
        Track(c, false);
        ForwardingGl::glDisable(c);
    }
    void glScissor(GLint x, GLint y, GLsizei w, GLsizei h) override {
        mScissor = {x, y, w, h};
        ForwardingGl::glScissor(x, y, w, h);
    }
    void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) override {
        mViewport = {x, y, w, h};
        ForwardingGl::glViewport(x, y, w, h);
    }
    void glBindTexture(GLenum t, GLuint n) override {
        mBound = n;
        ForwardingGl::glBindTexture(t, n);
    }
    void glTexImage2D(GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty,
                      const void* d) override {
        // Only the string textures are alpha textures.
        if (f == GL_ALPHA) mTextNames.insert(mBound);
        ForwardingGl::glTexImage2D(t, l, i, w, h, b, f, ty, d);
    }
    void glClear(GLbitfield m) override {
        mMeter.Enter("clear", false);
        ForwardingGl::glClear(m);
        const Box& box = mScissorTest ? mScissor : mViewport;
        mMeter.End((m & GL_COLOR_BUFFER_BIT) ? static_cast<double>(box.w) * box.h : 0);
    }
    void glBegin(GLenum m) override {
        mMeter.Enter(Pass());
        ForwardingGl::glBegin(m);
    }
    void glRecti(GLint a, GLint b, GLint c, GLint d) override {
        mMeter.Enter("shapes");
        ForwardingGl::glRecti(a, b, c, d);
    }
    void glDrawPixels(GLsizei w, GLsizei h, GLenum f, GLenum t, const void* d) override {
        mMeter.Enter("pixels");
        ForwardingGl::glDrawPixels(w, h, f, t, d);
    }
    // The frame is drawn: what follows (the copy into the window, the
    // flush that shows it) is its presentation.
    void glFlush() override {
        mMeter.Enter("present", false);
        ForwardingGl::glFlush();
    }

private:
    struct Box {
        GLint x = 0, y = 0, w = 0, h = 0;
    };
    void Track(GLenum c, bool on) {
        if (c == GL_TEXTURE_2D) mTexturing = on;
        if (c == GL_SCISSOR_TEST) mScissorTest = on;
    }
    std::string Pass() const {
        if (!mTexturing) return "shapes";
        if (mTextNames.count(mBound)) return "overlay text";
        auto it = passOfName.find(mBound);
        return it == passOfName.end() ? "other pictures" : it->second;
    }

    PassMeter& mMeter;
    GLuint mBound = 0;
    bool mTexturing = false;
    bool mScissorTest = true;
    Box mScissor;
    Box mViewport;
    std::set<GLuint> mTextNames;
};

// Which pass draws each picture of the game.
std::string PassOfPicture(const std::string& name) {
    auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if (name == "picObjectBackdrop") return "backdrop";
    if (starts("picOcean")) return "sea";
    if (starts("picCar") || starts("picTruck") || starts("picVan") || starts("picDozer")) return "vehicles";
    if (starts("picFlying") || starts("picGingerbread")) return "flying objects";
    if (starts("picVedo")) return "frog";
    if (name == "picObjectGift") return "gift";
    if (starts("picObjectLife") || starts("picObjectLevel")) return "overlay pictures";
    return "";
}

std::map<GLuint, std::string> PassesOfNames(const SpriteSurfaceVedo& field) {
    const std::uint32_t contextHandle = field.Context()->Handle();
    std::map<GLuint, std::string> passes;
    for (const auto& text : {field.scoreString(), field.bonusString()})
        if (const GLuint name = text ? text->Texture()->NameIn(contextHandle) : 0) passes[name] = "overlay text";
    for (const Pictures::Entry& entry : Pictures::All()) {
        const std::string pass = PassOfPicture(entry.name);
        if (pass.empty()) continue;
        const auto picture = entry.accessor();
        const auto texture = picture ? RBGL::RBGLGraphics::CachedTexture(picture) : nullptr;
        if (const GLuint name = texture ? texture->NameIn(contextHandle) : 0) passes[name] = pass;
    }
    return passes;
}

// A game on the program's own game window, its frame timer stopped: the
// benchmark steps the frames on a clock of its own.
struct RunningGame {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(1e9);
    Framework::ScopedClock scoped{clock};
    QPointer<wndGame> window;
    SpriteSurfaceVedo* field = nullptr;

    bool Start(benchmark::State& state) {
        if (!std::getenv("DISPLAY")) {
            state.SkipWithError("needs a display (run under xvfb-run)");
            return false;
        }
        PrepareGame();
        CoreEngine::StartNewGame();
        window = CoreEngine::GameWindow();
        field = window ? window->ssGame() : nullptr;
        if (!field || !WaitUntil([&] { return field->IsOpen(); })) {
            state.SkipWithError("the game window did not open");
            return false;
        }
        field->Stop();
        // The tick after Stop still runs one frame; let it pass.
        for (int i = 0; i < 10; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
        return true;
    }
    ~RunningGame() {
        if (window) {
            window->ssGame()->StopGame(false, true);
            delete window.data();
        }
        QApplication::processEvents();
    }
    // One frame of the game, drawn and put on the screen before Update
    // returns (a frame that changes nothing puts nothing on it). Anything Qt
    // still has to do for the window is done too.
    void Step() {
        clock->Advance(16000);
        field->Update();
        QApplication::processEvents();
    }
    template <typename F> static bool WaitUntil(F&& condition, int ms = 5000) {
        const double end = Seconds(CLOCK_MONOTONIC) + ms / 1000.0;
        while (!condition() && Seconds(CLOCK_MONOTONIC) < end) QApplication::processEvents(QEventLoop::AllEvents, 5);
        return condition();
    }
};

void PrintTable(PassMeter& meter, double frames) {
    std::printf("\n%-18s %14s %12s %12s\n", "pass", "pixels/frame", "cpu ms/frame", "wall ms/frame");
    PassMeter::Totals sum;
    // The passes in the order a frame draws them, then any other.
    std::vector<std::string> order{"clear", "backdrop", "sea", "vehicles", "flying objects", "frog", "gift",
                                   "overlay pictures", "overlay text", "composition clear", "composition", "present"};
    for (const std::string& pass : meter.Order())
        if (std::find(order.begin(), order.end(), pass) == order.end()) order.push_back(pass);
    for (const std::string& pass : order) {
        const PassMeter::Totals& t = meter.TotalOf(pass);
        std::printf("%-18s %14.0f %12.3f %12.3f\n", pass.c_str(), t.pixels / frames, 1e3 * t.cpu / frames,
                    1e3 * t.wall / frames);
        sum.pixels += t.pixels;
        sum.cpu += t.cpu;
        sum.wall += t.wall;
    }
    std::printf("%-18s %14.0f %12.3f %12.3f\n\n", "all passes", sum.pixels / frames, 1e3 * sum.cpu / frames,
                1e3 * sum.wall / frames);
}

} // namespace

// Each frame measured pass by pass; the table is printed after the run.
static void GameFramePasses(benchmark::State& state) {
    RunningGame game;
    if (!game.Start(state)) return;
    PassMeter meter;
    PassGl gl(RBGL::GL(), meter);
    RBGL::ScopedGlApi scopedGl(gl);
    PassMeter::Active() = &meter;
    double frames = 0;
    for (auto _ : state) {
        gl.passOfName = PassesOfNames(*game.field);
        game.Step();
        meter.End();
        ++frames;
    }
    PassMeter::Active() = nullptr;
    if (frames > 0) PrintTable(meter, frames);
}
BENCHMARK(GameFramePasses)->Unit(benchmark::kMillisecond)->Iterations(300);

// Whole frames, unmeasured: the processor time of every thread per frame.
static void GameFrameOnScreen(benchmark::State& state) {
    RunningGame game;
    if (!game.Start(state)) return;
    const double cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    double frames = 0;
    for (auto _ : state) {
        game.Step();
        ++frames;
    }
    if (frames > 0) state.counters["cpu_ms_per_frame"] = 1e3 * (Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / frames;
}
BENCHMARK(GameFrameOnScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
