// Text files with byte-order marks.
#include <array>
#include <cerrno>

#include "FolderItemExtension.h"
#include "platform/system/SystemLog.h"
#include "platform/text/UniversalExtension.h"
#include "support/GlobalMethods.h"

namespace FolderItemExtension {
namespace {

using Framework::BinaryStream;
using Encoding = Framework::TextEncoding;
using Framework::TaggedText;

// A byte-order mark and the encoding it announces.
struct Mark {
    Encoding encoding;
    QByteArray bytes;
};

// In the order they are recognised: UTF-32LE's mark begins with UTF-16LE's.
const std::array<Mark, 5>& RecognisedMarks() {
    // The lengths are explicit because a NUL inside a literal would otherwise end the byte array
    // early.
    static const std::array<Mark, 5> marks{{
        {Encoding::UTF32LE, QByteArray("\xFF\xFE\x00\x00", 4)},
        {Encoding::UTF32BE, QByteArray("\x00\x00\xFE\xFF", 4)},
        {Encoding::UTF16LE, QByteArray("\xFF\xFE", 2)},
        {Encoding::UTF16BE, QByteArray("\xFE\xFF", 2)},
        {Encoding::UTF8, QByteArray("\xEF\xBB\xBF", 3)},
    }};
    return marks;
}

// The mark to write for an encoding. UTF-16 without a stated byte order gets the little-endian
// mark; UTF-8 and Latin-1 get none, although a UTF-8 mark is recognised on reading.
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

// Empties the text, logs the message and shows it if asked. Returns false so that a caller can
// fail in a single statement.
bool ReadFailed(TaggedText& text, const QString& explanation, bool showErrors) {
    text = TaggedText{};
    const QString message = QStringLiteral("The chosen file cannot be read.\n\n") + explanation;
    Framework::SystemLog::Write(message);
    if (showErrors) GlobalMethods::MsgBoxVDL(message, false, true);
    return false;
}

} // namespace

void WriteEncodingBitsVDL(BinaryStream& stream, const TaggedText& text) {
    // Text of unknown encoding gets no mark. The bytes go to the stream's current position, so
    // this belongs before the text itself.
    if (!text.encoding) return;
    for (const char byte : MarkFor(*text.encoding)) stream.WriteByte(static_cast<std::uint8_t>(byte));
}

std::optional<Encoding> ReadEncodingBitsVDL(BinaryStream& stream) {
    // The position is moved to the start whatever it was, and ends just behind a mark or back at
    // the start.
    stream.SetPosition(0);
    const std::int64_t length = stream.Length();
    // Missing places hold -1, which no byte equals.
    std::array<int, 4> first{-1, -1, -1, -1};
    for (std::int64_t i = 0; i < std::min<std::int64_t>(length, 4); ++i) first[i] = stream.ReadByte();
    // For FF FE 41 00 the UTF-32LE mark fails at the third byte, then the UTF-16LE mark matches
    // and the position becomes 2.
    for (const Mark& mark : RecognisedMarks()) {
        bool matches = true;
        for (qsizetype i = 0; i < mark.bytes.size(); ++i)
            matches = matches && first[i] == static_cast<std::uint8_t>(mark.bytes[i]);
        if (matches) {
            stream.SetPosition(mark.bytes.size());
            return mark.encoding;
        }
    }
    // Without a mark the bytes looked at belong to the text, so they must be read again.
    stream.SetPosition(0);
    // Guesses UTF-16 from a zero byte: "A" is 00 41 in big-endian and 41 00 in little-endian
    // order. Text starting 41 42 gives no encoding.
    if (first[0] == 0) return Encoding::UTF16BE;
    if (first[1] == 0) return Encoding::UTF16LE;
    return std::nullopt;
}

TaggedText ReadRemainderVDL(BinaryStream& stream, std::optional<Encoding> encoding) {
    const std::int64_t remaining = stream.Length() - stream.Position();
    // A remainder of exactly the limit is still read. The EFBIG number lets ReadContentsSmartVDL
    // tell this case from other read errors.
    if (remaining > kMaxTextFileBytes) throw Framework::IOException(EFBIG);
    return TaggedText{stream.Read(remaining), encoding};
}

bool ReadContentsSmartVDL(const OptionalItem& file, TaggedText& text, std::optional<Encoding> encoding,
                          bool showErrors, bool normaliseLineEndings, bool makeUTF8) {
    // Emptied at once, so no earlier contents outlive a failed read.
    text = TaggedText{};
    if (!file || !file->Exists() || !file->IsReadable())
        return ReadFailed(text, QStringLiteral("ReadContentsSmartVDL() failed as the file was not found or readable."),
                          showErrors);
    try {
        BinaryStream stream = BinaryStream::Open(*file);
        // Leaves the stream behind the mark, so the mark does not become part of the text.
        const std::optional<Encoding> announced = ReadEncodingBitsVDL(stream);
        text = ReadRemainderVDL(stream, announced);
        stream.Close();
    } catch (const Framework::IOException& e) {
        const QString explanation = e.ErrorNumber() == EFBIG
                                        ? QStringLiteral("The file is larger than %1 bytes.").arg(kMaxTextFileBytes)
                                        : QStringLiteral("Please ensure you have adequate permissions to access this file.");
        return ReadFailed(text, explanation, showErrors);
    }
    // The caller's encoding replaces even one announced by a mark. Only the label changes; the
    // bytes are not converted.
    if (encoding && text.encoding != encoding) text.encoding = encoding;
    if (normaliseLineEndings) {
        // In the text's own encoding, so a CR or LF is found in its own units
        // and the label stays; unlabelled bytes are taken as ASCII.
        if (text.encoding) {
            QString decoded = Framework::Decode(text.bytes, *text.encoding);
            // Pairs go first, or each CR LF would turn into two line ends: "a\r\nb\rc" becomes
            // "a\nb\nc".
            decoded.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            text.bytes = Framework::Encode(decoded, *text.encoding);
        } else {
            text.bytes.replace("\r\n", "\n").replace('\r', '\n');
        }
    }
    // Done last, since the steps above rely on the bytes still matching their label.
    if (makeUTF8) text = UniversalExtension::EnsureUTF8EncodingVDL(text);
    return true;
}

} // namespace FolderItemExtension
