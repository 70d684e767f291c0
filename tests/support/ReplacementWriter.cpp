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
//        dir in a mount namespace of its own, with the temporary folder
//        outside it; exit status 77 when it cannot mount
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include "MessageCapture.h"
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

int OnFullTmpfs(const QString& dir, const QString& outside) {
    if (::unshare(CLONE_NEWNS) != 0) return 77;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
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
    std::fprintf(stderr, "usage: %s save|loop|tmpfs ...\n", argv[0]);
    return 2;
}
