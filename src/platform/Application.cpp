/*
 * Sends exceptions that escape a Qt event handler down a single path. The notify override catches
 * them and calls HandleUnhandled, which runs the installed handler or, when none is set, logs the
 * text from DescribeException and ends the process. With a handler installed, the event loop goes
 * on once that handler returns.
 */
#include "Application.h"

#include <cstdlib>

#include "Exceptions.h"
#include "SystemLog.h"

namespace Framework {
namespace {

Application::UnhandledHandler& Handler() {
    static Application::UnhandledHandler handler;
    return handler;
}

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
        // Qt takes true to mean that the event was dealt with.
        return true;
    }
}

void Application::SetUnhandledExceptionHandler(UnhandledHandler handler) { Handler() = std::move(handler); }

void Application::HandleUnhandled(std::exception_ptr error) {
    if (Handler()) {
        Handler()(error);
        return;
    }
    SystemLog::Write(QStringLiteral("Unhandled exception: ") + DescribeException(error));
    // Ends at once, without static destructors or exit handlers.
    std::_Exit(1);
}

Application* App() { return qobject_cast<Application*>(QCoreApplication::instance()); }

// The specific types are caught before std::exception, their base, so their prefix is kept. A null
// pointer throws nothing and reaches the last return.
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
