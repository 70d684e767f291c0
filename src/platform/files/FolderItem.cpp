#include "FolderItem.h"

#include <QFile>
#include <QUrl>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Framework {
namespace {

const QByteArray kSaveInfoHeader = QByteArrayLiteral("merivane-item 1\n");

// How far the search for a moved item reaches: folders up from its old one,
// folders down from each of those, and directory entries looked at in all.
constexpr int kSearchLevelsUp = 2;
constexpr int kSearchDepth = 3;
constexpr int kSearchEntries = 10000;

QString Decode(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.native())); }

fs::path Normal(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (!normal.has_filename() && normal != normal.root_path()) normal = normal.parent_path();
    return normal;
}

// What tells an item from every other on its file system, also after a
// rename: inode numbers are soon given to new items, so its kind and birth
// time (0 where the file system keeps none) go with the inode.
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t kind = 0;
    std::int64_t bornSeconds = 0;
    std::uint32_t bornNanoseconds = 0;
    bool operator==(const Identity&) const = default;
};

// The identity of the entry (a link itself, not what it leads to).
std::optional<Identity> IdentityAt(int folderFd, const char* path) {
    struct statx st {};
    if (::statx(folderFd, path, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &st) != 0)
        return std::nullopt;
    Identity identity{makedev(st.stx_dev_major, st.stx_dev_minor), st.stx_ino,
                      static_cast<std::uint32_t>(st.stx_mode & S_IFMT), 0, 0};
    if (st.stx_mask & STATX_BTIME) {
        identity.bornSeconds = st.stx_btime.tv_sec;
        identity.bornNanoseconds = st.stx_btime.tv_nsec;
    }
    return identity;
}

// Calls visit with the path and identity of every entry of the folder;
// stops early when visit answers true. Answers that entry.
template <typename Visit> std::optional<fs::path> ScanFolder(const fs::path& folder, int& budget, Visit visit) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    std::optional<fs::path> found;
    while (budget > 0) {
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        --budget;
        const std::optional<Identity> identity = IdentityAt(::dirfd(dir), entry->d_name);
        if (!identity) continue;
        const fs::path path = folder / entry->d_name;
        if (visit(path, *identity)) {
            found = path;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The item with the identity, nearest first: in its old folder (a rename),
// then below the folder above that, then below the one above that (a move
// nearby), on the item's own file system only.
std::optional<fs::path> FindByIdentity(const Identity& wanted, const fs::path& oldFolder) {
    int budget = kSearchEntries;
    if (auto found = ScanFolder(oldFolder, budget, [&](const fs::path&, const Identity& entry) { return entry == wanted; }))
        return found;
    fs::path level = oldFolder;
    fs::path covered;  // a subtree searched whole already
    for (int up = 0; up < kSearchLevelsUp; ++up) {
        const fs::path start = level.parent_path();
        if (start == level) break;  // the root
        std::deque<std::pair<fs::path, int>> queue{{start, 0}};
        while (!queue.empty() && budget > 0) {
            const fs::path folder = queue.front().first;
            const int depth = queue.front().second;
            queue.pop_front();
            auto found = ScanFolder(folder, budget, [&](const fs::path& path, const Identity& entry) {
                if (entry == wanted) return true;
                if (entry.kind == S_IFDIR && entry.device == wanted.device && depth + 1 < kSearchDepth && path != covered)
                    queue.emplace_back(path, depth + 1);
                return false;
            });
            if (found) return found;
        }
        covered = level = start;
    }
    return std::nullopt;
}

} // namespace

std::optional<FolderItem> FolderItem::FromNativePath(const fs::path& path) {
    if (path.empty() || !path.is_absolute()) return std::nullopt;
    if (path.native().find('\0') != std::string::npos) return std::nullopt;
    return FolderItem(Normal(path));
}

std::optional<FolderItem> FolderItem::FromPath(const QString& path) {
    if (path.contains(QChar(0))) return std::nullopt;
    return FromNativePath(fs::path(QFile::encodeName(path).toStdString()));
}

std::optional<FolderItem> FolderItem::FromURL(const QString& url) {
    // Checked on the decoded bytes: "%00" would cut the path short in open().
    if (QByteArray::fromPercentEncoding(url.toUtf8()).contains('\0')) return std::nullopt;
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || !parsed.isLocalFile()) return std::nullopt;
    if (!parsed.host().isEmpty() && parsed.host() != QStringLiteral("localhost")) return std::nullopt;
    return FromPath(parsed.toLocalFile());
}

QString FolderItem::Path() const { return Decode(mPath); }

QString FolderItem::URLPath() const { return QUrl::fromLocalFile(Path()).toString(QUrl::FullyEncoded); }

QString FolderItem::Name() const { return mPath.has_filename() ? Decode(mPath.filename()) : QStringLiteral("/"); }

bool FolderItem::Exists() const {
    struct stat st {};
    return ::stat(mPath.c_str(), &st) == 0;
}

bool FolderItem::Occupied() const {
    struct stat st {};
    return ::lstat(mPath.c_str(), &st) == 0;
}

bool FolderItem::IsFolder() const {
    struct stat st {};
    return ::stat(mPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FolderItem::IsReadable() const { return ::access(mPath.c_str(), R_OK) == 0; }

std::optional<FolderItem> FolderItem::Parent() const {
    if (mPath == mPath.root_path()) return std::nullopt;
    return FolderItem(mPath.parent_path());
}

bool FolderItem::IsValidChildName(const QString& name) {
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

std::optional<FolderItem> FolderItem::Child(const QString& name) const {
    if (!IsValidChildName(name)) return std::nullopt;
    return FolderItem(mPath / QFile::encodeName(name).toStdString());
}

QByteArray FolderItem::GetSaveInfo() const {
    const Identity identity = IdentityAt(AT_FDCWD, mPath.c_str()).value_or(Identity{});
    QByteArray info = kSaveInfoHeader;
    for (const qulonglong number : {qulonglong(identity.device), qulonglong(identity.inode), qulonglong(identity.kind),
                                    qulonglong(identity.bornSeconds), qulonglong(identity.bornNanoseconds)})
        info += QByteArray::number(number) + ' ';
    info.chop(1);
    return info + '\n' + QByteArray::fromStdString(mPath.native());
}

std::optional<FolderItem> FolderItem::GetRelative(const QByteArray& saveInfo) {
    if (!saveInfo.startsWith(kSaveInfoHeader)) return std::nullopt;
    const qsizetype lineEnd = saveInfo.indexOf('\n', kSaveInfoHeader.size());
    if (lineEnd < 0) return std::nullopt;
    const QList<QByteArray> fields = saveInfo.mid(kSaveInfoHeader.size(), lineEnd - kSaveInfoHeader.size()).split(' ');
    if (fields.size() != 5) return std::nullopt;
    qulonglong numbers[5] = {};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        numbers[i] = fields[i].toULongLong(&ok);
        if (!ok) return std::nullopt;
    }
    const Identity identity{numbers[0], numbers[1], static_cast<std::uint32_t>(numbers[2]),
                            static_cast<std::int64_t>(numbers[3]), static_cast<std::uint32_t>(numbers[4])};
    const auto recorded = FromNativePath(fs::path(saveInfo.mid(lineEnd + 1).toStdString()));
    if (!recorded) return std::nullopt;
    // Something at the old path wins: a file saved by replacement has a new
    // inode but is still the file the user means.
    if (recorded->Occupied()) return recorded;
    if (identity.inode == 0) return std::nullopt;
    if (const auto found = FindByIdentity(identity, recorded->mPath.parent_path())) return FolderItem(*found);
    return std::nullopt;
}

} // namespace Framework
