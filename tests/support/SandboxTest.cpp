// Bookmark strings: made from real files, read back, and followed when the
// file is renamed or moved.
#include <sys/stat.h>

#include "FilesFixture.h"
#include "support/SandboxVDL.h"

namespace {

using Framework::FolderItem;

// Stands between the URL path and the two-character kind, so the kind starts right after it and
// the payload two characters later.
const QString kMarker = QStringLiteral("_bookmark:");

using Bookmarks = FilesFixture;

// Checks the string piece by piece: URL path, marker, "02", then the save info in Base64 without
// line breaks.
TEST_F(Bookmarks, AreTheURLPathTheMarkerKind02AndTheSaveInfoInBase64) {
    // The folder name alone is over 70 characters, which makes the save info long enough to need
    // more than one line if the encoder wrapped its output. Its spaces, and the # in the file
    // name, also give the URL path something to escape.
    MakeFolder(QStringLiteral("a folder with a long name to make the payload run past one line of Base64"));
    const QString relative =
        QStringLiteral("a folder with a long name to make the payload run past one line of Base64/report #1.txt");
    WriteFile(relative, "report");
    const FolderItem item = Item(relative);
    const QString bookmark = SandboxVDL::CreateBookmarkDataVDL(item, std::nullopt);

    // Asserted rather than expected, because the payload below is cut out by the lengths of these
    // three parts.
    ASSERT_TRUE(bookmark.startsWith(item.URLPath() + kMarker + QStringLiteral("02")));
    EXPECT_TRUE(item.URLPath().startsWith(QStringLiteral("file:///")));
    EXPECT_TRUE(item.URLPath().contains(QStringLiteral("%20")) && item.URLPath().contains(QStringLiteral("%23")));
    // The 2 skips the kind, "02".
    const QString base64 = bookmark.mid(item.URLPath().size() + kMarker.size() + 2);
    // Guards the next check: Base64 is customarily wrapped at 76 characters, so a shorter payload
    // would have no line break even from a wrapping encoder.
    EXPECT_GT(base64.size(), 76);
    // Has to be checked on the text itself, since QByteArray::fromBase64 by default skips
    // characters outside the alphabet and would decode a wrapped payload just as well.
    EXPECT_FALSE(base64.contains(u'\n') || base64.contains(u'\r'));
    EXPECT_EQ(QByteArray::fromBase64(base64.toLatin1()), item.GetSaveInfo());
    EXPECT_FALSE(SandboxVDL::useSecutiryScopedBookmarks());
}

// Makes the bookmark once and restores that same string after each step, so the later results
// can't come from a newer path stored in it.
TEST_F(Bookmarks, LeadBackToTheFileWhereverItWasRenamedOrMoved) {
    MakeFolder(QStringLiteral("docs"));
    MakeFolder(QStringLiteral("archive/2024"));
    WriteFile(QStringLiteral("docs/report.txt"), "report");
    const QString bookmark = SandboxVDL::CreateBookmarkDataVDL(Item(QStringLiteral("docs/report.txt")), std::nullopt);
    EXPECT_EQ(SandboxVDL::RestoreFileFromBookmarkData(bookmark, std::nullopt), Item(QStringLiteral("docs/report.txt")));

    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("docs/report.txt")), Path(QStringLiteral("docs/final.txt"))));
    EXPECT_EQ(SandboxVDL::RestoreFileFromBookmarkData(bookmark, std::nullopt), Item(QStringLiteral("docs/final.txt")));

    // Here both the name and the folder differ from those in the bookmark's URL path.
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("docs/final.txt")), Path(QStringLiteral("archive/2024/final.txt"))));
    EXPECT_EQ(SandboxVDL::RestoreFileFromBookmarkData(bookmark, std::nullopt),
              Item(QStringLiteral("archive/2024/final.txt")));

    // With the file gone the save info leads nowhere, and the answer falls back to
    // docs/report.txt, the path at the time the bookmark was made, not the last place the file was
    // found. The last error is set even though an item is returned.
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("archive/2024/final.txt"))));
    EXPECT_EQ(SandboxVDL::RestoreFileFromBookmarkData(bookmark, std::nullopt), Item(QStringLiteral("docs/report.txt")))
        << "a file that is gone resolves as its URL path";
    EXPECT_EQ(SandboxVDL::lastError(), QStringLiteral("Failed to restore bookmark from RS Save Data."));
}

// The opposite pull to following a rename: the file that was bookmarked now lives on as
// notes.txt~, but a new file holds the original path, and the path has to win.
TEST_F(Bookmarks, AFileSavedInPlaceIsStillTheFileAtItsPath) {
    WriteFile(QStringLiteral("notes.txt"), "first");
    const QString bookmark = SandboxVDL::CreateBookmarkDataVDL(Item(QStringLiteral("notes.txt")), std::nullopt);
    // An editor keeps the old file as a backup and writes a new one.
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("notes.txt")), Path(QStringLiteral("notes.txt~"))));
    WriteFile(QStringLiteral("notes.txt"), "second");
    EXPECT_EQ(SandboxVDL::RestoreFileFromBookmarkData(bookmark, std::nullopt), Item(QStringLiteral("notes.txt")));
}

TEST_F(Bookmarks, AFileGoneIsNotMistakenForANewItemGivenItsInode) {
    MakeFolder(QStringLiteral("docs"));
    WriteFile(QStringLiteral("docs/report.txt"), "report");
    // Reads the inode number through stat, which tells whether a new item was given the number of
    // the deleted file.
    const auto inode = [this](const QString& relative) {
        struct stat st {};
        ::stat(QFile::encodeName(Path(relative)).constData(), &st);
        return st.st_ino;
    };
    // The number and the bookmark both have to be taken while the file still exists.
    const auto old = inode(QStringLiteral("docs/report.txt"));
    const QString bookmark = SandboxVDL::CreateBookmarkDataVDL(Item(QStringLiteral("docs/report.txt")), std::nullopt);
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("docs/report.txt"))));
    // File systems give a freed inode number to the next new items.
    QString reused;
    // Items made along the way are kept, so their inode numbers stay taken and further attempts
    // get others. The loop ends at the first match.
    for (int i = 0; i < 200 && reused.isEmpty(); ++i) {
        const QString name = QStringLiteral("docs/new%1").arg(i);
        // Even numbers make files and odd ones folders (new0 is a file, new1 a folder), so the
        // reused inode may belong to either sort of item.
        if (i % 2) {
            MakeFolder(name);
        } else {
            WriteFile(name, "new");
        }
        if (inode(name) == old) reused = name;
    }
    // Without a reused inode the expectation below would pass without testing anything.
    if (reused.isEmpty()) GTEST_SKIP() << "this file system gave the inode to none of 200 new items";
    EXPECT_EQ(SandboxVDL::RestoreFileFromBookmarkData(bookmark, std::nullopt), Item(QStringLiteral("docs/report.txt")))
        << "not " << reused.toStdString();
}

// The file "elsewhere" is not created, so the answer shows which part of the text was used:
// "target" from the save info, "elsewhere" from the URL path.
TEST_F(Bookmarks, ReadTheKindAndPayloadOnlyBehindTheFirstMarker) {
    WriteFile(QStringLiteral("target"), "x");
    const QString url = Item(QStringLiteral("target")).URLPath();
    const QString elsewhere = Item(QStringLiteral("elsewhere")).URLPath();
    const QByteArray saveInfo = Item(QStringLiteral("target")).GetSaveInfo();
    // In these cases kinds 0A and 01 fall back to the URL path without an error, while an
    // unreadable payload of kind 02 falls back and sets one. In the case with "_bookmark:x", the
    // first marker is followed by "x_", which is not kind 02, so the URL before it answers.
    const struct {
        QString text;
        // Empty when not even the URL path gives an item.
        std::optional<FolderItem> resolved;
        bool error;
    } cases[] = {
        {url, Item(QStringLiteral("target")), false},
        {elsewhere + kMarker + "02" + saveInfo.toBase64(), Item(QStringLiteral("target")), false},
        {elsewhere + kMarker + "0A" + saveInfo.toBase64(), Item(QStringLiteral("elsewhere")), false},
        {elsewhere + kMarker + "01" + saveInfo.toBase64(), Item(QStringLiteral("elsewhere")), false},
        {elsewhere + kMarker + "02" + QByteArray("not a save info").toBase64(), Item(QStringLiteral("elsewhere")), true},
        {elsewhere + kMarker + "02" + saveInfo.toBase64() + kMarker + "garbage", Item(QStringLiteral("target")), false},
        {url + QStringLiteral("_bookmark:x") + kMarker + "02" + saveInfo.toBase64(), Item(QStringLiteral("target")),
         false},
        {QStringLiteral("not a URL"), std::nullopt, false},
    };
    // The last error is shared by all calls, so it is emptied before each case to keep one case's
    // failure out of the next.
    for (const auto& c : cases) {
        // Making empties the last error; resolving only ever sets it.
        SandboxVDL::CreateBookmarkDataVDL(Item(QStringLiteral("target")), std::nullopt);
        ASSERT_EQ(SandboxVDL::lastError(), QString());
        EXPECT_EQ(SandboxVDL::RestoreFileFromBookmarkData(c.text, std::nullopt), c.resolved) << c.text.toStdString();
        EXPECT_EQ(SandboxVDL::lastError(),
                  c.error ? QStringLiteral("Failed to restore bookmark from RS Save Data.") : QString())
            << c.text.toStdString();
    }
}

// Decoded, %00 is a NUL, at which a C file call would stop reading and open the existing file "a".
// The second text checks the same for a URL path reached through a bookmark's fallback.
TEST_F(Bookmarks, AURLPathHoldingNulLeadsNowhere) {
    WriteFile(QStringLiteral("a"), "the file the NUL would cut the path to");
    const QString url = Item(QStringLiteral("a")).URLPath() + QStringLiteral("%00.txt");
    EXPECT_EQ(SandboxVDL::RestoreFileFromBookmarkData(url, std::nullopt), std::nullopt);
    EXPECT_EQ(SandboxVDL::RestoreFileFromBookmarkData(url + kMarker + "01", std::nullopt), std::nullopt);
}

TEST_F(Bookmarks, OpenNoAccessAndLogNothing) {
    WriteFile(QStringLiteral("target"), "x");
    const auto access = SandboxVDL::startAccessing(Item(QStringLiteral("target")));
    ASSERT_TRUE(access);
    // Stopping twice has to be harmless, so the second call repeats the first on purpose.
    access->stopAccessing();
    access->stopAccessing();
    SandboxVDL::CreateBookmarkDataVDL(Item(QStringLiteral("target")), std::nullopt);
    EXPECT_TRUE(mLog->Lines().isEmpty()) << mLog->Lines().join(u'|').toStdString();
}

} // namespace
