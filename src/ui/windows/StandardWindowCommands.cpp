/*
 * Passes each window command on to the function that does the work, and keeps no state of its own.
 */
#include "StandardWindowCommands.h"

#include "ui/windows/WindowMenu.h"
#include "ui/windows/wndAbout.h"
#include "ui/windows/wndMsgBox.h"

void StandardWindowCommands::ShowMessage(const QString& headline, const QString& explanation, bool modal) {
    ShowMsgBoxVDL(headline, explanation, modal);
}

void StandardWindowCommands::ShowAboutWindow() { ShowAboutWindowVDL(); }

void StandardWindowCommands::RebuildWindowMenu() { WindowMenu::CreateWindowMenuEnable(); }
