// Every file the program names exists under its exact name and loads.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <gtest/gtest.h>

#include "ResourceFiles.h"

using namespace ResourceFiles;

namespace {

// Compares the support folder on disk with what the program expects of it. Pictures are checked
// one by one through the program's own loader, then in pairs with their double-resolution twins,
// and finally as a whole folder against the list from PictureFiles. The remaining tests read the
// inventory, the release notes, the desktop entry and the theme icons straight from disk. The
// parameter lists are built when the suites are registered, before any test body runs.
class PictureFile : public testing::TestWithParam<QString> {};

TEST_P(PictureFile, LoadsThroughTheProgramsLoaderInItsOwnFormat) {
    const QString file = GetParam();
    ASSERT_TRUE(QFileInfo::exists(PicturePath(file))) << file.toStdString();
    const Framework::PicturePtr pic = Load(file);
    ASSERT_NE(pic, nullptr);
    EXPECT_GT(pic->Width(), 0);
    EXPECT_GT(pic->Height(), 0);
    // The extension is the format: the loader is never fooled by a renamed file.
    const QByteArray format = QImageReader::imageFormat(PicturePath(file));
    // Qt finds the format from the file's content, so a PNG renamed to .tiff fails here. Any name
    // without the .tiff ending must be a PNG.
    EXPECT_EQ(format, file.endsWith(QLatin1String(".tiff")) ? QByteArray("tiff") : QByteArray("png"));
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "picCarRed.png"
// becomes "picCarRed_png". Two files whose names differ only in replaced characters would clash.
std::string TestName(const testing::TestParamInfo<QString>& info) {
    return QString(info.param).replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
}

INSTANTIATE_TEST_SUITE_P(AllPictures, PictureFile, testing::ValuesIn(PictureFiles()), TestName);

// Holds the normal pictures, not the twins; PicturePair looks each twin up again from its
// parameter.
QStringList FilesWithTwins() {
    QStringList files;
    for (const QString& f : PictureFiles())
        if (!TwinOf(f).isEmpty()) files << f;
    return files;
}

class PicturePair : public testing::TestWithParam<QString> {};

TEST_P(PicturePair, DoubleResolutionTwinIsExactlyTwiceAsLargeAndDrawnAnew) {
    const QString twin = TwinOf(GetParam());
    const Framework::PicturePtr normal = Load(GetParam()), big = Load(twin);
    ASSERT_TRUE(normal && big);
    EXPECT_EQ(big->Width(), 2 * normal->Width());
    EXPECT_EQ(big->Height(), 2 * normal->Height());
    // Drawn at double resolution: not the normal picture with its pixels doubled.
    const QImage doubled = normal->ToARGB().scaled(big->Width(), big->Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The fast scaling above turns each normal pixel into a 2 by 2 block, so a twin made by plain
    // enlargement would match it pixel for pixel.
    const QImage drawn = big->ToARGB();
    // Fully transparent pixels are left out of the count, since their colour is never seen.
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) > 0 && drawn.pixel(x, y) != doubled.pixel(x, y)) ++differing;
    // More than a fiftieth of the whole area must differ: for a 200 by 100 twin, over 400 pixels.
    EXPECT_GT(differing, drawn.width() * drawn.height() / 50) << twin.toStdString();
}

// Eleven pictures come in pairs.
INSTANTIATE_TEST_SUITE_P(Pairs, PicturePair, testing::ValuesIn(FilesWithTwins()), TestName);

// A picture without a twin simply drops out of FilesWithTwins, and PicturePair would then run
// fewer cases without failing. The fixed count catches that.
TEST(PicturePairs, ElevenPicturesHaveATwin) { EXPECT_EQ(FilesWithTwins().size(), 11); }

TEST(PictureFolder, HoldsNoPictureTheProgramDoesNotName) {
    const QStringList present = QDir(Root() + QStringLiteral("/Pictures")).entryList(QDir::Files);
    for (const QString& f : present) EXPECT_TRUE(PictureFiles().contains(f)) << f.toStdString();
    // Names in a folder are unique, so equal counts together with the loop above also show that no
    // listed picture is absent and none is listed twice.
    EXPECT_EQ(present.size(), PictureFiles().size());
}

// Accepts any of the usual line endings and drops empty lines. If the file cannot be opened the
// failure is recorded and the list comes back empty, so callers must not take an empty list for a
// good one.
QStringList InventoryLines() {
    QFile file(Root() + QStringLiteral("/ResourceInventory.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
}

TEST(ResourceInventory, ListsOnlyItemsThatShipDirectlyInTheSupportFolder) {
    QStringList entries = InventoryLines();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(entries.isEmpty());
    for (const QString& entry : entries) {
        // Taken exactly as written: no path parts, no stray blanks.
        EXPECT_FALSE(entry.contains(QLatin1Char('/'))) << entry.toStdString();
        EXPECT_EQ(entry, entry.trimmed()) << entry.toStdString();
        const QFileInfo item(Root() + QLatin1Char('/') + entry);
        EXPECT_TRUE(item.exists() && item.isReadable()) << entry.toStdString();
    }
    // removeDuplicates returns how many entries it took out, so 0 means each item is listed once.
    // It changes the list, which is why entries is not const here.
    EXPECT_EQ(entries.removeDuplicates(), 0);
}

TEST(ResourceInventory, CoversEveryFolderTheProgramReadsFrom) {
    const QStringList entries = InventoryLines();
    // The comparison is with whole entries, so a folder must be listed by its bare name.
    for (const char* folder : {"Pictures", "Sound FX", "Music", "HTML"}) EXPECT_TRUE(entries.contains(folder)) << folder;
}

TEST(ReleaseNotes, IsAnHtmlPageWithAVersionHeading) {
    QFile file(Root() + QStringLiteral("/HTML/releasenotes.html"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.startsWith(QLatin1String("<!DOCTYPE html>")));
    EXPECT_TRUE(html.contains(QLatin1String("<meta charset=\"utf-8\">")));
    // Needs a plain heading with three numbers, such as "<h2>Version 1.2.3</h2>"; an attribute in
    // the tag would break the match.
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("<h2>Version \\d+\\.\\d+\\.\\d+</h2>"))));
    EXPECT_FALSE(html.contains(QLatin1String("<script"), Qt::CaseInsensitive));
}

TEST(DesktopEntry, StartsTheProgramWithItsThemedIcon) {
    QFile file(Root() + QStringLiteral("/desktop/merivane.desktop"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Splitting at the line feed alone leaves a carriage return on the line, so a file with
    // Windows line endings fails the exact comparisons below.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.first(), QStringLiteral("[Desktop Entry]"));
    for (const char* line : {"Type=Application", "Name=Merivane", "Exec=merivane", "Icon=merivane"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
}

class ThemeIcon : public testing::TestWithParam<int> {};

TEST_P(ThemeIcon, HasItsNominalSize) {
    const int size = GetParam();
    // Both %1 marks take the same number, so 48 gives the folder 48x48.
    const QString path = Root() + QStringLiteral("/desktop/icons/hicolor/%1x%1/apps/merivane.png").arg(size);
    const QImage icon(path);
    // QImage is null both for a missing file and for one it cannot decode.
    ASSERT_FALSE(icon.isNull()) << path.toStdString();
    EXPECT_EQ(icon.size(), QSize(size, size));
    EXPECT_TRUE(icon.hasAlphaChannel());
}

// Without a name generator the cases are numbered from 0 in this order, so case 2 is the 32-pixel
// icon.
INSTANTIATE_TEST_SUITE_P(Hicolor, ThemeIcon, testing::Values(16, 24, 32, 48, 64, 128, 256, 512));

} // namespace
