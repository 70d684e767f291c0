// Byte counts and file error codes as text.
#include <gtest/gtest.h>

#include "support/FolderItemExtension.h"

namespace {

namespace FX = FolderItemExtension;

// The count is a double because the table goes up to 5000000000000000, far beyond 32 bits; a
// double still holds whole numbers of that size exactly.
struct SizeCase {
    double bytes;
    std::int32_t mode;
    const char* text;
};

// Whole numbers are written for bytes, KB and KiB, one decimal for the larger units, and a comma
// between thousands. The sign is dropped, so -2048 reads "2 KB", except for -1, which is tested
// for before the mode: even the invalid mode 10 gives "--" for it.
TEST(FormatFileSize, WritesEachModesUnit) {
    // Choosing the unit before rounding shows at the edges: 999999 is below 1000000 and so stays
    // in KB, where 999.999 rounds to "1,000 KB". TB is the largest unit, so 5000000000000000
    // becomes "5,000.0 TB". In a fixed unit a small count can round to nothing: 1 byte in mode 2
    // is "0 KB", while 2047 / 1024 rounds up to "2 KiB".
    const SizeCase cases[] = {
        // automatic, by steps of 1000, the unit chosen before rounding
        {0, 0, "0 bytes"},
        {1, 0, "1 byte"},
        {999, 0, "999 bytes"},
        {1000, 0, "1 KB"},
        {999999, 0, "1,000 KB"},
        {1000000, 0, "1.0 MB"},
        {1234567890, 0, "1.2 GB"},
        {999999999999.0, 0, "1,000.0 GB"},
        {5000000000000000.0, 0, "5,000.0 TB"},
        {-2048, 0, "2 KB"},
        // fixed units
        {1536, 1, "1,536 bytes"},
        {1, 1, "1 byte"},
        {0, 1, "0 bytes"},
        {1234567, 1, "1,234,567 bytes"},
        {1, 2, "0 KB"},
        {1536000, 2, "1,536 KB"},
        {1024, 3, "1 KiB"},
        {2047, 3, "2 KiB"},
        {2500000, 4, "2.5 MB"},
        {1572864, 5, "1.5 MiB"},
        {3000000000.0, 6, "3.0 GB"},
        {3221225472.0, 7, "3.0 GiB"},
        {1234000000000000.0, 8, "1,234.0 TB"},
        {1099511627776.0, 9, "1.0 TiB"},
        {-5000, 1, "5,000 bytes"},
        // outside the modes
        {1000, 10, ""},
        {1000, -2, ""},
        // -1 means unknown, in every mode
        {-1, 0, "--"},
        {-1, 4, "--"},
        {-1, 10, "--"},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(FX::FormatFileSize(c.bytes, c.mode), QString::fromUtf8(c.text)) << c.bytes << " in mode " << c.mode;
}

TEST(RetrieveFolderItemErrMsg, GivesTheHeadlineABlankLineAndTheExplanation) {
    // These numbers are separate from the socket codes: 103 means too little memory here and a
    // failed name lookup in ErrorCodeHandler. A code must therefore go to the function that
    // belongs to its source.
    const struct {
        std::int32_t code;
        const char* headline;
        const char* explanation;
    } cases[] = {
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
    for (const auto& c : cases) {
        const QString headline = QString::fromUtf8(c.headline);
        // The second argument set to true leaves out the blank line as well as the explanation, so
        // the short form has no trailing newline.
        EXPECT_EQ(FX::RetrieveFolderItemErrMsg(c.code, false), headline + "\n\n" + QString::fromUtf8(c.explanation));
        EXPECT_EQ(FX::RetrieveFolderItemErrMsg(c.code, true), headline);
    }
}

TEST(RetrieveFolderItemErrMsg, AnUnknownCodeGivesOneLine) {
    // An unknown code has no explanation, so both forms must agree. 0 counts as unknown too, and
    // 106 is the first number after the known ones.
    for (const bool headlineOnly : {false, true}) {
        EXPECT_EQ(FX::RetrieveFolderItemErrMsg(0, headlineOnly), QStringLiteral("Unknown File System Error (Code 0)."));
        EXPECT_EQ(FX::RetrieveFolderItemErrMsg(-43, headlineOnly),
                  QStringLiteral("Unknown File System Error (Code -43)."));
        EXPECT_EQ(FX::RetrieveFolderItemErrMsg(106, headlineOnly),
                  QStringLiteral("Unknown File System Error (Code 106)."));
    }
}

} // namespace
