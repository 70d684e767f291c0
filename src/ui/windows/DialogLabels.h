#pragma once
// The labels of the standard dialogs. Their texts may come from outside
// (file names, server replies), so they are plain text, never markup: no
// formatting is applied and no picture or link is loaded. Black, as the
// dialogs lay them out, and greyed while disabled.
#include <QLabel>
#include <QSize>

namespace DialogLabels {

// Plain text in black with the alignment; wrapped at the label's width when
// wrap is set; selectable and copyable (never edited) when selectable is.
void SetUp(QLabel* label, Qt::Alignment alignment, bool wrap, bool selectable);

// The room the label's text needs in its font: broken at word boundaries to
// the label's width where the label wraps, its lines as they stand where it
// does not.
QSize NeededSize(const QLabel* label);

// A dialog's layout gives its labels the room their texts took in the fonts
// it was drawn for; the desktop's fonts may need more. These give it.

// Widens a one-line label to its text, away from the side it is aligned to:
// a right-aligned label grows to the left, a centred one both ways, any
// other to the right; never past left or right (its parent's coordinates).
void WidenToText(QLabel* label, int left, int right);
// Makes a label as tall as its text needs at its width (never shorter than
// it is); answers by how many pixels it grew.
int DeepenToText(QLabel* label);

} // namespace DialogLabels
