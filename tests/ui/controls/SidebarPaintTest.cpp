// The sidebar list's painting read back at scale 1 and 2: row colours,
// the three selection styles, header rows, badges, icons, borders and
// shortened text.
#include <QLineEdit>

#include "SidebarFixture.h"
#include "support/GlobalMethods.h"

using namespace ControlsKit;

namespace {

// Where cells lie: columns 0 to 119, 120 to 199 and 200 to 299.
constexpr int kEmptyColumnX = 160;

// The colours are plain 0xRRGGBB values without alpha. The line stands alone on row 0; top and
// bottom are the two ends of the blend below it.
struct Gradient {
    QRgb line, top, bottom;
};
constexpr Gradient kBlue{0x2D79DE, 0x4797EA, 0x0959D4};
constexpr Gradient kGrey{0x7E7E7E, 0x979797, 0x666666};
constexpr Gradient kGreyBlue{0xA1B1C9, 0xB0BFD7, 0x8096B6};
constexpr Gradient kLightGrey{0xA8A8A8, 0xC1C1C1, 0x9C9C9C};

// The colour of a gradient's row y in a cell h high: the line on row 0,
// then each part t of the way from the top colour to the bottom one.
QRgb GradientRow(const Gradient& g, int y, int h) {
    // Row 0 is outside the blend, so the first blended row is y = 1 with t = 1/h. In a cell 20
    // high, t runs from 0.05 to 0.95, and neither pure end colour is returned.
    if (y == 0) return g.line;
    const double t = double(y) / h;
    // Each channel is blended separately and cut to a whole number, not rounded. For the grey
    // gradient at y = 1 of 20 this is 0.05 * 102 + 0.95 * 151 = 148.55, which gives 148.
    const auto part = [t](int top, int bottom) { return int(t * bottom + (1 - t) * top); };
    // qRgb sets the alpha byte to 0xFF, and the mask removes it so that the result has the same
    // form as the line colour. Blue at y = 10 of 20 gives 40, 120 and 223, that is 0x2878DF.
    return qRgb(part(qRed(g.top), qRed(g.bottom)), part(qGreen(g.top), qGreen(g.bottom)),
                part(qBlue(g.top), qBlue(g.bottom))) &
           0xFFFFFF;
}

// Adds what is needed to take the focus or the front place away from the list: a line edit in the
// same window, and a second window. Losing the focus and losing the window's activation can then
// be tested apart.
class SidebarPainting : public Sidebar {
protected:
    // The base set-up runs first because the steps after it work on its window and list.
    void SetUp() override {
        Sidebar::SetUp();
        // The window is the parent and so deletes the line edit. A child added to a window that is
        // already visible stays hidden until show() is called, and a hidden widget can't take the
        // focus.
        other = new QLineEdit(&window);
        other->setGeometry(0, 210, 100, 20);
        other->show();
        // The height of 240 leaves room for the line edit, which ends at 210 + 20 = 230.
        window.resize(320, 240);
        list->SetColumnCount(3);
    }
    // The list's window in front and the list with the focus.
    void Focus() {
        // The window is activated before the list asks for the focus, because a widget has the
        // keyboard focus only in the active window. The assertions confirm both states, since the
        // selection colours depend on them.
        Activate(&window);
        list->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(list->isActiveWindow());
        ASSERT_TRUE(list->HasFocus);
    }
    // Another window in front.
    void Behind() {
        // The assertion makes sure that colours read afterwards belong to an inactive window.
        Activate(&front);
        ASSERT_FALSE(list->isActiveWindow());
    }
    // Checks one vertical line of points through the whole height of a row. The point x must be
    // free of text, which is why the default lies in the second column, left empty by these tests.
    void ExpectGradient(const QImage& shown, int row, const Gradient& g, int x = kEmptyColumnX) {
        for (int y = 0; y < kRowHeight; ++y) {
            const QRgb want = GradientRow(g, y, kRowHeight);
            EXPECT_TRUE(PointIs(shown, x, row * kRowHeight + y, want))
                << "row " << row << " y " << y << ": " << Hex(At(shown, x, row * kRowHeight + y)) << " not "
                << Hex(want);
        }
    }
    // Counts device pixels, not points, whose red, green and blue each differ from the colour by
    // at most the tolerance. At scale 2 a point is four pixels, so tests mostly compare the count
    // with 0.
    static int PixelsNear(const QImage& shown, const QRect& points, QRgb colour, int tolerance) {
        const int scale = int(shown.devicePixelRatio());
        int count = 0;
        // QRect::bottom() is the last row inside the rectangle, so 1 is added before scaling. For
        // a height of 20 from 0 at scale 2, y runs from 0 to 39; scaling 19 alone would lose the
        // last point's pixels.
        for (int y = points.top() * scale; y < (points.bottom() + 1) * scale; ++y)
            for (int x = points.left() * scale; x < (points.right() + 1) * scale; ++x) {
                const QRgb p = shown.pixel(x, y);
                if (std::abs(qRed(p) - qRed(colour)) <= tolerance &&
                    std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                    std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                    ++count;
            }
        return count;
    }
    // Leaves out the top and bottom two points of the row, and takes left and right as inclusive.
    // Row 1 with the defaults covers x 0 to 119 and y 22 to 37, the whole first column.
    static QRect RowText(int row, int left = 0, int right = 119) {
        return QRect(left, row * kRowHeight + 2, right - left + 1, kRowHeight - 4);
    }

    // Owned by the window through its parent, so the fixture doesn't delete it.
    QLineEdit* other = nullptr;
    // Has no parent and is therefore a window of its own, which Behind() can bring forward.
    QWidget front;
};

TEST_F(SidebarPainting, RowsAlternateBelowTheLastRowToo) {
    list->SetBackgroundStyle(1);
    Fill({"a", "b", "c"});
    for (int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        // Only rows 0 to 2 hold data. Rows 3 to 5 check that the alternation goes on in the empty
        // space, with even rows tinted and odd rows white.
        for (int row = 0; row < 6; ++row) {
            const QRgb want = row % 2 ? 0xFFFFFF : 0xEDF3FE;
            // The first, a middle and the last point of the row, so that a separating line or a
            // shifted row edge would show.
            for (int y : {0, 10, 19})
                EXPECT_TRUE(PointIs(shown, kEmptyColumnX, row * kRowHeight + y, want))
                    << scale << " row " << row;
        }
    }
}

TEST_F(SidebarPainting, SelectionStyle0UsesTheHighlightColoursReadAtStartUp) {
    // Colours no palette of the test's own style holds: the list paints what
    // start-up read, not what its palette says now.
    const QColor active(0x3A, 0x70, 0xB8);
    const QColor inactive(0xC8, 0xD2, 0xDC);
    GlobalMethods::SetHighlightColors(active, inactive);
    // If the palette held these colours already, a list that read its palette would pass as well.
    // Both assertions rule that out.
    ASSERT_NE(list->palette().color(QPalette::Active, QPalette::Highlight), active);
    ASSERT_NE(list->palette().color(QPalette::Inactive, QPalette::Highlight), inactive);
    list->SetBackgroundStyle(1);
    Fill({"a", "MMMM", "c"});
    list->SetListIndex(1);
    Focus();
    for (int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        // The point y = 30 is in the middle of row 1, which spans 20 to 39.
        EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 30, active.rgb())) << Hex(At(shown, kEmptyColumnX, 30));
        EXPECT_GT(PixelsNear(shown, RowText(1), 0xFFFFFF, 40), 0) << "white text";
        EXPECT_EQ(DarkPixels(shown, RowText(1), 60), 0);
        EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 10, 0xEDF3FE)) << "the others keep their colours";
    }
    // The focus moves inside the same window, which isn't sent behind. The change to the inactive
    // colour and black text is thus due to the focus.
    other->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(list->HasFocus);
    for (int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 30, inactive.rgb()));
        EXPECT_GT(DarkPixels(shown, RowText(1), 60), 0) << "black text without the focus";
    }
}

TEST_F(SidebarPainting, SelectionStyle1IsABlueGradientActiveAndGreyOtherwise) {
    list->SetBackgroundStyle(1);
    list->SetSelectionStyle(1);
    Fill({"a", "b", "c"});
    list->SetListIndex(1);
    // Row 2 is a drop target without being selected, so one picture shows both states.
    list->SetHighlightRow(2);
    Focus();
    for (int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        ExpectGradient(shown, 1, kBlue);
        // The point x = 20 lies in the first column, right of the single letter, so the gradient
        // is also checked beside the text.
        ExpectGradient(shown, 2, kBlue, 20); // the drop target, as if selected
        EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 10, 0xEDF3FE));
    }
    Behind();
    for (int scale : {1, 2})
        ExpectGradient(Render(list, scale), 1, kGrey);
    // The list is disabled before its window comes to the front again. The grey can then no longer
    // come from the window being behind; it belongs to the disabled list, which also can't hold
    // the focus.
    list->setEnabled(false);
    Activate(&window);
    ExpectGradient(Render(list, 2), 1, kGrey);
}

TEST_F(SidebarPainting, SelectionStyle2FramesTheDropTargetAndShadesTheSelection) {
    list->SetBackgroundStyle(1);
    list->SetSelectionStyle(2);
    Fill({"a", "Selected", "c", "d"});
    list->SetListIndex(1);
    list->SetHighlightRow(2);
    Focus();
    for (int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        ExpectGradient(shown, 1, kGreyBlue);
        EXPECT_GT(PixelsNear(shown, RowText(1, 0, 100), 0xFFFFFF, 30), 0) << "white text";
        // One point below the row's top edge the frame colour shows, while the middle of the row
        // has the lighter fill.
        EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 2 * kRowHeight + 1, 0x4D73D4)) << "the frame";
        EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 2 * kRowHeight + 10, 0xCFDFF3)) << "inside it";
        // The second column starts at x = 120, so this is the first point of its cell. The frame
        // leaves that point free.
        EXPECT_TRUE(PointIs(shown, 120, 2 * kRowHeight + 10, 0xEDF3FE))
            << "a point of the row's colour left of it";
    }
    // Now the drop target and the selection are the same row. Its middle takes the frame's colour
    // instead of the gradient or the light fill, and row 2 returns to its even-row colour.
    list->SetHighlightRow(1);
    for (int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        EXPECT_TRUE(PointIs(shown, kEmptyColumnX, kRowHeight + 10, 0x4D73D4)) << "selected: the frame alone";
        EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 2 * kRowHeight + 10, 0xEDF3FE));
    }
    // Without a drop target, row 1 is an ordinary selection again, and its inactive gradient can
    // be read.
    list->SetHighlightRow(-1);
    Behind();
    ExpectGradient(Render(list, 2), 1, kLightGrey);
}

TEST_F(SidebarPainting, HeaderRowsHaveTheHeaderGradientAndWhiteBoldText) {
    list->SetBackgroundStyle(1);
    Fill({"#Heading", "a"});
    // A selected header normally gives way to the last accepted row. Here no row was accepted
    // before, so the header stays selected while it is painted.
    list->SetListIndex(0);
    ASSERT_EQ(list->ListIndex(), 0) << "nothing else was ever selected";
    Focus();
    for (int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        ExpectGradient(shown, 0, kBlue);
        EXPECT_GT(PixelsNear(shown, RowText(0), 0xFFFFFF, 30), 0);
        EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 30, 0xFFFFFF)) << "row 1, odd";
    }
}

TEST_F(SidebarPainting, TheSidebarBackgroundFollowsTheWindow) {
    list->SetBackgroundStyle(2);
    Fill({"#Places", "Home"});
    Focus();
    for (int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        // The two points lie in the ordinary row and in the header row. Both have the same
        // background, so in this style a header differs by its text colour and not by a gradient.
        EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 30, 0xDDE4EA));
        EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 10, 0xDDE4EA));
        EXPECT_GT(PixelsNear(shown, RowText(0), 0x728291, 8), 0) << "the header's text colour";
        EXPECT_EQ(DarkPixels(shown, RowText(0), 80), 0);
    }
    // With another window in front, the background and the header's text both turn to neutral
    // greys.
    Behind();
    const QImage shown = Render(list, 2);
    EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 30, 0xEDEDED));
    EXPECT_GT(PixelsNear(shown, RowText(0), 0x606060, 8), 0);
}

TEST_F(SidebarPainting, ACountBadgeSitsFourPointsFromTheRightEndAndInvertsWhenSelected) {
    list->SetBackgroundStyle(1);
    Fill({"a", "b"});
    // Both rows get the same badge, so the selection of row 1 accounts for the difference between
    // them.
    for (int row : {0, 1}) {
        list->SetRowShowCount(row, true);
        list->SetRowCountBoxValue(row, 1234567);
    }
    list->SetListIndex(1);
    Focus();
    // The alpha byte is removed, as in the other expected colours.
    const QRgb bevel = list->palette().color(QPalette::Dark).rgb() & 0xFFFFFF;
    for (int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        const int middle = 9;
        // These are the last four points of the first column, which ends at 119. They must keep
        // the row's colour beside the badge.
        for (int x = 116; x < 120; ++x)
            EXPECT_TRUE(PointIs(shown, x, middle, 0xEDF3FE)) << scale << " gap " << x;
        // A point just inside the badge's right end, with a tolerance of 12 per channel.
        EXPECT_TRUE(PointIs(shown, 114, middle, bevel, 12)) << scale << " " << Hex(At(shown, 114, middle));
        EXPECT_GT(PixelsNear(shown, QRect(70, 4, 45, 12), 0xFFFFFF, 30), 0) << "white figures";
        EXPECT_TRUE(PointIs(shown, 114, kRowHeight + middle, 0xFFFFFF, 12))
            << "a white badge on a selected row";
        EXPECT_GT(PixelsNear(shown, QRect(70, kRowHeight + 4, 45, 12), bevel, 30), 0) << "dark figures";
    }
}

TEST_F(SidebarPainting, ABadgeWithoutRoomIsNotDrawnAndTheTextKeepsTheCell) {
    list->SetBackgroundStyle(1);
    // A first column of 50 points is too narrow for a badge of seven figures.
    list->SetColumnWidths(QStringLiteral("50,80,100"));
    Fill({"", "WWWWWWWWWWWWWWW"});
    for (int row : {0, 1}) {
        list->SetRowShowCount(row, true);
        list->SetRowCountBoxValue(row, 1234567);
    }
    for (int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        // Row 0 has neither text nor a badge, so each pixel of its cell must match the row colour
        // exactly: 1000 pixels at scale 1 and 4000 at scale 2.
        EXPECT_EQ(PixelsNear(shown, QRect(0, 0, 50, 20), 0xEDF3FE, 0), 50 * 20 * scale * scale) << scale;
        // Text may fill the cell up to x = 45; the points 46 to 49 stay free. Room kept for the
        // missing badge would leave 36 to 45 empty.
        EXPECT_GT(DarkPixels(shown, QRect(36, kRowHeight + 2, 10, 16)), 0) << "text up to the cell's end";
        EXPECT_EQ(DarkPixels(shown, QRect(46, kRowHeight, 4, 20)), 0) << "but not in its last 4 points";
    }
}

TEST_F(SidebarPainting, LongTextIsShortenedToTheRoomLeft) {
    list->SetBackgroundStyle(1);
    Fill({"Another text much too long for it", "A text much too long for the first column of the list"});
    list->SetRowShowCount(0, true);
    list->SetRowCountBoxValue(0, 5);
    for (int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        const int row = kRowHeight;
        // Row 1 has no badge, so its text runs into the points 100 to 115 and stops before the
        // last four.
        EXPECT_GT(DarkPixels(shown, QRect(100, row + 2, 16, 16)), 0) << scale;
        EXPECT_EQ(DarkPixels(shown, QRect(116, row, 4, 20)), 0) << scale;
        EXPECT_EQ(DarkPixels(shown, QRect(120, 0, 80, 40)), 0) << "nothing spills into the next column";
        // The badge's left end; the text stops 4 points before it.
        int badge = 115;
        // Walks left from the badge's right end until the next point has the row's colour. White
        // figures don't stop it, since their red differs from the row's by 18 and the tolerance is
        // 2.
        while (badge > 0 && !PointIs(shown, badge - 1, 9, 0xEDF3FE, 2))
            --badge;
        // A walk that met no row colour would end at 0, and one without a badge to cross would
        // stay at 115. The two limits reject both.
        ASSERT_GT(badge, 60) << scale;
        EXPECT_LT(badge, 110) << scale;
        // The three points directly left of the badge must be free, and the stretch before them
        // must hold text. The text is therefore cut for the badge and not much earlier.
        EXPECT_EQ(DarkPixels(shown, QRect(badge - 3, 0, 3, 20)), 0) << scale << " " << badge;
        EXPECT_GT(DarkPixels(shown, QRect(badge - 20, 2, 17, 16)), 0) << scale;
    }
}

TEST_F(SidebarPainting, TheRightBorderIsThreePointsInsideTheLastColumn) {
    list->SetBackgroundStyle(1);
    list->SetHasRightBorder(true);
    Fill({"a"});
    for (int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        // With one row of data, y = 25 and y = 59 lie below the last row, so the border must go on
        // there.
        for (int y : {0, 10, 19, 25, 59}) {
            // The last column ends at 299, so three points inside is x = 297. The neighbour at 298
            // shows that the line is no wider to the right.
            EXPECT_TRUE(PointIs(shown, 297, y, 0xC3C3C3)) << scale << " " << y;
            EXPECT_FALSE(PointIs(shown, 298, y, 0xC3C3C3));
        }
        // The point x = 197 is the same place in the second column.
        EXPECT_FALSE(PointIs(shown, 197, 10, 0xC3C3C3)) << "only in the last column";
    }
}

TEST_F(SidebarPainting, TheRowIconComesFromThePictureOfTheScale) {
    list->SetBackgroundStyle(1);
    // The pair holds a red picture for scale 1 and a blue one for scale 2, so the colour found
    // tells which was drawn.
    list->AddRowSmartVDL(QStringLiteral("MMMM"), false, QVariant(), Pair(16, 16, 0xFF0000, 0x0000FF), 0);
    const QImage one = Render(list, 1);
    // A picture 16 high in a row of 20 leaves 2 points above and below, so it covers y 2 to 17.
    // The corners checked are (0, 2) and (15, 17).
    EXPECT_TRUE(PointIs(one, 0, 2, 0xFF0000));
    EXPECT_TRUE(PointIs(one, 15, 17, 0xFF0000));
    EXPECT_TRUE(PointIs(one, 8, 1, 0xEDF3FE)) << "centred in the row";
    const QImage two = Render(list, 2);
    // The places in points are the same as at scale 1; only the picture differs.
    EXPECT_TRUE(PointIs(two, 0, 2, 0x0000FF));
    EXPECT_TRUE(PointIs(two, 15, 17, 0x0000FF));
    for (const QImage& shown : {one, two}) {
        // The text starts at x = 20: the indent is 4 + 16 + 4 = 24, and the text is drawn 4 points
        // before it. The points 16 to 19 stay clear.
        EXPECT_EQ(DarkPixels(shown, QRect(16, 0, 4, 20)), 0);
        EXPECT_GT(DarkPixels(shown, QRect(20, 2, 30, 16)), 0) << "text from the icon's right edge";
    }
}

TEST_F(SidebarPainting, ARowCanHaveItsOwnTextColour) {
    list->SetBackgroundStyle(1);
    Fill({"MMMM"});
    list->SetRowTextColor(0, QColor(0xC00000));
    list->SetUseAltRowTextColor(0, true);
    for (int scale : {1, 2})
        EXPECT_GT(PixelsNear(Render(list, scale), RowText(0), 0xC00000, 10), 0);
}

TEST_F(SidebarPainting, AUserCanDrawTheTextInsteadAtThePlaceTheListChose) {
    list->SetBackgroundStyle(1);
    Fill({"MMMM"});
    QList<QPoint> places;
    QObject::connect(list, &SidebarListbox::CellTextPaint,
                     [&](Framework::Graphics& g, std::int32_t row, std::int32_t column, std::int32_t x,
                         std::int32_t y, bool& handled) {
                         // Other cells are left to the list, so the size of places counts the
                         // calls for this one cell.
                         if (row != 0 || column != 0) return;
                         places.append(QPoint(x, y));
                         g.ForeColor = QColor(0x80FF80);
                         // Fills x 0 to 5 and y 2 to 7 when x is 0, which contains the point (2,
                         // 4) read back below.
                         g.FillRect(x, 2, 6, 6);
                         handled = true;
                     });
    const QImage shown = Render(list, 2);
    ASSERT_EQ(places.size(), 1);
    EXPECT_EQ(places[0].x(), 0) << "the indent 4, less 4";
    EXPECT_GT(places[0].y(), 9);
    EXPECT_LT(places[0].y(), 18);
    EXPECT_TRUE(PointIs(shown, 2, 4, 0x80FF80));
    EXPECT_EQ(DarkPixels(shown, RowText(0)), 0) << "the list draws no text of its own";
}

TEST_F(SidebarPainting, AUserPaintsOverEveryCellsBackgroundBelowTheLastRowToo) {
    list->SetBackgroundStyle(1);
    Fill({"#Head", "a"});
    QList<QPoint> cells;
    QObject::connect(list, &SidebarListbox::CellBackgroundPaint,
                     [&](Framework::Graphics& g, std::int32_t row, std::int32_t column, bool& handled) {
                         // The point holds the column as x and the row as y, the reverse of the
                         // signal's order.
                         cells.append(QPoint(column, row));
                         if (row == 0) {
                             EXPECT_TRUE(g.Bold) << "the header's text style is set first";
                         }
                         if (row == 4 && column == 1) {
                             g.ForeColor = QColor(0x80FF80);
                             // The origin is the cell's own corner: this fill from (0, 0) must
                             // appear in row 4 of the second column, around y = 90.
                             g.FillRect(0, 0, g.Width(), g.Height());
                             handled = true;
                         }
                     });
    const QImage shown = Render(list, 2);
    EXPECT_TRUE(cells.contains(QPoint(0, 0)));
    // Row 9 is far below the two rows of data, yet the signal must still be raised for its last
    // column.
    EXPECT_TRUE(cells.contains(QPoint(2, 9)));
    EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 4 * kRowHeight + 10, 0x80FF80));
    // Row 3 was not marked as handled, so the list paints its usual white for an odd row.
    EXPECT_TRUE(PointIs(shown, kEmptyColumnX, 3 * kRowHeight + 10, 0xFFFFFF));
}

TEST_F(SidebarPainting, AnIconPairWithoutItsSmallPictureCountsAsNoIcon) {
    list->SetBackgroundStyle(1);
    // The pair itself exists but both its pictures are null. The list must look inside it and not
    // only at the pointer.
    list->AddRowSmartVDL(QStringLiteral("MMMM"), false, QVariant(),
                         std::make_shared<PictureVDL>(nullptr, nullptr), 0);
    // The indent is 4, the same as for a row without an icon; no gap is kept for a picture.
    EXPECT_EQ(list->GetRowTextIndent(0, 0), 4);
    EXPECT_GT(DarkPixels(Render(list, 1), RowText(0, 0, 20)), 0) << "the text from the left";
}

} // namespace

namespace {

// The sorted column's heading shows its text like the others, with its arrow.
TEST_F(SidebarPainting, EveryHeadingShowsItsTextTheSortedOneToo) {
    list->SetHasHeading(true);
    for (int c = 0; c < 3; ++c) list->SetHeading(c, QStringLiteral("Hdg"));
    // The third column, starting at 200, is the sorted one. The other two give the comparison.
    list->SetSortedColumn(2);
    for (const int scale : {1, 2}) {
        const QImage shown = Render(list, scale);
        const int height = list->HeadingHeight();
        for (const int left : {0, 120, 200}) {
            // Only the left part of the heading is searched, 36 points from 2 points inside the
            // column's edge.
            const QRect label(left + 2, 0, 36, height);
            // The wide tolerance of 110 also accepts the grey pixels of smoothed letters, and more
            // than 6 of them are needed.
            EXPECT_GT(PixelsNear(shown, label, 0x000000, 110), 6)
                << "no text in the heading at " << left << ", scale " << scale;
        }
    }
}

} // namespace
