#include "Application.h"

#include <QKeyEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/app/Exceptions.h"
#include "platform/app/MenuItems.h"
#include "platform/app/ProcessState.h"
#include "platform/system/SystemLog.h"

namespace Framework {
namespace {

// Process-wide by nature, outside ProcessState: the signal handlers and the
// thread that ends the process reach these, and a signal may come at any
// time, a test's reset included.
int gSignalPipe[2] = {-1, -1};
// Wakes the thread that ends the process on a second signal.
int gLastChancePipe[2] = {-1, -1};
// How many termination signals came; the first starts the quit, which runs
// until the process ends.
std::atomic<int> gSignalCount{0};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

// How long the work before an immediate end may take.
constexpr auto kLastChanceTime = std::chrono::seconds(3);

struct LastChance {
    std::mutex mutex;
    std::function<void()> work;
};
LastChance& TheLastChance() {
    static LastChance lastChance;
    return lastChance;
}

void OnSignal(int sig) {
    // Only async-signal-safe work here: the event loop and the last-chance
    // thread do the rest.
    const int saved = errno;
    const int count = ++gSignalCount;
    if (count == 1) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::send(gSignalPipe[0], &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    } else {
        // A second request while the first one's quit is still under way:
        // that quit is stuck or the user will not wait, so the process ends
        // now, once what must not be lost is written; a third ends it at once.
        const char byte = static_cast<char>(sig);
        if (count > 2 || gLastChancePipe[0] < 0 ||
            ::send(gLastChancePipe[0], &byte, 1, MSG_DONTWAIT | MSG_NOSIGNAL) != 1)
            ::_exit(128 + sig);
    }
    errno = saved;
}

// Waits for a second signal, then runs the last-chance work for a bounded
// time and ends the process with 128 + the signal's number.
void LastChanceLoop() {
    char byte = 0;
    while (::read(gLastChancePipe[1], &byte, 1) < 0 && errno == EINTR) {
    }
    const int sig = static_cast<unsigned char>(byte);
    std::function<void()> work;
    {
        std::lock_guard lock(TheLastChance().mutex);
        work = TheLastChance().work;
    }
    if (work) {
        // On a thread of its own, so work that hangs cannot hold the end up.
        auto done = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
        auto finished = std::make_shared<bool>(false);
        std::thread([work, done, finished] {
            work();
            std::lock_guard lock(done->first);
            *finished = true;
            done->second.notify_all();
        }).detach();
        std::unique_lock lock(done->first);
        done->second.wait_for(lock, kLastChanceTime, [&] { return *finished; });
    }
    ::_exit(128 + sig);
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
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gLastChancePipe) == 0) {
        std::thread(LastChanceLoop).detach();
    } else {
        gLastChancePipe[0] = gLastChancePipe[1] = -1;
    }
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[1], &byte, 1);
        // A quit under way may wait on a question nobody will answer now:
        // every event loop is left, so it goes on (and a later one returns
        // at once).
        if (Quitting()) QCoreApplication::exit(0);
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

bool Application::TerminationRequested() { return gSignalCount.load() > 0; }

void Application::SetLastChanceWork(std::function<void()> work) {
    std::lock_guard lock(TheLastChance().mutex);
    TheLastChance().work = std::move(work);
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
