#pragma once
// The base of the controls drawn in code: a canvas that paints a backdrop
// picture pair at the scale of what it paints on and then raises Paint, for
// a subclass or the holding window to draw over it. It also carries the
// canvas's mouse events: a press that Event_MouseDown takes is followed by
// its drags and its release; one it leaves goes on to the canvas's holder.
#include <QRegion>

#include "platform/widgets/Canvas.h"
#include "support/PictureVDL.h"
#include "ui/controls/Graphics.h"

class CanvasVDL : public Framework::Canvas {
    Q_OBJECT
public:
    explicit CanvasVDL(QWidget* parent = nullptr);

    PictureVDLPtr BackdropVDL() const { return mBackdropVDL; }
    // Stores the pair (nullptr removes the backdrop) and schedules a repaint
    // with the background erased, also when the pair is the same.
    void SetBackdropVDL(PictureVDLPtr backdrop);

signals:
    // Raised once per paint, after the backdrop.
    void Paint(Framework::Graphics& g);
    // Raised when the canvas opens (is first shown).
    void Open();

protected:
    // The canvas's paint: the backdrop, then the Paint event. The areas to
    // repaint are not used.
    virtual void Event_Paint(Framework::Graphics& g, const QRegion& areas);
    // The handler of this class's own Paint event: raises it for the users.
    virtual void Event_Paint(Framework::Graphics& g);
    virtual void Event_Open();
    // Answers whether the canvas takes the press; the points are the canvas's own.
    virtual bool Event_MouseDown(int x, int y);
    virtual void Event_MouseDrag(int x, int y);
    virtual void Event_MouseUp(int x, int y);

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    PictureVDLPtr mBackdropVDL;
    bool mOpened = false;
    bool mMouseTaken = false;
};
