/*
 * Turns resource names into paths under the source tree and reads the files for the tests. Root is
 * the base of every path: PicturePath builds on it, and Load passes that path to the program's
 * picture loader. TwinOf searches the fixed list in PictureFiles and never looks at the disk.
 * Failures do not stop the caller: ReadAll returns empty bytes, and Load records a test failure
 * and still returns null, so callers must check before using the result.
 */
#include "ResourceFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "harness/TestEnvironment.h"

namespace ResourceFiles {

QString Root() { return QDir(TestEnvironment::SourceDir()).filePath(QStringLiteral("resources")); }

QString PicturePath(const QString& file) { return Root() + QStringLiteral("/Pictures/") + file; }

const QStringList& PictureFiles() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The order matters to tests that compare whole lists.
    static const QStringList files = {
        "picGameMainScreen.png", "picObjectBackdrop.png", "picObjectGift.png", "picObjectLevelIndicator.png",
        "picObjectLevelTitle.png", "picObjectLife1.png", "picObjectLife2.png", "picObjectLife3.png",
        "picObjectLife4.png", "picObjectLife5.png", "picObjectLifeMore.png", "picAppIcon.png", "picAppIcon@2x.png",
        "picAppIcon_384x384.png", "picAppIcon_384x384@2x.png", "picCarBlack.png", "picCarBlue.png", "picCarCop.png",
        "picCarRed.png", "picCarTaxi.png", "picDozer1.png", "picDozer2.png", "picDozer3.png", "picDozer4.png",
        "picFlyingBoot1.png", "picFlyingBoot2.png", "picFlyingBoot3.png", "picFlyingCaneEast.png",
        "picFlyingCaneNorth.png", "picFlyingCaneSouth.png", "picFlyingCaneWest.png", "picFlyingTree.png",
        "picVedoCollider.png", "picVedoDead.png", "picVedoUp.png", "picGingerbreadMan.png", "picOceanFrame1.png",
        "picOceanFrame2.png", "picOceanFrame3.png", "picTruckGreen.png", "picTruckOrange.png", "picTruckRed.png",
        "picTruckYellow.png", "picVanAmbulance.png", "picVanDarkRed.png", "picVanFire.png", "picVanPurple.png",
        "picVanSWAT.png", "picToolbarGeneral.png", "picToolbarGeneral@2x.png", "picToolbarSoftwareUpdate.png",
        "picToolbarSoftwareUpdate@2x.png", "picReportABug.png", "picReportABug@2x.png", "picSmile128.png",
        "picSmile128@2x.png", "picToolbarDebug.png", "picToolbarDebug@2x.png", "picSetupActive.png",
        "picSetupActive@2x.tiff", "picSetupFinished.png", "picSetupFinished@2x.tiff", "picSetupFinishedNot.tiff",
        "picSetupFinishedNot@2x.tiff", "picBorderlessResizer.png", "picBorderlessResizer@2x.png"};
    return files;
}

QString TwinOf(const QString& file) {
    // A double-resolution name has no twin of its own.
    if (file.contains(QLatin1String("@2x"))) return {};
    const QString stem = file.section(QLatin1Char('.'), 0, 0) + QStringLiteral("@2x.");
    for (const QString& f : PictureFiles())
        if (f.startsWith(stem)) return f;
    return {};
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Framework::PicturePtr Load(const QString& file) {
    Framework::PicturePtr pic = Framework::Picture::Load(PicturePath(file));
    // A fatal assertion cannot be used in a function that returns a value, so the test goes on
    // with the null pointer.
    EXPECT_NE(pic, nullptr) << file.toStdString();
    return pic;
}

bool SolidByMask(const Framework::Picture& pic, int x, int y) {
    const Framework::PicturePtr mask = pic.MaskIfAny();
    // Without a mask the whole picture is solid. Only the mask's red channel is read: 126 is
    // solid, 127 is not.
    return !mask || qRed(mask->Pixel(x, y)) < 127;
}

// The alpha byte is cut off first, so white counts as empty at any opacity.
bool SolidByColour(const Framework::Picture& pic, int x, int y) { return (pic.Pixel(x, y) & 0xffffffu) != 0xffffffu; }

} // namespace ResourceFiles
