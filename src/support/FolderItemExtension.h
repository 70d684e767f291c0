#pragma once
// Files and folders as the program uses them: names and extensions, walks
// down folders, the support files that ship with Merivane, temporary files
// and safe replacement, text files with byte-order marks, file sizes and file
// error texts, the save dialog and file icons.
//
// Files are named by Framework::FolderItem, a path value; the absent
// reference is std::nullopt. Every function runs on the main thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/files/BinaryStream.h"
#include "platform/files/FileOperations.h"
#include "platform/files/FolderItem.h"
#include "platform/graphics/Picture.h"
#include "platform/system/Random.h"
#include "platform/text/TextEncoding.h"

namespace FolderItemExtension {

using Framework::FolderItem;
using OptionalItem = std::optional<FolderItem>;

// --- Names and folders ---

// The name without its extension (the text after its last point) and that
// point. Names without a point, and hidden names whose only point is the
// first character, are returned as they are.
QString FileNameWithoutExtension(const QString& name);
// The name without its extension, cut to 255 characters less the new
// extension's length, followed by the extension exactly as given (which
// normally begins with a point). Characters are Unicode characters.
QString FileNameWithNewExtension(const QString& name, const QString& extension);

// The item reached from the folder through the child names in order, or
// nothing: when the base is nothing, a name is empty, ".", "..", or holds
// "/" or NUL, or the folder that would hold the last item does not exist.
// The last item itself need not exist; with no names the base is checked.
OptionalItem GetSubFolderItem(const OptionalItem& base, const QStringList& names);
template <typename... Names>
    requires(std::convertible_to<Names, QString> && ...)
OptionalItem GetSubFolderItem(const OptionalItem& base, const Names&... names) {
    return GetSubFolderItem(base, QStringList{QString(names)...});
}

// A file that ships with Merivane (userData false) or one in the user's data
// folder (userData true), named by path parts. The shipped files are looked
// for in the support folders in order (Framework::Paths::SupportFolderSearch:
// the installed share/merivane, then resources/ beside the executable, or
// the one folder a test or MERIVANE_SUPPORT_FOLDER sets); a file missing
// from one is looked for in the next. The result may not exist (a reference
// to the missing file in the last folder searched) or be nothing. With no
// parts: the support folder itself. The user's data folder is the XDG data
// folder of the application; it is walked as it is, so without that folder
// one or more parts give nothing.
OptionalItem GetLocalSupportFile(bool userData, const QStringList& parts);
template <typename... Parts>
    requires(std::convertible_to<Parts, QString> && ...)
OptionalItem GetLocalSupportFile(bool userData, const Parts&... parts) {
    return GetLocalSupportFile(userData, QStringList{QString(parts)...});
}

// A framework folder (a shared library bundle) that ships with the
// application. Linux programs ship none, so the search has no places and the
// answer is always nothing.
OptionalItem GetFramework(const QString& name);

// A folder seen as a bundle. A Linux program's bundle is the folder that
// holds its executable.
struct Bundle {
    FolderItem Folder;
    // The running program, when its executable lies in the folder.
    OptionalItem ExecutableFile;
    // The support folder beside it that holds the resource inventory
    // (Framework::Paths::FindSupportFolder), when there is one.
    OptionalItem ResourcesFolder;
};
// The bundle of a folder: nothing for nothing, and for an item that does
// not exist or is not a folder.
std::optional<Bundle> BundleVDL(const OptionalItem& folder);
// The folder of the application's bundle: the one that holds the executable.
OptionalItem ApplicationBundleFolder();

// The item's POSIX path, empty for nothing. With abbreviateHome, a path in
// the home folder (or the home folder itself) begins with "~" in its place;
// the home folder matches only as whole path components and in its exact
// letter case.
QString UnixPathVDL(const OptionalItem& item, bool abbreviateHome);

// --- File sizes and file error texts ---

// A byte count for people. Mode 0 picks the unit by steps of 1000; modes 1
// to 9 fix it (bytes, KB, KiB, MB, MiB, GB, GiB, TB, TiB); any other mode
// gives the empty text. -1 gives "--"; other negative counts are written as
// their magnitude.
QString FormatFileSize(double bytes, std::int32_t mode);
// The message for a file error code: a headline such as
// "FileNotFound (Code 101).", a blank line and an explanation; the headline
// alone with headlineOnly. Unknown codes give one line,
// "Unknown File System Error (Code <code>).".
QString RetrieveFolderItemErrMsg(std::int32_t code, bool headlineOnly);

// --- Temporary files and safe replacement ---

// The steps of saving a file, in order. A watcher sees each step as it is
// reached (a test stops a writer at each of them).
enum class SaveStep {
    TemporaryCreated,   // the new file exists, empty, beside the destination
    ContentWritten,     // its content is written
    ContentFlushed,     // and on the disk
    AttributesCarried,  // it has the old file's owner, group and permissions
    Renamed,            // it has taken the destination's place
    FolderFlushed,      // and the rename is on the disk
};

// What the file operations draw on. An empty member stands for the
// program's own: the system's random source, its temporary folder
// (QDir::tempPath), the support folders of Framework::Paths, no watcher.
// Tests hand in their own through SetFileServices.
struct FileServices {
    Framework::RandomBytes randomBytes;
    std::function<QString()> temporaryFolder;
    std::function<QStringList()> supportFolders;
    std::function<void(SaveStep)> stepReached;
};
void SetFileServices(FileServices services);

// A name for a new file in the temporary folder: "VDLTemp-" and 20
// characters from a-z and 0-9 drawn from the system's random source, with
// the extension put on by FileNameWithNewExtension when one is given. With
// createFile the file is made at once, empty, with mode 0600 and only if
// nothing (not even a link) is at the name; a clash draws again. Without
// createFile the name is only known to be free now. Nothing when there is no
// temporary folder, the random source fails, the file cannot be made, or
// 100 draws in a row clash.
OptionalItem GetTempFolderItemVDL(bool createFile, const QString& extension);

// Puts a finished temporary file in the destination's place without ever
// losing the destination: the temporary file takes the old file's group,
// owner and permissions (a new file's permissions when there was none) and
// is renamed over it in one step, then the folder is flushed. A temporary
// file on another file system, or on another mount of the same one, is
// first copied into a new temporary file beside the destination, and
// removed once that has taken the place. On success the destination
// reference is renewed and the answer is true. A failure is told to the
// player in a modal message (GlobalMethods::MsgBoxVDL), or only logged with
// logOnly, and answers false; the
// destination then holds its old content, except after "Failed to delete
// temp file: ", when it already holds the new one.
bool ApplyTempFile(const OptionalItem& tempFile, OptionalItem& destination, bool logOnly);

// Saves the text to the file: its byte-order mark (WriteEncodingBitsVDL) and
// its bytes go into a new temporary file beside the destination, which is
// flushed and then replaces the destination by ApplyTempFile. A failure to
// make or write the temporary file removes it, leaves the destination as it
// was, is told to the player (or only logged without showErrors) and answers
// false.
bool SaveInfoToFileVDL(const OptionalItem& destination, const Framework::TaggedText& text, bool showErrors);

// --- Text files with byte-order marks ---

// Writes the byte-order mark of the text's encoding at the stream's
// position: FF FE for UTF-16LE and UTF-16 without a stated order, FE FF for
// UTF-16BE, FF FE 00 00 for UTF-32LE, 00 00 FE FF for UTF-32BE; nothing for
// UTF-8, other encodings and unlabelled text.
void WriteEncodingBitsVDL(Framework::BinaryStream& stream, const Framework::TaggedText& text);
// The text's bytes as they follow that mark in a file: as they are, but a
// UTF-16 text of no stated order in little-endian order, as its mark says.
QByteArray BytesAfterMark(const Framework::TaggedText& text);
// The encoding the stream's first bytes announce, leaving the stream at the
// first byte of text: a mark is skipped; without one a first byte of 00 means
// UTF-16BE and a second byte of 00 UTF-16LE, read from the start.
std::optional<Framework::TextEncoding> ReadEncodingBitsVDL(Framework::BinaryStream& stream);
// Everything from the stream's position to its end, labelled with the
// encoding when one is given. Raises IOException (EFBIG) past
// kMaxTextFileBytes.
Framework::TaggedText ReadRemainderVDL(Framework::BinaryStream& stream,
                                       std::optional<Framework::TextEncoding> encoding);
// The largest text file read whole.
constexpr std::int64_t kMaxTextFileBytes = 64 * 1024 * 1024;

// Reads the whole file as text: mark detection, then a given encoding as the
// label when it differs, line endings made "\n" with normaliseLineEndings,
// conversion to UTF-8 with makeUTF8. A file that is nothing, missing,
// unreadable, not a regular file (a FIFO or a device is never waited on),
// larger than maxBytes (at most kMaxTextFileBytes) or failing to read answers
// false with the text empty; the reason is logged, and told to the player
// with showErrors.
bool ReadContentsSmartVDL(const OptionalItem& file, Framework::TaggedText& text,
                          std::optional<Framework::TextEncoding> encoding, bool showErrors,
                          bool normaliseLineEndings, bool makeUTF8, std::int64_t maxBytes = kMaxTextFileBytes);

// --- Save dialogs and file icons ---

// The framework's file type: a name and its extensions as one text, ";"
// between them (".txt; .log").
struct FileType {
    QString Name;
    QString Extensions;
};

// The extensions a save dialog allows: every type's list split at ";",
// trimmed, one leading "." removed; empty pieces kept.
QStringList AllowedExtensions(const QList<FileType>& types);
// A suggested file name cut to 255 characters, its extension kept.
QString CutSuggestedName(const QString& name);

// Asks the user where to save, in an application-modal save dialog that
// allows other types, offers to make folders and says "Save" on its default
// button. The title and message are shown when not empty; the start folder
// is used when it exists. Answers the chosen file (which need not exist), or
// nothing when the user cancels.
OptionalItem GetSaveMasterDialogVDL(const QString& title, const QString& message, const QString& suggestedName,
                                    const OptionalItem& startFolder, bool showHiddenFiles,
                                    bool treatPackagesAsFolders, const QList<FileType>& types);
template <typename... Types>
    requires(std::same_as<Types, FileType> && ...)
OptionalItem GetSaveFileVDL(const QString& title, const QString& message, const QString& suggestedName,
                            const OptionalItem& startFolder, const Types&... types) {
    return GetSaveMasterDialogVDL(title, message, suggestedName, startFolder, false, false, QList<FileType>{types...});
}

// The file's icon as a size-by-size picture with its mask, or nothing when
// the file does not exist or has no icon of the kind. Kinds: 1 and any other
// value, the icon of the file's type from the desktop's icon theme; 2, 3 and
// -1, the icon the desktop's file views show for the file; 4, a preview,
// which Linux has no service for, so it is kind 3. The third argument has no
// effect.
Framework::PicturePtr IconVDL(const OptionalItem& file, std::int32_t size, bool unused, std::int32_t kind);

} // namespace FolderItemExtension
