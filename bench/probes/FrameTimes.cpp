// Preloaded into a GL program (LD_PRELOAD): appends the CLOCK_REALTIME time,
// in nanoseconds, of the end of every frame the program draws, one line
// each, to the file MERIVANE_FRAME_TIMES names, then does what the driver
// would. A frame ends with a swap (glXSwapBuffers), or, where frames are
// drawn off the screen and their changes copied to the window (Merivane's
// canvas), with the glFlush that ends the draw cycle; calls less than 2 ms
// after the last one belong to the same frame.
#include <GL/gl.h>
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

void FrameEnds() {
    static long long last = 0;
    const int fd = OutputFile();
    if (fd < 0) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    if (last != 0 && ns - last < 2000000LL) return;
    last = ns;
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lld\n", ns);
    if (n > 0) (void)!write(fd, line, static_cast<size_t>(n));
}

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    using Swap = void (*)(Display*, GLXDrawable);
    static const auto next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    FrameEnds();
    if (next) next(display, drawable);
}

extern "C" void glFlush() {
    using Flush = void (*)();
    static const auto next = reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "glFlush"));
    FrameEnds();
    if (next) next();
}
