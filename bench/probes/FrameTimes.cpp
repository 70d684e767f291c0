// Preloaded into a GL program (LD_PRELOAD): appends the CLOCK_REALTIME time,
// in nanoseconds, of every glXSwapBuffers call, one line each, to the file
// MERIVANE_FRAME_TIMES names, then swaps as the driver would.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int OutputFile() {
    static const int fd = [] {
        const char* path = std::getenv("MERIVANE_FRAME_TIMES");
        return path ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    using Swap = void (*)(Display*, GLXDrawable);
    static const auto next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    if (const int fd = OutputFile(); fd >= 0) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%lld\n",
                                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        if (n > 0) (void)!write(fd, line, static_cast<size_t>(n));
    }
    if (next) next(display, drawable);
}
