// The textured button: its two sizes, its looks at scale 1 and 2, its
// caption, and its tracking of a press with real mouse events.
#include <QTest>
#include <gtest/gtest.h>

#include "ControlsKit.h"
#include "ui/controls/TexturedButtonVDL.h"

using namespace ControlsKit;

namespace {

// Paints the button into images and compares the pixels with expected colours, and sends it mouse
// events to check when and where Action is raised. Make puts a button into the shared holder and
// collects its Action points in a list. ExpectLook renders the button at both scales and compares
// its middle column with a Look, which names the colours down that column from the outline to the
// last row of the face. Rendering is more than a check: the first paint fixes the drawn size, so
// the order of rendering and resizing matters.
struct Look {
    QRgb outline, topLine, firstRow, lastRow;
};
// The top line has to match exactly, while the first and last rows of the gradient may differ by 2
// in each colour channel.
constexpr Look kNormal{0x6A6A6A, 0xFFFFFE, 0xFDFEFD, 0xBBB9B9};
constexpr Look kPressed{0x6A6A6A, 0x565456, 0x7A787A, 0xB2B3B3};

class TexturedButton : public ::testing::Test {
protected:
    TexturedButtonVDL* Make(int width, int height) {
        // The holder owns the button and deletes it, so tests keep the plain pointer for as long
        // as they run.
        auto* button = new TexturedButtonVDL(&holder);
        button->setGeometry(10, 10, width, height);
        QObject::connect(button, &TexturedButtonVDL::Action,
                         [this](int x, int y) { actions.append(QPoint(x, y)); });
        return button;
    }
    // The look in the button's middle column, at scale 1 and 2.
    static void ExpectLook(TexturedButtonVDL* button, int drawnHeight, const Look& look) {
        for (int scale : {1, 2}) {
            const QImage shown = Render(button, scale);
            // The callers set no caption, so this column crosses only the outline and the face.
            const int x = button->width() / 2;
            EXPECT_TRUE(PointIs(shown, x, 0, look.outline)) << scale << " " << Hex(At(shown, x, 0));
            EXPECT_TRUE(PointIs(shown, x, drawnHeight - 1, look.outline)) << scale;
            // The top line is one device row; the face's gradient begins right under it.
            EXPECT_EQ(At(shown, x, 1), look.topLine) << scale << " " << Hex(At(shown, x, 1));
            // At scale 2 the point row 1 has two device rows, the top line and then the first row
            // of the gradient. At scale 1 the top line fills that row, and the gradient is first
            // seen in row 2.
            const QRgb first = scale == 2 ? At(shown, x, 1, 0, 1) : At(shown, x, 2);
            EXPECT_TRUE(Near(first, look.firstRow)) << scale << " " << Hex(first);
            // The device row just above the bottom outline. For a drawn height of 23 that is point
            // row 21, and at scale 2 the second of its two device rows.
            const QRgb last = At(shown, x, drawnHeight - 2, 0, scale - 1);
            EXPECT_TRUE(Near(last, look.lastRow)) << scale << " " << Hex(last);
            for (int y = drawnHeight; y < button->height(); ++y)
                EXPECT_TRUE(PointIs(shown, x, y, kGround)) << "row " << y << " is left unpainted";
        }
    }
    static bool Near(QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
               std::abs(qBlue(a) - qBlue(b)) <= 2;
    }
    // Columns (in points) that hold caption pixels darker than the level.
    static std::pair<int, int> CaptionColumns(const QImage& shown, int level = 110) {
        // Stays at -1 for both ends when no pixel is dark enough. The outline's grey, 0x6A or 106,
        // is itself below the default level of 110, so the loops leave out the edges.
        int first = -1, last = -1;
        for (int x = 1; x < shown.width() - 1; ++x)
            for (int y = 2; y < shown.height() - 2; ++y)
                if (Grey(shown.pixel(x, y)) < level) {
                    if (first < 0) first = x;
                    last = x;
                }
        return {first, last};
    }
    // The edges of letters are blended with the face and come out lighter than the text colour, so
    // the darkest pixel is the closest measure of it.
    static int Darkest(const QImage& shown) {
        int darkest = 255;
        for (int x = 2; x < shown.width() - 2; ++x)
            for (int y = 2; y < shown.height() - 2; ++y)
                darkest = std::min(darkest, Grey(shown.pixel(x, y)));
        return darkest;
    }

    QWidget holder;
    QList<QPoint> actions;
};

TEST_F(TexturedButton, TheHeightAtTheFirstPaintChoosesTheSizeForGood) {
    struct Case {
        int laidOut, drawn;
    };
    // A height of 22 still draws the small size of 19, and from 23 on the button draws 23. The
    // rows left over stay unpainted, such as rows 23 to 29 of a button laid out at 30.
    for (const Case c : {Case{22, 19}, Case{19, 19}, Case{23, 23}, Case{30, 23}}) {
        SCOPED_TRACE(c.laidOut);
        ExpectLook(Make(100, c.laidOut), c.drawn, kNormal);
    }
    TexturedButtonVDL* grown = Make(100, 20);
    Render(grown, 1);
    grown->resize(100, 40);
    ExpectLook(grown, 19, kNormal);
    TexturedButtonVDL* shrunk = Make(100, 40);
    Render(shrunk, 1);
    shrunk->resize(100, 22);
    const QImage shown = Render(shrunk, 1);
    // Row 18 would be the bottom outline of the small size. The large one has its outline in row
    // 22, which a height of 22 cuts off.
    EXPECT_FALSE(PointIs(shown, 50, 18, kNormal.outline)) << "still the large look, cut off";
}

TEST_F(TexturedButton, DrawPressedShowsThePressedLookAndLeavesTheTracking) {
    TexturedButtonVDL* button = Make(100, 23);
    button->SetDrawPressed(true);
    ExpectLook(button, 23, kPressed);
    holder.show();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(actions, QList<QPoint>{QPoint(40, 10)});
    button->SetDrawPressed(false);
    ExpectLook(button, 23, kNormal);
}

TEST_F(TexturedButton, FollowsAPressInAndOutAndActsOnAReleaseInside) {
    TexturedButtonVDL* button = Make(100, 23);
    holder.resize(300, 100);
    holder.show();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 10));
    ExpectLook(button, 23, kPressed);
    // Points are relative to the button, which is 100 by 23. This one leaves it sideways and the
    // next one leaves it below, so both directions are tried.
    QTest::mouseMove(button, QPoint(150, 10));
    ExpectLook(button, 23, kNormal);
    QTest::mouseMove(button, QPoint(50, 30));
    ExpectLook(button, 23, kNormal);
    QTest::mouseMove(button, QPoint(60, 12));
    ExpectLook(button, 23, kPressed);
    EXPECT_TRUE(actions.isEmpty());
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(61, 12));
    // Action carries the point of the release, not that of the press at 50, 10.
    EXPECT_EQ(actions, QList<QPoint>{QPoint(61, 12)});
    ExpectLook(button, 23, kNormal);
}

TEST_F(TexturedButton, AReleaseOutsideDoesNotAct) {
    TexturedButtonVDL* button = Make(100, 23);
    holder.show();
    // Each point lies one step beyond one edge. To the right and below that means 101 and 24, as
    // 100 and 23 still count as inside.
    for (QPoint outside : {QPoint(101, 10), QPoint(-1, 10), QPoint(50, 24), QPoint(50, -1)}) {
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 10));
        QTest::mouseMove(button, outside);
        QTest::mouseRelease(button, Qt::LeftButton, {}, outside);
        EXPECT_TRUE(actions.isEmpty()) << outside.x() << "," << outside.y();
        ExpectLook(button, 23, kNormal);
    }
}

TEST_F(TexturedButton, TheRightAndBottomEdgesCountAsInside) {
    TexturedButtonVDL* button = Make(100, 23);
    holder.show();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(50, 10));
    // The button's pixels end at 99 and 22, so QWidget::rect() does not contain this point.
    // Testing the release with rect().contains() would lose the Action.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(100, 23));
    EXPECT_EQ(actions, QList<QPoint>{QPoint(100, 23)});
}

TEST_F(TexturedButton, PushActsAtOnceWithoutAPressedLook) {
    TexturedButtonVDL* button = Make(100, 23);
    // Push acts even on a disabled button, and gives 0, 0 as there is no mouse point.
    button->setEnabled(false);
    button->Push();
    EXPECT_EQ(actions, QList<QPoint>{QPoint(0, 0)});
    ExpectLook(button, 23, kNormal);
}

TEST_F(TexturedButton, ACaptionIsCentredButNeverNearerThan8ToTheLeft) {
    TexturedButtonVDL* button = Make(100, 23);
    Activate(&holder);
    ASSERT_TRUE(button->isActiveWindow());
    const QImage empty = Render(button, 1);
    // Shows that no part of the bare face is below the level, so the columns found from here on
    // belong to the caption.
    EXPECT_EQ(CaptionColumns(empty).first, -1) << "face and outline only";

    button->SetCaption(QStringLiteral("OK"));
    auto [first, last] = CaptionColumns(Render(button, 1));
    ASSERT_GE(first, 0);
    EXPECT_LE(std::abs((first + last) / 2 - 50), 2) << first << ".." << last;

    button->resize(60, 23);
    button->SetCaption(QStringLiteral("A caption far too long for the button"));
    std::tie(first, last) = CaptionColumns(Render(button, 1));
    // A width of 60 less 16 leaves 44 points for the text, from 8 to 52. The start may lie up to 2
    // points further in, as a letter need not fill its space from the very edge.
    EXPECT_GE(first, 8);
    EXPECT_LE(first, 10);
    EXPECT_LE(last, 60 - 8) << "shortened to the width less 16";

    // A width of 16 less 16 leaves nothing, so no caption is drawn.
    button->resize(16, 23);
    EXPECT_EQ(CaptionColumns(Render(button, 1)).first, -1) << "no room at all";
}

TEST_F(TexturedButton, TheCaptionIsGreyWhenTheButtonCannotBeUsed) {
    TexturedButtonVDL* button = Make(100, 23);
    button->SetCaption(QStringLiteral("Hello"));
    Activate(&holder);
    const int enabled = Darkest(Render(button, 1));
    EXPECT_LT(enabled, 0x30) << "the desktop's text colour";
    button->setEnabled(false);
    EXPECT_NEAR(Darkest(Render(button, 1)), 0x60, 8);
    button->setEnabled(true);
    holder.setEnabled(false);
    EXPECT_NEAR(Darkest(Render(button, 1)), 0x60, 8) << "inside a disabled container";
    // The holder is enabled again first, so that only the loss of the active window can explain
    // the grey that follows.
    holder.setEnabled(true);
    QWidget other;
    Activate(&other);
    ASSERT_FALSE(button->isActiveWindow());
    EXPECT_NEAR(Darkest(Render(button, 1)), 0x60, 8) << "in a window that is not in front";
}

} // namespace
