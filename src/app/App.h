#pragma once
// The single application object: it runs the start-up sequence once the
// event loop runs, answers the application's menu commands, and owns the
// quit path (every window closes, then the preferences are saved). It
// stands on the framework's application (Framework::Application), which
// must exist first; an exception no handler catches comes to it.
#include <QObject>
#include <cstdint>
#include <exception>
#include <memory>

#include "StartupSystem.h"

class App : public QObject {
public:
    // The program wires itself to it next (ProgramWiring::Wire); the slots
    // that reach it are emptied when it goes.
    explicit App(std::unique_ptr<StartupSystem> system);
    ~App() override;

    // The application object, or nullptr while none exists.
    static App* Current();

    // Runs the start-up sequence inside the event loop and the loop until
    // the program quits; answers the process's exit status.
    int Run();
    // The exit status a start-up that did not go on set (1 after a refusal,
    // 0 when the player quit the first-run assistant), or -1 while none did.
    int ExitStatus() const { return mExitStatus; }

    virtual void Event_Open();
    // Never cancels: the program always lets itself be quit.
    virtual bool Event_CancelClose();
    virtual void Event_EnableMenuItems();
    virtual void Event_Close();
    // Reports the exception and ends the process with status 1, with no
    // quit path (nothing is saved).
    virtual bool Event_UnhandledException(std::exception_ptr error);
    virtual bool _HelpHelp_Action();
    virtual bool _HelpAbout_Action();
    virtual bool _EditPreferences_Action();
    virtual bool _HelpCheckForUpdates_Action();
    virtual bool _EditSpecialCharactersCarbon_Action();
    virtual bool _WindowArray_Action(std::int32_t index);
    virtual bool _WindowBringAlltoFront_Action();
    virtual bool _HelpReleaseNotes_Action();
    virtual bool _HelpReportaBug_Action();
    // Shows the title window, making it only when none is open.
    virtual void EventLoadedPrefs();
    // Closes every window, last first (a window that stays open is closed
    // again with its unsaved-changes flag cleared), then saves the
    // preferences.
    virtual void PerformAlmostQuit();

    StartupSystem& System() { return *mSystem; }

    // Binds the application's own menu handlers ("HelpHelp", "HelpAbout",
    // ... "HelpReportaBug") by item name.
    void _ApplicationAddMenuHandlers();
    // The quit every request takes: the menu, Ctrl+Q, a signal, the session.
    void QuitPath();

    // How the process ends after an unhandled exception (std::_Exit by
    // default); a test records the status instead.
    using ExitFunction = void (*)(int);
    void SetExitFunction(ExitFunction exit) { mExit = exit; }

private:
    bool LoadSoundFX();
    // Ends a start-up that cannot go on, with the process's exit status.
    void AppInitFailed(const QString& message, int exitStatus = 1);

    std::unique_ptr<StartupSystem> mSystem;
    int mExitStatus = -1;
    bool mQuitPathRan = false;
    ExitFunction mExit;
};
