#pragma once
// The framework's file reference: a file or folder named by its absolute
// POSIX path. It is a plain value; the item it names need not exist, and
// every question about the item goes to the file system when it is asked
// (nothing is cached). The absent reference is std::nullopt, so functions
// that may find nothing take and give std::optional<FolderItem>.
//
// Paths are kept as the bytes the file system uses; texts are those bytes
// read as the locale's file-name encoding (UTF-8).
#include <QByteArray>
#include <QString>
#include <filesystem>
#include <optional>

namespace Framework {

class FolderItem {
public:
    // An absolute path, made lexically normal ("/a/./b/../c" is "/a/c", no
    // trailing slash). Nothing for an empty or relative path and for one
    // that holds a NUL character, which no file name can.
    static std::optional<FolderItem> FromPath(const QString& path);
    static std::optional<FolderItem> FromNativePath(const std::filesystem::path& path);
    // A "file:" URL of a local path, percent escapes decoded. Nothing for any
    // other URL and for one whose decoded path holds a NUL.
    static std::optional<FolderItem> FromURL(const QString& url);

    const std::filesystem::path& NativePath() const { return mPath; }
    // The POSIX path.
    QString Path() const;
    // The "file://" URL of the path, every character a URL reserves escaped.
    QString URLPath() const;
    // The last part of the path; "/" for the root folder.
    QString Name() const;
    // The name as the user sees it: Linux shows file names as they are.
    QString DisplayName() const { return Name(); }

    // Whether the path leads to an item, following symbolic links (a link
    // whose target is gone does not exist).
    bool Exists() const;
    // Whether anything at all is at the path, a dangling link included.
    bool Occupied() const;
    bool IsFolder() const;
    bool IsReadable() const;

    // The folder that holds the item; nothing for the root folder.
    std::optional<FolderItem> Parent() const;
    // The item of that name inside this folder. Nothing for a name that is
    // empty, "." or "..", or that holds "/" or NUL: a child never leaves its
    // folder.
    std::optional<FolderItem> Child(const QString& name) const;
    static bool IsValidChildName(const QString& name);

    // The item's save info: an opaque record of its path and its identity on
    // its file system (device and inode, when the item exists), from which
    // GetRelative finds it again after a rename or a move.
    QByteArray GetSaveInfo() const;
    // The item a save info describes: the item at the recorded path when
    // something is there; otherwise, when the record carries an identity,
    // the item with that identity found by a bounded search around its old
    // place (its old folder first, then the folders near it on the same file
    // system). Nothing when neither finds it or the record is not a save info.
    static std::optional<FolderItem> GetRelative(const QByteArray& saveInfo);

    bool operator==(const FolderItem& other) const { return mPath == other.mPath; }

private:
    explicit FolderItem(std::filesystem::path path) : mPath(std::move(path)) {}
    std::filesystem::path mPath;
};

} // namespace Framework
