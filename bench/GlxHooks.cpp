// What happens between a drawn frame and the screen is seen here: the
// benchmark program lends Qt these GL and GLX entry points (the executable
// exports them, so they come before the libraries' own), which charge any
// drawing Qt does into a window (composition), and the pixels of a frame
// read back for the window or the swap that shows it (presentation), to
// passes of their own.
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

using DrawArrays = void (*)(GLenum, GLint, GLsizei);
using DrawElements = void (*)(GLenum, GLsizei, GLenum, const void*);
using Clear = void (*)(GLbitfield);
using Blit = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);

DrawArrays gDrawArrays = nullptr;
DrawElements gDrawElements = nullptr;
Clear gClear = nullptr;
Blit gBlit = nullptr;
using ReadPixels = void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*);
ReadPixels gReadPixels = nullptr;

// Pixels read back for the window are part of the frame's presentation.
void PresentationReadPixels(GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* data) {
    gReadPixels(x, y, w, h, format, type, data);
    if (PassMeter* meter = PassMeter::Active()) meter->AddPixels("present", static_cast<double>(w) * h);
}

// A copy of a frame into the window is part of its presentation; it counts
// the pixels it copies.
void PresentationBlit(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,
                      GLbitfield mask, GLenum filter) {
    PassMeter* meter = PassMeter::Active();
    if (meter) meter->Enter("present", false);
    gBlit(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
    if (meter) meter->AddPixels("present", static_cast<double>(dx1 - dx0) * (dy1 - dy0));
}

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
    if (std::strcmp(n, "glReadPixels") == 0) {
        gReadPixels = reinterpret_cast<ReadPixels>(found);
        return reinterpret_cast<__GLXextFuncPtr>(&PresentationReadPixels);
    }
    if (std::strcmp(n, "glBlitFramebuffer") == 0) {
        gBlit = reinterpret_cast<Blit>(found);
        return reinterpret_cast<__GLXextFuncPtr>(&PresentationBlit);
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
