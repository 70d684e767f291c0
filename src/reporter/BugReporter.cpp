#include "BugReporter.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>

#include "platform/app/Exceptions.h"
#include "platform/app/ProcessState.h"
#include "platform/storage/PlayerNotice.h"
#include "platform/storage/PreferencesDomain.h"
#include "reporter/CrashRecords.h"
#include "reporter/SystemProfile.h"
#include "reporter/wndBugReporter.h"
#include "support/FolderItemExtension.h"
#include "ui/windows/DialogKit.h"

namespace BugReporter {
namespace {

const QString kApplicationName = QStringLiteral("Merivane");
// How long a crash waits to write the settings another copy's lock held up.
constexpr std::chrono::milliseconds kPendingWriteWait{2500};
constexpr std::size_t kReserveBytes = 1048576;

struct ReporterState {
    bool appCrashed = false;
    std::unique_ptr<std::byte[]> xBugReporterBuffer;
    std::function<bool()> connectionTest;
};

ReporterState& ReporterShared() { return Framework::ProcessState::Get<ReporterState>(); }

[[noreturn]] void OnTerminate() {
    HandleCrash(QStringLiteral("C++ exception"), nullptr);
    std::_Exit(1);
}

QString Demangled(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString result = QString::fromLatin1(status == 0 && readable ? readable : name);
    std::free(readable);
    return result;
}

// A back-trace line "file(symbol+offset) [address]" with its symbol made
// readable.
QString ReadableFrame(const char* frame) {
    const QString line = QString::fromLocal8Bit(frame);
    const qsizetype open = line.indexOf(u'(');
    const qsizetype plus = line.indexOf(u'+', open);
    if (open < 0 || plus <= open + 1) return line;
    const QByteArray symbol = line.mid(open + 1, plus - open - 1).toLatin1();
    return line.left(open + 1) + Demangled(symbol.constData()) + line.mid(plus);
}

QStringList NativeBacktrace(int skip) {
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    QStringList lines;
    char** symbols = count > 0 ? ::backtrace_symbols(frames, count) : nullptr;
    if (!symbols) return lines;
    for (int i = skip; i < count; ++i) lines << ReadableFrame(symbols[i]);
    std::free(symbols);
    return lines;
}

QStringList StackOf(const Framework::RuntimeException& error) {
    QStringList lines;
    for (const std::string& frame : error.Stack()) lines << ReadableFrame(frame.c_str());
    return lines;
}

// Where a crash window can be shown: the GUI thread of a widget program that
// is not shutting down.
bool CanShowWindows() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread() && !QCoreApplication::closingDown();
}

// A failure that repeats on a timer (the game's frame) would end the
// process before the report could be read.
void StopTimers() {
    QList<QTimer*> timers = QCoreApplication::instance()->findChildren<QTimer*>();
    for (QWidget* window : QApplication::topLevelWidgets()) timers << window->findChildren<QTimer*>();
    for (QTimer* timer : timers) timer->stop();
}

// Hides the ID field and runs the summary to the e-mail field's width.
void HideFeatureID(ccBugReporter* pane) {
    pane->txtFeatureID()->setVisible(false);
    pane->lblID()->setVisible(false);
    pane->txtNameOfFeature()->resize(pane->txtEMail()->width(), pane->txtNameOfFeature()->height());
}

// Deletes a crash record; false (and logged) when it stays.
bool DeleteRecord(const QString& path) {
    QFile record(path);
    if (record.remove() || !QFileInfo(path).isFile()) return true;
    Log(QStringLiteral("The crash record %1 cannot be deleted (%2); it is not offered. Delete it to have it gone.")
            .arg(path, record.errorString()));
    return false;
}

bool RealConnectionTest() {
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
            !flags.testFlag(QNetworkInterface::IsLoopBack) && !nic.addressEntries().isEmpty())
            return true;
    }
    return false;
}

} // namespace

void Initialize() {
    ReporterState& s = ReporterShared();
    if (s.xBugReporterBuffer) return;
    s.xBugReporterBuffer = std::make_unique<std::byte[]>(kReserveBytes);
    // Untouched memory is never committed: the reserve must be real.
    std::memset(s.xBugReporterBuffer.get(), 0xA5, kReserveBytes);
    std::set_terminate(OnTerminate);
}

const std::byte* ReserveBlock() { return ReporterShared().xBugReporterBuffer.get(); }

bool AppCrashed() { return ReporterShared().appCrashed; }

QString GetObjectClassNameMBS(const std::type_info& type) {
    QString name = Demangled(type.name());
    // The framework's own classes are named alone, as the framework names
    // them; a module's class keeps its module path.
    const QString framework = QStringLiteral("Framework::");
    if (name.startsWith(framework)) name.remove(0, framework.size());
    return name.replace(QStringLiteral("::"), QStringLiteral("."));
}

QString GetExceptionName(const std::exception& error) { return GetObjectClassNameMBS(typeid(error)); }

QStringList CrashReportLines(const QString& kind, std::exception_ptr error) {
    QStringList lines;
    auto logged = [&lines](const QString& line) { lines << Log(line); };
    lines << QStringLiteral("------> RS Stack: Begin <------");
    QStringList stack;
    bool described = false;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const Framework::RuntimeException& e) {
            logged(QStringLiteral("Exception Type: ") + GetExceptionName(e));
            logged(QStringLiteral("Message: ") + QString::fromStdString(e.Message()));
            logged(QStringLiteral("Error Number: ") + QString::number(e.ErrorNumber()));
            stack = StackOf(e);
            described = true;
        } catch (const std::exception& e) {
            logged(QStringLiteral("Exception Type: ") + GetExceptionName(e));
            logged(QStringLiteral("Message: ") + QString::fromLocal8Bit(e.what()));
            logged(QStringLiteral("Error Number: 0"));
            described = true;
        } catch (...) {
        }
    }
    if (!described) {
        // Its own exception's stack shows how the report was reached.
        try {
            throw Framework::RuntimeException();
        } catch (const Framework::RuntimeException& e) {
            stack = StackOf(e);
        }
        logged(QStringLiteral("Exception Type: ") + kind);
    }
    logged(QString());
    lines << stack;
    lines << QStringLiteral("------> RS Stack: End <------");
    logged(QString());
    lines << QStringLiteral("------> Mac Stack: Begin <------");
    lines << NativeBacktrace(2);
    lines << QStringLiteral("------> Mac Stack: End <------");
    return lines;
}

void HandleCrash(const QString& kind, std::exception_ptr error) {
    ReporterState& s = ReporterShared();
    if (s.appCrashed) return;
    s.appCrashed = true;
    const QString text = CrashReportLines(kind, error).join(u'\n');
    // Kept on disk first, so a failure of the window itself loses nothing.
    const QString record = WriteCrashRecord(text);
    s.xBugReporterBuffer.reset();
    // The process ends without its quit path: a setting written while
    // another copy held the lock is written now, or it would be lost.
    Framework::Preferences::FlushPending(kPendingWriteWait);
    if (!CanShowWindows()) return;
    StopTimers();

    auto* window = new wndBugReporter;
    window->Constructor();
    ccBugReporter* pane = window->myBugReporter();
    pane->TheCrashLog = text;
    pane->FromCrash = true;
    HideFeatureID(pane);
    pane->ConfigureControls();
    DialogKit::CentreOnParentScreen(window);
    window->ShowModal();
    // The player has seen the report: it is not offered again.
    if (!record.isEmpty()) QFile::remove(record);
}

bool IsConnected() {
    const std::function<bool()>& test = ReporterShared().connectionTest;
    return test ? test() : RealConnectionTest();
}

void SetConnectionTest(std::function<bool()> test) { ReporterShared().connectionTest = std::move(test); }

void CrashLogCheck() {
    const QString folderPath = CrashLogFolder();
    if (const QString problem = CrashFolderProblem(folderPath); !problem.isEmpty()) {
        Log(QStringLiteral("Crashes cannot be recorded: ") + problem + u'.');
        Framework::PlayerNotice::Show(
            QStringLiteral("Merivane cannot keep a record of a crash.\n\n%1, so a crash could not be reported at "
                           "the next start. Move it elsewhere, then start Merivane again.")
                .arg(problem));
        return;
    }
    const QFileInfo folder(folderPath);
    if (!folder.isDir()) return;

    QList<CrashRecord> found;
    const QFileInfoList entries =
        QDir(folder.absoluteFilePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile() || entry.isSymLink()) continue;
        if (entry.fileName().left(kApplicationName.size()).compare(kApplicationName, Qt::CaseInsensitive) != 0)
            continue;
        // Each record is written once, so its modification time is its
        // creation time (and one a test can set).
        const QDateTime modified = entry.lastModified();
        found.append({entry.absoluteFilePath(), modified.isValid() ? modified.toSecsSinceEpoch() : 0, entry.size()});
    }
    // The connection is asked for only when there is a record to offer:
    // most starts have none.
    if (found.isEmpty() || !IsConnected()) return;
    const CrashRecordChoice choice = ChooseCrashRecord(found, QDateTime::currentSecsSinceEpoch());
    for (const QString& path : choice.older) DeleteRecord(path);
    switch (choice.fate) {
    case CrashRecordFate::Offered: break;
    case CrashRecordFate::TooOld: DeleteRecord(choice.newest); return;
    case CrashRecordFate::TooLarge:
        Log(QStringLiteral("A crash record too large to be offered was deleted: ") + choice.newest);
        DeleteRecord(choice.newest);
        return;
    }

    Framework::TaggedText text;
    const bool read = FolderItemExtension::ReadContentsSmartVDL(Framework::FolderItem::FromPath(choice.newest), text,
                                                                std::nullopt, false, true, true);
    // A record that stays would be offered at every start: it is offered
    // only once it is gone.
    if (!DeleteRecord(choice.newest) || !read) return;
    const QString log = QString::fromUtf8(text.bytes);
    if (log.isEmpty()) return;

    auto* window = new wndBugReporter;
    window->Constructor();
    ccBugReporter* pane = window->myBugReporter();
    pane->TheCrashLog = log;
    pane->FromCrash = false;
    pane->lblBigBoldInfo()->setText(QStringLiteral("Merivane crashed last time it was used."));
    pane->lblShortHelp()->setText(QStringLiteral("Please report this error so we can fix it in the future. Fill out "
                                                 "the form below as completely as possible."));
    HideFeatureID(pane);
    pane->btnCloseDone()->setText(QStringLiteral("Ignore"));
    pane->ConfigureControls();
    DialogKit::CentreOnParentScreen(window);
    window->ShowModal();
}

void ShowInteractiveBugReporter(bool hideFeatureFields, std::int32_t featureID, const QString& featureName) {
    auto* window = new wndBugReporterInteractive;
    window->Constructor();
    ccBugReporter* pane = window->myBugReporter();
    pane->TheCrashLog = QString();
    pane->FromCrash = false;
    if (hideFeatureFields) {
        HideFeatureID(pane);
    } else {
        pane->txtFeatureID()->setText(QString::number(featureID));
        pane->txtNameOfFeature()->setText(featureName);
    }
    pane->ConfigureControls();
    DialogKit::CentreOnParentScreen(window);
    window->Show(true);
}

} // namespace BugReporter
