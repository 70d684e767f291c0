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
#include <cstdint>

#include "platform/app/MenuItems.h"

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

// Single items of the bar by their names, or nullptr where the bar holds none.
inline QAction* FileClose() { return Framework::MenuItems::Item(QStringLiteral("FileClose")); }
inline QAction* EditUndo() { return Framework::MenuItems::Item(QStringLiteral("EditUndo")); }
inline QAction* EditSelectAll() { return Framework::MenuItems::Item(QStringLiteral("EditSelectAll")); }
inline QAction* SpeechStartSpeaking() { return Framework::MenuItems::Item(QStringLiteral("SpeechStartSpeaking")); }
inline QAction* SpeechStopSpeaking() { return Framework::MenuItems::Item(QStringLiteral("SpeechStopSpeaking")); }
inline QAction* EditSpecialCharactersCarbon() { return Framework::MenuItems::Item(QStringLiteral("EditSpecialCharactersCarbon")); }
inline QAction* EditPreferences() { return Framework::MenuItems::Item(QStringLiteral("EditPreferences")); }
inline QAction* ViewHideShowToolbar() { return Framework::MenuItems::Item(QStringLiteral("ViewHideShowToolbar")); }
inline QAction* ViewCustomizeToolbar() { return Framework::MenuItems::Item(QStringLiteral("ViewCustomizeToolbar")); }
inline QAction* WindowMinimize() { return Framework::MenuItems::Item(QStringLiteral("WindowMinimize")); }
inline QAction* WindowZoom() { return Framework::MenuItems::Item(QStringLiteral("WindowZoom")); }
inline QAction* WindowBringAlltoFront() { return Framework::MenuItems::Item(QStringLiteral("WindowBringAlltoFront")); }
inline QAction* WindowArray(std::int32_t index) { return Framework::MenuItems::Item(QStringLiteral("WindowArray"), index); }
inline QAction* HelpHelp() { return Framework::MenuItems::Item(QStringLiteral("HelpHelp")); }
inline QAction* OfficialHelpDivider() { return Framework::MenuItems::Item(QStringLiteral("OfficialHelpDivider")); }
inline QAction* HelpReleaseNotes() { return Framework::MenuItems::Item(QStringLiteral("HelpReleaseNotes")); }
inline QAction* HelpReportaBug() { return Framework::MenuItems::Item(QStringLiteral("HelpReportaBug")); }
inline QAction* HelpAbout() { return Framework::MenuItems::Item(QStringLiteral("HelpAbout")); }
inline QAction* HelpCheckForUpdates() { return Framework::MenuItems::Item(QStringLiteral("HelpCheckForUpdates")); }
inline QAction* OfficialEndHelpDivider() { return Framework::MenuItems::Item(QStringLiteral("OfficialEndHelpDivider")); }

} // namespace menuMain
