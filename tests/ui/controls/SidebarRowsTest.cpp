// The sidebar list's rows and records, bounds, indents, hit testing,
// selection handling and columns.
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "SidebarFixture.h"
#include "platform/app/Exceptions.h"

using namespace ControlsKit;

namespace {

// --- Records ---

TEST_F(Sidebar, RowsAddedPlainlyCarryPlainRecords) {
    list->AddRow({QStringLiteral("one"), QStringLiteral("1")});
    list->AddFolder(QStringLiteral("folder"));
    // Inserting at 0 moves the two earlier rows down, so the plain row is then row 1 and the
    // folder row 2.
    list->InsertRow(0, QStringLiteral("first"), 7);
    ASSERT_EQ(list->ListCount(), 3);
    EXPECT_EQ(Rows(), (QStringList{"first", "one", "folder"}));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // The qualified call reads the framework's tag, where the list keeps its own record for
        // the row. The list's RowTag returns the user's tag from that record, so the two calls
        // give different values.
        EXPECT_TRUE(list->Framework::Listbox::RowTag(row).value<SidebarListboxDataPtr>())
            << "in the framework's tag";
        EXPECT_FALSE(list->RowIsHeader(row));
        EXPECT_FALSE(list->RowTag(row).isValid());
        EXPECT_FALSE(list->RowShowCount(row));
        EXPECT_EQ(list->RowCountBoxValue(row), 0);
        EXPECT_EQ(list->RowPictureRetina(row), nullptr);
        EXPECT_EQ(list->RowTextColor(row), QColor(Qt::black));
        EXPECT_FALSE(list->UseAltRowTextColor(row));
    }
    EXPECT_EQ(list->RowTypeForIndex(1), 0);
    EXPECT_EQ(list->RowTypeForIndex(2), 1);
    EXPECT_EQ(list->Cell(1, 1), QStringLiteral("1"));
    EXPECT_EQ(list->CellAlignmentOffset(0, 0), 7) << "the indent of an inserted row";
    EXPECT_EQ(list->CellAlignmentOffset(1, 0), 0);
}

TEST_F(Sidebar, TheSmartOperationsGiveTheirRecordsAndIndents) {
    const PictureVDLPtr icon = Pair(16, 16, 0xFF0000, 0x0000FF);
    list->AddRowSmartVDL(QStringLiteral("row"), false, 5, icon, 3);
    list->AddFolderSmartVDL(QStringLiteral("folder"), true, QStringLiteral("f"), nullptr, 4);
    // The rows are now top, row, folder. The next insertion at 1 puts the folder "second" between
    // the first two.
    list->InsertRowSmartVDL(0, QStringLiteral("top"), true, 9, nullptr, 2);
    list->InsertFolder(1, QStringLiteral("second"), false, 8, icon, 6);
    EXPECT_EQ(Rows(), (QStringList{"top", "second", "row", "folder"}));
    // Listed in the final row order, not in the order of the calls above.
    const struct {
        bool header;
        int type;
        QVariant tag;
        PictureVDLPtr picture;
        int indent;
    } expected[] = {
        {true, 0, 9, nullptr, 2}, {false, 1, 8, icon, 6}, {false, 0, 5, icon, 3}, {true, 1, "f", nullptr, 4}};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(list->RowIsHeader(row), expected[row].header);
        EXPECT_EQ(list->RowTypeForIndex(row), expected[row].type);
        EXPECT_EQ(list->RowTag(row), expected[row].tag);
        EXPECT_EQ(list->RowPictureRetina(row), expected[row].picture);
        EXPECT_EQ(list->CellAlignmentOffset(row, 0), expected[row].indent);
    }
}

TEST_F(Sidebar, TheFrameworksOwnThreeArgumentFolderInsertionDoesNothing) {
    Fill({"a"});
    // The call goes through a base pointer so that the three-argument form of Framework::Listbox
    // is chosen instead of the list's own form with five.
    Framework::Listbox* base = list;
    base->InsertFolder(0, QStringLiteral("x"), 0);
    EXPECT_EQ(Rows(), QStringList{"a"});
}

TEST_F(Sidebar, RowTagsAreTheUsersAndTravelWithTheirRowsThroughASort) {
    Fill({"b", "a", "c"});
    // The tags are made from the cell texts, so after the sort each row can be checked against its
    // own tag.
    for (int row = 0; row < 3; ++row)
        list->SetRowTag(row, QStringLiteral("tag-") + list->Cell(row, 0));
    EXPECT_EQ(list->RowTag(1), QVariant(QStringLiteral("tag-a")));
    // Setting a user's tag must change the record and not replace it, or the header flag, count
    // and picture kept there would be lost.
    EXPECT_TRUE(list->Framework::Listbox::RowTag(1).value<SidebarListboxDataPtr>()) << "the record stays";
    // Sort() works on the sorted column, so that column is set first.
    list->SetSortedColumn(0);
    list->Sort();
    EXPECT_EQ(Rows(), (QStringList{"a", "b", "c"}));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->RowTag(row).toString(), "tag-" + list->Cell(row, 0));
}

TEST_F(Sidebar, ARowOutsideTheListFailsAsTheFrameworksAccessDoes) {
    Fill({"a"});
    // Row 1 equals the row count and is the first index past the end; -1 covers the other side.
    EXPECT_THROW(list->RowIsHeader(1), Framework::OutOfBoundsException);
    EXPECT_THROW(list->RowTag(-1), Framework::OutOfBoundsException);
}

TEST(SidebarOpening, RowsTheLayoutGaveGetFreshPlainRecordsWhenTheListOpens) {
    QWidget holder;
    // The holder is not shown yet, so the list has not opened and can still be given rows as a
    // layout would. The holder owns it as its parent.
    auto* list = new SidebarListbox(&holder);
    list->Framework::Listbox::AddRow({QStringLiteral("from the layout")});
    // A foreign value takes the place where the record belongs. Opening must replace it, so the
    // user's tag read afterwards is not valid.
    list->Framework::Listbox::SetRowTag(0, QStringLiteral("something else"));
    list->Framework::Listbox::AddRow({QStringLiteral("second")});
    // Opening also resets the highlight row, from 1 back to -1.
    list->SetHighlightRow(1);
    int opens = 0;
    QObject::connect(list, &SidebarListbox::Open, [&] {
        ++opens;
        // Checked inside the handler because user code may already ask for header flags or tags in
        // Open.
        EXPECT_TRUE(list->Framework::Listbox::RowTag(1).value<SidebarListboxDataPtr>())
            << "records before Open";
    });
    holder.show();
    EXPECT_EQ(opens, 1);
    EXPECT_FALSE(list->RowIsHeader(0));
    EXPECT_FALSE(list->RowTag(0).isValid());
    EXPECT_EQ(list->GetHighlightRow(), -1);
}

TEST(SidebarOpening, AListWithoutRowsOpensEmpty) {
    QWidget holder;
    auto* list = new SidebarListbox(&holder);
    holder.show();
    EXPECT_EQ(list->ListCount(), 0);
    // Opening with no rows must leave the list ready: a row added afterwards still gets its
    // record.
    list->AddRow({QStringLiteral("later")});
    EXPECT_TRUE(list->Framework::Listbox::RowTag(0).value<SidebarListboxDataPtr>());
}

TEST_F(Sidebar, ARowWithoutARecordCountsAsAPlainRow) {
    // The framework's own AddRow makes no record, and the list is not opened again afterwards. The
    // readers must then fall back to the values of a plain row.
    list->Framework::Listbox::AddRow({QStringLiteral("bare")});
    EXPECT_FALSE(list->RowIsHeader(0));
    EXPECT_EQ(list->RowTypeForIndex(0), 0);
    // Setting the tag must work although no record was there before, and the value must be
    // readable afterwards.
    list->SetRowTag(0, 4);
    EXPECT_EQ(list->RowTag(0), QVariant(4));
}

TEST_F(Sidebar, DeletingAllRowsScrollsBackToTheTop) {
    for (int i = 0; i < 30; ++i)
        list->AddRow({QString::number(i)});
    list->SetScrollPosition(12);
    ASSERT_EQ(list->ScrollPosition(), 12);
    list->DeleteAllRows();
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->ScrollPosition(), 0);
    // A second call on the empty list must be harmless.
    list->DeleteAllRows();
    EXPECT_EQ(list->ListCount(), 0);
}

TEST_F(Sidebar, RemovingTheLastRowKeepsTheScrollPositionWithinTheRows) {
    for (int i = 0; i < 30; ++i)
        list->AddRow({QString::number(i)});
    // 100 is beyond the end of 30 rows, so the list limits it. The position is read back because
    // it depends on how many rows are visible.
    list->SetScrollPosition(100);
    const int end = list->ScrollPosition();
    ASSERT_GT(end, 0);
    // With the list scrolled to its end, one row fewer may shorten the range. The position must
    // not grow or pass the row count.
    list->RemoveRow(29);
    EXPECT_LE(list->ScrollPosition(), list->ListCount());
    EXPECT_LE(list->ScrollPosition(), end);
    EXPECT_EQ(list->ListCount(), 29);
}

TEST_F(Sidebar, ACustomRowIconWinsOverTheRecordsPicture) {
    const PictureVDLPtr own = Pair(16, 16, 0xFF0000, 0x0000FF);
    const PictureVDLPtr custom = Pair(8, 8, 0x00FF00, 0x00FF00);
    list->AddRowSmartVDL(QStringLiteral("a"), false, QVariant(), own, 0);
    list->AddRowSmartVDL(QStringLiteral("b"), false, QVariant(), own, 0);
    int asked = 0;
    // The icon is passed by reference. The handler changes it for row 0 only, so row 1 keeps the
    // picture of its record.
    QObject::connect(list, &SidebarListbox::GetCustomRowIcon, [&](std::int32_t row, PictureVDLPtr& icon) {
        ++asked;
        if (row == 0) icon = custom;
    });
    EXPECT_EQ(list->RowPictureRetina(0), custom);
    EXPECT_EQ(list->RowPictureRetina(1), own);
    // Two reads give two calls, so the answer is not remembered. A handler may therefore return a
    // different icon each time, but it should be quick.
    EXPECT_EQ(asked, 2) << "asked at every read";
    list->SetRowPictureRetina(1, custom);
    EXPECT_EQ(list->RowPictureRetina(1), custom) << "at once";
}

TEST_F(Sidebar, BoundsTests) {
    Fill({"a", "b"});
    list->SetColumnCount(3);
    struct Case {
        int row, column;
        bool rowIn, columnIn;
    };
    // With two rows and three columns, valid indexes are 0 to 1 and 0 to 2. A cell is inside only
    // if both are, so row 1 with column -1 is outside.
    for (const Case c : {Case{0, 0, true, true}, Case{1, 2, true, true}, Case{2, 2, false, true},
                         Case{-1, 3, false, false}, Case{1, -1, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(list->RowInBounds(c.row), c.rowIn);
        EXPECT_EQ(list->ColumnInBounds(c.column), c.columnIn);
        EXPECT_EQ(list->CellInBounds(c.row, c.column), c.rowIn && c.columnIn);
    }
}

// --- Repaints of the row setters ---

class SidebarShown : public Sidebar {
protected:
    void SetUp() override {
        Sidebar::SetUp();
        Fill({"a", "b"});
        // The window is shown and its first paints are handled before the filter is installed, so
        // these are not counted.
        window.show();
        QApplication::processEvents();
        // The filter watches the viewport because a scroll area paints its contents there.
        list->viewport()->installEventFilter(&counter);
    }
    // Returns how many paint events a change causes. Earlier events are handled first and the
    // counter is then cleared; the second processEvents is needed because a requested repaint is
    // only queued.
    int PaintsAfter(const std::function<void()>& change) {
        QApplication::processEvents();
        counter.paints = 0;
        change();
        QApplication::processEvents();
        return counter.paints;
    }
    struct Counter : QObject {
        int paints = 0;
        // Returning false lets the event go on to the viewport, so counting does not stop the
        // painting.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
};

TEST_F(SidebarShown, TheCountRepaintsOnlyWhileItIsShown) {
    // The value is stored while the count is hidden, but nothing visible changes and no repaint is
    // asked for.
    EXPECT_EQ(PaintsAfter([this] { list->SetRowCountBoxValue(0, 12); }), 0);
    EXPECT_EQ(list->RowCountBoxValue(0), 12);
    // Several repaint requests may be merged into one event, so the test asks for more than 0 and
    // not for an exact number.
    EXPECT_GT(PaintsAfter([this] { list->SetRowShowCount(0, true); }), 0);
    EXPECT_GT(PaintsAfter([this] { list->SetRowCountBoxValue(0, 13); }), 0);
    // A new picture asks for no repaint by itself, unlike the setters for the header flag and the
    // text colour.
    EXPECT_EQ(PaintsAfter([this] { list->SetRowPictureRetina(0, Pair(4, 4, 0, 0)); }), 0);
    EXPECT_GT(PaintsAfter([this] { list->SetRowIsHeader(1, true); }), 0);
    EXPECT_GT(PaintsAfter([this] { list->SetUseAltRowTextColor(1, true); }), 0);
    EXPECT_GT(PaintsAfter([this] { list->SetBackgroundStyle(2); }), 0);
}

// --- Indents and hit testing ---

TEST_F(Sidebar, TheTextIndentFollowsTheStyleTheIconAndTheOffset) {
    struct Case {
        const char* name;
        int background;
        bool header, skip;
        int offset, iconWidth, pictureColumn, column, indent;
    };
    // The indent is 16 for an ordinary row in the sidebar style and 4 otherwise, plus the cell's
    // offset, plus the icon's width and 4 in the icon's column. The last case is 16 + 16 + 4 = 36.
    // A picture column of -1 stands for column 0.
    const Case cases[] = {
        {"sidebar row", 2, false, false, 0, 0, -1, 0, 16},
        {"sidebar header", 2, true, false, 0, 0, -1, 0, 4},
        {"sidebar, narrow indent kept", 2, false, true, 0, 0, -1, 0, 4},
        {"alternating rows", 1, false, false, 0, 0, -1, 0, 4},
        {"with an alignment offset", 2, false, false, 10, 0, -1, 0, 26},
        {"icon in column 0", 1, false, false, 0, 16, -1, 0, 24},
        {"icon not in column 1", 1, false, false, 0, 16, -1, 1, 4},
        {"icon moved to column 1", 1, false, false, 0, 16, 1, 1, 24},
        {"icon moved away from column 0", 1, false, false, 0, 16, 1, 0, 4},
        {"sidebar row with an icon", 2, false, false, 0, 16, -1, 0, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty list, so its single row is row 0.
        list->DeleteAllRows();
        list->SetColumnCount(3);
        list->SetBackgroundStyle(c.background);
        list->SkipDefaultIndent = c.skip;
        list->CustomRowPictureColumn = c.pictureColumn;
        list->AddRowSmartVDL(QStringLiteral("x"), c.header, QVariant(),
                             c.iconWidth ? Pair(c.iconWidth, 16, 0, 0) : nullptr, 0);
        // Set after the row exists, and for the column under test; it replaces the indent of 0
        // given when the row was added.
        list->SetCellAlignmentOffset(0, c.column, c.offset);
        EXPECT_EQ(list->GetRowTextIndent(0, c.column), c.indent);
    }
}

TEST_F(Sidebar, TheColumnUnderAPointCountsBothEdgesAndFollowsScrolling) {
    // The columns add up to 180 points in a list 100 wide, which leaves room to scroll sideways.
    list->resize(100, 200);
    list->SetColumnCount(3);
    list->SetColumnWidths(QStringLiteral("50,60,70"));
    struct Case {
        int x, column;
    };
    // A point on a border belongs to the column on its left. Column 0 takes 0 to 50, column 1
    // takes 51 to 110 and column 2 takes 111 to 180; points outside give -1.
    for (const Case c : {Case{0, 0}, Case{50, 0}, Case{51, 1}, Case{110, 1}, Case{111, 2}, Case{180, 2},
                         Case{181, -1}, Case{-1, -1}}) {
        EXPECT_EQ(list->ColumnFromXY(c.x, 5, false), c.column) << c.x;
    }
    // The scroll position is added to the point: x = 40 becomes 50 and is still in column 0, while
    // 41 becomes 51 and is in column 1.
    list->SetScrollPositionX(10);
    ASSERT_EQ(list->ScrollPositionX(), 10);
    for (const Case c :
         {Case{-10, 0}, Case{-11, -1}, Case{40, 0}, Case{41, 1}, Case{170, 2}, Case{171, -1}}) {
        EXPECT_EQ(list->ColumnFromXY(c.x, 5, false), c.column) << "scrolled, " << c.x;
    }
    // The same point, 50 after scrolling, gives column 1 when the last argument is true. The two
    // modes differ just on the borders.
    EXPECT_EQ(list->ColumnFromXY(40, 5, true), 1) << "the framework's own counts the border to the right";
}

TEST_F(Sidebar, APointSelectsOnlyAnotherOrdinaryRow) {
    Fill({"#Head", "a", "b"});
    for (bool required : {false, true}) {
        list->SetRequiresSelection(required);
        list->SetListIndex(1);
        // Cleared after row 1 is selected, so only changes caused by the points are recorded.
        changes.clear();
        // The three points lie below the last row, on the header and on the row already selected.
        // None may change the selection or raise a change, whether or not a selection is required.
        list->SetSelectionFromXY(60, 3 * kRowHeight + 5);
        list->SetSelectionFromXY(60, 5);
        list->SetSelectionFromXY(60, kRowHeight + 5);
        EXPECT_EQ(list->ListIndex(), 1);
        EXPECT_TRUE(changes.isEmpty());
        list->SetSelectionFromXY(60, 2 * kRowHeight + 5);
        EXPECT_EQ(list->ListIndex(), 2);
    }
}

TEST_F(Sidebar, SelectionByTagFallsBackToAnotherTagAndThenToAnIndex) {
    Fill({"a", "b", "c", "d"});
    // The tags have different types on purpose: a whole number, a text and a floating-point
    // number. Row 3 has none and can only be reached by its index.
    list->SetRowTag(0, 1);
    list->SetRowTag(1, QStringLiteral("Two"));
    list->SetRowTag(2, 3.0);
    struct Case {
        QVariant tag, fallbackTag;
        int fallbackIndex, selected;
    };
    // The search takes the first tag, then the second, then the index. The text "two" finds "Two",
    // so case is ignored, and the whole number 3 finds 3.0. With tags 9 and 8 both missing, the
    // index decides, and -1 selects nothing.
    const Case cases[] = {
        {1, 3, 3, 0}, {QStringLiteral("two"), 1, 3, 1}, {9, 3, 0, 2}, {9, 8, 3, 3}, {9, 8, -1, -1},
    };
    for (const Case& c : cases) {
        list->SetListIndex(0);
        list->SetListboxSelection(c.tag, c.fallbackTag, c.fallbackIndex);
        EXPECT_EQ(list->ListIndex(), c.selected) << c.tag.toString().toStdString();
    }
}

TEST_F(Sidebar, TheHighlightRowIsKept) {
    Fill({"a", "b"});
    // Without a highlight row the value is -1.
    EXPECT_EQ(list->GetHighlightRow(), -1);
    list->SetHighlightRow(1);
    EXPECT_EQ(list->GetHighlightRow(), 1);
}

// --- Selection changes ---

TEST_F(Sidebar, AHeaderSelectedFromCodeGoesBackToTheLastAcceptedRow) {
    Fill({"#H0", "R1", "R2", "R3"});
    list->SetListIndex(3);
    EXPECT_EQ(changes, QList<int>{3});
    EXPECT_EQ(list->LastListIndex(), 3);
    changes.clear();
    // The header is refused and row 3 is selected again. The test leaves open whether a second
    // change for row 3 is reported; it only rules out one for the header.
    list->SetListIndex(0);
    EXPECT_EQ(list->ListIndex(), 3);
    EXPECT_FALSE(changes.contains(0)) << "no Change while a header is selected";
    EXPECT_EQ(list->LastListIndex(), 3);
}

TEST_F(Sidebar, AHeaderSelectedWithNothingAcceptedBeforeStays) {
    Fill({"#H0", "R1"});
    // There is no accepted row to return to, so the header stays selected. It still raises no
    // change and does not count as the last accepted row.
    list->SetListIndex(0);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(list->LastListIndex(), -1);
}

TEST_F(Sidebar, InAListOfSeveralSelectedRowsHeadersAreDeselected) {
    // The header above the rows and between them.
    for (const QStringList& rows : {QStringList{"#H", "R1", "R2"}, QStringList{"R0", "R1", "#H", "R2"}}) {
        list->DeleteAllRows();
        Fill(rows);
        const int header = rows.indexOf(QStringLiteral("#H"));
        const int r1 = rows.indexOf(QStringLiteral("R1"));
        const int r2 = rows.indexOf(QStringLiteral("R2"));
        // Type 1 allows several selected rows. A header is then just deselected, with no return to
        // an earlier row.
        list->SetSelectionType(1);
        list->SetSelected(r1, true);
        // The header is selected between the two ordinary rows, so undoing it must neither drop R1
        // nor hinder R2.
        list->SetSelected(header, true);
        list->SetSelected(r2, true);
        EXPECT_TRUE(list->Selected(r1)) << rows.join(u' ').toStdString();
        EXPECT_FALSE(list->Selected(header)) << rows.join(u' ').toStdString();
        EXPECT_TRUE(list->Selected(r2)) << rows.join(u' ').toStdString();
        EXPECT_EQ(list->SelCount(), 2);
    }
}

TEST_F(Sidebar, ClearingTheSelectionIsAChange) {
    Fill({"a", "b"});
    list->SetListIndex(1);
    changes.clear();
    // Clearing is accepted like an ordinary row: it is reported as -1, and -1 becomes the last
    // accepted index.
    list->SetListIndex(-1);
    EXPECT_EQ(changes, QList<int>{-1});
    EXPECT_EQ(list->LastListIndex(), -1);
}

// --- Clicks, dragging and reordering ---

TEST_F(Sidebar, AClickOnAHeaderRowIsConsumedButRecorded) {
    Fill({"#H", "a"});
    int clicks = 0;
    QObject::connect(list, &SidebarListbox::CellClick,
                     [&](std::int32_t, std::int32_t, std::int32_t, std::int32_t, bool& handled) {
                         ++clicks;
                         // The handler declines the click, so a result of true can only come from
                         // the list itself.
                         handled = false;
                     });
    // For a header the list answers true without asking the handler, but still records row 0 and
    // column 1. For the ordinary row the handler is asked and its false is passed on.
    EXPECT_TRUE(list->Event_CellClick(0, 1, 3, 4));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(list->LastCellClickRow(), 0);
    EXPECT_EQ(list->LastCellClickColumn(), 1);
    EXPECT_FALSE(list->Event_CellClick(1, 0, 3, 4));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(list->LastCellClickRow(), 1);
}

TEST_F(Sidebar, MovesStayInsideTheDraggedRowsSection) {
    Fill({"#H0", "A", "B", "#H1", "C"});
    QList<int> passed;
    QObject::connect(list, &SidebarListbox::DragReorderRows,
                     [&](std::int32_t position, std::int32_t, bool& handled) {
                         passed.append(position);
                         handled = true;
                     });
    struct Case {
        int selected;
        QList<int> allowed;
    };
    // A header row selected while no other row was gives its own place only.
    for (const Case& c : {Case{0, {0}}, Case{1, {1, 2}}, Case{4, {4}}}) {
        // The header case must come first. After row 1 was accepted, selecting row 0 would go back
        // to row 1 and test the wrong section.
        list->SetListIndex(c.selected);
        passed.clear();
        // With A selected, positions 1 and 2 reach the handler, while both headers and C's place
        // are refused. With C selected only its own place 4 is left.
        for (int position = 0; position < 5; ++position) {
            const bool refused = list->Event_DragReorderRows(position, -1);
            EXPECT_TRUE(refused) << "either refused or taken by the user: " << position;
        }
        EXPECT_EQ(passed, c.allowed) << "selected " << c.selected;
    }
    // Without a selection there is no section to stay in, so the move is refused before the
    // handler is asked.
    list->SetListIndex(-1);
    passed.clear();
    EXPECT_TRUE(list->Event_DragReorderRows(1, -1));
    EXPECT_TRUE(passed.isEmpty()) << "nothing selected";
}

TEST_F(Sidebar, DraggedRowsBecomeTabSeparatedLinesWithHeadingsWhenAllAre) {
    FillScoresAllSelected();
    QMimeData all;
    // All three rows are selected, so the heading line comes first. Scores keep their displayed
    // form, such as 1,200.
    EXPECT_TRUE(list->Event_DragRow(&all, 0));
    EXPECT_EQ(all.text(), QStringLiteral("Name\tLevel\tScore\nAnn\t3\t1,200\nBo\t2\t900\nCy\t1\t40"));
    // With Bo deselected the selection is only part of the list, so the heading line is left out.
    // The remaining rows keep their order.
    list->SetSelected(1, false);
    QMimeData some;
    EXPECT_TRUE(list->Event_DragRow(&some, 0));
    EXPECT_EQ(some.text(), QStringLiteral("Ann\t3\t1,200\nCy\t1\t40"));
    // With dragging off and no handler, the result is false and the mime data stays empty.
    list->SetEnableDrag(false);
    QMimeData none;
    EXPECT_FALSE(list->Event_DragRow(&none, 0));
    EXPECT_FALSE(none.hasText());
    // Dragging is still off here. A handler that takes the drag decides the data and the result
    // regardless, and receives the row number.
    QObject::connect(list, &SidebarListbox::DragRow, [](QMimeData* drag, std::int32_t row, bool& handled) {
        drag->setText(QStringLiteral("mine %1").arg(row));
        handled = true;
    });
    QMimeData users;
    EXPECT_TRUE(list->Event_DragRow(&users, 2));
    EXPECT_EQ(users.text(), QStringLiteral("mine 2"));
}

// --- Keys ---

TEST_F(Sidebar, UpAndDownSkipHeaderRowsAndAreAlwaysConsumed) {
    list->HandleUpDownArrows = true;
    int keyDowns = 0;
    QObject::connect(list, &SidebarListbox::KeyDown, [&](const QString&, bool&) { ++keyDowns; });
    // The list receives the arrows as the characters 30 for up and 31 for down.
    const QString up(QChar(30)), down(QChar(31));
    Fill({"#H0", "R1", "R2", "#H3", "#H4", "R5"});
    struct Case {
        int from;
        QString key;
        int to;
    };
    // From row 2, down passes the headers 3 and 4 and lands on 5. From row 1, up finds only a
    // header and stays. With nothing selected, -1 stays. The key is consumed in each case, even
    // when the selection doesn't move.
    for (const Case& c : {Case{2, up, 1}, Case{1, up, 1}, Case{1, down, 2}, Case{2, down, 5}, Case{5, up, 2},
                          Case{5, down, 5}, Case{-1, down, -1}, Case{-1, up, -1}}) {
        list->SetListIndex(c.from);
        EXPECT_TRUE(list->Event_KeyDown(c.key));
        EXPECT_EQ(list->ListIndex(), c.to) << c.from << (c.key == up ? " up" : " down");
    }
    EXPECT_EQ(keyDowns, 0) << "the arrows raise no KeyDown";
}

TEST_F(Sidebar, WithoutArrowHandlingTheArrowsGoOnToKeyDown) {
    Fill({"a", "b"});
    QStringList keys;
    QObject::connect(list, &SidebarListbox::KeyDown, [&](const QString& key, bool& handled) {
        keys.append(key);
        // The handler takes the key, so the true result below comes from it and not from the list.
        handled = true;
    });
    list->SetListIndex(0);
    const QString down(QChar(31));
    // Type-ahead must not treat the arrow as text either, so the result is the same with the
    // search on and off.
    for (bool search : {false, true}) {
        list->SearchOnKeydown = search;
        EXPECT_TRUE(list->Event_KeyDown(down));
        EXPECT_EQ(list->ListIndex(), 0);
    }
    EXPECT_EQ(keys, (QStringList{down, down}));
}

TEST_F(Sidebar, TypeAheadExtendsWithin60TicksSkipsHeadersAndIgnoresARepeatWithin20) {
    list->SearchOnKeydown = true;
    Fill({"#Abacus", "apple", "ABle", "banana", "Bob"});
    QStringList keyDowns;
    QObject::connect(list, &SidebarListbox::KeyDown,
                     [&](const QString& key, bool&) { keyDowns.append(key); });
    // Each step gives the time, the key, the prefix expected afterwards and the row it selects.
    struct Step {
        std::int64_t tick;
        QString key;
        QString prefix;
        int selected;
    };
    // From 6030 to 6089 is 59 ticks, so "l" extends "ab"; from 6089 to 6149 is 60, so "b" starts
    // afresh. The repeats at 6159 and 6165 come 10 and 16 ticks after it and are ignored, whatever
    // their case. At 6310 a different letter extends the prefix after only 10 ticks.
    const Step steps[] = {
        {6000, "a", "a", 1},   {6030, "b", "ab", 2}, {6089, "l", "abl", 2}, {6149, "b", "b", 3},
        {6159, "b", "b", 3},   {6165, "B", "b", 3},  {6179, "o", "bo", 4},
        // The same letter 20 ticks or more after the last change extends.
        {6199, "o", "boo", -1}, {6230, "O", "booO", -1}, {6300, "x", "x", -1},
        {6310, "a", "xa", -1}, {6400, "A", "A", 1},
    };
    for (const Step& s : steps) {
        // The test sets the time itself, so the limits can be hit exactly.
        clock->SetTicks(s.tick);
        // The search doesn't consume the key, and the handler leaves it alone too, so the result
        // is false.
        EXPECT_FALSE(list->Event_KeyDown(s.key));
        // The prefix keeps the case as typed, while the search ignores it: "A" finds apple in row
        // 1. The header Abacus is passed over.
        EXPECT_EQ(list->LastKeyPressed(), s.prefix) << s.tick;
        EXPECT_EQ(list->ListIndex(), s.selected) << s.tick;
    }
    EXPECT_EQ(keyDowns.size(), std::size(steps)) << "every key raises KeyDown";
}

TEST_F(Sidebar, TypeAheadThatFindsNothingKeepsARequiredSelection) {
    list->SearchOnKeydown = true;
    list->SetRequiresSelection(true);
    Fill({"apple", "banana"});
    list->SetListIndex(1);
    // Without a required selection, a search that finds nothing clears the selection. Here row 1
    // must stay.
    list->Event_KeyDown(QStringLiteral("z"));
    EXPECT_EQ(list->ListIndex(), 1);
}

TEST_F(Sidebar, TypeAheadSearchesTheSortedColumnElseTheDefaultOneWithinTheColumns) {
    list->SearchOnKeydown = true;
    list->SetColumnCount(2);
    // Each column has one text with z and one with a, in opposite rows, so the selected row tells
    // which column was searched.
    list->AddRowWithColumnsVDL({QStringLiteral("alpha"), QStringLiteral("zulu")});
    list->AddRowWithColumnsVDL({QStringLiteral("zeta"), QStringLiteral("able")});
    list->DefaultSearchColumn = 0;
    list->Event_KeyDown(QStringLiteral("z"));
    EXPECT_EQ(list->ListIndex(), 1);
    // 100 ticks end the earlier prefix. Otherwise the second z could be ignored as a repeat or
    // added to the first.
    clock->AdvanceTicks(100);
    // 5 is limited to the last column, 1, where z finds zulu in row 0.
    list->DefaultSearchColumn = 5;
    list->Event_KeyDown(QStringLiteral("z"));
    EXPECT_EQ(list->ListIndex(), 0) << "beyond the last column: the last column";
    clock->AdvanceTicks(100);
    list->DefaultSearchColumn = -1;
    list->Event_KeyDown(QStringLiteral("a"));
    EXPECT_EQ(list->ListIndex(), 0) << "-1: column 0";
    clock->AdvanceTicks(100);
    // Setting the sorted column does not sort the rows here. The search now uses column 1 and
    // finds able in row 1, although the default column still says -1.
    list->SetSortedColumn(1);
    list->Event_KeyDown(QStringLiteral("a"));
    EXPECT_EQ(list->ListIndex(), 1) << "the sorted column first";
}

TEST_F(Sidebar, TypeAheadLeavesControlKeysAlone) {
    list->SearchOnKeydown = true;
    Fill({"apple", "banana"});
    list->Event_KeyDown(QStringLiteral("b"));
    ASSERT_EQ(list->ListIndex(), 1);
    // Enter, Return, Backspace, the arrows, Delete; and Escape, Tab, Home,
    // End, Page Up and Page Down, which name no row either.
    for (int code : {3, 13, 8, 28, 29, 30, 31, 127, 27, 9, 1, 4, 11, 12}) {
        // The steps are short, so a control character wrongly taken as text would extend the
        // prefix or start a new one. The check on LastKeyPressed would show either.
        clock->AdvanceTicks(5);
        list->Event_KeyDown(QString(QChar(code)));
        EXPECT_EQ(list->ListIndex(), 1) << code;
        EXPECT_EQ(list->LastKeyPressed(), QStringLiteral("b")) << code;
    }
}

// --- Row comparison ---

TEST_F(Sidebar, RowsCompareAsNumbersWhenEitherCellReadsAsOne) {
    list->SetColumnCount(2);
    struct Case {
        QString a, b;
        bool compared;
        int result;
    };
    // One numeric cell is enough for the list to decide: 12 against abc gives 1. Two texts are
    // left to the framework, with false as the answer. Thousands separators and exponents are
    // read, so 4,210 is above 300 and 1e3 is above 999.
    const Case cases[] = {
        {"9", "10", true, -1},     {"10", "9", true, 1},         {"abc", "abd", false, 0},
        {"12", "abc", true, 1},    {"abc", "12", true, -1},      {"5", "5.0", true, 0},
        {"4,210", "300", true, 1}, {"12,000", "4,210", true, 1}, {"-3", "2", true, -1},
        {"1e3", "999", true, 1},
    };
    for (const Case& c : cases) {
        list->DeleteAllRows();
        // Column 0 holds only plain texts, so comparing the wrong column would return false in the
        // numeric cases.
        list->AddRowWithColumnsVDL({QStringLiteral("x"), c.a});
        list->AddRowWithColumnsVDL({QStringLiteral("y"), c.b});
        // 99 is no valid outcome, so a result that was not set would be noticed.
        std::int32_t result = 99;
        EXPECT_EQ(list->Event_CompareRows(0, 1, 1, result), c.compared)
            << c.a.toStdString() << " " << c.b.toStdString();
        if (c.compared) {
            EXPECT_EQ(result, c.result) << c.a.toStdString() << " " << c.b.toStdString();
        }
    }
    // Column -1 names no cells to compare, so the list leaves the decision to the framework.
    std::int32_t result = 0;
    EXPECT_FALSE(list->Event_CompareRows(0, 1, -1, result)) << "no column";
}

TEST_F(Sidebar, CellTagsAreComparedInsteadWhenAsked) {
    list->CompareRowsCellTag = true;
    // The texts 2 and 1 would put the rows the other way round, so -1 can only come from the tags
    // 3 and 10.
    list->AddRowWithCellTagsVDL(QStringLiteral("2"), {3});
    list->AddRowWithCellTagsVDL(QStringLiteral("1"), {10});
    list->AddRowWithCellTagsVDL(QStringLiteral("3"), {QStringLiteral("x")});
    list->AddRowWithCellTagsVDL(QStringLiteral("4"), {QStringLiteral("y")});
    std::int32_t result = 0;
    EXPECT_TRUE(list->Event_CompareRows(0, 1, 0, result));
    EXPECT_EQ(result, -1) << "3 before 10, whatever the texts";
    // The cell texts here are the numbers 3 and 4, yet the list does not compare them itself. Once
    // tags are asked for, tags without a number give false.
    EXPECT_FALSE(list->Event_CompareRows(2, 3, 0, result)) << "tags that are not numbers: the texts decide";
}

TEST_F(Sidebar, AUsersComparisonDecidesEveryPair) {
    Fill({"9", "10"});
    QObject::connect(
        list, &SidebarListbox::CompareRows,
        [](std::int32_t, std::int32_t, std::int32_t column, std::int32_t& result, bool& handled) {
            // The built-in comparison would give -1 for 9 and 10, and would decline column -1.
            // Other values here show that the handler comes first and that its result, even 7, is
            // passed on unchanged.
            result = column == -1 ? 7 : 1;
            handled = true;
        });
    std::int32_t result = 0;
    EXPECT_TRUE(list->Event_CompareRows(0, 1, 0, result));
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(list->Event_CompareRows(0, 1, -1, result));
    EXPECT_EQ(result, 7);
}

TEST_F(Sidebar, ScoresWithThousandsSeparatorsSortByValue) {
    list->SetColumnCount(3);
    for (const char* score : {"300", "4,210", "12,000", "999", "1,000,000"})
        list->AddRowWithColumnsVDL({QStringLiteral("n"), QStringLiteral("1"), QLatin1String(score)});
    list->SetSortedColumn(2);
    // Direction -1 is descending and 1 is ascending. Sorted as text, 999 would come first instead
    // of 1,000,000.
    list->SetColumnSortDirection(2, -1);
    list->Sort();
    QStringList scores;
    for (int row = 0; row < list->ListCount(); ++row)
        scores.append(list->Cell(row, 2));
    EXPECT_EQ(scores, (QStringList{"1,000,000", "12,000", "4,210", "999", "300"}));
}

// A heading press turns the direction round only for the column the rows
// are already sorted by; another column first sorts in its own direction.
TEST_F(Sidebar, AHeadingPressKeepsAnotherColumnsOwnDirection) {
    list->SetColumnCount(2);
    for (const char* level : {"6", "2", "11"})
        list->AddRowWithColumnsVDL({QStringLiteral("n%1").arg(QLatin1String(level)), QLatin1String(level)});
    // The direction belongs to the column and is set while the rows are sorted by another one.
    list->SetColumnSortDirection(1, -1);
    list->SetSortedColumn(0);
    list->Sort();
    // Reads column 1 from top to bottom, so that the order can be compared after each press.
    const auto levels = [this] {
        QStringList cells;
        for (int row = 0; row < list->ListCount(); ++row)
            cells.append(list->Cell(row, 1));
        return cells;
    };
    // The sort moves from column 0 to column 1, and the stored -1 is kept: 11, 6, 2, compared as
    // numbers.
    list->PressHeader(1);
    EXPECT_EQ(levels(), (QStringList{"11", "6", "2"})) << "descending, as the column was set";
    EXPECT_EQ(list->SortedColumn(), 1);
    // Column 1 is now the sorted one, so this press changes its direction from -1 to 1 before
    // sorting.
    list->PressHeader(1);
    EXPECT_EQ(levels(), (QStringList{"2", "6", "11"})) << "pressed again, turned round";
    EXPECT_EQ(list->ColumnSortDirection(1), 1);
}

// --- Columns ---

class Columns : public Sidebar {
protected:
    // Measures with the list's own font and size, so the expected widths follow the fonts of the
    // machine instead of fixed numbers.
    double TextWidth(const QString& text, bool bold = false) const {
        return QFontMetricsF(Framework::ControlFont(list->TextFont(), list->TextSize(), bold))
            .horizontalAdvance(text);
    }
};

TEST_F(Columns, AnEmptyListGetsTheFrameworksWidths) {
    list->SetColumnWidths(QStringLiteral("10,20"));
    // With no rows to measure, the widths set above are dropped and the text becomes empty.
    list->AdjustColumnWidths();
    EXPECT_EQ(list->ColumnWidths(), QString());
}

TEST_F(Columns, AColumnFitsItsWidestCellAndItsHeading) {
    list->SetHasHeading(true);
    const QString text = QStringLiteral("Wordy");
    // The heading has the same text as the cell, so the heading's larger allowance decides. For a
    // text 30.6 wide, the cell needs 38.6 and the heading 42.6; with 4 more this is 46.6, cut to
    // 46.
    list->SetHeading(0, text);
    list->AddRow({text});
    list->AdjustColumnWidths();
    // Indent 4 + text + 4 for the cell, text + 12 for the heading, then 4 more.
    EXPECT_EQ(list->ColumnWidths(), QString::number(int(std::floor(TextWidth(text) + 16))));
}

TEST_F(Columns, LimitsCheckBoxesFoldersAndCustomWidths) {
    list->SetColumnCount(2);
    const QString text = QStringLiteral("Some longer text");
    list->AddRowWithColumnsVDL({text, text});
    // The fraction is cut before the last 4 is added. A text 90.5 wide gives 98.5, then 98, then
    // 102.
    const int fitted = int(std::floor(4 + TextWidth(text) + 4)) + 4;
    list->AdjustColumnWidths();
    EXPECT_EQ(list->ColumnWidths(), QStringLiteral("%1,%1").arg(fitted));

    // Cell type 2 is the check box. Only column 1 gets it, so only that width is read below.
    list->SetCellType(0, 1, 2);
    list->AdjustColumnWidths();
    EXPECT_EQ(list->ColumnWidths().split(u',').at(1).toInt(),
              int(std::floor(4 + 16 + TextWidth(text) + 4)) + 4)
        << "a check box adds 16";

    // The limits work in opposite directions: the maximum cuts column 0 to 30, and the minimum
    // raises column 1 to 300.
    list->SetMaxWidthActual(0, 30);
    list->SetMinWidthActual(1, 300);
    list->AdjustColumnWidths();
    EXPECT_EQ(list->ColumnWidths(), QStringLiteral("30,300"));
    // The minimum of 40 is now above the maximum of 30. The width becomes 40, and the 13 for the
    // folder column is added after the limits, giving 53.
    list->SetMinWidthActual(0, 40);
    list->SetHierarchical(true);
    list->AdjustColumnWidths();
    EXPECT_EQ(list->ColumnWidths(), QStringLiteral("53,300"))
        << "the minimum wins over the maximum; a folder column adds 13 after";

    list->SetHierarchical(false);
    // -1 removes a limit. Both must go, or the custom width of 200 below would be cut.
    list->SetMaxWidthActual(0, -1);
    list->SetMinWidthActual(0, -1);
    QObject::connect(list, &SidebarListbox::GetCustomCellWidth,
                     [](std::int32_t, std::int32_t column, std::int32_t& width, bool& handled) {
                         if (column == 0) {
                             width = 200;
                             handled = true;
                         }
                     });
    // The handler's 200 replaces the measured width, but the last 4 are still added, giving 204.
    list->AdjustColumnWidths();
    EXPECT_EQ(list->ColumnWidths().split(u',').at(0), QStringLiteral("204"));
}

TEST_F(Columns, ActualWidthsHaveAFloor) {
    list->SetColumnCount(3);
    list->SetColumnWidths(QStringLiteral("180,55,40"));
    // Only the third column is below 50 and is raised to it; wider columns stay as they are, and a
    // floor of 0 changes nothing.
    EXPECT_EQ(list->GetActualColumnWidths(50), QStringLiteral("180,55,50"));
    EXPECT_EQ(list->GetActualColumnWidths(0), QStringLiteral("180,55,40"));
}

TEST_F(Columns, LosingTheSortedColumnDropsTheSort) {
    list->SetColumnCount(3);
    list->SetSortedColumn(2);
    EXPECT_EQ(list->HeadingIndex(), 2) << "both are set";
    // Column 2 no longer exists with two columns, so the sorted column and the heading index both
    // go to -1 instead of pointing past the end.
    list->SetColumnCount(2);
    EXPECT_EQ(list->HeadingIndex(), -1);
    EXPECT_EQ(list->SortedColumn(), -1);
    list->SetColumnCount(3);
    // The link works the other way too: setting the heading index sets the sorted column. Column 1
    // survives the next reduction to two columns.
    list->SetHeadingIndex(1);
    EXPECT_EQ(list->SortedColumn(), 1);
    list->SetColumnCount(2);
    EXPECT_EQ(list->SortedColumn(), 1);
    EXPECT_EQ(list->HeadingIndex(), 1);
    // The count is refused before anything changes, so the list still has two columns afterwards.
    EXPECT_THROW(list->SetColumnCount(0), Framework::OutOfBoundsException);
    EXPECT_EQ(list->ColumnCount(), 2);
}

TEST_F(Columns, RowsOfSeveralCellsAndTags) {
    QStringList texts;
    // Only the first 65 texts, 0 to 64, become cells; 65 to 69 are dropped without an error.
    for (int i = 0; i < 70; ++i)
        texts.append(QString::number(i));
    list->AddRowWithColumnsVDL(texts);
    EXPECT_EQ(list->Cell(0, 0), QStringLiteral("0"));
    EXPECT_EQ(list->Cell(0, 64), QStringLiteral("64"));
    EXPECT_EQ(list->Cell(0, 65), QString()) << "the last five are ignored";
    // An empty list of texts adds no row at all, so the next row is row 1.
    list->AddRowWithColumnsVDL({});
    EXPECT_EQ(list->ListCount(), 1);
    // The tags go to the columns in order from 0, whatever the number of texts.
    list->AddRowWithCellTagsVDL(QStringLiteral("t"), {1, QStringLiteral("two")});
    EXPECT_EQ(list->CellTag(1, 0), QVariant(1));
    EXPECT_EQ(list->CellTag(1, 1), QVariant(QStringLiteral("two")));
    // The row tag and the cell tags are separate arguments. With no cell tags the row is still
    // added, as row 2, and is a plain row.
    list->AddRowWithRowTagAndCellTagsVDL(QStringLiteral("r"), QStringLiteral("row"), {});
    EXPECT_EQ(list->RowTag(2), QVariant(QStringLiteral("row")));
    EXPECT_FALSE(list->RowIsHeader(2));
}

} // namespace
