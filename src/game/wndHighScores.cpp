/*
 * Builds a three-column score list once, then fills it from the stored table each time
 * ReloadHighScores runs. The numeric cells hold a value twice: as formatted text for the eye and
 * as a plain number in the cell tag. Sorting goes back through the list's CompareRows signal to
 * CompareNumbers, which reads only the tags, so text and tag must be written together. The
 * controls have to exist before a reload, which uses the list without a null check.
 */
#include "wndHighScores.h"

#include <QKeyEvent>

#include "game/LocalPreferences.h"
#include "platform/text/UniversalExtension.h"
#include "ui/windows/DialogKit.h"

namespace {

constexpr std::int32_t kName = 0;
constexpr std::int32_t kLevel = 1;
constexpr std::int32_t kScore = 2;

// Level and Score sort by the numbers kept in their cell tags: the Score
// cell reads "4,210", and its text is only for showing.
void CompareNumbers(SidebarListbox* list, std::int32_t row1, std::int32_t row2, std::int32_t column,
                    std::int32_t& result, bool& handled) {
    // Names leave handled untouched, so their order is not decided here.
    if (column != kLevel && column != kScore) return;
    // Compared as text, "4,210" would come before "950" because 4 sorts before 9; the tags compare
    // 4210 with 950 and give 1.
    const qint64 a = list->CellTag(row1, column).toLongLong();
    const qint64 b = list->CellTag(row2, column).toLongLong();
    result = a < b ? -1 : b < a ? 1 : 0;
    handled = true;
}

} // namespace

void wndHighScores::Layout() { LayOutScoreDialog(QStringLiteral("High Scores"), QSize(382, 305)); }

void wndHighScores::_CreateControls0() {
    mScores = new SidebarListbox(this);
    mScores->setObjectName(QStringLiteral("lstScores"));
    mScores->setGeometry(10, 9, 362, 250);
    mScores->SetColumnCount(3);
    mScores->SetHasHeading(true);
    mScores->SetHeading(kName, QStringLiteral("Name"));
    mScores->SetHeading(kLevel, QStringLiteral("Level"));
    mScores->SetHeading(kScore, QStringLiteral("Score"));
    mScores->SetColumnWidths(QStringLiteral("180,55"));
    mScores->SetTextFont(QStringLiteral("SmallSystem"));
    mScores->SetDefaultRowHeight(18);
    mScores->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mScores->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mScores->SetSelectionType(0);
    mScores->SetRequiresSelection(false);
    mScores->SetEnableDrag(false);
    mScores->SetEnableDragReorder(false);
    mScores->SetHierarchical(false);
    mScores->setFrameShape(QFrame::StyledPanel);
    mScores->setAttribute(Qt::WA_MacShowFocusRect, false);
    mScores->SearchOnKeydown = true;
    mScores->SetBackgroundStyle(1);
    mScores->CompareRowsCellTag = false;
    mScores->CustomRowPictureColumn = -1;
    mScores->DefaultSearchColumn = kName;
    mScores->SetHasRightBorder(false);
    mScores->HandleUpDownArrows = false;
    mScores->HandleMouseDown = false;
    mScores->SkipDefaultIndent = false;
    mScores->SetHeadingIndex(kScore);
    // result and handled are references that the list reads back, so this connection must stay a
    // direct, same-thread call.
    connect(mScores, &SidebarListbox::CompareRows, this,
            [list = mScores](std::int32_t row1, std::int32_t row2, std::int32_t column, std::int32_t& result,
                             bool& handled) { CompareNumbers(list, row1, row2, column, result, handled); });

    MakeDoneButton(QRect(300, 272, 69, 20), &wndHighScores::btnDone_Action);
    setTabOrder(mScores, btnDone());
}

void wndHighScores::ReloadHighScores() {
    // Without this, a second reload would list every record twice.
    mScores->DeleteAllRows();
    for (const auto& record : LocalPreferences::xHighScores()) {
        mScores->AddRow({record->Name});
        // The row just added; this index holds only while no sort runs inside the loop.
        const std::int32_t row = mScores->LastIndex();
        mScores->SetCell(row, kLevel, UniversalExtension::ToStringVDL(record->LevelID, false));
        mScores->SetCellTag(row, kLevel, record->LevelID);
        mScores->SetCell(row, kScore, UniversalExtension::ToStringVDL(record->Score, true));
        mScores->SetCellTag(row, kScore, record->Score);
    }
    // -1 puts the highest first, reversing the ascending answer of CompareNumbers.
    mScores->SetColumnSortDirection(kLevel, -1);
    mScores->SetColumnSortDirection(kScore, -1);
    // Every showing starts by the score, whatever heading was clicked before.
    mScores->SetHeadingIndex(kScore);
    // Sorting comes last because it needs the tags, directions and heading set above.
    mScores->Sort();
}

void wndHighScores::btnDone_Action() { close(); }

void wndHighScores::keyPressEvent(QKeyEvent* event) {
    // Only keys that the Done button does not take go on to the base dialog.
    if (!DialogKit::PressOnlyAnswer(event, btnDone())) ScoreDialog::keyPressEvent(event);
}
