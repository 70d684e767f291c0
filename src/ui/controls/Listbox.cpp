// The list's construction and its handlers of Qt's events: cell editing,
// row dragging and drag reordering, the mouse, keys, focus and pointer
// tracking, and the handlers a subclass replaces.
#include "Listbox.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <algorithm>

namespace Framework {
namespace {

// Marks a drag that reorders rows of the list named by the data.
const QString kReorderFormat = QStringLiteral("application/x-merivane-listbox-reorder");

// The key as the list's handlers see it: the typed text, or the control
// character that stands for a navigation or editing key.
QString KeyText(const QKeyEvent* event) {
    // Return and the keypad's Enter give different characters (13 and 3), so a handler can tell
    // them apart. A key without text falls through to an empty string, which keyPressEvent passes
    // on unhandled.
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
        // A line edit reports Return through editingFinished. A text area has no such signal, and
        // Return is a line break there, so it closes by losing the focus or by Escape.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            connect(line, &QLineEdit::editingFinished, this, [this] { Finish(true); });
    }

    void Finish(bool keep) {
        // Closing can come in twice: setFocus below takes the focus from the editor, whose
        // FocusOut calls Finish again through the filter. The flag is set before anything else so
        // the second call does nothing.
        if (mDone) return;
        mDone = true;
        const std::int32_t row = mList->RowOfId(mRowId);
        // The row may have been removed while the editor was open; its id is then not found and
        // the text is dropped.
        if (keep && row >= 0) {
            auto* line = qobject_cast<QLineEdit*>(mEditor);
            auto* area = qobject_cast<QPlainTextEdit*>(mEditor);
            mList->SetCell(row, mColumn, line ? line->text() : area ? area->toPlainText() : QString());
        }
        mList->mEditor = nullptr;
        // After Return or Escape the editor still has the focus and hands it to the list. When the
        // user has already moved to another control, the focus stays there.
        if (mEditor->hasFocus()) mList->setFocus();
        mEditor->removeEventFilter(this);
        // Finish may be running inside the editor's own event or signal, so both objects must
        // outlive this call and are deleted from the event loop.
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
    // An id rather than an index, because rows inserted, removed or moved during the edit shift
    // the indexes.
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
    // mColumnCount starts at 1, and this makes the matching column record.
    mColumns.resize(1);
    UpdateScrollBars();
}

Listbox::~Listbox() = default;

// --- Editing and dragging ---

void Listbox::EditCell(std::int32_t row, std::int32_t column) {
    // The check comes before the open editor is closed, so a cell outside the list raises its
    // exception without ending the edit in progress.
    CheckCell(row, column);
    if (mEditor) mEditor->Finish(true);
    // Scrolling has to come before the geometry below, which is worked out from the scroll
    // position. With a heading of 20 points, rows of 18 and row 5 at the top, the editor for row 7
    // sits at y = 20 + 2 * 18 = 56.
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
    // In a scroll area the drag events arrive through the viewport, so that is the widget that
    // must accept drops.
    viewport()->setAcceptDrops(value);
}

bool Listbox::IsOwnReorder(const QMimeData* data) const {
    // The data holds the list's address as decimal text. It is only compared, never turned back
    // into a pointer, and it keeps rows of one list from being dropped into another.
    return mEnableDragReorder && data &&
           data->data(kReorderFormat) == QByteArray::number(quintptr(static_cast<const void*>(this)));
}

bool Listbox::StartRowDrag(std::int32_t row) {
    auto* data = new QMimeData;
    // The handler is asked even when it may decline: with reordering on, the drag starts anyway
    // and carries whatever the handler put into the data.
    const bool drag = Event_DragRow(data, row);
    if (!drag && !mEnableDragReorder) {
        delete data;
        return false;
    }
    if (mEnableDragReorder)
        data->setData(kReorderFormat, QByteArray::number(quintptr(static_cast<void*>(this))));
    // dropEvent finds the dragged row by this id while the drag is still running, so it is set
    // before the drag starts and cleared after it ends. 0 means no drag, as ids count from 1. A
    // drag runner must therefore make its drop before it returns.
    mDraggedId = mRows[size_t(row)].id;
    auto* operation = new QDrag(this);
    operation->setMimeData(data);
    if (mDragRunner) {
        mDragRunner(operation);
    } else {
        // Copying is offered only when the handler asked for the drag; a plain reorder can only
        // move.
        operation->exec(drag ? Qt::CopyAction | Qt::MoveAction : Qt::MoveAction);
    }
    operation->deleteLater();
    mDraggedId = 0;
    return true;
}

// Gives the gap between rows nearest to y: 0 is above the first row and ListCount() below the
// last. With a heading of 20 points, rows of 20 and no scrolling, y = 35 is 15 points into row 0,
// past its middle, so the gap is 1.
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
    // Kept only while the pointer is over the list; -1 stands for none. The drop works out its gap
    // afresh from its own position.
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
    // The gap counts the rows with the dragged one still in place. Taking it out moves later gaps
    // up by one: row 1 dropped at gap 4 ends at position 3, while row 4 dropped at gap 1 ends at
    // 1.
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
    // ListCount() is read after the erase, so the largest position allowed is the end of the
    // shortened list. The whole Row moves, and its id, tag and selection go with it.
    mRows.insert(mRows.begin() + std::clamp(newPosition, 0, ListCount()), std::move(moved));
    viewport()->update();
}

// --- Mouse and keys ---

void Listbox::PressAt(const QPoint& point, Qt::KeyboardModifiers modifiers) {
    // Taking the focus first also closes an open cell editor, whose text is stored before the
    // press acts on the rows.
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
    // Only the last kFolderIndent points of the indent work the triangle: with an indent of 26,
    // points 13 to 25 open or close the folder and points 0 to 12 count as a click on the cell.
    // The return comes before any selection, and no drag can follow.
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
        // Rows outside the range are deselected too, so the range replaces the earlier selection.
        // The anchor stays, and another Shift press extends from the same row. Going through
        // ChangeSelection raises a single Event_Change however many rows differ.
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
    // Changing the selection runs Event_Change, which may remove or move rows, so the pressed row
    // is looked up again by id before a drag is prepared.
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
    // Cleared before the handler runs, so a press that it takes, or that lands on the heading or
    // on no row, leaves nothing from an earlier press for the move and release events.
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
    // A drag is tried once per press, when the pointer has gone the desktop's drag distance. If
    // StartRowDrag declines, further moves only change the selection.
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
    // Only single selection follows the pointer. Points off the rows give -1 and keep the current
    // row.
    if (mSelectionType == 0 && row >= 0 && row != ListIndex()) SetListIndex(row);
}

void Listbox::mouseReleaseEvent(QMouseEvent* event) {
    if (mPressPending && mSelectOnRelease) {
        const std::int32_t pressed = RowOfId(mPressId);
        // Reached when no drag began, since a started drag clears mPressPending. The pressed row
        // becomes the only one selected, wherever the button is released.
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
    // Qt sends a double click in place of the second press, so it is first handled as a press. On
    // the heading that presses the header again, and no Event_DoubleClick follows.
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
        // With nothing selected current is -1: Up starts from the last row, and Down reaches row 0
        // through current + 1.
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
        // Left and Right away from a folder row are not used, so keyPressEvent leaves them to the
        // parent widget.
        return false;
    default:
        return false;
    }
    // An empty list still takes the key. The return must come before the clamp, whose upper bound
    // would otherwise be -1, below its lower one.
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
    // The subclass sees the key first; returning true keeps it from moving the selection.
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
        // Set before the handler is called, so Event_Open runs once in the list's life, at the
        // first show and not when it is hidden and shown again.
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
    // ExpandRow is emitted from this default, so an override that does not call it also silences
    // the signal for those connected to it.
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
    // False leaves the result unset, and the comparison falls to the list's own.
    return false;
}

} // namespace Framework
