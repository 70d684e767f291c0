#pragma once
// The program's one menu bar: the menus File, Edit, View, Window and Help,
// each item a named action made once and shared by every window that shows
// the bar. The items are registered by name (Framework::MenuItems); an "&"
// in a text marks the access key, and the Command shortcuts are Ctrl ones.
// The Window menu ends with "WindowArray", element 0 of the item array that
// lists the open windows.
#include <QAction>
#include <QList>
#include <QMenu>
#include <QMenuBar>

namespace menuMain {

// Makes the menus and items once; later calls do nothing.
void menuMain();

// A menu bar for the window, at its top, holding the shared menus.
QMenuBar* MakeBar(QWidget* window);

// Every item in the order the menus were built: menus, items and
// separators alike.
QList<QAction*> Items();
// The five menus, File first.
QList<QMenu*> Menus();
// Whether the item is enabled whenever menu items are enabled, whatever
// the windows say.
bool AutoEnable(const QAction* item);
// Whether the item heads a menu (a menu of the bar or the Speech submenu).
bool IsMenu(const QAction* item);

} // namespace menuMain
