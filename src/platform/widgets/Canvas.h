#pragma once
// The framework's canvas: a custom-drawn control. Every custom-drawn control
// of the program derives from it, so the window and pane classes can find
// them and ask them to redraw.
#include <QWidget>

namespace Framework {

class Canvas : public QWidget {
    Q_OBJECT
public:
    explicit Canvas(QWidget* parent = nullptr);

    // Asks for a repaint. Qt always clears the area of a widget that is not
    // opaque before painting it, so the flag only says what the caller
    // wanted; a canvas that draws differently without erasing reads it here.
    virtual void Invalidate(bool eraseBackground = true);
};

} // namespace Framework
