// Pictures and toolbar icons on a double-resolution screen.
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QToolBar>
#include <cstdlib>
#include <gtest/gtest.h>

#include "platform/text/UniversalExtension.h"
#include "support/GlobalImages.h"
#include "support/PictureVDL.h"
#include "support/ToolbarExtension.h"

namespace {

// Before the application object is made: every screen has a scale of 2.
const bool kDoubled = [] {
    // Qt reads this variable while the application object is being built. A namespace-scope
    // initialiser runs before that, whereas setting it inside a test would be too late. The last
    // argument overwrites a value that is already there.
    setenv("QT_SCALE_FACTOR", "2", 1);
    return true;
}();

// The two members have different colours, so one pixel tells which was drawn. Both are given, so
// neither is made by scaling the other.
PictureVDL Pair() {
    Framework::PicturePtr normal = Framework::Picture::New(10, 10);
    normal->Fill(qRgb(255, 0, 0));
    Framework::PicturePtr doubled = Framework::Picture::New(20, 20);
    doubled->Fill(qRgb(0, 0, 255));
    return PictureVDL(normal, doubled);
}

TEST(DoubleResolution, TheWindowsScaleIsTwo) {
    ASSERT_TRUE(kDoubled);
    QMainWindow window;
    QWidget* child = new QWidget(&window);
    EXPECT_EQ(UniversalExtension::BackingScaleFactorVDL(&window), 2.0f);
    EXPECT_EQ(UniversalExtension::BackingScaleFactorVDL(child), 2.0f) << "the top-level window's";
    EXPECT_EQ(UniversalExtension::BackingScaleFactorVDL(nullptr), 1.0f);
}

TEST(DoubleResolution, AToolbarButtonShowsTheDoublePicture) {
    QMainWindow window;
    QToolBar* toolbar = window.addToolBar(QStringLiteral("t"));
    const PictureVDL icon = Pair();
    QAction* button = ToolbarExtension::AddButtonVDL(toolbar, QStringLiteral("b"), QStringLiteral("B"), {}, &icon,
                                                     ToolbarExtension::PlainButton, true, false);
    // The icon is asked for 10 by 10 points at ratio 2. The pixel is taken from the middle of
    // whatever size comes back.
    const QPixmap shown = button->icon().pixmap(QSize(10, 10), 2.0);
    EXPECT_EQ(shown.toImage().pixel(shown.width() / 2, shown.height() / 2), qRgb(0, 0, 255));
}

TEST(DoubleResolution, APairDrawnAtTheWindowsScaleIsSharp) {
    QMainWindow window;
    window.resize(40, 40);
    const PictureVDL pair = Pair();
    QImage backing(80, 80, QImage::Format_RGB32);
    // Set before the painter is opened, so that it works in points: the 80 pixels are 40 points
    // wide.
    backing.setDevicePixelRatio(window.devicePixelRatioF());
    backing.fill(Qt::white);
    QPainter painter(&backing);
    GlobalImages::DrawPictureVDL(&painter, &pair, 5, 5,
                                 std::int32_t(UniversalExtension::BackingScaleFactorVDL(&window)));
    painter.end();
    // 10 by 10 points, 20 by 20 device pixels, from the double picture.
    EXPECT_EQ(backing.pixel(10, 10), qRgb(0, 0, 255));
    // Point 5 is device pixel 10, and 20 pixels from there end at 29, so 30 is the first white
    // one.
    EXPECT_EQ(backing.pixel(29, 29), qRgb(0, 0, 255));
    EXPECT_EQ(backing.pixel(30, 30), qRgb(255, 255, 255));
}

} // namespace
