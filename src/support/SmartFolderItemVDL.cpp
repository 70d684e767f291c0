/*
 * Keeps a file reference usable by storing several locators and the item last found. Nearly every
 * question about the target goes through GetFile, which returns the last item while it exists and
 * otherwise tries the locators in turn. UpdateFromFile is the one place that records an existing
 * item, and it replaces all locators together so that they describe the same target. Asking even a
 * simple question can therefore change the stored state, and an item returned by GetFile may still
 * not exist.
 */
#include "SmartFolderItemVDL.h"

#include <QDomDocument>
#include <QMimeDatabase>
#include <functional>

#include "prefs/CoreSettings.h"
#include "support/FolderItemExtension.h"
#include "support/GlobalMethods.h"
#include "support/SandboxVDL.h"
#include "support/XMLExtension.h"

namespace {

using Framework::FolderItem;
using OptionalItem = std::optional<FolderItem>;

// The elements of the XML form, in their order.
const QString kRelativeData = QStringLiteral("rel_data");
const QString kAbsolutePath = QStringLiteral("abs_path");
const QString kURLPath = QStringLiteral("url_path");
const QString kShellPath = QStringLiteral("shell_path");
const QString kBackupFileName = QStringLiteral("backup_file_name");
const QString kBookmarkData = QStringLiteral("mac_bookmark_data");

// The element's text URL-decoded and made UTF-8; empty when it is missing
// or has no content.
QString DecodedText(const XMLData& record, const QString& name) {
    return record.GetURLDecodedString(name, QString(), false);
}

// A NUL cuts a path short where the system reads it: such a locator is
// never tried. Only a URL is percent-decoded; in a plain path "%00" is three
// characters of a name.
bool HoldsNul(const QString& text) { return text.contains(QChar(0)); }
bool URLHoldsNul(const QString& url) {
    return HoldsNul(url) || QByteArray::fromPercentEncoding(url.toUtf8()).contains('\0');
}

} // namespace

std::shared_ptr<SmartFolderItemVDL> SmartFolderItemVDL::Create(const QString& text) {
    if (text.isEmpty()) return nullptr;
    std::shared_ptr<SmartFolderItemVDL> reference(new SmartFolderItemVDL());
    const XMLData record = XMLExtension::LoadXMLStr(text, false);
    // Whether the text loads as an XML record decides the form; anything else is taken as a plain
    // path.
    const bool isXML = record.Exists();
    if (isXML) {
        // Save info may hold any bytes: URL-decoded byte for byte.
        reference->LocateRelativeData = record.GetURLDecodedString(kRelativeData, QString(), true).toLatin1();
        reference->LocateAbsolutePath = DecodedText(record, kAbsolutePath);
        reference->LocateURLPath = DecodedText(record, kURLPath);
        reference->LocateShellPath = DecodedText(record, kShellPath);
        reference->BackupFileName = DecodedText(record, kBackupFileName);
        reference->LocateMacBookmarkData = DecodedText(record, kBookmarkData);
    } else {
        // The form of a plain text is unknown, so it serves as save info, path and URL alike for a
        // single lookup. The bookmark and the backup name stay empty.
        reference->LocateRelativeData = text.toUtf8();
        reference->LocateAbsolutePath = reference->LocateURLPath = reference->LocateShellPath = text;
    }
    const OptionalItem found = reference->GetFile();
    // The trial text must not remain as a locator. When the lookup found an existing item, the
    // update below fills the fields again; otherwise they stay empty. Locators read from XML are
    // kept, so a target that is absent now can be found later.
    if (!isXML) {
        reference->LocateRelativeData.clear();
        reference->LocateAbsolutePath.clear();
        reference->LocateURLPath.clear();
        reference->LocateShellPath.clear();
    }
    reference->UpdateFromFile(found);
    return reference;
}

std::shared_ptr<SmartFolderItemVDL> SmartFolderItemVDL::Create(const OptionalItem& item) {
    if (!item || !item->Exists()) return nullptr;
    std::shared_ptr<SmartFolderItemVDL> reference(new SmartFolderItemVDL());
    reference->UpdateFromFile(item);
    return reference;
}

QString SmartFolderItemVDL::GetXML() {
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("root"));
    document.appendChild(root);
    // GetFile returns early without recording while the last item exists, so this update is what
    // refreshes the locators in that case. When nothing is found, the stored values are written
    // out unchanged.
    UpdateFromFile(GetFile());
    XMLExtension::SetString(root, kRelativeData, LocateRelativeData);
    XMLExtension::SetString(root, kAbsolutePath, LocateAbsolutePath, true);
    XMLExtension::SetString(root, kURLPath, LocateURLPath, true);
    XMLExtension::SetString(root, kShellPath, LocateShellPath, true);
    XMLExtension::SetString(root, kBackupFileName, BackupFileName, true);
    XMLExtension::SetString(root, kBookmarkData, LocateMacBookmarkData, true);
    return document.toString();
}

// Finds the target by falling from one locator to the next until an item exists. Results that do
// not exist are kept as candidates while later locators are tried.
OptionalItem SmartFolderItemVDL::GetFile() {
    // The item last found wins over the locator fields, so changing those fields has no effect
    // here while it exists.
    if (LastFile && LastFile->Exists()) return LastFile;
    OptionalItem result;
    // An item that does not exist counts as missing, so the search goes on past it.
    const auto missing = [&result] { return !result || !result->Exists(); };
    if (!LocateMacBookmarkData.isEmpty() && !URLHoldsNul(LocateMacBookmarkData)) {
        GlobalMethods::DebugLogIfEnabled(QStringLiteral("Restoring file from Mac Bookmark Data"));
        result = SandboxVDL::RestoreFileFromBookmarkData(LocateMacBookmarkData, std::nullopt);
    }
    if (missing() && !LocateRelativeData.isEmpty() && !LocateRelativeData.contains('\0')) {
        GlobalMethods::DebugLogIfEnabled(QStringLiteral("Restoring file from relative data"));
        // With the setting off, the save info is not resolved here and the search moves on to the
        // paths.
        if (CoreSettings::ResolveFileLocationsExtensively.Get())
            result = FolderItem::GetRelative(LocateRelativeData);
    }
    const auto tryPath = [&](const QString& path, bool isURL, const char* line,
                             const std::function<OptionalItem(const QString&)>& make) {
        // Each path is tried only while no existing item has been found. The NUL check follows the
        // form: "%00" rules out a URL but is a legal part of a plain path.
        if (!missing() || path.isEmpty() || (isURL ? URLHoldsNul(path) : HoldsNul(path))) return;
        GlobalMethods::DebugLogIfEnabled(QString::fromLatin1(line));
        // A locator that gives nothing leaves an earlier candidate in place.
        if (const OptionalItem item = make(path)) result = item;
    };
    tryPath(LocateAbsolutePath, false, "Restoring file from absolute path", &FolderItem::FromPath);
    tryPath(LocateURLPath, true, "Restoring file from URL path", &FolderItem::FromURL);
    tryPath(LocateShellPath, false, "Restoring file from shell path", &FolderItem::FromPath);
    UpdateFromFile(result);
    return result;
}

void SmartFolderItemVDL::UpdateFromFile(const OptionalItem& item) {
    // Without this check a target that is absent for the moment would overwrite locators that may
    // lead to it again later.
    if (!item || !item->Exists()) return;
    LastFile = item;
    LocateRelativeData = item->GetSaveInfo();
    LocateAbsolutePath = item->Path();
    LocateShellPath = item->Path();
    LocateURLPath = item->URLPath();
    BackupFileName = item->Name();
    LocateMacBookmarkData = SandboxVDL::CreateBookmarkDataVDL(*item, std::nullopt);
}

QString SmartFolderItemVDL::GetFileDisplayName() {
    // An item that does not exist still supplies its name; the backup name serves only when no
    // locator gave an item.
    if (const OptionalItem item = GetFile()) return item->DisplayName();
    return BackupFileName.isEmpty() ? QStringLiteral("unknown") : BackupFileName;
}

Framework::PicturePtr SmartFolderItemVDL::GetFileIcon(std::int32_t size, const Framework::PicturePtr& defaultPicture) {
    const OptionalItem item = GetFile();
    if (!item || !item->Exists()) return defaultPicture;
    // Kind -1 is treated by IconVDL as kind 3, the icon provider's icon for this file. A null icon
    // falls back to the caller's picture.
    const Framework::PicturePtr icon = FolderItemExtension::IconVDL(item, size, false, -1);
    return icon ? icon : defaultPicture;
}

// Copies the fields directly, with no search for the target, so the copy starts from the same last
// item and may differ later. A new locator field has to be added here too.
std::shared_ptr<SmartFolderItemVDL> SmartFolderItemVDL::DuplicateMe() {
    std::shared_ptr<SmartFolderItemVDL> copy(new SmartFolderItemVDL());
    copy->LocateRelativeData = LocateRelativeData;
    copy->LocateMacBookmarkData = LocateMacBookmarkData;
    copy->LocateShellPath = LocateShellPath;
    copy->LocateAbsolutePath = LocateAbsolutePath;
    copy->LocateURLPath = LocateURLPath;
    copy->LastFile = LastFile;
    copy->BackupFileName = BackupFileName;
    return copy;
}

bool SmartFolderItemVDL::GetFileExists() {
    const OptionalItem item = GetFile();
    // GetFile can return an item that does not exist, so having a value is not enough.
    return item && item->Exists();
}

QString SmartFolderItemVDL::GetFileKind() {
    const OptionalItem item = GetFile();
    // Only the lack of an item gives "unknown"; an item that does not exist is still passed to the
    // MIME database.
    if (!item) return QStringLiteral("unknown");
    return QMimeDatabase().mimeTypeForFile(item->Path()).comment();
}

PictureVDLPtr SmartFolderItemVDL::GetFileIconRetina(std::int32_t size, const PictureVDLPtr& defaultPictures) {
    const OptionalItem item = GetFile();
    if (!item || !item->Exists()) return defaultPictures;
    const Framework::PicturePtr icon = FolderItemExtension::IconVDL(item, size, false, -1);
    if (!icon) return defaultPictures;
    // A size of 16 asks for icons of 16 and 32. The second may be null, while the first has been
    // checked above.
    return std::make_shared<PictureVDL>(icon, FolderItemExtension::IconVDL(item, size * 2, false, -1));
}
