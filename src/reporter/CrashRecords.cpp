#include "CrashRecords.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app/ProcessState.h"
#include "platform/system/Paths.h"
#include "platform/system/SystemLog.h"

namespace BugReporter {
namespace {

struct CrashFolderState {
    std::optional<QString> folder;
};

CrashFolderState& CrashFolder() { return Framework::ProcessState::Get<CrashFolderState>(); }

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// What the signal handler needs, prepared before it is installed: a signal
// handler may not allocate, format with Qt or read process state, so this
// one lives in static storage of fixed size.
struct SignalRecordSetup {
    char folder[4096];
    char version[64];
    bool ready;
};
SignalRecordSetup gSetup{};
// 64 KiB of stack for the handler, apart from the stack that may have
// overflowed.
alignas(16) char gAlternateStack[64 * 1024];
volatile sig_atomic_t gHandling = 0;

// --- Async-signal-safe text building ---

struct Line {
    char text[512];
    size_t length = 0;
    void Add(const char* s) {
        while (*s && length + 1 < sizeof(text)) text[length++] = *s++;
    }
    void AddNumber(unsigned long long value) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value && n < 24);
        while (n > 0 && length + 1 < sizeof(text)) text[length++] = digits[--n];
    }
};

// Whether every byte was written.
bool WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

void WriteLine(int fd, const Line& line) { WriteAll(fd, line.text, line.length); }

extern "C" void OnFatalSignal(int signal, siginfo_t*, void*) {
    if (!gHandling && gSetup.ready) {
        gHandling = 1;
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        Line path;
        path.Add(gSetup.folder);
        path.Add("/Merivane_");
        path.AddNumber(static_cast<unsigned long long>(now.tv_sec));
        path.Add("_");
        path.AddNumber(static_cast<unsigned long long>(::getpid()));
        path.Add(".crash");
        path.text[path.length] = '\0';
        const int fd = ::open(path.text, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            Line head;
            head.Add("Merivane crash record\nVersion: ");
            head.Add(gSetup.version);
            head.Add("\nSignal: ");
            head.AddNumber(static_cast<unsigned long long>(signal));
            const char* name = FatalSignalName(signal);
            if (name) {
                head.Add(" (");
                head.Add(name);
                head.Add(")");
            }
            head.Add("\n\nBacktrace:\n");
            WriteLine(fd, head);
            void* frames[64];
            const int count = ::backtrace(frames, 64);
            if (count > 0) ::backtrace_symbols_fd(frames, count, fd);
            ::fsync(fd);
            ::close(fd);
        }
    }
    // The signal's own action ends the process once this handler returns.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

// Makes the folder when it is missing; false (and the reason logged) when
// records cannot be kept there.
bool MakeFolder(const QString& folder) {
    if (const QString problem = CrashFolderProblem(folder); !problem.isEmpty()) {
        Framework::SystemLog::Write(QStringLiteral("Crashes cannot be recorded: ") + problem + u'.');
        return false;
    }
    if (!QDir().mkpath(folder)) {
        Framework::SystemLog::Write(QStringLiteral("Crashes cannot be recorded: the folder ") + folder +
                                    QStringLiteral(" cannot be made."));
        return false;
    }
    // Crash records may hold what the player typed: theirs alone. Only the
    // folder itself is narrowed, never one a link leads to.
    const QByteArray local = QFile::encodeName(folder);
    const int fd = ::open(local.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        ::fchmod(fd, 0700);
        ::close(fd);
    }
    return true;
}

} // namespace

QString CrashFolderProblem(const QString& folder) {
    const QByteArray local = QFile::encodeName(folder);
    struct stat entry {};
    if (::lstat(local.constData(), &entry) != 0) {
        // Nothing there yet: it is made when needed, unless a file stands
        // where a folder on its way should be.
        return errno == ENOTDIR ? folder + QStringLiteral(" cannot be made, as a file is in its way") : QString();
    }
    struct stat target {};
    if (::stat(local.constData(), &target) != 0) return folder + QStringLiteral(" is a link to nothing");
    if (!S_ISDIR(target.st_mode)) return folder + QStringLiteral(" is a file, not a folder");
    // A link may lead the records elsewhere, but only to a folder of the
    // player's own.
    if (target.st_uid != ::geteuid()) return folder + QStringLiteral(" belongs to another user");
    return QString();
}

QString CrashLogFolder() {
    if (const std::optional<QString>& set = CrashFolder().folder; set && !set->isEmpty()) return *set;
    return Framework::Paths::StateFolder();
}

void SetCrashLogFolder(const QString& folder) {
    if (folder.isEmpty()) CrashFolder().folder.reset();
    else CrashFolder().folder = folder;
}

QString WriteCrashRecord(const QString& text) {
    const QString folder = CrashLogFolder();
    if (!MakeFolder(folder)) return QString();
    const QString base = folder + QStringLiteral("/Merivane_") +
                         QString::number(QDateTime::currentSecsSinceEpoch()) + u'_' +
                         QString::number(QCoreApplication::applicationPid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = base + (attempt ? u'_' + QString::number(attempt) : QString()) + QStringLiteral(".crash");
        const QByteArray local = QFile::encodeName(path);
        const int fd = ::open(local.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            break;
        }
        const QByteArray bytes = text.toUtf8();
        // A record cut short (a full disk) is no record: it goes.
        const bool written = WriteAll(fd, bytes.constData(), static_cast<size_t>(bytes.size())) && ::fsync(fd) == 0;
        const bool closed = ::close(fd) == 0;
        if (written && closed) return path;
        ::unlink(local.constData());
        break;
    }
    Framework::SystemLog::Write(QStringLiteral("The crash record could not be written in ") + folder +
                                QStringLiteral("."));
    return QString();
}

void InstallFatalSignalHandlers(const QString& version) {
    const QString folder = CrashLogFolder();
    gSetup.ready = false;
    if (!MakeFolder(folder)) return;
    const QByteArray folderBytes = QFile::encodeName(folder);
    const QByteArray versionBytes = version.toUtf8();
    if (folderBytes.size() + 64 >= static_cast<qsizetype>(sizeof(gSetup.folder))) {
        Framework::SystemLog::Write(QStringLiteral("The crash folder's path is too long; crashes are not recorded."));
        return;
    }
    std::memset(gSetup.folder, 0, sizeof(gSetup.folder));
    std::memcpy(gSetup.folder, folderBytes.constData(), static_cast<size_t>(folderBytes.size()));
    std::memset(gSetup.version, 0, sizeof(gSetup.version));
    std::memcpy(gSetup.version, versionBytes.constData(),
                std::min(static_cast<size_t>(versionBytes.size()), sizeof(gSetup.version) - 1));
    gSetup.ready = true;

    // The first back-trace loads what it needs; done here, the handler's
    // own does not allocate.
    void* warm[4];
    ::backtrace(warm, 4);

    stack_t stack{};
    stack.ss_sp = gAlternateStack;
    stack.ss_size = sizeof(gAlternateStack);
    stack.ss_flags = 0;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals) ::sigaction(signal, &action, nullptr);
}

const char* FatalSignalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return nullptr;
    }
}

CrashRecordChoice ChooseCrashRecord(QList<CrashRecord> records, std::int64_t now) {
    CrashRecordChoice choice;
    if (records.isEmpty()) return choice;
    // Stable: of records written in the same second, the one found last is
    // the newest.
    std::stable_sort(records.begin(), records.end(),
                     [](const CrashRecord& a, const CrashRecord& b) { return a.time < b.time; });
    for (qsizetype i = records.size() - 2; i >= 0; --i) choice.older << records.at(i).path;
    const CrashRecord& newest = records.last();
    choice.newest = newest.path;
    if (newest.time != 0 && newest.time + kCrashLogMaxAgeSeconds < now)
        choice.fate = CrashRecordFate::TooOld;
    else if (newest.size > kMaxCrashLogBytes)
        choice.fate = CrashRecordFate::TooLarge;
    return choice;
}

} // namespace BugReporter
