// Merivane: builds the application object and runs it.
#include <QStringList>
#include <QSurfaceFormat>
#include <memory>

#include "AppWindowCommands.h"
#include "MenuCommands.h"
#include "menuMain.h"
#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
#include "game/wndMain.h"
#include "gl/PlatformContext.h"
#include "online/OnlineServices.h"
#include "platform/app/Application.h"
#include "platform/app/MenuItems.h"
#include "platform/input/Keyboard.h"
#include "platform/storage/PlayerNotice.h"
#include "platform/system/Paths.h"
#include "platform/system/Random.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"
#include "ui/windows/WindowVDL.h"

namespace {

// A message the player must see, in the modal message box.
void ShowNotice(const QString& message) { GlobalMethods::MsgBoxVDL(message, false, true); }

// Once the settings are loaded: the title screen, its tune already playing.
void EventLoadedPrefs() {
    if (wndMain* title = CoreEngine::TitleWindow()) {
        title->Show(true);
        return;
    }
    auto* title = new wndMain;
    title->Constructor();
    title->configureControls();
    title->Show(true);
}

} // namespace

int main(int argc, char** argv) {
    // Every GL context of the program is a 2.1 compatibility context.
    QSurfaceFormat::setDefaultFormat(RBGL::FormatFromAttributes(RBGL::AttributeList({}, false)));
    Framework::Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Merivane"));
    app.setOrganizationName(QStringLiteral("Merivane"));
    app.setDesktopFileName(QStringLiteral("merivane"));
    app.setApplicationVersion(QStringLiteral(MERIVANE_VERSION));
    app.QuitOnTerminationSignals();
    app.InstallQuitShortcut();
    GlobalMethods::SetWindowCommands(std::make_unique<AppWindowCommands>());
    Framework::PlayerNotice::SetHandler(ShowNotice);
    // The menu bar, its handlers, and the bar of every window that shows one.
    MenuCommands::Install();
    MenuCommands::_ApplicationAddMenuHandlers();
    WindowVDL::SetMenuBarMaker(menuMain::MakeBar);
    // There is no character palette to open on this desktop.
    if (QAction* palette = Framework::MenuItems::Item(QStringLiteral("EditSpecialCharactersCarbon")))
        palette->setVisible(false);
    if (Framework::Paths::SupportFolder().isEmpty()) {
        const QStringList places = Framework::Paths::SupportFolderPlaces(QCoreApplication::applicationDirPath());
        ShowNotice(QStringLiteral("Merivane could not find its pictures and sounds.\n\nThey belong in %1 (or, in a "
                                  "build tree, %2), beside a ResourceInventory.txt. Reinstall Merivane, or set "
                                  "MERIVANE_SUPPORT_FOLDER to the folder that holds them.")
                       .arg(places.value(0), places.value(1)));
        return 1;
    }
    // Settings and the high-score table: loaded at start, saved at quit.
    LocalPreferences::InstallHooks();
    CorePreferences::Load();
    GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>());
    Online::StartOnlineServices();
    Framework::Keyboard::Install();
    if (!CoreEngine::LoadSoundFX()) {
        ShowNotice(QStringLiteral("Failed to load sound effects. Please reinstall this product."));
        return 1;
    }
    EventLoadedPrefs();
    const int status = app.exec();
    // A save that fails tells the player what to do; the program quits all the same.
    CorePreferences::Save();
    return status;
}
