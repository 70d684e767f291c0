// Files and folders as the program uses them: names, folders and support
// files; file sizes and file error texts; temporary files and saving by safe
// replacement, so that at every moment a destination holds either its old
// content or the new one; text files with byte-order marks; the save dialog
// and file icons.
#include "FolderItemExtension.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardPaths>
#include <array>
#include <cerrno>
#include <cmath>
#include <variant>

#include "platform/app/ProcessState.h"
#include "platform/system/Paths.h"
#include "platform/system/SystemLog.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/TextConversion.h"
#include "platform/text/UniversalExtension.h"
#include "support/GlobalMethods.h"

namespace FolderItemExtension {
namespace {

namespace Files = Framework::Files;
using Framework::BinaryStream;
using Framework::IOException;
using Framework::TaggedText;
using Encoding = Framework::TextEncoding;

constexpr qsizetype kNameLimit = 255;

// --- What the file operations draw on ---

struct FilesState {
    FileServices services;
};

FileServices& Services() { return Framework::ProcessState::Get<FilesState>().services; }

bool DrawRandomBytes(unsigned char* buffer, std::size_t size) {
    const auto& source = Services().randomBytes;
    return source ? source(buffer, size) : Framework::SystemRandomBytes(buffer, size);
}

QString TemporaryFolder() {
    const auto& folder = Services().temporaryFolder;
    return folder ? folder() : QDir::tempPath();
}

void ReachStep(SaveStep step) {
    if (const auto watcher = Services().stepReached) watcher(step);
}

// Tells the player in a modal message, or with logOnly only the system log,
// what failed.
void Report(const QString& message, bool logOnly) {
    if (logOnly)
        Framework::SystemLog::Write(message);
    else
        GlobalMethods::MsgBoxVDL(message, false, true);
}

// Unicode characters, a surrogate pair counting once.
qsizetype CharacterCount(const QString& text) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    return count;
}

QString LeftCharacters(const QString& text, qsizetype count) {
    qsizetype i = 0;
    for (qsizetype taken = 0; i < text.size() && taken < count; ++i, ++taken)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    return text.left(i);
}

// The search over support places: a place that does not exist is passed
// over; a file missing from one place is looked for in the next.
OptionalItem SearchPlaces(const QStringList& places, const QStringList& parts) {
    OptionalItem result;
    for (const QString& place : places) {
        if (result && result->Exists()) break;
        const OptionalItem folder = FolderItem::FromPath(place);
        if (folder && folder->IsFolder()) result = GetSubFolderItem(folder, parts);
    }
    return result;
}

} // namespace

void SetFileServices(FileServices services) { Services() = std::move(services); }

// --- Names ---

QString FileNameWithoutExtension(const QString& name) {
    const QStringList parts = name.split(u'.');
    if (parts.size() < 2) return name;
    if (parts.size() == 2 && parts.first().isEmpty()) return name;
    return parts.first(parts.size() - 1).join(u'.');
}

QString FileNameWithNewExtension(const QString& name, const QString& extension) {
    const qsizetype keep = kNameLimit - CharacterCount(extension);
    const QString base = keep > 0 ? LeftCharacters(FileNameWithoutExtension(name), keep) : QString();
    return base + extension;
}

// --- Folders ---

OptionalItem GetSubFolderItem(const OptionalItem& base, const QStringList& names) {
    OptionalItem current = base;
    for (const QString& name : names) {
        if (!current) return std::nullopt;
        current = current->Child(name);
    }
    if (!current) return std::nullopt;
    const OptionalItem parent = current->Parent();
    return parent && parent->IsFolder() ? current : std::nullopt;
}

OptionalItem GetLocalSupportFile(bool userData, const QStringList& parts) {
    if (userData)
        return GetSubFolderItem(
            FolderItem::FromPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)), parts);
    const auto& folders = Services().supportFolders;
    return SearchPlaces(folders ? folders() : Framework::Paths::SupportFolderSearch(), parts);
}

OptionalItem GetFramework(const QString& name) {
    // Shared libraries come from the system's library path on Linux; no
    // folder of the application holds any.
    const QStringList frameworkFolders;
    return SearchPlaces(frameworkFolders, {name});
}

std::optional<Bundle> BundleVDL(const OptionalItem& folder) {
    if (!folder || !folder->IsFolder()) return std::nullopt;
    Bundle bundle{*folder, std::nullopt, std::nullopt};
    if (QCoreApplication::instance()) {
        const OptionalItem executable = FolderItem::FromPath(QCoreApplication::applicationFilePath());
        if (executable && executable->Parent() == folder) bundle.ExecutableFile = executable;
    }
    const QString resources = Framework::Paths::FindSupportFolder(folder->Path());
    if (!resources.isEmpty()) bundle.ResourcesFolder = FolderItem::FromPath(resources);
    return bundle;
}

OptionalItem ApplicationBundleFolder() {
    if (!QCoreApplication::instance()) return std::nullopt;
    return FolderItem::FromPath(QCoreApplication::applicationDirPath());
}

QString UnixPathVDL(const OptionalItem& item, bool abbreviateHome) {
    if (!item) return QString();
    const QString path = item->Path();
    if (!abbreviateHome) return path;
    const OptionalItem home = FolderItem::FromPath(QDir::homePath());
    if (!home || !home->Exists()) return path;
    // "/" as home leaves an empty prefix: every path then lies in it.
    const QString prefix = home->Path() == QStringLiteral("/") ? QString() : home->Path();
    if (path == home->Path()) return QStringLiteral("~");
    if (path.startsWith(prefix + u'/')) return u'~' + path.mid(prefix.size());
    return path;
}

// --- File sizes and file error texts ---

namespace {

// A magnitude: whole, or with one decimal, its digits grouped.
const QString kWholePattern = QStringLiteral("-###,###,###,###,###,###,##0");
const QString kOneDecimalPattern = QStringLiteral("-###,###,###,###,###,###,##0.0");

struct Unit {
    double divisor;
    const QString& pattern;
    const char* suffix;
};

// Modes 2 to 9.
const Unit kUnits[] = {
    {1e3, kWholePattern, " KB"},
    {1024.0, kWholePattern, " KiB"},
    {1e6, kOneDecimalPattern, " MB"},
    {1024.0 * 1024, kOneDecimalPattern, " MiB"},
    {1e9, kOneDecimalPattern, " GB"},
    {1024.0 * 1024 * 1024, kOneDecimalPattern, " GiB"},
    {1e12, kOneDecimalPattern, " TB"},
    {1024.0 * 1024 * 1024 * 1024, kOneDecimalPattern, " TiB"},
};

struct FileErrorText {
    std::int32_t code;
    const char* headline;
    const char* explanation;
};

constexpr FileErrorText kErrorTexts[] = {
    {-5000, "Access denied (-5000).", "The current user does not have the applicable permissions to the file."},
    {-33, "Directory is full (Code -33).", "The destination directory was full."},
    {-34, "No space left on disk (Code -34).", "The destination disk was full."},
    {100, "DestDoesNotExistError (Code 100).", "Destination does not exist. CopyFileTo or MoveFileTo."},
    {101, "FileNotFound (Code 101).", "The file was not found."},
    {102, "AccessDenied (Code 102).", "Access was denied."},
    {103, "NotEnoughMemory (Code 103).", "The system has run out of available memory."},
    {104, "FileInUse (Code 104).", "The file is in use."},
    {105, "InvalidName (Code 105).", "Invalid name specified."},
};

} // namespace

QString FormatFileSize(double bytes, std::int32_t mode) {
    if (bytes == -1) return QStringLiteral("--");
    const double size = std::fabs(bytes);
    if (mode == 0) {
        if (size < 1e3) mode = 1;
        else if (size < 1e6) mode = 2;
        else if (size < 1e9) mode = 4;
        else if (size < 1e12) mode = 6;
        else mode = 8;
    }
    if (mode == 1)
        return Framework::FormatNumber(size, kWholePattern) +
               (size == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    if (mode < 2 || mode > 9) return QString();
    const Unit& unit = kUnits[mode - 2];
    return Framework::FormatNumber(size / unit.divisor, unit.pattern) + QLatin1String(unit.suffix);
}

QString RetrieveFolderItemErrMsg(std::int32_t code, bool headlineOnly) {
    for (const FileErrorText& text : kErrorTexts) {
        if (text.code != code) continue;
        const QString headline = QString::fromLatin1(text.headline);
        return headlineOnly ? headline : headline + QStringLiteral("\n\n") + QString::fromLatin1(text.explanation);
    }
    return QStringLiteral("Unknown File System Error (Code %1).").arg(code);
}

// --- Temporary files and safe replacement ---

namespace {

const QString kTempPrefix = QStringLiteral("VDLTemp-");
constexpr qsizetype kDrawnCharacters = 20;
// A random source that keeps giving names already taken must not hang the
// program.
constexpr int kMaxDraws = 100;
constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr qsizetype kCopyChunk = 1024 * 1024;

// A fresh name, or nothing when the random source fails.
std::optional<QString> DrawName(const QString& extension) {
    QString name = kTempPrefix;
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

struct NewFile {
    FolderItem item;
    BinaryStream stream;
};

// A new temporary file in the folder, made so that nothing already there (a
// planted link included) is ever opened; or the error number.
std::variant<NewFile, int> CreateTemporaryIn(const FolderItem& folder, const QString& extension) {
    for (int draw = 0; draw < kMaxDraws; ++draw) {
        const std::optional<QString> name = DrawName(extension);
        if (!name) return EIO;
        const OptionalItem item = folder.Child(*name);
        if (!item) return EINVAL;
        try {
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

void CopyContent(BinaryStream& from, BinaryStream& to) {
    for (;;) {
        const QByteArray chunk = from.Read(kCopyChunk);
        if (chunk.isEmpty()) return;
        to.Write(chunk);
    }
}

} // namespace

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
    const std::optional<Files::Attributes> old = Files::ReadAttributes(target);

    // The file that takes the destination's place: the temporary file
    // itself, or a copy of it beside the destination when a rename cannot
    // reach across file systems.
    std::optional<FolderItem> staging;
    std::optional<BinaryStream> stream;
    bool copied = false;
    const auto copyBeside = [&](BinaryStream& from) {
        auto made = CreateTemporaryIn(*folder, QString());
        if (auto* error = std::get_if<int>(&made)) throw IOException(*error);
        auto& file = std::get<NewFile>(made);
        staging = file.item;
        copied = true;
        stream = std::move(file.stream);
        from.SetPosition(0);
        CopyContent(from, *stream);
    };
    // Gives the staged file the old file's attributes and renames it over
    // the destination; the rename's error number.
    const auto carryAndRename = [&] {
        const mode_t permissions = old && old->permissions != 0 ? old->permissions : Files::NewFilePermissions();
        const int error =
            Files::SetAttributes(stream->Descriptor(), old ? std::optional(old->owner) : std::nullopt,
                                 old ? std::optional(old->group) : std::nullopt, permissions);
        if (error != 0) throw IOException(error);
        stream->Flush();
        ReachStep(SaveStep::AttributesCarried);
        return Files::RenameOver(*staging, target);
    };
    try {
        BinaryStream source = BinaryStream::Open(*tempFile, false);
        if (Files::SameFileSystem(source.Descriptor(), *folder)) {
            staging = *tempFile;
            stream = std::move(source);
        } else {
            copyBeside(source);
        }
        int renamed = carryAndRename();
        // One file system mounted in two places still refuses a rename
        // between them.
        if (renamed == EXDEV && !copied) {
            BinaryStream temporary = std::move(*stream);
            copyBeside(temporary);
            renamed = carryAndRename();
        }
        if (renamed != 0) throw IOException(renamed);
    } catch (const IOException& e) {
        if (copied) Files::Remove(*staging);
        return CopyFailed(e.ErrorNumber(), *tempFile, target, logOnly);
    }
    ReachStep(SaveStep::Renamed);
    // The new content is in place either way; a folder that cannot be
    // flushed only makes the rename less durable.
    Files::FlushFolder(*folder);
    ReachStep(SaveStep::FolderFlushed);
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
    auto made = CreateTemporaryIn(*folder, QString());
    if (auto* error = std::get_if<int>(&made)) return writeFailed(*error);
    auto& file = std::get<NewFile>(made);
    ReachStep(SaveStep::TemporaryCreated);
    try {
        WriteEncodingBitsVDL(file.stream, text);
        file.stream.Write(BytesAfterMark(text));
        ReachStep(SaveStep::ContentWritten);
        file.stream.Flush();
        file.stream.Close();
    } catch (const IOException& e) {
        Files::Remove(file.item);
        return writeFailed(e.ErrorNumber());
    }
    ReachStep(SaveStep::ContentFlushed);
    OptionalItem target = destination;
    return ApplyTempFile(file.item, target, false);
}

// --- Text files with byte-order marks ---

namespace {

struct Mark {
    Encoding encoding;
    QByteArray bytes;
};

// In the order they are recognised: UTF-32LE's mark begins with UTF-16LE's.
const std::array<Mark, 5>& RecognisedMarks() {
    static const std::array<Mark, 5> marks{{
        {Encoding::UTF32LE, QByteArray("\xFF\xFE\x00\x00", 4)},
        {Encoding::UTF32BE, QByteArray("\x00\x00\xFE\xFF", 4)},
        {Encoding::UTF16LE, QByteArray("\xFF\xFE", 2)},
        {Encoding::UTF16BE, QByteArray("\xFE\xFF", 2)},
        {Encoding::UTF8, QByteArray("\xEF\xBB\xBF", 3)},
    }};
    return marks;
}

QByteArray MarkFor(Encoding encoding) {
    switch (encoding) {
    case Encoding::UTF16:
    case Encoding::UTF16LE:
        return QByteArray("\xFF\xFE", 2);
    case Encoding::UTF16BE:
        return QByteArray("\xFE\xFF", 2);
    case Encoding::UTF32LE:
        return QByteArray("\xFF\xFE\x00\x00", 4);
    case Encoding::UTF32BE:
        return QByteArray("\x00\x00\xFE\xFF", 4);
    case Encoding::UTF8:
    case Encoding::Latin1:
        break;
    }
    return QByteArray();
}

} // namespace

QByteArray BytesAfterMark(const TaggedText& text) {
    // UTF-16 of no stated order is kept big-endian (or in the order of its
    // own mark) but gets the little-endian mark: its units follow in that
    // order, without a second mark.
    if (text.encoding == Encoding::UTF16)
        return Framework::Encode(Framework::Decode(text.bytes, Encoding::UTF16), Encoding::UTF16LE);
    return text.bytes;
}

namespace {

bool ReadFailed(TaggedText& text, const QString& explanation, bool showErrors) {
    text = TaggedText{};
    const QString message = QStringLiteral("The chosen file cannot be read.\n\n") + explanation;
    Framework::SystemLog::Write(message);
    if (showErrors) GlobalMethods::MsgBoxVDL(message, false, true);
    return false;
}

} // namespace

void WriteEncodingBitsVDL(BinaryStream& stream, const TaggedText& text) {
    if (!text.encoding) return;
    for (const char byte : MarkFor(*text.encoding)) stream.WriteByte(static_cast<std::uint8_t>(byte));
}

std::optional<Encoding> ReadEncodingBitsVDL(BinaryStream& stream) {
    stream.SetPosition(0);
    const std::int64_t length = stream.Length();
    // Missing places hold -1, which no byte equals.
    std::array<int, 4> first{-1, -1, -1, -1};
    for (std::int64_t i = 0; i < std::min<std::int64_t>(length, 4); ++i) first[i] = stream.ReadByte();
    for (const Mark& mark : RecognisedMarks()) {
        bool matches = true;
        for (qsizetype i = 0; i < mark.bytes.size(); ++i)
            matches = matches && first[i] == static_cast<std::uint8_t>(mark.bytes[i]);
        if (matches) {
            stream.SetPosition(mark.bytes.size());
            return mark.encoding;
        }
    }
    stream.SetPosition(0);
    if (first[0] == 0) return Encoding::UTF16BE;
    if (first[1] == 0) return Encoding::UTF16LE;
    return std::nullopt;
}

TaggedText ReadRemainderVDL(BinaryStream& stream, std::optional<Encoding> encoding) {
    const std::int64_t remaining = stream.Length() - stream.Position();
    if (remaining > kMaxTextFileBytes) throw Framework::IOException(EFBIG);
    return TaggedText{stream.Read(remaining), encoding};
}

bool ReadContentsSmartVDL(const OptionalItem& file, TaggedText& text, std::optional<Encoding> encoding,
                          bool showErrors, bool normaliseLineEndings, bool makeUTF8, std::int64_t maxBytes) {
    text = TaggedText{};
    if (!file || !file->Exists() || !file->IsReadable())
        return ReadFailed(text, QStringLiteral("ReadContentsSmartVDL() failed as the file was not found or readable."),
                          showErrors);
    try {
        BinaryStream stream = BinaryStream::Open(*file);
        if (stream.Length() > std::min(maxBytes, kMaxTextFileBytes)) throw IOException(EFBIG);
        const std::optional<Encoding> announced = ReadEncodingBitsVDL(stream);
        text = ReadRemainderVDL(stream, announced);
        stream.Close();
    } catch (const Framework::IOException& e) {
        const QString explanation =
            e.ErrorNumber() == EFBIG
                ? QStringLiteral("The file is larger than %1 bytes.").arg(std::min(maxBytes, kMaxTextFileBytes))
                : QStringLiteral("Please ensure you have adequate permissions to access this file.");
        return ReadFailed(text, explanation, showErrors);
    }
    if (encoding && text.encoding != encoding) text.encoding = encoding;
    if (normaliseLineEndings) {
        // In the text's own encoding, so a CR or LF is found in its own units
        // and the label stays; unlabelled bytes are taken as ASCII.
        if (text.encoding) {
            const QString decoded = Framework::Decode(text.bytes, *text.encoding);
            text.bytes = Framework::Encode(Framework::ReplaceLineEndings(decoded), *text.encoding);
        } else {
            text.bytes.replace("\r\n", "\n").replace('\r', '\n');
        }
    }
    if (makeUTF8) text = UniversalExtension::EnsureUTF8EncodingVDL(text);
    return true;
}

// --- Save dialogs and file icons ---

namespace {

QStringList Pieces(const FileType& type) {
    QStringList pieces;
    for (QString piece : type.Extensions.split(u';')) {
        piece = piece.trimmed();
        if (piece.startsWith(u'.')) piece.remove(0, 1);
        pieces << piece;
    }
    return pieces;
}

// "Name (*.a *.b)": an empty extension stands for any name.
QString NameFilter(const FileType& type) {
    QStringList patterns;
    for (const QString& piece : Pieces(type)) patterns << (piece.isEmpty() ? QStringLiteral("*") : "*." + piece);
    const QString name = type.Name.isEmpty() ? patterns.join(u' ') : type.Name;
    return QStringLiteral("%1 (%2)").arg(name, patterns.join(u' '));
}

} // namespace

QStringList AllowedExtensions(const QList<FileType>& types) {
    QStringList extensions;
    for (const FileType& type : types) extensions << Pieces(type);
    return extensions;
}

QString CutSuggestedName(const QString& name) {
    const qsizetype point = name.lastIndexOf(u'.');
    if (point < 0) return LeftCharacters(name, kNameLimit);
    const QString extension = name.mid(point);
    return LeftCharacters(name.left(point), kNameLimit - CharacterCount(extension)) + extension;
}

OptionalItem GetSaveMasterDialogVDL(const QString& title, const QString& message, const QString& suggestedName,
                                    const OptionalItem& startFolder, bool showHiddenFiles,
                                    bool treatPackagesAsFolders, const QList<FileType>& types) {
    // Linux has no file packages: every folder opens as a folder.
    Q_UNUSED(treatPackagesAsFolders);
    // Qt's own dialog, so the message and the hidden-file choice are shown on
    // every desktop. It belongs to the window it was asked from, so the window
    // manager keeps it over that window, a full-screen one included.
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);  // folders can be made
    const QString name = CutSuggestedName(suggestedName);
    if (!name.isEmpty()) dialog.selectFile(name);
    dialog.setFilter(showHiddenFiles ? dialog.filter() | QDir::Hidden : dialog.filter() & ~QDir::Hidden);
    if (!title.isEmpty()) dialog.setWindowTitle(title);
    if (!message.isEmpty()) {
        auto* label = new QLabel(message, &dialog);
        label->setObjectName(QStringLiteral("message"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
            grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
    // Other types stay allowed: the filters only narrow what is listed, and a
    // name typed without an extension gets the first one allowed.
    QStringList filters;
    for (const FileType& type : types) filters << NameFilter(type);
    dialog.setNameFilters(filters);
    for (const QString& extension : AllowedExtensions(types)) {
        if (extension.isEmpty()) continue;
        dialog.setDefaultSuffix(extension);
        break;
    }
    if (startFolder && startFolder->IsFolder()) {
        dialog.setDirectory(startFolder->Path());
        if (!name.isEmpty()) dialog.selectFile(name);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return FolderItem::FromPath(dialog.selectedFiles().first());
}

Framework::PicturePtr IconVDL(const OptionalItem& file, std::int32_t size, bool unused, std::int32_t kind) {
    Q_UNUSED(unused);
    if (!file || !file->Exists() || size <= 0) return nullptr;
    // No preview service exists here, so previews fall back to the usual icon.
    if (kind == -1 || kind == 4) kind = 3;
    QIcon icon;
    if (kind == 2 || kind == 3) {
        icon = QFileIconProvider().icon(QFileInfo(file->Path()));
    } else {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(file->Path());
        icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    }
    if (icon.isNull()) return nullptr;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        icon.paint(&painter, QRect(0, 0, size, size));
    }
    return Framework::Picture::FromImage(image.convertToFormat(QImage::Format_ARGB32));
}

} // namespace FolderItemExtension
