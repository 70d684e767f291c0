// Crash capture: the crash report's text, the crash-report window, and real
// crashes of a child process, whose records the next start offers once.
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>
#include <optional>

#include "ReporterFixture.h"
#include "platform/app/Exceptions.h"
#include "platform/files/BinaryStream.h"
#include "platform/storage/PreferencesFormat.h"
#include "harness/PreferencesFixture.h"
#include "platform/system/SystemLog.h"

// A module's own exception, in a module within a module.
namespace Lanes::Traffic {
// The inherited constructors let it be built from a message, as its base is. It stands in for a
// class outside Framework, whose name must reach the report with its whole namespace path, each
// "::" turned into a dot.
class LaneException : public Framework::RuntimeException {
public:
    using RuntimeException::RuntimeException;
};
} // namespace Lanes::Traffic

namespace {

const QString kRsBegin = QStringLiteral("------> RS Stack: Begin <------");
const QString kRsEnd = QStringLiteral("------> RS Stack: End <------");
const QString kNativeBegin = QStringLiteral("------> Mac Stack: Begin <------");
const QString kNativeEnd = QStringLiteral("------> Mac Stack: End <------");

using CrashReport = ReporterFixture;

// The report's head has fixed places: the begin marker at 0, then type, message and number at 1 to
// 3, and a blank line at 4. The stack that follows may be of any length, so everything after it is
// found relative to the end marker.
TEST_F(CrashReport, AnExceptionGivesItsTypeMessageAndNumberAndOnlyThoseAreLogged) {
    Framework::LogCapture log;
    const QStringList lines =
        BugReporter::CrashReportLines(QStringLiteral("RuntimeException"),
                                      std::make_exception_ptr(Framework::RuntimeException("x")));
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.first(), kRsBegin);
    EXPECT_EQ(lines.at(1), QStringLiteral("Exception Type: RuntimeException"));
    EXPECT_EQ(lines.at(2), QStringLiteral("Message: x"));
    EXPECT_EQ(lines.at(3), QStringLiteral("Error Number: 0"));
    EXPECT_EQ(lines.at(4), QString());
    const qsizetype end = lines.indexOf(kRsEnd);
    ASSERT_GT(end, 4);
    // Index 4 is the blank line, so an end marker at 5 would mean an empty stack; 6 or more leaves
    // at least one line between them.
    EXPECT_GT(end, 5) << "the exception's own stack stands between the markers";
    EXPECT_EQ(lines.at(end + 1), QString());
    EXPECT_EQ(lines.at(end + 2), kNativeBegin);
    // The native part begins at end + 2 and its end marker is the last line. A size above end + 4
    // puts that marker at end + 4 or later, which leaves room for at least one frame at end + 3.
    EXPECT_GT(lines.size(), end + 4) << "the native back-trace has frames";
    EXPECT_EQ(lines.last(), kNativeEnd);
    // The log gets the three fields and two blank lines, without markers or stacks. The capture
    // must exist before the report is made, because the lines are logged while it is being built.
    EXPECT_EQ(log.Lines(), (QStringList{QStringLiteral("Exception Type: RuntimeException"),
                                        QStringLiteral("Message: x"), QStringLiteral("Error Number: 0"), QString(),
                                        QString()}));
}

TEST_F(CrashReport, ExceptionsAreNamedWithTheirModulePathsAndCarryTheirNumbers) {
    struct Case {
        std::exception_ptr error;
        QString type;
        QString number;
    };
    const Case cases[] = {
        // The framework's own classes go by their names alone.
        {std::make_exception_ptr(Framework::NilObjectException()), QStringLiteral("NilObjectException"),
         QStringLiteral("0")},
        {std::make_exception_ptr(Framework::IOException(ENOSPC)), QStringLiteral("IOException"),
         QString::number(ENOSPC)},
        {std::make_exception_ptr(Lanes::Traffic::LaneException("jam")), QStringLiteral("Lanes.Traffic.LaneException"),
         QStringLiteral("0")},
        {std::make_exception_ptr(std::out_of_range("far")), QStringLiteral("std.out_of_range"), QStringLiteral("0")},
    };
    // The kind passed in is "RuntimeException" for every case, yet the expected type differs, so
    // the exception held by the pointer decides the name. value() yields an empty string when the
    // report is too short, which fails the check instead of reading past the end.
    for (const Case& c : cases) {
        const QStringList lines = BugReporter::CrashReportLines(QStringLiteral("RuntimeException"), c.error);
        EXPECT_EQ(lines.value(1), QStringLiteral("Exception Type: ") + c.type);
        EXPECT_EQ(lines.value(3), QStringLiteral("Error Number: ") + c.number) << c.type.toStdString();
    }
}

// With a null pointer there is no message and no number, so the blank line moves up from index 4
// to 2 and the stack starts at 3. An end marker above 3 therefore proves at least one stack line;
// a missing marker gives -1 and fails as well.
TEST_F(CrashReport, WithoutAnExceptionTheKindStandsAloneAndTheStackShowsTheWayIn) {
    Framework::LogCapture log;
    const QStringList lines = BugReporter::CrashReportLines(QStringLiteral("C++ exception"), nullptr);
    EXPECT_EQ(lines.value(1), QStringLiteral("Exception Type: C++ exception"));
    EXPECT_EQ(lines.value(2), QString());
    EXPECT_GT(lines.indexOf(kRsEnd), 3) << "the stack of the reporter's own exception";
    EXPECT_EQ(log.Lines(), (QStringList{QStringLiteral("Exception Type: C++ exception"), QString(), QString()}));
}

// Initialize may be called more than once: the second call must leave the first block in place,
// which comparing the two pointers shows. The first check relies on no reserve having been made
// yet.
TEST_F(CrashReport, InitializeKeepsOneReserve) {
    EXPECT_EQ(BugReporter::ReserveBlock(), nullptr);
    BugReporter::Initialize();
    const std::byte* first = BugReporter::ReserveBlock();
    ASSERT_NE(first, nullptr);
    BugReporter::Initialize();
    EXPECT_EQ(BugReporter::ReserveBlock(), first);
}

// The crash window shows the crash wording; the report is kept on disk
// while it is open and dropped once the player has closed it; a second
// crash in the same process shows and logs nothing.
TEST_F(CrashReport, HandleCrashShowsTheCrashFormOnceAndKeepsTheRecordWhileItIsOpen) {
    // Without this there would be no reserve, and the check inside the window that it has been
    // given back would pass without proving anything.
    BugReporter::Initialize();
    QString shownLog;
    QStringList filesWhileOpen;
    // The first function causes the crash, the second runs while the window is open, and the
    // result is the number of windows shown. What is needed after the window has closed is copied
    // into shownLog and filesWhileOpen.
    const int shown = AnswerCrashWindows(
        [] {
            BugReporter::HandleCrash(QStringLiteral("RuntimeException"),
                                     std::make_exception_ptr(Framework::RuntimeException("broken")));
        },
        [&](wndBugReporter* window) {
            ccBugReporter* pane = window->myBugReporter();
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Merivane has crashed!"));
            EXPECT_FALSE(window->HasCloseBoxVDL());
            EXPECT_TRUE(pane->FromCrash);
            EXPECT_EQ(pane->lblBigBoldInfo()->text(), QStringLiteral("This program has become unstable and must be closed."));
            EXPECT_EQ(pane->btnCloseQuitLeft()->text(), QStringLiteral("Quit Now"));
            EXPECT_EQ(pane->btnCloseQuitLeft()->width(), 95);
            EXPECT_EQ(pane->btnCloseDone()->text(), QStringLiteral("Quit"));
            EXPECT_TRUE(pane->btnSaveReport()->isVisibleTo(pane));
            EXPECT_FALSE(pane->txtFeatureID()->isVisibleTo(pane));
            EXPECT_FALSE(pane->lblID()->isVisibleTo(pane));
            EXPECT_EQ(pane->txtNameOfFeature()->width(), 407);
            EXPECT_EQ(BugReporter::ReserveBlock(), nullptr) << "given back before the window";
            // The window's own close box does not close it.
            window->close();
            EXPECT_TRUE(window->isVisible());
            shownLog = pane->TheCrashLog;
            filesWhileOpen = CrashFiles();
            // first() must not be called on an empty list. A wrong number of files is reported by
            // the size check after the window has closed.
            if (filesWhileOpen.size() == 1) {
                EXPECT_EQ(ReadAll(CrashFolder() + u'/' + filesWhileOpen.first()), shownLog.toUtf8());
            }
        });
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(shownLog.startsWith(kRsBegin + QStringLiteral("\nException Type: RuntimeException\nMessage: broken\n")));
    EXPECT_TRUE(shownLog.endsWith(kNativeEnd));
    EXPECT_EQ(filesWhileOpen.size(), 1);
    EXPECT_TRUE(CrashFiles().isEmpty()) << "seen by the player, so not offered again";
    EXPECT_TRUE(BugReporter::AppCrashed());

    // The capture starts only now, so the lines logged by the first crash do not count. AppCrashed
    // is already true, and the second HandleCrash must return without a window, a log line or a
    // record.
    Framework::LogCapture log;
    EXPECT_EQ(AnswerCrashWindows([] { BugReporter::HandleCrash(QStringLiteral("C++ exception"), nullptr); }, {}), 0);
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_TRUE(CrashFiles().isEmpty());
}

// A failure that repeats on a timer (the game's frame) must not end the
// process before the player has read the crash form.
TEST_F(CrashReport, TheProgramsTimersStopWhileTheCrashFormShows) {
    QWidget gameWindow;
    // The timer belongs to the widget but is declared after it, so it is destroyed first and takes
    // itself off its parent before the widget deletes its children.
    QTimer frame(&gameWindow);
    int ticks = 0;
    QObject::connect(&frame, &QTimer::timeout, [&] { ++ticks; });
    frame.start(5);
    // Starts at -1 so that the final comparison with 0 fails if the window never opened and
    // nothing was measured.
    int ticksWhileOpen = -1;
    AnswerCrashWindows([] { BugReporter::HandleCrash(QStringLiteral("C++ exception"), nullptr); },
                       [&](wndBugReporter*) {
                           const int before = ticks;
                           bool waited = false;
                           // A timer of 5 ms would tick about 20 times in these 100 ms if it still
                           // ran. The single shot is started after the form has opened and must
                           // still fire, since it also ends the wait below; only timers running
                           // before the crash are expected to stop.
                           QTimer::singleShot(100, [&] { waited = true; });
                           while (!waited) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                           ticksWhileOpen = ticks - before;
                       });
    EXPECT_EQ(ticksWhileOpen, 0);
    EXPECT_FALSE(frame.isActive());
}

// --- Real crashes of a child process ---

struct ChildCrash {
    // Passed to the child as its only argument, and shown as the trace when a case fails.
    const char* how;
    // The signal that ends the child, or 0 for an exit with status 1.
    int signal;
    // A piece of text the record must contain.
    const char* expected;
};

class ChildCrashes : public ReporterFixture {
protected:
    // Runs the child in a state folder of the test's own.
    QProcess::ExitStatus RunChild(const char* how, int& code) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child derives its crash folder from this variable, and the test then looks for the
        // record through CrashFolder(), so both must lead to the same place.
        environment.insert(QStringLiteral("XDG_STATE_HOME"), Scratch() + QStringLiteral("/state"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QStringLiteral(CRASH_CHILD), {QString::fromLatin1(how)});
        EXPECT_TRUE(child.waitForFinished(30000)) << how;
        // For a child ended by a signal this is the signal's number, which the caller compares
        // with the case; otherwise it is the status the child exited with.
        code = child.exitCode();
        return child.exitStatus();
    }
};

TEST_F(ChildCrashes, EachCrashLeavesARecordThatTheNextStartOffersOnce) {
    // SIGSEGV is checked with its number, but the number of SIGBUS differs between platforms, so
    // the others are matched by name. In the "stack" case the ordinary stack is used up, so a
    // record can only be written by a handler that runs on a stack of its own. The two throwing
    // cases end with an ordinary exit, not a signal.
    const ChildCrash cases[] = {
        {"segv", SIGSEGV, "Signal: 11 (SIGSEGV)"},
        {"stack", SIGSEGV, "Signal: 11 (SIGSEGV)"},
        {"bus", SIGBUS, "(SIGBUS)"},
        {"fpe", SIGFPE, "(SIGFPE)"},
        {"ill", SIGILL, "(SIGILL)"},
        {"abrt", SIGABRT, "(SIGABRT)"},
        {"throw", 0, "Exception Type: C++ exception"},
        {"throw-worker", 0, "Exception Type: C++ exception"},
    };
    for (const ChildCrash& c : cases) {
        SCOPED_TRACE(c.how);
        int code = -1;
        const QProcess::ExitStatus status = RunChild(c.how, code);
        if (c.signal) {
            EXPECT_EQ(status, QProcess::CrashExit) << "the signal still ends the process";
            EXPECT_EQ(code, c.signal);
        } else {
            EXPECT_EQ(status, QProcess::NormalExit);
            EXPECT_EQ(code, 1);
        }
        const QStringList files = CrashFiles();
        // Each round relies on the one before having emptied the folder, which the check at the
        // end of the loop does by offering the record.
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files.first().startsWith(QLatin1String("Merivane")));
        const QFileInfo record(CrashFolder() + u'/' + files.first());
        EXPECT_EQ(record.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        // Read now, because the check below deletes the file and its offer is compared with this
        // text.
        const QString text = QString::fromUtf8(ReadAll(record.absoluteFilePath()));
        EXPECT_TRUE(text.contains(QLatin1String(c.expected))) << text.toStdString();
        if (c.signal) {
            EXPECT_TRUE(text.contains(QStringLiteral("Version: 9.8.7")));
            // section() takes what follows the heading. If the heading is missing the result is
            // empty and the count is 0, so the check fails in that case too.
            EXPECT_GT(text.section(QStringLiteral("Backtrace:\n"), 1).split(u'\n', Qt::SkipEmptyParts).size(), 1)
                << "a back-trace of several frames";
        }

        QString offered;
        EXPECT_EQ(AnswerCrashWindows([] { BugReporter::CrashLogCheck(); },
                                     [&](wndBugReporter* w) { offered = w->myBugReporter()->TheCrashLog; }),
                  1);
        EXPECT_EQ(offered, text);
        EXPECT_TRUE(CrashFiles().isEmpty());
        EXPECT_EQ(AnswerCrashWindows([] { BugReporter::CrashLogCheck(); }, {}), 0) << "offered once only";
    }
}

// The crash path ends the process without its quit path: a setting another
// copy's lock held up is written first, not lost.
TEST_F(ChildCrashes, ASettingHeldUpByAnotherCopyIsWrittenBeforeTheCrashEnds) {
    const QString folder = Scratch() + QStringLiteral("/settings");
    // Held in an optional so that the lock can be let go in the middle of the test with reset(),
    // while the child is still running.
    std::optional<HeldLock> other(std::in_place, folder + QStringLiteral("/preferences.json"));
    ASSERT_TRUE(other->Held());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), Scratch() + QStringLiteral("/state"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QStringLiteral(CRASH_CHILD), {QStringLiteral("throw-pending"), folder});
    QByteArray said;
    // Output may arrive in pieces, so it is gathered until the whole word and its line end are
    // there. The loop also ends when the child has stopped or has said nothing for 30 seconds, and
    // the check after it then fails.
    while (!said.contains("pending\n") && child.state() != QProcess::NotRunning && child.waitForReadyRead(30000))
        said += child.readAllStandardOutput();
    ASSERT_TRUE(said.contains("pending\n")) << child.readAllStandardError().toStdString();
    // The other copy finishes its write while this one is crashing, after
    // the child's own background retry has given up.
    QThread::msleep(300);
    other.reset();
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    // Status 1 is the end after an uncaught exception. The child returns 3 when it could not set
    // up its pending write, so this also shows that the crash itself was reached.
    EXPECT_EQ(child.exitCode(), 1);
    QFile settings(folder + QStringLiteral("/preferences.json"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "nothing was written";
    EXPECT_EQ(Framework::PreferencesFormat::Decode(settings.readAll()).values.value(QStringLiteral("k")),
              QVariant(QStringLiteral("set before the crash")));
}

} // namespace
