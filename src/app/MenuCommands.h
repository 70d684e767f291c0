#pragma once
// The menu bar at work: which items are enabled, and who handles a chosen
// item. A chosen item goes to the control with the keyboard focus first
// (FocusMenuCommands: the text controls' Edit and Speech commands), then
// to the front window (its bound menu handlers), then to the application's
// handlers, bound by item name. The
// enabling pass runs whenever a menu opens, whenever the active window
// changes and after every command, so an item's shortcut (which Qt fires
// only while the item is enabled) follows the front window too.
#include <QAction>
#include <QString>
#include <cstdint>
#include <functional>

namespace MenuCommands {

// An application handler: takes the chosen element's index (0 for an item
// of no array) and answers whether it handled the command.
using Handler = std::function<bool(std::int32_t index)>;
// Binds the handler to every item of that name, replacing an earlier one.
void AddMenuHandler(const QString& itemName, Handler handler);

// Binds the application's handlers: "HelpAbout", "EditPreferences",
// "EditSpecialCharactersCarbon", "WindowArray", "WindowBringAlltoFront",
// "HelpReleaseNotes", "HelpCheckForUpdates", and the Quit item "FileQuit".
void _ApplicationAddMenuHandlers();

bool _HelpAbout_Action();
bool _EditPreferences_Action();
bool _EditSpecialCharactersCarbon_Action();
// Shows the open window whose handle the chosen Window-menu entry carries;
// handled whether or not one matched.
bool _WindowArray_Action(std::int32_t index);
bool _WindowBringAlltoFront_Action();
bool _HelpReleaseNotes_Action();
// Starts an update check the user asked for.
bool _HelpCheckForUpdates_Action();
bool _FileQuit_Action();

// The application's part of the enabling pass: Preferences, the Window
// menu's list, then the application-wide Edit and Help items.
void Event_EnableMenuItems();
// The whole pass: every item back to its automatic state, then the focused
// control's items, the front window's and the application's; items whose
// commands the program does not offer yet stay disabled.
void EnableMenuItems();

// Runs a chosen item's command, then the enabling pass.
void Dispatch(QAction* item);

// Builds the menu bar, connects its items and the pass's triggers, and
// gives every window the items' shortcuts, also windows that show no bar.
void Install();

} // namespace MenuCommands
