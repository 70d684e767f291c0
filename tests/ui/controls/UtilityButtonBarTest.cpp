// The utility button bar: its double-click detector, its kinds of segment
// driven with real mouse events, and its painting at scale 1 and 2.
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "ControlsKit.h"
#include "harness/FakeClock.h"
#include "platform/app/Exceptions.h"
#include "platform/system/Paths.h"
#include "support/GlobalImages.h"
#include "ui/controls/UtilityButtonBar.h"

using namespace ControlsKit;

namespace {

// A bar that counts its repaint requests.
class CountingBar : public UtilityButtonBar {
public:
    using UtilityButtonBar::Event_Paint;
    using UtilityButtonBar::UtilityButtonBar;
    // Counts calls, not paints. Tests compare it before and after a step instead of with zero,
    // because setting a bar up may already have asked for repaints.
    int requests = 0;
    // The call is passed on after counting, so the bar still gets its repaint and behaves as it
    // would without the counter.
    void Invalidate(bool eraseBackground) override {
        ++requests;
        UtilityButtonBar::Invalidate(eraseBackground);
    }
};

// The bars of a test share one window, one clock and one journal. Journal entries do not name the
// bar they came from, so a test with two bars has to drive them one after the other and tell them
// apart by order.
class Bar : public ::testing::Test {
protected:
    // The bar is a child of the window, which deletes it unless the test does so first. Its six
    // signals are connected before it is returned, so nothing raised by later events is missed.
    CountingBar* Make(QRect geometry) {
        auto* bar = new CountingBar(&window);
        bar->setGeometry(geometry);
        bar->SetClock(clock);
        QObject::connect(bar, &UtilityButtonBar::Action, [this](int x, int y) { Note("Action", x, y); });
        // The answer goes back through the reference, and takePresses is read at the moment of the
        // press. A test can therefore change it after the bar has been made.
        QObject::connect(bar, &UtilityButtonBar::MouseDown, [this](int x, int y, bool& handled) {
            Note("MouseDown", x, y);
            handled = takePresses;
        });
        QObject::connect(bar, &UtilityButtonBar::MouseDrag,
                         [this](int x, int y) { Note("MouseDrag", x, y); });
        QObject::connect(bar, &UtilityButtonBar::MouseUp, [this](int x, int y) { Note("MouseUp", x, y); });
        QObject::connect(bar, &UtilityButtonBar::DoubleClick,
                         [this](int x, int y) { Note("DoubleClick", x, y); });
        // A proposal has one coordinate only, a Top or a Left depending on the shape of the
        // handle, so it is written without a pair of numbers.
        QObject::connect(bar, &UtilityButtonBar::RequestNewPosition, [this](std::int32_t position) {
            journal.append(QStringLiteral("Request %1").arg(position));
        });
        return bar;
    }
    void Note(const char* what, int x, int y) {
        journal.append(QStringLiteral("%1 %2,%3").arg(QLatin1String(what)).arg(x).arg(y));
    }
    // The clock is set before the event is sent, because the bar reads it while handling the
    // press. Whether two presses make a double click then depends on the given ticks and not on
    // how fast the test runs.
    void Press(QWidget* bar, QPoint at, std::int64_t tick) {
        clock->SetTicks(tick);
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
    }
    void Release(QWidget* bar, QPoint at) { QTest::mouseRelease(bar, Qt::LeftButton, {}, at); }

    QWidget window;
    std::shared_ptr<FakeClock> clock = FakeClock::AtTick(6000);
    QStringList journal;
    // False leaves a press unhandled, which is enough for push buttons and resizers to go on
    // tracking the mouse but not for a plain segment.
    bool takePresses = false;
};

// A reported double click uses up both of its presses. With presses at 6000, 6010, 6020 and 6030
// the second reports one, the third starts afresh although it is only 10 ticks later, and the
// fourth pairs with the third.
TEST_F(Bar, ASecondPressWithin30TicksIsADoubleClickAndAThirdIsNot) {
    struct Case {
        const char* name;
        QList<std::int64_t> presses;
        // Counted from zero, so {1} means that the second press reported a double click and an
        // empty list that none did.
        QList<int> doubleClicks; // which presses report one
    };
    const Case cases[] = {
        {"30 ticks apart", {6000, 6030}, {1}},
        {"31 ticks apart", {6000, 6031}, {}},
        {"three quick presses", {6000, 6010, 6020}, {1}},
        {"four quick presses", {6000, 6010, 6020, 6030}, {1, 3}},
        {"a slow pair after a quick one", {6000, 6010, 6100, 6200}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own bar, since the detector remembers earlier presses and the clock
        // goes back to 6000 for every case.
        CountingBar* bar = Make(QRect(0, 0, 80, 22));
        bar->IsButton = true;
        journal.clear();
        QList<int> reported;
        for (int i = 0; i < c.presses.size(); ++i) {
            Press(bar, QPoint(5, 5), c.presses[i]);
            // Looked at before the release, which shows that the double click is reported by the
            // press itself. Clearing the journal afterwards lets each press be judged alone.
            if (journal.contains(QStringLiteral("DoubleClick 5,5"))) reported.append(i);
            journal.clear();
            Release(bar, QPoint(5, 5));
        }
        EXPECT_EQ(reported, c.doubleClicks);
        delete bar;
    }
}

// The far edges count as inside: on a bar 80 wide and 22 high, x = 80 and y = 22 still act,
// although the last points drawn are 79 and 21. One point further, at 81, or at -1, the release
// does nothing.
TEST_F(Bar, APushButtonActsOnAReleaseInsideItsEdgesIncluded) {
    CountingBar* bar = Make(QRect(0, 0, 80, 22));
    bar->IsButton = true;
    window.show();
    std::int64_t tick = 6000;
    for (QPoint at : {QPoint(80, 10), QPoint(40, 22), QPoint(81, 10), QPoint(-1, 10)}) {
        journal.clear();
        // Steps of 100 ticks keep the presses well over the 30 tick limit, so no DoubleClick entry
        // gets into the expected journal.
        Press(bar, QPoint(40, 10), tick += 100);
        QTest::mouseMove(bar, at);
        Release(bar, at);
        // Comparing x is enough, as every y in the list lies between 0 and 22.
        const bool inside = at.x() >= 0 && at.x() <= 80;
        const QString point = QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
        // takePresses is false here, so this also shows that a push button reports drags and
        // releases without its user taking the press. The action comes last, after MouseUp.
        QStringList expected{"MouseDown 40,10", "MouseDrag " + point, "MouseUp " + point};
        if (inside) expected.append("Action " + point);
        EXPECT_EQ(journal, expected);
        EXPECT_EQ(At(Render(bar, 1), 40, 0), 0xFEFEFEu) << "the normal look again";
    }
}

// The look follows the mouse while the button is held: leaving at x = 100 restores the normal
// first row, 0xFEFEFE, and coming back at x = 70 brings the pressed one, 0xC5C5C5, without a new
// press.
TEST_F(Bar, APushButtonShowsThePressedLookWhileHeldInside) {
    CountingBar* bar = Make(QRect(0, 0, 80, 22));
    bar->IsButton = true;
    window.show();
    Press(bar, QPoint(40, 10), 6000);
    EXPECT_EQ(At(Render(bar, 1), 40, 0), 0xC5C5C5u);
    QTest::mouseMove(bar, QPoint(100, 10));
    EXPECT_EQ(At(Render(bar, 1), 40, 0), 0xFEFEFEu);
    QTest::mouseMove(bar, QPoint(70, 10));
    EXPECT_EQ(At(Render(bar, 1), 40, 0), 0xC5C5C5u);
    Release(bar, QPoint(70, 10));
}

// Push stands for a click without a mouse, so its action carries the point 0,0. Plain segments and
// resizer handles ignore it.
TEST_F(Bar, PushActsOnlyOnAPushButton) {
    CountingBar* bar = Make(QRect(0, 0, 80, 22));
    bar->Push();
    bar->IsResizerHandle = true;
    bar->Push();
    EXPECT_TRUE(journal.isEmpty());
    bar->IsResizerHandle = false;
    bar->IsButton = true;
    // Read after the flags are set, so that only a repaint asked for by Push itself would show.
    const int before = bar->requests;
    bar->Push();
    EXPECT_EQ(journal, QStringList{"Action 0,0"});
    EXPECT_EQ(bar->requests, before) << "no repaint";
    EXPECT_EQ(At(Render(bar, 1), 40, 0), 0xFEFEFEu);
}

TEST_F(Bar, APlainSegmentGetsDragsAndReleasesOnlyWhenItsUserTakesThePress) {
    CountingBar* bar = Make(QRect(0, 0, 80, 22));
    window.show();
    Press(bar, QPoint(10, 10), 6000);
    QTest::mouseMove(bar, QPoint(20, 10));
    Release(bar, QPoint(20, 10));
    EXPECT_EQ(journal, QStringList{"MouseDown 10,10"});
    journal.clear();
    takePresses = true;
    // 1000 ticks after the first press, so this is a new single press and the only difference from
    // the first round is that it is taken.
    Press(bar, QPoint(10, 10), 7000);
    QTest::mouseMove(bar, QPoint(20, 10));
    Release(bar, QPoint(20, 10));
    EXPECT_EQ(journal, (QStringList{"MouseDown 10,10", "MouseDrag 20,10", "MouseUp 20,10"}));
}

// The shape decides the direction. A handle wider than it is high moves up and down and proposes a
// Top; the 20 by 20 one is not wider, so it moves sideways and proposes a Left.
TEST_F(Bar, AResizerProposesAPlaceThatKeepsTheGrabbedPointUnderTheMouse) {
    window.resize(300, 300);
    CountingBar* across = Make(QRect(10, 50, 100, 6));
    across->IsResizerHandle = true;
    CountingBar* square = Make(QRect(200, 40, 20, 20));
    square->IsResizerHandle = true;
    window.show();
    EXPECT_EQ(across->cursor().shape(), Qt::SplitVCursor);
    EXPECT_EQ(square->cursor().shape(), Qt::SplitHCursor);

    Press(across, QPoint(20, 3), 6000);
    // The proposal is the present Top plus the distance moved from the grabbed point: 50 + 13 - 3
    // = 60. The test only notes it and leaves the bar where it is, so the next move, back to y =
    // 3, gives 50 again, which is no change and is not proposed.
    QTest::mouseMove(across, QPoint(25, 13));
    QTest::mouseMove(across, QPoint(30, 3));
    Release(across, QPoint(30, 3));
    EXPECT_EQ(journal, (QStringList{"MouseDown 20,3", "Request 60", "MouseDrag 25,13", "MouseDrag 30,3",
                                    "MouseUp 30,3"}))
        << "a new Top; none where it would not move";
    journal.clear();
    Press(square, QPoint(5, 5), 7000);
    // Sideways only x counts: 200 - 5 - 5 = 190. The four points moved downwards play no part.
    QTest::mouseMove(square, QPoint(-5, 9));
    Release(square, QPoint(-5, 9));
    EXPECT_EQ(journal, (QStringList{"MouseDown 5,5", "Request 190", "MouseDrag -5,9", "MouseUp -5,9"}));
}

TEST_F(Bar, AResizerDraggedAfterADoubleClickProposesNothing) {
    CountingBar* across = Make(QRect(10, 50, 100, 6));
    across->IsResizerHandle = true;
    window.show();
    Press(across, QPoint(20, 3), 6000);
    Release(across, QPoint(20, 3));
    // Ten ticks after the first press this is a double click. The ten points dragged next would
    // otherwise propose 50 + 13 - 3 = 60.
    Press(across, QPoint(20, 3), 6010);
    QTest::mouseMove(across, QPoint(20, 13));
    Release(across, QPoint(20, 13));
    EXPECT_FALSE(journal.join(u' ').contains(QStringLiteral("Request")));
    EXPECT_TRUE(journal.contains(QStringLiteral("DoubleClick 20,3")));
}

// Alignment and border colour are only stored, so code that changes them on a visible bar has to
// ask for the repaint itself or wait for the next one.
TEST_F(Bar, DrawPressedRepaintsOnlyWhenItChangesAndAlignmentAndBorderNever) {
    CountingBar* bar = Make(QRect(0, 0, 80, 22));
    const int start = bar->requests;
    bar->SetDrawPressed(true);
    bar->SetDrawPressed(true);
    EXPECT_EQ(bar->requests, start + 1);
    EXPECT_EQ(At(Render(bar, 1), 40, 0), 0xC5C5C5u);
    bar->SetCaptionAlignment(1);
    bar->SetBorderColor(Qt::red);
    EXPECT_EQ(bar->requests, start + 1);
    // The plus turns each lambda into a plain function pointer, which gives the list a single
    // element type. The last entry sets no icon on a bar that has none, so SetIcon asks for a
    // repaint even when nothing changes.
    for (auto set : {+[](UtilityButtonBar* b) { b->SetCaption(QStringLiteral("x")); },
                     +[](UtilityButtonBar* b) { b->SetTextBold(true); },
                     +[](UtilityButtonBar* b) { b->SetIcon(nullptr); }}) {
        const int before = bar->requests;
        set(bar);
        EXPECT_EQ(bar->requests, before + 1);
    }
}

// Rows 0 to 9 carry the gradient and row 10 starts the flat colour. A top border takes row 0 and
// pushes both down by one, so the gradient then ends in row 10. A bar 10 high has no flat part at
// all.
TEST_F(Bar, TheBackgroundIsTenGradientRowsAndThenOneColour) {
    struct Case {
        const char* name;
        int height;
        bool pressed, topBorder;
        QList<std::pair<int, QRgb>> rows;
    };
    const Case cases[] = {
        {"normal", 22, false, false, {{0, 0xFEFEFE}, {9, 0xF6F6F6}, {10, 0xEBEBEB}, {21, 0xEBEBEB}}},
        {"pressed", 22, true, false, {{0, 0xC5C5C5}, {9, 0xC1C1C1}, {10, 0xBABABA}, {21, 0xBABABA}}},
        {"top border", 22, false, true, {{0, 0x0000FF}, {1, 0xFEFEFE}, {10, 0xF6F6F6}, {11, 0xEBEBEB}}},
        {"11 high", 11, false, false, {{9, 0xF6F6F6}, {10, 0xEBEBEB}}},
        {"10 high", 10, false, false, {{0, 0xFEFEFE}, {9, 0xF6F6F6}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingBar* bar = Make(QRect(0, 0, 60, c.height));
        bar->SetDrawPressed(c.pressed);
        bar->HasTopBorder = c.topBorder;
        // QColor ignores the alpha of a plain number and makes the colour opaque, so six digits
        // are enough.
        bar->SetBorderColor(QColor(0x0000FF));
        // The same row numbers are used at both scales, as they are points of the bar and not
        // pixels of the image.
        for (int scale : {1, 2}) {
            const QImage shown = Render(bar, scale);
            for (auto [row, colour] : c.rows) {
                EXPECT_TRUE(PointIs(shown, 30, row, colour, 1))
                    << scale << " row " << row << " " << Hex(At(shown, 30, row));
                // Without a left border the background has to reach column 0. The one exception is
                // the top border, which also starts there.
                EXPECT_TRUE(PointIs(shown, 0, row, c.topBorder && row == 0 ? 0x0000FF : colour, 1))
                    << "from the left edge";
            }
        }
        delete bar;
    }
}

// On a bar 60 by 20 the right border is column 59 and the bottom one row 19. The top border is
// left off, so row 0 must still show the start of the gradient.
TEST_F(Bar, BordersAreOnePointOnTheirSides) {
    CountingBar* bar = Make(QRect(0, 0, 60, 20));
    bar->HasLeftBorder = true;
    bar->HasRightBorder = true;
    bar->HasBottomBorder = true;
    bar->SetBorderColor(QColor(0x00FF00));
    for (int scale : {1, 2}) {
        const QImage shown = Render(bar, scale);
        EXPECT_TRUE(PointIs(shown, 0, 5, 0x00FF00)) << scale;
        EXPECT_TRUE(PointIs(shown, 59, 5, 0x00FF00)) << scale;
        EXPECT_TRUE(PointIs(shown, 30, 19, 0x00FF00)) << scale;
        // Column 1 already matches the middle of the bar, so the left border is no wider than one
        // point.
        EXPECT_EQ(At(shown, 1, 5), At(shown, 30, 5)) << scale;
        EXPECT_TRUE(PointIs(shown, 30, 0, 0xFEFEFE, 1)) << "no top border";
    }
}

// Being disabled lightens icons and captions but leaves the arrow as it is, so both states expect
// the same colours.
TEST_F(Bar, APopupArrowIsBlackInEveryState) {
    CountingBar* bar = Make(QRect(0, 0, 80, 22));
    bar->IsButton = true;
    bar->IsPopupButton = true;
    // This gives 10, the first row of the flat background, so the points beside and below the
    // arrow can be compared with one colour, 0xEBEBEB.
    const int m = 22 / 2 - 1;
    for (bool enabled : {true, false}) {
        bar->setEnabled(enabled);
        for (int scale : {1, 2}) {
            const QImage shown = Render(bar, scale);
            EXPECT_TRUE(PointIs(shown, 80 - 11, m, 0x000000, 40)) << scale;
            EXPECT_TRUE(PointIs(shown, 80 - 11, m + 4, 0xEBEBEB, 1)) << "three rows tall";
            EXPECT_TRUE(PointIs(shown, 80 - 7, m, 0xEBEBEB, 1)) << "ends 8 short of the right edge";
        }
    }
}

TEST_F(Bar, AnIconAloneIsCentredAndFadedWhenTheBarCannotBeUsed) {
    CountingBar* bar = Make(QRect(0, 0, 60, 22));
    bar->SetIcon(Pair(10, 10, 0x3060C0, 0xC03060));
    Activate(&window);
    // The full colours are expected only in an active window, so the test stops here if the window
    // did not become active.
    ASSERT_TRUE(bar->isActiveWindow());
    // (60 - 10) / 2 = 25 across, (22 - 10) / 2 = 6 down.
    const QImage one = Render(bar, 1);
    EXPECT_TRUE(PointIs(one, 25, 6, 0x3060C0));
    // The last point of the icon: 25 + 9 = 34 across and 6 + 9 = 15 down.
    EXPECT_TRUE(PointIs(one, 34, 15, 0x3060C0));
    EXPECT_FALSE(PointIs(one, 24, 6, 0x3060C0));
    EXPECT_TRUE(PointIs(Render(bar, 2), 25, 6, 0xC03060)) << "the double-size picture";
    bar->setEnabled(false);
    const QRgb faded = At(Render(bar, 1), 30, 10);
    // Each part must rise above that of the source 0x3060C0. The exact shade is left open.
    EXPECT_GT(qRed(faded), 0x30);
    EXPECT_GT(qGreen(faded), 0x60);
    EXPECT_GT(qBlue(faded), 0xC0) << Hex(faded);
}

// The handler fills in the icon through the reference. The bar draws that answer once and forgets
// it, so a handler has to be ready to answer at each paint until SetIcon gives the bar an icon of
// its own.
TEST_F(Bar, ProvideIconsIsAskedAtEveryPaintWhileNoIconIsSet) {
    CountingBar* bar = Make(QRect(0, 0, 60, 22));
    int asked = 0;
    QObject::connect(bar, &UtilityButtonBar::ProvideIcons, [&](PictureVDLPtr& icon) {
        ++asked;
        icon = Pair(10, 10, 0x3060C0, 0x3060C0);
    });
    EXPECT_NE(At(Render(bar, 1), 30, 10), 0xEBEBEBu) << "the answer is drawn";
    Render(bar, 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(bar->Icon(), nullptr) << "the answer is not kept";
    QImage nothing(1, 1, QImage::Format_ARGB32);
    QPainter painter(&nothing);
    // A width of zero leaves nothing to draw. The question must still come, so it has to be asked
    // before any early return for an empty area.
    Framework::Graphics empty(&painter, 0, 22);
    bar->Event_Paint(empty);
    EXPECT_EQ(asked, 3) << "also with nothing to draw";
    bar->SetIcon(Pair(10, 10, 0x3060C0, 0x3060C0));
    Render(bar, 1);
    EXPECT_EQ(asked, 3);
}

TEST_F(Bar, ACaptionAfterAnIconMovesRightByTheWholeIcon) {
    CountingBar* bar = Make(QRect(0, 0, 120, 22));
    bar->SetCaption(QStringLiteral("Mm"));
    Activate(&window);
    // Goes column by column from the left, so the first hit is the smallest x with a pixel darker
    // than 90, or -1 when there is none.
    const auto leftmostDark = [](const QImage& shown) {
        for (int x = 0; x < shown.width(); ++x)
            for (int y = 0; y < shown.height(); ++y)
                if (Grey(shown.pixel(x, y)) < 90) return x;
        return -1;
    };
    const int alone = leftmostDark(Render(bar, 1));
    // A light icon, not dark enough to count as caption.
    bar->SetIcon(Pair(12, 10, 0xF0F080, 0xF0F080));
    const int withIcon = leftmostDark(Render(bar, 1));
    ASSERT_GE(alone, 0);
    // The caption moves by the icon's 12 points and 8 more. Centring icon and caption together
    // would move it by only half of that, 10.
    EXPECT_EQ(withIcon - alone, 8 + 12);
    bar->SetIcon(nullptr);
    bar->SetCaptionAlignment(1);
    const int left = leftmostDark(Render(bar, 1));
    // The range leaves room for the small gap that a font may put before its first letter.
    EXPECT_GE(left, 12);
    EXPECT_LE(left, 14) << "left-aligned from 12";
    bar->HasLeftBorder = true;
    // Light enough not to count as dark itself, so the scan still finds the caption and shows that
    // it moved by the one point of the border.
    bar->SetBorderColor(QColor(0xD0D0D0));
    EXPECT_EQ(leftmostDark(Render(bar, 1)), left + 1);
    bar->HasLeftBorder = false;
    bar->resize(24, 22);
    EXPECT_EQ(DarkPixels(Render(bar, 1), QRect(0, 0, 24, 22), 90), 0) << "no room left of 24 points";
}

TEST_F(Bar, TheCaptionTakesTheDesktopsDisabledColourWhenTheBarCannotBeUsed) {
    CountingBar* bar = Make(QRect(0, 0, 120, 22));
    bar->SetCaption(QStringLiteral("Mm"));
    Activate(&window);
    // Letters are smoothed at their edges, so only their darkest pixel comes close to the real
    // text colour. The comparisons allow 12 levels for that.
    const auto darkest = [](const QImage& shown) {
        int level = 255;
        for (int x = 0; x < shown.width(); ++x)
            for (int y = 0; y < shown.height(); ++y)
                level = std::min(level, Grey(shown.pixel(x, y)));
        return level;
    };
    EXPECT_NEAR(darkest(Render(bar, 1)),
                Grey(bar->palette().color(QPalette::Active, QPalette::WindowText).rgb()), 12);
    bar->setEnabled(false);
    EXPECT_NEAR(darkest(Render(bar, 1)),
                Grey(bar->palette().color(QPalette::Disabled, QPalette::WindowText).rgb()), 12);
}

TEST(DisabledPicture, IsALighterCopyOfTheSameSizeAndTransparency) {
    auto source = Solid(8, 6, qRgb(0x20, 0x80, 0xC0));
    auto mask = Solid(8, 6, 0x000000);
    // White in the mask means transparent and black opaque. This makes columns 0 to 3 transparent,
    // so the points at x = 1 lie in that half and those at x = 6 in the opaque one.
    mask->FillRect(0xFFFFFF, 0, 0, 4, 6);
    source->SetMask(mask);
    const auto faded = GlobalImages::MakeDisabledVDL(source, false);
    const auto lighter = GlobalImages::MakeDisabledVDL(source, true);
    ASSERT_TRUE(faded && lighter);
    EXPECT_EQ(faded->Width(), 8);
    EXPECT_EQ(faded->Height(), 6);
    ASSERT_TRUE(faded->HasMask());
    EXPECT_EQ(faded->MaskIfAny()->Pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu) << "the transparent half stays so";
    EXPECT_EQ(faded->MaskIfAny()->Pixel(6, 1) & 0xFFFFFF, 0x000000u);
    const QRgb s = source->Pixel(6, 3), f = faded->Pixel(6, 3), l = lighter->Pixel(6, 3);
    // Red, green and blue are compared one by one, so a change that only shifts the hue would
    // fail. Staying under 255 keeps the result from being plain white.
    for (int shift : {16, 8, 0}) {
        const auto part = [shift](QRgb c) { return int((c >> shift) & 0xFF); };
        EXPECT_GT(part(f), part(s));
        EXPECT_GT(part(l), part(f)) << "the lighter look is lighter still";
        EXPECT_LT(part(l), 255);
    }
    // A missing picture is an error here, whereas MakeDisabledSourceVDL answers null for it.
    EXPECT_THROW(GlobalImages::MakeDisabledVDL(nullptr, false), Framework::NilObjectException);
}

TEST(DisabledSource, FadesWhenAskedAndGivesNothingForAMissingPicture) {
    auto source = Framework::Picture::New(4, 4);
    source->Fill(qRgb(0, 0, 0));
    int reads = 0;
    // The result is a function that reads and fades the picture only when it is called. It uses
    // locals by reference here, so it must not outlive the test.
    const PictureVDL::Source faded = GlobalImages::MakeDisabledSourceVDL(
        [&] {
            ++reads;
            return source;
        },
        true);
    EXPECT_EQ(reads, 0) << "nothing is read before the pair asks";
    const Framework::PicturePtr made = faded();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(reads, 1);
    EXPECT_GT(qRed(made->Pixel(1, 1)), 200) << "black made much lighter";
    EXPECT_EQ(GlobalImages::MakeDisabledSourceVDL([] { return Framework::PicturePtr(); }, false)(), nullptr);
    // No function at all is treated like a function that returns no picture.
    EXPECT_EQ(GlobalImages::MakeDisabledSourceVDL(nullptr, false)(), nullptr);
}

TEST_F(Bar, AResizerWithoutItsPicturesPaintsTheRest) {
    QTemporaryDir empty;
    // An empty folder stands in for the one with the handle's pictures, so the bar has to paint
    // its background without them.
    Framework::Paths::SetSupportFolder(empty.path());
    CountingBar* bar = Make(QRect(0, 0, 100, 6));
    bar->IsResizerHandle = true;
    EXPECT_TRUE(PointIs(Render(bar, 1), 50, 0, 0xFEFEFE, 1));
}

} // namespace
