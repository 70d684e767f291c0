// The high-score list: every record as Name, Level and Score, ordered by the
// whole score, highest first, whatever the Score cell's separators.
#include <QTest>

#include "GameWindowsFixture.h"

namespace {

using LocalPreferences::xHighScores;

// No record is added before the list opens, so every value here comes from the window's own setup
// and not from its rows. The sizes are exact: a change to the layout has to be made here as well.
TEST_F(GameWindows, TheListWindowsSettings) {
    CoreEngine::ShowHighScores();
    wndHighScores* list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("High Scores"));
    EXPECT_EQ(list->size(), QSize(382, 305));
    EXPECT_EQ(list->windowModality(), Qt::ApplicationModal) << "shown, it blocks the other windows";
    EXPECT_FALSE(list->HasCloseBoxVDL());
    EXPECT_FALSE(list->HasMinimizeBoxVDL());
    EXPECT_FALSE(list->HasMaximizeBoxVDL());
    EXPECT_FALSE(list->ResizeableVDL());
    SidebarListbox* rows = list->lstScores();
    // The list leaves 10 points free on either side of the 382 wide window: 10 + 362 = 372.
    EXPECT_EQ(rows->geometry(), QRect(10, 9, 362, 250));
    EXPECT_EQ(rows->ColumnCount(), 3);
    EXPECT_TRUE(rows->HasHeading());
    EXPECT_EQ(rows->Heading(0), QStringLiteral("Name"));
    EXPECT_EQ(rows->Heading(1), QStringLiteral("Level"));
    EXPECT_EQ(rows->Heading(2), QStringLiteral("Score"));
    EXPECT_EQ(rows->WidthActual(0), 180);
    EXPECT_EQ(rows->WidthActual(1), 55);
    // The sum is held against the viewport and not a fixed number, because a frame or a visible
    // scroll bar takes its width out of the widget's 362.
    EXPECT_EQ(rows->WidthActual(0) + rows->WidthActual(1) + rows->WidthActual(2), rows->viewport()->width())
        << "Score takes the rest";
    // Columns count from 0, so 2 is Score: the list opens already sorted by it.
    EXPECT_EQ(rows->SortedColumn(), 2);
    EXPECT_EQ(rows->HeadingIndex(), 2);
    EXPECT_EQ(rows->TextFont(), QStringLiteral("SmallSystem"));
    EXPECT_EQ(rows->RowHeight(), 18);
    EXPECT_EQ(rows->SelectionType(), 0);
    EXPECT_FALSE(rows->RequiresSelection());
    EXPECT_FALSE(rows->EnableDrag());
    EXPECT_FALSE(rows->EnableDragReorder());
    EXPECT_FALSE(rows->Hierarchical());
    EXPECT_EQ(rows->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(rows->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(rows->SearchOnKeydown);
    EXPECT_EQ(rows->BackgroundStyle(), 1);
    EXPECT_FALSE(rows->CompareRowsCellTag);
    EXPECT_EQ(rows->CustomRowPictureColumn, -1);
    EXPECT_EQ(rows->DefaultSearchColumn, 0);
    EXPECT_FALSE(rows->HasRightBorder());
    EXPECT_FALSE(rows->HandleUpDownArrows);
    EXPECT_FALSE(rows->HandleMouseDown);
    EXPECT_FALSE(rows->SkipDefaultIndent);
    EXPECT_EQ(rows->ListCount(), 0) << "an empty table shows only the headings";
    EXPECT_EQ(list->btnDone()->geometry(), QRect(300, 272, 69, 20));
    EXPECT_EQ(list->btnDone()->text(), QStringLiteral("Done"));
}

TEST_F(GameWindows, TheRowsGoByTheWholeScoreHighestFirst) {
    // The scores are picked so that sorting the cell texts would fail: as text, highest first,
    // "90" would lead and "1,234,567" would come after "300". Stopping at the first separator
    // would fail too, reading 4,210 as 4. Zero and negative numbers are covered by the last two
    // records.
    const struct {
        const char* name;
        std::int32_t score, level;
    } table[] = {{"Three hundred", 300, 2}, {"Four thousand", 4210, 3}, {"Ninety", 90, 1},
                 {"Million", 1234567, 7},   {"No level", 5, 0},         {"Below zero", -20, 1}};
    for (const auto& r : table) xHighScores().append(Score(QLatin1String(r.name), r.score, r.level));
    CoreEngine::ShowHighScores();
    EXPECT_EQ(Rows(), (QList<QStringList>{{"Million", "7", "1,234,567"},
                                          {"Four thousand", "3", "4,210"},
                                          {"Three hundred", "2", "300"},
                                          {"Ninety", "1", "90"},
                                          {"No level", "0", "5"},
                                          {"Below zero", "1", "-20"}}));
    // The record appended first is still first, so sorting reorders the rows of the list and
    // leaves the shared table in the order of its appends.
    EXPECT_EQ(xHighScores().first()->Score, 300) << "the table itself is not sorted";
    // The rows keep the numbers themselves beside their texts, for sorting.
    const SidebarListbox* list = List()->lstScores();
    // CellTag takes the row, then the column. Row 0 is the 1,234,567 record at level 7, row 5 the
    // one below zero.
    EXPECT_EQ(list->CellTag(0, 1).toInt(), 7);
    EXPECT_EQ(list->CellTag(0, 2).toInt(), 1234567);
    EXPECT_EQ(list->CellTag(5, 2).toInt(), -20);
}

TEST_F(GameWindows, EveryRecordIsListedAlsoBeyondTen) {
    // The scores rise from 1000 to 1011 in the order of appending, so P11 must come out on top and
    // P0 at the bottom.
    for (int i = 0; i < 12; ++i) xHighScores().append(Score(QStringLiteral("P%1").arg(i), 1000 + i, 1));
    CoreEngine::ShowHighScores();
    ASSERT_EQ(Rows().size(), 12);
    EXPECT_EQ(Rows().first().value(0), QStringLiteral("P11"));
    EXPECT_EQ(Rows().last().value(0), QStringLiteral("P0"));
}

TEST_F(GameWindows, AHeadingSortsByItsColumn) {
    // By score the list opens as ann, Bo, Cy; by level, highest first, it is the reverse, so a
    // click that did nothing would be noticed. Level 11 also tells numbers from text, where "6"
    // would come before "11".
    xHighScores().append(Score(QStringLiteral("Bo"), 300, 6));
    xHighScores().append(Score(QStringLiteral("ann"), 4210, 2));
    xHighScores().append(Score(QStringLiteral("Cy"), 90, 11));
    CoreEngine::ShowHighScores();
    SidebarListbox* list = List()->lstScores();
    // The headings take the top points of the list.
    const auto clickHeading = [list](int x) { QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(x, 5)); };
    // The Name column is 180 wide, so x = 190 lies 10 points inside Level; 245 below lies 10
    // points inside Score, which starts at 235.
    clickHeading(180 + 10);
    EXPECT_EQ(Rows().value(0).value(0), QStringLiteral("Cy")) << "Level, highest first: 11 before 6";
    EXPECT_EQ(Rows().value(2).value(0), QStringLiteral("ann"));
    clickHeading(180 + 10);
    EXPECT_EQ(Rows().value(0).value(0), QStringLiteral("ann")) << "Level again: turned round, 2 first";
    clickHeading(180 + 55 + 10);
    EXPECT_EQ(Rows(), (QList<QStringList>{{"ann", "2", "4,210"}, {"Bo", "6", "300"}, {"Cy", "11", "90"}}))
        << "Score, highest first";
    clickHeading(10);
    QStringList names;
    for (const QStringList& row : Rows()) names << row.value(0);
    // Either direction is accepted for names, but upper and lower case must sort together: by
    // character code "ann" would come after "Cy", giving an order that neither list allows.
    EXPECT_TRUE(names == QStringList({"ann", "Bo", "Cy"}) || names == QStringList({"Cy", "Bo", "ann"}))
        << names.join(u',').toStdString();
}

// Done is the list's only answer: Return and Escape press it wherever the
// focus is.
TEST_F(GameWindows, DoneReturnOrEscapeClosesTheList) {
    const struct {
        const char* way;
        Qt::Key key; // Qt::Key_unknown: a click on Done
        bool onTheButton;
    } ways[] = {{"Done", Qt::Key_unknown, true},
                {"Return in the list", Qt::Key_Return, false},
                {"Escape in the list", Qt::Key_Escape, false},
                {"Escape on Done", Qt::Key_Escape, true}};
    for (const auto& way : ways) {
        CoreEngine::ShowHighScores();
        // Closing may destroy the window, so a guarded pointer is kept: it turns null instead of
        // dangling, and the check below tests for that before it asks for visibility.
        QPointer<wndHighScores> list = List();
        ASSERT_TRUE(list);
        QWidget* target = way.onTheButton ? static_cast<QWidget*>(list->btnDone()) : list->lstScores();
        if (way.key == Qt::Key_unknown) {
            list->btnDone()->click();
        } else {
            QTest::keyClick(target, way.key);
        }
        EXPECT_TRUE(list.isNull() || !list->isVisible()) << way.way;
        // A window closed through deleteLater would otherwise remain, as no event loop runs here
        // to delete it. List() answers the first list it finds, so the next pass could pick up the
        // old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
