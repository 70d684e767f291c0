// GlobalMethods::TaskExecVDL: runs a tool and gathers what it writes.
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "support/GlobalMethods.h"
#include "support/ThreadVDL.h"

namespace GlobalMethods {
namespace {

// How often a wait for the tool looks whether its caller was killed.
constexpr int kKillCheckMilliseconds = 25;

QString FailureName(QProcess::ProcessError error) {
    switch (error) {
    case QProcess::FailedToStart: return QStringLiteral("FailedToStart");
    case QProcess::Crashed: return QStringLiteral("Crashed");
    case QProcess::Timedout: return QStringLiteral("Timedout");
    case QProcess::ReadError: return QStringLiteral("ReadError");
    case QProcess::WriteError: return QStringLiteral("WriteError");
    case QProcess::UnknownError: break;
    }
    return QStringLiteral("UnknownError");
}

QString FailureText(const QProcess& process) {
    return process.errorString() + QStringLiteral("\n\n") + FailureName(process.error());
}

QString AsText(const QByteArray& bytes, bool text) {
    if (!text) return QString::fromLatin1(bytes);
    QString decoded = QString::fromUtf8(bytes);
    decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    decoded.replace(u'\r', u'\n');
    return decoded;
}

} // namespace

std::int32_t TaskExecVDL(const QString& path, const QStringList& arguments, QString& output, bool text) {
    output.clear();
    // Only a tool named by its full path: never one looked up in PATH.
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !QFileInfo::exists(path)) {
        output = QStringLiteral("Failed to execute the command was the tool was not found: ") + path;
        DebugLogIfEnabled(output);
        return -1;
    }

    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    // The tool is given nothing to read, so it can never wait for input.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        output = FailureText(process);
        return -1;
    }
    // Waiting reads both pipes as the tool writes, so neither fills up.
    while (process.state() != QProcess::NotRunning) {
        if (ThreadVDL* worker = ThreadVDL::Current(); worker && worker->KillRequested()) {
            process.kill();
            process.waitForFinished(-1);
            ThreadVDL::ThrowIfKilled();
        }
        process.waitForFinished(kKillCheckMilliseconds);
    }
    if (process.error() == QProcess::ReadError) {
        output = FailureText(process);
        return -1;
    }
    output = AsText(process.readAllStandardOutput(), text);
    const std::int32_t status = process.exitCode();
    if (status != 0 && output.isEmpty()) output = AsText(process.readAllStandardError(), text);
    return status;
}

} // namespace GlobalMethods
