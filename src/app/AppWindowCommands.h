#pragma once
// The window work of the app-wide commands as the program does it: the
// standard dialogs, and the application's own windows.
#include "ui/windows/StandardWindowCommands.h"

class AppWindowCommands : public StandardWindowCommands {
public:
    // There is no preferences window yet; its menu item stays disabled.
    void ShowPreferencesWindow() override {}
};
