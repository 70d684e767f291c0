#pragma once
// The push buttons of the dialogs: the system font, and no key presses them
// unless the window makes one its default button.
#include <QPushButton>
#include <QRect>
#include <QString>

namespace PushButtons {

// A button of the parent, named, with its caption, at its place.
QPushButton* Make(QWidget* parent, const char* name, const QString& caption, const QRect& place);

} // namespace PushButtons
