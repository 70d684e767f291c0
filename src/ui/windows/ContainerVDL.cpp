/*
 * Carries a pane through opening, window activation and resizing. The first show runs OpenOnce,
 * which opens nested panes before the pane itself; later activation events from Qt update
 * isActive, repaint the controls and raise the matching signal. Work on the controls is left to
 * WindowControls, which is handed a fresh list of them on each call.
 */
#include "ContainerVDL.h"

#include <QEvent>

#include "ui/windows/WindowControls.h"
#include "ui/windows/WindowVDL.h"

ContainerVDL::ContainerVDL(QWidget* parent) : QWidget(parent) {}

std::int32_t ContainerVDL::ControlCount() const {
    return static_cast<std::int32_t>(WindowControls::ControlsOf(this).size());
}

QWidget* ContainerVDL::Control(std::int32_t index) const { return WindowControls::ControlsOf(this).value(index, nullptr); }

void ContainerVDL::OpenOnce() {
    if (mOpened) return;
    // Set before anything else runs, so a handler that shows the pane again during its opening
    // cannot open it twice.
    mOpened = true;
    for (QWidget* control : WindowControls::ControlsOf(this)) {
        if (auto* pane = qobject_cast<ContainerVDL*>(control)) pane->OpenOnce();
    }
    Event_Open();
}

void ContainerVDL::Event_Open() {
    WindowControls::CheckOnOpen(WindowControls::ControlsOf(this));
    RaiseOpen();
    // Set after Open is raised but before Activate, so Activate handlers already find the pane
    // active.
    isActive = true;
    RaiseActivate();
    ActivateDeactivate();
}

void ContainerVDL::Event_Activate() {
    isActive = true;
    ActivateDeactivate();
    RaiseActivate();
}

void ContainerVDL::Event_Deactivate() {
    isActive = false;
    ActivateDeactivate();
    RaiseDeactivate();
}

void ContainerVDL::Event_Resized() { RaiseResized(); }

void ContainerVDL::Event_Resizing() { RaiseResizing(); }

void ContainerVDL::ResetUndo() { WindowControls::ResetUndoHistories(WindowControls::ControlsOf(this)); }

void ContainerVDL::ActivateDeactivate() { WindowControls::RepaintForActivation(WindowControls::ControlsOf(this)); }

void ContainerVDL::PerformActivation() { isActive = true; }

bool ContainerVDL::event(QEvent* event) {
    // Qt passes its window's activation on to every visible control.
    switch (event->type()) {
    case QEvent::WindowActivate: Event_Activate(); break;
    case QEvent::WindowDeactivate: Event_Deactivate(); break;
    default: break;
    }
    return QWidget::event(event);
}

void ContainerVDL::showEvent(QShowEvent* event) {
    // Qt sends this event at each show; mOpened turns the later calls into no-ops.
    OpenOnce();
    QWidget::showEvent(event);
}

void ContainerVDL::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Event_Resized();
}
