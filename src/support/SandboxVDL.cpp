/*
 * Turns a file or folder into one line of text and finds it again from that text. Making joins the
 * URL path, the marker, the kind and the save info in Base64; resolving splits at the marker,
 * tries the payload and then falls back to the URL path. Both share one error string, which making
 * empties and resolving only sets.
 */
#include "SandboxVDL.h"

#include "platform/app/ProcessState.h"

namespace SandboxVDL {
namespace {

using Framework::FolderItem;

const QString kMarker = QStringLiteral("_bookmark:");
constexpr int kSaveInfo = 2;

struct SandboxState {
    QString lastError;
};

QString& LastError() { return Framework::ProcessState::Get<SandboxState>().lastError; }

// The leading hexadecimal digits of the text as a number, 0 without any.
int LeadingHex(const QString& text) {
    // The caller passes at most two characters, so the value stays within 0 to 255: "1f" gives 1 *
    // 16 + 15 = 31, and "2g" stops at the g with 2.
    int value = 0;
    for (const QChar c : text) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(c.toLower());
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

QString lastError() { return LastError(); }

bool useSecutiryScopedBookmarks() { return false; }

QString CreateBookmarkDataVDL(const FolderItem& item, const std::optional<FolderItem>& base) {
    Q_UNUSED(base);
    // Held until the return, so the access spans the reading of the save info.
    const auto access = startAccessing(item);
    LastError().clear();
    const QByteArray payload = item.GetSaveInfo();
    return item.URLPath() + kMarker + QStringLiteral("%1").arg(kSaveInfo, 2, 16, QLatin1Char('0')) +
           QString::fromLatin1(payload.toBase64());
}

std::optional<FolderItem> RestoreFileFromBookmarkData(const QString& text, const std::optional<FolderItem>& base) {
    Q_UNUSED(base);
    QString urlPath = text;
    int kind = 0;
    QByteArray payload;
    if (const qsizetype marker = text.indexOf(kMarker); marker >= 0) {
        urlPath = text.left(marker);
        QString rest = text.mid(marker + kMarker.size());
        if (const qsizetype second = rest.indexOf(kMarker); second >= 0) rest.truncate(second);
        kind = LeadingHex(rest.left(2));
        payload = QByteArray::fromBase64(rest.mid(2).toLatin1());
    }
    std::optional<FolderItem> result;
    if (kind == kSaveInfo) {
        result = FolderItem::GetRelative(payload);
        // The message stays set even when the URL path below still gives an item.
        if (!result) LastError() = QStringLiteral("Failed to restore bookmark from RS Save Data.");
    }
    // A kind "01" payload is a sandbox bookmark, which cannot be resolved
    // here: it falls through to its URL path like any other kind.
    if (!result) result = FolderItem::FromURL(urlPath);
    return result;
}

std::shared_ptr<CFURLSecurityAccess> startAccessing(const FolderItem& item) {
    Q_UNUSED(item);
    return std::make_shared<CFURLSecurityAccess>();
}

} // namespace SandboxVDL
