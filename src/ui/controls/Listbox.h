#pragma once
// The framework's list box: rows of text cells in columns under optional
// headings, with per-cell tags and styles, a row tag per row, single or
// multiple selection, a sort by a column, folder rows that open and close,
// cell editing, row dragging and drag reordering. It paints each cell in two
// steps, background and then text, each with a drawing object covering just
// that cell, and offers both steps, and every mouse, key, focus and
// selection event, to a subclass first through its Event_ handlers.
//
// Rows and columns count from 0; -1 stands for none. x and y are points
// from the list's top left corner (the headings, when shown, take the top
// rows of points). A row or cell outside the list raises
// Framework::OutOfBoundsException.
#include <QAbstractScrollArea>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/controls/Graphics.h"

class QDrag;
class QMimeData;

namespace Framework {

class Listbox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit Listbox(QWidget* parent = nullptr);
    ~Listbox() override;

    // --- Rows ---
    std::int32_t ListCount() const { return std::int32_t(mRows.size()); }
    // The row that the last add or insert made; -1 before any.
    std::int32_t LastIndex() const { return mLastIndex; }
    // Appends a row whose cells take the texts in order; while a folder
    // opens (ExpandRow), its rows go beneath it instead.
    virtual void AddRow(const QStringList& cells);
    // Inserts a row at the given place; indent is its depth below folders.
    virtual void InsertRow(std::int32_t row, const QString& text, std::int32_t indent = 0);
    virtual void AddFolder(const QString& text);
    virtual void InsertFolder(std::int32_t row, const QString& text, std::int32_t indent = 0);
    virtual void RemoveRow(std::int32_t row);
    virtual void DeleteAllRows();
    virtual QVariant RowTag(std::int32_t row) const;
    virtual void SetRowTag(std::int32_t row, const QVariant& tag);
    bool RowIsFolder(std::int32_t row) const;
    std::int32_t RowDepth(std::int32_t row) const;

    // --- Cells (a cell beyond the columns shown is kept, up to kMaxColumns) ---
    static constexpr std::int32_t kMaxColumns = 256;
    QString Cell(std::int32_t row, std::int32_t column) const;
    void SetCell(std::int32_t row, std::int32_t column, const QString& text);
    QVariant CellTag(std::int32_t row, std::int32_t column) const;
    void SetCellTag(std::int32_t row, std::int32_t column, const QVariant& tag);
    // 0 the column's alignment, 1 left, 2 centre, 3 right, 4 decimal.
    std::int32_t CellAlignment(std::int32_t row, std::int32_t column) const;
    void SetCellAlignment(std::int32_t row, std::int32_t column, std::int32_t alignment);
    // Points added to the start of the cell's content.
    std::int32_t CellAlignmentOffset(std::int32_t row, std::int32_t column) const;
    void SetCellAlignmentOffset(std::int32_t row, std::int32_t column, std::int32_t offset);
    bool CellBold(std::int32_t row, std::int32_t column) const;
    void SetCellBold(std::int32_t row, std::int32_t column, bool value);
    bool CellItalic(std::int32_t row, std::int32_t column) const;
    void SetCellItalic(std::int32_t row, std::int32_t column, bool value);
    bool CellUnderline(std::int32_t row, std::int32_t column) const;
    void SetCellUnderline(std::int32_t row, std::int32_t column, bool value);
    // 0 default, 1 normal, 2 check box, 3 editable text field, 4 editable
    // text area. The list draws no check boxes of its own; types 3 and 4
    // choose the editor of EditCell.
    std::int32_t CellType(std::int32_t row, std::int32_t column) const;
    void SetCellType(std::int32_t row, std::int32_t column, std::int32_t type);

    // --- Columns and headings ---
    std::int32_t ColumnCount() const { return mColumnCount; }
    // At least 1 (Framework::OutOfBoundsException otherwise).
    virtual void SetColumnCount(std::int32_t count);
    // Comma-separated widths: a number of points, a percentage of the
    // list's width ("40%"), or a share of what is left ("*", "2*"); a column
    // without an entry takes an equal share.
    QString ColumnWidths() const { return mColumnWidths; }
    void SetColumnWidths(const QString& widths);
    std::int32_t WidthActual(std::int32_t column) const;
    // -1 for no limit.
    std::int32_t MinWidthActual(std::int32_t column) const;
    void SetMinWidthActual(std::int32_t column, std::int32_t width);
    std::int32_t MaxWidthActual(std::int32_t column) const;
    void SetMaxWidthActual(std::int32_t column, std::int32_t width);
    std::int32_t ColumnAlignment(std::int32_t column) const;
    void SetColumnAlignment(std::int32_t column, std::int32_t alignment);
    bool HasHeading() const { return mHasHeading; }
    void SetHasHeading(bool value);
    QString Heading(std::int32_t column) const;
    void SetHeading(std::int32_t column, const QString& text);
    std::int32_t HeadingIndex() const { return mHeadingIndex; }
    virtual void SetHeadingIndex(std::int32_t column);
    // The column the rows are sorted by, -1 for none; setting it does not sort.
    std::int32_t SortedColumn() const { return mSortedColumn; }
    virtual void SetSortedColumn(std::int32_t column);
    // 1 ascending, -1 descending.
    std::int32_t ColumnSortDirection(std::int32_t column) const;
    void SetColumnSortDirection(std::int32_t column, std::int32_t direction);
    // Sorts the rows by the sorted column, comparing through
    // Event_CompareRows, else by text without regard to case.
    void Sort();
    // As a click on the heading: a column the rows were last sorted by turns
    // its direction round; then it becomes the sorted column and the rows
    // are sorted (another column sorts in its own direction).
    virtual void PressHeader(std::int32_t column);

    // --- Selection ---
    // The first selected row, -1 for none. Setting it selects that row alone.
    std::int32_t ListIndex() const;
    void SetListIndex(std::int32_t row);
    bool Selected(std::int32_t row) const;
    void SetSelected(std::int32_t row, bool value);
    std::int32_t SelCount() const;
    // 0 one row at a time, 1 several.
    std::int32_t SelectionType() const { return mSelectionType; }
    void SetSelectionType(std::int32_t type) { mSelectionType = type; }
    // Clicks cannot leave the list without a selection.
    bool RequiresSelection() const { return mRequiresSelection; }
    void SetRequiresSelection(bool value) { mRequiresSelection = value; }

    // --- Display ---
    QString TextFont() const { return mTextFont; }
    void SetTextFont(const QString& font);
    double TextSize() const { return mTextSize; }
    void SetTextSize(double size);
    std::int32_t RowHeight() const;
    // -1 for a height from the font.
    std::int32_t DefaultRowHeight() const { return mDefaultRowHeight; }
    void SetDefaultRowHeight(std::int32_t height);
    std::int32_t HeadingHeight() const;
    // The first row shown.
    std::int32_t ScrollPosition() const;
    void SetScrollPosition(std::int32_t row);
    // Points scrolled to the right.
    std::int32_t ScrollPositionX() const;
    void SetScrollPositionX(std::int32_t x);
    std::int32_t RowFromXY(std::int32_t x, std::int32_t y) const;
    std::int32_t ColumnFromXY(std::int32_t x, std::int32_t y) const;
    // Schedules a repaint of the cell; -1 for a whole row or column.
    void InvalidateCell(std::int32_t row, std::int32_t column);
    // The list's window is the active one.
    bool Active() const;
    // The press being handled asks for a contextual menu (the right button).
    bool IsContextualClick() const { return mContextualClick; }
    // The modifier keys of the key press being handled.
    Qt::KeyboardModifiers KeyModifiers() const { return mKeyModifiers; }

    // --- Folders ---
    bool Hierarchical() const { return mHierarchical; }
    void SetHierarchical(bool value);
    bool Expanded(std::int32_t row) const;
    // Opening a folder raises ExpandRow, whose handler adds its rows;
    // closing removes them and raises Event_CollapseRow.
    void SetExpanded(std::int32_t row, bool value);

    // --- Editing and dragging ---
    // Opens an editor over the cell; its text goes into the cell when it
    // closes (Escape keeps the old text).
    void EditCell(std::int32_t row, std::int32_t column);
    bool EnableDrag() const { return mEnableDrag; }
    void SetEnableDrag(bool value) { mEnableDrag = value; }
    bool EnableDragReorder() const { return mEnableDragReorder; }
    void SetEnableDragReorder(bool value);
    // What carries out a drag (the desktop's drag and drop unless set);
    // tests drop where they like.
    using DragRunner = std::function<void(QDrag*)>;
    void SetDragRunner(DragRunner runner) { mDragRunner = std::move(runner); }

signals:
    // A folder opens; its rows are to be added now.
    void ExpandRow(std::int32_t row);

protected:
    virtual bool Event_CellBackgroundPaint(Graphics& g, std::int32_t row, std::int32_t column);
    virtual bool Event_CellTextPaint(Graphics& g, std::int32_t row, std::int32_t column, std::int32_t x,
                                     std::int32_t y);
    virtual bool Event_KeyDown(const QString& key);
    virtual void Event_Change();
    virtual bool Event_CellClick(std::int32_t row, std::int32_t column, std::int32_t x, std::int32_t y);
    // A press the handler takes (true) is followed by Event_MouseDrag and
    // Event_MouseUp and the list does nothing with it; otherwise the list
    // selects, sorts, opens folders or starts a drag, and a second quick
    // press raises Event_DoubleClick.
    virtual bool Event_MouseDown(std::int32_t x, std::int32_t y);
    virtual void Event_MouseUp(std::int32_t x, std::int32_t y);
    virtual void Event_MouseDrag(std::int32_t x, std::int32_t y);
    virtual void Event_CollapseRow(std::int32_t row);
    virtual void Event_ExpandRow(std::int32_t row);
    virtual void Event_DoubleClick();
    virtual void Event_Open();
    virtual void Event_GotFocus();
    virtual void Event_LostFocus();
    virtual void Event_MouseExit();
    virtual void Event_MouseEnter();
    // True starts a drag of the drag item.
    virtual bool Event_DragRow(QMimeData* drag, std::int32_t row);
    // newPosition is the dragged row's place after the move; true keeps
    // the list from moving it.
    virtual bool Event_DragReorderRows(std::int32_t newPosition, std::int32_t parentRow);
    // True when result holds the comparison (-1, 0 or 1).
    virtual bool Event_CompareRows(std::int32_t row1, std::int32_t row2, std::int32_t column,
                                   std::int32_t& result);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct CellData {
        QString text;
        QVariant tag;
        std::int32_t alignment = 0;
        std::int32_t offset = 0;
        std::int32_t type = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
    };
    struct Row {
        quint64 id = 0;
        std::vector<CellData> cells;
        QVariant tag;
        bool folder = false;
        bool expanded = false;
        bool selected = false;
        std::int32_t depth = 0;
    };
    struct Column {
        QString heading;
        std::int32_t alignment = 0;
        std::int32_t minWidth = -1;
        std::int32_t maxWidth = -1;
        std::int32_t direction = 1;
    };
    class CellEditor;
    friend class CellEditor;

    // The room a folder's opening triangle takes per depth.
    static constexpr std::int32_t kFolderIndent = 13;

    void CheckRow(std::int32_t row) const;
    void CheckCell(std::int32_t row, std::int32_t column) const;
    const CellData* FindCell(std::int32_t row, std::int32_t column) const;
    CellData& CellAt(std::int32_t row, std::int32_t column);
    Column& ColumnAt(std::int32_t column);
    const Column* FindColumn(std::int32_t column) const;
    std::int32_t InsertRowAt(std::int32_t row, const QStringList& cells, bool folder, std::int32_t depth);
    void RemoveRows(std::int32_t first, std::int32_t count);
    std::int32_t RowOfId(quint64 id) const;
    QSet<quint64> SelectedIds() const;
    // Runs the change and raises Event_Change once when the selected rows differ after it.
    void ChangeSelection(const std::function<void()>& change);
    std::vector<std::int32_t> ActualWidths() const;
    std::int32_t ColumnLeft(std::int32_t column) const;
    std::int32_t VisibleRows() const;
    std::int32_t FolderIndent(std::int32_t row) const;
    void UpdateScrollBars();
    void ScrollToRow(std::int32_t row);
    void PaintCell(QPainter& painter, std::int32_t row, std::int32_t column, const QRect& rect);
    void PaintHeadings(QPainter& painter);
    void PressAt(const QPoint& point, Qt::KeyboardModifiers modifiers);
    bool StartRowDrag(std::int32_t row);
    bool IsOwnReorder(const QMimeData* data) const;
    std::int32_t DropGap(std::int32_t y) const;
    bool MoveSelectionByKey(int key);

    std::vector<Row> mRows;
    std::vector<Column> mColumns;
    quint64 mNextId = 1;
    std::int32_t mLastIndex = -1;
    std::int32_t mColumnCount = 1;
    QString mColumnWidths;
    bool mHasHeading = false;
    std::int32_t mHeadingIndex = -1;
    std::int32_t mSortedColumn = -1;
    // The column of the last Sort; -1 before any.
    std::int32_t mRowsSortedBy = -1;
    std::int32_t mSelectionType = 0;
    bool mRequiresSelection = false;
    quint64 mAnchorId = 0;
    QString mTextFont = QStringLiteral("System");
    double mTextSize = 0;
    std::int32_t mDefaultRowHeight = -1;
    bool mHierarchical = false;
    quint64 mExpandingId = 0;
    std::int32_t mExpandInsertAt = -1;
    bool mEnableDrag = false;
    bool mEnableDragReorder = false;
    DragRunner mDragRunner;
    bool mOpened = false;
    bool mContextualClick = false;
    Qt::KeyboardModifiers mKeyModifiers;
    bool mMouseTaken = false;
    bool mPressPending = false;
    bool mDragTried = false;
    bool mSelectOnRelease = false;
    QPoint mPressPoint;
    quint64 mPressId = 0;
    quint64 mDraggedId = 0;
    std::int32_t mDropGap = -1;
    CellEditor* mEditor = nullptr;
};

} // namespace Framework
