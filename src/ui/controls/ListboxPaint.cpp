// The list's painting: cell backgrounds and text in two steps, folder
// triangles, the headings and the drop gap.
#include <QPainter>
#include <QPolygonF>
#include <QStyleOptionHeader>
#include <algorithm>

#include "ui/controls/Listbox.h"

namespace Framework {

// --- Painting ---

void Listbox::PaintCell(QPainter& painter, std::int32_t row, std::int32_t column, const QRect& rect) {
    // Each call shares one painter with the other cells of the pass, so every way out, the early
    // return included, has to restore the clip and origin set here.
    painter.save();
    painter.setClipRect(rect);
    painter.translate(rect.topLeft());
    {
        Graphics g(&painter, rect.width(), rect.height());
        // The event comes first, for empty rows too, and a true result suppresses the default
        // highlight. The ListCount() test must precede the mRows access, because paintEvent passes
        // rows beyond the last one.
        if (!Event_CellBackgroundPaint(g, row, column) && row < ListCount() && mRows[size_t(row)].selected) {
            const bool lit = Active() && hasFocus();
            g.ForeColor = palette().color(lit ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
            g.FillRect(0, 0, g.Width(), g.Height());
        }
    }
    // Rows past the end have a background only; going on to Cell() would throw from CheckRow.
    if (row >= ListCount()) {
        painter.restore();
        return;
    }
    const std::int32_t indent = column == 0 ? FolderIndent(row) : 0;
    // The triangle sits in the middle of the last indent step: at depth 1 the indent is two steps,
    // so its centre is one and a half steps in.
    if (indent > 0 && mRows[size_t(row)].folder) {
        // The opening triangle: pointing right when closed, down when open.
        const double cx = indent - kFolderIndent / 2.0;
        const double cy = rect.height() / 2.0;
        QPolygonF triangle;
        if (mRows[size_t(row)].expanded)
            triangle << QPointF(cx - 4, cy - 2) << QPointF(cx + 4, cy - 2) << QPointF(cx, cy + 3);
        else
            triangle << QPointF(cx - 2, cy - 4) << QPointF(cx + 3, cy) << QPointF(cx - 2, cy + 4);
        // The inner save keeps the antialiasing, missing pen and brush away from the text drawn
        // later.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Text));
        painter.drawPolygon(triangle);
        painter.restore();
    }
    // The origin moves and the width shrinks by the same indent, so alignment and the event's x
    // count from the indented edge.
    painter.translate(indent, 0);
    Graphics g(&painter, rect.width() - indent, rect.height());
    g.TextFont = mTextFont;
    g.TextSize = mTextSize;
    const QString text = Cell(row, column);
    // A cell alignment of 0 defers to the column; if that is 0 as well, the text stays at the left
    // margin.
    std::int32_t alignment = CellAlignment(row, column);
    if (alignment == 0) alignment = ColumnAlignment(column);
    const std::int32_t textWidth = std::int32_t(g.StringWidth(text));
    std::int32_t x = 4;
    // With a width of 100 and text 40 wide, x is 4 at the left, 30 centred and 56 at the right.
    if (alignment == 2) x = (g.Width() - textWidth) / 2;
    if (alignment == 3 || alignment == 4) x = g.Width() - textWidth - 4;
    x += CellAlignmentOffset(row, column);
    // Centres the text height, then adds the ascent to reach the baseline: height 20, text 14 and
    // ascent 11 give 3 + 11 = 14.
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
    // Starts from the same scrolled offset as the cells, so headings stay above their columns.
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
    // At least 1, since a step of zero would keep the row loop from ending.
    const std::int32_t rowHeight = std::max(1, RowHeight());
    // Rows below the last one get their backgrounds too.
    std::int32_t row = ScrollPosition();
    for (std::int32_t top = HeadingHeight(); top < viewport()->height(); top += rowHeight, ++row) {
        std::int32_t left = -ScrollPositionX();
        for (std::int32_t c = 0; c < mColumnCount; ++c) {
            const QRect cell(left, top, widths[size_t(c)], rowHeight);
            // Advanced before the visibility test, so a skipped column still takes up its width.
            left += widths[size_t(c)];
            if (cell.width() > 0 && cell.right() >= 0 && cell.left() < viewport()->width())
                PaintCell(painter, row, c, cell);
        }
    }
    if (mDropGap >= 0) {
        // The gap is a boundary above a row: heading 20, row height 18, gap 5 and scroll 2 give y
        // = 74, filled from 73 to 74.
        const std::int32_t y = HeadingHeight() + (mDropGap - ScrollPosition()) * rowHeight;
        painter.fillRect(QRect(0, y - 1, viewport()->width(), 2), palette().color(QPalette::Highlight));
    }
    // Painted last to cover the pixel a gap line at the top row puts into the heading strip.
    if (mHasHeading) PaintHeadings(painter);
}

} // namespace Framework
