#pragma once
// The native window a GL canvas shows its frames in, kept in a widget
// through Qt's window container. GL draws off the screen, into a frame
// buffer of the context's own; a frame reaches the window as the pixels of
// the rectangles that changed, copied into the window's backing store and
// flushed to the screen by Qt's raster path, which puts only those
// rectangles on the display and composes nothing. The backing store keeps
// the rest. Input on the window goes to the widget it stands for, as if
// that widget had received it; exposures are reported.
#include <QBackingStore>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <memory>

class QWidget;

namespace RBGL {

class GlSurface : public QWindow {
public:
    // A surface in a container made a child of host and kept filling it;
    // input goes to host (keys to its window's focus widget).
    explicit GlSurface(QWidget* host);
    ~GlSurface() override;

    // The widget that holds the surface (Qt's window container).
    QWidget* Container() const { return mContainer; }
    // The size of the widget the surface stands for, logical pixels, and
    // its pixels per logical pixel: what frames are drawn at, shown or not.
    QSize HostSize() const;
    double HostPixelRatio() const;
    // Called when the surface is exposed (shown, uncovered, a new size): the
    // whole frame is to be put on it again.
    std::function<void()> Exposed;

    // The backing store's image for the region (logical pixels), to write
    // the frame's pixels into, device pixels, top row first; nullptr when
    // the window cannot show anything yet. Each Begin goes with an End,
    // which puts the region on the screen.
    QImage* BeginFrame(const QRegion& region);
    void EndFrame(const QRegion& region);

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> mHost;
    QWidget* mContainer = nullptr;
    std::unique_ptr<QBackingStore> mStore;
};

} // namespace RBGL
