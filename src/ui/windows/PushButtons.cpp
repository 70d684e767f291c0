/*
 * Builds push buttons that belong to their parent, which deletes them.
 */
#include "PushButtons.h"

#include "ui/windows/WindowFonts.h"

namespace PushButtons {

QPushButton* Make(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(place);
    WindowFonts::Apply(button, QStringLiteral("System"));
    // Qt turns this on for buttons inside a QDialog, where Enter would then press the focused one.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace PushButtons
