/*
 * Checks the accessors of Pictures against the shipped picture files and against temporary support
 * folders that are incomplete, damaged or hold something that is no picture. The fixture sets the
 * shipped folder first; a test then swaps in its own folder, puts files there, calls accessors and
 * looks at the pointers, the captured log lines and, in UnreadablePictures, the notices for the
 * player. The support folder, the file services and the working folder are not held by the
 * fixture, so a test sets them before the call it checks. Notices are expected only after
 * processEvents.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "platform/system/Paths.h"
#include "platform/system/SystemLog.h"
#include "support/FolderItemExtension.h"
#include "platform/storage/PlayerNotice.h"
#include "support/Pictures.h"
#include "harness/FifoWatch.h"
#include "harness/TestEnvironment.h"

namespace {

// The tests only read from this folder, either by comparing with it or by copying single files out
// of it.
QString Shipped() { return TestEnvironment::SourceDir() + QStringLiteral("/resources"); }

// The pictures read from a support folder chosen by the test.
class PicturesTest : public testing::Test {
protected:
    void SetUp() override { Framework::Paths::SetSupportFolder(Shipped()); }

    // An empty support folder with an empty "Pictures" folder.
    QString UseEmptyFolder() {
        // An EXPECT, because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a QString.
        EXPECT_TRUE(mDir.isValid());
        QDir(mDir.path()).mkpath(QStringLiteral("Pictures"));
        Framework::Paths::SetSupportFolder(mDir.path());
        // The path ends in a slash, so a file name can be appended directly; the expected log
        // lines are built the same way.
        return mDir.path() + QStringLiteral("/Pictures/");
    }
    // QFile::copy does not overwrite, so the file must not be in the target folder yet. A failed
    // ASSERT leaves this function alone; the calling test runs on.
    static void CopyShipped(const QString& file, const QString& to) {
        ASSERT_TRUE(QFile::copy(Shipped() + QStringLiteral("/Pictures/") + file, to + file));
    }

    QTemporaryDir mDir;
};

// The two sets of file names are compared as a whole, so a file without a constant fails the test
// just as a constant without a file does.
TEST_F(PicturesTest, EveryShippedPictureHasOneConstantAndEveryConstantAFile) {
    QSet<QString> names, files;
    for (const Pictures::Entry& entry : Pictures::All()) {
        EXPECT_TRUE(QString::fromLatin1(entry.name).startsWith(QLatin1String("pic"))) << entry.name;
        names.insert(QString::fromLatin1(entry.name));
        files.insert(QString::fromLatin1(entry.file));
    }
    // A new picture raises both counts. The set drops repeated names: 66 entries with one name
    // used twice would leave 65 names and fail the second check.
    EXPECT_EQ(Pictures::All().size(), 66u);
    EXPECT_EQ(names.size(), 66);
    // Without QDir::Hidden the list leaves out hidden files, so a stray dot file in the folder
    // does not count as a picture.
    const QStringList shipped = QDir(Shipped() + QStringLiteral("/Pictures")).entryList(QDir::Files);
    EXPECT_EQ(files, QSet<QString>(shipped.begin(), shipped.end()));
}

TEST_F(PicturesTest, FileNamesFollowTheNamingRule) {
    const QSet<QString> tiff = {QStringLiteral("picSetupActive2x"), QStringLiteral("picSetupFinished2x"),
                                QStringLiteral("picSetupFinishedNot"), QStringLiteral("picSetupFinishedNot2x")};
    // All names are gathered before any is checked, because a "2x" entry can only be recognised
    // when its pair is known, wherever the pair stands in the list.
    QSet<QString> names;
    for (const Pictures::Entry& entry : Pictures::All()) names.insert(QString::fromLatin1(entry.name));
    for (const Pictures::Entry& entry : Pictures::All()) {
        QString stem = QString::fromLatin1(entry.name);
        // A double-resolution constant is its pair's name followed by "2x".
        if (stem.endsWith(QLatin1String("2x")) && names.contains(stem.chopped(2))) stem = stem.chopped(2) + "@2x";
        const QString extension = tiff.contains(QString::fromLatin1(entry.name)) ? ".tiff" : ".png";
        EXPECT_EQ(QString::fromLatin1(entry.file), stem + extension) << entry.name;
    }
    // This ties down the order of the list too: index 14 is the fifteenth entry.
    EXPECT_STREQ(Pictures::All()[14].file, "picAppIcon_384x384@2x.png");
}

TEST_F(PicturesTest, EachConstantReadsItsFileOnceAndSharesThePicture) {
    Framework::LogCapture log;
    for (const Pictures::Entry& entry : Pictures::All()) {
        const Framework::PicturePtr first = entry.accessor();
        ASSERT_NE(first, nullptr) << entry.file;
        EXPECT_GT(first->Width(), 0);
        EXPECT_EQ(entry.accessor(), first) << entry.name << ": the same object every time";
    }
    // An empty log shows that no shipped file was reported as missing or unreadable on the way.
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST_F(PicturesTest, TheSameObjectEvenAfterTheFileIsGone) {
    const QString folder = UseEmptyFolder();
    CopyShipped(QStringLiteral("picVedoUp.png"), folder);
    const Framework::PicturePtr frog = Pictures::picVedoUp();
    ASSERT_NE(frog, nullptr);
    // The removal has to succeed, or the last check would prove nothing: with the file still there
    // a second reading could also give a picture.
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("picVedoUp.png")));
    EXPECT_EQ(Pictures::picVedoUp(), frog);
}

// Only the logging is remembered for a missing file, not the miss itself: 60 calls give one line,
// and the first call after the file appears finds it.
TEST_F(PicturesTest, AMissingFileIsLookedForAgainAtEveryCallAndLoggedOnce) {
    const QString folder = UseEmptyFolder();
    Framework::LogCapture log;
    for (int frame = 0; frame < 60; ++frame) EXPECT_EQ(Pictures::picObjectGift(), nullptr);
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("Picture missing: ") + folder + QStringLiteral("picObjectGift.png")});
    CopyShipped(QStringLiteral("picObjectGift.png"), folder);
    const Framework::PicturePtr gift = Pictures::picObjectGift();
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(Pictures::picObjectGift(), gift);
    EXPECT_EQ(log.Lines().size(), 1);
}

TEST_F(PicturesTest, AFileThatIsNoPictureGivesNothingAndIsLoggedOnce) {
    const QString folder = UseEmptyFolder();
    QFile damaged(folder + QStringLiteral("picObjectBackdrop.png"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a picture");
    // Closing writes out the buffered bytes, so the accessor below meets the complete damaged
    // file.
    damaged.close();
    Framework::LogCapture log;
    for (int frame = 0; frame < 60; ++frame) EXPECT_EQ(Pictures::picObjectBackdrop(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].startsWith(QStringLiteral("Picture cannot be read: ") + folder +
                                          QStringLiteral("picObjectBackdrop.png (")))
        << log.Lines()[0].toStdString();
    // This picture is missing from the folder, so it adds a line of its own: 1 + 1 = 2. Once per
    // picture is the rule, not once per run of failures.
    EXPECT_EQ(Pictures::picObjectGift(), nullptr);
    EXPECT_EQ(log.Lines().size(), 2) << "each picture is logged once";
}

TEST_F(PicturesTest, ADamagedFileIsNotReadAgainUntilItChanges) {
    const QString folder = UseEmptyFolder();
    const QString path = folder + QStringLiteral("picObjectLife5.png");
    QFile shipped(Shipped() + QStringLiteral("/Pictures/picObjectLife5.png"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray whole = shipped.readAll();
    ASSERT_GT(whole.size(), 100);
    // The same size, one byte of its image data wrong.
    QByteArray damaged = whole;
    // The chunk type "IDAT" takes 4 bytes, so offset 20 lies 16 bytes into the image data. XOR
    // with a value other than 0 is certain to change the byte, and the chunk's checksum no longer
    // fits it.
    damaged[damaged.indexOf("IDAT") + 20] = static_cast<char>(damaged[damaged.indexOf("IDAT") + 20] ^ 0x55);
    const auto writeInPlace = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)); // the same file, not a new one
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    // Called after writeInPlace, never before it, since writing moves the modification time to the
    // present. The file is opened anew here because the writer's buffered bytes reach it only when
    // that file object closes.
    const auto setTime = [&](const QDateTime& time) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    writeInPlace(damaged);
    setTime(stamp);
    // Load goes to the file directly, past what the accessor remembers. Here it proves the damage;
    // further down it proves the repair, so that nothing from the accessor can then only mean that
    // it did not read.
    ASSERT_EQ(Framework::Picture::Load(path), nullptr) << "the damage must make the file unreadable";

    Framework::LogCapture log;
    EXPECT_EQ(Pictures::picObjectLife5(), nullptr);
    // Mended behind the program's back, looking just as before: a call that
    // read the file would now get the picture.
    writeInPlace(whole);
    setTime(stamp);
    ASSERT_NE(Framework::Picture::Load(path), nullptr);
    for (int frame = 0; frame < 60; ++frame) EXPECT_EQ(Pictures::picObjectLife5(), nullptr) << "read again";
    EXPECT_EQ(log.Lines().size(), 1);

    // A file that changed is read again.
    setTime(stamp.addSecs(1));
    // Size and content are those of the 60 calls before; only the time differs, 1'700'000'001
    // instead of 1'700'000'000, and that is enough to have the file read.
    const Framework::PicturePtr life = Pictures::picObjectLife5();
    ASSERT_NE(life, nullptr);
    EXPECT_EQ(Pictures::picObjectLife5(), life);
    EXPECT_EQ(log.Lines().size(), 1);
}

TEST_F(PicturesTest, WithoutThePicturesFolderEveryConstantIsNothing) {
    ASSERT_TRUE(mDir.isValid());
    // Set directly instead of through UseEmptyFolder, which would create the Pictures folder that
    // has to be absent here.
    Framework::Paths::SetSupportFolder(mDir.path());
    for (const Pictures::Entry& entry : Pictures::All()) EXPECT_EQ(entry.accessor(), nullptr) << entry.name;
}

TEST_F(PicturesTest, APictureMissingFromOneSupportFolderIsTakenFromTheNext) {
    QTemporaryDir first, second;
    ASSERT_TRUE(first.isValid() && second.isValid());
    for (const QTemporaryDir* dir : {&first, &second})
        ASSERT_TRUE(QDir(dir->path()).mkpath(QStringLiteral("Pictures")));
    // The width marks where a picture came from: 7 is the gift of the first folder, 9 the gift of
    // the second, 3 the picture that only the second has.
    const auto draw = [](const QTemporaryDir& dir, const char* file, int width) {
        QImage image(width, 4, QImage::Format_RGB32);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(dir.path() + QStringLiteral("/Pictures/") + QString::fromLatin1(file)));
    };
    draw(first, "picObjectGift.png", 7);
    draw(second, "picObjectGift.png", 9);
    draw(second, "picVedoUp.png", 3);
    Framework::Paths::SetSupportFolder(first.path());
    FolderItemExtension::FileServices services;
    // The closure owns its copy of the two paths, so it does not depend on the locals of this
    // test.
    services.supportFolders = [places = QStringList{first.path(), second.path()}] { return places; };
    FolderItemExtension::SetFileServices(services);

    const Framework::PicturePtr gift = Pictures::picObjectGift(), frog = Pictures::picVedoUp();
    ASSERT_TRUE(gift && frog);
    EXPECT_EQ(gift->Width(), 7) << "the first folder that has it";
    EXPECT_EQ(frog->Width(), 3);
    EXPECT_EQ(Pictures::picObjectLife1(), nullptr);
}

TEST_F(PicturesTest, WithoutASupportFolderTheWorkingFolderIsNotRead) {
    // A Pictures folder, but only in the working folder.
    const QString pictures = UseEmptyFolder();
    CopyShipped(QStringLiteral("picVedoUp.png"), pictures);
    // This must follow UseEmptyFolder, which sets the support folder itself.
    Framework::Paths::SetSupportFolder(QString());
    FolderItemExtension::FileServices services;
    services.supportFolders = [] { return QStringList(); };
    FolderItemExtension::SetFileServices(services);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(mDir.path()));
    Framework::LogCapture log;
    const Framework::PicturePtr frog = Pictures::picVedoUp();
    // The working folder belongs to the process, so it goes back before the checks and before the
    // temporary folder is removed.
    QDir::setCurrent(before);
    EXPECT_EQ(frog, nullptr);
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("Picture missing: Pictures/picVedoUp.png")});
}

// The folder gets the plain half of one pair and the double half of another; neither may stand in
// for its absent partner.
TEST_F(PicturesTest, ThePairsOfAPairAreIndependent) {
    const QString folder = UseEmptyFolder();
    for (const char* file : {"picAppIcon.png", "picSetupFinishedNot@2x.tiff"}) CopyShipped(QString::fromLatin1(file), folder);
    EXPECT_NE(Pictures::picAppIcon(), nullptr);
    EXPECT_EQ(Pictures::picAppIcon2x(), nullptr);
    EXPECT_EQ(Pictures::picSetupFinishedNot(), nullptr);
    const Framework::PicturePtr bullet = Pictures::picSetupFinishedNot2x();
    ASSERT_NE(bullet, nullptr) << "the .tiff files read through the same loader";
    const Framework::PicturePtr normal =
        Framework::Picture::Load(Shipped() + QStringLiteral("/Pictures/picSetupFinishedNot.tiff"));
    ASSERT_NE(normal, nullptr);
    // Twice the width of the plain picture shows that the "@2x" file was the one read.
    EXPECT_EQ(bullet->Width(), 2 * normal->Width());
}

// Files that stand where a picture should be but cannot be read: each gives
// nothing at once (a FIFO is never waited on), is logged with the reason,
// and is named to the player once, when the event loop turns.
struct UnreadableCase {
    const char* name;
    const char* reason;  // in the log line
    // Empty for "aFifo", where the test makes the FIFO through FifoWatch; calling an empty
    // std::function would throw.
    std::function<void(const QString& path)> make;
};

// GoogleTest finds this function by its name and prints the case with it instead of the bytes of
// the struct.
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

// Tests declared with TEST_F on this fixture have no parameter and must not call GetParam.
class UnreadablePictures : public PicturesTest, public testing::WithParamInterface<UnreadableCase> {
protected:
    void SetUp() override {
        PicturesTest::SetUp();
        Framework::PlayerNotice::SetHandler([this](const QString& notice) { mNotices << notice; });
    }
    // The handler holds a pointer to the fixture, so it is taken off before the fixture is
    // destroyed.
    void TearDown() override { Framework::PlayerNotice::SetHandler(nullptr); }
    QStringList mNotices;
};

TEST_P(UnreadablePictures, GiveNothingAtOnceAreLoggedAndNamedToThePlayerOnce) {
    const QString folder = UseEmptyFolder();
    const QString path = folder + QStringLiteral("picGameMainScreen.png");
    std::optional<FifoWatch> fifo;
    if (QString::fromLatin1(GetParam().name) == QLatin1String("aFifo")) {
        fifo.emplace(path);
        ASSERT_TRUE(fifo->Made());
    } else {
        GetParam().make(path);
    }
    Framework::LogCapture log;
    for (int frame = 0; frame < 30; ++frame) EXPECT_EQ(Pictures::picGameMainScreen(), nullptr);
    if (fifo) {
        EXPECT_FALSE(fifo->Stop()) << "the title screen waited for someone to write to the FIFO";
    }
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_EQ(log.Lines()[0], QStringLiteral("Picture cannot be read: %1 (%2)").arg(path, GetParam().reason));

    EXPECT_TRUE(mNotices.isEmpty()) << "never in the middle of a frame";
    QCoreApplication::processEvents();
    ASSERT_EQ(mNotices.size(), 1);
    // Only the text before the first blank line is compared; what follows it is left open.
    EXPECT_EQ(mNotices[0].section(QStringLiteral("\n\n"), 0, 0),
              QStringLiteral("Merivane cannot show its picture \"picGameMainScreen.png\"."));
    // The events are processed once more after these calls, because a second notice would show up
    // only then.
    for (int frame = 0; frame < 30; ++frame) Pictures::picGameMainScreen();
    QCoreApplication::processEvents();
    EXPECT_EQ(mNotices.size(), 1) << "named once";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadablePictures,
    testing::Values(UnreadableCase{"aFifo", "not a regular file", {}},
                    UnreadableCase{"aFolder", "not a regular file",
                                   [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }},
                    UnreadableCase{"tooLarge", "larger than 33554432 bytes",
                                   [](const QString& path) {
                                       QFile file(path);
                                       ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                       // One byte over the limit that the reason names: 33554432 +
                                       // 1 = 33554433.
                                       ASSERT_TRUE(file.resize(Framework::Picture::kMaxFileBytes + 1));
                                   }},
                    UnreadableCase{"damaged", "Unsupported image format",
                                   [](const QString& path) {
                                       QFile file(path);
                                       ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                       // The start resembles the PNG signature, but the bytes
                                       // after it do not continue it.
                                       file.write("\x89PNG but not quite");
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// All 66 accessors fail before the events are processed, so one notice covers them. It names 5
// files, in the order of the list, and counts the rest: 66 - 5 = 61.
TEST_F(UnreadablePictures, SeveralAtOnceAreNamedInOneMessage) {
    UseEmptyFolder();
    for (const Pictures::Entry& entry : Pictures::All()) EXPECT_EQ(entry.accessor(), nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(mNotices.size(), 1);
    EXPECT_TRUE(mNotices[0].startsWith(QStringLiteral("Merivane cannot show its pictures \"picGameMainScreen.png\", "
                                                      "\"picObjectBackdrop.png\", ")))
        << mNotices[0].toStdString();
    EXPECT_TRUE(mNotices[0].contains(QStringLiteral(" and 61 more.")));
}

TEST_F(UnreadablePictures, WithoutASupportFolderOnlyTheLogTells) {
    // The start-up tells the player that the copy is damaged.
    Framework::Paths::SetSupportFolder(QString());
    FolderItemExtension::FileServices services;
    services.supportFolders = [] { return QStringList(); };
    FolderItemExtension::SetFileServices(services);
    Framework::LogCapture log;
    EXPECT_EQ(Pictures::picAppIcon(), nullptr);
    QCoreApplication::processEvents();
    // Unlike a file that cannot be read, a picture looked for without a support folder leads to no
    // notice even after the events have run.
    EXPECT_TRUE(mNotices.isEmpty());
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("Picture missing: Pictures/picAppIcon.png")});
}

} // namespace
