#pragma once
// The framework's two dialog fonts: "System", the desktop's regular font
// (13 pixels by default), and "SmallSystem", its small form (11 pixels).
// Sizes are pixel sizes; 0 is the font's standard size.
#include <QFont>
#include <QString>

class QWidget;

namespace WindowFonts {

QFont Font(const QString& name, double size, bool bold);

// Gives the control the font and notes its framework name and size (the
// "TextFont" and "TextSize" properties), which the control checks read.
void Apply(QWidget* control, const QString& name, double size = 0, bool bold = false);

} // namespace WindowFonts
