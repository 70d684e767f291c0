#pragma once
// A window's saved position, size and toolbar state, as read back from the
// preferences. A plain record: it refers to no window.
#include <QString>
#include <cstdint>

struct WindowPrefs {
    QString Top;
    QString Left;
    QString Width;
    QString Height;
    bool ToolbarVisible = false;
    std::int32_t ToolbarViewMode = 0;
    std::int32_t LastPanel = 0;
    std::int32_t ToolbarViewSize = 0;
};

namespace CorePreferences {

// What the geometry writer reads of a live window; the window base class
// implements it.
class WindowGeometrySource {
public:
    virtual ~WindowGeometrySource() = default;
    virtual bool IsMinimizedVDL() const = 0;
    // Content size and position in screen coordinates.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int Top() const = 0;
    virtual int Left() const = 0;
    // 0 for a window without a toolbar.
    virtual std::int32_t ToolbarViewSizeVDL() const = 0;
    virtual std::int32_t ToolbarViewModeVDL() const = 0;
};

} // namespace CorePreferences
