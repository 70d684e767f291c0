// Preloaded into a GL program (LD_PRELOAD): appends the CLOCK_REALTIME time,
// in nanoseconds, of every frame the program presents, one line each, to the
// file MERIVANE_FRAME_TIMES names, then does what the driver would. A frame
// is presented by glXSwapBuffers, or, where a single-buffered window is
// drawn into, by the image Mesa's software renderer puts on the X server at
// a flush (XShmPutImage or XPutImage); an image put during a swap belongs
// to that swap.
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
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

void RecordFrame() {
    const int fd = OutputFile();
    if (fd < 0) return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char line[32];
    const int n = std::snprintf(line, sizeof line, "%lld\n",
                                static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    if (n > 0) (void)!write(fd, line, static_cast<size_t>(n));
}

bool gInSwap = false;

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    using Swap = void (*)(Display*, GLXDrawable);
    static const auto next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    RecordFrame();
    gInSwap = true;
    if (next) next(display, drawable);
    gInSwap = false;
}

extern "C" Bool XShmPutImage(Display* display, Drawable d, GC gc, XImage* image, int srcX, int srcY, int dstX,
                             int dstY, unsigned int width, unsigned int height, Bool sendEvent) {
    using Put = Bool (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int, Bool);
    static const auto next = reinterpret_cast<Put>(dlsym(RTLD_NEXT, "XShmPutImage"));
    if (!gInSwap) RecordFrame();
    return next ? next(display, d, gc, image, srcX, srcY, dstX, dstY, width, height, sendEvent) : False;
}

extern "C" int XPutImage(Display* display, Drawable d, GC gc, XImage* image, int srcX, int srcY, int dstX, int dstY,
                         unsigned int width, unsigned int height) {
    using Put = int (*)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int);
    static const auto next = reinterpret_cast<Put>(dlsym(RTLD_NEXT, "XPutImage"));
    if (!gInSwap) RecordFrame();
    return next ? next(display, d, gc, image, srcX, srcY, dstX, dstY, width, height) : 0;
}
