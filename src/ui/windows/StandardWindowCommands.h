#pragma once
// The window work of the app-wide commands, done with the standard dialogs:
// message boxes, the About window and the Window menu. The preferences
// window belongs to the application, which extends this class for it.
#include "support/GlobalMethods.h"

class StandardWindowCommands : public GlobalMethods::WindowCommands {
public:
    void ShowMessage(const QString& headline, const QString& explanation, bool modal) override;
    void ShowAboutWindow() override;
    // Nothing here: there is no preferences window at this level.
    void ShowPreferencesWindow() override {}
    void RebuildWindowMenu() override;
};
