// The system profile: its lines from given values, what it reads from the
// running system (and what it must not send), and the report thread.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QThread>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <pwd.h>
#include <unistd.h>

#include "harness/PreferencesFixture.h"
#include "platform/system/SystemLog.h"
#include "reporter/SystemProfile.h"
#include "reporter/ThreadSystemReport.h"

namespace {

using namespace BugReporter;

// Every value set, two network interfaces.
ProfileFacts Full() {
    ProfileFacts f;
    f.now = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    f.version[0] = 1;
    f.version[1] = 2;
    f.version[2] = 3;
    f.version[3] = 0;
    f.longVersion = QStringLiteral("Merivane 1.2.3");
    f.shortVersion = QStringLiteral("1.2.3");
    f.packageInfo = QStringLiteral("merivane");
    f.buildDate = QDateTime(QDate(2026, 1, 2), QTime(3, 4));
    // The values that would name the machine or the player hold the marker text in place of a real
    // value, and the lines show it as it stands.
    f.computerName = f.shortUsername = f.userName = f.commandLine = f.uuid = kWithheld;
    f.osName = QStringLiteral("Debian GNU/Linux");
    f.osVersion = QStringLiteral("12");
    f.model = QStringLiteral("Standard PC");
    // The last date, the creation date, is left null and must come out as "n/a".
    f.executable = ProfileFacts::Executable{QStringLiteral("merivane"), QStringLiteral("~/bin/merivane"), 1234567.0,
                                            QDateTime(QDate(2026, 1, 2), QTime(3, 4)), QDateTime()};
    f.freeDisk = 2500000000.0;
    f.cpuBrand = QStringLiteral("Example CPU");
    f.macAddress = f.machineID = kWithheld;
    f.processorCount = 8;
    // The sizes sit on the edges of the units, which go by thousands: 999 stays in bytes, 999,999
    // rounds to "1,000 KB" and 1,000,000 is the first to read "1.0 MB". The 1 and the 0 below
    // check "1 byte" against "0 bytes".
    f.availableRAM = 999.0;
    f.physicalRAM = 999999.0;
    f.logicalRAM = 1000000.0;
    f.memoryUsed = 1.0;
    f.objectCount = 17;
    f.residentSize = 0;
    f.virtualSize = 1000.0;
    f.maxResidentSize = 2000000.0;
    f.pageIns = 12;
    f.pageSize = 4096;
    // Counts whose sums leave 32 bits when made bytes.
    f.freePages = 1000000;
    // One million pages of 4096 bytes are 4,096,000,000 bytes, shown as 4.1 GB. Free and inactive
    // together make 8,192,000,000, shown as 8.2 GB, which is more than even an unsigned 32-bit
    // number holds.
    f.inactivePages = 1000000;
    f.activePages = 3;
    // Used memory is active plus wired: 3 pages and 0 pages make 12,288 bytes, shown as 12 KB.
    f.wiredPages = 0;
    f.interfaces = {{kWithheld, kWithheld, QStringLiteral("255.0.0.0")},
                    {kWithheld, kWithheld, QStringLiteral("255.255.255.0")}};
    return f;
}

TEST(SystemProfileText, TheShortFormHasEveryLineInOrder) {
    const QStringList lines = FormatSystemProfile(Full(), false).split(u'\n');
    const QStringList expected = {
        "==> Version Information <==", "Current date: " + DateString(Full().now), "Version: 1.2.3.0",
        "Long Version: Merivane 1.2.3", "Short Version: 1.2.3", "Package Info: merivane",
        lines.value(6) /* the build date's own form */, "Retail Build: Yes", "Cocoa Build: Yes", "",
        "==> Host Information <==", "Computer name: withheld", "Short Username: withheld", "User Name: withheld",
        "Command Line: withheld", "OS Name: Debian GNU/Linux", "OS Version: 12", "Mac Model: Standard PC",
        "Mac UUID: withheld", "", "==> Executable Information <==", "Executable Name: merivane",
        "Executable Path: ~/bin/merivane", "Executable Size: 1,234,567 bytes",
        "Executable Modification Date: " + DateString(QDateTime(QDate(2026, 1, 2), QTime(3, 4))),
        "Executable Creation Date: n/a", "", "==> Hardware Information <==", "Available HDD: 2.5 GB",
        "CPU Brand: Example CPU", "MAC Address: withheld", "Machine ID: withheld", "Processor Count: 8", "",
        "==> Memory Information <==", "Available RAM: 999 bytes", "Physical RAM: 1,000 KB", "Logical RAM: 1.0 MB",
        "Runtime.MemoryUsed: 1 byte", "Runtime.ObjectCount: 17", "Application Resident Size: 0 bytes",
        "Application Virtual Size: 1 KB", "Application Integral Max Resident Size: 2.0 MB", "Application Page Ins: 12",
        "Computer Free Memory: 4.1 GB", "Computer Inactive Memory: 4.1 GB", "Computer Active Memory: 12 KB",
        "Computer Wired Memory: 0 bytes", "Computer Total Free Memory: 8.2 GB", "Computer Total Used Memory: 12 KB",
        "", "==> Network Information <==", "Network Interface count: 2", "0> IPAddress: withheld",
        "0> MACAddress: withheld", "0> SubnetMask: 255.0.0.0", "1> IPAddress: withheld", "1> MACAddress: withheld",
        "1> SubnetMask: 255.255.255.0"};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(lines.value(6).startsWith(QLatin1String("Build Date: ")));
    EXPECT_NE(lines.value(6), QStringLiteral("Build Date: n/a"));
}

TEST(SystemProfileText, MissingValuesReadNotAvailable) {
    ProfileFacts f = Full();
    // Each value taken away has its own effect: without the executable its lines vanish, while a
    // single missing figure keeps its line and reads "n/a". Without the page size the page counts
    // cannot be made bytes, so the memory figures built on them go as well.
    f.executable.reset();
    f.interfaces.clear();
    f.freeDisk.reset();
    f.pageSize.reset();
    f.processorCount.reset();
    const QString text = FormatSystemProfile(f, false);
    EXPECT_TRUE(text.contains(QStringLiteral("==> Executable Information <==\n\n==> Hardware Information <==")))
        << "no executable: the heading alone";
    EXPECT_TRUE(text.contains(QStringLiteral("\nAvailable HDD: n/a\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nProcessor Count: n/a\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nComputer Total Used Memory: n/a\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nNetwork Interface count: 0"))) << "no line end after the last line";
}

TEST(SystemProfileText, TheDetailedFormAddsTheLogTailAndTheSystemBlock) {
    struct Case {
        QString log;
        QString system;
        QString ending;
    };
    // 10,010 characters, ten over the tail that is kept. The last 10,000 are 9,980 times 'a' and
    // all 20 of 'b', so a cut at the wrong end would lose the 'b's.
    const QString longLog = QString(9990, u'a') + QString(20, u'b');
    // A block is written only if it has text, so with neither the report ends at the heading. The
    // "..." stands before the log even when nothing was cut, as the second row shows.
    const Case cases[] = {
        {QString(), QString(), QStringLiteral("\n\n==> Detailed Information <==")},
        {QStringLiteral("one\ntwo"), QString(), QStringLiteral("==> Detailed Information <==\n===> Merivane log <===\n...one\ntwo")},
        {longLog, QString(), QStringLiteral("===> Merivane log <===\n...") + longLog.right(10000)},
        {QString(), QStringLiteral("GL Renderer: x"),
         QStringLiteral("==> Detailed Information <==\n===> System Profiler <===\nGL Renderer: x")},
    };
    for (const Case& c : cases) {
        ProfileFacts f = Full();
        f.logText = c.log;
        f.profilerText = c.system;
        const QString text = FormatSystemProfile(f, true);
        EXPECT_TRUE(text.endsWith(c.ending)) << text.right(200).toStdString();
        // The detailed form is the short one with more behind it; the short part must not change.
        EXPECT_TRUE(text.startsWith(FormatSystemProfile(f, false) + u'\n'));
    }
}

TEST(SystemProfileText, ProcValuesAreReadInBytes) {
    const QString meminfo =
        QStringLiteral("MemTotal:       16318044 kB\nMemFree:  1000 kB\nHugePages_Total:       0\nVmRSS:\t   2048 kB\n");
    // The kB of these files are units of 1024 bytes, so 1000 kB becomes 1,024,000.
    EXPECT_EQ(ProcKilobytes(meminfo, QStringLiteral("MemTotal")), 16318044.0 * 1024);
    EXPECT_EQ(ProcKilobytes(meminfo, QStringLiteral("MemFree")), 1024000.0);
    EXPECT_EQ(ProcKilobytes(meminfo, QStringLiteral("HugePages_Total")), 0.0);
    EXPECT_EQ(ProcKilobytes(meminfo, QStringLiteral("VmRSS")), 2048.0 * 1024) << "tabs as in /proc/self/status";
    // "Mem" begins two of the keys but is not one itself. It gives no value, which is different
    // from the 0 of a key that is there.
    EXPECT_EQ(ProcKilobytes(meminfo, QStringLiteral("Mem")), std::nullopt) << "whole keys only";
    EXPECT_EQ(ProcKilobytes(meminfo, QStringLiteral("SwapTotal")), std::nullopt);
    // Every processor has its own block in the file, and the first model name found is taken.
    EXPECT_EQ(CpuBrandFromCpuinfo(QStringLiteral("processor\t: 0\nmodel name\t: Fast Chip @ 3GHz\nmodel name\t: other")),
              QStringLiteral("Fast Chip @ 3GHz"));
    EXPECT_EQ(CpuBrandFromCpuinfo(QString()), QString());
    EXPECT_EQ(WithoutHome(QStringLiteral("/home/ada/games/merivane"), QStringLiteral("/home/ada")),
              QStringLiteral("~/games/merivane"));
    // "/home/ada" is also how "/home/adam" begins, so a match has to end at a folder boundary.
    EXPECT_EQ(WithoutHome(QStringLiteral("/home/adam/merivane"), QStringLiteral("/home/ada")),
              QStringLiteral("/home/adam/merivane"));
    // With "/" as the home folder every absolute path would lie inside it, so such a home replaces
    // nothing.
    EXPECT_EQ(WithoutHome(QStringLiteral("/usr/bin/merivane"), QStringLiteral("/")), QStringLiteral("/usr/bin/merivane"));
}

// Wherever the home folder begins a path in a text, it is written "~".
TEST(SystemProfileText, TheHomeFolderIsWrittenAsATildeWhereverAPathBeginsWithIt) {
    // The second folder ends in a slash on purpose: the result is still "~/lib/...", with the
    // separator kept.
    const QStringList homes{QStringLiteral("/home/ada"), QStringLiteral("/srv/users/ada/")};
    // What follows the folder decides. A slash, blank, quote, comma or closing bracket ends the
    // name, and so does the end of a match at a path's own slash; a letter, '-', '.' or '_' makes
    // it the name of another folder, which is left alone.
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"/home/ada/games/merivane(_ZN3App4RunEv+0x1c) [0x55d3]", "~/games/merivane(_ZN3App4RunEv+0x1c) [0x55d3]"},
        {"Failed to delete temporary HTML file at: /home/ada/.cache/x.html",
         "Failed to delete temporary HTML file at: ~/.cache/x.html"},
        {"two: /home/ada/a and /home/ada/b", "two: ~/a and ~/b"},
        {"the folder /home/ada itself", "the folder ~ itself"},
        {"quoted \"/home/ada\", then (/home/ada)", "quoted \"~\", then (~)"},
        {"/srv/users/ada/lib/libx.so(+0x9) [0x1]", "~/lib/libx.so(+0x9) [0x1]"},
        {"another user: /home/adam/x /home/ada-old /home/ada.bak /home/ada_2", "another user: /home/adam/x /home/ada-old /home/ada.bak /home/ada_2"},
        {"/usr/lib/libc.so.6(+0x2) [0x3]", "/usr/lib/libc.so.6(+0x2) [0x3]"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithoutHomeIn(QString::fromUtf8(c.text), homes), QString::fromUtf8(c.written)) << c.text;
    // A root or empty home folder in the list is passed over.
    EXPECT_EQ(WithoutHomeIn(QStringLiteral("/usr/bin/x"), {QStringLiteral("/"), QString()}), QStringLiteral("/usr/bin/x"));
    EXPECT_TRUE(HomeFolders().contains(QDir::homePath()));
}

TEST(SystemProfileText, DatesAndLogLines) {
    EXPECT_EQ(DateString(QDateTime()), QStringLiteral("n/a"));
    EXPECT_NE(DateString(QDateTime::currentDateTime()), QStringLiteral("n/a"));
    Framework::LogCapture log;
    // Log hands back the line it was given as well as writing it, and an empty line is written
    // like any other.
    EXPECT_EQ(Log(QStringLiteral("a line")), QStringLiteral("a line"));
    EXPECT_EQ(Log(QString()), QString());
    EXPECT_EQ(log.Lines(), (QStringList{QStringLiteral("a line"), QString()}));
}

// What is read from this machine: real figures, and nothing that names the
// machine or the player.
TEST(SystemProfileOfThisSystem, ReadsTheSystemAndSendsNoIdentity) {
    // Taken here, on the test's main thread, and handed over, because GetSystemProfile also has to
    // work when the report thread calls it.
    const MainThreadFacts main = CaptureMainThreadFacts();
    const QString text = GetSystemProfile(true, main);
    const QStringList lines = text.split(u'\n');
    EXPECT_EQ(lines.first(), QStringLiteral("==> Version Information <=="));
    for (const char* label : {"Processor Count: ", "Physical RAM: ", "Application Resident Size: ", "OS Name: "}) {
        // value(0) gives an empty string when no line matches, so a missing label fails the check
        // below instead of reading past the end of the list.
        const QString line = lines.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(label))).value(0);
        EXPECT_FALSE(line.isEmpty()) << label;
        EXPECT_NE(line, QLatin1String(label) + QStringLiteral("n/a")) << label;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("\n===> System Profiler <===\nKernel: ")));

    // Gathers what would identify this machine or its user, as far as it can be found here; a name
    // that cannot be read is simply not looked for.
    QStringList secrets;
    const QString host = QSysInfo::machineHostName();
    // Names of fewer than four letters are left out, here and for the user, because something like
    // "pi" could appear inside an ordinary word and fail the test for nothing.
    if (host.size() >= 4) secrets << host;
    if (const passwd* user = ::getpwuid(::getuid()); user && std::strlen(user->pw_name) >= 4)
        secrets << QString::fromLocal8Bit(user->pw_name);
    QFile machineId(QStringLiteral("/etc/machine-id"));
    if (machineId.open(QIODevice::ReadOnly)) secrets << QString::fromLatin1(machineId.readAll().trimmed());
    secrets << QDir::homePath();
    for (const QString& secret : secrets) {
        // Every text contains the empty string, so an empty entry would fail whatever the profile
        // holds.
        if (secret.isEmpty()) continue;
        // The log may hold anything; the figures must not.
        EXPECT_FALSE(text.section(QStringLiteral("===> Merivane log <==="), 0, 0).contains(secret))
            << secret.toStdString();
    }
}

// The program's own log lines travel with a report; a file they name in
// the home folder is named from "~".
TEST(SystemProfileOfThisSystem, LogLinesNameFilesFromTheHomeFolderAsTilde) {
    MainThreadFacts main;
    // One line names a file in the home folder and one a file outside it; only the first may be
    // rewritten.
    main.logLines = {QStringLiteral("Failed to delete temporary HTML file at: ") + QDir::homePath() +
                         QStringLiteral("/notes.html"),
                     QStringLiteral("Reading /usr/share/merivane/Music")};
    // Takes everything after the log's heading, the system block included, so the last check
    // covers that as well.
    const QString log = GetSystemProfile(true, main).section(QStringLiteral("===> Merivane log <===\n"), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to delete temporary HTML file at: ~/notes.html")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Reading /usr/share/merivane/Music")));
    EXPECT_FALSE(log.contains(QDir::homePath()));
}

// The thread asks for the waiting page first, whether or not it gathers.
class ReportThread : public PreferencesFixture {
protected:
    // Serves the thread's requests like the form's timer until it ends;
    // answers how many it served.
    static int Drive(ThreadSystemReport& thread) {
        // Serving is tried before the state is read in each round, so a request made just before
        // the thread ends is still counted. Without these calls the thread would wait for its page
        // and not end.
        int served = 0;
        EXPECT_TRUE(WaitUntil([&] {
            if (thread.ServeGUIUpdateVDL({})) ++served;
            return thread.State() == ThreadVDL::NotRunning;
        }));
        return served;
    }
};

TEST_F(ReportThread, GathersOnlyWhenAskedAndAlwaysShakesHandsFirst) {
    for (const bool obtain : {false, true}) {
        SCOPED_TRACE(obtain);
        auto thread = std::make_shared<ThreadSystemReport>();
        // Set before Run, so the thread cannot start with the old value.
        thread->ObtainProfile = obtain;
        thread->Run();
        // A SleepReason of -1 marks the thread as waiting for its request to be served, which only
        // Drive does in this test.
        EXPECT_TRUE(WaitUntil([&] { return thread->SleepReason.load() == -1; })) << "it waits for the page to show";
        // Nobody serves the request during these 50 ms. A thread that did not truly wait would use
        // them to end, or to store a profile, and the next two checks would notice.
        QThread::msleep(50);
        EXPECT_NE(thread->State(), ThreadVDL::NotRunning) << "and goes on only once the page shows";
        EXPECT_EQ(thread->SystemProfileResult.load(), QString());
        // Exactly one request is served, whether or not a profile is gathered.
        EXPECT_EQ(Drive(*thread), 1);
        EXPECT_EQ(thread->SystemProfileResult.load().startsWith(QStringLiteral("==> Version Information <==")), obtain);
    }
}

TEST_F(ReportThread, AKillWhileWaitingStoresNothing) {
    auto thread = std::make_shared<ThreadSystemReport>();
    thread->ObtainProfile = true;
    thread->Run();
    // Killed straight after the start, before or during its wait, and its request is never served.
    // The thread has to end all the same, and although a profile was asked for the result stays
    // empty.
    thread->Kill();
    EXPECT_TRUE(WaitUntil([&] { return thread->State() == ThreadVDL::NotRunning; }));
    EXPECT_EQ(thread->SystemProfileResult.load(), QString());
}

} // namespace
