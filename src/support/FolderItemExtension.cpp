// Names, folders and support files, and the services the file operations
// draw on.
#include "FolderItemExtension.h"

#include <QDir>
#include <QStandardPaths>

#include "FolderItemServices.h"
#include "platform/app/ProcessState.h"
#include "platform/system/Paths.h"

namespace FolderItemExtension {
namespace {

constexpr qsizetype kNameLimit = 255;

struct FilesState {
    FileServices services;
};

FileServices& Services() { return Framework::ProcessState::Get<FilesState>().services; }

// The search over support places: a place that does not exist is passed
// over; a file missing from one place is looked for in the next.
OptionalItem SearchPlaces(const QStringList& places, const QStringList& parts) {
    OptionalItem result;
    for (const QString& place : places) {
        if (result && result->Exists()) break;
        const OptionalItem folder = FolderItem::FromPath(place);
        if (folder && folder->IsFolder()) result = GetSubFolderItem(folder, parts);
    }
    return result;
}

} // namespace

// --- Services ---

void SetFileServices(FileServices services) { Services() = std::move(services); }

bool DrawRandomBytes(unsigned char* buffer, std::size_t size) {
    const auto& source = Services().randomBytes;
    return source ? source(buffer, size) : Framework::Files::SystemRandomBytes(buffer, size);
}

QString TemporaryFolder() {
    const auto& folder = Services().temporaryFolder;
    return folder ? folder() : QDir::tempPath();
}

void ReachStep(SaveStep step) {
    if (const auto watcher = Services().stepReached) watcher(step);
}

// --- Names ---

qsizetype CharacterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    return count;
}

QString LeftCharacters(const QString& text, qsizetype count) {
    qsizetype i = 0;
    for (qsizetype taken = 0; i < text.size() && taken < count; ++i, ++taken)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    return text.left(i);
}

QString FileNameWithoutExtension(const QString& name) {
    const QStringList parts = name.split(u'.');
    if (parts.size() < 2) return name;
    if (parts.size() == 2 && parts.first().isEmpty()) return name;
    return parts.first(parts.size() - 1).join(u'.');
}

QString FileNameWithNewExtension(const QString& name, const QString& extension) {
    const qsizetype keep = kNameLimit - CharacterCount(extension);
    const QString base = keep > 0 ? LeftCharacters(FileNameWithoutExtension(name), keep) : QString();
    return base + extension;
}

// --- Folders ---

OptionalItem GetSubFolderItem(const OptionalItem& base, const QStringList& names) {
    OptionalItem current = base;
    for (const QString& name : names) {
        if (!current) return std::nullopt;
        current = current->Child(name);
    }
    if (!current) return std::nullopt;
    const OptionalItem parent = current->Parent();
    return parent && parent->IsFolder() ? current : std::nullopt;
}

OptionalItem GetLocalSupportFile(bool userData, const QStringList& parts) {
    if (userData)
        return GetSubFolderItem(
            FolderItem::FromPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)), parts);
    const auto& folders = Services().supportFolders;
    return SearchPlaces(folders ? folders() : Framework::Paths::SupportFolderSearch(), parts);
}

OptionalItem GetFramework(const QString& name) {
    // Shared libraries come from the system's library path on Linux; no
    // folder of the application holds any.
    const QStringList frameworkFolders;
    return SearchPlaces(frameworkFolders, {name});
}

QString UnixPathVDL(const OptionalItem& item, bool abbreviateHome) {
    if (!item) return QString();
    const QString path = item->Path();
    if (!abbreviateHome) return path;
    const OptionalItem home = FolderItem::FromPath(QDir::homePath());
    if (!home || !home->Exists()) return path;
    // "/" as home leaves an empty prefix: every path then lies in it.
    const QString prefix = home->Path() == QStringLiteral("/") ? QString() : home->Path();
    if (path == home->Path()) return QStringLiteral("~");
    if (path.startsWith(prefix + u'/')) return u'~' + path.mid(prefix.size());
    return path;
}

} // namespace FolderItemExtension
