// The previous run's crash-log check: which records are offered, which are
// deleted, and the window that offers one.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "harness/FileSizeLimit.h"
#include "platform/system/SystemLog.h"

#include "ReporterFixture.h"
#include "support/OnlineCheckers.h"

namespace {

// In seconds, the unit in which Record takes an age; 3 * kDay is 259200.
constexpr qint64 kDay = 24 * 60 * 60;

// Record plants files in the crash folder with a chosen age, and Check plays one start of the
// program over them. Tests then compare what was offered with what is left in the folder.
class CrashLogCheck : public ReporterFixture {
protected:
    // A record written secondsAgo seconds ago.
    QString Record(const QString& name, const QByteArray& text, qint64 secondsAgo) {
        const QString path = CrashFolder() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // The text must reach the disk before the time is set. Bytes still buffered would be
        // written by close(), which would move the modification time back to now and lose the
        // chosen age.
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
        file.close();
        return path;
    }
    // Runs the check; answers what the window offered, or nothing.
    std::optional<QString> Check(const std::function<void(wndBugReporter*)>& look = {}) {
        // Stays empty when no window opens, so a test can tell "nothing was offered" from an
        // offered log that is empty.
        std::optional<QString> offered;
        const int shown = AnswerCrashWindows([] { BugReporter::CrashLogCheck(); }, [&](wndBugReporter* w) {
            offered = w->myBugReporter()->TheCrashLog;
            if (look) look(w);
        });
        EXPECT_LE(shown, 1);
        return offered;
    }
};

TEST_F(CrashLogCheck, WithTheNetworkDownNothingIsReadOrDeleted) {
    BugReporter::SetConnectionTest([] { return false; });
    // All three records are young enough to be offered, so only the failed connection test can
    // account for their being left alone. They stay for a later start.
    for (int day = 1; day <= 3; ++day) Record(QStringLiteral("Merivane_%1.crash").arg(day), "log", day * kDay);
    EXPECT_EQ(Check(), std::nullopt);
    EXPECT_EQ(CrashFiles().size(), 3);
}

// Neither the names nor the order of writing follow the ages: the record of one day is the second
// of three. Only the modification time can pick it, and the two older ones are deleted without
// being shown.
TEST_F(CrashLogCheck, TheNewestIsOfferedAndEveryRecordIsDeleted) {
    Record(QStringLiteral("Merivane_a.crash"), "three days", 3 * kDay);
    Record(QStringLiteral("Merivane_b.crash"), "one day", 1 * kDay);
    Record(QStringLiteral("Merivane_c.crash"), "two days", 2 * kDay);
    EXPECT_EQ(Check(), QStringLiteral("one day"));
    EXPECT_TRUE(CrashFiles().isEmpty());
    EXPECT_EQ(Check(), std::nullopt);
}

TEST_F(CrashLogCheck, FourteenDaysIsTheLimit) {
    struct Case {
        qint64 age;
        bool offered;
    };
    // A few seconds either side of the limit, so the clock may move on.
    const Case cases[] = {{BugReporter::kCrashLogMaxAgeSeconds - 30, true},
                          {BugReporter::kCrashLogMaxAgeSeconds + 30, false},
                          {0, true}};
    // The same file name serves every round, because a record is gone after the check whether it
    // was offered or too old.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        Record(QStringLiteral("Merivane.crash"), "old", c.age);
        EXPECT_EQ(Check().has_value(), c.offered);
        EXPECT_TRUE(CrashFiles().isEmpty()) << "deleted either way";
    }
}

// The foreign file has age 0 and would win as the newest if it were considered. The record in
// capitals is a day old and is offered, so the prefix is matched without regard to case. The
// folder and the link bear the right prefix but are not regular files, and must be left in place.
TEST_F(CrashLogCheck, OnlyTheProgramsOwnRegularFilesAreLookedAt) {
    Record(QStringLiteral("MERIVANE_shout.crash"), "any case", kDay);
    Record(QStringLiteral("Other_app.crash"), "not ours", 0);
    ASSERT_TRUE(QDir().mkpath(CrashFolder() + QStringLiteral("/Merivane-folder")));
    // A link must not lead the check to send another file.
    const QString secret = Scratch() + QStringLiteral("/secret.txt");
    {
        // The inner block closes the file, so its text is on disk before the link is made and the
        // check runs.
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("private");
    }
    ASSERT_TRUE(QFile::link(secret, CrashFolder() + QStringLiteral("/Merivane_link.crash")));

    EXPECT_EQ(Check(), QStringLiteral("any case"));
    // QDir::System also lists links whose target is gone, so the link would still be seen here if
    // only its target had been deleted. The target's content is compared separately.
    EXPECT_EQ(QDir(CrashFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              (QStringList{QStringLiteral("Merivane-folder"), QStringLiteral("Merivane_link.crash"),
                           QStringLiteral("Other_app.crash")}));
    EXPECT_EQ(ReadAll(secret), QByteArray("private"));
}

TEST_F(CrashLogCheck, ARecordThatCannotBeOfferedIsDeletedUnshown) {
    struct Case {
        const char* what;
        QByteArray text;
    };
    // Both records are a day old, so their age cannot be the reason for refusing them. The second
    // is one byte over the limit.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"larger than the limit", QByteArray(BugReporter::kMaxCrashLogBytes + 1, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Record(QStringLiteral("Merivane.crash"), c.text, kDay);
        EXPECT_EQ(Check(), std::nullopt);
        EXPECT_TRUE(CrashFiles().isEmpty());
    }
}

TEST_F(CrashLogCheck, AnUnreadableRecordIsDeletedUnshown) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
    const QString path = Record(QStringLiteral("Merivane.crash"), "locked", kDay);
    // An empty set of permissions is mode 0, so opening the file fails. Deleting it still works,
    // since that depends on the folder's permissions and not on the file's own.
    QFile::setPermissions(path, QFileDevice::Permissions());
    EXPECT_EQ(Check(), std::nullopt);
    EXPECT_TRUE(CrashFiles().isEmpty());
    EXPECT_TRUE(Messages().isEmpty()) << "the player is not told";
}

TEST_F(CrashLogCheck, TheOfferIsABugReportWithTheOldLog) {
    // A copy with a server, so the form's own checks are what answer.
    GlobalMethods::SetServerAddress(QStringLiteral("http://127.0.0.1:9"));
    Record(QStringLiteral("Merivane.crash"), "old crash", kDay);
    // The same form as after a crash, but with other wording and without the button that saves the
    // report; FromCrash is false although the text comes from a crash record.
    Check([&](wndBugReporter* window) {
        ccBugReporter* pane = window->myBugReporter();
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Report a Bug"));
        EXPECT_FALSE(pane->FromCrash);
        EXPECT_EQ(pane->lblBigBoldInfo()->text(), QStringLiteral("Merivane crashed last time it was used."));
        EXPECT_EQ(pane->lblShortHelp()->text(),
                  QStringLiteral("Please report this error so we can fix it in the future. Fill out the form below as "
                                 "completely as possible."));
        EXPECT_EQ(pane->btnCloseQuitLeft()->text(), QStringLiteral("Close"));
        EXPECT_EQ(pane->btnCloseDone()->text(), QStringLiteral("Ignore"));
        EXPECT_FALSE(pane->btnSaveReport()->isVisibleTo(pane));
        EXPECT_FALSE(pane->txtFeatureID()->isVisibleTo(pane));
        EXPECT_EQ(pane->txtNameOfFeature()->width(), pane->txtEMail()->width());
        // The form's checks hold: no e-mail, no submission.
        pane->txtEMail()->setText(QString());
        pane->btnSubmitReport()->click();
        // Page 0 is the form itself: the refused submission must leave the player there, with one
        // message saying what is missing.
        EXPECT_EQ(pane->panMain()->currentIndex(), 0);
    });
    ASSERT_EQ(Messages().size(), 1);
    EXPECT_TRUE(Messages().first().headline.startsWith(QLatin1String("Sorry, we cannot submit this report as you have "
                                                                     "not specified an e-mail address")));
}

// The crash folder may be a link to a folder of the player's own: records
// are written and offered there, and the folder it leads to keeps its mode.
TEST_F(CrashLogCheck, ALinkedCrashFolderIsUsedWhereItLeads) {
    const QString target = Scratch() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(target));
    // Set outright, because the mode mkpath leaves depends on the umask of whoever runs the tests.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0755), 0);
    // The folder standing here has to go first, as a link cannot be made over an existing path.
    ASSERT_TRUE(QDir(CrashFolder()).removeRecursively());
    ASSERT_TRUE(QFile::link(target, CrashFolder()));

    const QString record = BugReporter::WriteCrashRecord(QStringLiteral("crashed through the link"));
    EXPECT_TRUE(record.startsWith(CrashFolder() + u'/')) << record.toStdString();
    // Qt keeps one hexadecimal digit each for owner, user, group and others, so 0x0755 reads like
    // the octal mode 0755. The mask 0x0777 drops the owner digit, which the expected value does
    // not set.
    EXPECT_EQ(QFileInfo(target).permissions() & 0x0777, QFileDevice::Permissions(0x0755) & 0x0777)
        << "the folder the link leads to is not narrowed";
    EXPECT_EQ(QDir(target).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(Check(), QStringLiteral("crashed through the link")) << "offered from where it was written";
    EXPECT_TRUE(QDir(target).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(Notices().filter(QStringLiteral("record of a crash")).isEmpty()) << Notices().join(u'|').toStdString();
}

// Something in the crash folder's place keeps every crash from being
// recorded: the log says so when a record cannot be written, and the player
// is told at the start.
struct FolderBlocker {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    const char* problem;  // what the player reads
    // Called once the crash folder has been removed; it puts the obstacle at that path and may use
    // scratch for anything the obstacle needs beside it.
    std::function<void(const QString& folder, const QString& scratch)> make;
};

// Found by GoogleTest through the type's namespace, so a failing case is shown by its name instead
// of as raw bytes.
void PrintTo(const FolderBlocker& b, std::ostream* os) { *os << b.name; }

// Adds a parameter to the existing fixture, so these tests have both GetParam and Check.
class CrashFolderBlockers : public CrashLogCheck, public testing::WithParamInterface<FolderBlocker> {};

TEST_P(CrashFolderBlockers, AreToldAtTheStart) {
    ASSERT_TRUE(QDir(CrashFolder()).removeRecursively());
    GetParam().make(CrashFolder(), Scratch());
    Framework::LogCapture log;
    // An empty path is how WriteCrashRecord reports failure; the reason goes to the log in the
    // same words the player later reads.
    EXPECT_TRUE(BugReporter::WriteCrashRecord(QStringLiteral("lost")).isEmpty());
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].contains(GetParam().problem)) << log.Lines()[0].toStdString();

    EXPECT_EQ(Check(), std::nullopt);
    ASSERT_EQ(Notices().size(), 1);
    // The notice's headline ends at the first blank line; the folder and the problem follow after
    // it.
    EXPECT_EQ(Notices()[0].section(QStringLiteral("\n\n"), 0, 0),
              QStringLiteral("Merivane cannot keep a record of a crash."));
    EXPECT_TRUE(Notices()[0].contains(CrashFolder() + QStringLiteral(" ") + GetParam().problem))
        << Notices()[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CrashFolderBlockers,
    testing::Values(FolderBlocker{"aFile", "is a file, not a folder",
                                  [](const QString& folder, const QString&) {
                                      QFile file(folder);
                                      // A failed assertion here leaves only this function, and the
                                      // test goes on to its own checks.
                                      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                                  }},
                    FolderBlocker{"aLinkToNothing", "is a link to nothing",
                                  [](const QString& folder, const QString& scratch) {
                                      ASSERT_TRUE(QFile::link(scratch + QStringLiteral("/gone"), folder));
                                  }},
                    FolderBlocker{"aLinkToAnotherUsersFolder", "belongs to another user",
                                  [](const QString& folder, const QString& scratch) {
                                      const QString theirs = scratch + QStringLiteral("/theirs");
                                      ASSERT_TRUE(QDir().mkpath(theirs));
                                      // One above the current user's number is certain to be
                                      // someone else, and -1 leaves the group unchanged. Giving a
                                      // folder away needs superuser rights, so this case depends
                                      // on the tests running with them.
                                      ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), ::geteuid() + 1,
                                                        static_cast<gid_t>(-1)),
                                                0);
                                      ASSERT_TRUE(QFile::link(theirs, folder));
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrashLogCheck, ARecordThatCannotBeDeletedIsLoggedAndNotOfferedAgainAndAgain) {
    // Everything on the way readable, the folder itself not writable.
    for (QString folder = CrashFolder(); folder.startsWith(Scratch()); folder = QFileInfo(folder).path())
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    const QString path = Record(QStringLiteral("Merivane.crash"), "stuck", kDay);
    // Mode 0555 lets the folder be listed and its files read, but removing an entry needs write
    // permission on the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(CrashFolder()).constData(), 0555), 0);
    // The second round shows that the record left behind leads to the same result at the next
    // start: one log line and no offer.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Framework::LogCapture log;
        std::optional<QString> offered;
        {
            // Only the check runs as an ordinary user, because the superuser could delete the file
            // whatever the folder's mode. The block ends that before the results are compared.
            AsOrdinaryUser player;
            offered = Check();
        }
        EXPECT_EQ(offered, std::nullopt) << "a record that stays would be offered at every start";
        ASSERT_EQ(log.Lines().size(), 1);
        EXPECT_TRUE(log.Lines()[0].startsWith(QStringLiteral("The crash record %1 cannot be deleted").arg(path)))
            << log.Lines()[0].toStdString();
    }
    ::chmod(QFile::encodeName(CrashFolder()).constData(), 0755);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(CrashLogCheck, ARecordCutShortByAFullDiskIsNotKept) {
    Framework::LogCapture log;
    QString record;
    {
        // The record is 4096 characters long and the limit 64 bytes, so writing fails partway. The
        // limit is lifted at the end of the block, before the folder and the log are looked at.
        FileSizeLimit full(64);
        ASSERT_TRUE(full.Set());
        record = BugReporter::WriteCrashRecord(QString(4096, u'x'));
    }
    EXPECT_TRUE(record.isEmpty()) << "a record cut short was reported as kept";
    // The part already written must be removed too, or the next start would offer a torn report.
    EXPECT_TRUE(CrashFiles().isEmpty());
    EXPECT_TRUE(log.Contains(QStringLiteral("The crash record could not be written in ") + CrashFolder()));
}

} // namespace
