#include "SmartFolderItemVDL.h"

#include <QDomDocument>
#include <QMimeDatabase>
#include <QUrl>
#include <functional>

#include "platform/text/UniversalExtension.h"
#include "prefs/CorePreferences.h"
#include "support/FolderItemExtension.h"
#include "support/GlobalMethods.h"
#include "support/SandboxVDL.h"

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

// The element's URL-decoded bytes; empty when it is missing or has no
// content.
QByteArray DecodedElement(const QDomElement& root, const QString& name) {
    const QDomElement element = root.firstChildElement(name);
    if (element.isNull() || !element.hasChildNodes()) return QByteArray();
    return QByteArray::fromPercentEncoding(element.text().toUtf8());
}

QString DecodedText(const QDomElement& root, const QString& name) {
    return QString::fromUtf8(UniversalExtension::EnsureUTF8EncodingVDL({DecodedElement(root, name), std::nullopt}).bytes);
}

void AppendEncoded(QDomDocument& document, QDomElement& root, const QString& name, const QByteArray& value) {
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(QString::fromLatin1(value.toPercentEncoding())));
    root.appendChild(element);
}

// A NUL cuts a path short where the system reads it: such a locator is
// never tried.
bool HoldsNul(const QString& text) {
    return text.contains(QChar(0)) || QByteArray::fromPercentEncoding(text.toUtf8()).contains('\0');
}

} // namespace

std::shared_ptr<SmartFolderItemVDL> SmartFolderItemVDL::Create(const QString& text) {
    if (text.isEmpty()) return nullptr;
    std::shared_ptr<SmartFolderItemVDL> reference(new SmartFolderItemVDL());
    QDomDocument document;
    const bool isXML = document.setContent(text) && !document.documentElement().isNull();
    if (isXML) {
        const QDomElement root = document.documentElement();
        reference->LocateRelativeData = DecodedElement(root, kRelativeData);
        reference->LocateAbsolutePath = DecodedText(root, kAbsolutePath);
        reference->LocateURLPath = DecodedText(root, kURLPath);
        reference->LocateShellPath = DecodedText(root, kShellPath);
        reference->BackupFileName = DecodedText(root, kBackupFileName);
        reference->LocateMacBookmarkData = DecodedText(root, kBookmarkData);
    } else {
        reference->LocateRelativeData = text.toUtf8();
        reference->LocateAbsolutePath = reference->LocateURLPath = reference->LocateShellPath = text;
    }
    const OptionalItem found = reference->GetFile();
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
    UpdateFromFile(GetFile());
    AppendEncoded(document, root, kRelativeData, LocateRelativeData);
    AppendEncoded(document, root, kAbsolutePath, LocateAbsolutePath.toUtf8());
    AppendEncoded(document, root, kURLPath, LocateURLPath.toUtf8());
    AppendEncoded(document, root, kShellPath, LocateShellPath.toUtf8());
    AppendEncoded(document, root, kBackupFileName, BackupFileName.toUtf8());
    AppendEncoded(document, root, kBookmarkData, LocateMacBookmarkData.toUtf8());
    return document.toString();
}

OptionalItem SmartFolderItemVDL::GetFile() {
    if (LastFile && LastFile->Exists()) return LastFile;
    OptionalItem result;
    const auto missing = [&result] { return !result || !result->Exists(); };
    if (!LocateMacBookmarkData.isEmpty() && !HoldsNul(LocateMacBookmarkData)) {
        GlobalMethods::DebugLogIfEnabled(QStringLiteral("Restoring file from Mac Bookmark Data"));
        result = SandboxVDL::RestoreFileFromBookmarkData(LocateMacBookmarkData, std::nullopt);
    }
    if (missing() && !LocateRelativeData.isEmpty() && !LocateRelativeData.contains('\0')) {
        GlobalMethods::DebugLogIfEnabled(QStringLiteral("Restoring file from relative data"));
        if (CorePreferences::GetPrefsBoolValue(QStringLiteral("ResolveFileLocationsExtensively")))
            result = FolderItem::GetRelative(LocateRelativeData);
    }
    const auto tryPath = [&](const QString& path, const char* line,
                             const std::function<OptionalItem(const QString&)>& make) {
        if (!missing() || path.isEmpty() || HoldsNul(path)) return;
        GlobalMethods::DebugLogIfEnabled(QString::fromLatin1(line));
        if (const OptionalItem item = make(path)) result = item;
    };
    tryPath(LocateAbsolutePath, "Restoring file from absolute path", &FolderItem::FromPath);
    tryPath(LocateURLPath, "Restoring file from URL path", &FolderItem::FromURL);
    tryPath(LocateShellPath, "Restoring file from shell path", &FolderItem::FromPath);
    UpdateFromFile(result);
    return result;
}

void SmartFolderItemVDL::UpdateFromFile(const OptionalItem& item) {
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
    if (const OptionalItem item = GetFile()) return item->DisplayName();
    return BackupFileName.isEmpty() ? QStringLiteral("unknown") : BackupFileName;
}

Framework::PicturePtr SmartFolderItemVDL::GetFileIcon(std::int32_t size, const Framework::PicturePtr& defaultPicture) {
    const OptionalItem item = GetFile();
    if (!item || !item->Exists()) return defaultPicture;
    const Framework::PicturePtr icon = FolderItemExtension::IconVDL(item, size, false, -1);
    return icon ? icon : defaultPicture;
}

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
    return item && item->Exists();
}

QString SmartFolderItemVDL::GetFileKind() {
    const OptionalItem item = GetFile();
    if (!item) return QStringLiteral("unknown");
    return QMimeDatabase().mimeTypeForFile(item->Path()).comment();
}

PictureVDLPtr SmartFolderItemVDL::GetFileIconRetina(std::int32_t size, const PictureVDLPtr& defaultPictures) {
    const OptionalItem item = GetFile();
    if (!item || !item->Exists()) return defaultPictures;
    const Framework::PicturePtr icon = FolderItemExtension::IconVDL(item, size, false, -1);
    if (!icon) return defaultPictures;
    return std::make_shared<PictureVDL>(icon, FolderItemExtension::IconVDL(item, size * 2, false, -1));
}
