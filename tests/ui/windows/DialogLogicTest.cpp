// The arithmetic of the message box's layout and the About window's
// copyright notice, without a display.
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "harness/TestEnvironment.h"
#include "ui/windows/ProductInfo.h"
#include "ui/windows/wndAbout.h"
#include "ui/windows/wndMsgBox.h"

namespace {

struct LayoutCase {
    const char* name;
    bool hasHeadline;
    std::int32_t headlineHeight;
    std::int32_t explanationHeight;
    std::int32_t descriptionTop;
    std::int32_t buttonTop;
    std::int32_t windowHeight;
};

class MsgBoxLayout : public ::testing::TestWithParam<LayoutCase> {};

// With a headline, the description starts at 15 + headline height + 8, otherwise at 15. The button
// stands 12 below the description but not above 91, and the window ends 40 below the button's top.
// For heights 34 and 28: 15 + 34 + 8 = 57, 57 + 28 + 12 = 97, 97 + 40 = 137.
TEST_P(MsgBoxLayout, PlacesTheTextsAndTheButtonAndSizesTheWindow) {
    const LayoutCase& c = GetParam();
    const MsgBoxGeometry g = LayoutMsgBoxVDL(c.hasHeadline, c.headlineHeight, c.explanationHeight);
    EXPECT_EQ(g.headerVisible, c.hasHeadline);
    EXPECT_EQ(g.descriptionTop, c.descriptionTop);
    EXPECT_EQ(g.descriptionHeight, c.explanationHeight);
    EXPECT_EQ(g.buttonTop, c.buttonTop);
    EXPECT_EQ(g.windowHeight, c.windowHeight);
    // The cases without a headline still pass a height of 17, which must not move the description.
    // What headerHeight then holds is left open.
    if (c.hasHeadline) {
        EXPECT_EQ(g.headerHeight, c.headlineHeight);
    }
}

// The icon's bottom is at 79: a button never stands higher than 91 and a
// window is never lower than 131.
INSTANTIATE_TEST_SUITE_P(
    Texts, MsgBoxLayout,
    ::testing::Values(LayoutCase{"OneLineHeadlineOnly", true, 17, 0, 40, 91, 131},
                      LayoutCase{"EmptyText", false, 17, 0, 15, 91, 131},
                      LayoutCase{"ExplanationWithoutHeadline", false, 17, 14, 15, 91, 131},
                      LayoutCase{"ExplanationEndingAtTheIconsBottom", true, 17, 39, 40, 91, 131},
                      LayoutCase{"ExplanationEndingBelowTheIcon", true, 17, 40, 40, 92, 132},
                      LayoutCase{"TwoLinesEach", true, 34, 28, 57, 97, 137},
                      LayoutCase{"LongExplanationHasNoLimit", true, 17, 1200, 40, 1252, 1292}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

struct NoticeCase {
    const char* name;
    QString notice;
    int year;
    QString shown;
};

class CopyrightNotice : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(CopyrightNotice, TakesTheYearOfTheDay) {
    const NoticeCase& c = GetParam();
    // Midday on the first of June is far from either end of the year, so no time zone can shift
    // the date into another year.
    const QDateTime day(QDate(c.year, 6, 1), QTime(12, 0));
    EXPECT_EQ(CopyrightNoticeVDL(c.notice, day), c.shown);
}

// A span closes only when the year before the hyphen is the current one: in 2026,
// "2025-[THIS_YEAR]" gives "2025-2026" but "2026-[THIS_YEAR]" gives "2026". Years are padded to
// four digits, the token is case-sensitive, and the carriage return between lines is kept.
INSTANTIATE_TEST_SUITE_P(
    Templates, CopyrightNotice,
    ::testing::Values(
        NoticeCase{"EndOfASpan", "Copyright 2026-[THIS_YEAR] us.\rAll rights reserved.", 2031,
                   "Copyright 2026-2031 us.\rAll rights reserved."},
        NoticeCase{"ASpanWithinItsFirstYearIsThatYear", "Copyright 2026-[THIS_YEAR] us.", 2026, "Copyright 2026 us."},
        NoticeCase{"OnlyTheSpanOfThisYearCloses", "2025-[THIS_YEAR], 2026-[THIS_YEAR]", 2026, "2025-2026, 2026"},
        NoticeCase{"EveryToken", "[THIS_YEAR] and [THIS_YEAR]", 2040, "2040 and 2040"},
        NoticeCase{"NoTokenIsShownUnchanged", "Copyright 2026 us.", 2031, "Copyright 2026 us."},
        NoticeCase{"AtLeastFourDigits", "[THIS_YEAR]", 987, "0987"},
        NoticeCase{"OnlyTheExactToken", "[this_year] [THIS_YEAR", 2031, "[this_year] [THIS_YEAR"}),
    [](const ::testing::TestParamInfo<NoticeCase>& info) { return std::string(info.param.name); });

// The About window's notice names the holder and the licences of LICENSE,
// and in the year LICENSE was written gives that year once.
TEST(ProductNotice, AgreesWithTheLicenceFile) {
    QFile licence(TestEnvironment::SourceDir() + QStringLiteral("/LICENSE"));
    ASSERT_TRUE(licence.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(licence.readAll());
    const QRegularExpressionMatch line =
        QRegularExpression(QStringLiteral("^Copyright \\(C\\) (\\d{4}) (.+)$"), QRegularExpression::MultilineOption)
            .match(text);
    ASSERT_TRUE(line.hasMatch()) << "LICENSE names its holder";
    const int year = line.captured(1).toInt();
    const QString holder = line.captured(2).trimmed();

    const QString template_ = QString::fromUtf8(ProductInfo::kCopyrightTemplate);
    const QString thatYear = CopyrightNoticeVDL(template_, QDateTime(QDate(year, 3, 1), QTime(9, 0)));
    const QStringList lines = thatYear.split(u'\r');
    EXPECT_EQ(lines.value(0), QStringLiteral("Copyright \u00a9 %1 %2").arg(year).arg(holder));
    // An unclosed span would show the year twice, as in "2026-2026".
    EXPECT_EQ(thatYear.count(QString::number(year)), 1) << thatYear.toStdString();
    EXPECT_FALSE(thatYear.contains(QStringLiteral("rights reserved"), Qt::CaseInsensitive));
    EXPECT_TRUE(text.contains(QStringLiteral("GPL-3.0-or-later")));
    EXPECT_TRUE(thatYear.contains(QStringLiteral("GPL-3.0-or-later"))) << "the program's licence";
    // The two texts spell this licence differently: LICENSE has the hyphenated identifier, the
    // notice the form with spaces.
    EXPECT_TRUE(text.contains(QStringLiteral("CC-BY-SA-4.0")));
    EXPECT_TRUE(thatYear.contains(QStringLiteral("CC BY-SA 4.0"))) << "the art's licence";

    // Three years on, the span must open: a first year of 2026 would read 2026-2029.
    const QString later = CopyrightNoticeVDL(template_, QDateTime(QDate(year + 3, 3, 1), QTime(9, 0)));
    EXPECT_EQ(later.split(u'\r').value(0), QStringLiteral("Copyright \u00a9 %1-%2 %3").arg(year).arg(year + 3).arg(holder));
}

} // namespace
