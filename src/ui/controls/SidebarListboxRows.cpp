// The sidebar list's rows and their records, its columns, and the helpers
// of its event handling: indents, hit testing, type-ahead, the double-click
// action and selection by tag.
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "platform/app/Exceptions.h"
#include "platform/text/TextConversion.h"
#include "support/GlobalMethods.h"
#include "ui/controls/ListValues.h"
#include "ui/controls/SidebarListbox.h"

namespace {

// Keys the type-ahead passes on untouched: Enter, Return, Backspace, the
// four arrows and Delete, and the other keys that type no character
// (Escape, Tab, Home, End, Page Up, Page Down), which no row's text begins with.
bool IsControlKey(char16_t code) {
    // Space, 32, is not one of them, so a type-ahead text may hold spaces.
    return code < 32 || code == 127;
}

// The most cells AddRowWithColumnsVDL fills after the first, so columns 0 to 64 at the furthest.
constexpr std::int32_t kMaxExtraCells = 64;

} // namespace

// --- Records ---

SidebarListboxDataPtr SidebarListbox::PrivateRowData(std::int32_t row) const {
    // The base list's tag of a row holds the record; value() gives a null pointer when the tag is
    // empty or of another type.
    SidebarListboxDataPtr data = Framework::Listbox::RowTag(row).value<SidebarListboxDataPtr>();
    if (data) return data;
    // A row that came past the list's own operations counts as a plain row.
    data = std::make_shared<SidebarListboxData>(false, nullptr, 0, QVariant());
    // The new record is stored before it is returned, even in this const method. The setters below
    // write through the returned pointer, and without this step their change would be lost with
    // the temporary record.
    const_cast<SidebarListbox*>(this)->SetPrivateRowData(row, data);
    return data;
}

// The record takes up the base list's own row tag, so the caller's tag lives inside it. The base
// class is named because this class's SetRowTag goes through PrivateRowData and would come back
// here.
void SidebarListbox::SetPrivateRowData(std::int32_t row, SidebarListboxDataPtr data) {
    Framework::Listbox::SetRowTag(row, QVariant::fromValue(std::move(data)));
}

// Gives a row a fresh record and its indent. The row must already exist in the base list. Type 0
// is a plain row and 1 a folder; the indent becomes the alignment offset of column 0, which
// GetRowCellIndent adds to its base.
void SidebarListbox::AttachRecord(std::int32_t row, bool isHeader, PictureVDLPtr picture,
                                  std::int32_t rowType, const QVariant& tag, std::int32_t indent) {
    SetPrivateRowData(row, std::make_shared<SidebarListboxData>(isHeader, std::move(picture), rowType, tag));
    SetCellAlignmentOffset(row, 0, indent);
}

// --- Adding, inserting and removing rows ---

void SidebarListbox::AddRow(const QStringList& cells) {
    Framework::Listbox::AddRow(cells);
    // LastIndex is read straight after the base call, while it still names the row just added.
    AttachRecord(LastIndex(), false, nullptr, 0, QVariant(), 0);
}

void SidebarListbox::InsertRow(std::int32_t row, const QString& text, std::int32_t indent) {
    // The base call gets 0; the wanted indent is set by AttachRecord, as for every other row.
    Framework::Listbox::InsertRow(row, text, 0);
    AttachRecord(row, false, nullptr, 0, QVariant(), indent);
}

void SidebarListbox::AddFolder(const QString& text) {
    Framework::Listbox::AddFolder(text);
    // Type 1 is what Handle_DoubleClick looks for before it expands or collapses a row.
    AttachRecord(LastIndex(), false, nullptr, 1, QVariant(), 0);
}

void SidebarListbox::AddRowSmartVDL(const QString& text, bool isHeader, const QVariant& tag,
                                    PictureVDLPtr picture, std::int32_t indent) {
    Framework::Listbox::AddRow(QStringList{text});
    // A header is no type of its own: it is a row of type 0 whose record has the header mark.
    AttachRecord(LastIndex(), isHeader, std::move(picture), 0, tag, indent);
}

void SidebarListbox::InsertRowSmartVDL(std::int32_t row, const QString& text, bool isHeader,
                                       const QVariant& tag, PictureVDLPtr picture, std::int32_t indent) {
    Framework::Listbox::InsertRow(row, text, 0);
    AttachRecord(row, isHeader, std::move(picture), 0, tag, indent);
}

void SidebarListbox::AddFolderSmartVDL(const QString& text, bool isHeader, const QVariant& tag,
                                       PictureVDLPtr picture, std::int32_t indent) {
    Framework::Listbox::AddFolder(text);
    AttachRecord(LastIndex(), isHeader, std::move(picture), 1, tag, indent);
}

void SidebarListbox::InsertFolder(std::int32_t row, const QString& text, bool isHeader, const QVariant& tag,
                                  PictureVDLPtr picture, std::int32_t indent) {
    Framework::Listbox::InsertFolder(row, text, 0);
    AttachRecord(row, isHeader, std::move(picture), 1, tag, indent);
}

void SidebarListbox::InsertFolder(std::int32_t, const QString&, std::int32_t) {}

void SidebarListbox::DeleteAllRows() {
    // Back to the top, so that no position beyond the emptied list is kept.
    SetScrollPosition(0);
    Framework::Listbox::DeleteAllRows();
}

void SidebarListbox::RemoveRow(std::int32_t row) {
    Framework::Listbox::RemoveRow(row);
    // Runs after the removal, so ListCount is the new count: a position of 10 in a list cut to 9
    // rows becomes 9.
    SetScrollPosition(std::min(ScrollPosition(), ListCount()));
}

// --- Row properties ---

QVariant SidebarListbox::RowTag(std::int32_t row) const {
    return PrivateRowData(row)->RowTag;
}

void SidebarListbox::SetRowTag(std::int32_t row, const QVariant& tag) {
    // The record is shared, so writing through the pointer changes the stored one and nothing has
    // to be put back. The other setters rely on this too.
    PrivateRowData(row)->RowTag = tag;
}

bool SidebarListbox::RowInBounds(std::int32_t row) const {
    // In an empty list the upper bound is -1, so no row passes.
    return row >= 0 && row <= ListCount() - 1;
}

bool SidebarListbox::ColumnInBounds(std::int32_t column) const {
    return column >= 0 && column <= ColumnCount() - 1;
}

bool SidebarListbox::CellInBounds(std::int32_t row, std::int32_t column) const {
    return RowInBounds(row) && ColumnInBounds(column);
}

bool SidebarListbox::RowIsHeader(std::int32_t row) const {
    return PrivateRowData(row)->RowIsHeader;
}

void SidebarListbox::SetRowIsHeader(std::int32_t row, bool value) {
    PrivateRowData(row)->RowIsHeader = value;
    // The header mark also changes the row's indent, so the whole row is redrawn, not one column.
    InvalidateCell(row, -1);
}

std::int32_t SidebarListbox::RowTypeForIndex(std::int32_t row) const {
    return PrivateRowData(row)->RowType;
}

bool SidebarListbox::RowShowCount(std::int32_t row) const {
    return PrivateRowData(row)->RowShowCount;
}

void SidebarListbox::SetRowShowCount(std::int32_t row, bool value) {
    PrivateRowData(row)->RowShowCount = value;
    InvalidateCell(row, -1);
}

std::int32_t SidebarListbox::RowCountBoxValue(std::int32_t row) const {
    return PrivateRowData(row)->RowCountBoxValue;
}

void SidebarListbox::SetRowCountBoxValue(std::int32_t row, std::int32_t value) {
    const SidebarListboxDataPtr data = PrivateRowData(row);
    data->RowCountBoxValue = value;
    // A hidden count needs no redraw. The value is kept all the same, and SetRowShowCount redraws
    // when the count is switched on.
    if (data->RowShowCount) InvalidateCell(row, -1);
}

// A handler of GetCustomRowIcon may fill in icon, which then wins over the record's picture; left
// null, the record's picture is used. The signal goes out at each call, also for each cell
// GetRowTextIndent measures.
PictureVDLPtr SidebarListbox::RowPictureRetina(std::int32_t row) {
    PictureVDLPtr icon;
    emit GetCustomRowIcon(row, icon);
    return icon ? icon : PrivateRowData(row)->RowPicture;
}

void SidebarListbox::SetRowPictureRetina(std::int32_t row, PictureVDLPtr picture) {
    PrivateRowData(row)->RowPicture = std::move(picture);
}

QColor SidebarListbox::RowTextColor(std::int32_t row) const {
    return PrivateRowData(row)->RowTextColor;
}

void SidebarListbox::SetRowTextColor(std::int32_t row, const QColor& colour) {
    PrivateRowData(row)->RowTextColor = colour;
    InvalidateCell(row, -1);
}

bool SidebarListbox::UseAltRowTextColor(std::int32_t row) const {
    return PrivateRowData(row)->UseAltRowTextColor;
}

void SidebarListbox::SetUseAltRowTextColor(std::int32_t row, bool value) {
    PrivateRowData(row)->UseAltRowTextColor = value;
    InvalidateCell(row, -1);
}

// --- Indents and hit testing ---

std::int32_t SidebarListbox::GetRowCellIndent(std::int32_t row, std::int32_t column) const {
    // The 16 applies only in background style 2, to rows that are no headers, while
    // SkipDefaultIndent is off. With an offset of 20, such a row starts its cell at 36, and a
    // header at 24.
    const std::int32_t base = mBackgroundStyle == 2 && !RowIsHeader(row) && !SkipDefaultIndent ? 16 : 4;
    return base + CellAlignmentOffset(row, column);
}

bool SidebarListbox::ShowsIconIn(std::int32_t column) const {
    // A CustomRowPictureColumn of -1 means the first column; any other value names the one column
    // that shows the icon.
    return (CustomRowPictureColumn == -1 && column == 0) || CustomRowPictureColumn == column;
}

std::int32_t SidebarListbox::GetRowTextIndent(std::int32_t row, std::int32_t column) {
    std::int32_t indent = GetRowCellIndent(row, column);
    const PictureVDLPtr icon = RowPictureRetina(row);
    // The text moves right by the icon's width and a gap of 4: a cell indent of 4 and an icon 16
    // wide give 24. A picture object without a Pic adds nothing.
    if (icon && icon->Pic() && ShowsIconIn(column)) indent += icon->Pic()->Width() + 4;
    return indent;
}

void SidebarListbox::SetSelectionFromXY(std::int32_t x, std::int32_t y) {
    const std::int32_t row = RowFromXY(x, y);
    // The bounds come first, since RowIsHeader would look up, and store, a record for a row that
    // does not exist. A header, a miss or the row already selected leaves the selection alone.
    if (!RowInBounds(row) || RowIsHeader(row) || row == ListIndex()) return;
    SetListIndex(row);
}

std::int32_t SidebarListbox::ColumnFromXY(std::int32_t x, std::int32_t y, bool useFramework) const {
    if (useFramework) return Framework::Listbox::ColumnFromXY(x, y);
    // Column edges are counted in the view's coordinates, so a list scrolled right by 20 has its
    // first column start at -20.
    std::int32_t left = -ScrollPositionX();
    for (std::int32_t column = 0; column < ColumnCount(); ++column) {
        const std::int32_t width = WidthActual(column);
        // Both edges count, and the left column wins a shared one. With widths 50 and 80 and a
        // scroll of 20, the columns span -20 to 30 and 30 to 110, so x = 30 gives column 0.
        if (x >= left && x <= left + width) return column;
        left += width;
    }
    return -1;
}

void SidebarListbox::SetListboxSelection(const QVariant& tag, const QVariant& fallbackTag,
                                         std::int32_t fallbackIndex) {
    // The whole list is searched for tag before fallbackTag is tried, so a match for tag in row 5
    // beats one for fallbackTag in row 0. Among equal tags the topmost row wins, and fallbackIndex
    // is used only when neither is found.
    for (const QVariant& wanted : {tag, fallbackTag}) {
        for (std::int32_t row = 0; row < ListCount(); ++row) {
            if (ListValues::VariantsEqual(RowTag(row), wanted)) {
                SetListIndex(row);
                return;
            }
        }
    }
    SetListIndex(fallbackIndex);
}

void SidebarListbox::SetHighlightRow(std::int32_t row) {
    mDragHighlightRow = row;
    // The whole list is redrawn, because the row highlighted before has to lose its mark as well.
    InvalidateCell(-1, -1);
}

// --- Type-ahead and the double-click action ---

bool SidebarListbox::HandleKeyDownSearch(const QString& key) {
    bool handled = false;
    // Shift is left out, so capitals still search. With Control, Meta or Alt held the key only
    // goes on to KeyDown.
    const Qt::KeyboardModifiers held =
        KeyModifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    if (held || key.isEmpty() || IsControlKey(key.at(0).unicode())) {
        emit KeyDown(key, handled);
        return handled;
    }
    // The sorted column is searched first of all, then DefaultSearchColumn, then column 0. The
    // clamp needs at least one column, which SetColumnCount insists on.
    std::int32_t column = SortedColumn() != -1 ? SortedColumn() : DefaultSearchColumn;
    if (column == -1) column = 0;
    column = std::clamp(column, 0, ColumnCount() - 1);

    const double now = double(Ticks());
    const double elapsed = now - mLastKeyPressedAt;
    // The same key again within 20 ticks is a repeat: it searches nothing.
    if (elapsed < 20 && key.compare(mLastKeyPressed.right(1), Qt::CaseInsensitive) == 0) {
        emit KeyDown(key, handled);
        return handled;
    }
    // Keys less than 60 ticks apart build one search text: "m" at tick 100 and "a" at 130 search
    // for "ma", while an "i" at 190 is 60 ticks later and starts anew.
    mLastKeyPressed = elapsed < 60 ? mLastKeyPressed + key : key;
    mLastKeyPressedAt = now;

    std::int32_t found = -1;
    // Each search starts at the top and stops at the first row, headers apart, whose cell begins
    // with the text in either letter case.
    for (std::int32_t row = 0; row < ListCount() && found == -1; ++row) {
        if (!RowIsHeader(row) &&
            Cell(row, column).left(mLastKeyPressed.size()).compare(mLastKeyPressed, Qt::CaseInsensitive) == 0)
            found = row;
    }
    if (found != -1) {
        SetListIndex(found);
    } else if (!RequiresSelection()) {
        // Nothing matched, so the selection is cleared, unless the list must keep one.
        SetListIndex(-1);
    }
    // Raised after the search, so a handler finds the new selection; its answer is what the caller
    // gets.
    emit KeyDown(key, handled);
    return handled;
}

void SidebarListbox::Handle_DoubleClick() {
    const std::int32_t current = ListIndex();
    // The test for -1 comes first, as there is no record to ask for when nothing is selected.
    if (current != -1 && Hierarchical() && RowTypeForIndex(current) == 1)
        SetExpanded(current, !Expanded(current));
    // Checked anew, because rows or columns may have gone since the click was noted. This step
    // runs whether or not a folder was toggled, and opens only cells of types 3 and 4 for editing.
    if (RowInBounds(mLastCellClickRow) && mLastCellClickColumn >= 0 &&
        mLastCellClickColumn <= ColumnCount() - 1) {
        const std::int32_t type = CellType(mLastCellClickRow, mLastCellClickColumn);
        if (type == 3 || type == 4) EditCell(mLastCellClickRow, mLastCellClickColumn);
    }
}

// --- Columns ---

void SidebarListbox::AdjustColumnWidths() {
    // With no rows there is nothing to measure, and an empty string replaces the widths set
    // before.
    if (ListCount() == 0) {
        SetColumnWidths(QString());
        return;
    }
    // The painter is there only to measure text, so one pixel is enough. The image is declared
    // first so that it outlives the painter drawing on it.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    Framework::Graphics g(&painter, 1, 1);
    g.TextFont = TextFont();
    g.TextSize = TextSize();
    QStringList widths;
    for (std::int32_t column = 0; column < ColumnCount(); ++column) {
        std::int32_t w = 0;
        for (std::int32_t row = 0; row < ListCount(); ++row) {
            std::int32_t width = 0;
            bool handled = false;
            emit GetCustomCellWidth(row, column, width, handled);
            // A handler's width is taken as it is, without indent or padding.
            if (handled) {
                w = std::max(w, width);
                continue;
            }
            g.Bold = CellBold(row, column);
            // Indent and icon, 16 more for a cell of type 2, the text and a margin of 4: an indent
            // of 4 and a text 50 wide make 74 in a type 2 cell.
            const double cell = GetRowTextIndent(row, column) + (CellType(row, column) == 2 ? 16 : 0) +
                                g.StringWidth(Cell(row, column)) + 4;
            w = std::max(w, Framework::ToInt32(cell));
        }
        // Measured in the bold state the last cell left.
        w = Framework::ToInt32(std::max<double>(w, g.StringWidth(Heading(column)) + 12) + 4);
        // A limit of -1 is none. The minimum is applied last, so it wins over a smaller maximum.
        if (MaxWidthActual(column) != -1) w = std::min(w, MaxWidthActual(column));
        if (MinWidthActual(column) != -1) w = std::max(w, MinWidthActual(column));
        // Added after the limits, so the first column of a hierarchical list may pass its maximum
        // by 13.
        if (column == 0 && Hierarchical()) w += 13;
        widths.append(QString::number(w));
    }
    SetColumnWidths(widths.join(u','));
}

// Gives the widths in the comma-separated form AdjustColumnWidths sets, each raised to the
// minimum: 30 and 120 with a minimum of 50 read "50,120".
QString SidebarListbox::GetActualColumnWidths(std::int32_t minimum) const {
    QStringList widths;
    for (std::int32_t column = 0; column < ColumnCount(); ++column)
        widths.append(QString::number(std::max(WidthActual(column), minimum)));
    return widths.join(u',');
}

void SidebarListbox::SetColumnCount(std::int32_t count) {
    if (count <= 0) throw Framework::OutOfBoundsException("A list needs at least one column");
    // Heading and sorting are dropped together, before the columns go, so neither names a missing
    // column. Going from 5 columns to 3 while sorted by column 3 resets both, as 3 is above 2.
    if (count < ColumnCount() && (HeadingIndex() > count - 1 || SortedColumn() > count - 1)) {
        SetHeadingIndex(-1);
        SetSortedColumn(-1);
    }
    Framework::Listbox::SetColumnCount(count);
}

// This setter and SetHeadingIndex both set the two values in the base list, so the marked heading
// and the sorted column stay the same whichever one is called.
void SidebarListbox::SetSortedColumn(std::int32_t column) {
    Framework::Listbox::SetHeadingIndex(column);
    Framework::Listbox::SetSortedColumn(column);
}

void SidebarListbox::SetHeadingIndex(std::int32_t column) {
    Framework::Listbox::SetHeadingIndex(column);
    Framework::Listbox::SetSortedColumn(column);
}

void SidebarListbox::PressHeader(std::int32_t column) {
    // Both are set before the press is passed on, so the base list's handling starts with the
    // pressed column as the sorted one.
    Framework::Listbox::SetHeadingIndex(column);
    Framework::Listbox::SetSortedColumn(column);
    Framework::Listbox::PressHeader(column);
}

void SidebarListbox::AddRowWithColumnsVDL(const QStringList& texts) {
    if (texts.isEmpty()) return;
    AddRow(QStringList{texts.first()});
    const std::int32_t row = LastIndex();
    // Text i goes to column i, the first being in the row already. Of 70 texts, columns 0 to 64
    // take 65 and the last 5 are dropped.
    for (std::int32_t i = 1; i < texts.size() && i <= kMaxExtraCells; ++i)
        SetCell(row, i, texts.at(i));
}

void SidebarListbox::AddRowWithCellTagsVDL(const QString& text, const QVariantList& tags) {
    AddRow(QStringList{text});
    const std::int32_t row = LastIndex();
    // Tags start at column 0, the cell that holds the text.
    for (std::int32_t i = 0; i < tags.size(); ++i)
        SetCellTag(row, i, tags.at(i));
}

void SidebarListbox::AddRowWithRowTagAndCellTagsVDL(const QString& text, const QVariant& rowTag,
                                                    const QVariantList& tags) {
    AddRow(QStringList{text});
    const std::int32_t row = LastIndex();
    // Goes into the record AddRow has just attached, so the row must be added first.
    SetRowTag(row, rowTag);
    for (std::int32_t i = 0; i < tags.size(); ++i)
        SetCellTag(row, i, tags.at(i));
}
