// Crashes on purpose, in the way its one argument names, with the crash
// capture of Merivane installed as the program installs it. The crash
// folder follows XDG_STATE_HOME.
#include <QCoreApplication>
#include <QString>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "harness/PendingWrite.h"
#include "reporter/BugReporter.h"
#include "reporter/CrashRecords.h"

namespace {

int* volatile gNowhere = nullptr;
volatile int gZero = 0;

volatile bool gForever = true;

// Deep enough to run out of stack; the volatile array keeps each frame.
int Recurse(int depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (!gForever) return frame[0];
    return Recurse(depth + 1) + frame[0];
}

int BusError() {
    char name[] = "/tmp/merivane-busXXXXXX";
    const int fd = ::mkstemp(name);
    ::unlink(name);
    // A mapping past the end of an empty file: touching it is a bus error.
    auto* page = static_cast<volatile char*>(::mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
    return page[0];
}

} // namespace

int main(int argc, char** argv) {
    // No core files from these crashes.
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    BugReporter::InstallFatalSignalHandlers(QStringLiteral("9.8.7"));
    BugReporter::Initialize();
    const QString how = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (how == QLatin1String("segv")) *gNowhere = 1;
    if (how == QLatin1String("stack")) return Recurse(0);
    if (how == QLatin1String("bus")) return BusError();
    if (how == QLatin1String("fpe")) return 7 / gZero;
    if (how == QLatin1String("ill")) __builtin_trap();
    if (how == QLatin1String("abrt")) std::abort();
    if (how == QLatin1String("throw")) throw std::runtime_error("thrown on purpose");
    // A setting whose write another copy's lock holds up (the test holds it
    // on the settings folder given, and lets go once told "pending").
    if (how == QLatin1String("throw-pending") && argc > 2) {
        QCoreApplication app(argc, argv);
        if (!LeavePendingWrite(argv[2], QStringLiteral("set before the crash"))) return 3;
        std::puts("pending");
        std::fflush(stdout);
        throw std::runtime_error("thrown with a write pending");
    }
    if (how == QLatin1String("throw-worker")) {
        QCoreApplication app(argc, argv);
        std::thread worker([] { throw std::logic_error("thrown on a worker"); });
        worker.join();
    }
    std::fputs("did not crash\n", stderr);
    return 0;
}
