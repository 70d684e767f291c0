// Temporary files and safe replacement: a file is saved by writing a new
// file beside it and renaming that over it, so at every moment the
// destination holds either its old content or the new one.
#include <cerrno>
#include <sys/stat.h>
#include <variant>

#include "FolderItemExtension.h"
#include "FolderItemServices.h"
#include "platform/system/SystemLog.h"
#include "support/GlobalMethods.h"

namespace FolderItemExtension {
namespace {

namespace Files = Framework::Files;
using Framework::BinaryStream;
using Framework::IOException;

const QString kTempPrefix = QStringLiteral("VDLTemp-");
constexpr qsizetype kDrawnCharacters = 20;
// A random source that keeps giving names already taken must not hang the
// program.
constexpr int kMaxDraws = 100;
// Exactly 36 characters, matching the modulus in DrawName, so the index never reaches the
// terminating zero. With one letter case only, two names cannot differ by case alone.
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr qsizetype kCopyChunk = 1024 * 1024;

// A fresh name, or nothing when the random source fails.
std::optional<QString> DrawName(const QString& extension) {
    QString name = kTempPrefix;
    // One round of 32 bytes usually yields the 20 characters; another is drawn when too many bytes
    // were rejected. Byte 251 gives 251 % 36 = 35, the character '9', while 252 to 255 are skipped
    // because they would favour 'a' to 'd'.
    while (name.size() < kTempPrefix.size() + kDrawnCharacters) {
        unsigned char bytes[32];
        if (!DrawRandomBytes(bytes, sizeof bytes)) return std::nullopt;
        // 252 is the largest multiple of 36 a byte holds: every character is
        // equally likely.
        for (const unsigned char b : bytes)
            if (b < 252 && name.size() < kTempPrefix.size() + kDrawnCharacters) name += QLatin1Char(kAlphabet[b % 36]);
    }
    return extension.isEmpty() ? name : FileNameWithNewExtension(name, extension);
}

// The file's place together with its stream, still open for writing: the caller goes on with this
// stream instead of opening the file again by name.
struct NewFile {
    FolderItem item;
    BinaryStream stream;
};

// A new temporary file in the folder, made so that nothing already there (a
// planted link included) is ever opened; or the error number.
std::variant<NewFile, int> CreateTemporaryIn(const FolderItem& folder, const QString& extension) {
    // Only a name already taken leads to another draw. Other errors, such as a folder that cannot
    // be written to, would meet the next name too and are returned at once.
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const std::optional<QString> name = DrawName(extension);
        if (!name) return EIO;
        const OptionalItem item = folder.Child(*name);
        if (!item) return EINVAL;
        try {
            // Mode 0600 keeps the content to its owner while it is being written; ApplyTempFile
            // sets the final permissions just before the rename.
            return NewFile{*item, BinaryStream::CreateExclusive(*item, 0600)};
        } catch (const IOException& e) {
            if (e.ErrorNumber() != EEXIST) return e.ErrorNumber();
        }
    }
    return EEXIST;
}

QString ErrorText(int errorNumber) {
    return RetrieveFolderItemErrMsg(Files::FolderItemErrorCode(errorNumber), false);
}

bool Fail(const QString& message, bool logOnly) {
    Report(message, logOnly);
    return false;
}

bool CopyFailed(int errorNumber, const FolderItem& from, const FolderItem& to, bool logOnly) {
    return Fail(QStringLiteral("Failed to copy temporary file to destination file.\n\n%1\n\nFrom: %2\nTo: %3")
                    .arg(ErrorText(errorNumber), UnixPathVDL(from, false), UnixPathVDL(to, false)),
                logOnly);
}

// Copies from the streams' current positions until a read comes back empty, holding one chunk in
// memory at a time. Errors are left to the caller's catch, which also removes the partial copy.
void CopyContent(BinaryStream& from, BinaryStream& to) {
    for (;;) {
        const QByteArray chunk = from.Read(kCopyChunk);
        if (chunk.isEmpty()) return;
        to.Write(chunk);
    }
}

} // namespace

void Report(const QString& message, bool logOnly) {
    if (logOnly)
        Framework::SystemLog::Write(message);
    else
        GlobalMethods::MsgBoxVDL(message, false, true);
}

// With createFile the file exists, empty and closed, when its item is returned. Without it only an
// unoccupied name is returned: nothing is created, so the name is not reserved. Both ways give
// nothing when the temporary folder is absent or the random source fails.
OptionalItem GetTempFolderItemVDL(bool createFile, const QString& extension) {
    const OptionalItem folder = FolderItem::FromPath(TemporaryFolder());
    if (!folder || !folder->IsFolder()) return std::nullopt;
    if (createFile) {
        auto made = CreateTemporaryIn(*folder, extension);
        auto* file = std::get_if<NewFile>(&made);
        if (!file) return std::nullopt;
        try {
            file->stream.Close();
        } catch (const IOException&) {
            // A failed call hands no item back, so nobody else could find this file to delete it.
            Files::Remove(file->item);
            return std::nullopt;
        }
        return file->item;
    }
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const std::optional<QString> name = DrawName(extension);
        if (!name) return std::nullopt;
        const OptionalItem item = folder->Child(*name);
        if (item && !item->Occupied()) return item;
    }
    return std::nullopt;
}

// Moves tempFile's content into destination's place. Until the rename, a failure leaves the
// destination as it was and the caller's temporary file where it is. After success the temporary
// file is gone, either renamed or deleted.
bool ApplyTempFile(const OptionalItem& tempFile, OptionalItem& destination, bool logOnly) {
    if (!destination) return Fail(QStringLiteral("The destination location could not be found."), logOnly);
    if (!tempFile) return Fail(QStringLiteral("The source file could not be found."), logOnly);
    const FolderItem target = *destination;
    const OptionalItem folder = target.Parent();
    if (!folder) return Fail(QStringLiteral("The destination location could not be found."), logOnly);
    if (target.IsFolder())
        return Fail(QStringLiteral("Failed to delete pre-existing destination file.\n\n%1\n\n%2")
                        .arg(ErrorText(EISDIR), UnixPathVDL(target, false)),
                    logOnly);
    // Read before the rename, while the replaced file can still be asked for its owner, group and
    // permissions. Nothing here means there is no old file to take them from.
    const std::optional<Files::Attributes> old = Files::ReadAttributes(target);

    // The file that takes the destination's place: the temporary file
    // itself, or a copy of it beside the destination when a rename cannot
    // reach across file systems.
    std::optional<FolderItem> staging;
    std::optional<BinaryStream> stream;
    bool copied = false;
    try {
        BinaryStream source = BinaryStream::Open(*tempFile, false);
        struct stat st {};
        // Checked on the open descriptor, so the answer concerns the very file that will be read,
        // whatever happens to its name meanwhile. Folders, pipes and devices are refused with
        // EINVAL.
        if (::fstat(source.Descriptor(), &st) != 0) throw IOException(errno);
        if (!S_ISREG(st.st_mode)) throw IOException(EINVAL);
        if (Files::SameFileSystem(source.Descriptor(), *folder)) {
            staging = *tempFile;
            stream = std::move(source);
        } else {
            auto made = CreateTemporaryIn(*folder, QString());
            if (auto* error = std::get_if<int>(&made)) throw IOException(*error);
            auto& file = std::get<NewFile>(made);
            staging = file.item;
            // Set after staging and before any content is copied: from here on the catch below
            // removes the copy, and it dereferences staging to do so. When creating the copy
            // fails, there is nothing to remove.
            copied = true;
            stream = std::move(file.stream);
            CopyContent(source, *stream);
        }
        // A replaced file with mode 0644 passes 0644 on to the new one. Without an old file, or
        // with its permissions given as 0, the defaults for new files apply instead of the
        // temporary file's 0600.
        const mode_t permissions = old && old->permissions != 0 ? old->permissions : Files::NewFilePermissions();
        const int error =
            Files::SetAttributes(stream->Descriptor(), old ? std::optional(old->owner) : std::nullopt,
                                 old ? std::optional(old->group) : std::nullopt, permissions);
        if (error != 0) throw IOException(error);
        // Attributes and flush both come before the rename: once the name points to the new file,
        // it must already be complete, and an error up to here still leaves the old content in
        // place.
        stream->Flush();
        ReachStep(SaveStep::AttributesCarried);
        if (const int renamed = Files::RenameOver(*staging, target); renamed != 0) throw IOException(renamed);
    } catch (const IOException& e) {
        // Only the copy made here is deleted. When staging is the caller's own temporary file it
        // is kept, as it may hold the only copy of the new content.
        if (copied) Files::Remove(*staging);
        return CopyFailed(e.ErrorNumber(), *tempFile, target, logOnly);
    }
    ReachStep(SaveStep::Renamed);
    // The new content is in place either way; a folder that cannot be
    // flushed only makes the rename less durable.
    Files::FlushFolder(*folder);
    ReachStep(SaveStep::FolderFlushed);
    // A rename has already moved the temporary file away, but a copy leaves it behind. If deleting
    // it fails the result is false even though the destination already holds the new content.
    if (copied) {
        if (const int error = Files::Remove(*tempFile); error != 0)
            return Fail(QStringLiteral("Failed to delete temp file: %1(%2)")
                            .arg(Files::FolderItemErrorCode(error))
                            .arg(UnixPathVDL(tempFile, false)),
                        logOnly);
    }
    destination = target;
    return true;
}

bool SaveInfoToFileVDL(const OptionalItem& destination, const Framework::TaggedText& text, bool showErrors) {
    const OptionalItem folder = destination ? destination->Parent() : std::nullopt;
    if (!folder) return Fail(QStringLiteral("The destination location could not be found."), false);
    const auto writeFailed = [&](int errorNumber) {
        return Fail(QStringLiteral("There was en error writing to the destination file.\n\nError Number: %1\n"
                                   "Error Message: %2")
                        .arg(errorNumber)
                        .arg(QString::fromLocal8Bit(IOException(errorNumber).what())),
                    !showErrors);
    };
    // Made in the destination's own folder rather than the temporary one, so that ApplyTempFile
    // can normally rename it directly without a second copy.
    auto made = CreateTemporaryIn(*folder, QString());
    if (auto* error = std::get_if<int>(&made)) return writeFailed(*error);
    auto& file = std::get<NewFile>(made);
    ReachStep(SaveStep::TemporaryCreated);
    try {
        WriteEncodingBitsVDL(file.stream, text);
        file.stream.Write(text.bytes);
        ReachStep(SaveStep::ContentWritten);
        file.stream.Flush();
        // Closed inside the try, so that an error reported only at this point still counts as a
        // failed write: the temporary file is removed and the destination is not touched.
        file.stream.Close();
    } catch (const IOException& e) {
        Files::Remove(file.item);
        return writeFailed(e.ErrorNumber());
    }
    ReachStep(SaveStep::ContentFlushed);
    // ApplyTempFile takes its destination by reference and assigns to it on success, so it gets a
    // copy of the const parameter.
    OptionalItem target = destination;
    return ApplyTempFile(file.item, target, false);
}

} // namespace FolderItemExtension
