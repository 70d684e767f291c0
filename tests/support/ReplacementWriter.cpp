// Helper process for the safe-replacement tests: saves files the way the
// program does, so a test can kill it, starve it of disk space or take its
// rights away, and then look at what is left. What it was told and what it
// answered goes to stdout, one "key value" line each, line ends in values
// written as "\n".
//
//   save <dest> <content file> [--kill-at <step>]
//        SaveInfoToFileVDL of the content; killed (SIGKILL) on reaching
//        that SaveStep (its number)
//   loop <dest> <bytes>
//        saves generation after generation until killed
//   tmpfs <dir> <outside dir>
//        SaveInfoToFileVDL and ApplyTempFile onto a full tmpfs mounted at
//        dir, with the temporary folder outside it
//   bind <dir> <outside dir>
//        ApplyTempFile of a temporary file outside dir onto a file in dir,
//        with dir bound onto itself: the same file system, another mount
//   Both run in a mount namespace of their own (in a user namespace too
//   when the process may not mount); exit status 77 when they cannot mount.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "harness/MessageCapture.h"
#include "platform/system/SystemLog.h"
#include "support/FolderItemExtension.h"

namespace {

namespace FX = FolderItemExtension;
using Framework::FolderItem;

void Say(const char* key, const QString& value) {
    QString escaped = value;
    escaped.replace(QStringLiteral("\\"), QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
    std::printf("%s %s\n", key, escaped.toUtf8().constData());
    std::fflush(stdout);
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void SayEntries(const QString& folder) {
    Say("entries", QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                          QDir::Name)
                       .join(u' '));
}

QByteArray Generation(int generation, int bytes) {
    const QByteArray line = "generation " + QByteArray::number(generation) + "\n";
    QByteArray content;
    while (content.size() < bytes) content += line;
    return content;
}

// Fills the file system that holds the folder to the last byte.
void Fill(const QString& folder) {
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly)) return;
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
}

bool WriteControl(const char* path, const QByteArray& text) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(text) == text.size();
}

// Mounts made from here on are seen by this process alone. Without the
// right to mount, a user namespace that maps the user to itself gives it.
bool OwnMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) {
        const QByteArray uid = QByteArray::number(::geteuid()), gid = QByteArray::number(::getegid());
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        if (!WriteControl("/proc/self/setgroups", "deny") ||
            !WriteControl("/proc/self/uid_map", uid + ' ' + uid + " 1") ||
            !WriteControl("/proc/self/gid_map", gid + ' ' + gid + " 1"))
            return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

int OnFullTmpfs(const QString& dir, const QString& outside) {
    if (!OwnMountNamespace()) return 77;
    if (::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=64k") != 0) return 77;
    const QByteArray old(16 * 1024, 'o'), fresh(32 * 1024, 'n');
    const QString dest = dir + QStringLiteral("/saved.txt");
    if (!Write(dest, old)) return 2;
    Fill(dir);
    FX::SetFileServices({{}, [outside] { return outside; }, {}, {}});

    Say("save-result", QString::number(FX::SaveInfoToFileVDL(FolderItem::FromPath(dest), {fresh, {}}, true)));
    Say("save-intact", QString::number(Read(dest) == old));
    SayEntries(dir);

    const QString temp = outside + QStringLiteral("/VDLTemp-preparedelsewhere00");
    if (!Write(temp, fresh)) return 2;
    auto target = FolderItem::FromPath(dest);
    Say("apply-result", QString::number(FX::ApplyTempFile(FolderItem::FromPath(temp), target, false)));
    Say("apply-intact", QString::number(Read(dest) == old));
    Say("apply-temp-kept", QString::number(Read(temp) == fresh));
    SayEntries(dir);
    return 0;
}

int OnAnotherMount(const QString& dir, const QString& outside) {
    if (!OwnMountNamespace()) return 77;
    const QByteArray path = QFile::encodeName(dir);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) return 77;
    const QString dest = dir + QStringLiteral("/saved.txt");
    const QString temp = outside + QStringLiteral("/VDLTemp-boundelsewhere0000");
    if (!Write(dest, "old") || !Write(temp, "new")) return 2;
    if (::chmod(QFile::encodeName(dest).constData(), 0640) != 0) return 2;
    struct stat destInfo {};
    struct stat tempInfo {};
    ::stat(QFile::encodeName(dest).constData(), &destInfo);
    ::stat(QFile::encodeName(temp).constData(), &tempInfo);
    Say("same-device", QString::number(destInfo.st_dev == tempInfo.st_dev));
    // What a rename between the two mounts answers, tried on a file of its own.
    const QString probe = outside + QStringLiteral("/probe");
    if (!Write(probe, "probe")) return 2;
    const QString moved = dir + QStringLiteral("/probe");
    const int renamed = ::rename(QFile::encodeName(probe).constData(), QFile::encodeName(moved).constData());
    Say("rename-error", QString::number(renamed == 0 ? 0 : errno));
    ::unlink(QFile::encodeName(probe).constData());
    ::unlink(QFile::encodeName(moved).constData());

    auto target = FolderItem::FromPath(dest);
    Say("apply-result", QString::number(FX::ApplyTempFile(FolderItem::FromPath(temp), target, false)));
    Say("content", QString::fromLatin1(Read(dest)));
    ::stat(QFile::encodeName(dest).constData(), &destInfo);
    Say("mode", QString::number(destInfo.st_mode & 07777, 8));
    Say("temp-gone", QString::number(!QFileInfo::exists(temp)));
    SayEntries(dir);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const auto option = [&args](const QString& name) -> QString {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    Framework::SystemLog::SetSyslogEnabled(false);
    Framework::SystemLog::SetStderrEnabled(false);
    Framework::SystemLog::AddSink([](const QString& line) { Say("log", line); });
    const MessageCapture messages([](const ShownMessage& message) { Say("notice", message.Text()); });

    // The system's texts in the user's language, as in the program.
    std::setlocale(LC_ALL, "");
    // Before any thread starts: the mount namespace is the process's own.
    const QString mode = args.value(0);
    if (mode == QStringLiteral("tmpfs")) return OnFullTmpfs(args.value(1), args.value(2));
    if (mode == QStringLiteral("bind")) return OnAnotherMount(args.value(1), args.value(2));
    QCoreApplication app(argc, argv);

    FX::FileServices services;
    if (const QString step = option(QStringLiteral("--kill-at")); !step.isEmpty()) {
        const int stop = step.toInt();
        services.stepReached = [stop](FX::SaveStep reached) {
            if (static_cast<int>(reached) == stop) ::raise(SIGKILL);
        };
    }
    FX::SetFileServices(services);

    if (mode == QStringLiteral("save")) {
        const QByteArray content = Read(args.value(2));
        Say("result", QString::number(FX::SaveInfoToFileVDL(FolderItem::FromPath(args.value(1)), {content, {}}, true)));
        return 0;
    }
    if (mode == QStringLiteral("loop")) {
        const auto dest = FolderItem::FromPath(args.value(1));
        const int bytes = args.value(2).toInt();
        for (int generation = 1;; ++generation) {
            if (!FX::SaveInfoToFileVDL(dest, {Generation(generation, bytes), {}}, true)) return 1;
            Say("saved", QString::number(generation));
        }
    }
    std::fprintf(stderr, "usage: %s save|loop|tmpfs|bind ...\n", argv[0]);
    return 2;
}
