#pragma once
// The application's icon in a square of 64 by 64, as every dialog shows it:
// the icon picture pair of the support folder (the double-size picture where
// what it paints on has scale 2), else the application's window icon taken
// at 64 and at 128 pixels, else nothing. It never takes the keyboard focus,
// and raises no Open event of its own.
#include "ui/controls/CanvasVDL.h"

class ApplicationIconCanvas : public CanvasVDL {
    Q_OBJECT
public:
    explicit ApplicationIconCanvas(QWidget* parent = nullptr);

protected:
    using CanvasVDL::Event_Paint;
    // Takes its size, 64 by 64, whatever the layout gave; run once, when the
    // canvas is first shown. A size set later stays.
    void Event_Open() override;
    // Draws the icon over any backdrop, then raises Paint.
    void Event_Paint(Framework::Graphics& g) override;
};
