#pragma once
// Menus built one item at a time. An item is a QAction of the menu; whether
// the program's enabling pass may enable it by itself is its property
// "AutoEnable".
#include <QString>
#include <QVariant>

#include "support/PictureVDL.h"

class QAction;
class QMenu;

namespace UniversalExtension {

inline constexpr char kAutoEnableProperty[] = "AutoEnable";

// Appends a separator: text "-", disabled and never enabled by itself.
// No menu: Framework::NilObjectException.
QAction* AddSeparatorVDL(QMenu* menu);

// Appends an item with the pair's Pic as its icon (whatever the screen; no
// pair, no icon), the text, the tag as its data, the enabled state, a check
// mark when checked, the name (objectName) and autoEnable. No menu:
// Framework::NilObjectException.
QAction* AppendVDL(QMenu* menu, const QString& text, const QVariant& tag, bool enabled, const PictureVDL* icon,
                   bool checked, const QString& name, bool autoEnable);

} // namespace UniversalExtension
