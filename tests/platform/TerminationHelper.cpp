// A small program the termination tests start and signal: an application
// that quits on termination signals, with a window whose closing either goes
// through or never ends. Says "ready" once its event loop runs, "closing"
// when its window starts to close, and "quit <status>" when the loop ended.
//   platform_termination_helper ordinary|stuck|errno
//   platform_termination_helper pending <settings folder>
//     stuck, with a setting whose write another process's lock holds up,
//     which the work before an immediate end writes
//   platform_termination_helper hanging
//     stuck, and the work before an immediate end says "last chance" and
//     never finishes
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/app/Application.h"
#include "harness/PendingWrite.h"
#include "platform/storage/PreferencesDomain.h"

namespace {

// While set, the writes a signal handler may make fail, as on a full pipe.
std::atomic<bool> gFailWrites{false};

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class Window : public QWidget {
public:
    explicit Window(bool stuck) : mStuck(stuck) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        Say("closing");
        // A close that never comes back, as one waiting on a stuck device.
        while (mStuck) ::pause();
        event->accept();
    }

private:
    bool mStuck;
};

} // namespace

// Every write and send of the process passes through here.
extern "C" ssize_t write(int fd, const void* buffer, size_t size) {
    if (gFailWrites) {
        errno = EAGAIN;
        return -1;
    }
    return syscall(SYS_write, fd, buffer, size);
}
extern "C" ssize_t send(int fd, const void* buffer, size_t size, int flags) {
    if (gFailWrites) {
        errno = EAGAIN;
        return -1;
    }
    return syscall(SYS_sendto, fd, buffer, size, flags, nullptr, 0);
}

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QByteArray mode = argv[1];
    Framework::Application app(argc, argv);
    app.QuitOnTerminationSignals();
    if (mode == "errno") {
        errno = EDOM;
        gFailWrites = true;
        std::raise(SIGHUP);
        const int after = errno;
        gFailWrites = false;
        Say(after == EDOM ? "errno kept" : "errno changed");
        return 0;
    }
    if (mode == "pending" && argc == 3) {
        if (!LeavePendingWrite(argv[2], QStringLiteral("set before the end"))) return 3;
        Framework::Application::SetLastChanceWork(
            [] { Framework::Preferences::FlushPending(std::chrono::milliseconds(2500)); });
    }
    if (mode == "hanging")
        Framework::Application::SetLastChanceWork([] {
            Say("last chance");
            ::pause();
        });
    Window window(mode != "ordinary");
    window.show();
    QTimer::singleShot(0, [] { Say("ready"); });
    const int status = app.exec();
    std::printf("quit %d\n", status);
    std::fflush(stdout);
    return 0;
}
