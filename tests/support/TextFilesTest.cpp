// Text files with byte-order marks, read and written as real files.
#include <unistd.h>

#include "FilesFixture.h"
#include "harness/FifoWatch.h"

namespace {

namespace FX = FolderItemExtension;
using Encoding = Framework::TextEncoding;
using Framework::TaggedText;
using Framework::BinaryStream;

// One file's bytes and what reading them should give. The announced encoding may come from a mark
// or from the place of a zero byte; without a mark the text begins at 0.
struct Sample {
    const char* name;
    QByteArray bytes;
    std::optional<Encoding> announced;
    std::int64_t position;  // where the text begins
    QString text;           // as UTF-8 text
};

// Found by GoogleTest when it prints a parameter, so a failure shows the sample's name instead of
// a dump of its bytes.
void PrintTo(const Sample& sample, std::ostream* os) { *os << sample.name; }

// Bytes that hold zeros are given with their length, as QByteArray would otherwise stop at the
// first zero. FF FE 00 00 also begins with the UTF-16LE mark, so the longer UTF-32LE mark has to
// be tried first. Without a mark, 41 00 suggests little-endian and 00 41 big-endian, and those
// bytes belong to the text.
const Sample kSamples[] = {
    {"utf16leMark", QByteArray("\xFF\xFE\x41\x00", 4), Encoding::UTF16LE, 2, QStringLiteral("A")},
    {"utf16beMark", QByteArray("\xFE\xFF\x00\x41\x00\xE9", 6), Encoding::UTF16BE, 2, QStringLiteral("A\u00E9")},
    {"utf32leMarkBeforeUtf16le", QByteArray("\xFF\xFE\x00\x00\x41\x00\x00\x00", 8), Encoding::UTF32LE, 4,
     QStringLiteral("A")},
    {"utf32beMark", QByteArray("\x00\x00\xFE\xFF\x00\x01\xD1\x1E", 8), Encoding::UTF32BE, 4,
     QStringLiteral("\U0001D11E")},
    {"utf8Mark", QByteArray("\xEF\xBB\xBF\x41\xC3\xA9", 6), Encoding::UTF8, 3, QStringLiteral("A\u00E9")},
    {"zeroSecondByte", QByteArray("\x41\x00\x42\x00", 4), Encoding::UTF16LE, 0, QStringLiteral("AB")},
    {"zeroFirstByte", QByteArray("\x00\x41\x00\x42", 4), Encoding::UTF16BE, 0, QStringLiteral("AB")},
    {"onlyTheUtf16leMark", QByteArray("\xFF\xFE", 2), Encoding::UTF16LE, 2, QString()},
    // Half a UTF-16 unit: malformed.
    {"oneZeroByte", QByteArray("\x00", 1), Encoding::UTF16BE, 0, QString(QChar::ReplacementCharacter)},
    {"oneByte", QByteArray("A"), std::nullopt, 0, QStringLiteral("A")},
    {"empty", QByteArray(), std::nullopt, 0, QString()},
    {"plainUtf8", QByteArray("caf\xC3\xA9"), std::nullopt, 0, QStringLiteral("caf\u00E9")},
    // Not UTF-8 and of odd length: no UTF-16 either, so Latin-1.
    {"latin1", QByteArray("caf\xE9!"), std::nullopt, 0, QStringLiteral("caf\u00E9!")},
};

using TextFiles = FilesFixture;

class Marks : public FilesFixture, public testing::WithParamInterface<Sample> {};

TEST_P(Marks, AreRecognisedAndTheTextBeginsAfterThem) {
    WriteFile(QStringLiteral("sample"), GetParam().bytes);
    BinaryStream stream = BinaryStream::Open(Item(QStringLiteral("sample")));
    EXPECT_EQ(FX::ReadEncodingBitsVDL(stream), GetParam().announced);
    // Reading the mark must leave the stream at the first byte of text: after 2, 3 or 4 bytes for
    // a mark, or back at 0 when the bytes looked at were text. ReadRemainderVDL() takes up from
    // this position, so a wrong one would lose text or keep part of the mark.
    EXPECT_EQ(stream.Position(), GetParam().position);
    const TaggedText rest = FX::ReadRemainderVDL(stream, GetParam().announced);
    EXPECT_EQ(rest.bytes, GetParam().bytes.mid(GetParam().position));
    EXPECT_EQ(rest.encoding, GetParam().announced);
}

TEST_P(Marks, AWholeReadGivesTheTextAsUtf8) {
    WriteFile(QStringLiteral("sample"), GetParam().bytes);
    TaggedText text{"stale", Encoding::Latin1};
    // The three flags are, in order: tell the user about errors, turn line ends into line feeds,
    // and convert the text to UTF-8. The stale text and label passed in must both be replaced,
    // even for an empty file.
    EXPECT_TRUE(FX::ReadContentsSmartVDL(Item(QStringLiteral("sample")), text, std::nullopt, true, true, true));
    EXPECT_EQ(text.encoding, Encoding::UTF8);
    EXPECT_EQ(QString::fromUtf8(text.bytes), GetParam().text);
    // Errors were to be shown, so no notice means that even the malformed sample is read without
    // complaint, with a replacement character in its place.
    EXPECT_TRUE(mNotices.isEmpty());
}

// The sample names become part of the test names, so they must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Samples, Marks, testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFiles, EachEncodingWritesItsOwnMark) {
    // Plain UTF-16 is written as little-endian. UTF-8, Latin-1 and text without an encoding get no
    // mark, so their files hold just the "x".
    const struct {
        std::optional<Encoding> encoding;
        QByteArray mark;
    } cases[] = {
        {Encoding::UTF16, QByteArray("\xFF\xFE", 2)},
        {Encoding::UTF16LE, QByteArray("\xFF\xFE", 2)},
        {Encoding::UTF16BE, QByteArray("\xFE\xFF", 2)},
        {Encoding::UTF32LE, QByteArray("\xFF\xFE\x00\x00", 4)},
        {Encoding::UTF32BE, QByteArray("\x00\x00\xFE\xFF", 4)},
        {Encoding::UTF8, QByteArray()},
        {Encoding::Latin1, QByteArray()},
        {std::nullopt, QByteArray()},
    };
    int n = 0;
    for (const auto& c : cases) {
        // CreateExclusive() needs a name that is not taken yet, hence a number for each case.
        const QString name = QStringLiteral("marked%1").arg(n++);
        {
            // The inner block closes the stream before the file is read back.
            BinaryStream stream = BinaryStream::CreateExclusive(Item(name), 0600);
            // The "x" in this argument is not written: the call writes the mark alone, and the
            // file ends up with the one "x" from Write().
            FX::WriteEncodingBitsVDL(stream, {QByteArray("x"), c.encoding});
            stream.Write("x");
        }
        EXPECT_EQ(ReadFile(name), c.mark + "x") << name.toStdString();
    }
}

// A text saved in any encoding, read back whole, is the same text: the mark
// written and the bytes after it agree.
struct SavedText {
    const char* name;
    std::optional<Encoding> encoding;
    QString text;
    QByteArray fileStart;  // the mark and the first character's bytes
};

void PrintTo(const SavedText& saved, std::ostream* os) { *os << saved.name; }

// Holds characters of one, two, three and four UTF-8 bytes. The last, U+1D11E, needs a surrogate
// pair in UTF-16. Latin-1 has no euro sign, so the Latin-1 and unlabelled cases below use "AB".
const QString kManyScripts = QStringLiteral("Gr\u00FC\u00DFe \u20AC \U0001D11E\nzweite Zeile");

class SavedTexts : public FilesFixture, public testing::WithParamInterface<SavedText> {};

TEST_P(SavedTexts, ReadBackTheSame) {
    const SavedText& saved = GetParam();
    // The caller hands over bytes already in the encoding it names. SaveInfoToFileVDL() is given
    // no mark here and has to add the right one itself.
    const QByteArray bytes = saved.encoding ? Framework::Encode(saved.text, *saved.encoding) : saved.text.toLatin1();
    ASSERT_TRUE(FX::SaveInfoToFileVDL(Item(QStringLiteral("saved.txt")), {bytes, saved.encoding}, true));
    EXPECT_TRUE(ReadFile(QStringLiteral("saved.txt")).startsWith(saved.fileStart))
        << ReadFile(QStringLiteral("saved.txt")).left(8).toHex(' ').toStdString();
    TaggedText read;
    // No encoding is passed, so the reader must work it out from the file alone. Line ends are
    // normalised too, which changes nothing as the texts hold line feeds at most.
    ASSERT_TRUE(FX::ReadContentsSmartVDL(Item(QStringLiteral("saved.txt")), read, std::nullopt, false, true, true));
    EXPECT_EQ(QString::fromUtf8(read.bytes), saved.text);
}

// For UTF-32 the expected start is the four bytes of the mark and the first two of the four for
// "G": 47 00 in little-endian, 00 00 in big-endian.
INSTANTIATE_TEST_SUITE_P(
    EveryEncoding, SavedTexts,
    testing::Values(SavedText{"utf16", Encoding::UTF16, QStringLiteral("AB"), QByteArray("\xFF\xFE\x41\x00", 4)},
                    SavedText{"utf16ManyScripts", Encoding::UTF16, kManyScripts, QByteArray("\xFF\xFE\x47\x00", 4)},
                    SavedText{"utf16le", Encoding::UTF16LE, kManyScripts, QByteArray("\xFF\xFE\x47\x00", 4)},
                    SavedText{"utf16be", Encoding::UTF16BE, kManyScripts, QByteArray("\xFE\xFF\x00\x47", 4)},
                    SavedText{"utf32le", Encoding::UTF32LE, kManyScripts, QByteArray("\xFF\xFE\x00\x00\x47\x00", 6)},
                    SavedText{"utf32be", Encoding::UTF32BE, kManyScripts, QByteArray("\x00\x00\xFE\xFF\x00\x00", 6)},
                    SavedText{"utf8", Encoding::UTF8, kManyScripts, QByteArray("Gr\xC3\xBC")},
                    SavedText{"latin1", Encoding::Latin1, QStringLiteral("AB"), QByteArray("AB")},
                    SavedText{"unlabelled", std::nullopt, QStringLiteral("AB"), QByteArray("AB")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFiles, AUtf16TextCarryingItsOwnMarkIsSavedWithOneMark) {
    // Big-endian by its own mark, which the bytes keep.
    const QByteArray bytes = QByteArray("\xFE\xFF", 2) + Framework::Encode(QStringLiteral("AB"), Encoding::UTF16BE);
    ASSERT_TRUE(FX::SaveInfoToFileVDL(Item(QStringLiteral("saved.txt")), {bytes, Encoding::UTF16}, true));
    // The bytes FE FF 00 41 00 42 come out as FF FE 41 00 42 00. The mark inside the text decides
    // how it is read and is then dropped, and the text is written as little-endian behind a single
    // new mark.
    EXPECT_EQ(ReadFile(QStringLiteral("saved.txt")), QByteArray("\xFF\xFE\x41\x00\x42\x00", 6));
}

TEST_F(TextFiles, AGivenEncodingRelabelsWithoutConverting) {
    WriteFile(QStringLiteral("sample"), QByteArray("\xFF\xFE\x41\x00", 4));
    TaggedText text;
    ASSERT_TRUE(FX::ReadContentsSmartVDL(Item(QStringLiteral("sample")), text, Encoding::UTF8, false, false, false));
    // The mark is still skipped, so two of the four bytes remain. The given encoding becomes the
    // label and the bytes stay as they are, even though 41 00 was announced as UTF-16LE and is
    // labelled UTF-8 here.
    EXPECT_EQ(text, (TaggedText{QByteArray("\x41\x00", 2), Encoding::UTF8}));
    ASSERT_TRUE(FX::ReadContentsSmartVDL(Item(QStringLiteral("sample")), text, Encoding::UTF16LE, false, false, false));
    EXPECT_EQ(text, (TaggedText{QByteArray("\x41\x00", 2), Encoding::UTF16LE}));
}

TEST_F(TextFiles, LineEndingsBecomeLineFeedsInTheTextsOwnEncoding) {
    WriteFile(QStringLiteral("utf8"), "a\r\nb\rc\nd");
    WriteFile(QStringLiteral("utf16"), QByteArray("\xFF\xFE", 2) + Framework::Encode(QStringLiteral("a\r\nb\rc"), Encoding::UTF16LE));
    TaggedText text;
    ASSERT_TRUE(FX::ReadContentsSmartVDL(Item(QStringLiteral("utf8")), text, std::nullopt, false, true, false));
    EXPECT_EQ(text.bytes, "a\nb\nc\nd");
    ASSERT_TRUE(FX::ReadContentsSmartVDL(Item(QStringLiteral("utf16")), text, std::nullopt, false, true, false));
    // Line ends must be replaced in whole two-byte units: 0D 00 0A 00 becomes 0A 00. Working byte
    // by byte would leave stray zeros and shift the rest of the text. The label stays UTF-16LE
    // because conversion to UTF-8 is off.
    EXPECT_EQ(text, (TaggedText{Framework::Encode(QStringLiteral("a\nb\nc"), Encoding::UTF16LE), Encoding::UTF16LE}));
    ASSERT_TRUE(FX::ReadContentsSmartVDL(Item(QStringLiteral("utf8")), text, std::nullopt, false, false, false));
    EXPECT_EQ(text.bytes, "a\r\nb\rc\nd") << "left alone when not asked";
}

TEST_F(TextFiles, AMissingFileIsLoggedAndToldOnlyWhenAsked) {
    const QString message = QStringLiteral("The chosen file cannot be read.\n\n"
                                           "ReadContentsSmartVDL() failed as the file was not found or readable.");
    for (const bool showErrors : {false, true}) {
        // Notices and log lines add up over the rounds, so both are emptied to compare exact lists
        // each time.
        mNotices.clear();
        mLog->Clear();
        TaggedText text{"stale", Encoding::UTF8};
        EXPECT_FALSE(FX::ReadContentsSmartVDL(Item(QStringLiteral("missing")), text, std::nullopt, showErrors, true, true));
        // A failed read empties the text and its label, so a caller cannot mistake old content for
        // the file's.
        EXPECT_EQ(text, TaggedText{});
        // The log gets the message in both rounds; the flag decides just whether the user is told
        // as well.
        EXPECT_EQ(mLog->Lines(), QStringList{Logged(message)});
        EXPECT_EQ(mNotices, showErrors ? QStringList{message} : QStringList{});
        EXPECT_FALSE(FX::ReadContentsSmartVDL(std::nullopt, text, std::nullopt, false, true, true));
    }
}

TEST_F(TextFiles, AnythingButAPlainFileIsToldAsAReadFailureAtOnce) {
    MakeFolder(QStringLiteral("folder"));
    // Opening a FIFO for reading normally waits until someone opens it for writing, so a reader
    // that does not check the kind of file first would hang here.
    FifoWatch fifo(Path(QStringLiteral("fifo")));
    ASSERT_TRUE(fifo.Made());
    const QString message = QStringLiteral(
        "The chosen file cannot be read.\n\nPlease ensure you have adequate permissions to access this file.");
    // /dev/null exists and can be opened, which shows that the refusal rests on the kind of file
    // and not on whether opening it works. All three give the same message, a different one from
    // that for a missing file.
    const QStringList paths{Path(QStringLiteral("folder")), Path(QStringLiteral("fifo")),
                            QStringLiteral("/dev/null")};
    for (const QString& path : paths) {
        mNotices.clear();
        TaggedText text{"stale", Encoding::UTF8};
        const auto file = Framework::FolderItem::FromPath(path);
        EXPECT_FALSE(FX::ReadContentsSmartVDL(file, text, std::nullopt, true, true, true)) << path.toStdString();
        EXPECT_EQ(text, TaggedText{}) << path.toStdString();
        EXPECT_EQ(mNotices, QStringList{message}) << path.toStdString();
    }
    EXPECT_FALSE(fifo.Stop()) << "the read waited for someone to write to the FIFO";
}

TEST_F(TextFiles, AFileLargerThanTheLimitIsNotRead) {
    QFile large(Path(QStringLiteral("large")));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte over the limit has to be refused. The same file, cut to exactly the limit further
    // down, has to be read.
    ASSERT_TRUE(large.resize(FX::kMaxTextFileBytes + 1));  // sparse: no disk is used
    large.close();
    TaggedText text;
    EXPECT_FALSE(FX::ReadContentsSmartVDL(Item(QStringLiteral("large")), text, std::nullopt, true, true, true));
    EXPECT_EQ(text, TaggedText{});
    ASSERT_EQ(mNotices.size(), 1);
    EXPECT_TRUE(mNotices[0].startsWith(QStringLiteral("The chosen file cannot be read.\n\n")));

    ASSERT_TRUE(large.resize(FX::kMaxTextFileBytes));
    // Line ends and encoding are left alone here, so the size of the result can be compared with
    // the size of the file.
    EXPECT_TRUE(FX::ReadContentsSmartVDL(Item(QStringLiteral("large")), text, std::nullopt, false, false, false));
    EXPECT_EQ(text.bytes.size(), FX::kMaxTextFileBytes);
}

TEST_F(TextFiles, ACallerMayReadLessThanTheLimit) {
    WriteFile(QStringLiteral("list"), "a\nb\n");
    TaggedText text;
    // The last argument lowers the limit for this call. The file has 4 bytes, so a limit of 4
    // still reads it and a limit of 3 does not: the limit itself is allowed.
    EXPECT_TRUE(FX::ReadContentsSmartVDL(Item(QStringLiteral("list")), text, std::nullopt, false, true, true, 4));
    EXPECT_EQ(text.bytes, "a\nb\n");
    EXPECT_FALSE(FX::ReadContentsSmartVDL(Item(QStringLiteral("list")), text, std::nullopt, false, true, true, 3));
    EXPECT_EQ(text, TaggedText{});
    // Logged although showing errors is off, and the message names the caller's own limit instead
    // of the general one.
    EXPECT_TRUE(mLog->Lines().contains(Logged(QStringLiteral("The chosen file cannot be read.\n\nThe file is larger "
                                                             "than 3 bytes."))));
}

} // namespace
