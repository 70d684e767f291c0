#pragma once
// Sums, per pass of a frame, the pixels drawn and the processor time taken.
// Plain GL only: the GLX side (the driver's entry points, Qt's composition
// and presentation) lives in GlxHooks.cpp, apart from Qt's headers.
#include <GL/gl.h>
#include <time.h>

#include <map>
#include <string>
#include <vector>

inline double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A GL entry point from the driver itself, or nullptr.
using GlProc = void (*)();
GlProc DriverGlProc(const char* name);

// The occlusion queries of GL 1.5, from the driver.
struct Queries {
    using Gen = void (*)(GLsizei, GLuint*);
    using Delete = void (*)(GLsizei, const GLuint*);
    using Begin = void (*)(GLenum, GLuint);
    using End = void (*)(GLenum);
    using Get = void (*)(GLuint, GLenum, GLuint*);
    Gen gen = reinterpret_cast<Gen>(DriverGlProc("glGenQueries"));
    Delete del = reinterpret_cast<Delete>(DriverGlProc("glDeleteQueries"));
    Begin begin = reinterpret_cast<Begin>(DriverGlProc("glBeginQuery"));
    End end = reinterpret_cast<End>(DriverGlProc("glEndQuery"));
    Get get = reinterpret_cast<Get>(DriverGlProc("glGetQueryObjectuiv"));
    bool Usable() const { return gen && del && begin && end && get; }
};

// Sums, per pass, the pixels and the time of its runs. A run is a stretch
// of drawing that belongs to one pass; it starts and ends at a glFinish.
class PassMeter {
public:
    struct Totals {
        double pixels = 0;
        double cpu = 0;
        double wall = 0;
    };

    static PassMeter*& Active() {
        static PassMeter* active = nullptr;
        return active;
    }

    // Begins a run of the pass, ending the run of another.
    void Enter(const std::string& pass, bool countFragments = true) {
        if (pass == mPass) return;
        End();
        glFinish();
        mPass = pass;
        mStart = {Seconds(CLOCK_PROCESS_CPUTIME_ID), Seconds(CLOCK_MONOTONIC)};
        if (countFragments && mQueries.Usable()) {
            mQueries.gen(1, &mQuery);
            mQueries.begin(GL_SAMPLES_PASSED, mQuery);
        }
    }
    // Ends the run in progress; pixels, when given, stand for what it drew.
    void End(double pixels = -1) {
        if (mPass.empty()) return;
        if (mQuery) mQueries.end(GL_SAMPLES_PASSED);
        glFinish();
        Totals& t = Total(mPass);
        t.cpu += Seconds(CLOCK_PROCESS_CPUTIME_ID) - mStart.cpu;
        t.wall += Seconds(CLOCK_MONOTONIC) - mStart.wall;
        if (mQuery) {
            GLuint samples = 0;
            mQueries.get(mQuery, GL_QUERY_RESULT, &samples);
            mQueries.del(1, &mQuery);
            mQuery = 0;
            if (pixels < 0) pixels = samples;
        }
        if (pixels > 0) t.pixels += pixels;
        mPass.clear();
    }
    bool InRun() const { return !mPass.empty(); }
    // Pixels a pass drew that no fragment query sees (copies).
    void AddPixels(const std::string& pass, double pixels) { Total(pass).pixels += pixels; }

    const std::vector<std::string>& Order() const { return mOrder; }
    const Totals& TotalOf(const std::string& pass) { return Total(pass); }

private:
    Totals& Total(const std::string& pass) {
        auto it = mTotals.find(pass);
        if (it == mTotals.end()) {
            mOrder.push_back(pass);
            it = mTotals.emplace(pass, Totals{}).first;
        }
        return it->second;
    }

    Queries mQueries;
    std::string mPass;
    struct {
        double cpu = 0;
        double wall = 0;
    } mStart;
    GLuint mQuery = 0;
    std::vector<std::string> mOrder;
    std::map<std::string, Totals> mTotals;
};

