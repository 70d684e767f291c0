/*
 * Finds the support folder by trying an override held in process state, then the environment, then
 * the places beside the executable that hold the inventory. SupportFolder takes the first entry of
 * SupportFolderSearch, which runs the whole lookup afresh on each call, so a changed override
 * counts at once. StateFolder only computes a path; it neither checks nor creates the folder.
 */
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

bool IsFolder(const QString& dir) { return !dir.isEmpty() && QFileInfo(dir).isDir(); }

bool HoldsInventory(const QString& dir) {
    return QFileInfo(QDir(dir).filePath(QStringLiteral("ResourceInventory.txt"))).isFile();
}

} // namespace

void SetSupportFolder(const QString& folder) { Override() = folder; }

QStringList SupportFolderPlaces(const QString& executableFolder) {
    const QDir bin(executableFolder);
    // From /opt/bin this gives /opt/share/merivane and /opt/bin/resources; cleanPath folds the
    // ".." as text, without asking the disk.
    return {QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/merivane"))),
            QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("resources")))};
}

QString FindSupportFolder(const QString& executableFolder) {
    if (executableFolder.isEmpty()) return QString();
    for (const QString& place : SupportFolderPlaces(executableFolder))
        if (HoldsInventory(place)) return place;
    return QString();
}

QStringList SupportFolderSearch() {
    if (!Override().isEmpty()) return {Override()};
    const QString env = qEnvironmentVariable("MERIVANE_SUPPORT_FOLDER");
    if (IsFolder(env)) return {QDir(env).absolutePath()};
    // applicationDirPath needs the application object, so before it exists the search ends empty.
    if (!QCoreApplication::instance()) return {};
    QStringList places = SupportFolderPlaces(QCoreApplication::applicationDirPath());
    places.removeIf([](const QString& place) { return !HoldsInventory(place); });
    return places;
}

QString SupportFolder() { return SupportFolderSearch().value(0); }

QString StateFolder() {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG path is to be ignored.
    if (!state.isEmpty() && QDir::isAbsolutePath(state)) return QDir::cleanPath(state + QStringLiteral("/merivane"));
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/state/merivane"));
}

} // namespace Framework::Paths
