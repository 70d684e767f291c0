#pragma once
// The window work of the app-wide commands as the program does it: the
// standard dialogs, and the application's own windows.
#include "app/wndPreferences.h"
#include "ui/windows/wndMsgBox.h"

class AppWindowCommands : public StandardWindowCommands {
public:
    // Brings the open preferences window forward, or makes one.
    void ShowPreferencesWindow() override { wndPreferences::Open(); }
};
