// The popup menu with tagged rows: rows added with a tag, and the selection
// by tag or by text with its fallback.
#include "TextControlsFixture.h"
#include "ui/controls/PopupMenuVDL.h"

namespace {

// One selection and its expected row. The value is sought among the tags or the texts, depending
// on byTag. If it is not found, the fallback is a row index, or a second value to search for when
// searchFallback is set. A selected of -1 means no row.
struct SelectionCase {
    const char* name;
    std::vector<std::pair<const char*, QVariant>> rows;
    QVariant value;
    bool byTag;
    QVariant fallback;
    bool searchFallback;
    int selected;
};

class PopupSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(PopupSelection, SelectsTheFirstMatchOrTheFallback) {
    const SelectionCase c = GetParam();
    PopupMenuVDL popup;
    for (const auto& [text, tag] : c.rows)
        popup.AddRowWithTagVDL(QLatin1String(text), tag);
    // Starts from row 0 where there is one, so an expected -1 proves that the call cleared the
    // selection and did not just leave it alone.
    popup.setCurrentIndex(popup.count() > 0 ? 0 : -1);
    popup.SetPopupSelectionVDL(c.value, c.byTag, c.fallback, c.searchFallback);
    EXPECT_EQ(popup.ListIndex(), c.selected);
}

// The last two rows share tag 3, so a search for it has two matches, and row 2, the lower one,
// must win.
const std::vector<std::pair<const char*, QVariant>> kSpeeds = {
    {"Slow", 1}, {"Normal", 2}, {"Fast", 3}, {"Also fast", 3}};

// Tag 9 is in no row, so those cases turn to the fallback. Fallback 1 with the search on means tag
// 1, found in row 0; an index fallback of 7 lies outside the four rows and selects nothing. A
// searched fallback looks where the first search did: with byTag false, "slow" is compared with
// the texts and finds "Slow" in row 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupSelection,
    ::testing::Values(SelectionCase{"ByTag", kSpeeds, 2, true, -1, false, 1},
                      SelectionCase{"EqualTagsTakeTheLowestRow", kSpeeds, 3, true, -1, false, 2},
                      SelectionCase{"ARealFindsAnIntegerTag", kSpeeds, 3.0, true, -1, false, 2},
                      SelectionCase{"ByText", kSpeeds, QStringLiteral("Fast"), false, -1, false, 2},
                      SelectionCase{"TextIgnoresCase", kSpeeds, QStringLiteral("NORMAL"), false, -1, false,
                                    1},
                      SelectionCase{"ANumberAsText", {{"1", 10}, {"2", 20}}, 2, false, -1, false, 1},
                      SelectionCase{"FallbackIndex", kSpeeds, 9, true, 0, false, 0},
                      SelectionCase{"FallbackMinusTwoSelectsNothing", kSpeeds, 9, true, -2, false, -1},
                      SelectionCase{"FallbackMinusOneSelectsNothing", kSpeeds, 9, true, -1, false, -1},
                      SelectionCase{"FallbackIndexOutsideSelectsNothing", kSpeeds, 9, true, 7, false, -1},
                      SelectionCase{"SearchedFallbackFound", kSpeeds, 9, true, 1, true, 0},
                      SelectionCase{"SearchedFallbackByText", kSpeeds, QStringLiteral("Turbo"), false,
                                    QStringLiteral("slow"), true, 0},
                      SelectionCase{"SearchedFallbackNotFound", kSpeeds, 9, true, 8, true, -1},
                      SelectionCase{"EmptyPopupWithSearchedFallback", {}, 1, true, 1, true, -1},
                      SelectionCase{"EmptyPopupWithIndexFallback", {}, 1, true, 0, false, -1}),
    CaseName());

// A tag comes back with the type it was added with, a number in one row and a text in the other,
// so one popup can mix them.
TEST(PopupMenu, RowsKeepTheirTags) {
    PopupMenuVDL popup;
    popup.AddRowWithTagVDL(QStringLiteral("Fast"), 3);
    popup.AddRowWithTagVDL(QStringLiteral("Slow"), QStringLiteral("s"));
    ASSERT_EQ(popup.ListCount(), 2);
    EXPECT_EQ(popup.itemText(0), QStringLiteral("Fast"));
    EXPECT_EQ(popup.RowTag(0), QVariant(3));
    EXPECT_EQ(popup.RowTag(1), QVariant(QStringLiteral("s")));
}

} // namespace
