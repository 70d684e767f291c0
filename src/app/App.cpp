#include "App.h"

#include <QApplication>
#include <QPointer>
#include <QSessionManager>
#include <QTimer>
#include <QUrl>
#include <cstdlib>

#include "MenuCommands.h"
#include "Startup.h"
#include "game/CoreEngine.h"
#include "game/wndMain.h"
#include "platform/app/Application.h"
#include "platform/app/ProcessState.h"
#include "platform/audio/Audio.h"
#include "platform/system/SystemLog.h"
#include "prefs/CorePreferences.h"
#include "reporter/BugReporter.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"
#include "ui/windows/WindowVDL.h"

namespace {

struct AppState {
    App* app = nullptr;
};

[[noreturn]] void EndProcess(int status) { std::_Exit(status); }

} // namespace

App::App(std::unique_ptr<StartupSystem> system) : mSystem(std::move(system)), mExit(EndProcess) {
    Framework::ProcessState::Get<AppState>().app = this;
}

App::~App() {
    if (!Framework::ProcessState::Exists<AppState>() || Current() != this) return;
    // The slots the wiring pointed at this object reach it no more.
    Framework::Application::SetQuitPath({});
    Framework::Application::SetUnhandledExceptionHandler({});
    Framework::ProcessState::Get<AppState>().app = nullptr;
}

App* App::Current() {
    return Framework::ProcessState::Exists<AppState>() ? Framework::ProcessState::Get<AppState>().app : nullptr;
}

int App::Run() {
    Framework::Application* framework = Framework::App();
    framework->QuitOnTerminationSignals();
    framework->InstallQuitShortcut();
    // A desktop session ending takes the quit path too.
    connect(framework, &QGuiApplication::commitDataRequest, this,
            [](QSessionManager&) { Framework::Application::QuitApplication(); });
    // The title tune plays from the title's first showing: its synthesiser
    // loads while the rest of the start-up runs.
    CoreEngine::PreloadMusic(QLatin1String(wndMain::kTitleTune));
    QTimer::singleShot(0, this, [this] { Event_Open(); });
    const int status = framework->exec();
    // The loop ended some other way (its last window closed): settings are
    // saved all the same.
    if (!mQuitPathRan && mExitStatus < 0) QuitPath();
    // No tune is left loading as the process ends.
    Framework::Audio::Close();
    return mExitStatus >= 0 ? mExitStatus : status;
}

void App::Event_Open() {
    if (!Startup::LoadEssentials()) {
        AppInitFailed(QString());
        return;
    }
    if (!Startup::StandardInitialize(*mSystem, false, true)) {
        // A player who quits the first-run assistant ends the program as
        // any quit does; a refusal is a failed start.
        AppInitFailed(QString(), Startup::SetupLeftUnfinished() ? 0 : 1);
        return;
    }
    if (!LoadSoundFX()) {
        AppInitFailed(QStringLiteral("Failed to load sound effects. Please reinstall this product."));
        return;
    }
    Startup::Finalize();
}

bool App::Event_CancelClose() { return false; }

void App::Event_EnableMenuItems() { MenuCommands::Event_EnableMenuItems(); }

void App::Event_Close() { Current()->PerformAlmostQuit(); }

bool App::Event_UnhandledException(std::exception_ptr error) {
    BugReporter::HandleCrash(QStringLiteral("RuntimeException"), error);
    mExit(1);
    return true;
}

void App::_ApplicationAddMenuHandlers() {
    using MenuCommands::AddMenuHandler;
    AddMenuHandler(QStringLiteral("HelpHelp"), [](std::int32_t) { return Current()->_HelpHelp_Action(); });
    AddMenuHandler(QStringLiteral("HelpAbout"), [](std::int32_t) { return Current()->_HelpAbout_Action(); });
    AddMenuHandler(QStringLiteral("EditPreferences"), [](std::int32_t) { return Current()->_EditPreferences_Action(); });
    AddMenuHandler(QStringLiteral("HelpCheckForUpdates"),
                   [](std::int32_t) { return Current()->_HelpCheckForUpdates_Action(); });
    AddMenuHandler(QStringLiteral("EditSpecialCharactersCarbon"),
                   [](std::int32_t) { return Current()->_EditSpecialCharactersCarbon_Action(); });
    AddMenuHandler(QStringLiteral("WindowArray"), [](std::int32_t index) { return Current()->_WindowArray_Action(index); });
    AddMenuHandler(QStringLiteral("WindowBringAlltoFront"),
                   [](std::int32_t) { return Current()->_WindowBringAlltoFront_Action(); });
    AddMenuHandler(QStringLiteral("HelpReleaseNotes"), [](std::int32_t) { return Current()->_HelpReleaseNotes_Action(); });
    AddMenuHandler(QStringLiteral("HelpReportaBug"), [](std::int32_t) { return Current()->_HelpReportaBug_Action(); });
}

bool App::_HelpHelp_Action() {
    const QString server = GlobalMethods::ServerAddress();
    if (server.isEmpty()) {
        // This copy was built without a server to send the user to.
        GlobalMethods::MsgBoxVDL(QStringLiteral("The help pages cannot be opened as this copy of Merivane has no web "
                                                "server set.\n\nPlease look for help on our web site."),
                                 false, true);
        return true;
    }
    const QUrl pages(server + QStringLiteral("/support/wiki/index.php/Merivane"));
    GlobalMethods::ShowURLOrElse(pages, [pages] {
        GlobalMethods::MsgBoxVDL(QStringLiteral("The help pages could not be opened.\n\nNo web browser could be "
                                                "started to show them. They are at %1.")
                                     .arg(pages.toString()),
                                 false, true);
    });
    return true;
}

bool App::_HelpAbout_Action() { return MenuCommands::_HelpAbout_Action(); }

bool App::_EditPreferences_Action() { return MenuCommands::_EditPreferences_Action(); }

bool App::_HelpCheckForUpdates_Action() { return MenuCommands::_HelpCheckForUpdates_Action(); }

bool App::_EditSpecialCharactersCarbon_Action() { return MenuCommands::_EditSpecialCharactersCarbon_Action(); }

bool App::_WindowArray_Action(std::int32_t index) { return MenuCommands::_WindowArray_Action(index); }

bool App::_WindowBringAlltoFront_Action() { return MenuCommands::_WindowBringAlltoFront_Action(); }

bool App::_HelpReleaseNotes_Action() { return MenuCommands::_HelpReleaseNotes_Action(); }

bool App::_HelpReportaBug_Action() {
    mSystem->ShowInteractiveBugReporter();
    return true;
}

void App::EventLoadedPrefs() {
    if (wndMain* title = CoreEngine::TitleWindow()) {
        title->Show(true);
        return;
    }
    auto* title = new wndMain;
    title->Constructor();
    title->configureControls();
    // With the music off the tune made ready early is not wanted.
    CoreEngine::ForgetPreloadedMusic();
    title->Show(true);
}

void App::PerformAlmostQuit() {
    mQuitPathRan = true;
    // The program's windows in their order, then any other window.
    QList<QPointer<QWidget>> windows;
    for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i) windows.append(WindowVDL::Window(i));
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !qobject_cast<WindowVDL*>(window)) windows.append(window);
    }
    for (qsizetype i = windows.size() - 1; i >= 0; --i) {
        const QPointer<QWidget> window = windows.at(i);
        if (!window) continue;
        auto* base = qobject_cast<WindowVDL*>(window.data());
        window->close();
        // A window that refused: its unsaved changes are let go.
        if (base && window && !base->bClosedForSure) {
            base->setWindowModified(false);
            base->close();
        }
    }
    CorePreferences::Save();
}

bool App::LoadSoundFX() { return CoreEngine::LoadSoundFX(); }

void App::AppInitFailed(const QString& message, int exitStatus) {
    if (!message.isEmpty()) {
        Framework::SystemLog::Write(message);
        GlobalMethods::MsgBoxVDL(message, false, true);
    }
    mExitStatus = exitStatus;
    GlobalMethods::ForceQuit();
}

void App::QuitPath() {
    // The program quits once: a later request (a signal during the quit) adds nothing.
    if (mQuitPathRan || Event_CancelClose()) return;
    Event_Close();
}
