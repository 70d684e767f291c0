/*
 * Paints a backdrop and turns Qt's paint, show and mouse events into handlers a subclass can
 * override. A paint runs from paintEvent to the Event_Paint that takes areas, which draws the
 * backdrop and then calls the one without areas, so an override of the latter draws on top.
 * mMouseTaken carries the answer given to a press over to the moves and the release.
 */
#include "CanvasVDL.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "support/GlobalImages.h"

CanvasVDL::CanvasVDL(QWidget* parent) : Framework::Canvas(parent) {}

void CanvasVDL::SetBackdropVDL(PictureVDLPtr backdrop) {
    mBackdropVDL = std::move(backdrop);
    Invalidate(true);
}

void CanvasVDL::Event_Paint(Framework::Graphics& g, const QRegion&) {
    if (mBackdropVDL) GlobalImages::DrawPictureVDL(g.Painter(), mBackdropVDL.get(), 0, 0, g.BackingScale());
    Event_Paint(g);
}

void CanvasVDL::Event_Paint(Framework::Graphics& g) {
    emit Paint(g);
}

void CanvasVDL::Event_Open() {
    emit Open();
}

bool CanvasVDL::Event_MouseDown(int, int) {
    return false;
}

void CanvasVDL::Event_MouseDrag(int, int) {}

void CanvasVDL::Event_MouseUp(int, int) {}

void CanvasVDL::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    Framework::Graphics g(&painter, width(), height());
    Event_Paint(g, event->region());
}

void CanvasVDL::showEvent(QShowEvent* event) {
    if (!mOpened) {
        // Set before the handler runs, so a show event that Event_Open itself causes cannot open
        // the canvas twice.
        mOpened = true;
        Event_Open();
    }
    Framework::Canvas::showEvent(event);
}

void CanvasVDL::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    mMouseTaken = Event_MouseDown(p.x(), p.y());
    event->setAccepted(mMouseTaken);
}

void CanvasVDL::mouseMoveEvent(QMouseEvent* event) {
    if (!mMouseTaken) return;
    const QPoint p = event->position().toPoint();
    Event_MouseDrag(p.x(), p.y());
}

void CanvasVDL::mouseReleaseEvent(QMouseEvent* event) {
    if (!mMouseTaken) return;
    mMouseTaken = false;
    const QPoint p = event->position().toPoint();
    Event_MouseUp(p.x(), p.y());
}
