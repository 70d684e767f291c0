/*
 * Builds the plain-text system profile of a bug report in separate steps: capture, gathering and
 * formatting. CaptureMainThreadFacts reads what Qt ties to the GUI thread, and must run there
 * first. GatherProfileFacts adds what /proc, sysconf and Qt tell about the process and the
 * machine, and FormatSystemProfile turns the result into labelled lines without reading the system
 * again. A fact that cannot be read stays unset or empty on the way, and most such facts become
 * "n/a" only when formatted. Values naming the user or the machine are filled with kWithheld
 * instead of being read, and home folders are shortened to "~".
 */
#include "SystemProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRegularExpression>
#include <QScreen>
#include <QStorageInfo>
#include <QSysInfo>
#include <QWidget>
#include <QApplication>
#include <exception>
#include <functional>
#include <algorithm>
#include <malloc.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/system/SystemInformation.h"
#include "platform/system/SystemLog.h"
#include "platform/text/UniversalExtension.h"
#include "support/FolderItemExtension.h"
#include "support/XMLExtension.h"

namespace BugReporter {
namespace {

const QString kNotAvailable = QStringLiteral("n/a");
// Counted in UTF-16 units from the end of the joined log, so it is the start of a long log that is
// dropped.
constexpr int kLogTailCharacters = 10000;

// A value that cannot be read is "n/a"; it never ends the profile.
QString Guarded(const std::function<QString()>& value) {
    try {
        return value();
    } catch (const std::exception&) {
        return kNotAvailable;
    }
}

// Only a missing value gives "n/a"; a value of 0 is known and is formatted as a size.
QString AutoSize(const std::optional<double>& bytes) {
    return bytes ? FolderItemExtension::FormatFileSize(*bytes, 0) : kNotAvailable;
}

QString Decimal(const std::optional<std::int64_t>& value) {
    return value ? QString::number(*value) : kNotAvailable;
}

// The read is bounded by 1 MiB and not by the file's size, since files under /proc report a size
// of 0. A file that is missing or cannot be opened gives an empty string, which the parsers below
// answer with no value.
QString ReadSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.read(1024 * 1024));
}

// Whole pages, rounded down: 10,240 bytes with pages of 4,096 are 2 pages, which PagesBytes later
// turns back into 8,192 bytes. A page size of 0 or less is refused before the division.
std::optional<std::int64_t> Pages(const std::optional<double>& bytes, const std::optional<std::int64_t>& pageSize) {
    if (!bytes || !pageSize || *pageSize <= 0) return std::nullopt;
    return static_cast<std::int64_t>(*bytes) / *pageSize;
}

// One missing count makes the whole sum missing, so a total is never shown from only part of its
// terms. With pages of 4,096 bytes, counts of 3 and 5 give 32,768. The product is taken in double,
// so it cannot overflow an integer.
std::optional<double> PagesBytes(const std::optional<std::int64_t>& pageSize,
                                 std::initializer_list<std::optional<std::int64_t>> counts) {
    if (!pageSize) return std::nullopt;
    std::int64_t sum = 0;
    for (const auto& count : counts) {
        if (!count) return std::nullopt;
        sum += *count;
    }
    return static_cast<double>(sum) * static_cast<double>(*pageSize);
}

} // namespace

QString DateString(const QDateTime& date) {
    // Reached for ordinary files too: where a file system keeps no creation time,
    // QFileInfo::birthTime answers an invalid date.
    if (!date.isValid()) return kNotAvailable;
    return XMLExtension::NiceDateVDL(date, false);
}

// Hands the line back unchanged so that a caller can log it and add it to a report in one
// expression, as CrashReportLines does.
QString Log(const QString& line) {
    Framework::SystemLog::Write(line);
    return line;
}

// Finds a "key: value unit" line as /proc writes it and answers bytes: "MemTotal:  16384 kB" gives
// 16384 * 1024 = 16,777,216. A number without the kB unit is returned as it stands. The first line
// with the key decides, so if its value is missing or is no number the answer is empty, even if
// the key comes again further down.
std::optional<double> ProcKilobytes(const QString& text, const QString& key) {
    for (const QString& line : text.split(u'\n')) {
        // The colon belongs to the match: without it "Active" would also accept the line
        // "Active(anon):".
        if (!line.startsWith(key + u':')) continue;
        const QStringList parts = line.mid(key.size() + 1).simplified().split(u' ', Qt::SkipEmptyParts);
        if (parts.isEmpty()) return std::nullopt;
        bool ok = false;
        const double value = parts.first().toDouble(&ok);
        if (!ok) return std::nullopt;
        const bool kilobytes = parts.size() > 1 && parts.at(1).compare(QLatin1String("kB"), Qt::CaseInsensitive) == 0;
        return kilobytes ? value * 1024.0 : value;
    }
    return std::nullopt;
}

QString CpuBrandFromCpuinfo(const QString& text) {
    for (const QString& line : text.split(u'\n')) {
        const QString key = line.section(u':', 0, 0).trimmed();
        // The key's name differs between processor architectures. The comparison must stay
        // case-sensitive: on x86 a line "model", which holds only a number, comes before "model
        // name" and would be taken for "Model".
        if (key == QLatin1String("model name") || key == QLatin1String("Model") || key == QLatin1String("cpu model"))
            return line.section(u':', 1).trimmed();
    }
    return QString();
}

// Shortens a single path. With the home /home/player, "/home/player/bin/game" becomes
// "~/bin/game", while "/home/player2/game" stays, because a slash must follow the home. cleanPath
// removes a trailing slash from the home, which that comparison relies on.
QString WithoutHome(const QString& path, const QString& home) {
    const QString cleanHome = QDir::cleanPath(home);
    if (cleanHome.isEmpty() || cleanHome == QLatin1String("/")) return path;
    if (path == cleanHome) return QStringLiteral("~");
    if (path.startsWith(cleanHome + u'/')) return QStringLiteral("~") + path.mid(cleanHome.size());
    return path;
}

// The same shortening for free text, where a home may stand anywhere and more than once. Each home
// gets its own pass over the result of the pass before. An empty home or "/" is left out, as it
// would match everywhere.
QString WithoutHomeIn(const QString& text, const QStringList& homes) {
    QStringList spellings;
    for (const QString& home : homes) {
        const QString clean = QDir::cleanPath(home);
        if (!clean.isEmpty() && clean != QLatin1String("/") && !spellings.contains(clean)) spellings << clean;
    }
    // The longest first: one home may lie inside another.
    std::sort(spellings.begin(), spellings.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString result = text;
    for (const QString& home : std::as_const(spellings)) {
        QString written;
        qsizetype from = 0;
        // The text is rebuilt in written while result stays untouched, so the positions found
        // remain valid; from marks the end of what has been copied or replaced.
        for (qsizetype at = result.indexOf(home); at >= 0; at = result.indexOf(home, at + 1)) {
            // The search moves on by one character, so it can find a match that overlaps the one
            // just replaced. With the home "/a/a", the text "/a/a/a" matches at 0 and again at 2;
            // the second lies before from = 4 and is skipped, which gives "~/a".
            if (at < from) continue;
            const qsizetype end = at + home.size();
            // Only the folder itself: what follows ends the name.
            const QChar next = end < result.size() ? result.at(end) : QChar(u'/');
            // Keeps a longer name that merely begins like the home, such as /home/player2 or
            // /home/player-old. A match at the very end of the text counts, since next is then a
            // slash.
            if (next.isLetterOrNumber() || next == u'.' || next == u'_' || next == u'-') continue;
            written += QStringView(result).mid(from, at - from);
            written += u'~';
            from = end;
        }
        written += QStringView(result).mid(from);
        result = written;
    }
    return result;
}

// The spellings under which the home may turn up in a log: the one of the environment, the one of
// the user's account, and both with their symbolic links resolved.
QStringList HomeFolders() {
    QStringList homes{QDir::homePath()};
    // The environment may name another home than the account does. The record belongs to the C
    // library and a later call may overwrite it, so the folder is copied out at once.
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir)
        homes << QFile::decodeName(account->pw_dir);
    // n is fixed before the loop because the loop appends to the list it walks. With the live size
    // as its bound, each resolved path would be resolved and appended again, without end. A folder
    // that does not exist resolves to an empty path and adds nothing.
    for (qsizetype i = 0, n = homes.size(); i < n; ++i) {
        const QString resolved = QFileInfo(homes.at(i)).canonicalFilePath();
        if (!resolved.isEmpty()) homes << resolved;
    }
    homes.removeDuplicates();
    return homes;
}

// Screens, the offscreen surface and widgets belong to the GUI thread, so call this there;
// GatherProfileFacts then works from the answer. Without a GUI application the screens and GL
// strings stay empty, while the path and the log lines are still filled in.
MainThreadFacts CaptureMainThreadFacts() {
    MainThreadFacts facts;
    facts.executablePath = QCoreApplication::applicationFilePath();
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // The size is in device-independent pixels, so the scale is needed to know the real one:
        // 1280 x 720 at scale 1.5 is a screen of 1920 x 1080.
        for (const QScreen* screen : gui->screens())
            facts.screens << QStringLiteral("%1 x %2 at %3 dots per inch, scale %4")
                                 .arg(screen->size().width())
                                 .arg(screen->size().height())
                                 .arg(qRound(screen->logicalDotsPerInch()))
                                 .arg(screen->devicePixelRatio());
        // glGetString answers only with a current context, so a short-lived one is made on an
        // offscreen surface. If any step fails the GL strings stay empty and are reported as
        // "n/a". The surface is declared first so that it outlives the context.
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        if (surface.isValid() && context.create() && context.makeCurrent(&surface)) {
            QOpenGLFunctions* gl = context.functions();
            auto text = [gl](GLenum name) {
                const GLubyte* value = gl->glGetString(name);
                return value ? QString::fromLatin1(reinterpret_cast<const char*>(value)) : QString();
            };
            facts.glVendor = text(GL_VENDOR);
            facts.glRenderer = text(GL_RENDERER);
            facts.glVersion = text(GL_VERSION);
            context.doneCurrent();
        }
    }
    // Counts widgets only, not every object, although the report labels it "Runtime.ObjectCount".
    // In a program without widgets it is not set here.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        facts.objectCount = QApplication::allWidgets().size();
    facts.logLines = Framework::SystemLog::Recent();
    return facts;
}

ProfileFacts GatherProfileFacts(const MainThreadFacts& mainThread) {
    ProfileFacts f;
    f.now = QDateTime::currentDateTime();
    const QStringList parts = QCoreApplication::applicationVersion().split(u'.');
    // value(i) gives an empty string past the end, and toInt gives 0 for anything that is not a
    // number: "1.4" becomes 1, 4, 0, and the fourth part is always 0.
    for (int i = 0; i < 3; ++i) f.version[i] = parts.value(i).toInt();
    f.version[3] = 0;
    f.shortVersion = QCoreApplication::applicationVersion();
    f.longVersion = QStringLiteral("Merivane ") + f.shortVersion;
    f.packageInfo = QGuiApplication::desktopFileName();
    f.buildDate = QDateTime::fromString(QStringLiteral(MERIVANE_BUILD_DATE), Qt::ISODate);

    // These fields are set without looking the values up, so the report keeps its lines but not
    // their contents. The same holds for the other fields given kWithheld below.
    f.computerName = kWithheld;
    f.shortUsername = kWithheld;
    f.userName = kWithheld;
    f.commandLine = kWithheld;
    f.osName = Framework::SystemInformation::OSName();
    f.osVersion = Framework::SystemInformation::OSVersionString();
    f.model = ReadSmallFile(QStringLiteral("/sys/class/dmi/id/product_name")).trimmed();
    f.uuid = kWithheld;

    if (!mainThread.executablePath.isEmpty()) {
        const QFileInfo info(mainThread.executablePath);
        if (info.exists()) {
            ProfileFacts::Executable e;
            e.name = info.fileName();
            e.path = WithoutHome(info.absoluteFilePath(), QDir::homePath());
            e.size = static_cast<double>(info.size());
            e.modified = info.lastModified();
            e.created = info.birthTime();
            f.executable = e;
        }
    }

    const QStorageInfo root = QStorageInfo::root();
    // The space this user may still fill, which can be less than all the free space on the volume.
    if (root.isValid()) f.freeDisk = static_cast<double>(root.bytesAvailable());
    f.cpuBrand = CpuBrandFromCpuinfo(ReadSmallFile(QStringLiteral("/proc/cpuinfo")));
    f.macAddress = kWithheld;
    f.machineID = kWithheld;
    if (const long count = ::sysconf(_SC_NPROCESSORS_ONLN); count > 0) f.processorCount = count;

    const QString meminfo = ReadSmallFile(QStringLiteral("/proc/meminfo"));
    f.availableRAM = ProcKilobytes(meminfo, QStringLiteral("MemAvailable"));
    f.physicalRAM = ProcKilobytes(meminfo, QStringLiteral("MemTotal"));
    // Tests whether both values are known, not whether they are above 0: a machine without swap
    // has a known SwapTotal of 0, and its logical RAM equals its physical RAM.
    if (const auto swap = ProcKilobytes(meminfo, QStringLiteral("SwapTotal")); swap && f.physicalRAM)
        f.logicalRAM = *f.physicalRAM + *swap;
    const struct mallinfo2 heap = ::mallinfo2();
    // Large blocks that malloc maps on their own are counted only in hblkhd, so both figures are
    // needed for the memory in use.
    f.memoryUsed = static_cast<double>(heap.uordblks + heap.hblkhd);
    f.objectCount = mainThread.objectCount;
    const QString status = ReadSmallFile(QStringLiteral("/proc/self/status"));
    f.residentSize = ProcKilobytes(status, QStringLiteral("VmRSS"));
    f.virtualSize = ProcKilobytes(status, QStringLiteral("VmSize"));
    struct rusage usage {};
    if (::getrusage(RUSAGE_SELF, &usage) == 0) {
        // Linux gives ru_maxrss in kilobytes while AutoSize expects bytes: 51,200 becomes
        // 52,428,800. ru_majflt counts the page faults that needed input or output.
        f.maxResidentSize = static_cast<double>(usage.ru_maxrss) * 1024.0;
        f.pageIns = static_cast<double>(usage.ru_majflt);
    }
    // Must come before the page counts below, which are all divided by it; without a page size
    // they stay unset.
    if (const long page = ::sysconf(_SC_PAGESIZE); page > 0) f.pageSize = page;
    f.freePages = Pages(ProcKilobytes(meminfo, QStringLiteral("MemFree")), f.pageSize);
    f.inactivePages = Pages(ProcKilobytes(meminfo, QStringLiteral("Inactive")), f.pageSize);
    f.activePages = Pages(ProcKilobytes(meminfo, QStringLiteral("Active")), f.pageSize);
    f.wiredPages = Pages(ProcKilobytes(meminfo, QStringLiteral("Unevictable")), f.pageSize);

    // Every interface is listed, loopback included, but only its subnet mask is real. One without
    // addresses keeps an empty mask.
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        ProfileFacts::Interface entry;
        entry.ipAddress = kWithheld;
        entry.macAddress = kWithheld;
        // The first IPv4 entry's mask, else the first entry's.
        const QList<QNetworkAddressEntry> entries = nic.addressEntries();
        for (const QNetworkAddressEntry& address : entries) {
            if (address.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                entry.subnetMask = address.netmask().toString();
                break;
            }
        }
        if (entry.subnetMask.isEmpty() && !entries.isEmpty()) entry.subnetMask = entries.first().netmask().toString();
        f.interfaces << entry;
    }

    // The homes are replaced here, before FormatSystemProfile cuts the log to its tail. Cutting
    // first could split a home path, and the remaining piece would no longer be recognised.
    f.logText = WithoutHomeIn(mainThread.logLines.join(u'\n'), HomeFolders());
    QStringList system;
    system << QStringLiteral("Kernel: ") + QSysInfo::kernelType() + u' ' + QSysInfo::kernelVersion()
           << QStringLiteral("Architecture: ") + QSysInfo::currentCpuArchitecture()
           << QStringLiteral("Distribution: ") + QSysInfo::prettyProductName()
           << QStringLiteral("Qt Version: ") + QString::fromLatin1(qVersion())
           << QStringLiteral("GL Vendor: ") + (mainThread.glVendor.isEmpty() ? kNotAvailable : mainThread.glVendor)
           << QStringLiteral("GL Renderer: ") +
                  (mainThread.glRenderer.isEmpty() ? kNotAvailable : mainThread.glRenderer)
           << QStringLiteral("GL Version: ") + (mainThread.glVersion.isEmpty() ? kNotAvailable : mainThread.glVersion)
           << QStringLiteral("Screens: ") + QString::number(mainThread.screens.size());
    for (int i = 0; i < mainThread.screens.size(); ++i)
        system << QStringLiteral("Screen %1: ").arg(i) + mainThread.screens.at(i);
    f.profilerText = system.join(u'\n');
    return f;
}

// Works from the given facts alone, so the same facts give the same text. Labels and their order
// are fixed; a value that is not known still gets its line.
QString FormatSystemProfile(const ProfileFacts& f, bool detailed) {
    QStringList lines;
    // The value is computed at once, inside Guarded, so the references captured by the callers'
    // lambdas are still valid. If it throws a std::exception the label is kept, followed by "n/a".
    auto add = [&lines](const QString& label, const std::function<QString()>& value) {
        lines << label + Guarded(value);
    };
    lines << QStringLiteral("==> Version Information <==");
    add(QStringLiteral("Current date: "), [&] { return DateString(f.now); });
    add(QStringLiteral("Version: "), [&] {
        return QStringLiteral("%1.%2.%3.%4").arg(f.version[0]).arg(f.version[1]).arg(f.version[2]).arg(f.version[3]);
    });
    add(QStringLiteral("Long Version: "), [&] { return f.longVersion; });
    add(QStringLiteral("Short Version: "), [&] { return f.shortVersion; });
    add(QStringLiteral("Package Info: "), [&] { return f.packageInfo; });
    add(QStringLiteral("Build Date: "),
        [&] { return f.buildDate.isValid() ? XMLExtension::NiceDateVDL(f.buildDate, true) : kNotAvailable; });
    // This answer and the next are constants; nothing about the build is consulted.
    add(QStringLiteral("Retail Build: "), [] { return UniversalExtension::ToEnglishVDL(true); });
    add(QStringLiteral("Cocoa Build: "), [] { return UniversalExtension::ToEnglishVDL(true); });
    lines << QString();

    lines << QStringLiteral("==> Host Information <==");
    add(QStringLiteral("Computer name: "), [&] { return f.computerName; });
    add(QStringLiteral("Short Username: "), [&] { return f.shortUsername; });
    add(QStringLiteral("User Name: "), [&] { return f.userName; });
    add(QStringLiteral("Command Line: "), [&] { return f.commandLine; });
    add(QStringLiteral("OS Name: "), [&] { return f.osName; });
    add(QStringLiteral("OS Version: "), [&] { return f.osVersion; });
    add(QStringLiteral("Mac Model: "), [&] { return f.model.isEmpty() ? kNotAvailable : f.model; });
    add(QStringLiteral("Mac UUID: "), [&] { return f.uuid; });
    lines << QString();

    lines << QStringLiteral("==> Executable Information <==");
    // Without a known executable only the heading and the blank line after it remain.
    if (f.executable) {
        const ProfileFacts::Executable& e = *f.executable;
        add(QStringLiteral("Executable Name: "), [&] { return e.name; });
        add(QStringLiteral("Executable Path: "), [&] { return e.path; });
        add(QStringLiteral("Executable Size: "),
            [&] { return e.size ? FolderItemExtension::FormatFileSize(*e.size, 1) : kNotAvailable; });
        add(QStringLiteral("Executable Modification Date: "), [&] { return DateString(e.modified); });
        add(QStringLiteral("Executable Creation Date: "), [&] { return DateString(e.created); });
    }
    lines << QString();

    lines << QStringLiteral("==> Hardware Information <==");
    add(QStringLiteral("Available HDD: "), [&] { return AutoSize(f.freeDisk); });
    add(QStringLiteral("CPU Brand: "), [&] { return f.cpuBrand.isEmpty() ? kNotAvailable : f.cpuBrand; });
    add(QStringLiteral("MAC Address: "), [&] { return f.macAddress; });
    add(QStringLiteral("Machine ID: "), [&] { return f.machineID; });
    add(QStringLiteral("Processor Count: "), [&] { return Decimal(f.processorCount); });
    lines << QString();

    lines << QStringLiteral("==> Memory Information <==");
    add(QStringLiteral("Available RAM: "), [&] { return AutoSize(f.availableRAM); });
    add(QStringLiteral("Physical RAM: "), [&] { return AutoSize(f.physicalRAM); });
    add(QStringLiteral("Logical RAM: "), [&] { return AutoSize(f.logicalRAM); });
    add(QStringLiteral("Runtime.MemoryUsed: "), [&] { return AutoSize(f.memoryUsed); });
    add(QStringLiteral("Runtime.ObjectCount: "), [&] { return Decimal(f.objectCount); });
    add(QStringLiteral("Application Resident Size: "), [&] { return AutoSize(f.residentSize); });
    add(QStringLiteral("Application Virtual Size: "), [&] { return AutoSize(f.virtualSize); });
    add(QStringLiteral("Application Integral Max Resident Size: "), [&] { return AutoSize(f.maxResidentSize); });
    add(QStringLiteral("Application Page Ins: "), [&] { return f.pageIns ? QString::number(*f.pageIns) : kNotAvailable; });
    // From here the page counts are turned back into bytes, so the sizes are whole multiples of
    // the page size. A total with two counts is "n/a" as soon as one is missing.
    add(QStringLiteral("Computer Free Memory: "), [&] { return AutoSize(PagesBytes(f.pageSize, {f.freePages})); });
    add(QStringLiteral("Computer Inactive Memory: "),
        [&] { return AutoSize(PagesBytes(f.pageSize, {f.inactivePages})); });
    add(QStringLiteral("Computer Active Memory: "), [&] { return AutoSize(PagesBytes(f.pageSize, {f.activePages})); });
    add(QStringLiteral("Computer Wired Memory: "), [&] { return AutoSize(PagesBytes(f.pageSize, {f.wiredPages})); });
    add(QStringLiteral("Computer Total Free Memory: "),
        [&] { return AutoSize(PagesBytes(f.pageSize, {f.freePages, f.inactivePages})); });
    add(QStringLiteral("Computer Total Used Memory: "),
        [&] { return AutoSize(PagesBytes(f.pageSize, {f.activePages, f.wiredPages})); });
    lines << QString();

    lines << QStringLiteral("==> Network Information <==");
    lines << QStringLiteral("Network Interface count: ") + QString::number(f.interfaces.size());
    for (int i = 0; i < f.interfaces.size(); ++i) {
        const ProfileFacts::Interface& nic = f.interfaces.at(i);
        lines << QString::number(i) + QStringLiteral("> IPAddress: ") + nic.ipAddress;
        lines << QString::number(i) + QStringLiteral("> MACAddress: ") + nic.macAddress;
        lines << QString::number(i) + QStringLiteral("> SubnetMask: ") + nic.subnetMask;
    }

    // Each detailed part appears only when it has text, but the section's heading is always
    // written.
    if (detailed) {
        lines << QString() << QStringLiteral("==> Detailed Information <==");
        if (!f.logText.isEmpty()) {
            lines << QStringLiteral("===> Merivane log <===");
            // The dots stand before the tail whatever the log's length. Of a log of 12,000
            // characters the first 2,000 are dropped.
            lines << QStringLiteral("...") + f.logText.right(kLogTailCharacters);
        }
        if (!f.profilerText.isEmpty()) {
            lines << QStringLiteral("===> System Profiler <===");
            lines << f.profilerText;
        }
    }
    return lines.join(u'\n');
}

// The facts are passed in, not captured here, so the caller has to have run CaptureMainThreadFacts
// on the GUI thread beforehand.
QString GetSystemProfile(bool detailed, const MainThreadFacts& mainThread) {
    return FormatSystemProfile(GatherProfileFacts(mainThread), detailed);
}

} // namespace BugReporter
