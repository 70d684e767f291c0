// Waits for a program's first painted frame: polls the windows the process
// owns (by _NET_WM_PID) and prints the CLOCK_REALTIME time, in nanoseconds,
// at which one of them first shows more than one colour across its middle
// row or column. An unpainted window shows one colour there (the display
// must have a plain root, as Xvfb's -br gives), a title picture centred on
// black or any drawn scene more. Reads only a row and a column each poll,
// so the waiting costs the measured program next to nothing.
// Usage: merivane-painted-wait PID [timeout-seconds]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

int IgnoreErrors(Display*, XErrorEvent*) { return 0; } // windows come and go between calls

long WindowPid(Display* display, Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (format == 32 && count == 1) pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// The process's windows, down to the depth a window manager's frames add.
void FindWindows(Display* display, Window parent, Atom pidAtom, long pid, int depth, std::vector<Window>& found) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
        if (WindowPid(display, children[i], pidAtom) == pid)
            found.push_back(children[i]);
        else if (depth > 0)
            FindWindows(display, children[i], pidAtom, pid, depth - 1, found);
    }
    if (children) XFree(children);
}

bool MoreThanOneColour(Display* display, Window window, int x, int y, unsigned width, unsigned height) {
    XImage* image = XGetImage(display, window, x, y, width, height, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long first = XGetPixel(image, 0, 0);
    bool more = false;
    for (unsigned row = 0; row < height && !more; ++row)
        for (unsigned column = 0; column < width && !more; ++column)
            more = XGetPixel(image, static_cast<int>(column), static_cast<int>(row)) != first;
    XDestroyImage(image);
    return more;
}

bool Painted(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
    if (attributes.width < 2 || attributes.height < 2) return false;
    const auto w = static_cast<unsigned>(attributes.width), h = static_cast<unsigned>(attributes.height);
    return MoreThanOneColour(display, window, 0, attributes.height / 2, w, 1) ||
           MoreThanOneColour(display, window, attributes.width / 2, 0, 1, h);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PID [timeout-seconds]\n", argv[0]);
        return 2;
    }
    const long pid = std::strtol(argv[1], nullptr, 10);
    const double timeout = argc > 2 ? std::strtod(argv[2], nullptr) : 30.0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<Window> windows;
        FindWindows(display, DefaultRootWindow(display), pidAtom, pid, 2, windows);
        for (Window window : windows)
            if (Painted(display, window)) {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                XCloseDisplay(display);
                return 0;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XCloseDisplay(display);
    std::fprintf(stderr, "no painted window of process %ld within %.0f s\n", pid, timeout);
    return 1;
}
