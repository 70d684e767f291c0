#pragma once
// The shape of an HTML text, measured in one pass before Qt lays it out:
// how many elements, how deeply they nest, how deeply tables nest and how
// many cells they hold, how many style rules there are, and the longest
// run of text without a blank. Qt's text layout grows steeply with each of
// these (nested tables by a factor per level, style rules with every
// element, an unbroken word with the square of its length), so a page from
// outside is laid out only when its shape is within kLimits; else it is
// shown as its plain text, which lays out in time linear in its length.
//
// The scan is tolerant, as browsers are: it reads any text, and where HTML
// leaves an end tag out (li, p, td, tr, ...) it counts as HTML does, or
// more, never less.
#include <QString>
#include <QStringView>
#include <cstdint>

namespace HTMLShape {

// What is measured of a page.
struct Measures {
    qsizetype characters = 0;
    qsizetype elements = 0;
    qsizetype depth = 0;
    qsizetype tableDepth = 0;
    qsizetype tableCells = 0;
    qsizetype styleRules = 0;
    qsizetype wordLength = 0;
};

// Within these, Qt lays a page out in a small fraction of a second.
inline constexpr Measures kLimits{128 * 1024, 4000, 64, 3, 500, 200, 2000};

struct Shape : Measures {
    // Set once a measure went past its limit; the scan then stops, so the
    // other measures may be short of the whole text's.
    bool beyond = false;
};

// Measures the HTML, stopping at the first measure past the limits.
Shape Measure(QStringView html, const Measures& limits = kLimits);

// The text a reader sees: tags dropped (and the content of head, script,
// style and title), a line break for each block, the entities read,
// blanks folded as HTML folds them, at most one empty line in a row, and a
// break opportunity (U+200B) in every run of longer than breakEvery
// characters without a blank.
// The text stops once it is longer than most characters (0: no limit).
QString PlainText(QStringView html, qsizetype breakEvery = 1000, qsizetype most = 0);

} // namespace HTMLShape
