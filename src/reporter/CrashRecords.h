#pragma once
// Crash records: the files in which a crash of Merivane is kept until the
// next start offers it. They live in the XDG state folder
// ($XDG_STATE_HOME/merivane, by default ~/.local/state/merivane, mode
// 0700), and every record's name begins with "Merivane".
//
// A fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) cannot show a
// window: Qt is not safe to call from a signal handler. Its handler runs on
// an alternate stack (so a stack overflow is caught too), writes a small
// record with the signal and a back-trace using write(2) only, and raises
// the signal again, so the process still ends as the signal would end it.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace BugReporter {

// The largest crash record that is read; a larger one is deleted unread.
constexpr std::int64_t kMaxCrashLogBytes = 1024 * 1024;
// How old a crash record may be and still be offered, in seconds.
constexpr std::int64_t kCrashLogMaxAgeSeconds = 1209600;

// A crash record found at a start.
struct CrashRecord {
    QString path;
    // When it was written, in seconds since the epoch; 0 when unknown.
    std::int64_t time = 0;
    std::int64_t size = 0;
};

// What a start does with the newest crash record.
enum class CrashRecordFate { Offered, TooOld, TooLarge };

// Which crash record a start offers and which it deletes unread.
struct CrashRecordChoice {
    // Every record but the newest, newest first: deleted unread.
    QStringList older;
    // The last written (of equal times, the one found last); empty when no
    // record was found.
    QString newest;
    // Offered: read, deleted, then offered. Otherwise deleted unread.
    CrashRecordFate fate = CrashRecordFate::Offered;
};

// Only the newest record is offered, and only when it is no older than
// kCrashLogMaxAgeSeconds at now (a record of unknown time counts as new)
// and no larger than kMaxCrashLogBytes.
CrashRecordChoice ChooseCrashRecord(QList<CrashRecord> records, std::int64_t now);

// The folder of the crash records: the one set by SetCrashLogFolder, else
// $XDG_STATE_HOME/merivane when that variable holds an absolute path, else
// $HOME/.local/state/merivane.
QString CrashLogFolder();
// Replaces the folder for this process (a test's own); empty restores it.
void SetCrashLogFolder(const QString& folder);
// Why crash records cannot be kept in the folder: something other than a
// folder is there (or in its way), or it is a link to a folder of another
// user. Empty when it is usable or can be made. A link to a folder of the
// player's own is used where it leads; only a folder that is not a link is
// narrowed to mode 0700.
QString CrashFolderProblem(const QString& folder);

// Writes the text as a new record in the folder (made 0700 when missing);
// answers the record's path, or empty when it could not be written (the
// reason goes to the system log).
QString WriteCrashRecord(const QString& text);

// Installs the fatal-signal handlers for the folder of the moment, with the
// version given for the records. Installing again moves them to the folder
// of the moment. Where records cannot be kept there (see
// CrashFolderProblem) the reason is logged and no record is written.
void InstallFatalSignalHandlers(const QString& version);

// The name of a fatal signal ("SIGSEGV"), or nullptr for another.
const char* FatalSignalName(int signal);

} // namespace BugReporter
