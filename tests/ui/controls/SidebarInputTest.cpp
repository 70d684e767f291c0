// The sidebar list driven with real key and mouse events: arrows that skip
// header rows, type-ahead, its own press tracking with the long press,
// clicks on header rows, double clicks, dragging text out and reordering
// inside a section.
#include <QDrag>
#include <QLineEdit>
#include <QTest>

#include "SidebarFixture.h"

using namespace ControlsKit;

namespace {

// Every signal connected here writes one line to the journal, so a test can check the order of the
// signals as well as their number.
class SidebarInput : public Sidebar {
protected:
    void SetUp() override {
        Sidebar::SetUp();
        // The window must be active before the list can take the focus. The signals are connected
        // after that, so the journal holds nothing from the set-up.
        Activate(&window);
        list->setFocus();
        QObject::connect(list, &SidebarListbox::MouseDown,
                         [this](std::int32_t x, std::int32_t y, std::int32_t xInColumn, std::int32_t row,
                                std::int32_t column, bool& handled) {
                             journal.append(QStringLiteral("MouseDown %1,%2 %3 row %4 column %5")
                                                .arg(x)
                                                .arg(y)
                                                .arg(xInColumn)
                                                .arg(row)
                                                .arg(column));
                             // The answer goes back to the list through the reference: true means
                             // the user took the press, false lets the list go on with it.
                             handled = takePresses;
                         });
        QObject::connect(list, &SidebarListbox::MouseDrag, [this](std::int32_t x, std::int32_t y) {
            journal.append(QStringLiteral("MouseDrag %1,%2").arg(x).arg(y));
        });
        QObject::connect(list, &SidebarListbox::MouseUp, [this](std::int32_t x, std::int32_t y) {
            journal.append(QStringLiteral("MouseUp %1,%2").arg(x).arg(y));
        });
        QObject::connect(list, &SidebarListbox::DoubleClick,
                         [this] { journal.append(QStringLiteral("DoubleClick")); });
        // The row is read while the signal runs, so the entry shows the selection as a user's
        // handler would find it.
        QObject::connect(list, &SidebarListbox::Change,
                         [this] { journal.append(QStringLiteral("Change %1").arg(list->ListIndex())); });
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(list, key, modifiers); }
    void Type(char c) { QTest::keyClick(list, c); }
    // Mouse events go to the viewport, the child widget in which a Qt item view receives them,
    // while keys go to the list itself. The points are therefore the viewport's.
    void Press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(list->viewport(), button, {}, at);
    }
    void Move(QPoint to) { QTest::mouseMove(list->viewport(), to); }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(list->viewport(), button, {}, at);
    }

    QStringList journal;
    bool takePresses = false;
};

TEST_F(SidebarInput, FocusAndThePointerOnlySetTheirFlags) {
    EXPECT_TRUE(list->HasFocus);
    auto* field = new QLineEdit(&window);
    field->show();
    field->setFocus();
    EXPECT_FALSE(list->HasFocus);
    // The enter and leave events are sent by hand, so the result doesn't depend on where the real
    // pointer is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(list, &enter);
    EXPECT_TRUE(list->MouseWithinBounds);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(list, &leave);
    EXPECT_FALSE(list->MouseWithinBounds);
    EXPECT_TRUE(journal.isEmpty());
}

// Headers are at rows 0 and 3. Up from row 2 reaches 1 and stays there. Down goes to 2, then over
// the header to 4, and stays at the last row; Up from there skips the header again and lands on 2.
TEST_F(SidebarInput, TheArrowKeysSkipHeaderRows) {
    list->HandleUpDownArrows = true;
    Fill({"#H0", "R1", "R2", "#H3", "R4"});
    list->SetListIndex(2);
    Key(Qt::Key_Up);
    EXPECT_EQ(list->ListIndex(), 1);
    Key(Qt::Key_Up);
    EXPECT_EQ(list->ListIndex(), 1) << "only a header above";
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 4);
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 4);
    Key(Qt::Key_Up);
    EXPECT_EQ(list->ListIndex(), 2);
}

// HandleUpDownArrows is not set here, so the framework moves the selection. Down from row 0 would
// land on the header at row 1; the list returns to row 0, and no Change with the header's index
// reaches the user.
TEST_F(SidebarInput, TheFrameworksOwnArrowOntoAHeaderIsTakenBack) {
    Fill({"R0", "#H1", "R2"});
    list->SetListIndex(0);
    journal.clear();
    Key(Qt::Key_Down);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_FALSE(journal.contains(QStringLiteral("Change 1")));
}

// "a" passes over the header "Abacus" and finds "apple" in row 1. After 30 ticks "b" extends the
// prefix to "ab", which finds "ABle" whatever the case. After a pause of 60 ticks the next "b"
// starts a new prefix and finds "banana", so a gap of exactly 60 already ends the old one.
TEST_F(SidebarInput, TypingSelectsByPrefixWithinSixtyTicks) {
    list->SearchOnKeydown = true;
    Fill({"#Abacus", "apple", "ABle", "banana"});
    QStringList keys;
    QObject::connect(list, &SidebarListbox::KeyDown, [&](const QString& key, bool&) { keys.append(key); });
    Type('a');
    EXPECT_EQ(list->ListIndex(), 1);
    clock->AdvanceTicks(30);
    Type('b');
    EXPECT_EQ(list->ListIndex(), 2);
    clock->AdvanceTicks(60);
    Type('b');
    EXPECT_EQ(list->ListIndex(), 3);
    clock->AdvanceTicks(100);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->ListIndex(), 3) << "with Ctrl held nothing is searched";
    EXPECT_EQ(list->LastKeyPressed(), QStringLiteral("b"));
    Key(Qt::Key_Escape);
    EXPECT_EQ(list->ListIndex(), 3);
    EXPECT_EQ(keys.mid(0, 3), (QStringList{"a", "b", "b"}));
}

// A press selects its row and starts the tracking; moves then change the selection without a
// Change signal, though each reports a MouseDrag. A row's middle lies at 20 times its index plus
// 10, so y is 30 for row 1 and 70 for row 3. The first release comes after 20 ticks and is a plain
// one.
TEST_F(SidebarInput, TheListsOwnPressSelectsTracksAndTakesALongPressAsADoubleClick) {
    list->HandleMouseDown = true;
    Fill({"#H", "R1", "R2", "R3"});
    Press(RowPoint(1));
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_TRUE(list->MouseStillDown());
    Move(RowPoint(0));
    EXPECT_EQ(list->ListIndex(), 1) << "never a header";
    Move(RowPoint(3));
    EXPECT_EQ(list->ListIndex(), 3);
    clock->AdvanceTicks(20);
    Release(RowPoint(3));
    EXPECT_FALSE(list->MouseStillDown());
    EXPECT_EQ(journal, (QStringList{"MouseDown 60,30 60 row 1 column 0", "Change 1", "MouseDrag 60,10",
                                    "MouseDrag 60,70", "MouseUp 60,70"}))
        << "no Change while tracking, none at a release on the row last passed over, no DoubleClick";

    journal.clear();
    Press(RowPoint(2));
    // One tick more than the 60 of a second makes it a long press. DoubleClick is raised at the
    // release, ahead of MouseUp, and the recorded press time is 0 afterwards.
    clock->AdvanceTicks(61);
    Release(RowPoint(2));
    EXPECT_EQ(journal,
              (QStringList{"MouseDown 60,50 60 row 2 column 0", "Change 2", "DoubleClick", "MouseUp 60,50"}))
        << "held over a second";
    EXPECT_EQ(list->LastDownAtTicks(), 0);
    EXPECT_TRUE(list->hasFocus());
}

// The pointer was last tracked on row 1, and no move to row 2 is sent, so the release itself has
// to bring the selection there. It does so with a Change, before MouseUp.
TEST_F(SidebarInput, AReleaseOnAnotherRowSelectsIt) {
    list->HandleMouseDown = true;
    Fill({"R0", "R1", "R2"});
    Press(RowPoint(0));
    Move(RowPoint(1));
    // Clearing after the press and the move leaves just what the release causes.
    journal.clear();
    QMouseEvent release(QEvent::MouseButtonRelease, RowPoint(2), list->viewport()->mapToGlobal(RowPoint(2)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
    EXPECT_EQ(journal, (QStringList{"Change 2", "MouseUp 60,50"}));
}

TEST_F(SidebarInput, APressTheUserTakesIsLeftToTheUser) {
    list->HandleMouseDown = true;
    Fill({"R0", "R1", "R2"});
    // The focus sits in another field, so a press that wrongly took it would show.
    auto* field = new QLineEdit(&window);
    field->show();
    field->setFocus();
    takePresses = true;
    Press(RowPoint(1));
    EXPECT_EQ(list->ListIndex(), -1) << "no selection";
    EXPECT_TRUE(field->hasFocus()) << "no focus";
    EXPECT_FALSE(list->MouseStillDown());
    Move(RowPoint(2));
    EXPECT_EQ(list->ListIndex(), 2) << "drags still select";
    Release(RowPoint(2));
    // The clock stands still in this test. Had the list recorded this press, the release would
    // come 0 ticks later and be no long press, so the DoubleClick shows that the older press time
    // was kept.
    EXPECT_TRUE(journal.contains(QStringLiteral("DoubleClick")))
        << "the last press the list recorded lies more than a second back";
}

// Even with HandleMouseDown on, the list's own tracking is for the left button. A right press
// selects the row through the framework and starts no tracking, so its release has nothing to
// report.
TEST_F(SidebarInput, ARightClickIsLeftToTheFramework) {
    list->HandleMouseDown = true;
    Fill({"R0", "R1"});
    Press(RowPoint(1), Qt::RightButton);
    EXPECT_FALSE(list->MouseStillDown());
    EXPECT_EQ(list->ListIndex(), 1) << "the framework's own selection";
    Release(RowPoint(1), Qt::RightButton);
    EXPECT_FALSE(journal.join(u' ').contains(QStringLiteral("MouseUp")))
        << "the framework's press raises no MouseUp";
}

// The columns end at 100, 160 and 230. The point 180 lies 20 into the third column, index 2. The
// edge at 100 still counts as column 0. At 250, past the last column, the column is -1 and the
// whole x is reported.
TEST_F(SidebarInput, APressReportsItsColumnAndThePointWithinIt) {
    list->SetColumnCount(3);
    list->SetColumnWidths(QStringLiteral("100,60,70"));
    Fill({"R0"});
    // The user takes each press, so the list reports it and does nothing more; the last clicked
    // row and column are recorded all the same.
    takePresses = true;
    for (int x : {30, 100, 180, 250}) {
        Press(QPoint(x, 5));
        Release(QPoint(x, 5));
    }
    EXPECT_EQ(journal.filter(QStringLiteral("MouseDown")),
              (QStringList{"MouseDown 30,5 30 row 0 column 0", "MouseDown 100,5 100 row 0 column 0",
                           "MouseDown 180,5 20 row 0 column 2", "MouseDown 250,5 250 row 0 column -1"}));
    EXPECT_EQ(list->LastClickedColumn, -1);
    EXPECT_EQ(list->LastClickedRow, 0);
}

// With the widths 120, 80 and 100, x 130 falls in column 1. The click on the header selects
// nothing and raises no CellClick, but the list still remembers the cell. The click on row 1 then
// goes through as usual.
TEST_F(SidebarInput, AClickOnAHeaderRowIsSwallowed) {
    list->SetColumnCount(3);
    Fill({"#H", "R1"});
    QList<int> clicks;
    QObject::connect(
        list, &SidebarListbox::CellClick,
        [&](std::int32_t row, std::int32_t, std::int32_t, std::int32_t, bool&) { clicks.append(row); });
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowPoint(0, 130));
    EXPECT_EQ(list->ListIndex(), -1);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_EQ(list->LastCellClickRow(), 0);
    EXPECT_EQ(list->LastCellClickColumn(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowPoint(1));
    EXPECT_EQ(clicks, QList<int>{1});
    EXPECT_EQ(list->ListIndex(), 1);
}

TEST_F(SidebarInput, ADoubleClickEditsAnEditableCellAndOpensAFolder) {
    list->SetHierarchical(true);
    list->AddFolder(QStringLiteral("Folder"));
    list->AddRow({QStringLiteral("Edit me")});
    list->SetCellType(1, 0, 3);
    int opened = 0;
    // The folder's contents are added while ExpandRow runs. A row added then goes under the
    // opening folder at depth 1, ahead of the rows that follow, so "Edit me" moves from row 1 to
    // row 2.
    QObject::connect(list, &Framework::Listbox::ExpandRow, [&](std::int32_t row) {
        ++opened;
        EXPECT_EQ(row, 0);
        list->AddRow({QStringLiteral("Inside")});
    });
    QList<int> collapsed;
    QObject::connect(list, &SidebarListbox::CollapseRow, [&](std::int32_t row) { collapsed.append(row); });

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowPoint(0));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Rows(), (QStringList{"Folder", "Inside", "Edit me"}));
    EXPECT_EQ(list->RowDepth(1), 1);
    EXPECT_EQ(journal.filter(QStringLiteral("DoubleClick")).size(), 1);

    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowPoint(2));
    // The cell editor is a child of the viewport and is there just while a cell is edited, so it
    // is looked up after the double click. Return writes its text back to the cell.
    auto* editor = list->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("Edit me"));
    editor->setText(QStringLiteral("Edited"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(list->Cell(2, 0), QStringLiteral("Edited"));

    // Closing the folder removes the row that was added on opening, and the edited row moves back
    // up to row 1 with its new text.
    list->SetListIndex(0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowPoint(0));
    EXPECT_EQ(Rows(), (QStringList{"Folder", "Edited"})) << "closed again";
    EXPECT_EQ(collapsed, QList<int>{0});
}

// Adds drags to the fixture. The runner stands in for Qt's drag loop, which would wait for a real
// pointer; it counts the drags, keeps the text carried and, if asked, plays the drop.
class SidebarDragging : public SidebarInput {
protected:
    void SetUp() override {
        SidebarInput::SetUp();
        list->SetDragRunner([this](QDrag* drag) {
            ++drags;
            dragged = drag->mimeData()->text();
            // A negative height means the drag ends without a drop on the list. Otherwise the
            // enter, move and drop events follow in the order Qt sends them, with the data of the
            // same drag.
            if (dropAt < 0) return;
            // The user lets go over the list at that height.
            const QPoint at(60, dropAt);
            QDragEnterEvent enter(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(list->viewport(), &enter);
            QDragMoveEvent move(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(list->viewport(), &move);
            QDropEvent drop(QPointF(at), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(list->viewport(), &drop);
            dropAccepted = drop.isAccepted();
        });
    }
    // Two moves carry the pointer 30 points sideways, enough to start a drag, but just 4 down.
    // From the middle of a row, 10 points in, that reaches 14 of 20, so the pointer doesn't leave
    // the row pressed.
    void DragRow(int row, int by = 30) {
        Press(RowPoint(row));
        Move(RowPoint(row) + QPoint(by / 2, 2));
        Move(RowPoint(row) + QPoint(by, 4));
        Release(RowPoint(row) + QPoint(by, 4));
    }

    int drags = 0;
    QString dragged;
    int dropAt = -1;
    bool dropAccepted = false;
};

// Cells are joined by tabs and rows by line breaks. With all three rows selected the text starts
// with the headings; with two of the three it holds the rows alone.
TEST_F(SidebarDragging, DraggingSelectedRowsCarriesThemAsText) {
    FillScoresAllSelected();
    // RowPoint() leaves the headings out of account, so the points are built from their height
    // here: 5 points below them is inside row 0.
    const int heading = list->HeadingHeight();
    // Rows lie below the headings here.
    Press(QPoint(40, heading + 5));
    Move(QPoint(60, heading + 8));
    Move(QPoint(80, heading + 12));
    Release(QPoint(80, heading + 12));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(dragged, QStringLiteral("Name\tLevel\tScore\nAnn\t3\t1,200\nBo\t2\t900\nCy\t1\t40"));
    EXPECT_EQ(list->SelCount(), 3) << "the drag kept the selection";

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(40, heading + 5));
    EXPECT_EQ(list->SelCount(), 1) << "a click without a drag selects the row alone";
    // The click left row 0 alone selected, so adding row 2 gives a selection with a gap, and the
    // unselected row between must not be carried.
    list->SetSelected(2, true);
    Press(QPoint(40, heading + 5));
    Move(QPoint(80, heading + 12));
    Release(QPoint(80, heading + 12));
    EXPECT_EQ(drags, 2);
    EXPECT_EQ(dragged, QStringLiteral("Ann\t3\t1,200\nCy\t1\t40"));
}

// SetEnableDrag is not called here, so the same press and move that would carry rows away changes
// the selection instead.
TEST_F(SidebarDragging, WithoutDraggingTheSelectionFollowsThePointer) {
    Fill({"R0", "R1", "R2"});
    Press(RowPoint(0));
    Move(RowPoint(2));
    Release(RowPoint(2));
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(list->ListIndex(), 2);
}

// The height of the drop decides the gap between rows. At 60, the top edge of H1, A goes to the
// end of its section below B; at 23, just inside A's row, B goes above A. At 80, the edge between
// H1 and C, A would enter the next section, so the order stays.
TEST_F(SidebarDragging, RowsMoveOnlyInsideTheirSection) {
    list->SetEnableDragReorder(true);
    struct Case {
        const char* name;
        int row, dropAt;
        QStringList rows;
    };
    const Case cases[] = {
        {"A below B", 1, 3 * kRowHeight, {"H0", "B", "A", "H1", "C"}},
        {"A onto its own place", 1, 2 * kRowHeight - 2, {"H0", "A", "B", "H1", "C"}},
        {"A past H1", 1, 4 * kRowHeight, {"H0", "A", "B", "H1", "C"}},
        {"A above H0", 1, 5, {"H0", "A", "B", "H1", "C"}},
        {"B above A", 2, kRowHeight + 3, {"H0", "B", "A", "H1", "C"}},
        {"C above H1", 4, 3 * kRowHeight + 2, {"H0", "A", "B", "H1", "C"}},
        {"C below itself", 4, 5 * kRowHeight - 3, {"H0", "A", "B", "H1", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is filled afresh for each case, as an earlier move would shift the row numbers
        // the next one relies on.
        list->DeleteAllRows();
        Fill({"#H0", "A", "B", "#H1", "C"});
        dropAt = c.dropAt;
        DragRow(c.row);
        EXPECT_EQ(Rows(), c.rows);
        // The drop is accepted even where the rows stay put, so a refused move is still a finished
        // drop.
        EXPECT_TRUE(dropAccepted);
    }
    EXPECT_EQ(drags, int(std::size(cases)));
}

// Height 58 is near the bottom of C, the last row. The position reported is 2, the index A would
// hold below C, and the parent is -1, as the rows lie in no folder. Since the handler sets
// handled, the list leaves the rows as they are.
TEST_F(SidebarDragging, AUserCanTakeOverAMoveInsideTheSection) {
    list->SetEnableDragReorder(true);
    Fill({"A", "B", "C"});
    QList<std::pair<int, int>> moves;
    QObject::connect(list, &SidebarListbox::DragReorderRows,
                     [&](std::int32_t position, std::int32_t parent, bool& handled) {
                         moves.append({position, parent});
                         handled = true;
                     });
    dropAt = 3 * kRowHeight - 2;
    DragRow(0);
    EXPECT_EQ(moves, (QList<std::pair<int, int>>{{2, -1}}));
    EXPECT_EQ(Rows(), (QStringList{"A", "B", "C"})) << "the user moves it, not the list";
}

} // namespace
