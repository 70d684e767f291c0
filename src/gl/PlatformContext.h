#pragma once
// What a GL context needs of the platform: becoming current, telling whether
// it is current, following its drawable, and its pixel ratio. Qt's contexts
// stand behind it; tests can put a fake of their own there.
#include <QPointer>
#include <QSurfaceFormat>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "RBGL.h"

namespace RBGL {

class PlatformContext {
public:
    virtual ~PlatformContext() = default;
    // Makes this the current context (with its drawable bound); false on failure.
    virtual bool MakeCurrent() = 0;
    // Whether this is the platform's current context.
    virtual bool IsCurrent() const = 0;
    // Leaves no context current.
    virtual void DoneCurrent() = 0;
    // Takes in a new size or place of the drawable.
    virtual bool Update() { return true; }
    // Limits drawing to a part of the window (bottom-left origin).
    virtual bool SetBufferRect(const GLIntRect&) { return true; }
    // Device pixels per logical pixel: viewport, scissor and read-back use device pixels.
    virtual double DevicePixelRatio() const { return 1.0; }
    // Detaches from the drawable; false on failure.
    virtual bool Detach() { return true; }
    // Puts what was drawn on the screen, after a flush: all of it, or only
    // the rectangles of what changed (logical pixels of the drawable,
    // top-left origin; none: nothing changed). The window may show only what
    // was presented.
    virtual void Present(bool whole, const std::vector<GLIntRect>& rects) {
        (void)whole;
        (void)rects;
    }
    // The window lost what it showed (it was exposed again): the next
    // presentation puts the whole frame on it.
    virtual void PresentWholeNext() {}
    // Whether what was drawn before is gone since the last time this was
    // asked (a new frame buffer); asking forgets it.
    virtual bool TakeContentsLost() { return false; }
};

// The pixel format request as one zero-terminated list of attribute codes
// and values, so a request can be read and checked as a whole.
std::vector<std::uint32_t> AttributeList(const RBGLContextOptions& options, bool offscreen);
// The surface format the list asks for: a 2.1 compatibility context.
QSurfaceFormat FormatFromAttributes(const std::vector<std::uint32_t>& attributes);
// Asks Mesa's software rasteriser for a single drawing thread, unless the
// user set LP_NUM_THREADS: the frames are small, and handing each one to a
// thread per core cost more processor time than the threads saved. Hardware
// drivers ignore it. Takes effect only before the first GL context is made,
// so it is called before the application object exists.
void PreferOneSoftwareRasteriserThread();
// Once a context exists the driver has read the variable: the program's own
// choice is removed again, so programs started later (a web browser) do not
// inherit it. A user's own value stays.
void SoftwareRasteriserThreadsTaken();
// Whether a format has at least the samples, depth and stencil bits asked for.
bool FormatMeets(const QSurfaceFormat& have, const QSurfaceFormat& wanted);

// Makes the platform side of each kind of context. Tests replace it. A canvas
// that has no GL surface yet takes the format of the context asked for; once
// it has one, a context asking for more than that format is refused with
// RBGLException.
struct PlatformFactory {
    std::function<std::unique_ptr<PlatformContext>(QWidget* canvas, const QSurfaceFormat&)> ForCanvas;
    std::function<std::unique_ptr<PlatformContext>(QWidget* window, const QSurfaceFormat&)> ForWindow;
    std::function<std::unique_ptr<PlatformContext>(int width, int height, const QSurfaceFormat&)> Offscreen;
};
PlatformFactory& Platform();
// The factory that uses Qt's contexts.
PlatformFactory QtPlatformFactory();

} // namespace RBGL
