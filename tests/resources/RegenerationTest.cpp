// Running the generators again reproduces the committed files: pictures pixel
// for pixel, everything else byte for byte.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "ResourceFiles.h"
#include "resgen/Audio.h"
#include "resgen/Generator.h"
#include "resgen/Pictures.h"

namespace {

// The generators run once for the whole suite, into a temporary folder that the tests share and
// only read. A failure there is kept in ok, so each test must assert ok before it looks at a file.
// Fresh dereferences dir and is valid only between set-up and tear-down.
class Regenerated : public testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        QString error;
        // An invalid temporary folder stops the check before any generator runs, and error then
        // stays empty in the message below.
        ok = dir->isValid() && ResGen::GenerateAll(dir->path(), &error);
        if (!ok) std::fprintf(stderr, "generation failed: %s\n", qPrintable(error));
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir also removes the generated files from disk.
        delete dir;
        dir = nullptr;
    }
    static QString Fresh(const QString& relative) { return dir->filePath(relative); }
    static QString Committed(const QString& relative) { return ResourceFiles::Root() + QLatin1Char('/') + relative; }
    static inline QTemporaryDir* dir = nullptr;
    static inline bool ok = false;
};

TEST_F(Regenerated, PicturesMatchTheCommittedOnesPixelForPixel) {
    ASSERT_TRUE(ok);
    for (const ResGen::PictureRecipe& pic : ResGen::AllPictures()) {
        const QString rel = QStringLiteral("Pictures/") + pic.file;
        // Both sides are brought to one pixel format, so a different storage format in the file
        // does not count as a difference.
        const QImage fresh = QImage(Fresh(rel)).convertToFormat(QImage::Format_ARGB32);
        const QImage committed = QImage(Committed(rel)).convertToFormat(QImage::Format_ARGB32);
        // Two unreadable pictures would both be 0 by 0 and pass the loop without a single
        // comparison, so the committed one must load first.
        ASSERT_FALSE(committed.isNull()) << rel.toStdString();
        ASSERT_EQ(fresh.size(), committed.size()) << rel.toStdString();
        int differing = 0;
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x) {
                const QRgb a = fresh.pixel(x, y), b = committed.pixel(x, y);
                // A fully transparent pixel has no colour worth comparing.
                if (a != b && (qAlpha(a) || qAlpha(b))) ++differing;
            }
        EXPECT_EQ(differing, 0) << rel.toStdString();
    }
}

TEST_F(Regenerated, SoundsTunesAndTextsMatchByteForByte) {
    ASSERT_TRUE(ok);
    QStringList files = {QStringLiteral("HTML/releasenotes.html"), QStringLiteral("ResourceInventory.txt"), QStringLiteral("License.txt"),
                         QStringLiteral("desktop/merivane.desktop"), QStringLiteral("desktop/org.merivane.merivane.metainfo.xml")};
    for (const ResGen::Sound& s : ResGen::AllSounds()) files << QStringLiteral("Sound FX/") + s.file;
    for (const ResGen::Tune& t : ResGen::AllTunes()) files << QStringLiteral("Music/") + t.file;
    for (const QString& rel : files) {
        const QByteArray committed = ResourceFiles::ReadAll(Committed(rel));
        // ReadAll returns empty bytes for an unreadable file, so without this check two missing
        // files would compare as equal.
        EXPECT_FALSE(committed.isEmpty()) << rel.toStdString();
        EXPECT_EQ(ResourceFiles::ReadAll(Fresh(rel)), committed) << rel.toStdString();
    }
}

TEST_F(Regenerated, ThemeIconsMatchTheCommittedOnes) {
    ASSERT_TRUE(ok);
    for (int size : ResGen::DesktopIconSizes()) {
        // One arg call fills both places: size 48 gives 48x48.
        const QString rel = QStringLiteral("desktop/icons/hicolor/%1x%1/apps/merivane.png").arg(size);
        EXPECT_EQ(QImage(Fresh(rel)), QImage(Committed(rel))) << rel.toStdString();
    }
}

TEST_F(Regenerated, WritesNothingTheProgramDoesNotShip) {
    ASSERT_TRUE(ok);
    QStringList top = QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // These two are generated but are not inventory entries, so they are taken out before the
    // comparison. The listing covers the top level alone; what lies inside subfolders is not
    // checked here.
    top.removeOne(QStringLiteral("ResourceInventory.txt"));
    top.removeOne(QStringLiteral("desktop"));
    top.sort();
    QStringList listed = ResGen::InventoryEntries();
    listed.sort();
    EXPECT_EQ(top, listed);
}

TEST(PictureTable, NamesEveryFileAndTwinByTheProgramsRule) {
    QStringList files;
    for (const ResGen::PictureRecipe& pic : ResGen::AllPictures()) {
        files << pic.file;
        // A recipe with a normalConstant is the double-resolution twin of that constant.
        if (!pic.normalConstant.isEmpty()) {
            EXPECT_EQ(pic.constant, pic.normalConstant + QStringLiteral("2x"));
            EXPECT_TRUE(pic.file.contains(QLatin1String("@2x."))) << pic.file.toStdString();
        }
    }
    // List equality depends on order, so the recipes must stand in the same order as PictureFiles,
    // with no name missing or repeated.
    EXPECT_EQ(files, ResourceFiles::PictureFiles());
}

} // namespace
