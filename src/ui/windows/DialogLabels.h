#pragma once
// The labels of the standard dialogs. Their texts may come from outside
// (file names, server replies), so they are plain text, never markup: no
// formatting is applied and no picture or link is loaded. Black, as the
// dialogs lay them out.
#include <QLabel>

namespace DialogLabels {

// Plain text in black with the alignment; wrapped at the label's width when
// wrap is set; selectable and copyable (never edited) when selectable is.
void SetUp(QLabel* label, Qt::Alignment alignment, bool wrap, bool selectable);

} // namespace DialogLabels
