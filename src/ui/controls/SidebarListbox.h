#pragma once
// A list box in the manner of a source list. Header rows divide it into
// sections and never hold the selection; folder rows and ordinary rows; a
// row icon sharp at scale 2; a count badge at the right end of a row;
// alternating row colours and three selection styles; arrow keys that skip
// header rows; type-ahead search timed in ticks; a long press taken as a
// double click; dragged rows as tab-separated text; drag reordering kept
// inside a section; and a row comparison that sorts numbers as numbers.
//
// Every row carries a SidebarListboxData record in the framework's own row
// tag, so it moves with its row; RowTag reads and writes the user's tag in
// that record. The list's users receive its declared events as the signals
// below; an event with an answer passes a flag (or value) by reference that
// starts false (or empty), and a handler that decides sets it.
#include <QColor>
#include <QMimeData>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <memory>

#include "platform/system/Clock.h"
#include "support/PictureVDL.h"
#include "ui/controls/Listbox.h"

// The record of one row.
class SidebarListboxData {
public:
    SidebarListboxData(bool isHeader, PictureVDLPtr picture, std::int32_t rowType, const QVariant& tag)
        : RowIsHeader(isHeader), RowPicture(std::move(picture)), RowType(rowType), RowTag(tag) {}
    virtual ~SidebarListboxData() = default;

    bool RowIsHeader;
    PictureVDLPtr RowPicture;
    // 0 an ordinary row, 1 a folder row.
    std::int32_t RowType;
    QVariant RowTag;
    bool RowShowCount = false;
    std::int32_t RowCountBoxValue = 0;
    QColor RowTextColor = Qt::black;
    bool UseAltRowTextColor = false;
};
using SidebarListboxDataPtr = std::shared_ptr<SidebarListboxData>;
Q_DECLARE_METATYPE(SidebarListboxDataPtr)

class SidebarListbox : public Framework::Listbox {
    Q_OBJECT
public:
    explicit SidebarListbox(QWidget* parent = nullptr);

    // The clock that times type-ahead and long presses; nullptr for the program's.
    void SetClock(std::shared_ptr<Framework::Clock> clock) { mClock = std::move(clock); }

    // --- Styles (setting one repaints the whole list) ---
    // 0 the desktop's highlight colour, 1 a blue gradient, 2 a grey-blue
    // gradient with a rounded frame round the drop-target row.
    std::int32_t SelectionStyle() const { return mSelectionStyle; }
    void SetSelectionStyle(std::int32_t style);
    // 1 alternating row colours with gradient header rows, 2 a flat sidebar
    // tint with wider indents, any other value the framework's plain rows.
    std::int32_t BackgroundStyle() const { return mBackgroundStyle; }
    void SetBackgroundStyle(std::int32_t style);
    bool HasRightBorder() const { return mHasRightBorder; }
    void SetHasRightBorder(bool value);

    bool HandleUpDownArrows = false;
    // The list selects on press, drag and release itself.
    bool HandleMouseDown = false;
    bool SearchOnKeydown = false;
    std::int32_t DefaultSearchColumn = 0;
    // The column of the row icon; -1 for column 0.
    std::int32_t CustomRowPictureColumn = 0;
    bool HasFocus = false;
    // With background style 2, ordinary rows keep the narrow indent.
    bool SkipDefaultIndent = false;
    bool MouseWithinBounds = false;
    std::int32_t LastClickedRow = 0;
    std::int32_t LastClickedColumn = 0;
    // The row comparison compares cell tags instead of cell texts.
    bool CompareRowsCellTag = false;

    // Read-only views of the list's own state.
    bool MouseStillDown() const { return mMouseStillDown; }
    double LastDownAtTicks() const { return mLastDownAtTicks; }
    QString LastKeyPressed() const { return mLastKeyPressed; }
    std::int32_t LastCellClickRow() const { return mLastCellClickRow; }
    std::int32_t LastCellClickColumn() const { return mLastCellClickColumn; }
    QColor OddRowColor() const { return mOddRowColor; }
    QColor EvenRowColor() const { return mEvenRowColor; }
    QString CurrentAppleTheme() const { return mCurrentAppleTheme; }
    bool TextShadowEnabled() const { return mTextShadowEnabled; }
    QColor TextShadowColor() const { return mTextShadowColor; }

    // --- Rows (each gets its record; indent is the alignment offset of column 0) ---
    void AddRow(const QStringList& cells) override;
    void InsertRow(std::int32_t row, const QString& text, std::int32_t indent = 0) override;
    void AddFolder(const QString& text) override;
    void AddRowSmartVDL(const QString& text, bool isHeader, const QVariant& tag, PictureVDLPtr picture,
                        std::int32_t indent);
    void InsertRowSmartVDL(std::int32_t row, const QString& text, bool isHeader, const QVariant& tag,
                           PictureVDLPtr picture, std::int32_t indent);
    void AddFolderSmartVDL(const QString& text, bool isHeader, const QVariant& tag, PictureVDLPtr picture,
                           std::int32_t indent);
    void InsertFolder(std::int32_t row, const QString& text, bool isHeader, const QVariant& tag,
                      PictureVDLPtr picture, std::int32_t indent);
    // Scrolls back to the top, then removes every row.
    void DeleteAllRows() override;
    // Removes the row and keeps the scroll position within the rows left.
    void RemoveRow(std::int32_t row) override;
    // The user's own tag of the row (kept in the row's record).
    QVariant RowTag(std::int32_t row) const override;
    void SetRowTag(std::int32_t row, const QVariant& tag) override;

    bool RowInBounds(std::int32_t row) const;
    bool ColumnInBounds(std::int32_t column) const;
    bool CellInBounds(std::int32_t row, std::int32_t column) const;

    bool RowIsHeader(std::int32_t row) const;
    void SetRowIsHeader(std::int32_t row, bool value);
    std::int32_t RowTypeForIndex(std::int32_t row) const;
    bool RowShowCount(std::int32_t row) const;
    void SetRowShowCount(std::int32_t row, bool value);
    std::int32_t RowCountBoxValue(std::int32_t row) const;
    // Repaints only while the row shows its count.
    void SetRowCountBoxValue(std::int32_t row, std::int32_t value);
    // GetCustomRowIcon's answer, else the record's picture; asked at every read.
    PictureVDLPtr RowPictureRetina(std::int32_t row);
    // Shows at the row's next repaint.
    void SetRowPictureRetina(std::int32_t row, PictureVDLPtr picture);
    QColor RowTextColor(std::int32_t row) const;
    void SetRowTextColor(std::int32_t row, const QColor& colour);
    bool UseAltRowTextColor(std::int32_t row) const;
    void SetUseAltRowTextColor(std::int32_t row, bool value);
    // The last row the change handling accepted as the selection; -1 before any.
    std::int32_t LastListIndex() const { return mLastListIndex; }

    // --- Hit testing, drawing and selection helpers ---
    // Points from the cell's left edge to its text.
    std::int32_t GetRowTextIndent(std::int32_t row, std::int32_t column);
    // Selects the row under the point unless there is none, it is a header
    // row or it is already the selected row.
    void SetSelectionFromXY(std::int32_t x, std::int32_t y);
    using Framework::Listbox::ColumnFromXY;
    // With useFramework false the columns are walked from the left edge,
    // both ends of each included; -1 beyond them.
    std::int32_t ColumnFromXY(std::int32_t x, std::int32_t y, bool useFramework) const;
    // Sets the drawing object's font, size, styles and colour for the cell,
    // and the list's text shadow.
    void SetProperListTextStyle(Framework::Graphics& g, std::int32_t row, std::int32_t column);
    // Selects the first row whose tag is tag, else the first whose tag is
    // fallbackTag, else row fallbackIndex.
    void SetListboxSelection(const QVariant& tag, const QVariant& fallbackTag, std::int32_t fallbackIndex);
    // The row drawn as the drop target; -1 for none.
    void SetHighlightRow(std::int32_t row);
    std::int32_t GetHighlightRow() const { return mDragHighlightRow; }

    // --- Columns ---
    // Fits every column to its widest cell and its heading.
    void AdjustColumnWidths();
    // The columns' actual widths, each at least minimum, joined by ",".
    QString GetActualColumnWidths(std::int32_t minimum) const;
    // A count of 0 or less raises Framework::OutOfBoundsException; a sort
    // or pressed heading on a column that goes away is dropped.
    void SetColumnCount(std::int32_t count) override;
    // Each sets both the pressed heading and the sorted column.
    void SetSortedColumn(std::int32_t column) override;
    void SetHeadingIndex(std::int32_t column) override;
    void PressHeader(std::int32_t column) override;
    // One row whose cells take the texts (at most 65); none for no texts.
    void AddRowWithColumnsVDL(const QStringList& texts);
    void AddRowWithCellTagsVDL(const QString& text, const QVariantList& tags);
    void AddRowWithRowTagAndCellTagsVDL(const QString& text, const QVariant& rowTag,
                                        const QVariantList& tags);

signals:
    void KeyDown(const QString& key, bool& handled);
    void Change();
    void DoubleClick();
    void Open();
    void CellTextPaint(Framework::Graphics& g, std::int32_t row, std::int32_t column, std::int32_t x,
                       std::int32_t y, bool& handled);
    void CellBackgroundPaint(Framework::Graphics& g, std::int32_t row, std::int32_t column, bool& handled);
    void GetCustomRowIcon(std::int32_t row, PictureVDLPtr& icon);
    void DragReorderRows(std::int32_t newPosition, std::int32_t parentRow, bool& handled);
    void MouseDown(std::int32_t x, std::int32_t y, std::int32_t xInColumn, std::int32_t row,
                   std::int32_t column, bool& handled);
    void MouseUp(std::int32_t x, std::int32_t y);
    void MouseDrag(std::int32_t x, std::int32_t y);
    void CellClick(std::int32_t row, std::int32_t column, std::int32_t x, std::int32_t y, bool& handled);
    void CollapseRow(std::int32_t row);
    void DragRow(QMimeData* drag, std::int32_t row, bool& handled);
    void CompareRows(std::int32_t row1, std::int32_t row2, std::int32_t column, std::int32_t& result,
                     bool& handled);
    void GetCustomCellWidth(std::int32_t row, std::int32_t column, std::int32_t& width, bool& handled);

protected:
    bool Event_CellBackgroundPaint(Framework::Graphics& g, std::int32_t row, std::int32_t column) override;
    bool Event_CellTextPaint(Framework::Graphics& g, std::int32_t row, std::int32_t column, std::int32_t x,
                             std::int32_t y) override;
    bool Event_KeyDown(const QString& key) override;
    void Event_Change() override;
    bool Event_CellClick(std::int32_t row, std::int32_t column, std::int32_t x, std::int32_t y) override;
    bool Event_MouseDown(std::int32_t x, std::int32_t y) override;
    void Event_MouseUp(std::int32_t x, std::int32_t y) override;
    void Event_MouseDrag(std::int32_t x, std::int32_t y) override;
    void Event_CollapseRow(std::int32_t row) override;
    void Event_DoubleClick() override;
    void Event_Open() override;
    void Event_GotFocus() override;
    void Event_LostFocus() override;
    bool Event_DragReorderRows(std::int32_t newPosition, std::int32_t parentRow) override;
    void Event_MouseExit() override;
    void Event_MouseEnter() override;
    bool Event_DragRow(QMimeData* drag, std::int32_t row) override;
    bool Event_CompareRows(std::int32_t row1, std::int32_t row2, std::int32_t column,
                           std::int32_t& result) override;

private:
    // The framework's three-argument folder insertion makes no record, so
    // the list does nothing with it.
    void InsertFolder(std::int32_t row, const QString& text, std::int32_t indent) override;

    SidebarListboxDataPtr PrivateRowData(std::int32_t row) const;
    void SetPrivateRowData(std::int32_t row, SidebarListboxDataPtr data);
    void AttachRecord(std::int32_t row, bool isHeader, PictureVDLPtr picture, std::int32_t rowType,
                      const QVariant& tag, std::int32_t indent);
    std::int32_t GetRowCellIndent(std::int32_t row, std::int32_t column) const;
    void PaintGradient(Framework::Graphics& g, QRgb lineColour, QRgb topColour, QRgb bottomColour);
    bool HandleKeyDownSearch(const QString& key);
    void Handle_DoubleClick();
    bool HeaderAmongSeveral() const;
    bool ActiveAndEnabled() const { return Active() && isEnabled(); }
    bool ShowsIconIn(std::int32_t column) const;
    std::int64_t Ticks() const { return Framework::TicksOf(mClock); }

    std::int32_t mSelectionStyle = 0;
    std::int32_t mBackgroundStyle = 0;
    bool mHasRightBorder = false;
    bool mMouseStillDown = false;
    double mLastKeyPressedAt = 0;
    QString mLastKeyPressed;
    std::int32_t mDragHighlightRow = -1;
    std::int32_t mLastListIndex = -1;
    double mLastDownAtTicks = 0;
    std::int32_t mLastCellClickColumn = 0;
    std::int32_t mLastCellClickRow = 0;
    QColor mTextShadowColor = Qt::black;
    bool mTextShadowEnabled = false;
    QColor mOddRowColor;
    QColor mEvenRowColor;
    QString mCurrentAppleTheme;
    std::shared_ptr<Framework::Clock> mClock;
};
