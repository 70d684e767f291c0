#include "Listbox.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPolygonF>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <algorithm>
#include <numeric>

#include "platform/app/Exceptions.h"

namespace Framework {
namespace {

// Marks a drag that reorders rows of the list named by the data.
const QString kReorderFormat = QStringLiteral("application/x-merivane-listbox-reorder");
// The room a folder's opening triangle takes per depth.
constexpr std::int32_t kFolderIndent = 13;

// The key as the list's handlers see it: the typed text, or the control
// character that stands for a navigation or editing key.
QString KeyText(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Delete:
        return QString(QChar(127));
    case Qt::Key_Tab:
        return QString(QChar(9));
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Home:
        return QString(QChar(1));
    case Qt::Key_End:
        return QString(QChar(4));
    case Qt::Key_PageUp:
        return QString(QChar(11));
    case Qt::Key_PageDown:
        return QString(QChar(12));
    default:
        return event->text();
    }
}

} // namespace

// An editor over one cell; what it holds goes into the cell when it closes.
class Listbox::CellEditor : public QObject {
public:
    CellEditor(Listbox* list, quint64 rowId, std::int32_t column, QWidget* editor)
        : QObject(list), mList(list), mRowId(rowId), mColumn(column), mEditor(editor) {
        editor->installEventFilter(this);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            connect(line, &QLineEdit::editingFinished, this, [this] { Finish(true); });
    }

    void Finish(bool keep) {
        if (mDone) return;
        mDone = true;
        const std::int32_t row = mList->RowOfId(mRowId);
        if (keep && row >= 0) {
            auto* line = qobject_cast<QLineEdit*>(mEditor);
            auto* area = qobject_cast<QPlainTextEdit*>(mEditor);
            mList->SetCell(row, mColumn, line ? line->text() : area ? area->toPlainText() : QString());
        }
        mList->mEditor = nullptr;
        if (mEditor->hasFocus()) mList->setFocus();
        mEditor->removeEventFilter(this);
        mEditor->deleteLater();
        deleteLater();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            Finish(true);
        } else if (event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            Finish(false);
            return true;
        }
        return false;
    }

private:
    Listbox* mList;
    quint64 mRowId;
    std::int32_t mColumn;
    QWidget* mEditor;
    bool mDone = false;
};

Listbox::Listbox(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    // A click gives the focus through the press handling, so a press that a
    // handler takes leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    mColumns.resize(1);
    UpdateScrollBars();
}

Listbox::~Listbox() = default;

// --- Rows ---

void Listbox::CheckRow(std::int32_t row) const {
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException("List row " + std::to_string(row) + " out of bounds");
}

void Listbox::CheckCell(std::int32_t row, std::int32_t column) const {
    CheckRow(row);
    if (column < 0 || column >= kMaxColumns)
        throw OutOfBoundsException("List column " + std::to_string(column) + " out of bounds");
}

std::int32_t Listbox::InsertRowAt(std::int32_t row, const QStringList& cells, bool folder,
                                  std::int32_t depth) {
    if (row < 0 || row > ListCount())
        throw OutOfBoundsException("List row " + std::to_string(row) + " out of bounds");
    Row added;
    added.id = mNextId++;
    added.folder = folder;
    added.depth = std::max(0, depth);
    for (qsizetype i = 0; i < cells.size() && i < kMaxColumns; ++i) {
        added.cells.emplace_back();
        added.cells.back().text = cells.at(i);
    }
    mRows.insert(mRows.begin() + row, std::move(added));
    mLastIndex = row;
    UpdateScrollBars();
    viewport()->update();
    return row;
}

void Listbox::AddRow(const QStringList& cells) {
    const std::int32_t opening = RowOfId(mExpandingId);
    if (opening >= 0) {
        InsertRowAt(mExpandInsertAt++, cells, false, mRows[size_t(opening)].depth + 1);
    } else {
        InsertRowAt(ListCount(), cells, false, 0);
    }
}

void Listbox::InsertRow(std::int32_t row, const QString& text, std::int32_t indent) {
    InsertRowAt(row, QStringList{text}, false, indent);
}

void Listbox::AddFolder(const QString& text) {
    const std::int32_t opening = RowOfId(mExpandingId);
    if (opening >= 0) {
        InsertRowAt(mExpandInsertAt++, QStringList{text}, true, mRows[size_t(opening)].depth + 1);
    } else {
        InsertRowAt(ListCount(), QStringList{text}, true, 0);
    }
}

void Listbox::InsertFolder(std::int32_t row, const QString& text, std::int32_t indent) {
    InsertRowAt(row, QStringList{text}, true, indent);
}

void Listbox::RemoveRows(std::int32_t first, std::int32_t count) {
    ChangeSelection([&] { mRows.erase(mRows.begin() + first, mRows.begin() + first + count); });
    UpdateScrollBars();
    viewport()->update();
}

void Listbox::RemoveRow(std::int32_t row) {
    CheckRow(row);
    // A folder goes with the rows beneath it.
    std::int32_t end = row + 1;
    while (end < ListCount() && mRows[size_t(end)].depth > mRows[size_t(row)].depth)
        ++end;
    RemoveRows(row, end - row);
}

void Listbox::DeleteAllRows() {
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
    if (id == 0) return -1;
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].id == id) return std::int32_t(i);
    return -1;
}

// --- Cells ---

const Listbox::CellData* Listbox::FindCell(std::int32_t row, std::int32_t column) const {
    CheckCell(row, column);
    const auto& cells = mRows[size_t(row)].cells;
    return size_t(column) < cells.size() ? &cells[size_t(column)] : nullptr;
}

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
    if (column < 0 || column >= kMaxColumns)
        throw OutOfBoundsException("List column " + std::to_string(column) + " out of bounds");
    if (size_t(column) >= mColumns.size()) mColumns.resize(size_t(column) + 1);
    return mColumns[size_t(column)];
}

const Listbox::Column* Listbox::FindColumn(std::int32_t column) const {
    if (column < 0 || column >= kMaxColumns)
        throw OutOfBoundsException("List column " + std::to_string(column) + " out of bounds");
    return size_t(column) < mColumns.size() ? &mColumns[size_t(column)] : nullptr;
}

void Listbox::SetColumnCount(std::int32_t count) {
    if (count < 1 || count > kMaxColumns)
        throw OutOfBoundsException("List column count " + std::to_string(count) + " out of bounds");
    mColumnCount = count;
    if (mColumns.size() < size_t(count)) mColumns.resize(size_t(count));
    UpdateScrollBars();
    viewport()->update();
}

void Listbox::SetColumnWidths(const QString& widths) {
    mColumnWidths = widths;
    UpdateScrollBars();
    viewport()->update();
}

std::vector<std::int32_t> Listbox::ActualWidths() const {
    const QStringList entries = mColumnWidths.split(u',');
    const std::int32_t available = viewport()->width();
    std::vector<std::int32_t> widths(size_t(mColumnCount), 0);
    std::vector<double> shares(size_t(mColumnCount), 0);
    std::int32_t fixed = 0;
    double totalShares = 0;
    for (std::int32_t c = 0; c < mColumnCount; ++c) {
        const QString entry = c < entries.size() ? entries.at(c).trimmed() : QString();
        bool ok = false;
        if (entry.endsWith(u'%')) {
            widths[size_t(c)] = std::int32_t(available * entry.chopped(1).toDouble(&ok) / 100.0);
        } else if (entry.isEmpty() || entry.endsWith(u'*')) {
            const double share = entry.size() > 1 ? entry.chopped(1).toDouble(&ok) : 1.0;
            shares[size_t(c)] = entry.size() > 1 && !ok ? 1.0 : share;
            totalShares += shares[size_t(c)];
            continue;
        } else {
            widths[size_t(c)] = entry.toInt(&ok);
        }
        fixed += widths[size_t(c)];
    }
    const std::int32_t rest = std::max(0, available - fixed);
    for (std::int32_t c = 0; c < mColumnCount; ++c) {
        if (shares[size_t(c)] > 0) widths[size_t(c)] = std::int32_t(rest * shares[size_t(c)] / totalShares);
        const Column* column = FindColumn(c);
        if (column && column->maxWidth != -1)
            widths[size_t(c)] = std::min(widths[size_t(c)], column->maxWidth);
        if (column && column->minWidth != -1)
            widths[size_t(c)] = std::max(widths[size_t(c)], column->minWidth);
        widths[size_t(c)] = std::max(0, widths[size_t(c)]);
    }
    return widths;
}

std::int32_t Listbox::WidthActual(std::int32_t column) const {
    if (column < 0 || column >= mColumnCount)
        throw OutOfBoundsException("List column " + std::to_string(column) + " out of bounds");
    return ActualWidths()[size_t(column)];
}

std::int32_t Listbox::ColumnLeft(std::int32_t column) const {
    const auto widths = ActualWidths();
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
    mHeadingIndex = column;
    viewport()->update();
}

void Listbox::SetSortedColumn(std::int32_t column) {
    mSortedColumn = column;
    viewport()->update();
}

std::int32_t Listbox::ColumnSortDirection(std::int32_t column) const {
    const Column* c = FindColumn(column);
    return c ? c->direction : 1;
}

void Listbox::SetColumnSortDirection(std::int32_t column, std::int32_t direction) {
    ColumnAt(column).direction = direction < 0 ? -1 : 1;
    viewport()->update();
}

void Listbox::Sort() {
    const std::int32_t column = mSortedColumn;
    mRowsSortedBy = column;
    if (column < 0 || column >= mColumnCount || mRows.size() < 2) return;
    const bool descending = ColumnSortDirection(column) < 0;
    std::vector<std::int32_t> order(mRows.size());
    std::iota(order.begin(), order.end(), 0);
    const auto compare = [&](std::int32_t a, std::int32_t b) {
        std::int32_t result = 0;
        if (!Event_CompareRows(a, b, column, result))
            result = QString::compare(Cell(a, column), Cell(b, column), Qt::CaseInsensitive);
        return result;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return descending ? compare(b, a) < 0 : compare(a, b) < 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(mRows.size());
    for (std::int32_t i : order)
        sorted.push_back(std::move(mRows[size_t(i)]));
    mRows = std::move(sorted);
    viewport()->update();
}

void Listbox::PressHeader(std::int32_t column) {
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
    const QSet<quint64> before = SelectedIds();
    change();
    if (SelectedIds() == before) return;
    viewport()->update();
    Event_Change();
}

std::int32_t Listbox::ListIndex() const {
    for (size_t i = 0; i < mRows.size(); ++i)
        if (mRows[i].selected) return std::int32_t(i);
    return -1;
}

void Listbox::SetListIndex(std::int32_t row) {
    if (row != -1) CheckRow(row);
    ChangeSelection([&] {
        for (Row& r : mRows)
            r.selected = false;
        if (row >= 0) {
            mRows[size_t(row)].selected = true;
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
    UpdateScrollBars();
    viewport()->update();
}

void Listbox::SetTextSize(double size) {
    mTextSize = size;
    UpdateScrollBars();
    viewport()->update();
}

std::int32_t Listbox::RowHeight() const {
    if (mDefaultRowHeight > 0) return mDefaultRowHeight;
    return QFontMetrics(ControlFont(mTextFont, mTextSize)).height() + 4;
}

void Listbox::SetDefaultRowHeight(std::int32_t height) {
    mDefaultRowHeight = height;
    UpdateScrollBars();
    viewport()->update();
}

std::int32_t Listbox::HeadingHeight() const {
    return mHasHeading ? QFontMetrics(ControlFont(mTextFont, mTextSize)).height() + 6 : 0;
}

std::int32_t Listbox::VisibleRows() const {
    return std::max(1, (viewport()->height() - HeadingHeight()) / std::max(1, RowHeight()));
}

std::int32_t Listbox::ScrollPosition() const {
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
    verticalScrollBar()->setRange(0, std::max(0, ListCount() - VisibleRows()));
    verticalScrollBar()->setPageStep(VisibleRows());
    const auto widths = ActualWidths();
    const std::int32_t total = std::accumulate(widths.begin(), widths.end(), 0);
    horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width()));
}

void Listbox::ScrollToRow(std::int32_t row) {
    if (row < 0) return;
    if (row < ScrollPosition()) {
        SetScrollPosition(row);
    } else if (row >= ScrollPosition() + VisibleRows()) {
        SetScrollPosition(row - VisibleRows() + 1);
    }
}

std::int32_t Listbox::RowFromXY(std::int32_t, std::int32_t y) const {
    const std::int32_t top = HeadingHeight();
    if (y < top) return -1;
    const std::int32_t row = ScrollPosition() + (y - top) / std::max(1, RowHeight());
    return row < ListCount() ? row : -1;
}

std::int32_t Listbox::ColumnFromXY(std::int32_t x, std::int32_t) const {
    const auto widths = ActualWidths();
    std::int32_t left = -ScrollPositionX();
    for (std::int32_t c = 0; c < mColumnCount; ++c) {
        if (x >= left && x < left + widths[size_t(c)]) return c;
        left += widths[size_t(c)];
    }
    return -1;
}

void Listbox::InvalidateCell(std::int32_t row, std::int32_t column) {
    if (row < 0 || column < 0 || column >= mColumnCount) {
        viewport()->update();
        return;
    }
    const std::int32_t top = HeadingHeight() + (row - ScrollPosition()) * RowHeight();
    viewport()->update(QRect(ColumnLeft(column) - ScrollPositionX(), top, WidthActual(column), RowHeight()));
}

bool Listbox::Active() const {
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
    if (!folder.folder || folder.expanded == value) return;
    folder.expanded = value;
    if (value) {
        const quint64 previous = mExpandingId;
        const std::int32_t previousAt = mExpandInsertAt;
        mExpandingId = folder.id;
        mExpandInsertAt = row + 1;
        Event_ExpandRow(row);
        mExpandingId = previous;
        mExpandInsertAt = previousAt;
        viewport()->update();
        return;
    }
    std::int32_t end = row + 1;
    while (end < ListCount() && mRows[size_t(end)].depth > mRows[size_t(row)].depth)
        ++end;
    if (end > row + 1) RemoveRows(row + 1, end - row - 1);
    viewport()->update();
    Event_CollapseRow(row);
}

std::int32_t Listbox::FolderIndent(std::int32_t row) const {
    if (!mHierarchical || row < 0 || row >= ListCount()) return 0;
    return kFolderIndent * (mRows[size_t(row)].depth + 1);
}

// --- Editing and dragging ---

void Listbox::EditCell(std::int32_t row, std::int32_t column) {
    CheckCell(row, column);
    if (mEditor) mEditor->Finish(true);
    ScrollToRow(row);
    QWidget* editor;
    if (CellType(row, column) == 4) {
        auto* area = new QPlainTextEdit(Cell(row, column), viewport());
        editor = area;
    } else {
        auto* line = new QLineEdit(Cell(row, column), viewport());
        line->selectAll();
        editor = line;
    }
    const std::int32_t indent = column == 0 ? FolderIndent(row) : 0;
    editor->setFont(ControlFont(mTextFont, mTextSize));
    editor->setGeometry(ColumnLeft(column) - ScrollPositionX() + indent,
                        HeadingHeight() + (row - ScrollPosition()) * RowHeight(),
                        WidthActual(column) - indent, RowHeight());
    mEditor = new CellEditor(this, mRows[size_t(row)].id, column, editor);
    editor->show();
    editor->setFocus();
}

void Listbox::SetEnableDragReorder(bool value) {
    mEnableDragReorder = value;
    viewport()->setAcceptDrops(value);
}

bool Listbox::IsOwnReorder(const QMimeData* data) const {
    return mEnableDragReorder && data &&
           data->data(kReorderFormat) == QByteArray::number(quintptr(static_cast<const void*>(this)));
}

bool Listbox::StartRowDrag(std::int32_t row) {
    auto* data = new QMimeData;
    const bool drag = Event_DragRow(data, row);
    if (!drag && !mEnableDragReorder) {
        delete data;
        return false;
    }
    if (mEnableDragReorder)
        data->setData(kReorderFormat, QByteArray::number(quintptr(static_cast<void*>(this))));
    mDraggedId = mRows[size_t(row)].id;
    auto* operation = new QDrag(this);
    operation->setMimeData(data);
    if (mDragRunner) {
        mDragRunner(operation);
    } else {
        operation->exec(drag ? Qt::CopyAction | Qt::MoveAction : Qt::MoveAction);
    }
    operation->deleteLater();
    mDraggedId = 0;
    return true;
}

std::int32_t Listbox::DropGap(std::int32_t y) const {
    const std::int32_t rowHeight = std::max(1, RowHeight());
    const std::int32_t offset = std::max(0, y - HeadingHeight());
    const std::int32_t row = ScrollPosition() + offset / rowHeight;
    const std::int32_t gap = offset % rowHeight < rowHeight / 2 ? row : row + 1;
    return std::clamp(gap, 0, ListCount());
}

void Listbox::dragEnterEvent(QDragEnterEvent* event) {
    if (IsOwnReorder(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void Listbox::dragMoveEvent(QDragMoveEvent* event) {
    if (!IsOwnReorder(event->mimeData())) {
        event->ignore();
        return;
    }
    mDropGap = DropGap(event->position().toPoint().y());
    viewport()->update();
    event->acceptProposedAction();
}

void Listbox::dragLeaveEvent(QDragLeaveEvent*) {
    mDropGap = -1;
    viewport()->update();
}

void Listbox::dropEvent(QDropEvent* event) {
    mDropGap = -1;
    viewport()->update();
    const std::int32_t dragged = RowOfId(mDraggedId);
    if (!IsOwnReorder(event->mimeData()) || dragged < 0) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const std::int32_t gap = DropGap(event->position().toPoint().y());
    const std::int32_t newPosition = gap > dragged ? gap - 1 : gap;
    // The folder the row would land in.
    std::int32_t parentRow = -1;
    if (mHierarchical) {
        for (std::int32_t r = gap - 1; r >= 0; --r)
            if (mRows[size_t(r)].folder && mRows[size_t(r)].expanded) {
                parentRow = r;
                break;
            }
    }
    if (Event_DragReorderRows(newPosition, parentRow)) return;
    Row moved = std::move(mRows[size_t(dragged)]);
    mRows.erase(mRows.begin() + dragged);
    mRows.insert(mRows.begin() + std::clamp(newPosition, 0, ListCount()), std::move(moved));
    viewport()->update();
}

// --- Painting ---

void Listbox::PaintCell(QPainter& painter, std::int32_t row, std::int32_t column, const QRect& rect) {
    painter.save();
    painter.setClipRect(rect);
    painter.translate(rect.topLeft());
    {
        Graphics g(&painter, rect.width(), rect.height());
        if (!Event_CellBackgroundPaint(g, row, column) && row < ListCount() && mRows[size_t(row)].selected) {
            const bool lit = Active() && hasFocus();
            g.ForeColor = palette().color(lit ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
            g.FillRect(0, 0, g.Width(), g.Height());
        }
    }
    if (row >= ListCount()) {
        painter.restore();
        return;
    }
    const std::int32_t indent = column == 0 ? FolderIndent(row) : 0;
    if (indent > 0 && mRows[size_t(row)].folder) {
        // The opening triangle: pointing right when closed, down when open.
        const double cx = indent - kFolderIndent / 2.0;
        const double cy = rect.height() / 2.0;
        QPolygonF triangle;
        if (mRows[size_t(row)].expanded)
            triangle << QPointF(cx - 4, cy - 2) << QPointF(cx + 4, cy - 2) << QPointF(cx, cy + 3);
        else
            triangle << QPointF(cx - 2, cy - 4) << QPointF(cx + 3, cy) << QPointF(cx - 2, cy + 4);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Text));
        painter.drawPolygon(triangle);
        painter.restore();
    }
    painter.translate(indent, 0);
    Graphics g(&painter, rect.width() - indent, rect.height());
    g.TextFont = mTextFont;
    g.TextSize = mTextSize;
    const QString text = Cell(row, column);
    std::int32_t alignment = CellAlignment(row, column);
    if (alignment == 0) alignment = ColumnAlignment(column);
    const std::int32_t textWidth = std::int32_t(g.StringWidth(text));
    std::int32_t x = 4;
    if (alignment == 2) x = (g.Width() - textWidth) / 2;
    if (alignment == 3 || alignment == 4) x = g.Width() - textWidth - 4;
    x += CellAlignmentOffset(row, column);
    const std::int32_t y = (g.Height() - g.TextHeight()) / 2 + g.TextAscent();
    if (!Event_CellTextPaint(g, row, column, x, y)) {
        const bool lit = mRows[size_t(row)].selected && Active() && hasFocus();
        g.ForeColor = palette().color(lit ? QPalette::HighlightedText : QPalette::Text);
        g.Bold = CellBold(row, column);
        g.Italic = CellItalic(row, column);
        g.Underline = CellUnderline(row, column);
        g.DrawString(text, x, y, std::max(1, g.Width() - x), true);
    }
    painter.restore();
}

void Listbox::PaintHeadings(QPainter& painter) {
    const auto widths = ActualWidths();
    std::int32_t left = -ScrollPositionX();
    painter.save();
    painter.setFont(ControlFont(mTextFont, mTextSize));
    for (std::int32_t c = 0; c < mColumnCount; ++c) {
        QStyleOptionHeader option;
        option.initFrom(this);
        // Styles place the label and sort arrow by this flag; without it a
        // sorted column's arrow takes the label's whole height.
        option.state |= QStyle::State_Horizontal;
        option.orientation = Qt::Horizontal;
        option.rect = QRect(left, 0, widths[size_t(c)], HeadingHeight());
        option.section = c;
        option.text = Heading(c);
        option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (c == mSortedColumn)
            option.sortIndicator =
                ColumnSortDirection(c) < 0 ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
        left += widths[size_t(c)];
    }
    painter.restore();
}

void Listbox::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const auto widths = ActualWidths();
    const std::int32_t rowHeight = std::max(1, RowHeight());
    // Rows below the last one get their backgrounds too.
    std::int32_t row = ScrollPosition();
    for (std::int32_t top = HeadingHeight(); top < viewport()->height(); top += rowHeight, ++row) {
        std::int32_t left = -ScrollPositionX();
        for (std::int32_t c = 0; c < mColumnCount; ++c) {
            const QRect cell(left, top, widths[size_t(c)], rowHeight);
            left += widths[size_t(c)];
            if (cell.width() > 0 && cell.right() >= 0 && cell.left() < viewport()->width())
                PaintCell(painter, row, c, cell);
        }
    }
    if (mDropGap >= 0) {
        const std::int32_t y = HeadingHeight() + (mDropGap - ScrollPosition()) * rowHeight;
        painter.fillRect(QRect(0, y - 1, viewport()->width(), 2), palette().color(QPalette::Highlight));
    }
    if (mHasHeading) PaintHeadings(painter);
}

// --- Mouse and keys ---

void Listbox::PressAt(const QPoint& point, Qt::KeyboardModifiers modifiers) {
    setFocus(Qt::MouseFocusReason);
    if (mHasHeading && point.y() < HeadingHeight()) {
        const std::int32_t column = ColumnFromXY(point.x(), point.y());
        if (column >= 0) PressHeader(column);
        return;
    }
    const std::int32_t row = RowFromXY(point.x(), point.y());
    if (row < 0) {
        if (!mRequiresSelection) SetListIndex(-1);
        return;
    }
    const std::int32_t column = ColumnFromXY(point.x(), point.y());
    const std::int32_t cellLeft = column >= 0 ? ColumnLeft(column) - ScrollPositionX() : 0;
    const std::int32_t indent = column == 0 ? FolderIndent(row) : 0;
    if (indent > 0 && mRows[size_t(row)].folder && point.x() - cellLeft < indent &&
        point.x() - cellLeft >= indent - kFolderIndent) {
        SetExpanded(row, !mRows[size_t(row)].expanded);
        return;
    }
    const std::int32_t cellTop = HeadingHeight() + (row - ScrollPosition()) * RowHeight();
    if (Event_CellClick(row, column, point.x() - cellLeft, point.y() - cellTop)) return;
    const quint64 id = mRows[size_t(row)].id;
    if (mSelectionType == 1 && (modifiers & Qt::ControlModifier)) {
        SetSelected(row, !mRows[size_t(row)].selected);
        mAnchorId = id;
    } else if (mSelectionType == 1 && (modifiers & Qt::ShiftModifier) && RowOfId(mAnchorId) >= 0) {
        const std::int32_t anchor = RowOfId(mAnchorId);
        ChangeSelection([&] {
            for (std::int32_t r = 0; r < ListCount(); ++r)
                mRows[size_t(r)].selected = r >= std::min(anchor, row) && r <= std::max(anchor, row);
        });
    } else if (!mRows[size_t(row)].selected) {
        SetListIndex(row);
    }
    // A press on one of several selected rows may start dragging them all;
    // it selects that row alone only when released without a drag.
    mSelectOnRelease =
        mSelectionType == 1 && SelCount() > 1 && !(modifiers & (Qt::ControlModifier | Qt::ShiftModifier));
    const std::int32_t now = RowOfId(id);
    if (now < 0) return;
    mPressPending = true;
    mDragTried = false;
    mPressPoint = point;
    mPressId = id;
}

void Listbox::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    mContextualClick = event->button() == Qt::RightButton;
    mPressPending = false;
    mSelectOnRelease = false;
    mMouseTaken = Event_MouseDown(point.x(), point.y());
    if (!mMouseTaken) PressAt(point, event->modifiers());
}

void Listbox::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (mMouseTaken) {
        Event_MouseDrag(point.x(), point.y());
        return;
    }
    if (!mPressPending) return;
    if ((point - mPressPoint).manhattanLength() >= QApplication::startDragDistance() && !mDragTried) {
        mDragTried = true;
        const std::int32_t pressed = RowOfId(mPressId);
        if (pressed >= 0 && StartRowDrag(pressed)) {
            mPressPending = false;
            return;
        }
    }
    // Without a drag the selection follows the pointer.
    const std::int32_t row = RowFromXY(point.x(), point.y());
    if (mSelectionType == 0 && row >= 0 && row != ListIndex()) SetListIndex(row);
}

void Listbox::mouseReleaseEvent(QMouseEvent* event) {
    if (mPressPending && mSelectOnRelease) {
        const std::int32_t pressed = RowOfId(mPressId);
        if (pressed >= 0) SetListIndex(pressed);
    }
    mPressPending = false;
    mSelectOnRelease = false;
    if (!mMouseTaken) return;
    mMouseTaken = false;
    const QPoint point = event->position().toPoint();
    Event_MouseUp(point.x(), point.y());
}

void Listbox::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
    const QPoint point = event->position().toPoint();
    if (!mMouseTaken && !(mHasHeading && point.y() < HeadingHeight())) Event_DoubleClick();
}

bool Listbox::MoveSelectionByKey(int key) {
    const std::int32_t last = ListCount() - 1;
    const std::int32_t current = ListIndex();
    std::int32_t target;
    switch (key) {
    case Qt::Key_Up:
        target = current < 0 ? last : current - 1;
        break;
    case Qt::Key_Down:
        target = current + 1;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    case Qt::Key_PageUp:
        target = std::max(0, current - VisibleRows());
        break;
    case Qt::Key_PageDown:
        target = std::min(last, current + VisibleRows());
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (mHierarchical && current >= 0 && mRows[size_t(current)].folder) {
            SetExpanded(current, key == Qt::Key_Right);
            return true;
        }
        return false;
    default:
        return false;
    }
    if (last < 0) return true;
    target = std::clamp(target, 0, last);
    SetListIndex(target);
    ScrollToRow(target);
    return true;
}

void Listbox::keyPressEvent(QKeyEvent* event) {
    const QString key = KeyText(event);
    if (key.isEmpty()) {
        event->ignore();
        return;
    }
    mKeyModifiers = event->modifiers();
    if (Event_KeyDown(key) || MoveSelectionByKey(event->key())) {
        event->accept();
        return;
    }
    event->ignore();
}

void Listbox::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
    Event_GotFocus();
}

void Listbox::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
    Event_LostFocus();
}

void Listbox::enterEvent(QEnterEvent* event) {
    QAbstractScrollArea::enterEvent(event);
    Event_MouseEnter();
}

void Listbox::leaveEvent(QEvent* event) {
    QAbstractScrollArea::leaveEvent(event);
    Event_MouseExit();
}

void Listbox::showEvent(QShowEvent* event) {
    if (!mOpened) {
        mOpened = true;
        Event_Open();
    }
    QAbstractScrollArea::showEvent(event);
}

void Listbox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange || event->type() == QEvent::EnabledChange ||
        event->type() == QEvent::PaletteChange)
        viewport()->update();
    QAbstractScrollArea::changeEvent(event);
}

void Listbox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void Listbox::scrollContentsBy(int, int) {
    viewport()->update();
}

// --- The handlers a subclass replaces ---

bool Listbox::Event_CellBackgroundPaint(Graphics&, std::int32_t, std::int32_t) {
    return false;
}
bool Listbox::Event_CellTextPaint(Graphics&, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return false;
}
bool Listbox::Event_KeyDown(const QString&) {
    return false;
}
void Listbox::Event_Change() {}
bool Listbox::Event_CellClick(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return false;
}
bool Listbox::Event_MouseDown(std::int32_t, std::int32_t) {
    return false;
}
void Listbox::Event_MouseUp(std::int32_t, std::int32_t) {}
void Listbox::Event_MouseDrag(std::int32_t, std::int32_t) {}
void Listbox::Event_CollapseRow(std::int32_t) {}
void Listbox::Event_ExpandRow(std::int32_t row) {
    emit ExpandRow(row);
}
void Listbox::Event_DoubleClick() {}
void Listbox::Event_Open() {}
void Listbox::Event_GotFocus() {}
void Listbox::Event_LostFocus() {}
void Listbox::Event_MouseExit() {}
void Listbox::Event_MouseEnter() {}
bool Listbox::Event_DragRow(QMimeData*, std::int32_t) {
    return false;
}
bool Listbox::Event_DragReorderRows(std::int32_t, std::int32_t) {
    return false;
}
bool Listbox::Event_CompareRows(std::int32_t, std::int32_t, std::int32_t, std::int32_t&) {
    return false;
}

} // namespace Framework
