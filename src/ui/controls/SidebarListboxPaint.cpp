// The sidebar list's painting: row backgrounds, the three selection styles,
// the right border, row icons, count badges and the cell text.
#include <QPainter>
#include <algorithm>

#include "platform/text/TextConversion.h"
#include "platform/text/UniversalExtension.h"
#include "support/GlobalImages.h"
#include "support/GlobalMethods.h"
#include "ui/controls/SidebarListbox.h"

namespace {

// PaintGradient blends from top to bottom down the cell, then draws line over the uppermost row.
// The constants below rely on this member order.
struct Gradient {
    QRgb line, top, bottom;
};
constexpr Gradient kBlue{0x2D79DE, 0x4797EA, 0x0959D4};
constexpr Gradient kGraphite{0x68788C, 0x8192A5, 0x435A73};
constexpr Gradient kGrey{0x7E7E7E, 0x979797, 0x666666};
constexpr Gradient kGreyBlue{0xA1B1C9, 0xB0BFD7, 0x8096B6};
constexpr Gradient kLightGrey{0xA8A8A8, 0xC1C1C1, 0x9C9C9C};

// The colours carry no alpha byte. QColor::fromRgb ignores alpha and yields an opaque colour;
// fromRgba would make them fully transparent.
constexpr QRgb kSidebarActive = 0xDDE4EA;
constexpr QRgb kSidebarInactive = 0xEDEDED;
constexpr QRgb kDropFrame = 0x4D73D4;
constexpr QRgb kDropInside = 0xCFDFF3;
constexpr QRgb kRightBorder = 0xC3C3C3;
constexpr QRgb kHeaderText = 0x728291;
constexpr QRgb kHeaderShadow = 0xEBEFF2;
constexpr QRgb kHeaderTextInactive = 0x606060;
constexpr QRgb kSelectedShadow = 0x556D91;
constexpr QRgb kSelectedShadowInactive = 0x646464;

const QString kGraphiteTheme = QStringLiteral("com.apple.theme.appearance.aqua.graphite");

} // namespace

void SidebarListbox::PaintGradient(Framework::Graphics& g, QRgb lineColour, QRgb topColour,
                                   QRgb bottomColour) {
    const int h = g.Height();
    for (int y = 0; y <= h; ++y) {
        // A cell with no height has its one line in the top colour.
        const double t = h > 0 ? double(y) / h : 0.0;
        const auto part = [t](int top, int bottom) { return Framework::ToInt32(t * bottom + (1 - t) * top); };
        g.ForeColor =
            QColor(part(qRed(topColour), qRed(bottomColour)), part(qGreen(topColour), qGreen(bottomColour)),
                   part(qBlue(topColour), qBlue(bottomColour)));
        g.DrawLine(-1, y, g.Width() + 1, y);
    }
    // Drawn last because it replaces the gradient's own line at y 0. It also leaves ForeColor
    // changed, so callers must set their colour again before drawing text.
    g.ForeColor = QColor::fromRgb(lineColour);
    g.DrawLine(-1, 0, g.Width() + 1, 0);
}

void SidebarListbox::SetProperListTextStyle(Framework::Graphics& g, std::int32_t row, std::int32_t column) {
    const bool inBounds = RowInBounds(row);
    const bool header = inBounds && RowIsHeader(row);
    // The shadow setting belongs to the list, not to the drawing object, so it must be cleared
    // here or the previous cell's shadow would carry over. The font settings are likewise rebuilt
    // from the start, and later steps override earlier ones.
    mTextShadowEnabled = false;
    g.TextFont = TextFont();
    g.TextSize = TextSize();
    g.Bold = false;
    g.Italic = false;
    g.Underline = false;
    // The bounds test comes first so that the row's record is consulted only for an existing row.
    g.ForeColor = inBounds && UseAltRowTextColor(row) ? RowTextColor(row) : QColor(Qt::black);

    if (mBackgroundStyle == 1 && header) {
        g.Bold = true;
        g.ForeColor = Qt::white;
    } else if (mBackgroundStyle == 2 && header) {
        g.Bold = true;
        g.TextFont = QStringLiteral("SmallSystem");
        g.TextSize = 11;
        if (ActiveAndEnabled()) {
            g.ForeColor = QColor::fromRgb(kHeaderText);
            mTextShadowColor = QColor::fromRgb(kHeaderShadow);
            mTextShadowEnabled = true;
        } else {
            g.ForeColor = QColor::fromRgb(kHeaderTextInactive);
        }
    }

    const bool selected = inBounds && Selected(row);
    // Style 0 recolours selected headers as well, while style 2 leaves them the header look chosen
    // above.
    if (mSelectionStyle == 0 && selected) {
        g.ForeColor = ActiveAndEnabled() && HasFocus ? QColor(Qt::white) : QColor(Qt::black);
    } else if (mSelectionStyle == 2 && selected && !header) {
        g.Bold = true;
        mTextShadowEnabled = true;
        g.ForeColor = Qt::white;
        mTextShadowColor = QColor::fromRgb(ActiveAndEnabled() ? kSelectedShadow : kSelectedShadowInactive);
    }

    if (inBounds && ColumnInBounds(column)) {
        // Cell styles are only added: a cell can make its text bold, but a cell that is not bold
        // does not undo the bold of a header or a selected row.
        g.Bold = g.Bold || CellBold(row, column);
        g.Italic = g.Italic || CellItalic(row, column);
        g.Underline = g.Underline || CellUnderline(row, column);
    }
}

bool SidebarListbox::Event_CellBackgroundPaint(Framework::Graphics& g, std::int32_t row,
                                               std::int32_t column) {
    const bool inBounds = RowInBounds(row);
    const bool header = inBounds && RowIsHeader(row);
    const bool graphite = mCurrentAppleTheme == kGraphiteTheme;
    const auto paint = [&](const Gradient& gradient) {
        PaintGradient(g, gradient.line, gradient.top, gradient.bottom);
    };

    if (mBackgroundStyle == 1) {
        if (header) {
            paint(graphite ? kGraphite : kBlue);
        } else {
            // Row 0 takes the even colour and row 1 the odd one. A row outside the list counts as
            // no header, so it is striped too.
            g.ForeColor = row % 2 != 0 ? mOddRowColor : mEvenRowColor;
            g.FillRect(0, 0, g.Width(), g.Height());
        }
    } else if (mBackgroundStyle == 2) {
        g.ForeColor = QColor::fromRgb(ActiveAndEnabled() ? kSidebarActive : kSidebarInactive);
        g.FillRect(0, 0, g.Width(), g.Height());
    }

    bool handled = false;
    // A selected header keeps its header background: returning here skips the selection painting
    // and the right border, and the cell is reported as painted whatever the handler answers.
    if (header && Selected(row)) {
        SetProperListTextStyle(g, row, column);
        emit CellBackgroundPaint(g, row, column, handled);
        return true;
    }

    bool painted = false;
    if (inBounds && (Selected(row) || row == mDragHighlightRow)) {
        painted = true;
        if (mSelectionStyle == 1) {
            paint(ActiveAndEnabled() ? (graphite ? kGraphite : kBlue) : kGrey);
        } else if (mSelectionStyle == 2) {
            // The frame is made of two filled shapes. In a cell 100 wide with rows 20 high, the
            // outer one spans 1 to 99 by 0 to 20 and the inner one 3 to 97 by 2 to 18, leaving a
            // ring 2 thick. A drop target that is also selected stays filled with the frame
            // colour.
            if (row == mDragHighlightRow) {
                g.ForeColor = QColor::fromRgb(kDropFrame);
                g.FillRoundRect(1, 0, g.Width() - 2, RowHeight(), 8, 8);
                if (!Selected(row)) {
                    g.ForeColor = QColor::fromRgb(kDropInside);
                    g.FillRoundRect(3, 2, g.Width() - 6, RowHeight() - 4, 8, 8);
                }
            } else {
                paint(ActiveAndEnabled() ? kGreyBlue : kLightGrey);
            }
        } else {
            // The desktop's selection colours, focused and not, as read at
            // start-up.
            g.ForeColor = ActiveAndEnabled() && HasFocus ? GlobalMethods::DarkHighlightColor()
                                                         : GlobalMethods::InactiveHighlightColor();
            g.FillRect(0, 0, g.Width(), g.Height());
        }
    }

    // Drawn after the selection, which would otherwise cover it, and only in the last column.
    if (mHasRightBorder && column == ColumnCount() - 1) {
        g.ForeColor = QColor::fromRgb(kRightBorder);
        g.DrawLine(g.Width() - 3, 0, g.Width() - 3, g.Height() - 1);
    }

    // The fills above have changed ForeColor, so the text style is set again before a handler gets
    // the drawing object.
    SetProperListTextStyle(g, row, column);
    emit CellBackgroundPaint(g, row, column, handled);
    // A background style or border alone does not count as painted; only a selected or drop-target
    // row or the handler's answer gives true.
    return handled || painted;
}

bool SidebarListbox::Event_CellTextPaint(Framework::Graphics& g, std::int32_t row, std::int32_t column,
                                         std::int32_t x, std::int32_t) {
    if (!RowInBounds(row)) return false;
    SetProperListTextStyle(g, row, column);

    const PictureVDLPtr icon = RowPictureRetina(row);
    // A picture object may hold no image, so both are tested before its height is read.
    if (icon && icon->Pic() && ShowsIconIn(column)) {
        const std::int32_t left = GetRowCellIndent(row, column) - 4;
        // Centred in the row: a 16 high icon in a 20 high row starts at 2, and one taller than the
        // row starts above it.
        const std::int32_t top = Framework::ToInt32((RowHeight() - icon->Pic()->Height()) / 2.0);
        GlobalImages::DrawPictureVDL(g.Painter(), icon.get(), left, top, g.BackingScale());
    }

    std::int32_t badgeRoom = 0;
    if (RowShowCount(row)) {
        // A selected header keeps the ordinary badge colours; other selected rows swap the fill
        // and digit colours.
        const bool selected = !RowIsHeader(row) && Selected(row);
        const QString count = UniversalExtension::ToStringVDL(RowCountBoxValue(row), true);
        // The badge font must be in place before the count is measured, since the badge's size
        // comes from those measurements.
        g.TextFont = QStringLiteral("SmallSystem");
        g.TextSize = GlobalMethods::Win32FixFontSize(g.TextFont, 0);
        g.Bold = true;
        const std::int32_t badgeWidth = Framework::ToInt32(g.StringWidth(count)) + 14;
        const std::int32_t badgeHeight = g.TextHeight() + 2;
        badgeRoom = badgeWidth + 4;
        // A count 16 wide gives a badge of 30 and a badgeRoom of 34. In a cell 200 wide the badge
        // runs from 166 to 196 and the digits start at 173, with 7 free on either side. A badge
        // that does not fit is left out whole and its room goes back to the text.
        if (badgeRoom < g.Width()) {
            const QColor bevel = palette().color(QPalette::Dark);
            g.ForeColor = selected ? QColor(Qt::white) : bevel;
            g.FillRoundRect(g.Width() - badgeWidth - 4, Framework::ToInt32((RowHeight() - badgeHeight) / 2.0),
                            badgeWidth, badgeHeight, badgeHeight, badgeHeight);
            g.ForeColor = selected ? bevel : QColor(Qt::white);
            g.DrawString(count, g.Width() - badgeWidth + 3,
                         (RowHeight() - g.TextHeight()) / 2 + g.TextAscent());
        } else {
            badgeRoom = 0;
        }
        // Undoes the badge's font, size, bold and colour before the cell text is measured and
        // drawn.
        SetProperListTextStyle(g, row, column);
    }

    const QString text = Cell(row, column);
    std::int32_t alignment = CellAlignment(row, column);
    // A cell alignment of 0 defers to the column's.
    if (alignment == 0) alignment = ColumnAlignment(column);
    const std::int32_t columnWidth = WidthActual(column);
    const std::int32_t indent = GetRowTextIndent(row, column);
    std::int32_t left;
    std::int32_t room;
    if (alignment == 3) {
        left = indent + x;
        room = columnWidth - left - badgeRoom;
    } else if (alignment == 2 || alignment == 4) {
        left = indent + x - badgeRoom;
        room = columnWidth - left - 4 - badgeRoom;
    } else {
        // This case does not use x. With a column 200 wide, an indent of 24 and a badgeRoom of 34,
        // the text starts at 20 and has 200 - 20 - 4 - 34 = 142 of room.
        left = indent - 4;
        room = columnWidth - left - 4 - badgeRoom;
    }
    // Centres the text and then goes down by the ascent: a row 20 high with text 14 high and an
    // ascent of 11 gives 3 + 11 = 14. The huge width keeps the measurement from wrapping. Empty
    // text uses the ascent as its height, so a handler still gets a usable baseline.
    const std::int32_t baseline =
        text.isEmpty()
            ? Framework::ToInt32((RowHeight() - g.TextAscent()) / 2.0 + g.TextAscent())
            : Framework::ToInt32((RowHeight() - g.StringHeight(text, 1000000)) / 2.0 + g.TextAscent());

    bool handled = false;
    emit CellTextPaint(g, row, column, left, baseline, handled);
    // The handler is asked even when no room is left; only the list's own drawing needs room.
    if (!handled && room > 0) {
        if (mTextShadowEnabled) {
            // Saved after the signal, so a colour set by a handler that leaves the drawing to the
            // list still applies to the text. The shadow goes first, one lower, so that the text
            // lies over it.
            const QColor colour = g.ForeColor;
            g.ForeColor = mTextShadowColor;
            g.DrawString(text, left, baseline + 1, room, true);
            g.ForeColor = colour;
        }
        g.DrawString(text, left, baseline, room, true);
    }
    return true;
}
