#pragma once
// A native window that GL draws into directly, kept in a widget through
// Qt's window container: what is drawn there reaches the screen with no
// composition pass of Qt's. Asked to be single-buffered, it keeps what was
// drawn between frames, and a flush puts a frame on the screen. Its input
// goes to the widget it stands for, as if that widget had received it; its
// exposures are reported.
#include <QPointer>
#include <QSurfaceFormat>
#include <QWindow>
#include <functional>

class QWidget;

namespace RBGL {

class GlSurface : public QWindow {
public:
    // A surface of that format, in a container made a child of host and kept
    // filling it; input goes to host (keys to its window's focus widget).
    GlSurface(QWidget* host, const QSurfaceFormat& format);

    // The widget that holds the surface (Qt's window container).
    QWidget* Container() const { return mContainer; }
    // Called when the surface is exposed (shown, uncovered): it is to be drawn
    // again whole.
    std::function<void()> Exposed;

    // The format asked for a surface a context will draw into, for a request
    // as the layer makes it: single-buffered, so that what is drawn stays.
    static QSurfaceFormat WindowFormat(const QSurfaceFormat& request);

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

private:
    QPointer<QWidget> mHost;
    QWidget* mContainer = nullptr;
};

} // namespace RBGL
