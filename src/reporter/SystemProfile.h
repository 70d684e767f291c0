#pragma once
// The system profile that travels with a report: the program's version, the
// host, the executable, the hardware, memory use and the network, and in
// its detailed form the tail of the program's own log and a description of
// the system's graphics and screens.
//
// Values are read from /proc, /etc/os-release, sysconf, getrusage, Qt and
// the GL driver, never by running a command. Nothing that identifies the
// machine or the player is sent: host and user names, the command line,
// hardware and machine identifiers, addresses of network interfaces and the
// home folder in the executable's path and in the log lines are written as
// kWithheld or "~".
// A value that cannot be read is written "n/a"; the profile itself never
// fails.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace BugReporter {

inline const QString kWithheld = QStringLiteral("withheld");

// What only the main thread may read (the GL driver, the screens, the
// widgets); taken there before the profile is gathered on the report thread.
struct MainThreadFacts {
    QString executablePath;
    QString glVendor;
    QString glRenderer;
    QString glVersion;
    QStringList screens;
    std::optional<std::int64_t> objectCount;
    // The program's own recent log lines.
    QStringList logLines;
};
MainThreadFacts CaptureMainThreadFacts();

// Every value of the profile.
struct ProfileFacts {
    QDateTime now;
    std::int32_t version[4] = {0, 0, 0, 0};
    QString longVersion;
    QString shortVersion;
    QString packageInfo;
    QDateTime buildDate;

    QString computerName;
    QString shortUsername;
    QString userName;
    QString commandLine;
    QString osName;
    QString osVersion;
    QString model;
    QString uuid;

    struct Executable {
        QString name;
        QString path;
        std::optional<double> size;
        QDateTime modified;
        QDateTime created;
    };
    std::optional<Executable> executable;

    std::optional<double> freeDisk;
    QString cpuBrand;
    QString macAddress;
    QString machineID;
    std::optional<std::int64_t> processorCount;

    std::optional<double> availableRAM;
    std::optional<double> physicalRAM;
    std::optional<double> logicalRAM;
    std::optional<double> memoryUsed;
    std::optional<std::int64_t> objectCount;
    std::optional<double> residentSize;
    std::optional<double> virtualSize;
    std::optional<double> maxResidentSize;
    std::optional<double> pageIns;
    // Page size and page counts; sums are taken in 64 bits.
    std::optional<std::int64_t> pageSize;
    std::optional<std::int64_t> freePages;
    std::optional<std::int64_t> inactivePages;
    std::optional<std::int64_t> activePages;
    std::optional<std::int64_t> wiredPages;

    struct Interface {
        QString ipAddress;
        QString macAddress;
        QString subnetMask;
    };
    QList<Interface> interfaces;

    // The detailed form's two blocks; an empty text leaves its block out.
    QString logText;
    QString profilerText;
};

// Reads every value from the running system (any thread).
ProfileFacts GatherProfileFacts(const MainThreadFacts& mainThread);

// The profile's text, its lines joined with "\n"; detailed adds the log
// tail (the last 10,000 characters behind "...") and the system block.
QString FormatSystemProfile(const ProfileFacts& facts, bool detailed);

// GatherProfileFacts and FormatSystemProfile in one.
QString GetSystemProfile(bool detailed, const MainThreadFacts& mainThread);

// "n/a" for no date, else the date's abbreviated date and long time.
QString DateString(const QDateTime& date);
// Writes the line to the system log and answers it unchanged.
QString Log(const QString& line);

// The parsers behind the values, for tests: "Key: value kB" lines of
// /proc/meminfo or /proc/self/status (in bytes), and the first "model name"
// of /proc/cpuinfo.
std::optional<double> ProcKilobytes(const QString& text, const QString& key);
QString CpuBrandFromCpuinfo(const QString& text);
// The path with the home folder written "~".
QString WithoutHome(const QString& path, const QString& home);
// The text with the home folder written "~" wherever it begins a path in
// it (a back-trace's frames, log lines that name files), so the login
// name it holds stays home; "/home/ada" is not taken for the start of
// "/home/adam".
QString WithoutHomeIn(const QString& text, const QStringList& homes);
// The spellings of the home folder a text may hold: $HOME and the
// account's own folder, each also with its links resolved.
QStringList HomeFolders();

} // namespace BugReporter
