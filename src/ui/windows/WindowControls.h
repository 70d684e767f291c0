#pragma once
// The controls of a window or pane, and the visits that windows and panes
// make over them.
//
// A window's controls are the widgets it holds, in the order they were
// made, group boxes, tab panels and the like included along with what they
// hold. Left out: plain QWidgets used only to group controls (their
// controls count), Qt's own inner parts (named "qt_..."), the inner widgets
// of compound controls, other windows, and the controls inside a pane: a
// pane (ContainerVDL) counts as one control and keeps its own list.
#include <QList>
#include <QStringList>
#include <QWidget>

namespace WindowControls {

QList<QWidget*> ControlsOf(const QWidget* holder);

// Whether the widget counts as a control of its window.
bool IsControl(const QWidget* widget);

// Where a control stands: the title of its window, then the names of the
// controls that hold it, outermost first.
QStringList Location(const QWidget* control);

// Asks custom-drawn controls and list boxes to redraw for an activation
// change, from the last control to the first: a utility button bar without
// erasing, any other canvas with erasing, every cell of a list box.
void RepaintForActivation(const QList<QWidget*>& controls);

// The checks a window or pane makes of each of its controls as it opens
// (WindowVDL::AdjustControlHeightForWin32VDL, then
// WindowVDL::DebugCheckControlHeightsMacVDL), first to last.
void CheckOnOpen(const QList<QWidget*>& controls);

// Resets the undo history of the undoable text controls, first to last.
// They are found by class name and reset through their invokable
// ResetHistory().
void ResetUndoHistories(const QList<QWidget*>& controls);

} // namespace WindowControls
