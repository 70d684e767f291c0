// The composition and presentation Qt does are seen here: the benchmark
// program lends Qt these GLX entry points (the executable exports them, so
// they come before the driver's), which charge Qt's drawing into the window
// and the swap that presents it to passes of their own. With no meter
// running they only count presentations.
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstring>

#include "PassMeter.h"

namespace {

using GetProc = __GLXextFuncPtr (*)(const GLubyte*);

GetProc DriverGetProcAddress() {
    static const auto driver = reinterpret_cast<GetProc>(dlsym(RTLD_NEXT, "glXGetProcAddressARB"));
    return driver;
}

int gPresents = 0;

using DrawArrays = void (*)(GLenum, GLint, GLsizei);
using DrawElements = void (*)(GLenum, GLsizei, GLenum, const void*);
using Clear = void (*)(GLbitfield);

DrawArrays gDrawArrays = nullptr;
DrawElements gDrawElements = nullptr;
Clear gClear = nullptr;

void CompositionDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (PassMeter* meter = PassMeter::Active()) meter->Enter("composition");
    gDrawArrays(mode, first, count);
}

void CompositionDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    if (PassMeter* meter = PassMeter::Active()) meter->Enter("composition");
    gDrawElements(mode, count, type, indices);
}

void CompositionClear(GLbitfield mask) {
    PassMeter* meter = PassMeter::Active();
    if (!meter) return gClear(mask);
    // A clear counts the pixels of its box.
    meter->Enter("composition clear", false);
    gClear(mask);
    GLint box[4] = {};
    glGetIntegerv(glIsEnabled(GL_SCISSOR_TEST) ? GL_SCISSOR_BOX : GL_VIEWPORT, box);
    meter->End((mask & GL_COLOR_BUFFER_BIT) ? static_cast<double>(box[2]) * box[3] : 0);
}

} // namespace

GlProc DriverGlProc(const char* name) {
    const GetProc get = DriverGetProcAddress();
    return get ? reinterpret_cast<GlProc>(get(reinterpret_cast<const GLubyte*>(name))) : nullptr;
}

int PresentsSoFar() { return gPresents; }

extern "C" __GLXextFuncPtr glXGetProcAddressARB(const GLubyte* name) {
    const GetProc get = DriverGetProcAddress();
    const __GLXextFuncPtr found = get ? get(name) : nullptr;
    if (!found) return found;
    const char* n = reinterpret_cast<const char*>(name);
    if (std::strcmp(n, "glDrawArrays") == 0) {
        gDrawArrays = reinterpret_cast<DrawArrays>(found);
        return reinterpret_cast<__GLXextFuncPtr>(&CompositionDrawArrays);
    }
    if (std::strcmp(n, "glDrawElements") == 0) {
        gDrawElements = reinterpret_cast<DrawElements>(found);
        return reinterpret_cast<__GLXextFuncPtr>(&CompositionDrawElements);
    }
    if (std::strcmp(n, "glClear") == 0) {
        gClear = reinterpret_cast<Clear>(found);
        return reinterpret_cast<__GLXextFuncPtr>(&CompositionClear);
    }
    return found;
}

extern "C" __GLXextFuncPtr glXGetProcAddress(const GLubyte* name) { return glXGetProcAddressARB(name); }

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    using Swap = void (*)(Display*, GLXDrawable);
    static const auto driver = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    ++gPresents;
    PassMeter* meter = PassMeter::Active();
    if (!meter) return driver(display, drawable);
    meter->End();
    unsigned width = 0, height = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &width);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &height);
    meter->Enter("present", false);
    driver(display, drawable);
    meter->End(static_cast<double>(width) * height);
}
