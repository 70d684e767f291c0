// File names, walks down folders, the support-file search and POSIX paths.
#include <QCoreApplication>
#include <QStandardPaths>

#include "FilesFixture.h"
#include "platform/system/Paths.h"

namespace {

namespace FX = FolderItemExtension;
using Framework::FolderItem;

// A point at the very start does not begin an extension: ".profile" stays whole, while
// ".hidden.txt" loses ".txt". In ".." the last point is the second character, so one point is
// left, and "name." loses just its point.
TEST(FileNameWithoutExtension, DropsTheTextAfterTheLastPoint) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"archive.tar.gz", "archive.tar"}, {"report.txt", "report"}, {"name.", "name"},
        {".hidden.txt", ".hidden"},        {"..", "."},              {".", "."},
        {".profile", ".profile"},          {"README", "README"},     {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FX::FileNameWithoutExtension(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
}

TEST(FileNameWithNewExtension, ReplacesTheExtensionWithinTheNameLimit) {
    EXPECT_EQ(FX::FileNameWithNewExtension(QStringLiteral("report.txt"), QStringLiteral(".html")),
              QStringLiteral("report.html"));
    // The new extension is appended as given, so a caller has to pass the point itself.
    EXPECT_EQ(FX::FileNameWithNewExtension(QStringLiteral("report.txt"), QStringLiteral("html")),
              QStringLiteral("reporthtml"));
    EXPECT_EQ(FX::FileNameWithNewExtension(QStringLiteral("README"), QStringLiteral(".md")), QStringLiteral("README.md"));

    // The limit is 255 characters with the extension included. ".txt" takes 4 of them, so 251 of
    // the 300 letters remain.
    const QString longName(300, u'a');
    EXPECT_EQ(FX::FileNameWithNewExtension(longName, QStringLiteral(".txt")), QString(251, u'a') + QStringLiteral(".txt"));
    EXPECT_EQ(FX::FileNameWithNewExtension(longName, QString(255, u'x')), QString(255, u'x'))
        << "an extension of the whole limit leaves nothing of the name";
    // An extension longer than the limit comes back uncut and without any of the name, so the
    // result can exceed 255 characters.
    EXPECT_EQ(FX::FileNameWithNewExtension(longName, QString(300, u'x')), QString(300, u'x'));
}

TEST(FileNameWithNewExtension, CountsCharactersNotBytes) {
    // é is two bytes in UTF-8; the musical G clef is one character of two
    // UTF-16 units and four bytes, and is never cut in half.
    const QString accented = QString(300, QChar(0xE9));
    // In UTF-8 this result takes 251 * 2 + 4 = 506 bytes, so a limit counted in bytes would have
    // cut it much shorter.
    EXPECT_EQ(FX::FileNameWithNewExtension(accented, QStringLiteral(".txt")),
              QString(251, QChar(0xE9)) + QStringLiteral(".txt"));
    QString clefs;
    for (int i = 0; i < 300; ++i) clefs += QStringLiteral("\U0001D11E");
    const QString cut = FX::FileNameWithNewExtension(clefs, QStringLiteral(".txt"));
    // size() counts UTF-16 units, two for each clef, while toUcs4() counts whole characters: 251
    // clefs and the 4 of ".txt" make 255. Cutting by units would keep about half as many clefs.
    EXPECT_EQ(cut.size(), 251 * 2 + 4);
    EXPECT_EQ(cut.toUcs4().size(), 255);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("\U0001D11E\U0001D11E")));
}

using SubFolders = FilesFixture;

// The walk takes a base folder and a row of names. Names before the last must be existing folders,
// while the last one is just appended, so a caller can get the place of a file it is about to
// create.
TEST_F(SubFolders, AWalkEndsWhereTheLastFolderExists) {
    MakeFolder(QStringLiteral("music"));
    EXPECT_EQ(FX::GetSubFolderItem(Item(QString()), QStringLiteral("music"), QStringLiteral("missing.mid")),
              Item(QStringLiteral("music/missing.mid")))
        << "the last item need not exist";
    EXPECT_EQ(FX::GetSubFolderItem(Item(QString()), QStringLiteral("gone"), QStringLiteral("tune.mid")), std::nullopt)
        << "every folder above it must";
    // An absent base is passed through as an absent result, so calls can be chained without a
    // check in between.
    EXPECT_EQ(FX::GetSubFolderItem(std::nullopt, QStringLiteral("music")), std::nullopt);
    EXPECT_EQ(FX::GetSubFolderItem(Item(QStringLiteral("music")), QStringList()), Item(QStringLiteral("music")))
        << "with no names the base is checked";
    // With an empty list the base takes the part of the last item, whose parent is needed. "music"
    // has one and comes back, "/" has none.
    EXPECT_EQ(FX::GetSubFolderItem(FolderItem::FromPath(QStringLiteral("/")), QStringList()), std::nullopt)
        << "the root folder has no parent";
    // The form with separate names and the form with a list must give the same item.
    EXPECT_EQ(FX::GetSubFolderItem(Item(QString()), QStringList{QStringLiteral("music"), QStringLiteral("a.mid")}),
              FX::GetSubFolderItem(Item(QString()), QStringLiteral("music"), QStringLiteral("a.mid")));
}

TEST_F(SubFolders, AFileIsNoFolderToWalkThrough) {
    // The file exists, so a walk that tested for existence alone would go on through it.
    WriteFile(QStringLiteral("plain.txt"), "text");
    EXPECT_EQ(FX::GetSubFolderItem(Item(QString()), QStringLiteral("plain.txt"), QStringLiteral("inside")),
              std::nullopt);
}

TEST_F(SubFolders, NamesThatLeaveTheFolderGiveNothing) {
    MakeFolder(QStringLiteral("inner"));
    WriteFile(QStringLiteral("secret"), "outside");
    // These are an empty name, the two relative names, names with a slash in them, an absolute
    // path and one with a null character inside. The file "secret" really exists beside "inner",
    // so "../secret" has to be refused for its form and not because nothing is there.
    const QString names[] = {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                             QStringLiteral("/etc"), QStringLiteral("../secret"), QStringLiteral("x") + QChar(0) + "y"};
    for (const QString& name : names) {
        // Each name is tried as the first step from the base and then, below, as a step after a
        // valid folder, since both positions must refuse it.
        EXPECT_EQ(FX::GetSubFolderItem(Item(QStringLiteral("inner")), name), std::nullopt) << name.toStdString();
        EXPECT_EQ(FX::GetSubFolderItem(Item(QString()), QStringLiteral("inner"), name), std::nullopt)
            << name.toStdString();
    }
}

// The support search over places set by the test.
class SupportFiles : public FilesFixture {
protected:
    // Makes the support search look in these folders of the temporary root, in the order given.
    // The other services are passed empty, including the temporary folder that SetUp supplied.
    void Places(const QStringList& relative) {
        QStringList places;
        for (const QString& place : relative) places << Path(place);
        // The list is captured by value because the function is called after this method has
        // returned.
        FX::SetFileServices({{}, {}, [places] { return places; }, {}});
    }
};

TEST_F(SupportFiles, TheFirstPlaceThatHoldsTheFileWins) {
    // dodira.mid lies in both places, deckpw.mid just in the second, and "Sound FX" in neither.
    // The contents differ, but the checks compare the paths.
    MakeFolder(QStringLiteral("installed/Music"));
    WriteFile(QStringLiteral("installed/ResourceInventory.txt"), "installed");
    WriteFile(QStringLiteral("installed/Music/dodira.mid"), "installed");
    MakeFolder(QStringLiteral("build/Music"));
    WriteFile(QStringLiteral("build/Music/dodira.mid"), "build");
    WriteFile(QStringLiteral("build/Music/deckpw.mid"), "build");
    Places({QStringLiteral("installed"), QStringLiteral("build")});

    EXPECT_EQ(FX::GetLocalSupportFile(false, QStringLiteral("Music"), QStringLiteral("dodira.mid")),
              Item(QStringLiteral("installed/Music/dodira.mid")));
    EXPECT_EQ(FX::GetLocalSupportFile(false, QStringLiteral("Music"), QStringLiteral("deckpw.mid")),
              Item(QStringLiteral("build/Music/deckpw.mid")))
        << "a file missing from the first place is found in the next";
    // Both places have a "Music" folder, so the walk succeeds in both without finding the file.
    // The later reference is the one returned.
    EXPECT_EQ(FX::GetLocalSupportFile(false, QStringLiteral("Music"), QStringLiteral("none.mid")),
              Item(QStringLiteral("build/Music/none.mid")))
        << "a file missing everywhere is a reference into the last place searched";
    // Here the folder itself is missing in both places, so there is no walk to completion and no
    // reference to give back.
    EXPECT_EQ(FX::GetLocalSupportFile(false, QStringLiteral("Sound FX"), QStringLiteral("none.wav")), std::nullopt);
    EXPECT_EQ(FX::GetLocalSupportFile(false), Item(QStringLiteral("installed")))
        << "with no parts, the support folder itself";
    EXPECT_EQ(FX::GetLocalSupportFile(false, QStringLiteral("..")), std::nullopt);
}

TEST_F(SupportFiles, PlacesThatDoNotExistArePassedOver) {
    MakeFolder(QStringLiteral("build"));
    WriteFile(QStringLiteral("build/ResourceInventory.txt"), "build");
    // The missing folder comes first on purpose: it must neither end the search nor become the
    // answer.
    Places({QStringLiteral("missing"), QStringLiteral("build")});
    EXPECT_EQ(FX::GetLocalSupportFile(false), Item(QStringLiteral("build")));
    EXPECT_EQ(FX::GetLocalSupportFile(false, QStringLiteral("ResourceInventory.txt")),
              Item(QStringLiteral("build/ResourceInventory.txt")));
    // An empty list of places gives nothing, even though the file still lies in "build".
    Places({});
    EXPECT_EQ(FX::GetLocalSupportFile(false, QStringLiteral("ResourceInventory.txt")), std::nullopt);
}

TEST_F(SupportFiles, ComeFromTheSupportFolderOfThePaths) {
    WriteFile(QStringLiteral("ResourceInventory.txt"), "inventory");
    // With empty services no list of places is supplied, and the search uses the folder set
    // through Paths. This also replaces what SetUp installed.
    FX::SetFileServices({});
    Framework::Paths::SetSupportFolder(mRoot.path());
    EXPECT_EQ(FX::GetLocalSupportFile(false, QStringLiteral("ResourceInventory.txt")),
              Item(QStringLiteral("ResourceInventory.txt")));
    // "nowhere" is not created, so the same request that succeeded above now gives nothing: the
    // folder is looked up again for each call.
    Framework::Paths::SetSupportFolder(Path(QStringLiteral("nowhere")));
    EXPECT_EQ(FX::GetLocalSupportFile(false, QStringLiteral("ResourceInventory.txt")), std::nullopt);
}

TEST_F(SupportFiles, TheUserFormWalksFromTheUsersDataFolder) {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // This must stay ahead of removeRecursively(), which deletes the folder with its contents. A
    // path that does not start with XDG_DATA_HOME ends the test before that.
    ASSERT_TRUE(data.startsWith(qEnvironmentVariable("XDG_DATA_HOME"))) << "the harness gives the test its own folders";
    QDir(data).removeRecursively();
    EXPECT_EQ(FX::GetLocalSupportFile(true, QStringLiteral("scores.txt")), std::nullopt)
        << "without the folder, one part gives nothing";
    // Creating the data folder is the one change between the two requests for scores.txt. The file
    // itself is not created, since the last item need not exist.
    ASSERT_TRUE(QDir().mkpath(data));
    EXPECT_EQ(FX::GetLocalSupportFile(true, QStringLiteral("scores.txt")),
              FolderItem::FromPath(data + QStringLiteral("/scores.txt")));
    // With no parts the user form gives the data folder itself, as the other form gives the
    // support folder.
    EXPECT_EQ(FX::GetLocalSupportFile(true), FolderItem::FromPath(data));
    QDir(data).removeRecursively();
}

TEST(GetFramework, FindsNothingOnLinux) {
    EXPECT_EQ(FX::GetFramework(QStringLiteral("Sparkle.framework")), std::nullopt);
}

// A Linux program's bundle is the folder that holds its executable.
using Bundles = FilesFixture;

TEST_F(Bundles, AreMadeOnlyOfFoldersThatExist) {
    MakeFolder(QStringLiteral("bin"));
    WriteFile(QStringLiteral("file"), "not a folder");
    // No folder, a path to nothing and a path to a plain file are each refused, so a bundle that
    // is returned has a folder that existed when it was made.
    EXPECT_EQ(FX::BundleVDL(std::nullopt), std::nullopt);
    EXPECT_EQ(FX::BundleVDL(Item(QStringLiteral("missing"))), std::nullopt);
    EXPECT_EQ(FX::BundleVDL(Item(QStringLiteral("file"))), std::nullopt);

    const std::optional<FX::Bundle> bundle = FX::BundleVDL(Item(QStringLiteral("bin")));
    // The assertion stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->Folder, Item(QStringLiteral("bin")));
    EXPECT_EQ(bundle->ExecutableFile, std::nullopt) << "this program does not lie in it";
    EXPECT_EQ(bundle->ResourcesFolder, std::nullopt) << "no support folder beside it";

    // An installed layout: the support folder beside the executable's.
    MakeFolder(QStringLiteral("share/merivane"));
    // The file is empty: its being there is enough. The support folder is found from "bin" by
    // going up one level and down into "share".
    WriteFile(QStringLiteral("share/merivane/ResourceInventory.txt"), "");
    // The bundle is made anew because the first one was built before the support folder existed.
    EXPECT_EQ(FX::BundleVDL(Item(QStringLiteral("bin")))->ResourcesFolder, Item(QStringLiteral("share/merivane")));
}

TEST_F(Bundles, TheApplicationsBundleHoldsTheRunningProgram) {
    // On Linux this is the directory of the executable. Handing it back to BundleVDL covers the
    // case that "bin" could not, where the running program does lie in the folder and
    // ExecutableFile is filled.
    const FX::OptionalItem folder = FX::ApplicationBundleFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Path(), QCoreApplication::applicationDirPath());
    const std::optional<FX::Bundle> bundle = FX::BundleVDL(folder);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->ExecutableFile, FolderItem::FromPath(QCoreApplication::applicationFilePath()));
}

// The home folder is HOME, which these cases set and put back.
class UnixPaths : public FilesFixture {
protected:
    void SetUp() override {
        // The base goes first, since it checks the temporary root on which Path() and Home()
        // build.
        FilesFixture::SetUp();
        mHome = qgetenv("HOME");
    }
    // GoogleTest runs this after a failed assertion too, so a changed HOME does not leak into the
    // tests that follow.
    void TearDown() override { qputenv("HOME", mHome); }
    // Sets the variable without creating the folder, so a test can also name a home that does not
    // exist. The environment holds bytes, hence encodeName().
    void Home(const QString& relative) { qputenv("HOME", QFile::encodeName(Path(relative))); }
    QByteArray mHome;
};

TEST_F(UnixPaths, AbbreviateTheHomeFolderOnlyAsWholeComponents) {
    // The neighbours are chosen to mislead a plain text comparison: "username" begins with "user",
    // and "USER" differs just in case. Neither may be shortened to "~".
    MakeFolder(QStringLiteral("home/user/docs"));
    MakeFolder(QStringLiteral("home/username"));
    MakeFolder(QStringLiteral("home/USER"));
    Home(QStringLiteral("home/user"));
    const struct {
        QString path;
        QString abbreviated;
    } cases[] = {
        {Path(QStringLiteral("home/user/docs/a.txt")), QStringLiteral("~/docs/a.txt")},
        {Path(QStringLiteral("home/user")), QStringLiteral("~")},
        {Path(QStringLiteral("home/username/a.txt")), Path(QStringLiteral("home/username/a.txt"))},
        {Path(QStringLiteral("home/USER/a.txt")), Path(QStringLiteral("home/USER/a.txt"))},
        {QStringLiteral("/etc/passwd"), QStringLiteral("/etc/passwd")},
    };
    // Each path is asked for twice: with true the home part may become "~", with false the path
    // must come back unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(FX::UnixPathVDL(FolderItem::FromPath(c.path), true), c.abbreviated) << c.path.toStdString();
        EXPECT_EQ(FX::UnixPathVDL(FolderItem::FromPath(c.path), false), c.path);
    }
    EXPECT_EQ(FX::UnixPathVDL(std::nullopt, true), QString());
}

TEST_F(UnixPaths, AMissingHomeFolderAbbreviatesNothing) {
    // The path does start with the text of HOME, but the folder was not created, so it is left at
    // full length.
    Home(QStringLiteral("gone"));
    const QString path = Path(QStringLiteral("gone/a.txt"));
    EXPECT_EQ(FX::UnixPathVDL(FolderItem::FromPath(path), true), path);
}

TEST_F(UnixPaths, TheRootAsHomeKeepsTheSlash) {
    qputenv("HOME", "/");
    // For a home of "/" the one slash is both the home folder and the separator. Cutting off the
    // home's length alone would give "~etc/hosts".
    EXPECT_EQ(FX::UnixPathVDL(FolderItem::FromPath(QStringLiteral("/etc/hosts")), true), QStringLiteral("~/etc/hosts"));
    EXPECT_EQ(FX::UnixPathVDL(FolderItem::FromPath(QStringLiteral("/")), true), QStringLiteral("~"));
}

} // namespace
