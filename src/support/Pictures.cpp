#include "Pictures.h"

#include <QDir>
#include <array>

#include "platform/app/ProcessState.h"
#include "platform/system/Paths.h"

namespace Pictures {
namespace {

enum Index {
#define MERIVANE_PICTURE_INDEX(name, file) k_##name,
    MERIVANE_PICTURES(MERIVANE_PICTURE_INDEX)
#undef MERIVANE_PICTURE_INDEX
        kCount
};

struct PicturesState {
    std::array<Framework::PicturePtr, kCount> pictures;
};

std::array<Framework::PicturePtr, kCount>& Cache() { return Framework::ProcessState::Get<PicturesState>().pictures; }

Framework::PicturePtr Loaded(Index index, const char* file) {
    Framework::PicturePtr& cached = Cache()[index];
    // Only a successful read is kept, so a missing file is looked for again.
    if (!cached) cached = Framework::Picture::Load(QDir(Folder()).filePath(QString::fromLatin1(file)));
    return cached;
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

QString Folder() { return QDir(Framework::Paths::SupportFolder()).filePath(QStringLiteral("Pictures")); }

} // namespace Pictures
