#pragma once
// The menu bar's items by name. Every window's menu bar shares one set of
// named actions (the item name is the action's objectName); whoever builds
// the menu bar registers them here, and the rest of the program looks an
// item up by name. An item that is not registered, or no longer exists,
// reads as nullptr.
#include <QAction>
#include <QString>

namespace Framework::MenuItems {

// Registers the action under its objectName, replacing an earlier action of
// that name. An action without a name is not registered.
void Register(QAction* action);

// The item of that name, or nullptr.
QAction* Item(const QString& name);

} // namespace Framework::MenuItems
