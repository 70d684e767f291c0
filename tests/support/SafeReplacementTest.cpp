// Temporary files and saving a file by replacement, on real files: a save
// stopped at any point leaves the old file or the new one, never neither.
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FilesFixture.h"
#include "harness/FileSizeLimit.h"
#include "harness/PreferencesFixture.h"
#include "harness/SyncRecorder.h"

namespace {

namespace FX = FolderItemExtension;
using Framework::FolderItem;
using Encoding = Framework::TextEncoding;
using Framework::TaggedText;

// The name that results when all twenty random characters come out the same: 8 characters for
// "VDLTemp-" and 20 more, 28 in all. Tests use it to occupy a name before it is drawn.
QString TempName(char repeated) { return QStringLiteral("VDLTemp-") + QString(20, QLatin1Char(repeated)); }

// lstat describes a link itself, not its target. The value for a failure, 0xFFFF, has bits outside
// the mask 07777, so it cannot equal a real mode.
mode_t Mode(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0xFFFF;
}

struct Owner {
    uid_t uid = 0;
    gid_t gid = 0;
    bool operator==(const Owner&) const = default;
};

// The file must exist: after a failed stat the zeroed structure would read as user 0 and group 0.
// Unlike Mode, this follows links.
Owner OwnerOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return {st.st_uid, st.st_gid};
}

// The message of a failed write, with the system's text of the error.
QString WriteError(int errorNumber) {
    // The text is taken from strerror at run time, so the expected message fits the system's
    // wording instead of a fixed one.
    return QStringLiteral("There was en error writing to the destination file.\n\nError Number: %1\nError Message: %2")
        .arg(errorNumber)
        .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

// Adds to the file fixture a way to decide which temporary names are drawn, so that clashes can be
// arranged instead of waited for.
class SafeReplacement : public FilesFixture {
protected:
    // A random source whose n-th draw gives every character as the n-th
    // letter of the script (the last one over and over once it runs out).
    void Script(const QString& letters) {
        // The counter is shared because the closure is copied into a std::function, and all copies
        // must count the same draws. With "ab" the draws give a, b, b and so on. The script must
        // not be empty, or the index would become -1.
        auto calls = std::make_shared<int>(0);
        FX::SetFileServices({[letters, calls](unsigned char* buffer, std::size_t size) {
                                 const int index = std::min<int>((*calls)++, letters.size() - 1);
                                 // The source hands out numbers, not letters: 'a' is written as 0
                                 // and 'b' as 1, and the tests expect these to come back as "a"
                                 // and "b" in the name.
                                 std::fill(buffer, buffer + size, static_cast<unsigned char>(letters[index].unicode() - 'a'));
                                 return true;
                             },
                             [this] { return Path(QStringLiteral("tmp")); }, {}, {}});
    }
    // Looks for the prefix anywhere in the entry names, so a temporary file with an extension is
    // found as well.
    QStringList Leftovers(const QString& folder) const { return Entries(folder).filter(QStringLiteral("VDLTemp-")); }
};

TEST_F(SafeReplacement, TemporaryNamesAreVDLTempAndTwentyLettersOrDigits) {
    const QRegularExpression shape(QStringLiteral("^VDLTemp-[a-z0-9]{20}$"));
    const auto first = FX::GetTempFolderItemVDL(false, QString());
    const auto second = FX::GetTempFolderItemVDL(false, QString());
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(shape.match(first->Name()).hasMatch()) << first->Name().toStdString();
    EXPECT_EQ(first->Parent(), Item(QStringLiteral("tmp")));
    EXPECT_FALSE(first->Occupied()) << "without createFile the name is only chosen";
    // Both names come from the fixture's own random source, not from a script, so two draws in a
    // row must differ.
    EXPECT_NE(first, second);

    const auto html = FX::GetTempFolderItemVDL(false, QStringLiteral(".html"));
    ASSERT_TRUE(html);
    // 8 characters of prefix, 20 drawn ones and 5 for ".html" make 33; without the last 5 the name
    // must have the plain shape again.
    EXPECT_EQ(html->Name().size(), 33);
    EXPECT_TRUE(html->Name().endsWith(QStringLiteral(".html")));
    EXPECT_TRUE(shape.match(html->Name().chopped(5)).hasMatch());
}

TEST_F(SafeReplacement, ACreatedTemporaryFileIsEmptyAndPrivate) {
    const auto file = FX::GetTempFolderItemVDL(true, QStringLiteral(".html"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->Exists());
    EXPECT_EQ(QFileInfo(file->Path()).size(), 0);
    // Nobody but the owner may read or write the file, whatever the umask would have allowed for
    // an ordinary new file.
    EXPECT_EQ(Mode(file->Path()), 0600u);
}

TEST_F(SafeReplacement, ANameThatIsTakenIsDrawnAgain) {
    WriteFile(QStringLiteral("tmp/") + TempName('a'), "taken");
    // The order matters. With false the name is only chosen, so "b" is still free for the second
    // pass; the other way round the created file would occupy "b", and the script has no further
    // letter to offer.
    for (const bool create : {false, true}) {
        Script(QStringLiteral("ab"));
        EXPECT_EQ(FX::GetTempFolderItemVDL(create, QString()), Item(QStringLiteral("tmp/") + TempName('b')));
    }
    EXPECT_EQ(ReadFile(QStringLiteral("tmp/") + TempName('a')), "taken");
}

TEST_F(SafeReplacement, ALinkPlantedAtATemporaryNameIsNeverFollowed) {
    WriteFile(QStringLiteral("victim"), "precious");
    // Two kinds of link stand in the way: "a" leads to a file that exists, "b" to one that does
    // not. A check that followed links would take "b" for a free name.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("victim")), Path(QStringLiteral("tmp/") + TempName('a'))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("made-by-the-link")), Path(QStringLiteral("tmp/") + TempName('b'))));
    for (const bool create : {false, true}) {
        Script(QStringLiteral("abc"));
        const auto file = FX::GetTempFolderItemVDL(create, QString());
        EXPECT_EQ(file, Item(QStringLiteral("tmp/") + TempName('c'))) << "a dangling link takes its name too";
    }
    EXPECT_EQ(ReadFile(QStringLiteral("victim")), "precious");
    // Creating a file through the dangling link would have brought its target into being.
    EXPECT_FALSE(Occupied(QStringLiteral("made-by-the-link")));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("tmp/") + TempName('a'))).isSymLink());
}

TEST_F(SafeReplacement, ASaveNeverWritesThroughALinkBesideTheDestination) {
    MakeFolder(QStringLiteral("docs"));
    WriteFile(QStringLiteral("docs/notes.txt"), "old");
    WriteFile(QStringLiteral("victim"), "precious");
    // The link lies in the folder of the destination, not in the temporary folder, because a save
    // makes its temporary file beside the file it replaces.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("victim")), Path(QStringLiteral("docs/") + TempName('a'))));
    // The first draw meets the link and the second is free. Had the save written through "a", the
    // new text would have landed in the victim.
    Script(QStringLiteral("ab"));
    EXPECT_TRUE(FX::SaveInfoToFileVDL(Item(QStringLiteral("docs/notes.txt")), TaggedText::FromString("new"), true));
    EXPECT_EQ(ReadFile(QStringLiteral("docs/notes.txt")), "new");
    EXPECT_EQ(ReadFile(QStringLiteral("victim")), "precious");
    EXPECT_TRUE(mNotices.isEmpty()) << mNotices.join(u'|').toStdString();
}

TEST_F(SafeReplacement, ARandomSourceThatKeepsClashingOrFailsGivesNothing) {
    WriteFile(QStringLiteral("tmp/") + TempName('a'), "taken");
    for (const bool create : {false, true}) {
        // The script repeats its last letter, so each draw clashes. The call has to give up after
        // some number of tries; one that kept drawing would not return.
        Script(QStringLiteral("a"));
        EXPECT_EQ(FX::GetTempFolderItemVDL(create, QString()), std::nullopt);
    }
    // A source that reports failure yields no name at all, neither chosen nor created.
    FX::SetFileServices({[](unsigned char*, std::size_t) { return false; }, {}, {}, {}});
    EXPECT_EQ(FX::GetTempFolderItemVDL(false, QString()), std::nullopt);
    EXPECT_EQ(FX::GetTempFolderItemVDL(true, QString()), std::nullopt);
}

TEST_F(SafeReplacement, WithoutATemporaryFolderThereIsNoTemporaryFile) {
    WriteFile(QStringLiteral("plain"), "not a folder");
    // One path leads nowhere, the other to a plain file; both must be refused even when the name
    // would only be chosen.
    for (const QString& folder : {Path(QStringLiteral("missing")), Path(QStringLiteral("plain"))}) {
        FX::SetFileServices({{}, [folder] { return folder; }, {}, {}});
        EXPECT_EQ(FX::GetTempFolderItemVDL(false, QString()), std::nullopt);
        EXPECT_EQ(FX::GetTempFolderItemVDL(true, QString()), std::nullopt);
    }
}

TEST_F(SafeReplacement, ANewFileGetsTheModeOfAnyNewFile) {
    WriteFile(QStringLiteral("plain.txt"), "made the ordinary way");
    EXPECT_TRUE(FX::SaveInfoToFileVDL(Item(QStringLiteral("saved.txt")), TaggedText::FromString("text"), true));
    EXPECT_EQ(ReadFile(QStringLiteral("saved.txt")), "text");
    // A temporary file starts out as 0600, which must not stay on a newly saved file. The file
    // written the ordinary way serves as the measure, so the check holds under any umask.
    EXPECT_EQ(Mode(Path(QStringLiteral("saved.txt"))), Mode(Path(QStringLiteral("plain.txt"))));
    EXPECT_TRUE(Leftovers(QString()).isEmpty());
    EXPECT_TRUE(Leftovers(QStringLiteral("tmp")).isEmpty());
    EXPECT_TRUE(mNotices.isEmpty());
}

TEST_F(SafeReplacement, AReplacedFileKeepsItsModeGroupAndOwner) {
    const QString saved = Path(QStringLiteral("saved.txt"));
    WriteFile(QStringLiteral("saved.txt"), "old");
    // Only root can give a file to other ids. Other users still check that the mode and their own
    // ids are kept.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(saved).constData(), 4242, 4343), 0);
    }
    // Set-user-id survives only when the mode is set after the owner.
    ASSERT_EQ(::chmod(QFile::encodeName(saved).constData(), 04750), 0);
    const Owner before = OwnerOf(saved);
    EXPECT_TRUE(FX::SaveInfoToFileVDL(Item(QStringLiteral("saved.txt")), TaggedText::FromString("new"), true));
    EXPECT_EQ(ReadFile(QStringLiteral("saved.txt")), "new");
    // 04750 is set-user-id with rwxr-x---. Mode keeps the upper bits, so a lost set-user-id bit
    // would show up here as 0750.
    EXPECT_EQ(Mode(saved), 04750u);
    EXPECT_EQ(OwnerOf(saved), before);
    if (root) {
        EXPECT_EQ(OwnerOf(saved), (Owner{4242, 4343}));
    }
}

// A mode of 0 on the old file is the exception to carrying permissions: the new file gets the
// ordinary mode, since with 0 its owner could not open it again.
TEST_F(SafeReplacement, PermissionsOfNothingAreNotCarried) {
    WriteFile(QStringLiteral("plain.txt"), "made the ordinary way");
    const QString saved = Path(QStringLiteral("saved.txt"));
    WriteFile(QStringLiteral("saved.txt"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(saved).constData(), 0), 0);
    // Only root can give the file to someone else; the owner is still carried.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(saved).constData(), 4242, 4343), 0);
    }
    const Owner before = OwnerOf(saved);
    EXPECT_TRUE(FX::SaveInfoToFileVDL(Item(QStringLiteral("saved.txt")), TaggedText::FromString("new"), true));
    EXPECT_EQ(Mode(saved), Mode(Path(QStringLiteral("plain.txt"))));
    EXPECT_EQ(OwnerOf(saved), before);
    if (root) {
        EXPECT_EQ(OwnerOf(saved), (Owner{4242, 4343}));
    }
    EXPECT_TRUE(mNotices.isEmpty()) << mNotices.join(u'|').toStdString();
}

TEST_F(SafeReplacement, TheMarkOfTheTextsEncodingComesFirst) {
    // The length is given because the text contains a zero byte. UTF-16LE puts FF FE in front, so
    // the 2 bytes of text make a file of 4.
    EXPECT_TRUE(FX::SaveInfoToFileVDL(Item(QStringLiteral("utf16.txt")), {QByteArray("A\0", 2), Encoding::UTF16LE}, true));
    EXPECT_EQ(ReadFile(QStringLiteral("utf16.txt")), QByteArray("\xFF\xFE\x41\x00", 4));
    EXPECT_TRUE(FX::SaveInfoToFileVDL(Item(QStringLiteral("utf8.txt")), TaggedText::FromString("\u00C4"), true));
    // Text in UTF-8 gets no mark: the file holds just the two bytes of the one character.
    EXPECT_EQ(ReadFile(QStringLiteral("utf8.txt")), "\xC3\x84");
}

TEST_F(SafeReplacement, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    WriteFile(QStringLiteral("saved.txt"), "old content");
    const QString headline = WriteError(EFBIG);
    // The same failure goes to one of two places: with showErrors to the player and not to the
    // log, without it to the log and not to the player. Both records are cleared before each pass.
    for (const bool showErrors : {true, false}) {
        mNotices.clear();
        mLog->Clear();
        // Starts as true so that the check below can only pass on an answer from the save itself.
        bool saved = true;
        {
            // The text is 64 * 1024 = 65536 bytes long and the limit 4096, so the write fails
            // after the temporary file has been made. The block confines the limit to the save.
            FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.Set());
            saved = FX::SaveInfoToFileVDL(Item(QStringLiteral("saved.txt")),
                                          TaggedText::FromString(QString(64 * 1024, u'n')), showErrors);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadFile(QStringLiteral("saved.txt")), "old content");
        EXPECT_TRUE(Leftovers(QString()).isEmpty()) << Leftovers(QString()).join(u' ').toStdString();
        EXPECT_EQ(mNotices, showErrors ? QStringList{headline} : QStringList{});
        EXPECT_EQ(mLog->Lines().contains(Logged(headline)), !showErrors);
    }
}

TEST_F(SafeReplacement, AReadOnlyFolderKeepsItsFile) {
    // A temporary folder is private to its owner; the ordinary user has to get through it to reach
    // "locked".
    ASSERT_EQ(::chmod(QFile::encodeName(mRoot.path()).constData(), 0755), 0);
    MakeFolder(QStringLiteral("locked"));
    WriteFile(QStringLiteral("locked/saved.txt"), "old content");
    // Without write permission on the folder no temporary file can be made beside the old one,
    // although the old file itself might be writable.
    ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("locked"))).constData(), 0555), 0);
    bool saved = true;
    {
        // Root is not held back by permission bits, so the save runs with the rights of an
        // ordinary user. The block ends that before the permissions are put back.
        AsOrdinaryUser user;
        saved = FX::SaveInfoToFileVDL(Item(QStringLiteral("locked/saved.txt")), TaggedText::FromString("new"),
                                      true);
    }
    ::chmod(QFile::encodeName(Path(QStringLiteral("locked"))).constData(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(QStringLiteral("locked/saved.txt")), "old content");
    EXPECT_EQ(Entries(QStringLiteral("locked")), QStringList{QStringLiteral("saved.txt")});
    EXPECT_EQ(mNotices, QStringList{WriteError(EACCES)});
}

TEST_F(SafeReplacement, NothingToSaveToOrFromIsTold) {
    // A missing destination is told to the player even with showErrors false, unlike a failed
    // write, which then goes only to the log.
    EXPECT_FALSE(FX::SaveInfoToFileVDL(std::nullopt, TaggedText::FromString("x"), false));
    std::optional<FolderItem> destination = Item(QStringLiteral("saved.txt"));
    EXPECT_FALSE(FX::ApplyTempFile(std::nullopt, destination, false));
    std::optional<FolderItem> none;
    EXPECT_FALSE(FX::ApplyTempFile(Item(QStringLiteral("tmp/x")), none, false));
    EXPECT_EQ(mNotices, (QStringList{QStringLiteral("The destination location could not be found."),
                                     QStringLiteral("The source file could not be found."),
                                     QStringLiteral("The destination location could not be found.")}));
    mNotices.clear();
    // Here the last argument is true and means the reverse of the one above: the player is told
    // nothing.
    EXPECT_FALSE(FX::ApplyTempFile(std::nullopt, destination, true));
    EXPECT_TRUE(mNotices.isEmpty()) << "logOnly writes to the log alone";
    EXPECT_TRUE(mLog->Contains(QStringLiteral("The source file could not be found.")));
}

TEST_F(SafeReplacement, ATemporaryFileTakesTheDestinationsPlace) {
    WriteFile(QStringLiteral("saved.txt"), "old");
    WriteFile(QStringLiteral("tmp/") + TempName('q'), "new");
    std::optional<FolderItem> destination = Item(QStringLiteral("saved.txt"));
    EXPECT_TRUE(FX::ApplyTempFile(Item(QStringLiteral("tmp/") + TempName('q')), destination, false));
    EXPECT_EQ(destination, Item(QStringLiteral("saved.txt")));
    EXPECT_EQ(ReadFile(QStringLiteral("saved.txt")), "new");
    // The temporary file has moved, not been copied: its old name is free again.
    EXPECT_FALSE(Occupied(QStringLiteral("tmp/") + TempName('q')));
    EXPECT_TRUE(mNotices.isEmpty());
}

TEST_F(SafeReplacement, AFolderInTheWayIsNotReplaced) {
    // This makes "saved.txt" a folder with something in it, which must survive together with its
    // content.
    MakeFolder(QStringLiteral("saved.txt/inside"));
    WriteFile(QStringLiteral("tmp/") + TempName('q'), "new");
    std::optional<FolderItem> destination = Item(QStringLiteral("saved.txt"));
    EXPECT_FALSE(FX::ApplyTempFile(Item(QStringLiteral("tmp/") + TempName('q')), destination, false));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("saved.txt/inside"))).isDir());
    ASSERT_EQ(mNotices.size(), 1);
    // The message has a fixed start and ends with the path; the system's reason between them is
    // left open.
    EXPECT_TRUE(mNotices[0].startsWith(QStringLiteral("Failed to delete pre-existing destination file.\n\n")));
    EXPECT_TRUE(mNotices[0].endsWith(QStringLiteral("\n\n") + Path(QStringLiteral("saved.txt"))));
}

TEST_F(SafeReplacement, AMissingOrLinkedTemporaryFileLeavesTheDestination) {
    WriteFile(QStringLiteral("saved.txt"), "old");
    WriteFile(QStringLiteral("elsewhere"), "not mine");
    // Were the link moved into place, "saved.txt" would become a link to a file that belongs to
    // someone else. The temporary file must therefore be a file itself.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("elsewhere")), Path(QStringLiteral("tmp/linked"))));
    std::optional<FolderItem> destination = Item(QStringLiteral("saved.txt"));
    EXPECT_FALSE(FX::ApplyTempFile(Item(QStringLiteral("tmp/missing")), destination, false));
    EXPECT_FALSE(FX::ApplyTempFile(Item(QStringLiteral("tmp/linked")), destination, false));
    EXPECT_EQ(ReadFile(QStringLiteral("saved.txt")), "old");
    EXPECT_FALSE(QFileInfo(Path(QStringLiteral("saved.txt"))).isSymLink());
    // One notice for each failed call, in the order of the calls.
    ASSERT_EQ(mNotices.size(), 2);
    EXPECT_EQ(mNotices[0], QStringLiteral("Failed to copy temporary file to destination file.\n\n"
                                          "FileNotFound (Code 101).\n\nThe file was not found.\n\nFrom: %1\nTo: %2")
                               .arg(Path(QStringLiteral("tmp/missing")), Path(QStringLiteral("saved.txt"))));
    EXPECT_TRUE(mNotices[1].startsWith(QStringLiteral("Failed to copy temporary file to destination file.\n\n")));
}

// Each step's work is put onto the disk before the next step builds on it:
// the new content before it takes the old file's place, the rename before
// the save is done.
TEST_F(SafeReplacement, TheContentAndTheRenameReachTheDiskInTurn) {
    QStringList events;
    const QString temporary = Path(QStringLiteral("tmp"));
    // SetFileServices replaces the whole set, so the temporary folder has to be given again along
    // with the step callback.
    FX::SetFileServices({{}, [temporary] { return temporary; }, {}, [&](FX::SaveStep step) {
                             events << QStringLiteral("step %1").arg(static_cast<int>(step));
                         }});
    const SyncRecorder flushes([&](const QString& path) {
        // Each flush is sorted by the path it reports. A flush of the file after the rename would
        // appear as "flush saved.txt" and break the expected order.
        const QString name = QFileInfo(path).fileName();
        events << (path == mRoot.path() ? QStringLiteral("flush folder")
                   : name.startsWith(QLatin1String("VDLTemp-")) ? QStringLiteral("flush new file")
                                                                : QStringLiteral("flush ") + name);
    });
    WriteFile(QStringLiteral("saved.txt"), "old");
    ASSERT_TRUE(FX::SaveInfoToFileVDL(Item(QStringLiteral("saved.txt")), TaggedText::FromString("new"), true));
    const auto step = [](FX::SaveStep s) { return QStringLiteral("step %1").arg(static_cast<int>(s)); };
    // The new file is flushed twice: once for its content and once more for the mode and owner it
    // took over. Both come before the rename, and the folder's flush after it makes the new
    // directory entry last.
    EXPECT_EQ(events, (QStringList{step(FX::SaveStep::TemporaryCreated), step(FX::SaveStep::ContentWritten),
                                   QStringLiteral("flush new file"), step(FX::SaveStep::ContentFlushed),
                                   QStringLiteral("flush new file"), step(FX::SaveStep::AttributesCarried),
                                   step(FX::SaveStep::Renamed), QStringLiteral("flush folder"),
                                   step(FX::SaveStep::FolderFlushed)}))
        << events.join(u',').toStdString();
    EXPECT_EQ(ReadFile(QStringLiteral("saved.txt")), "new");
}

// A temporary file on another file system than the destination.
class OtherFileSystem : public SafeReplacement {
protected:
    // Works only where /dev/shm has another device number than the test folder. A skip in SetUp
    // keeps the test body from running.
    void SetUp() override {
        SafeReplacement::SetUp();
        struct stat shm {}, here {};
        if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(mRoot.path()).constData(), &here) != 0 ||
            shm.st_dev == here.st_dev)
            GTEST_SKIP() << "no /dev/shm on a file system of its own";
        mOther = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/merivane-test-XXXXXX"));
        ASSERT_TRUE(mOther->isValid());
    }
    QString Other(const QString& name) const { return mOther->path() + u'/' + name; }
    // Stays null when the test is skipped; otherwise it removes its folder together with the
    // fixture.
    std::unique_ptr<QTemporaryDir> mOther;
};

TEST_F(OtherFileSystem, IsCopiedBesideTheDestinationAndRemoved) {
    WriteFile(QStringLiteral("saved.txt"), "old");
    // 0640 belongs to the old file, so finding it afterwards shows that the mode came from there
    // and not from the temporary file.
    ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("saved.txt"))).constData(), 0640), 0);
    QFile temp(Other(TempName('q')));
    ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
    temp.write("new");
    temp.close();
    std::optional<FolderItem> destination = Item(QStringLiteral("saved.txt"));
    // A rename cannot cross file systems. The content is copied to a temporary file beside the
    // destination, which then takes its place; the source is removed after that.
    EXPECT_TRUE(FX::ApplyTempFile(FolderItem::FromPath(temp.fileName()), destination, false));
    EXPECT_EQ(ReadFile(QStringLiteral("saved.txt")), "new");
    EXPECT_EQ(Mode(Path(QStringLiteral("saved.txt"))), 0640u);
    EXPECT_FALSE(temp.exists());
    EXPECT_TRUE(Leftovers(QString()).isEmpty());
}

TEST_F(OtherFileSystem, ATemporaryFileThatStaysIsToldAfterTheFileIsInPlace) {
    // The ordinary user must be able to create and rename files in this folder, which belongs to
    // the user running the test.
    ASSERT_EQ(::chmod(QFile::encodeName(mRoot.path()).constData(), 0777), 0);
    WriteFile(QStringLiteral("saved.txt"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(Path(QStringLiteral("saved.txt"))).constData(), 0604), 0);
    QFile temp(Other(TempName('q')));
    ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
    temp.write("new");
    temp.close();
    // The file in this folder can still be read, but without write permission on the folder it
    // cannot be removed.
    ASSERT_EQ(::chmod(QFile::encodeName(mOther->path()).constData(), 0555), 0);
    bool applied = true;
    {
        AsOrdinaryUser user;
        std::optional<FolderItem> destination = Item(QStringLiteral("saved.txt"));
        applied = FX::ApplyTempFile(FolderItem::FromPath(temp.fileName()), destination, false);
    }
    ::chmod(QFile::encodeName(mOther->path()).constData(), 0755);
    // False does not mean here that the destination is unchanged: the new content is in place, and
    // only the removal of the temporary file failed.
    EXPECT_FALSE(applied);
    EXPECT_EQ(ReadFile(QStringLiteral("saved.txt")), "new");
    EXPECT_EQ(Mode(Path(QStringLiteral("saved.txt"))), 0604u) << "the new file has the old one's permissions";
    EXPECT_EQ(mNotices, QStringList{QStringLiteral("Failed to delete temp file: 102(%1)").arg(temp.fileName())});
}

// --- A writer stopped from outside ---

struct Said {
    QString key;
    QString value;
};

// Undoes the escaping done by Say in the writer. The key ends at the first blank, and later blanks
// belong to the value; a line without a blank is all key, with an empty value.
QList<Said> Parse(const QByteArray& output) {
    QList<Said> lines;
    for (const QByteArray& raw : output.split('\n')) {
        if (raw.isEmpty()) continue;
        const QString line = QString::fromUtf8(raw);
        const qsizetype blank = line.indexOf(u' ');
        QString value;
        const QString escaped = blank < 0 ? QString() : line.mid(blank + 1);
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            // The character after a backslash is used up together with it, so two backslashes
            // followed by n give one backslash and an n, not a line end. A lone backslash at the
            // end stands for itself.
            if (escaped[i] == u'\\' && i + 1 < escaped.size()) {
                ++i;
                value += escaped[i] == u'n' ? QChar(u'\n') : escaped[i];
            } else {
                value += escaped[i];
            }
        }
        lines.append({line.left(blank), value});
    }
    return lines;
}

// A key may be said more than once; its values keep the order in which they were said.
QStringList Values(const QList<Said>& lines, const QString& key) {
    QStringList values;
    for (const Said& said : lines)
        if (said.key == key) values << said.value;
    return values;
}

// Must build the same bytes as the function of this name in the writer, since a saved file is
// compared with it. Only whole lines are added, so the size can pass the one asked for: generation
// 7 has lines of 13 bytes, and 524288 bytes asked for become 40330 lines or 524290 bytes.
QByteArray Generation(int generation, int bytes) {
    const QByteArray line = "generation " + QByteArray::number(generation) + "\n";
    QByteArray content;
    while (content.size() < bytes) content += line;
    return content;
}

class Writer : public SafeReplacement {
protected:
    // Runs the writer on the folder "mounted", with the temporary folder
    // outside it, in a mount namespace of its own: what it said, or nothing
    // when it cannot mount here.
    std::optional<QList<Said>> RunMounted(const QString& mode) {
        // The folder must exist before the writer starts, because the writer mounts onto it and
        // does not create it.
        MakeFolder(QStringLiteral("mounted"));
        QProcess writer;
        writer.start(QStringLiteral(MERIVANE_REPLACEMENT_WRITER),
                     {mode, Path(QStringLiteral("mounted")), Path(QStringLiteral("tmp"))});
        EXPECT_TRUE(writer.waitForFinished(30000));
        // 77 is the writer's answer when it may not mount, which is no failure: the callers skip
        // their test. Any other status than 0 is reported with what the writer wrote to stderr.
        if (writer.exitCode() == 77) return std::nullopt;
        EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
        return Parse(writer.readAllStandardOutput());
    }
};

TEST_F(Writer, KilledAtEveryStepLeavesTheOldFileOrTheNewOne) {
    const QByteArray old(8 * 1024, 'o'), fresh(40 * 1024, 'n');
    WriteFile(QStringLiteral("content"), fresh);
    const FX::SaveStep steps[] = {FX::SaveStep::TemporaryCreated, FX::SaveStep::ContentWritten,
                                  FX::SaveStep::ContentFlushed,   FX::SaveStep::AttributesCarried,
                                  FX::SaveStep::Renamed,          FX::SaveStep::FolderFlushed};
    for (const FX::SaveStep step : steps) {
        // Put back for each step, since a round that got as far as the rename leaves the new
        // content behind.
        WriteFile(QStringLiteral("saved.txt"), old);
        QProcess writer;
        writer.start(QStringLiteral(MERIVANE_REPLACEMENT_WRITER),
                     {QStringLiteral("save"), Path(QStringLiteral("saved.txt")), Path(QStringLiteral("content")),
                      QStringLiteral("--kill-at"), QString::number(static_cast<int>(step))});
        ASSERT_TRUE(writer.waitForFinished(30000));
        // Death by a signal counts as CrashExit. A normal exit would mean that the step was never
        // reached and that the round tested nothing.
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit) << "step " << static_cast<int>(step);
        // Relies on the steps being numbered in the order they happen: the four before Renamed
        // must leave the old content, Renamed and FolderFlushed the new.
        const bool renamed = step >= FX::SaveStep::Renamed;
        EXPECT_EQ(ReadFile(QStringLiteral("saved.txt")), renamed ? fresh : old) << "step " << static_cast<int>(step);
    }
}

TEST_F(Writer, KilledAtAnyMomentLeavesOneWholeGeneration) {
    constexpr int kBytes = 512 * 1024;
    for (int round = 0; round < 6; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(MERIVANE_REPLACEMENT_WRITER),
                     {QStringLiteral("loop"), Path(QStringLiteral("saved.txt")), QString::number(kBytes)});
        ASSERT_TRUE(writer.waitForStarted(10000));
        // Once a first generation is saved, let it run on for a moment.
        while (!writer.readAllStandardOutput().contains("saved")) ASSERT_TRUE(writer.waitForReadyRead(30000));
        // Between 1 and 39999 microseconds, so that the rounds stop the writer at different points
        // of a save.
        QThread::usleep(QRandomGenerator::global()->bounded(1, 40000));
        ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
        ASSERT_TRUE(writer.waitForFinished(10000));
        const QByteArray saved = ReadFile(QStringLiteral("saved.txt"));
        const QByteArray firstLine = saved.left(saved.indexOf('\n'));
        ASSERT_TRUE(firstLine.startsWith("generation ")) << "round " << round;
        // "generation " is 11 characters long, so the number starts at index 11. The whole file is
        // rebuilt from it; a cut-off file or a mixture of two generations would differ.
        EXPECT_EQ(saved, Generation(firstLine.mid(11).toInt(), kBytes)) << "round " << round;
    }
}

TEST_F(Writer, AFullDiskKeepsTheOldFile) {
    const std::optional<QList<Said>> run = RunMounted(QStringLiteral("tmpfs"));
    if (!run) GTEST_SKIP() << "cannot mount a small tmpfs here (needs CAP_SYS_ADMIN or user namespaces)";
    // The tmpfs is visible to the writer alone, so the folder cannot be examined from here; the
    // test relies on what the writer said about it.
    const QList<Said>& said = *run;

    // Truth values arrive as "0" and "1". The writer fills the 64 KiB file system after saving 16
    // KiB of old text, so the 32 KiB of new text cannot fit beside it.
    EXPECT_EQ(Values(said, QStringLiteral("save-result")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Values(said, QStringLiteral("save-intact")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Values(said, QStringLiteral("apply-result")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Values(said, QStringLiteral("apply-intact")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Values(said, QStringLiteral("apply-temp-kept")), QStringList{QStringLiteral("1")});
    // Said twice, once after the save and once after ApplyTempFile; a leftover of either would
    // appear as a further name.
    EXPECT_EQ(Values(said, QStringLiteral("entries")),
              (QStringList{QStringLiteral("filler saved.txt"), QStringLiteral("filler saved.txt")}))
        << "no temporary file is left on the full disk";
    const QStringList notices = Values(said, QStringLiteral("notice"));
    // One notice from the save, then one from ApplyTempFile; the count is checked before either is
    // read.
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0], WriteError(ENOSPC));
    EXPECT_EQ(notices[1], QStringLiteral("Failed to copy temporary file to destination file.\n\n"
                                         "No space left on disk (Code -34).\n\nThe destination disk was full.\n\n"
                                         "From: %1\nTo: %2")
                              .arg(Path(QStringLiteral("tmp/VDLTemp-preparedelsewhere00")),
                                   Path(QStringLiteral("mounted/saved.txt"))));
}

TEST_F(Writer, AnotherMountOfTheSameFileSystemIsReachedThroughACopy) {
    const std::optional<QList<Said>> run = RunMounted(QStringLiteral("bind"));
    if (!run) GTEST_SKIP() << "cannot bind-mount a folder here (needs CAP_SYS_ADMIN or user namespaces)";
    const QList<Said>& said = *run;

    // Both paths report the same device number, yet a rename between them fails with EXDEV.
    // Comparing device numbers would therefore not reveal that a copy is needed.
    ASSERT_EQ(Values(said, QStringLiteral("same-device")), QStringList{QStringLiteral("1")});
    ASSERT_EQ(Values(said, QStringLiteral("rename-error")), QStringList{QString::number(EXDEV)})
        << "a rename cannot cross from one mount to the other";
    EXPECT_EQ(Values(said, QStringLiteral("apply-result")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Values(said, QStringLiteral("notice")), QStringList{});
    EXPECT_EQ(Values(said, QStringLiteral("content")), QStringList{QStringLiteral("new")});
    // The writer prints the mode in base 8 without a leading zero, so the 0640 it gave the old
    // file arrives as "640".
    EXPECT_EQ(Values(said, QStringLiteral("mode")), QStringList{QStringLiteral("640")});
    EXPECT_EQ(Values(said, QStringLiteral("temp-gone")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Values(said, QStringLiteral("entries")), QStringList{QStringLiteral("saved.txt")})
        << "no copy is left beside the file";
}

} // namespace
