// The list's rows, cells, columns and headings, the sort, the selection,
// the display and scrolling, and folder rows.
#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>
#include <numeric>

#include "platform/app/Exceptions.h"
#include "ui/controls/Listbox.h"

namespace Framework {

// --- Rows ---

void Listbox::CheckRow(std::int32_t row) const {
    // Valid rows run from 0 to ListCount() - 1. A caller that accepts -1 for "no row", such as
    // SetListIndex, has to test for it before calling.
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException("List row " + std::to_string(row) + " out of bounds");
}

// The column limit is kMaxColumns rather than the current column count, so cells can be stored and
// read in columns that are not shown.
void Listbox::CheckCell(std::int32_t row, std::int32_t column) const {
    CheckRow(row);
    if (column < 0 || column >= kMaxColumns)
        throw OutOfBoundsException("List column " + std::to_string(column) + " out of bounds");
}

// The common path for all row insertion. The position may equal ListCount(), which appends;
// anything beyond that throws before the list is touched.
std::int32_t Listbox::InsertRowAt(std::int32_t row, const QStringList& cells, bool folder,
                                  std::int32_t depth) {
    if (row < 0 || row > ListCount())
        throw OutOfBoundsException("List row " + std::to_string(row) + " out of bounds");
    Row added;
    // The id stays with the row when sorting or insertion changes its index, which is why the
    // selection comparison and the opening folder go by id.
    added.id = mNextId++;
    added.folder = folder;
    added.depth = std::max(0, depth);
    // Texts beyond kMaxColumns are dropped. A row gets only as many cells as it has texts, and
    // FindCell copes with the missing ones.
    for (qsizetype i = 0; i < cells.size() && i < kMaxColumns; ++i) {
        added.cells.emplace_back();
        added.cells.back().text = cells.at(i);
    }
    // Inserting can move the existing rows in memory, so a Row reference held across this call is
    // no longer valid.
    mRows.insert(mRows.begin() + row, std::move(added));
    mLastIndex = row;
    UpdateScrollBars();
    viewport()->update();
    return row;
}

void Listbox::AddRow(const QStringList& cells) {
    // While Event_ExpandRow runs for a folder, added rows become its children; otherwise they go
    // to the end at depth 0. If the handler has removed that folder, RowOfId gives -1 and the row
    // is appended too.
    const std::int32_t opening = RowOfId(mExpandingId);
    if (opening >= 0) {
        // The position advances with each row to keep the order of the calls: for a folder at row
        // 3 and depth 0, two calls fill rows 4 and 5 at depth 1.
        InsertRowAt(mExpandInsertAt++, cells, false, mRows[size_t(opening)].depth + 1);
    } else {
        InsertRowAt(ListCount(), cells, false, 0);
    }
}

// Position and depth are taken as given, even while a folder is opening.
void Listbox::InsertRow(std::int32_t row, const QString& text, std::int32_t indent) {
    InsertRowAt(row, QStringList{text}, false, indent);
}

void Listbox::AddFolder(const QString& text) {
    const std::int32_t opening = RowOfId(mExpandingId);
    if (opening >= 0) {
        // Shares the insert position with AddRow, so folders and plain rows added by one handler
        // stay in call order.
        InsertRowAt(mExpandInsertAt++, QStringList{text}, true, mRows[size_t(opening)].depth + 1);
    } else {
        InsertRowAt(ListCount(), QStringList{text}, true, 0);
    }
}

void Listbox::InsertFolder(std::int32_t row, const QString& text, std::int32_t indent) {
    InsertRowAt(row, QStringList{text}, true, indent);
}

// Does not check the range; callers must pass rows that exist. Erasing inside ChangeSelection
// makes Event_Change fire when a selected row is among those removed.
void Listbox::RemoveRows(std::int32_t first, std::int32_t count) {
    ChangeSelection([&] { mRows.erase(mRows.begin() + first, mRows.begin() + first + count); });
    UpdateScrollBars();
    viewport()->update();
}

void Listbox::RemoveRow(std::int32_t row) {
    CheckRow(row);
    // A folder goes with the rows beneath it.
    std::int32_t end = row + 1;
    // The first row that is not deeper ends the block: with depths 0, 1, 2, 1, 0, removing row 0
    // takes rows 0 to 3.
    while (end < ListCount() && mRows[size_t(end)].depth > mRows[size_t(row)].depth)
        ++end;
    RemoveRows(row, end - row);
}

void Listbox::DeleteAllRows() {
    // On an empty list the count is 0, so nothing is erased and no change event fires.
    RemoveRows(0, ListCount());
}

QVariant Listbox::RowTag(std::int32_t row) const {
    CheckRow(row);
    return mRows[size_t(row)].tag;
}

void Listbox::SetRowTag(std::int32_t row, const QVariant& tag) {
    CheckRow(row);
    mRows[size_t(row)].tag = tag;
}

bool Listbox::RowIsFolder(std::int32_t row) const {
    CheckRow(row);
    return mRows[size_t(row)].folder;
}

std::int32_t Listbox::RowDepth(std::int32_t row) const {
    CheckRow(row);
    return mRows[size_t(row)].depth;
}

std::int32_t Listbox::RowOfId(quint64 id) const {
    // An id of 0 stands for no row, which is how AddRow and AddFolder see that no folder is
    // opening.
    if (id == 0) return -1;
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].id == id) return std::int32_t(i);
    return -1;
}

// --- Cells ---

const Listbox::CellData* Listbox::FindCell(std::int32_t row, std::int32_t column) const {
    // Null means the column is within the limit but the row has no cell stored there; the getters
    // then answer with a default. Reading therefore never enlarges a row.
    CheckCell(row, column);
    const auto& cells = mRows[size_t(row)].cells;
    return size_t(column) < cells.size() ? &cells[size_t(column)] : nullptr;
}

// The writing counterpart of FindCell: it fills the row with default cells up to the column. Use
// the reference at once, as a later resize or row insertion can invalidate it.
Listbox::CellData& Listbox::CellAt(std::int32_t row, std::int32_t column) {
    CheckCell(row, column);
    auto& cells = mRows[size_t(row)].cells;
    if (size_t(column) >= cells.size()) cells.resize(size_t(column) + 1);
    return cells[size_t(column)];
}

QString Listbox::Cell(std::int32_t row, std::int32_t column) const {
    const CellData* cell = FindCell(row, column);
    return cell ? cell->text : QString();
}

void Listbox::SetCell(std::int32_t row, std::int32_t column, const QString& text) {
    CellAt(row, column).text = text;
    InvalidateCell(row, column);
}

QVariant Listbox::CellTag(std::int32_t row, std::int32_t column) const {
    const CellData* cell = FindCell(row, column);
    return cell ? cell->tag : QVariant();
}

void Listbox::SetCellTag(std::int32_t row, std::int32_t column, const QVariant& tag) {
    // No repaint here, since the painting code does not read the tag.
    CellAt(row, column).tag = tag;
}

std::int32_t Listbox::CellAlignment(std::int32_t row, std::int32_t column) const {
    const CellData* cell = FindCell(row, column);
    return cell ? cell->alignment : 0;
}

void Listbox::SetCellAlignment(std::int32_t row, std::int32_t column, std::int32_t alignment) {
    CellAt(row, column).alignment = alignment;
    InvalidateCell(row, column);
}

std::int32_t Listbox::CellAlignmentOffset(std::int32_t row, std::int32_t column) const {
    const CellData* cell = FindCell(row, column);
    // Added to x after alignment, so a positive offset moves the text right whichever alignment
    // applies.
    return cell ? cell->offset : 0;
}

void Listbox::SetCellAlignmentOffset(std::int32_t row, std::int32_t column, std::int32_t offset) {
    CellAt(row, column).offset = offset;
    InvalidateCell(row, column);
}

bool Listbox::CellBold(std::int32_t row, std::int32_t column) const {
    const CellData* cell = FindCell(row, column);
    return cell && cell->bold;
}

void Listbox::SetCellBold(std::int32_t row, std::int32_t column, bool value) {
    CellAt(row, column).bold = value;
    InvalidateCell(row, column);
}

bool Listbox::CellItalic(std::int32_t row, std::int32_t column) const {
    const CellData* cell = FindCell(row, column);
    return cell && cell->italic;
}

void Listbox::SetCellItalic(std::int32_t row, std::int32_t column, bool value) {
    CellAt(row, column).italic = value;
    InvalidateCell(row, column);
}

bool Listbox::CellUnderline(std::int32_t row, std::int32_t column) const {
    const CellData* cell = FindCell(row, column);
    return cell && cell->underline;
}

void Listbox::SetCellUnderline(std::int32_t row, std::int32_t column, bool value) {
    CellAt(row, column).underline = value;
    InvalidateCell(row, column);
}

std::int32_t Listbox::CellType(std::int32_t row, std::int32_t column) const {
    const CellData* cell = FindCell(row, column);
    return cell ? cell->type : 0;
}

void Listbox::SetCellType(std::int32_t row, std::int32_t column, std::int32_t type) {
    CellAt(row, column).type = type;
    InvalidateCell(row, column);
}

// --- Columns and headings ---

Listbox::Column& Listbox::ColumnAt(std::int32_t column) {
    // Grows the column list on demand up to kMaxColumns, so a column can be set up before the
    // column count reaches it.
    if (column < 0 || column >= kMaxColumns)
        throw OutOfBoundsException("List column " + std::to_string(column) + " out of bounds");
    if (size_t(column) >= mColumns.size()) mColumns.resize(size_t(column) + 1);
    return mColumns[size_t(column)];
}

const Listbox::Column* Listbox::FindColumn(std::int32_t column) const {
    // Reads without growing. Null means nothing has been stored for the column, and callers supply
    // the defaults: -1 for the width limits, 1 for the direction.
    if (column < 0 || column >= kMaxColumns)
        throw OutOfBoundsException("List column " + std::to_string(column) + " out of bounds");
    return size_t(column) < mColumns.size() ? &mColumns[size_t(column)] : nullptr;
}

void Listbox::SetColumnCount(std::int32_t count) {
    if (count < 1 || count > kMaxColumns)
        throw OutOfBoundsException("List column count " + std::to_string(count) + " out of bounds");
    mColumnCount = count;
    // The list only grows here, so columns hidden by a lower count keep their settings and show
    // them again when the count rises.
    if (mColumns.size() < size_t(count)) mColumns.resize(size_t(count));
    UpdateScrollBars();
    viewport()->update();
}

void Listbox::SetColumnWidths(const QString& widths) {
    mColumnWidths = widths;
    UpdateScrollBars();
    viewport()->update();
}

// Works in two passes: pixel and percentage entries are settled first, then the star entries
// divide what is left. With a viewport of 400, "100,25%,*,2*" gives 100 and 100, leaving 200 to
// split as 66 and 133, fractions dropped.
std::vector<std::int32_t> Listbox::ActualWidths() const {
    const QStringList entries = mColumnWidths.split(u',');
    const std::int32_t available = viewport()->width();
    std::vector<std::int32_t> widths(size_t(mColumnCount), 0);
    std::vector<double> shares(size_t(mColumnCount), 0);
    std::int32_t fixed = 0;
    double totalShares = 0;
    for (std::int32_t c = 0; c < mColumnCount; ++c) {
        // A column without an entry, or with a blank one, is treated like a single star.
        const QString entry = c < entries.size() ? entries.at(c).trimmed() : QString();
        bool ok = false;
        // Percentages are of the whole viewport, not of the space left over. Text that is not a
        // number yields 0.
        if (entry.endsWith(u'%')) {
            widths[size_t(c)] = std::int32_t(available * entry.chopped(1).toDouble(&ok) / 100.0);
        } else if (entry.isEmpty() || entry.endsWith(u'*')) {
            // A lone star is one share, and so is a star behind an unreadable number. An explicit
            // 0* keeps a share of 0 and ends up with width 0 before the limits apply.
            const double share = entry.size() > 1 ? entry.chopped(1).toDouble(&ok) : 1.0;
            shares[size_t(c)] = entry.size() > 1 && !ok ? 1.0 : share;
            totalShares += shares[size_t(c)];
            continue;
        } else {
            widths[size_t(c)] = entry.toInt(&ok);
        }
        fixed += widths[size_t(c)];
    }
    // When the fixed columns already fill the viewport, the star columns get nothing instead of a
    // negative width.
    const std::int32_t rest = std::max(0, available - fixed);
    for (std::int32_t c = 0; c < mColumnCount; ++c) {
        // The test also prevents a division by zero when there are no star columns.
        if (shares[size_t(c)] > 0) widths[size_t(c)] = std::int32_t(rest * shares[size_t(c)] / totalShares);
        const Column* column = FindColumn(c);
        // A limit of -1 means none. The minimum is applied after the maximum and so wins: maximum
        // 50 with minimum 80 gives 80. Space gained or lost here is not shared out again, so the
        // total can differ from the viewport width.
        if (column && column->maxWidth != -1)
            widths[size_t(c)] = std::min(widths[size_t(c)], column->maxWidth);
        if (column && column->minWidth != -1)
            widths[size_t(c)] = std::max(widths[size_t(c)], column->minWidth);
        widths[size_t(c)] = std::max(0, widths[size_t(c)]);
    }
    return widths;
}

std::int32_t Listbox::WidthActual(std::int32_t column) const {
    // Stricter than FindColumn, because the result of ActualWidths has entries for shown columns
    // only.
    if (column < 0 || column >= mColumnCount)
        throw OutOfBoundsException("List column " + std::to_string(column) + " out of bounds");
    return ActualWidths()[size_t(column)];
}

std::int32_t Listbox::ColumnLeft(std::int32_t column) const {
    const auto widths = ActualWidths();
    // The left edge before horizontal scrolling, so callers subtract ScrollPositionX(). The column
    // is not checked here and must lie between 0 and the column count.
    return std::accumulate(widths.begin(), widths.begin() + column, 0);
}

std::int32_t Listbox::MinWidthActual(std::int32_t column) const {
    const Column* c = FindColumn(column);
    return c ? c->minWidth : -1;
}

void Listbox::SetMinWidthActual(std::int32_t column, std::int32_t width) {
    ColumnAt(column).minWidth = width;
    UpdateScrollBars();
    viewport()->update();
}

std::int32_t Listbox::MaxWidthActual(std::int32_t column) const {
    const Column* c = FindColumn(column);
    return c ? c->maxWidth : -1;
}

void Listbox::SetMaxWidthActual(std::int32_t column, std::int32_t width) {
    ColumnAt(column).maxWidth = width;
    UpdateScrollBars();
    viewport()->update();
}

std::int32_t Listbox::ColumnAlignment(std::int32_t column) const {
    const Column* c = FindColumn(column);
    return c ? c->alignment : 0;
}

void Listbox::SetColumnAlignment(std::int32_t column, std::int32_t alignment) {
    ColumnAt(column).alignment = alignment;
    viewport()->update();
}

void Listbox::SetHasHeading(bool value) {
    mHasHeading = value;
    UpdateScrollBars();
    viewport()->update();
}

QString Listbox::Heading(std::int32_t column) const {
    const Column* c = FindColumn(column);
    return c ? c->heading : QString();
}

void Listbox::SetHeading(std::int32_t column, const QString& text) {
    ColumnAt(column).heading = text;
    viewport()->update();
}

void Listbox::SetHeadingIndex(std::int32_t column) {
    // Records the column only; PressHeader is what also sorts.
    mHeadingIndex = column;
    viewport()->update();
}

void Listbox::SetSortedColumn(std::int32_t column) {
    // Moves the sort arrow without reordering rows; that takes a call to Sort.
    mSortedColumn = column;
    viewport()->update();
}

std::int32_t Listbox::ColumnSortDirection(std::int32_t column) const {
    const Column* c = FindColumn(column);
    return c ? c->direction : 1;
}

void Listbox::SetColumnSortDirection(std::int32_t column, std::int32_t direction) {
    // Stored as -1 or 1 only, with 0 counting as ascending, so PressHeader can flip it by
    // negation.
    ColumnAt(column).direction = direction < 0 ? -1 : 1;
    viewport()->update();
}

void Listbox::Sort() {
    const std::int32_t column = mSortedColumn;
    // Recorded before the early return, so a press on a list with fewer than two rows still counts
    // and the next press on that column flips the direction.
    mRowsSortedBy = column;
    if (column < 0 || column >= mColumnCount || mRows.size() < 2) return;
    const bool descending = ColumnSortDirection(column) < 0;
    // Row indexes are sorted rather than the rows, so the numbers given to Event_CompareRows and
    // Cell refer to an unchanged list throughout the sort.
    std::vector<std::int32_t> order(mRows.size());
    std::iota(order.begin(), order.end(), 0);
    const auto compare = [&](std::int32_t a, std::int32_t b) {
        std::int32_t result = 0;
        // A true result means the event has supplied the order; otherwise the cell texts are
        // compared without regard to case.
        if (!Event_CompareRows(a, b, column, result))
            result = QString::compare(Cell(a, column), Cell(b, column), Qt::CaseInsensitive);
        return result;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        // Descending swaps the operands instead of reversing the finished list, so rows that
        // compare equal keep their present order in both directions.
        return descending ? compare(b, a) < 0 : compare(a, b) < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(mRows.size());
    // Whole rows move, taking selection, tag and id along, so the set of selected ids stays the
    // same and no change event is needed.
    for (std::int32_t i : order)
        sorted.push_back(std::move(mRows[size_t(i)]));
    mRows = std::move(sorted);
    viewport()->update();
}

void Listbox::PressHeader(std::int32_t column) {
    // Columns out of range are ignored, not thrown on. A first press sorts in the column's stored
    // direction; pressing again turns 1 into -1 and sorts the other way.
    if (column < 0 || column >= mColumnCount) return;
    // Decided by the last sort, not by SortedColumn: a subclass may set that
    // to the column before pressing it.
    if (column == mRowsSortedBy) SetColumnSortDirection(column, -ColumnSortDirection(column));
    mHeadingIndex = column;
    mSortedColumn = column;
    Sort();
}

// --- Selection ---

QSet<quint64> Listbox::SelectedIds() const {
    QSet<quint64> ids;
    for (const Row& row : mRows)
        if (row.selected) ids.insert(row.id);
    return ids;
}

void Listbox::ChangeSelection(const std::function<void()>& change) {
    // Compares ids before and after, so however many rows the change touches, Event_Change fires
    // at most once, and not at all if the same rows end up selected. Code that alters the
    // selection or removes rows should go through here.
    const QSet<quint64> before = SelectedIds();
    change();
    if (SelectedIds() == before) return;
    viewport()->update();
    Event_Change();
}

// With several rows selected this is the topmost one; with none it is -1.
std::int32_t Listbox::ListIndex() const {
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].selected) return std::int32_t(i);
    return -1;
}

void Listbox::SetListIndex(std::int32_t row) {
    // -1 is allowed and clears the selection; any other row must exist.
    if (row != -1) CheckRow(row);
    ChangeSelection([&] {
        // Clearing and reselecting the same row leaves the id set equal, so choosing the current
        // row again raises no event.
        for (Row& r : mRows)
            r.selected = false;
        if (row >= 0) {
            mRows[size_t(row)].selected = true;
            // Kept as an id so that it still names this row after a sort. Clearing the selection
            // leaves the previous anchor in place.
            mAnchorId = mRows[size_t(row)].id;
        }
    });
    ScrollToRow(row);
}

bool Listbox::Selected(std::int32_t row) const {
    CheckRow(row);
    return mRows[size_t(row)].selected;
}

void Listbox::SetSelected(std::int32_t row, bool value) {
    CheckRow(row);
    ChangeSelection([&] {
        // Type 0 permits one selected row, so selecting clears the others first. Deselecting
        // touches only the given row.
        if (value && mSelectionType == 0)
            for (Row& r : mRows)
                r.selected = false;
        mRows[size_t(row)].selected = value;
    });
}

std::int32_t Listbox::SelCount() const {
    return std::int32_t(std::count_if(mRows.begin(), mRows.end(), [](const Row& r) { return r.selected; }));
}

// --- Display ---

void Listbox::SetTextFont(const QString& font) {
    mTextFont = font;
    // The font can change the row and heading heights, and with them how many rows fit and how far
    // the list scrolls.
    UpdateScrollBars();
    viewport()->update();
}

void Listbox::SetTextSize(double size) {
    mTextSize = size;
    UpdateScrollBars();
    viewport()->update();
}

std::int32_t Listbox::RowHeight() const {
    // A positive default height overrides the font. Otherwise a font 16 high gives rows of 20.
    if (mDefaultRowHeight > 0) return mDefaultRowHeight;
    return QFontMetrics(ControlFont(mTextFont, mTextSize)).height() + 4;
}

void Listbox::SetDefaultRowHeight(std::int32_t height) {
    mDefaultRowHeight = height;
    UpdateScrollBars();
    viewport()->update();
}

std::int32_t Listbox::HeadingHeight() const {
    // Zero without a heading, so layout and hit testing can add it unconditionally.
    return mHasHeading ? QFontMetrics(ControlFont(mTextFont, mTextSize)).height() + 6 : 0;
}

std::int32_t Listbox::VisibleRows() const {
    // Counts whole rows: a viewport of 200 with heading 20 and row height 19 gives 9, leaving out
    // the partial tenth. At least 1, even in a tiny viewport, so page steps and ScrollToRow keep
    // working.
    return std::max(1, (viewport()->height() - HeadingHeight()) / std::max(1, RowHeight()));
}

std::int32_t Listbox::ScrollPosition() const {
    // Counted in rows, the index of the top one, whereas ScrollPositionX is in pixels.
    return verticalScrollBar()->value();
}

void Listbox::SetScrollPosition(std::int32_t row) {
    verticalScrollBar()->setValue(row);
}

std::int32_t Listbox::ScrollPositionX() const {
    return horizontalScrollBar()->value();
}

void Listbox::SetScrollPositionX(std::int32_t x) {
    horizontalScrollBar()->setValue(x);
}

void Listbox::UpdateScrollBars() {
    // Must run after any change to the rows, heights or widths. The last position leaves the final
    // page full: 50 rows with 9 visible allow 0 to 41. Setting the range also pulls a position
    // beyond it back inside.
    verticalScrollBar()->setRange(0, std::max(0, ListCount() - VisibleRows()));
    verticalScrollBar()->setPageStep(VisibleRows());
    const auto widths = ActualWidths();
    const std::int32_t total = std::accumulate(widths.begin(), widths.end(), 0);
    horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
}

void Listbox::ScrollToRow(std::int32_t row) {
    // Scrolls no further than needed and ignores -1, which SetListIndex passes on. With rows 10 to
    // 18 visible, asking for row 20 sets the position to 12, making it the last whole row.
    if (row < 0) return;
    if (row < ScrollPosition()) {
        SetScrollPosition(row);
    } else if (row >= ScrollPosition() + VisibleRows()) {
        SetScrollPosition(row - VisibleRows() + 1);
    }
}

std::int32_t Listbox::RowFromXY(std::int32_t, std::int32_t y) const {
    const std::int32_t top = HeadingHeight();
    // Both the heading and the empty area below the last row give -1.
    if (y < top) return -1;
    const std::int32_t row = ScrollPosition() + (y - top) / std::max(1, RowHeight());
    return row < ListCount() ? row : -1;
}

std::int32_t Listbox::ColumnFromXY(std::int32_t x, std::int32_t) const {
    const auto widths = ActualWidths();
    std::int32_t left = -ScrollPositionX();
    for (std::int32_t c = 0; c < mColumnCount; ++c) {
        // The right edge is exclusive, so neighbouring columns do not overlap and a column of
        // width 0 is never hit.
        if (x >= left && x < left + widths[size_t(c)]) return c;
        left += widths[size_t(c)];
    }
    return -1;
}

void Listbox::InvalidateCell(std::int32_t row, std::int32_t column) {
    // A column can hold data without being shown, and WidthActual would throw for it, so the whole
    // viewport is refreshed instead.
    if (row < 0 || column < 0 || column >= mColumnCount) {
        viewport()->update();
        return;
    }
    const std::int32_t top = HeadingHeight() + (row - ScrollPosition()) * RowHeight();
    viewport()->update(QRect(ColumnLeft(column) - ScrollPositionX(), top, WidthActual(column), RowHeight()));
}

bool Listbox::Active() const {
    // PaintCell combines this with keyboard focus to pick the highlight colour.
    return isActiveWindow();
}

// --- Folders ---

void Listbox::SetHierarchical(bool value) {
    mHierarchical = value;
    viewport()->update();
}

bool Listbox::Expanded(std::int32_t row) const {
    CheckRow(row);
    return mRows[size_t(row)].expanded;
}

void Listbox::SetExpanded(std::int32_t row, bool value) {
    CheckRow(row);
    Row& folder = mRows[size_t(row)];
    // Plain rows and folders already in the requested state are left alone, so no event fires for
    // them.
    if (!folder.folder || folder.expanded == value) return;
    folder.expanded = value;
    if (value) {
        // A handler may expand another folder while this one is filling; saving and restoring both
        // values lets the outer folder carry on where it was.
        const quint64 previous = mExpandingId;
        const std::int32_t previousAt = mExpandInsertAt;
        mExpandingId = folder.id;
        mExpandInsertAt = row + 1;
        // The handler adds the children through AddRow and AddFolder. After this call the folder
        // reference may dangle, because those insertions can move the rows.
        Event_ExpandRow(row);
        mExpandingId = previous;
        mExpandInsertAt = previousAt;
        viewport()->update();
        return;
    }
    std::int32_t end = row + 1;
    // Closing removes the deeper rows instead of hiding them, so opening the folder again relies
    // on the event to supply them anew.
    while (end < ListCount() && mRows[size_t(end)].depth > mRows[size_t(row)].depth)
        ++end;
    if (end > row + 1) RemoveRows(row + 1, end - row - 1);
    viewport()->update();
    // Raised once the children are gone; they lay below the folder, so their removal does not
    // shift its index.
    Event_CollapseRow(row);
}

std::int32_t Listbox::FolderIndent(std::int32_t row) const {
    // Answers 0 for rows out of range instead of throwing. Depth 0 still gets one step, which
    // leaves room for the triangle and lines plain rows up with folders.
    if (!mHierarchical || row < 0 || row >= ListCount()) return 0;
    return kFolderIndent * (mRows[size_t(row)].depth + 1);
}

} // namespace Framework
