#pragma once
// Bookmark strings: a file or folder written as one line of text that leads
// back to it, and access to what a bookmark leads to.
//
// A bookmark string is the item's URL path, "_bookmark:", a kind in two
// hexadecimal digits and a payload in Base64 without line ends. Kind "01"
// carries a sandbox bookmark, which exists only on systems with sandboxed
// file access; Linux has none, so only kind "02" is made, whose payload is
// the item's save info (Framework::FolderItem::GetSaveInfo). Kind "01"
// strings made elsewhere resolve through their URL path, and opening or
// closing access does nothing: every file the user can reach is reachable.
#include <QString>
#include <memory>
#include <optional>

#include "platform/files/FolderItem.h"

namespace SandboxVDL {

// The reason the last making or resolving failed: emptied by every making,
// never by a resolving.
QString lastError();

// Whether sandbox bookmarks can be made and resolved here: never on Linux.
bool useSecutiryScopedBookmarks();

// The bookmark string of the item. The base folder is not needed here: save
// info records the whole path.
QString CreateBookmarkDataVDL(const Framework::FolderItem& item, const std::optional<Framework::FolderItem>& base);

// The item a bookmark string (or a bare "file:" URL) leads to: the payload
// of a kind "02" string first, then the URL path. Nothing when neither gives
// an item, and for a URL path that holds a NUL once decoded. The item need
// not exist.
std::optional<Framework::FolderItem> RestoreFileFromBookmarkData(const QString& text,
                                                                 const std::optional<Framework::FolderItem>& base);

// Access opened for an item, closed when stopped or released.
class CFURLSecurityAccess {
public:
    ~CFURLSecurityAccess() { stopAccessing(); }
    // Closes the access at most once. Nothing is ever open on Linux.
    void stopAccessing() {}
};

// Opens access to the item for as long as the result is held.
std::shared_ptr<CFURLSecurityAccess> startAccessing(const Framework::FolderItem& item);

} // namespace SandboxVDL
