// The sidebar list's handlers of the framework's list events: opening,
// focus and pointer tracking, keys and selection changes, the mouse, row
// dragging and reordering, and the row comparison.
#include "SidebarListbox.h"

#include <QMimeData>

#include "support/GlobalMethods.h"
#include "ui/controls/ListValues.h"

namespace {

// These two compare against the first character's code of the key text that Event_KeyDown
// receives, so they are character codes, not Qt::Key values.
constexpr std::int32_t kUpArrow = 30;
constexpr std::int32_t kDownArrow = 31;

} // namespace

SidebarListbox::SidebarListbox(QWidget* parent) : Framework::Listbox(parent) {
    mDragHighlightRow = -1;
    mLastListIndex = -1;
    // Linux desktops name no appearance theme of this kind, so the blue
    // gradients always apply.
    mCurrentAppleTheme = QString();
    mOddRowColor = GlobalMethods::GetThemeBrushColor(56, QColor(0xFFFFFF));
    mEvenRowColor = GlobalMethods::GetThemeBrushColor(57, QColor(0xEDF3FE));
}

// A Qt scroll area shows its contents in the viewport, so the repaint is asked of the viewport and
// not of the list widget itself.
void SidebarListbox::SetSelectionStyle(std::int32_t style) {
    mSelectionStyle = style;
    viewport()->update();
}

void SidebarListbox::SetBackgroundStyle(std::int32_t style) {
    mBackgroundStyle = style;
    viewport()->update();
}

void SidebarListbox::SetHasRightBorder(bool value) {
    mHasRightBorder = value;
    viewport()->update();
}

// --- Life cycle ---

void SidebarListbox::Event_Open() {
    // No drop target survives an opening: a row number left here would be painted as highlighted
    // by Event_CellBackgroundPaint.
    mDragHighlightRow = -1;
    // Rows the layout gave the list before it opened get plain records.
    for (std::int32_t row = 0; row < ListCount(); ++row)
        SetPrivateRowData(row, std::make_shared<SidebarListboxData>(false, nullptr, 0, QVariant()));
    // Emitted after the loop, so an Open handler already finds a record on each of those rows.
    emit Open();
}

void SidebarListbox::Event_GotFocus() {
    // Read while painting: with selection style 0 it decides between the focused and unfocused
    // highlight and between white and black text.
    HasFocus = true;
}

void SidebarListbox::Event_LostFocus() {
    HasFocus = false;
}

void SidebarListbox::Event_MouseEnter() {
    MouseWithinBounds = true;
}

void SidebarListbox::Event_MouseExit() {
    MouseWithinBounds = false;
}

void SidebarListbox::Event_CollapseRow(std::int32_t row) {
    emit CollapseRow(row);
}

// --- Keys and selection ---

bool SidebarListbox::Event_KeyDown(const QString& key) {
    // An empty key becomes code 0, which matches neither arrow and so goes on to the search or the
    // signal.
    const std::int32_t code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (HandleUpDownArrows && (code == kUpArrow || code == kDownArrow)) {
        const std::int32_t current = ListIndex();
        // With arrow handling on, an arrow is consumed even when nothing is selected or no
        // ordinary row lies that way.
        if (current == -1) return true;
        const std::int32_t step = code == kUpArrow ? -1 : 1;
        // Steps over header rows until an ordinary row is found. With headers at 0 and 2 and row 1
        // selected, down selects row 3, while up passes row 0, leaves the loop and keeps row 1.
        for (std::int32_t row = current + step; row >= 0 && row < ListCount(); row += step) {
            if (!RowIsHeader(row)) {
                SetListIndex(row);
                break;
            }
        }
        return true;
    }
    // With search on, the search's answer is final and the KeyDown signal is not emitted from
    // here.
    if (SearchOnKeydown) return HandleKeyDownSearch(key);
    bool handled = false;
    emit KeyDown(key, handled);
    return handled;
}

// Whether a header row is selected together with other rows.
bool SidebarListbox::HeaderAmongSeveral() const {
    // A lone selected header is left to Event_Change's own test, which also spares the scan of the
    // rows for a single selection.
    if (SelCount() < 2) return false;
    for (std::int32_t row = 0; row < ListCount(); ++row)
        if (Selected(row) && RowIsHeader(row)) return true;
    return false;
}

void SidebarListbox::Event_Change() {
    // While the list tracks a press itself, selection changes are neither corrected nor announced;
    // Event_MouseUp clears the flag.
    if (mMouseStillDown) return;
    const std::int32_t current = ListIndex();
    // The first selected row is the one the framework reports; with several
    // selected, a header further down is taken off as well.
    if ((RowInBounds(current) && RowIsHeader(current) && current != mLastListIndex) || HeaderAmongSeveral()) {
        // The remembered row is checked again because rows may have been removed or turned into
        // headers since it was accepted.
        const bool lastAcceptable = RowInBounds(mLastListIndex) && !RowIsHeader(mLastListIndex);
        // A lone header gives way to the last accepted row if that is still usable. This pass ends
        // without the Change signal and without touching mLastListIndex.
        if (SelCount() < 2) {
            if (lastAcceptable) SetListIndex(mLastListIndex);
            return;
        }
        // The ordinary rows are noted before anything is deselected, so the later loop works from
        // a fixed list. With header 2 and rows 3 and 4 selected, keep is 3 and 4, and only row 2
        // is taken off.
        QList<std::int32_t> keep;
        for (std::int32_t row = 0; row < ListCount(); ++row)
            if (Selected(row) && !RowIsHeader(row)) keep.append(row);
        if (keep.isEmpty()) {
            if (lastAcceptable) SetListIndex(mLastListIndex);
            return;
        }
        for (std::int32_t row = 0; row < ListCount(); ++row)
            if (Selected(row) && !keep.contains(row)) SetSelected(row, false);
        return;
    }
    emit Change();
    // Read again after the signal, so a selection moved by a Change handler is the one remembered.
    mLastListIndex = ListIndex();
}

// --- The mouse ---

bool SidebarListbox::Event_MouseDown(std::int32_t x, std::int32_t y) {
    // Stored before the signal goes out, so a MouseDown handler can already read the clicked row
    // and column from the list.
    LastClickedRow = RowFromXY(x, y);
    LastClickedColumn = ColumnFromXY(x, y, false);
    // Turns x into an offset within the clicked column by taking off the widths before it: with
    // columns 100 and 50 wide, x 120 falls in column 1 and gives 20. A column of -1 leaves x
    // unchanged.
    std::int32_t xInColumn = x;
    for (std::int32_t column = 0; column < LastClickedColumn; ++column)
        xInColumn -= WidthActual(column);
    bool handled = false;
    emit MouseDown(x, y, xInColumn, LastClickedRow, LastClickedColumn, handled);
    if (handled) return true;
    if (!HandleMouseDown || IsContextualClick()) return false;
    setFocus(Qt::MouseFocusReason);
    SetSelectionFromXY(x, y);
    // Set only after the press has selected its row, because Event_Change ignores whatever arrives
    // while the flag is on.
    mMouseStillDown = true;
    mLastDownAtTicks = double(Ticks());
    return true;
}

void SidebarListbox::Event_MouseDrag(std::int32_t x, std::int32_t y) {
    emit MouseDrag(x, y);
    SetSelectionFromXY(x, y);
}

void SidebarListbox::Event_MouseUp(std::int32_t x, std::int32_t y) {
    if (HandleMouseDown) {
        // Cleared before the selection below, so that a change made by the release itself passes
        // through Event_Change.
        mMouseStillDown = false;
        SetSelectionFromXY(x, y);
        // Held for more than a second: a long press, taken as a double click.
        if (mLastDownAtTicks / 60.0 + 1 < double(Ticks()) / 60.0) {
            mLastDownAtTicks = 0;
            Handle_DoubleClick();
            emit DoubleClick();
        }
    }
    emit MouseUp(x, y);
}

bool SidebarListbox::Event_CellClick(std::int32_t row, std::int32_t column, std::int32_t x, std::int32_t y) {
    // Recorded for header rows too, although their clicks are consumed below without the CellClick
    // signal.
    mLastCellClickColumn = column;
    mLastCellClickRow = row;
    if (RowInBounds(row) && RowIsHeader(row)) return true;
    bool handled = false;
    emit CellClick(row, column, x, y, handled);
    return handled;
}

void SidebarListbox::Event_DoubleClick() {
    // The list's own handling comes before the signal, in the same order as for a long press in
    // Event_MouseUp.
    Handle_DoubleClick();
    emit DoubleClick();
}

// --- Dragging ---

bool SidebarListbox::Event_DragRow(QMimeData* drag, std::int32_t row) {
    bool handled = false;
    emit DragRow(drag, row, handled);
    if (handled) return true;
    if (!EnableDrag()) return false;
    // Takes a function from column to text, so the heading line and the data lines are joined in
    // the same way.
    const auto rowText = [this](auto cell) {
        QStringList cells;
        for (std::int32_t column = 0; column < ColumnCount(); ++column)
            cells.append(cell(column));
        return cells.join(u'\t');
    };
    QStringList lines;
    // The headings are added only when the whole list is dragged. The lines come from the selected
    // rows, whichever row the drag began on.
    if (SelCount() == ListCount() && HasHeading())
        lines.append(rowText([this](std::int32_t column) { return Heading(column); }));
    for (std::int32_t r = 0; r < ListCount(); ++r)
        if (Selected(r)) lines.append(rowText([this, r](std::int32_t column) { return Cell(r, column); }));
    drag->setText(lines.join(u'\n'));
    return true;
}

bool SidebarListbox::Event_DragReorderRows(std::int32_t newPosition, std::int32_t parentRow) {
    const std::int32_t current = ListIndex();
    if (current == -1) return true;
    // The dragged row's section lies between the header rows around it.
    std::int32_t first = current;
    std::int32_t last = current;
    if (!RowIsHeader(current)) {
        for (std::int32_t row = current; row >= 0 && !RowIsHeader(row); --row)
            first = row;
        for (std::int32_t row = current; row < ListCount() && !RowIsHeader(row); ++row)
            last = row;
    }
    // With headers at 0 and 4 and row 2 selected, the section is 1 to 3; position 4 is reported as
    // handled without the signal. A selected header is a section of its own, so only its present
    // position passes.
    if (newPosition < first || newPosition > last) return true;
    bool handled = false;
    emit DragReorderRows(newPosition, parentRow, handled);
    return handled;
}

// --- Sorting ---

bool SidebarListbox::Event_CompareRows(std::int32_t row1, std::int32_t row2, std::int32_t column,
                                       std::int32_t& result) {
    bool handled = false;
    emit CompareRows(row1, row2, column, result, handled);
    if (handled) return true;
    // Without a column there is no cell to compare, so the answer is left to the caller, with
    // result as the signal left it.
    if (column == -1) return false;
    if (CompareRowsCellTag) {
        const QVariant a = CellTag(row1, column);
        const QVariant b = CellTag(row2, column);
        // One numeric side is enough to compare as numbers; only when neither is numeric does the
        // method decline. Numerically 9 comes before 10, whereas as text "10" would come first.
        if (!ListValues::IsNumeric(a) && !ListValues::IsNumeric(b)) return false;
        result = ListValues::CompareNumbers(ListValues::NumericValue(a), ListValues::NumericValue(b));
        return true;
    }
    const QString a = Cell(row1, column);
    const QString b = Cell(row2, column);
    if (!ListValues::IsNumeric(a) && !ListValues::IsNumeric(b)) return false;
    result = ListValues::CompareNumbers(ListValues::NumericValue(a), ListValues::NumericValue(b));
    return true;
}
