// The application-icon view of the dialogs.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "harness/TestEnvironment.h"
#include "platform/system/Paths.h"
#include "platform/system/SystemLog.h"
#include "ui/controls/ApplicationIconCanvas.h"

namespace {

// Puts each canvas on a green ground that none of the pictures is expected to fill, so pixels left
// unpainted can be recognised. Starting without an application icon keeps the fallback from hiding
// a picture that failed to load.
class IconCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        mIcon = QApplication::windowIcon();
        // The window icon belongs to the whole application, so it is saved first and put back in
        // TearDown.
        QApplication::setWindowIcon(QIcon());
        holder.resize(200, 120);
        QPalette ground = holder.palette();
        ground.setColor(QPalette::Window, QColor(0x20, 0x80, 0x20));
        holder.setPalette(ground);
        holder.setAutoFillBackground(true);
    }
    void TearDown() override { QApplication::setWindowIcon(mIcon); }

    // What the canvas shows, over the holder's green ground.
    QImage Shown(ApplicationIconCanvas* canvas) {
        // Showing the holder makes its canvas open, and the event round lets pending resizing and
        // painting finish before the picture is taken. The final conversion drops alpha, so pixels
        // compare equal to qRgb values.
        holder.show();
        QApplication::processEvents();
        return canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static void UseTheShippedPictures() {
        Framework::Paths::SetSupportFolder(TestEnvironment::SourceDir() + QStringLiteral("/resources"));
    }
    // The share of the icon's opaque pixels that show unchanged.
    static double OpaqueMatch(const QImage& shown, const QImage& icon) {
        const QImage argb = icon.convertToFormat(QImage::Format_ARGB32);
        int same = 0, opaque = 0;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb p = argb.pixel(x, y);
                // Partly transparent pixels are blended with the green ground and cannot match the
                // file, so they are left out of both counts.
                if (qAlpha(p) < 255) continue;
                ++opaque;
                const QRgb s = shown.pixel(x, y);
                // The differences of the three channels are added up and must stay below 12: 4, 4
                // and 3 pass, three times 4 does not. This leaves room for rounding but not for
                // another colour.
                same += std::abs(qRed(p) - qRed(s)) + std::abs(qGreen(p) - qGreen(s)) + std::abs(qBlue(p) - qBlue(s)) < 12;
            }
        // An icon without one opaque pixel scores 0, which fails the callers' threshold and avoids
        // a division by zero.
        return opaque ? double(same) / opaque : 0;
    }
    static bool AllGround(const QImage& shown) {
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != qRgb(0x20, 0x80, 0x20)) return false;
        return true;
    }

    // Canvases made with new are children of this widget and are deleted with it.
    QWidget holder;

private:
    QIcon mIcon;
};

TEST_F(IconCanvas, TakesItsSizeWhenItOpens) {
    auto* canvas = new ApplicationIconCanvas(&holder);
    // Deliberately neither square nor 64 wide, so the size found after the first showing must come
    // from the opening.
    canvas->setGeometry(10, 10, 90, 30);
    EXPECT_EQ(canvas->focusPolicy(), Qt::NoFocus);
    Shown(canvas);
    EXPECT_EQ(canvas->size(), QSize(64, 64));
    canvas->resize(50, 50);
    // A second showing must not repeat the opening size, or the 50 by 50 just set would be lost.
    Shown(canvas);
    EXPECT_EQ(canvas->size(), QSize(50, 50)) << "a size set later stays";
}

TEST_F(IconCanvas, ShowsTheIconPictureFromTheTopLeftAndThenRaisesPaint) {
    UseTheShippedPictures();
    const QImage icon(TestEnvironment::SourceDir() + QStringLiteral("/resources/Pictures/picAppIcon.png"));
    // OpaqueMatch reads the same coordinates in both images, so the file must not be larger than
    // the canvas.
    ASSERT_EQ(icon.size(), QSize(64, 64));
    auto* canvas = new ApplicationIconCanvas(&holder);
    int paints = 0;
    QObject::connect(canvas, &ApplicationIconCanvas::Paint, [&](Framework::Graphics& g) {
        ++paints;
        // The painter has to be usable while the handler runs, so this is checked inside it and
        // not afterwards.
        EXPECT_TRUE(g.Painter() && g.Painter()->isActive());
    });
    const QImage shown = Shown(canvas);
    EXPECT_GT(OpaqueMatch(shown, icon), 0.95);
    // The window system may ask for more than one paint, so just a lower bound is certain.
    EXPECT_GE(paints, 1);
}

TEST_F(IconCanvas, AtDoubleScaleShowsTheDoubleSizePictureInTheSameSquare) {
    UseTheShippedPictures();
    const QImage icon2x(TestEnvironment::SourceDir() + QStringLiteral("/resources/Pictures/picAppIcon@2x.png"));
    ASSERT_EQ(icon2x.size(), QSize(128, 128));
    auto* canvas = new ApplicationIconCanvas(&holder);
    // Shown once beforehand so that the canvas has opened and measures 64 by 64 points.
    Shown(canvas);
    QImage sharp(128, 128, QImage::Format_RGB32);
    // 128 pixels at a ratio of 2 make 64 points, the same square as on a plain screen. The ratio
    // must be set before rendering, since it is what makes the painter work at double scale.
    sharp.setDevicePixelRatio(2);
    // The render flags below leave out the window background, so the ground has to be laid by
    // hand.
    sharp.fill(QColor(0x20, 0x80, 0x20));
    canvas->render(&sharp, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_GT(OpaqueMatch(sharp, icon2x), 0.95) << "every device pixel from the double-size picture";
}

TEST_F(IconCanvas, TheDoubleSizeFileIsReadOnlyWhenTheScreenShowsIt) {
    // A double-size file that cannot be read says so in the log the moment it is read.
    QTemporaryDir support;
    ASSERT_TRUE(QDir().mkpath(support.filePath(QStringLiteral("Pictures"))));
    // The single-size picture is a good one, so the canvas has something to show and the broken
    // file is the one possible source of the log line.
    ASSERT_TRUE(QFile::copy(TestEnvironment::SourceDir() + QStringLiteral("/resources/Pictures/picAppIcon.png"),
                            support.filePath(QStringLiteral("Pictures/picAppIcon.png"))));
    QFile broken(support.filePath(QStringLiteral("Pictures/picAppIcon@2x.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    Framework::Paths::SetSupportFolder(support.path());
    Framework::LogCapture log;
    auto* canvas = new ApplicationIconCanvas(&holder);
    Shown(canvas);
    // A further paint at single scale must not touch the double-size file either.
    canvas->repaint();
    EXPECT_FALSE(log.Contains(QStringLiteral("picAppIcon@2x.png"))) << log.Lines().join('\n').toStdString();

    QImage sharp(128, 128, QImage::Format_RGB32);
    sharp.setDevicePixelRatio(2);
    // The first drawing at double scale, and so the first need for the broken file.
    canvas->render(&sharp, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_TRUE(log.Contains(QStringLiteral("picAppIcon@2x.png"))) << "read once drawn at double scale";
}

TEST_F(IconCanvas, WithoutThePicturesShowsTheApplicationsIcon) {
    QTemporaryDir empty;
    // The folder is empty, so no picture file is found and the application's icon has to serve.
    Framework::Paths::SetSupportFolder(empty.path());
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(red)));
    auto* canvas = new ApplicationIconCanvas(&holder);
    const QImage shown = Shown(canvas);
    EXPECT_EQ(shown.pixel(32, 32), qRgb(255, 0, 0));
    // A pixel near the corner as well as the middle shows that the icon starts at the top left and
    // is not a smaller one in the centre.
    EXPECT_EQ(shown.pixel(1, 1), qRgb(255, 0, 0));
}

TEST_F(IconCanvas, WithNoIconAtAllItStaysEmptyAndStillRaisesPaint) {
    QTemporaryDir empty;
    Framework::Paths::SetSupportFolder(empty.path());
    // SetUp has removed the application's icon, so both sources are missing. The ground must show
    // through and handlers must still get their Paint.
    auto* canvas = new ApplicationIconCanvas(&holder);
    int paints = 0;
    QObject::connect(canvas, &ApplicationIconCanvas::Paint, [&](Framework::Graphics&) { ++paints; });
    EXPECT_TRUE(AllGround(Shown(canvas)));
    EXPECT_GE(paints, 1);
}

} // namespace
