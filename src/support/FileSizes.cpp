// File sizes and file error texts.
#include <cmath>

#include "FolderItemExtension.h"

namespace FolderItemExtension {
namespace {

// The value rounded to the decimals, integer digits grouped in threes with
// ",", "." before the decimals ("-###,##0" and "-###,##0.0").
QString Grouped(double value, int decimals) {
    // Rounding comes before grouping, so a carry is grouped too: 999.96 with one decimal becomes
    // "1000.0", then "1,000.0".
    const QString digits = QString::number(value, 'f', decimals);
    const qsizetype point = decimals > 0 ? digits.indexOf(u'.') : digits.size();
    QString grouped = digits.mid(point);
    // Works leftwards from the point: "1234567.8" takes "567", "234" and "1", and the comma is
    // left out once start is 0, giving "1,234,567.8".
    for (qsizetype end = point; end > 0; end -= 3) {
        const qsizetype start = std::max<qsizetype>(0, end - 3);
        grouped.prepend(digits.mid(start, end - start));
        if (start > 0) grouped.prepend(u',');
    }
    return grouped;
}

// A row's place in the table decides its mode: mode m reads row m - 2, so rows cannot be reordered
// freely.
struct Unit {
    double divisor;
    int decimals;
    const char* suffix;
};

// Modes 2 to 9.
constexpr Unit kUnits[] = {
    {1e3, 0, " KB"},
    {1024.0, 0, " KiB"},
    {1e6, 1, " MB"},
    {1024.0 * 1024, 1, " MiB"},
    {1e9, 1, " GB"},
    {1024.0 * 1024 * 1024, 1, " GiB"},
    {1e12, 1, " TB"},
    {1024.0 * 1024 * 1024 * 1024, 1, " TiB"},
};

struct ErrorText {
    std::int32_t code;
    const char* headline;
    const char* explanation;
};

constexpr ErrorText kErrorTexts[] = {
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
    // Only exactly -1 gives "--"; other negatives show their magnitude, so Grouped gets no sign to
    // count among the digits.
    const double size = std::fabs(bytes);
    // Mode 0 picks decimal units only, by the unrounded size: 999,999 stays in mode 2 and reads
    // "1,000 KB".
    if (mode == 0) {
        if (size < 1e3) mode = 1;
        else if (size < 1e6) mode = 2;
        else if (size < 1e9) mode = 4;
        else if (size < 1e12) mode = 6;
        else mode = 8;
    }
    if (mode == 1) return Grouped(size, 0) + (size == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    // Keeps the index below within the eight rows. For example, 1,536 bytes in mode 3 is 1.5,
    // shown without decimals.
    if (mode < 2 || mode > 9) return QString();
    const Unit& unit = kUnits[mode - 2];
    return Grouped(size / unit.divisor, unit.decimals) + QLatin1String(unit.suffix);
}

QString RetrieveFolderItemErrMsg(std::int32_t code, bool headlineOnly) {
    for (const ErrorText& text : kErrorTexts) {
        if (text.code != code) continue;
        const QString headline = QString::fromLatin1(text.headline);
        return headlineOnly ? headline : headline + QStringLiteral("\n\n") + QString::fromLatin1(text.explanation);
    }
    // There is no explanation to add here, so headlineOnly makes no difference for an unlisted
    // code.
    return QStringLiteral("Unknown File System Error (Code %1).").arg(code);
}

} // namespace FolderItemExtension
