// The shape of an HTML text as the viewer measures it before Qt sees it,
// and the plain text it falls back to.
#include <QString>
#include <gtest/gtest.h>

#include "ui/controls/HTMLShape.h"

namespace {

QString Repeat(const QString& piece, int times) { return piece.repeated(times); }

// Puts depth copies of open before the inner text and as many copies of close after it, so close
// must name its end tags in the reverse order of open. Five levels of a ul holding an li make ten
// elements, ten deep.
QString Nested(const QString& open, const QString& close, int depth, const QString& inside = QStringLiteral("x")) {
    return Repeat(open, depth) + inside + Repeat(close, depth);
}

// A table of r rows and c columns has 1 + r + r * c elements: 3 by 4 gives 1 + 3 + 12 = 16, which
// the flat table case expects. Its depth stays 3 as it grows, so it can pass the cell limit
// without nearing the depth limit.
QString Table(int rows, int columns) {
    return QStringLiteral("<table>") +
           Repeat(QStringLiteral("<tr>") + Repeat(QStringLiteral("<td>x</td>"), columns) + QStringLiteral("</tr>"),
                  rows) +
           QStringLiteral("</table>");
}

// Rows are filled by position with six numbers side by side, so a field added or moved here must
// be added or moved in the rows too; the compiler would not notice two counts swapped.
struct ShapeCase {
    const char* name;
    QString html;
    // Void and self-closing elements count here but do not deepen the text: p, br, img, hr and
    // span give 5 elements at depth 1.
    qsizetype elements;
    qsizetype depth;
    qsizetype tableDepth;
    // Summed over the whole text, not per table: three nested tables of one cell give 3.
    qsizetype tableCells;
    qsizetype styleRules;
    // The longest run of text without a break. Block tags end a run and inline tags do not, so fg
    // followed by a bold hij counts as 5; the text of scripts and styles is left out.
    qsizetype wordLength;
};

TEST(HTMLShape, CountsAsTheHTMLIsBuilt) {
    // Where end tags are omitted, a new item, row or cell must close the one before it. Four open
    // rows of two open cells then give 1 + 4 + 8 = 13 elements at depth 3; without that closing
    // the depth would grow with each tag.
    const ShapeCase cases[] = {
        {"paragraphs", QStringLiteral("<p>one two</p><p>three</p>"), 2, 1, 0, 0, 0, 5},
        {"nested lists", Nested(QStringLiteral("<ul><li>"), QStringLiteral("</li></ul>"), 5), 10, 10, 0, 0, 0, 1},
        // HTML leaves these end tags out; the next one closes the last.
        {"open items", QStringLiteral("<ul>") + Repeat(QStringLiteral("<li>a"), 30) + QStringLiteral("</ul>"), 31, 2, 0,
         0, 0, 1},
        {"open paragraphs", Repeat(QStringLiteral("<p>a"), 30), 30, 1, 0, 0, 0, 1},
        {"open cells and rows",
         QStringLiteral("<table>") + Repeat(QStringLiteral("<tr><td>a<td>b"), 4) + QStringLiteral("</table>"), 13, 3, 1,
         8, 0, 1},
        {"nested tables", Nested(QStringLiteral("<table><tr><td>"), QStringLiteral("</td></tr></table>"), 3), 9, 9, 3,
         3, 0, 1},
        {"flat table", Table(3, 4), 16, 3, 1, 12, 0, 1},
        {"void and self-closing", QStringLiteral("<p>a<br>b<img src=x><hr/><span/>c</p>"), 5, 1, 0, 0, 0, 1},
        {"quoted >", QStringLiteral("<p title=\"a > b\" data-x='<td>'>text</p>"), 1, 1, 0, 0, 0, 4},
        {"comments and declarations",
         QStringLiteral("<!DOCTYPE html><!-- <table><td> --><?xml x?><p>a</p>"), 1, 1, 0, 0, 0, 1},
        {"style rules", QStringLiteral("<style>p { color: red } b{x:y} <td></style><p>a</p>"), 2, 1, 0, 0, 2, 1},
        {"script text", QStringLiteral("<script>if (a<b) { <table> }</script>z"), 1, 0, 0, 0, 0, 1},
        {"a lone <", QStringLiteral("<p>1 < 2 <3</p>"), 1, 1, 0, 0, 0, 2},
        {"case of names", QStringLiteral("<TABLE><TR><TD>x</td></tr></table>"), 3, 3, 1, 1, 0, 1},
        {"unknown end tags", QStringLiteral("<div></span></p>x</div>"), 1, 1, 0, 0, 0, 1},
        {"blocks break words", QStringLiteral("<p>abc</p><p>de</p>fg<b>hij</b>"), 3, 1, 0, 0, 0, 5},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HTMLShape::Shape shape = HTMLShape::Measure(c.html);
        // Measuring stops once a limit is passed, so the counts below are complete only while the
        // row stays within the limits.
        EXPECT_FALSE(shape.beyond);
        // The source is counted as it stands, tags included, so this needs no column of its own.
        EXPECT_EQ(shape.characters, c.html.size());
        EXPECT_EQ(shape.elements, c.elements);
        EXPECT_EQ(shape.depth, c.depth);
        EXPECT_EQ(shape.tableDepth, c.tableDepth);
        EXPECT_EQ(shape.tableCells, c.tableCells);
        EXPECT_EQ(shape.styleRules, c.styleRules);
        EXPECT_EQ(shape.wordLength, c.wordLength);
    }
}

// Each limit, met and passed by one; a page of the program's own kind is
// well within all of them.
TEST(HTMLShape, EachLimitIsMetAndPassed) {
    // The texts are sized from the limits, so they follow a changed limit. A row that meets one
    // limit must still fit under the others: a one-letter paragraph takes 8 characters for its one
    // element, and n cells in a single row make n + 2 elements.
    const HTMLShape::Measures limits = HTMLShape::kLimits;
    const QString div = QStringLiteral("<div>");
    const QString tables = QStringLiteral("<table><tr><td>");
    const struct {
        const char* name;
        QString within;
        // The flag says that some limit was passed, not which one. Pairing this text with one a
        // unit smaller that still fits ties the answer to the limit the row is named for.
        QString beyond;
    } cases[] = {
        {"characters", Repeat(QStringLiteral("a "), int(limits.characters / 2)), QString(limits.characters + 1, u' ')},
        {"elements", Repeat(QStringLiteral("<p>a</p>"), int(limits.elements)),
         Repeat(QStringLiteral("<p>a</p>"), int(limits.elements + 1))},
        {"depth", Nested(div, QStringLiteral("</div>"), int(limits.depth)),
         Nested(div, QStringLiteral("</div>"), int(limits.depth + 1))},
        {"table depth", Nested(tables, QStringLiteral("</td></tr></table>"), int(limits.tableDepth)),
         Nested(tables, QStringLiteral("</td></tr></table>"), int(limits.tableDepth + 1))},
        {"table cells", Table(1, int(limits.tableCells)), Table(1, int(limits.tableCells + 1))},
        {"style rules", QStringLiteral("<style>%1</style>").arg(Repeat(QStringLiteral("p{}"), int(limits.styleRules))),
         QStringLiteral("<style>%1</style>").arg(Repeat(QStringLiteral("p{}"), int(limits.styleRules + 1)))},
        {"word length", QString(limits.wordLength, u'w'), QString(limits.wordLength + 1, u'w')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(HTMLShape::Measure(c.within).beyond);
        EXPECT_TRUE(HTMLShape::Measure(c.beyond).beyond);
    }
    // Nine elements before the table and 51 in it make 60, at most 5 deep, with 40 cells and one
    // style rule.
    EXPECT_FALSE(HTMLShape::Measure(QStringLiteral("<html><head><title>Update Available</title><style type='text/css'>"
                                                   "body {font-family:Verdana;}</style></head><body><h2>1.3</h2>"
                                                   "<ul><li>New levels<li>Faster lanes</ul>") +
                                    Table(10, 4) + QStringLiteral("</body></html>"))
                     .beyond);
}

// A text far past a limit is given up early, not read to its end.
TEST(HTMLShape, StopsAtTheFirstLimitPassed) {
    const HTMLShape::Measures limits = HTMLShape::kLimits;
    const HTMLShape::Shape deep = HTMLShape::Measure(Nested(QStringLiteral("<div>"), QStringLiteral("</div>"), 5000));
    EXPECT_TRUE(deep.beyond);
    // Each div adds one to both counts, so both stand at the limit plus one when measuring stops.
    // Reading on would give 5000.
    EXPECT_EQ(deep.depth, limits.depth + 1);
    EXPECT_EQ(deep.elements, limits.depth + 1);
}

TEST(HTMLShape, PlainTextIsWhatAReaderSees) {
    const struct {
        const char* name;
        QString html;
        // Runs of white space become one space, cells are parted by a space and rows by a line,
        // and four line breaks in a row leave one empty line. Unknown or unfinished entities stay
        // as written, while numbers that name no character become U+FFFD. Decoded text may look
        // like tags again, so it must be shown as plain text, not as HTML.
        QString text;
    } cases[] = {
        {"blocks", QStringLiteral("<p>One  two\n three</p><p>Four</p>"), QStringLiteral("One two three\nFour")},
        {"items", QStringLiteral("<ul><li>a<li>b</ul>c"), QStringLiteral("a\nb\nc")},
        {"line breaks", QStringLiteral("a<br>b<br><br><br><br>c"), QStringLiteral("a\nb\n\nc")},
        {"inline", QStringLiteral("<b>bold</b> and <i>it</i>al"), QStringLiteral("bold and ital")},
        {"cells", QStringLiteral("<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"),
         QStringLiteral("a b\nc")},
        {"entities", QStringLiteral("1 &lt; 2 &amp;&amp; 3 &gt; 2 &quot;q&quot; &apos;s&#39; &#x41;&#66;&nbsp;x"),
         QStringLiteral("1 < 2 && 3 > 2 \"q\" 's' AB x")},
        {"odd entities", QStringLiteral("&bogus; &#0; &#xD800; &#x110000; &amp"),
         QStringLiteral("&bogus; \uFFFD \uFFFD \uFFFD &amp")},
        {"hidden parts",
         QStringLiteral("<html><head><title>T</title><style>p{}</style><meta x></head><body><script>a<b</script>"
                        "<p>seen</p></body></html>"),
         QStringLiteral("seen")},
        {"head left open", QStringLiteral("<head><title>T</title><body>shown"), QStringLiteral("shown")},
        {"comments", QStringLiteral("a<!-- <p>no</p> -->b<!DOCTYPE html>c"), QStringLiteral("abc")},
        {"lone <", QStringLiteral("1 < 2"), QStringLiteral("1 < 2")},
        {"markup as text", QStringLiteral("&lt;table&gt;"), QStringLiteral("<table>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HTMLShape::PlainText(c.html), c.text);
    }
}

TEST(HTMLShape, PlainTextStopsPastItsMost) {
    // Here 1000 is the longest unbroken run and 10 the most characters wanted. The text stops just
    // past that most, so a length above it tells the caller that it was cut: three paragraphs give
    // 3 + 1 + 3 + 1 + 3 = 11, or 12 with a closing line break.
    const QString text = HTMLShape::PlainText(QStringLiteral("<p>abc</p>").repeated(100000), 1000, 10);
    EXPECT_GT(text.size(), 10);
    EXPECT_LE(text.size(), 12);
    EXPECT_TRUE(text.startsWith(QStringLiteral("abc\nabc\nabc")));
}

TEST(HTMLShape, ALongRunGetsPlacesToBreak) {
    // The 2500 letters get a ZERO WIDTH SPACE after 1000 and after 2000, leaving 500. The space
    // starts the count afresh, so the 900 letters after it stay whole.
    const QString text = HTMLShape::PlainText(QString(2500, u'w') + QStringLiteral(" ") + QString(900, u'v'), 1000);
    EXPECT_EQ(text, QString(1000, u'w') + QChar(0x200B) + QString(1000, u'w') + QChar(0x200B) + QString(500, u'w') +
                        QStringLiteral(" ") + QString(900, u'v'));
}

} // namespace
