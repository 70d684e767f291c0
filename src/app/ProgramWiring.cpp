#include "ProgramWiring.h"

#include <chrono>
#include <memory>

#include "app/App.h"
#include "app/AppSettings.h"
#include "app/AppWindowCommands.h"
#include "app/MenuCommands.h"
#include "app/menuMain.h"
#include "game/GameSettings.h"
#include "game/LocalPreferences.h"
#include "online/OnlineSettings.h"
#include "online/VandrelUpdates.h"
#include "online/VandrelWebNotices.h"
#include "online/wndUpdateAvailable.h"
#include "online/wndWebNotice.h"
#include "platform/app/Application.h"
#include "platform/input/Keyboard.h"
#include "platform/storage/PlayerNotice.h"
#include "platform/storage/PreferencesDomain.h"
#include "platform/system/Random.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"
#include "ui/windows/WindowVDL.h"

namespace ProgramWiring {
namespace {

// How long a process ending at once waits to write the settings another
// copy's lock held up.
constexpr std::chrono::milliseconds kLastWriteWait{2500};

void ShowNotice(const QString& message) {
    // Ending on a signal, nobody is there to close a message box: the next
    // start shows it.
    if (Framework::Application::TerminationRequested()) {
        Framework::PlayerNotice::Keep(message);
        return;
    }
    GlobalMethods::MsgBoxVDL(message, false, true);
}

constexpr Settings::Catalogue kCatalogues[] = {GameSettings::All(), OnlineSettings::All(),
                                               AppSettings::All()};

} // namespace

std::span<const Settings::Catalogue> Catalogues() { return kCatalogues; }

void Wire(App& app) {
    // Settings: the catalogues a debug build checks every key read against,
    // and the game's part of loading and saving (its defaults, its high
    // scores).
    for (const Settings::Catalogue& catalogue : Catalogues()) Settings::AddCatalogue(catalogue);
    CorePreferences::SetLocalPreferencesHooks(LocalPreferences::Hooks());

    // Message boxes, the About and preferences windows, the Window menu.
    GlobalMethods::SetWindowCommands(std::make_unique<AppWindowCommands>());
    // What the player must be told about their settings.
    Framework::PlayerNotice::SetHandler(ShowNotice);
    // The shared random generator.
    GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>());
    // The key state the game polls.
    Framework::Keyboard::Install();

    // The menu bar of every window, and who answers its commands: the
    // app-wide commands, then the application object's own.
    MenuCommands::Install();
    WindowVDL::SetMenuBarMaker(menuMain::MakeBar);
    MenuCommands::_ApplicationAddMenuHandlers();
    app._ApplicationAddMenuHandlers();

    // The update check and the web notices, each with the window it opens;
    // there is no self-updater here.
    GlobalMethods::SetUpdateChecker(std::make_shared<VandrelUpdates>());
    VandrelUpdates::SetWindowOpener(
        [](const VandrelUpdates::UpdateFound& found) { wndUpdateAvailable::OpenFor(found); });
    GlobalMethods::SetWebNoticeChecker(std::make_shared<VandrelWebNotices>());
    VandrelWebNotices::SetNoticeWindows({&wndWebNotice::IsShowing, [](std::int32_t id, const QString& html) {
                                             wndWebNotice::OpenFor(id, html);
                                         }});
    GlobalMethods::SetSparkleChecker(nullptr, false);

    // The application object: an exception nothing caught, the quit every
    // request takes, and what a second termination signal still writes.
    Framework::Application::SetUnhandledExceptionHandler(
        [](std::exception_ptr error) { App::Current()->Event_UnhandledException(error); });
    Framework::Application::SetQuitPath([] { App::Current()->QuitPath(); });
    Framework::Application::SetLastChanceWork([] { Framework::Preferences::FlushPending(kLastWriteWait); });

    // Left to the services' own defaults, which tests replace: the web
    // browser (GlobalMethods::SetUrlOpener), the clock and the date
    // (Framework::SetClock, SetDateSource), speech
    // (SpeechSynthesis::SetSpeaker), the bug reporter's connection test
    // (BugReporter::SetConnectionTest) and the server address
    // (GlobalMethods::SetServerAddress).
}

} // namespace ProgramWiring
