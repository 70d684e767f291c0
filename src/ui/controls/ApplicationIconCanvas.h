#pragma once
// The application's icon in a square of 64 by 64, as every dialog shows it:
// the icon picture pair of the support folder (the double-size picture on a
// screen of scale 2), else the application's window icon, else nothing.
// It never takes the keyboard focus.
#include <QPainter>

#include "platform/widgets/Canvas.h"

class ApplicationIconCanvas : public Framework::Canvas {
    Q_OBJECT
public:
    explicit ApplicationIconCanvas(QWidget* parent = nullptr);

    // Takes its size, 64 by 64, whatever the layout gave; run once, when the
    // canvas is first shown. A size set later stays.
    virtual void Event_Open();

signals:
    // Raised after the icon is drawn, with the painter it was drawn with.
    void Paint(QPainter* g);

protected:
    virtual void Event_Paint(QPainter* g);
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool mOpened = false;
};
