#include "Application.h"

#include <QKeyEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/app/Exceptions.h"
#include "platform/app/MenuItems.h"
#include "platform/app/ProcessState.h"
#include "platform/system/SystemLog.h"

namespace Framework {
namespace {

int gSignalPipe[2] = {-1, -1};
// Set by the first termination signal; the quit it starts runs until the
// process ends.
std::atomic<bool> gTerminating{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

void OnSignal(int sig) {
    // Only async-signal-safe work here: the event loop does the rest.
    const int saved = errno;
    // A second request while the first one's quit is still under way: that
    // quit is stuck or the user will not wait, so end at once.
    if (gTerminating.exchange(true)) ::_exit(128 + sig);
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::send(gSignalPipe[0], &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    errno = saved;
}

// Ctrl+Q reaches Qt as a shortcut override wherever the focus is; no window
// needs a menu for it. Taking the override keeps the Quit item's own
// shortcut from firing as well, so one press quits once.
class QuitShortcutFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat() || !(key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Q)))
            return false;
        if (event->type() == QEvent::KeyPress) {
            // The Quit item of the menu bar, where there is one, so the key
            // and the menu take the same road.
            QAction* quit = MenuItems::Item(QStringLiteral("FileQuit"));
            if (quit && quit->isEnabled()) {
                quit->trigger();
            } else {
                Application::QuitApplication();
            }
            return true;
        }
        event->accept();
        return true;
    }
};

struct HandlerState {
    Application::UnhandledHandler handler;
};

Application::UnhandledHandler& Handler() { return ProcessState::Get<HandlerState>().handler; }

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}
Application::~Application() = default;

void Application::DoEvents(int waitMilliseconds) {
    if (waitMilliseconds > 0)
        processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, waitMilliseconds);
    else
        processEvents(QEventLoop::AllEvents);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleUnhandled(std::current_exception());
        return true;
    }
}

void Application::QuitOnTerminationSignals() {
    if (gSignalPipe[0] >= 0) return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[1], &byte, 1);
        QuitApplication();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &action, nullptr);
}

namespace {
// The quit shortcut belongs to the run's state, so a reset removes it; so
// does the count of quits under way.
struct QuitState {
    QPointer<QuitShortcutFilter> filter;
    std::function<void()> path;
    int depth = 0;
    ~QuitState() { delete filter.data(); }
};
} // namespace

void Application::QuitApplication() {
    QuitState& state = ProcessState::Get<QuitState>();
    if (state.path) {
        // A window closing on the way asks to quit again: that is this quit.
        if (state.depth > 0) return;
        ++state.depth;
        const std::function<void()> path = state.path;
        path();
        QCoreApplication::quit();
        if (ProcessState::Exists<QuitState>()) --ProcessState::Get<QuitState>().depth;
        return;
    }
    ++state.depth;
    QApplication::closeAllWindows();
    // Qt leaves the loop only once every window has closed.
    QCoreApplication::quit();
    if (ProcessState::Exists<QuitState>()) --ProcessState::Get<QuitState>().depth;
}

void Application::SetQuitPath(std::function<void()> path) { ProcessState::Get<QuitState>().path = std::move(path); }

bool Application::Quitting() { return ProcessState::Exists<QuitState>() && ProcessState::Get<QuitState>().depth > 0; }

void Application::InstallQuitShortcut() {
    QPointer<QuitShortcutFilter>& filter = ProcessState::Get<QuitState>().filter;
    if (filter) return;
    filter = new QuitShortcutFilter(this);
    installEventFilter(filter);
}

void Application::SetUnhandledExceptionHandler(UnhandledHandler handler) { Handler() = std::move(handler); }

void Application::HandleUnhandled(std::exception_ptr error) {
    if (Handler()) {
        Handler()(error);
        return;
    }
    SystemLog::Write(QStringLiteral("Unhandled exception: ") + DescribeException(error));
    std::_Exit(1);
}

Application* App() { return qobject_cast<Application*>(QCoreApplication::instance()); }

QString DescribeException(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const NilObjectException& e) {
        return QStringLiteral("NilObjectException: ") + QString::fromUtf8(e.what());
    } catch (const OutOfBoundsException& e) {
        return QStringLiteral("OutOfBoundsException: ") + QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
    return QStringLiteral("no exception");
}

} // namespace Framework
