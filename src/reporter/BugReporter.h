#pragma once
// The crash and bug reporter: crash capture (an exception nothing caught, a
// C++ termination, a fatal signal), the crash-report window, the previous
// run's crash-log offer and the Report a Bug window.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <typeinfo>

namespace BugReporter {

// Keeps a reserve of 1,048,576 bytes, given back when a crash is reported,
// and makes a C++ termination (an exception leaving a thread, a noexcept
// breach) a crash report. Only the first call does anything.
void Initialize();
// The reserve while it is held, else nullptr.
const std::byte* ReserveBlock();

// Reports a crash, once per process: logs the report's type lines, keeps
// the report as a crash record, gives back the reserve and shows the report
// form in the modal crash-report window. When the player has closed the
// window the record is dropped; where no window can be shown (no
// application object, another thread) the record stays for the next start.
// The caller then ends the process with status 1, without the quit path.
// kind names the failure when no exception is given ("C++ exception").
void HandleCrash(const QString& kind, std::exception_ptr error);
// Whether a crash has been reported in this process.
bool AppCrashed();
// The crash report's lines for the failure; the type lines are logged as
// they are added. HandleCrash's text is these lines joined with "\n".
QStringList CrashReportLines(const QString& kind, std::exception_ptr error);

// The class name of an exception, namespaces joined with "."
// ("RBGL.RBGLException"); the framework's own classes by their name alone
// ("NilObjectException").
QString GetExceptionName(const std::exception& error);
QString GetObjectClassNameMBS(const std::type_info& type);

// Offers the newest crash record of an earlier run in the crash-report
// window, once: every record found is deleted on the way; one older than 14
// days is deleted unshown (ChooseCrashRecord decides). Only regular files
// whose names begin with "Merivane" are looked at. Nothing happens without a
// network connection.
void CrashLogCheck();
// Whether a network connection is up (an interface other than loopback
// that runs and has an address), or the answer set below.
bool IsConnected();
// Replaces the connection test (a test's own); empty restores it.
void SetConnectionTest(std::function<bool()> test);

// Opens a new Report a Bug window. With hideFeatureFields the ID field goes
// and the summary runs the full width; otherwise they show the id and name.
void ShowInteractiveBugReporter(bool hideFeatureFields, std::int32_t featureID, const QString& featureName);

} // namespace BugReporter
