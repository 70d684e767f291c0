#pragma once
// The menu bar's items by name. Every window's menu bar shares one set of
// named actions (the item name is the action's objectName); whoever builds
// the menu bar registers them here, and the rest of the program looks an
// item up by name. An item that is not registered, or no longer exists,
// reads as nullptr.
//
// Items that share a name and are told apart by an index form an item
// array. The registered item of that name is the array's element 0 (the
// template); InstallClone adds further elements, numbered 1, 2, ... in the
// order they were installed, and places each in every menu that holds the
// template, after the array's last element there. A clone leaves its menus
// and the array when it is removed or deleted; the elements after it move
// down by one.
#include <QAction>
#include <QList>
#include <QString>

namespace Framework::MenuItems {

// Registers the action under its objectName, replacing an earlier action of
// that name. An action without a name is not registered.
void Register(QAction* action);

// The item of that name, or nullptr.
QAction* Item(const QString& name);

// The element of that index in the item array of that name (0: the
// registered item), or nullptr.
QAction* Item(const QString& name, int index);
// The element's index in its array: 0 for a registered item, -1 for an
// action that is neither.
int Index(const QAction* item);
// The array's elements, element 0 first.
QList<QAction*> Elements(const QString& name);

// Installs the item as the next element of the array named by its
// objectName. Nothing without a registered element 0 of that name.
void InstallClone(QAction* item);
// Takes an installed element out of its menus and its array at once (the
// caller still owns it). Element 0 is never removed.
void RemoveClone(QAction* item);

} // namespace Framework::MenuItems
