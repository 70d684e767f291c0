#pragma once
// A reference to one file or folder that finds it again later: after a
// restart, a rename or a move. It keeps several locators of its target (a
// bookmark string, the save info, the absolute, URL and shell paths), the
// item last found and the target's name; whenever the target is asked for it
// tries them in that order and records every locator afresh from what it
// found. Its XML form stores it inside any XML record.
//
// On Linux the absolute and shell paths are both the POSIX path, the URL
// path is the "file:" URL, and the save info and bookmark string find a
// renamed or moved target by its identity on its file system
// (Framework::FolderItem::GetSaveInfo).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/files/FolderItem.h"
#include "platform/graphics/Picture.h"
#include "support/PictureVDL.h"

class SmartFolderItemVDL {
public:
    virtual ~SmartFolderItemVDL() = default;

    // A reference from its XML form or from a plain absolute path, having
    // tried to find its target; nothing for the empty text. A plain path that
    // leads to nothing gives a reference with every locator empty.
    static std::shared_ptr<SmartFolderItemVDL> Create(const QString& text);
    // A reference recorded from the item; nothing when it is absent or does
    // not exist.
    static std::shared_ptr<SmartFolderItemVDL> Create(const std::optional<Framework::FolderItem>& item);

    // The XML form, the locators first refreshed from the target when it is
    // found.
    virtual QString GetXML();
    // The target: the item last found while it exists, else the first
    // locator that leads to an existing item (the last item any of them gave
    // when none does). Every locator is then recorded from it. The item need
    // not exist.
    virtual std::optional<Framework::FolderItem> GetFile();
    // Records an existing item as the new target; anything else changes
    // nothing.
    virtual void UpdateFromFile(const std::optional<Framework::FolderItem>& item);
    // The target's name, else the name stored, else "unknown".
    virtual QString GetFileDisplayName();
    // The target's icon at the size, or the default.
    virtual Framework::PicturePtr GetFileIcon(std::int32_t size, const Framework::PicturePtr& defaultPicture);
    virtual std::shared_ptr<SmartFolderItemVDL> DuplicateMe();
    virtual bool GetFileExists();
    // The kind of the target as the desktop names it ("plain text
    // document", "folder"), or "unknown".
    virtual QString GetFileKind();
    // The icon at the size and at twice the size (scaled from the first when
    // there is none at twice the size), or the default.
    virtual PictureVDLPtr GetFileIconRetina(std::int32_t size, const PictureVDLPtr& defaultPictures);

    QByteArray LocateRelativeData;
    QString LocateAbsolutePath;
    QString LocateURLPath;
    QString LocateShellPath;
    QString BackupFileName;
    QString LocateMacBookmarkData;

protected:
    SmartFolderItemVDL() = default;

private:
    std::optional<Framework::FolderItem> LastFile;
};
