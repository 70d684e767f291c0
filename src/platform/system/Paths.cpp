#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "platform/app/ProcessState.h"

namespace Framework::Paths {
namespace {

struct PathsState {
    QString folder;
};

QString& Override() { return ProcessState::Get<PathsState>().folder; }

bool Usable(const QString& dir) { return !dir.isEmpty() && QFileInfo(dir).isDir(); }

} // namespace

void SetSupportFolder(const QString& folder) { Override() = folder; }

QString SupportFolder() {
    if (!Override().isEmpty()) return Override();
    const QString env = qEnvironmentVariable("MERIVANE_SUPPORT_FOLDER");
    if (Usable(env)) return QDir(env).absolutePath();
    if (QCoreApplication::instance()) {
        const QString installed =
            QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/merivane"));
        if (Usable(installed)) return QDir(installed).absolutePath();
    }
    return QStringLiteral(MERIVANE_SOURCE_RESOURCES);
}

} // namespace Framework::Paths
