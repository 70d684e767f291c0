#pragma once
// The framework's application object: the event loop, DoEvents, and the one
// place where an exception escaping an event handler is caught and handed to
// the program's unhandled-exception path instead of unwinding through Qt.
#include <QApplication>
#include <exception>
#include <functional>

namespace Framework {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    // Handles pending events once; a wait of -1 is the framework's default
    // (do not wait for new events), a positive wait blocks up to that many ms.
    void DoEvents(int waitMilliseconds = -1);

    bool notify(QObject* receiver, QEvent* event) override;

    // SIGTERM, SIGINT and SIGHUP (a session ending) leave the event loop the
    // ordinary way, so the quit path still saves what it saves. A second one
    // while that quit is under way ends the process with status 128 + the
    // signal's number, after the last-chance work (a few seconds at most); a
    // third ends it at once.
    void QuitOnTerminationSignals();
    // Whether a termination signal came: the program is ending and nobody
    // is there to answer a question or read a message.
    static bool TerminationRequested();
    // What a second signal does before the process ends (write what must
    // not be lost); it runs on a thread of its own. Empty for nothing.
    static void SetLastChanceWork(std::function<void()> work);
    // Ctrl+Q anywhere in the program quits it: it chooses the menu bar's
    // Quit item ("FileQuit") when one is registered and enabled, else quits
    // at once. Either way one press quits once.
    void InstallQuitShortcut();
    // Closes every window (each stops what it runs), then leaves the event
    // loop. With a quit path set, that path closes the windows (and saves
    // what it saves) instead; a quit asked for while one runs adds nothing.
    static void QuitApplication();
    // The program's quit path; an empty one restores closing every window.
    static void SetQuitPath(std::function<void()> path);
    // True while QuitApplication closes the windows: a window that keeps
    // itself open against other close requests lets go of what it holds
    // and closes.
    static bool Quitting();

    // Called with an exception that no handler caught. The default writes it
    // to the system log and ends the process with status 1.
    using UnhandledHandler = std::function<void(std::exception_ptr)>;
    static void SetUnhandledExceptionHandler(UnhandledHandler handler);
    static void HandleUnhandled(std::exception_ptr error);
};

// The program's single application object, or nullptr before it exists.
Application* App();

// Describes an exception for a log line.
QString DescribeException(std::exception_ptr error);

} // namespace Framework
