#include "Pictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <utility>

#include "platform/app/ProcessState.h"
#include "platform/storage/PlayerNotice.h"
#include "platform/system/SystemLog.h"
#include "support/FolderItemExtension.h"

namespace Pictures {
namespace {

enum Index {
#define MERIVANE_PICTURE_INDEX(name, file) k_##name,
    MERIVANE_PICTURES(MERIVANE_PICTURE_INDEX)
#undef MERIVANE_PICTURE_INDEX
        kCount
};

// What a look at a file tells without reading it: whether it is there and,
// if so, which version of it.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    static FileStamp Of(const QString& path) {
        FileStamp stamp;
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) return stamp;
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modified = info.st_mtim;
        return stamp;
    }
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

struct PicturesState {
    std::array<Framework::PicturePtr, kCount> pictures;
    // The file as it was when reading it failed, and whether that was logged.
    std::array<std::optional<FileStamp>, kCount> failed;
    std::array<bool, kCount> logged{};
    // Pictures that failed since the player was last told; told together
    // once the event loop turns, never in the middle of a frame or a paint.
    QStringList untold;
    // Goes with a reset, and a notice still on its way with it.
    std::unique_ptr<QObject> teller = std::make_unique<QObject>();
};

PicturesState& PictureStore() { return Framework::ProcessState::Get<PicturesState>(); }

constexpr qsizetype kNamedAtMost = 5;

QString UnreadableNotice(const QStringList& files) {
    QStringList named = files.first(std::min(files.size(), kNamedAtMost));
    for (QString& file : named) file = u'"' + file + u'"';
    QString list = named.join(QStringLiteral(", "));
    if (files.size() > kNamedAtMost) list += QStringLiteral(" and %1 more").arg(files.size() - kNamedAtMost);
    return (files.size() == 1 ? QStringLiteral("Merivane cannot show its picture %1.")
                              : QStringLiteral("Merivane cannot show its pictures %1."))
               .arg(list) +
           QStringLiteral("\n\nThe file is missing or damaged, so this copy of Merivane is likely damaged. Please "
                          "download and install a fresh copy from the Vandrel Software web site.");
}

// Tells the player, once per picture, that it cannot be shown.
void TellUnreadable(const QString& file) {
    PicturesState& s = PictureStore();
    s.untold << file;
    if (s.untold.size() > 1 || !QCoreApplication::instance()) return;
    QMetaObject::invokeMethod(
        s.teller.get(),
        [] {
            const QStringList files = std::exchange(PictureStore().untold, {});
            if (!files.isEmpty()) Framework::PlayerNotice::Show(UnreadableNotice(files));
        },
        Qt::QueuedConnection);
}

Framework::PicturePtr Loaded(Index index, const char* file) {
    PicturesState& s = PictureStore();
    Framework::PicturePtr& cached = s.pictures[index];
    if (cached) return cached;
    // Only a successful read is kept, so a missing file is looked for again.
    // A file that failed is read again only once it has changed: the play
    // field asks for its pictures every frame.
    const QString name = QString::fromLatin1(file);
    const std::optional<Framework::FolderItem> item =
        FolderItemExtension::GetLocalSupportFile(false, QStringLiteral("Pictures"), name);
    // Without a support folder there is nothing to look at: an empty path
    // is never found.
    const QString path = item ? item->Path() : QString();
    const FileStamp stamp = FileStamp::Of(path);
    if (s.failed[index] && *s.failed[index] == stamp) return nullptr;
    QString why;
    if (stamp.exists) cached = Framework::Picture::Load(path, &why);
    if (cached) {
        s.failed[index].reset();
        return cached;
    }
    s.failed[index] = stamp;
    if (!s.logged[index]) {
        s.logged[index] = true;
        Framework::SystemLog::Write(stamp.exists ? QStringLiteral("Picture cannot be read: %1 (%2)").arg(path, why)
                                                 : QStringLiteral("Picture missing: ") +
                                                       (item ? path : QStringLiteral("Pictures/") + name));
        // Without a support folder the start-up tells the player already.
        if (item) TellUnreadable(name);
    }
    return nullptr;
}

constexpr Entry kAll[] = {
#define MERIVANE_PICTURE_ENTRY(name, file) {#name, file, &name},
    MERIVANE_PICTURES(MERIVANE_PICTURE_ENTRY)
#undef MERIVANE_PICTURE_ENTRY
};

} // namespace

#define MERIVANE_DEFINE_PICTURE(name, file) \
    Framework::PicturePtr name() { return Loaded(k_##name, file); }
MERIVANE_PICTURES(MERIVANE_DEFINE_PICTURE)
#undef MERIVANE_DEFINE_PICTURE

std::span<const Entry> All() { return kAll; }

QString Folder() {
    const std::optional<Framework::FolderItem> folder =
        FolderItemExtension::GetLocalSupportFile(false, QStringLiteral("Pictures"));
    return folder ? folder->Path() : QStringLiteral("Pictures");
}

} // namespace Pictures
