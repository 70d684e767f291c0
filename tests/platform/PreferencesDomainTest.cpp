/*
 * Drives the preferences store through memory, its JSON file and the lock file beside it. Reads
 * load the file once and then answer from memory; Set and EditValue change memory, and Synchronize
 * merges those changes with the file under the lock. Restart makes the next read load the file
 * afresh, which is how the tests prove that something reached the disk. The failure tests look at
 * the result of a call, LastError, the log and the notices to the player, which must come once and
 * not at every attempt.
 */
#include <QDateTime>
#include <QElapsedTimer>
#include <QPoint>
#include <QRegularExpression>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <limits>
#include <sys/inotify.h>
#include <thread>

#include "platform/app/Exceptions.h"
#include "platform/storage/PreferencesDomain.h"
#include "platform/storage/PreferencesFormat.h"
#include "platform/system/SystemLog.h"
#include "harness/FileSizeLimit.h"
#include "harness/PreferencesFixture.h"
#include "harness/SyncRecorder.h"

using namespace Framework;
namespace Format = Framework::PreferencesFormat;

namespace {

// Read, Set and Sync work on this user's own settings. The other usable scope, any user on the
// current host, is written out where a test needs it.
constexpr auto kUser = PreferencesUser::Current;
constexpr auto kAnyHost = PreferencesHost::Any;

std::optional<QVariant> Read(const QString& key) { return Preferences::CopyValue(key, kUser, kAnyHost); }
// An invalid QVariant removes the key, while an empty text is stored as a value.
void Set(const QString& key, const QVariant& value) { Preferences::SetValue(key, value, kUser, kAnyHost); }
using Preferences::SyncResult;
SyncResult Sync() { return Preferences::Synchronize(kUser, kAnyHost); }

// The depth counts the lists around the leaf: Nested(2) is a list holding a list holding "leaf",
// and Nested(0) is the leaf alone.
QVariant Nested(int depth, const QVariant& leaf = QStringLiteral("leaf")) {
    QVariant value = leaf;
    for (int i = 0; i < depth; ++i) value = QVariantList{value};
    return value;
}

struct KindCase {
    const char* name;
    QVariant value;
    // This differs from the written type for a float, which comes back as a double.
    int readType; // the type it reads back as
};

// Shows the case name in a failure, since GoogleTest knows no text form for this type.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

// Every kind comes back as the kind it was written, through the file.
class DomainKinds : public PreferencesFixture, public testing::WithParamInterface<KindCase> {};

TEST_P(DomainKinds, SurviveAWriteAndAFreshRead) {
    const KindCase& c = GetParam();
    Set(QStringLiteral("k"), c.value);
    ASSERT_EQ(Sync(), SyncResult::Done) << Preferences::LastError(kUser, kAnyHost).toStdString();
    // Without the restart the value would come from memory, and the test would say nothing about
    // the file.
    Restart();
    const auto back = Read(QStringLiteral("k"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->typeId(), c.readType) << back->typeName();
    // NaN is not equal to itself, so it needs its own check. A float is compared by its number,
    // because the types of the two variants differ.
    if (back->typeId() == QMetaType::Double && std::isnan(c.value.toDouble()))
        EXPECT_TRUE(std::isnan(back->toDouble()));
    else if (c.value.typeId() == QMetaType::Float)
        EXPECT_EQ(back->toDouble(), c.value.toDouble());
    else
        EXPECT_EQ(*back, c.value);
}

// The 123 milliseconds show that a date is not cut to whole seconds.
const QDateTime kDate = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);

// A few values sit on an edge. 3.0 must not come back as an integer, 0.1 + 0.2 needs 17 digits, 1
// << 40 does not fit an int, and JSON has no numbers for the infinities and NaN. The data bytes
// are given with a length because they begin with a zero.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DomainKinds,
    testing::Values(
        KindCase{"text", QStringLiteral("Ann \"the frog\" <b>&</b>\n\t\x01 \u00e9\u6f22"), QMetaType::QString},
        KindCase{"true", true, QMetaType::Bool}, KindCase{"false", false, QMetaType::Bool},
        KindCase{"int", 42, QMetaType::Int}, KindCase{"intMin", std::numeric_limits<int>::min(), QMetaType::Int},
        KindCase{"int64", qlonglong(1) << 40, QMetaType::LongLong},
        KindCase{"int64Huge", std::numeric_limits<qlonglong>::max(), QMetaType::LongLong},
        KindCase{"realWhole", 3.0, QMetaType::Double}, KindCase{"realHalf", 0.5, QMetaType::Double},
        KindCase{"realPrecise", 0.1 + 0.2, QMetaType::Double},
        KindCase{"inf", std::numeric_limits<double>::infinity(), QMetaType::Double},
        KindCase{"minusInf", -std::numeric_limits<double>::infinity(), QMetaType::Double},
        KindCase{"nan", std::numeric_limits<double>::quiet_NaN(), QMetaType::Double},
        KindCase{"single", 1.5f, QMetaType::Double}, KindCase{"date", kDate, QMetaType::QDateTime},
        KindCase{"data", QByteArray("\x00\x0a\xff", 3), QMetaType::QByteArray},
        KindCase{"emptyArray", QVariantList{}, QMetaType::QVariantList},
        KindCase{"emptyDictionary", QVariantMap{}, QMetaType::QVariantMap},
        KindCase{"mixed", QVariantList{1, QStringLiteral("two"), QVariantMap{{QStringLiteral("x"), 2.5}}, true},
                 QMetaType::QVariantList},
        KindCase{"deepest", Nested(Format::MaxDepth), QMetaType::QVariantList}),
    [](const auto& info) { return std::string(info.param.name); });

class Domain : public PreferencesFixture {};

TEST_F(Domain, TellsAbsentFromRemovedFromPresent) {
    EXPECT_FALSE(Read(QStringLiteral("a")).has_value());
    Set(QStringLiteral("a"), QString());
    EXPECT_EQ(Read(QStringLiteral("a")), QVariant(QString())) << "an empty text is a value";
    Set(QStringLiteral("a"), QVariant());
    EXPECT_FALSE(Read(QStringLiteral("a")).has_value());
    Set(QStringLiteral("b"), 1);
    ASSERT_EQ(Sync(), SyncResult::Done);
    // The key is already in the file, so the removal has to be carried there and cannot just
    // cancel a change still in memory.
    Set(QStringLiteral("b"), QVariant());
    ASSERT_EQ(Sync(), SyncResult::Done);
    Restart();
    EXPECT_FALSE(Read(QStringLiteral("b")).has_value()) << "a removal reaches the file";
}

TEST_F(Domain, RefusesValuesItCannotKeepAndChangesNothing) {
    Set(QStringLiteral("k"), 1);
    // The bad values are a type with no stored form, a list one level too deep, and a bad type
    // hidden inside a dictionary. The last shows that contents are checked as well.
    for (const QVariant& bad : {QVariant(QPoint(1, 2)), Nested(Format::MaxDepth + 1),
                                QVariant(QVariantMap{{QStringLiteral("p"), QPoint()}})}) {
        EXPECT_THROW(Set(QStringLiteral("k"), bad), RuntimeException) << bad.typeName();
        // The old value is still there after each refusal, so the check comes before any change.
        EXPECT_EQ(Read(QStringLiteral("k")), QVariant(1));
    }
}

// Only two pairings of user and host name a file. Each has its own file and is synchronised by its
// own call, so the same key can hold two values.
TEST_F(Domain, KeepsTheTwoScopesApartAndRefusesTheOthers) {
    Set(QStringLiteral("k"), QStringLiteral("mine"));
    Preferences::SetValue(QStringLiteral("k"), QStringLiteral("everyone's"), PreferencesUser::Any, PreferencesHost::Current);
    ASSERT_EQ(Sync(), SyncResult::Done);
    ASSERT_EQ(Preferences::Synchronize(PreferencesUser::Any, PreferencesHost::Current), SyncResult::Done);
    EXPECT_EQ(UserFile(), UserFolder() + QStringLiteral("/preferences.json"));
    EXPECT_EQ(SystemFile(), SystemFolder() + QStringLiteral("/preferences.json"));
    Restart();
    EXPECT_EQ(Read(QStringLiteral("k")), QVariant(QStringLiteral("mine")));
    EXPECT_EQ(Preferences::CopyValue(QStringLiteral("k"), PreferencesUser::Any, PreferencesHost::Current),
              QVariant(QStringLiteral("everyone's")));
    // The remaining two pairings throw for reading and synchronising alike, so a wrong scope
    // cannot pass for an absent value.
    EXPECT_THROW(Preferences::CopyValue(QStringLiteral("k"), PreferencesUser::Current, PreferencesHost::Current),
                 RuntimeException);
    EXPECT_THROW(Preferences::Synchronize(PreferencesUser::Any, PreferencesHost::Any), RuntimeException);
}

TEST_F(Domain, DefaultFoldersFollowXdg) {
    // An empty folder name withdraws the one that was set and brings back the XDG default.
    Preferences::SetUserFolder(QString());
    Preferences::SetSystemFolder(QString());
    EXPECT_EQ(UserFile(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/merivane/preferences.json"));
    // The variable is a list split by colons, and its first entry is used: "/a:/b" gives
    // /a/merivane/preferences.json.
    EXPECT_EQ(SystemFile(),
              qEnvironmentVariable("XDG_CONFIG_DIRS").section(u':', 0, 0) + QStringLiteral("/merivane/preferences.json"));
}

TEST_F(Domain, MergesWhatAnotherProcessWroteMeanwhile) {
    Set(QStringLiteral("mine"), 1);
    ASSERT_EQ(Sync(), SyncResult::Done);
    // Another process adds a key and changes one of ours.
    WriteFile(UserFile(), Format::Encode({{QStringLiteral("mine"), 1}, {QStringLiteral("theirs"), 2}}));
    // This is the only change not yet written. The next synchronise must add it to the file's
    // present content and not write back the older copy in memory.
    Set(QStringLiteral("also mine"), 3);
    ASSERT_EQ(Sync(), SyncResult::Done);
    // The other process's key comes into memory by the same synchronise.
    EXPECT_EQ(Read(QStringLiteral("theirs")), QVariant(2));
    const auto onDisk = Format::Decode(ReadFile(UserFile()));
    ASSERT_TRUE(onDisk.ok);
    EXPECT_EQ(onDisk.values, (QVariantMap{{QStringLiteral("mine"), 1}, {QStringLiteral("theirs"), 2},
                                          {QStringLiteral("also mine"), 3}}));
}

TEST_F(Domain, AFailedWriteIsReportedAndKeptForTheNextSynchronise) {
    // Root ignores permissions, so the folder is made impossible instead:
    // its parent is a regular file.
    const QString blocker = Root() + QStringLiteral("/blocker");
    WriteFile(blocker, "not a folder");
    Preferences::SetUserFolder(blocker + QStringLiteral("/merivane"));
    Set(QStringLiteral("k"), QStringLiteral("kept"));
    EXPECT_EQ(Sync(), SyncResult::Failed);
    EXPECT_FALSE(Preferences::LastError(kUser, kAnyHost).isEmpty());
    EXPECT_EQ(Read(QStringLiteral("k")), QVariant(QStringLiteral("kept"))) << "still in memory";

    // With the blocker gone the folder can be made. Nothing is set again, so a successful write
    // proves that the change was still waiting.
    ASSERT_TRUE(QFile::remove(blocker));
    EXPECT_EQ(Sync(), SyncResult::Done);
    EXPECT_TRUE(Preferences::LastError(kUser, kAnyHost).isEmpty());
    Restart();
    // The folder is named again after the restart, so the read looks where the file was written.
    Preferences::SetUserFolder(blocker + QStringLiteral("/merivane"));
    EXPECT_EQ(Read(QStringLiteral("k")), QVariant(QStringLiteral("kept")));
}

TEST_F(Domain, AFullDiskKeepsTheOldFileWholeAndSaysSo) {
    Set(QStringLiteral("kept"), QStringLiteral("as it was"));
    ASSERT_EQ(Sync(), SyncResult::Done);
    // The exact bytes are kept for comparison, since a decoded file could hide small damage.
    const QByteArray before = ReadFile(UserFile());
    // Less than the I/O buffer of a file, so the write reaches the disk only
    // as the file is finished.
    Set(QStringLiteral("new"), QString(8 * 1024, u'n'));
    // Declared outside the block so that the limit is lifted before the checks run.
    SyncResult result = SyncResult::Done;
    {
        // The old file fits this limit, but the new one needs over 8192 bytes more and fails while
        // it is being written.
        FileSizeLimit full(before.size() + 64);
        ASSERT_TRUE(full.Set());
        result = Sync();
    }
    EXPECT_EQ(result, SyncResult::Failed) << "a write that did not reach the disk is no success";
    EXPECT_EQ(ReadFile(UserFile()), before) << "the old file, whole";
    // The reason given by the system reaches the error text, here the one for a file grown too
    // large.
    EXPECT_TRUE(Preferences::LastError(kUser, kAnyHost).contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << Preferences::LastError(kUser, kAnyHost).toStdString();
    // The lock file is meant to stay. The half-written copy must go, or each failed write would
    // leave one more behind.
    EXPECT_EQ(FilesStartingWith(UserFolder(), QStringLiteral("preferences.json.")),
              QStringList{QStringLiteral("preferences.json.lock")})
        << "no unfinished copy is left";
    EXPECT_EQ(Read(QStringLiteral("new")), QVariant(QString(8 * 1024, u'n'))) << "still in memory";

    EXPECT_EQ(Sync(), SyncResult::Done) << "written once there is room";
    Restart();
    EXPECT_EQ(Read(QStringLiteral("kept")), QVariant(QStringLiteral("as it was")));
    EXPECT_EQ(Read(QStringLiteral("new")), QVariant(QString(8 * 1024, u'n')));
}

// The order guards against a power cut. If the rename reached the disk before the content, the
// settings could be an empty file; if the folder were not flushed, the rename itself could be
// lost.
TEST_F(Domain, TheNewFileReachesTheDiskBeforeItsRenameAndTheRenameAfter) {
    Set(QStringLiteral("k"), 1);
    ASSERT_EQ(Sync(), SyncResult::Done);
    QStringList flushed;
    // Installed after the first write, so only the flushes of the second are recorded.
    const SyncRecorder flushes([&](const QString& path) { flushed << path; });
    Set(QStringLiteral("k"), 2);
    ASSERT_EQ(Sync(), SyncResult::Done);
    ASSERT_EQ(flushed.size(), 2) << flushed.join(u',').toStdString();
    // The new file is written under the real name plus a dot and six letters or digits, such as
    // preferences.json.Ab3dE9. The path is escaped because its dots would match any character.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1\\.[A-Za-z0-9]{6}$")
                                       .arg(QRegularExpression::escape(UserFile())))
                    .match(flushed[0])
                    .hasMatch())
        << "the new file, under its own name: " << flushed[0].toStdString();
    EXPECT_EQ(flushed[1], UserFolder()) << "then the folder that now names it";
    EXPECT_EQ(Format::Decode(ReadFile(UserFile())).values.value(QStringLiteral("k")), QVariant(2));
}

// What a writer killed in the middle of its write leaves beside the file.
TEST_F(Domain, UnfinishedCopiesAStoppedWriterLeftAreRemovedAtTheNextStart) {
    WriteFile(UserFile(), Format::Encode({{QStringLiteral("k"), 1}}));
    const QStringList unfinished = {QStringLiteral("preferences.json.Ab3dE9"), QStringLiteral("preferences.json.zzzzzz")};
    // Names that only look alike, and the kept copy of a damaged file.
    const QStringList others = {QStringLiteral("preferences.json.damaged-20240101-120000"),
                                QStringLiteral("preferences.json.abc"), QStringLiteral("preferences.json.abcdefg"),
                                QStringLiteral("settings.json.Ab3dE9"), QStringLiteral("preferences.json.ab-dE9")};
    // The look-alikes get the same broken content, so the name alone decides what is removed.
    for (const QString& name : unfinished + others) WriteFile(UserFolder() + u'/' + name, "{\"unfinished\"");
    const auto present = [&](const QString& name) { return QFileInfo::exists(UserFolder() + u'/' + name); };

    struct Start {
        const char* what;
        bool lockHeld;
    };
    // The held case must run first, since the start without a lock deletes the files both cases
    // look at. While another copy holds the lock, an unfinished file may be its current write and
    // must be left alone.
    for (const Start& start : {Start{"while another copy writes", true}, Start{"alone", false}}) {
        SCOPED_TRACE(start.what);
        Restart();
        LogCapture log;
        // Created anew in each round, so a lock held in the first is released before the second.
        std::optional<HeldLock> other;
        if (start.lockHeld) {
            other.emplace(UserFile());
            ASSERT_TRUE(other->Held());
        }
        // The first read after a restart loads the file, and the clean-up happens along with it.
        EXPECT_EQ(Read(QStringLiteral("k")), QVariant(1));
        for (const QString& name : unfinished) EXPECT_EQ(present(name), start.lockHeld) << name.toStdString();
        for (const QString& name : others) EXPECT_TRUE(present(name)) << name.toStdString();
        // The two removed files share one log line, and finding the lock taken logs nothing.
        EXPECT_EQ(log.Lines().size(), start.lockHeld ? 0 : 1) << log.Lines().join(u'\n').toStdString();
    }
}

struct LockBlockerCase {
    const char* name;
    const char* kind;  // as the player is told
    // Puts the obstacle at the path of the lock file. It returns nothing, so ASSERT macros can be
    // used inside.
    std::function<void(const QString& path)> make;
};

void PrintTo(const LockBlockerCase& c, std::ostream* os) { *os << c.name; }

class LockBlockers : public PreferencesFixture, public testing::WithParamInterface<LockBlockerCase> {};

// An obstacle at the lock's path will not go away by waiting. The player hears of it at the first
// read, before any change is made that could not be saved.
TEST_P(LockBlockers, AreToldAtTheStartAndNoWriteGoesOnWithoutTheLock) {
    WriteFile(UserFile(), Format::Encode({{QStringLiteral("k"), 1}}));
    const QString lock = UserFile() + QStringLiteral(".lock");
    GetParam().make(lock);
    LogCapture log;
    EXPECT_EQ(Read(QStringLiteral("k")), QVariant(1));
    ASSERT_EQ(Notices().size(), 1) << "told at the start";
    EXPECT_EQ(Headline(Notices()[0]), QStringLiteral("Your settings cannot be saved."));
    EXPECT_TRUE(Notices()[0].contains(lock + QStringLiteral(" is ") + GetParam().kind)) << Notices()[0].toStdString();
    EXPECT_EQ(log.Lines().size(), 1);

    Set(QStringLiteral("k"), 2);
    // Failed and not Pending, because no other writer is going to let go of this.
    EXPECT_EQ(Sync(), SyncResult::Failed);
    EXPECT_TRUE(Preferences::LastError(kUser, kAnyHost).contains(GetParam().kind));
    // The file still holds the old value, so nothing was written without the lock.
    EXPECT_EQ(Format::Decode(ReadFile(UserFile())).values.value(QStringLiteral("k")), QVariant(1));
}

// The link points to a target that does not exist, so it is the link itself that must be noticed
// and not what lies behind it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LockBlockers,
    testing::Values(LockBlockerCase{"aFolder", "a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkpath(path)); }},
                    LockBlockerCase{"aFifo", "a special file",
                                    [](const QString& path) {
                                        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                                    }},
                    LockBlockerCase{"aLink", "a symbolic link",
                                    [](const QString& path) { ASSERT_TRUE(QFile::link(path + ".target", path)); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Domain, AFileWhereTheSettingsFolderShouldBeIsToldAtTheStart) {
    const QString blocker = Root() + QStringLiteral("/config");
    WriteFile(blocker, "a file");
    Preferences::SetUserFolder(blocker + QStringLiteral("/merivane"));
    EXPECT_FALSE(Read(QStringLiteral("k")).has_value());
    ASSERT_EQ(Notices().size(), 1) << "told at the start, not first when a write fails";
    EXPECT_EQ(Headline(Notices()[0]), QStringLiteral("Your settings could not be read."));
    // The advice names the file that is in the way and not the settings folder below it, which
    // does not exist.
    EXPECT_TRUE(Notices()[0].contains(QStringLiteral("Move %1 elsewhere").arg(blocker))) << Notices()[0].toStdString();
    Set(QStringLiteral("k"), 1);
    EXPECT_EQ(Sync(), SyncResult::Failed);
    EXPECT_EQ(Notices().size(), 1) << "told once";
}

TEST_F(Domain, AnEditIsMadeToWhatAnotherProcessWroteMeanwhile) {
    // The item is copied into the returned function, because the store calls it again later. The
    // stored value is empty when the key is absent, and the edit then starts from an empty list.
    const auto append = [](const QString& item) {
        return [item](const std::optional<QVariant>& stored) -> std::optional<QVariant> {
            QVariantList list = stored ? stored->toList() : QVariantList();
            list.append(item);
            return list;
        };
    };
    Set(QStringLiteral("list"), QVariantList{QStringLiteral("a")});
    ASSERT_EQ(Sync(), SyncResult::Done);
    // Another process adds an item of its own.
    WriteFile(UserFile(), Format::Encode({{QStringLiteral("list"), QVariantList{QStringLiteral("a"), QStringLiteral("b")}}}));
    // An edit keeps the function and not its result. It runs at once on the [a] in memory, giving
    // [a, c], and again on the [a, b] in the file, giving [a, b, c]. Storing the first result
    // would lose b.
    Preferences::EditValue(QStringLiteral("list"), append(QStringLiteral("c")), kUser, kAnyHost);
    EXPECT_EQ(Read(QStringLiteral("list")), QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("c")}))
        << "made at once to the value in memory";
    ASSERT_EQ(Sync(), SyncResult::Done);
    const QVariant both = QVariantList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(Format::Decode(ReadFile(UserFile())).values.value(QStringLiteral("list")), both);
    EXPECT_EQ(Read(QStringLiteral("list")), both);

    // Held up by the other process's lock, the edit waits for what it
    // writes, and is made to that.
    Preferences::SetLockWait(std::chrono::seconds(60));
    // The test plays the other process: it holds the lock, changes the file, then lets go.
    HeldLock other(UserFile());
    ASSERT_TRUE(other.Held());
    Preferences::EditValue(QStringLiteral("list"), append(QStringLiteral("d")), kUser, kAnyHost);
    EXPECT_EQ(Sync(), SyncResult::Pending);
    // The list is replaced while the edit for d is waiting, so the outcome must be [e, d].
    // Carrying on from the older [a, b, c] would bring back what the other process removed.
    WriteFile(UserFile(), Format::Encode({{QStringLiteral("list"), QVariantList{QStringLiteral("e")}}}));
    other.Release();
    EXPECT_TRUE(WaitUntil([&] {
        return Format::Decode(ReadFile(UserFile())).values.value(QStringLiteral("list")) ==
               QVariant(QVariantList{QStringLiteral("e"), QStringLiteral("d")});
    }));
}

TEST_F(Domain, AWriteHeldUpIsPendingUntilWrittenAndAnImmediateEndWritesItFirst) {
    Preferences::SetLockWait(std::chrono::seconds(60));
    // Kept in an optional so that the thread below can release the lock with reset().
    std::optional<HeldLock> other(std::in_place, UserFile());
    ASSERT_TRUE(other->Held());
    const auto onDisk = [&] { return Format::Decode(ReadFile(UserFile())).values.value(QStringLiteral("k")); };
    EXPECT_FALSE(Preferences::HasPendingWrites());
    Set(QStringLiteral("k"), QStringLiteral("held up"));
    EXPECT_EQ(Sync(), SyncResult::Pending) << "not written, and it says so";
    EXPECT_TRUE(Preferences::HasPendingWrites());
    {
        LogCapture log;
        // The lock is still held, so this gives up after its 50 milliseconds, answers false and
        // leaves the change pending.
        EXPECT_FALSE(Preferences::FlushPending(std::chrono::milliseconds(50)));
        EXPECT_EQ(log.Lines().size(), 1) << "what stayed unwritten is logged";
    }
    EXPECT_FALSE(onDisk().isValid());

    // The other copy lets go while the process is ending.
    std::thread release([&] {
        QThread::msleep(100);
        other.reset();
    });
    // The allowed time is far longer than the 100 milliseconds before the lock is released, so the
    // write is made as soon as it is free.
    EXPECT_TRUE(Preferences::FlushPending(std::chrono::seconds(20)));
    // The thread uses variables of this test by reference, so it must have ended before they go.
    release.join();
    EXPECT_EQ(onDisk(), QVariant(QStringLiteral("held up")));
    EXPECT_FALSE(Preferences::HasPendingWrites());
}

TEST_F(Domain, TheAllUsersScopeIsReadOnlyForAnOrdinaryUser) {
    WriteFile(SystemFile(), Format::Encode({{QStringLiteral("k"), true}}));
    // With no write permission on the folder neither a lock file nor a new settings file can be
    // made there.
    chmod(QFile::encodeName(SystemFolder()).constData(), 0555);
    LogCapture log;
    // The superuser ignores permissions, so the folder is read-only just for an ordinary user.
    AsOrdinaryUser ordinary;
    const auto user = PreferencesUser::Any;
    const auto host = PreferencesHost::Current;
    EXPECT_EQ(Preferences::Synchronize(user, host), SyncResult::Done) << "nothing to write: reading is enough";
    EXPECT_EQ(Preferences::CopyValue(QStringLiteral("k"), user, host), QVariant(true));
    Preferences::SetValue(QStringLiteral("k"), false, user, host);
    EXPECT_EQ(Preferences::Synchronize(user, host), SyncResult::Failed);
    // Being unable to write here is normal for such a user, so the caller learns of it from the
    // result and the log stays empty.
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join(u'\n').toStdString();
}

struct DamageCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// A sound file with a nested table of scores. Cutting it in half gives the truncated case.
QByteArray ValidFile() {
    return Format::Encode({{QStringLiteral("Name"), QStringLiteral("Ann")},
                           {QStringLiteral("HighScores"), QVariantList{QVariantMap{{QStringLiteral("Score"), 10}}}}});
}

// The date in a backup's name is not known in advance, so backups are found by the fixed part of
// the name.
QStringList Backups(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("preferences.json.damaged-*")}, QDir::Files | QDir::Hidden);
}

// A file that cannot be read as a table of values at all is moved aside
// whole, logged once, the player is told where it went, and a fresh file
// replaces it; the settings read as absent and new ones can be written.
class DamagedFiles : public PreferencesFixture, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFiles, AreMovedAsideAndTheStoreStartsAfresh) {
    const QByteArray& bytes = GetParam().bytes;
    WriteFile(UserFile(), bytes);
    LogCapture log;
    // This read sets everything off: the file is loaded, found damaged, moved aside and replaced.
    EXPECT_FALSE(Read(QStringLiteral("Name")).has_value());
    ASSERT_EQ(log.Lines().size(), 1) << log.Lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.Lines()[0].contains(QStringLiteral("damaged")));

    const QStringList backups = Backups(UserFolder());
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(log.Lines()[0].contains(backups[0]));
    EXPECT_EQ(ReadFile(UserFolder() + u'/' + backups[0]), bytes) << "nothing of it is lost";
    EXPECT_TRUE(Format::Decode(ReadFile(UserFile())).ok) << "a fresh file replaces it";
    ASSERT_EQ(Notices().size(), 1);
    EXPECT_EQ(Headline(Notices()[0]), QStringLiteral("Your settings and high scores could not be read and were reset."));
    EXPECT_TRUE(Notices()[0].contains(UserFolder() + u'/' + backups[0])) << "the player learns where it went";

    Set(QStringLiteral("Name"), QStringLiteral("Bo"));
    EXPECT_EQ(Sync(), SyncResult::Done);
    Restart();
    EXPECT_EQ(Read(QStringLiteral("Name")), QVariant(QStringLiteral("Bo")));
    // The replacement loads without complaint, so the later start adds nothing to the log.
    EXPECT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(Notices().isEmpty()) << "told once, not at every start";
}

// The last two cases are valid JSON without a usable "values" object, so parsing alone is not
// enough to accept a file. The huge one is a single byte over the size limit.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFiles,
                         testing::Values(DamageCase{"truncated", ValidFile().left(ValidFile().size() / 2)},
                                         DamageCase{"empty", QByteArray()},
                                         DamageCase{"garbage", QByteArray("\x89PNG\r\n\x1a\n\x00\x01garbage", 16)},
                                         DamageCase{"huge", QByteArray(Format::MaxFileBytes + 1, ' ')},
                                         DamageCase{"wrongShape", R"({"values":[1,2,3]})"},
                                         DamageCase{"noValues", R"({"format":"Merivane preferences"})"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file with a few values that cannot be read: those alone are dropped,
// every well-formed value is kept, the file as it was is the dated backup,
// and the player is told once.
struct BadValueCase {
    const char* name;
    QByteArray bad;                  // the JSON stored under "MusicEnabled"
    // Left empty when the whole value is dropped. A nested value can lose its innermost part and
    // keep the rest.
    std::optional<QVariant> left{};  // what is left of it
};

void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.name; }

// The loop runs MaxDepth + 1 times, so there is one array more than allowed. With a limit of 3 it
// would build four arrays around the text.
QByteArray DeepValue() {
    QByteArray inner = R"({"string":"x"})";
    for (int i = 0; i <= Format::MaxDepth; ++i) inner = R"({"array":[)" + inner + "]}";
    return inner;
}

// The table of FileWithBadValue once its bad item and bad record entry are gone.
const QVariantList kTwoScores{QVariantMap{{QStringLiteral("Name"), QStringLiteral("Ann")}, {QStringLiteral("Score"), 10}},
                              QVariantMap{{QStringLiteral("Name"), QStringLiteral("Bo")}, {QStringLiteral("Score"), 7}}};

// Put together by hand, because Encode writes only sound values. Besides the value of the case
// there are two constant faults: a date in Bo's record that is no date, and a list item with an
// unknown tag.
QByteArray FileWithBadValue(const BadValueCase& c) {
    return R"({"values":{"Name":{"string":"Ann"},"MusicEnabled":)" + c.bad +
           R"(,"HighScores":{"array":[{"dictionary":{"Name":{"string":"Ann"},"Score":{"integer":10}}},)"
           R"({"dictionary":{"Name":{"string":"Bo"},"Score":{"integer":7},"When":{"date":"yesterday"}}},)"
           R"({"colour":"red"}]}}})";
}

class BadValues : public PreferencesFixture, public testing::WithParamInterface<BadValueCase> {};

TEST_P(BadValues, AreDroppedAloneAndTheRestIsKept) {
    const QByteArray bytes = FileWithBadValue(GetParam());
    WriteFile(UserFile(), bytes);
    LogCapture log;
    EXPECT_EQ(Read(QStringLiteral("Name")), QVariant(QStringLiteral("Ann")));
    // Both sides are optionals, so an absent value and one that was partly kept are checked alike.
    EXPECT_EQ(Read(QStringLiteral("MusicEnabled")), GetParam().left);
    EXPECT_EQ(Read(QStringLiteral("HighScores")), QVariant(kTwoScores))
        << "the bad item and the bad entry of a record go, the records stay";

    const QStringList backups = Backups(UserFolder());
    ASSERT_EQ(backups.size(), 1);
    EXPECT_EQ(ReadFile(UserFolder() + u'/' + backups[0]), bytes) << "the damaged file is the backup";
    const auto rewritten = Format::Decode(ReadFile(UserFile()));
    ASSERT_TRUE(rewritten.ok);
    // If faults stayed in the rewritten file, each start would find them again and make another
    // backup.
    EXPECT_TRUE(rewritten.dropped.isEmpty()) << "the file now holds only what could be read";
    EXPECT_EQ(rewritten.values.value(QStringLiteral("Name")), QVariant(QStringLiteral("Ann")));
    ASSERT_EQ(Notices().size(), 1);
    // The wording differs from that of a full reset, because most of the settings are still there.
    EXPECT_EQ(Headline(Notices()[0]),
              QStringLiteral("Some of your settings or high scores could not be read and were reset."));
    EXPECT_TRUE(Notices()[0].contains(UserFolder() + u'/' + backups[0]));
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines()[0].contains(backups[0]));

    Restart();
    EXPECT_EQ(Read(QStringLiteral("Name")), QVariant(QStringLiteral("Ann")));
    EXPECT_TRUE(Notices().isEmpty()) << "told once";
    EXPECT_EQ(Backups(UserFolder()).size(), 1);
}

// The faults are a wrong type under a known tag, an unknown tag, text that is not base64, a
// fraction for an integer, two tags at once and too many levels. In the last, the innermost array
// goes and an empty one marks where the depth ends.
INSTANTIATE_TEST_SUITE_P(
    Values, BadValues,
    testing::Values(BadValueCase{"wrongTypedBoolean", R"({"boolean":"no"})"},
                    BadValueCase{"unknownTag", R"({"colour":"red"})"},
                    BadValueCase{"badData", R"({"data":"!!not base64!!"})"},
                    BadValueCase{"fraction", R"({"integer":1.5})"},
                    BadValueCase{"twoTags", R"({"boolean":true,"string":"x"})"},
                    // Only the container past the depth limit goes; those around it stay.
                    BadValueCase{"tooDeep", DeepValue(), Nested(Format::MaxDepth - 1, QVariantList())}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever loads can be saved again: the size limit holds for the values as
// they would be written, not for how the file happens to spell them.
struct SizeCase {
    const char* name;
    // Zero is the largest size that still loads; one byte more is refused.
    qint64 overLimit; // written size of the values minus the limit
    bool loads;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class SizeLimit : public PreferencesFixture, public testing::WithParamInterface<SizeCase> {};

TEST_P(SizeLimit, AgreesForReadingAndWriting) {
    // One text value, sized so that written again it takes limit + overLimit bytes.
    const qint64 overhead = Format::Encode({{QStringLiteral("Blob"), QString()}}).size();
    // The overhead is the written size with an empty text. Each "x" adds one byte and needs no
    // escaping, so the written size comes out exactly at the limit plus overLimit.
    const QString blob(Format::MaxFileBytes + GetParam().overLimit - overhead, u'x');
    const QVariantMap values{{QStringLiteral("Blob"), blob}};
    ASSERT_EQ(Format::Encode(values).size(), Format::MaxFileBytes + GetParam().overLimit);
    // Spelt without spaces the file itself stays within the limit.
    const QByteArray compact = R"({"values":{"Blob":{"string":")" + blob.toLatin1() + R"("}}})";
    // In the second case the file is small enough and only its rewritten form is too large.
    // Checking the file's size alone would load values that could never be saved.
    ASSERT_LE(compact.size(), Format::MaxFileBytes);
    WriteFile(UserFile(), compact);

    EXPECT_EQ(Read(QStringLiteral("Blob")).has_value(), GetParam().loads);
    // A refused file is moved aside like a damaged one, so its text is not lost.
    EXPECT_EQ(Backups(UserFolder()).isEmpty(), GetParam().loads);
    if (GetParam().loads) {
        EXPECT_EQ(Sync(), SyncResult::Done) << "what loaded is written again";
    } else {
        Set(QStringLiteral("Small"), 1);
        // Once the large value is set aside, the store must be able to save again.
        EXPECT_EQ(Sync(), SyncResult::Done) << Preferences::LastError(kUser, kAnyHost).toStdString();
    }
    Restart();
    EXPECT_EQ(Read(QStringLiteral("Blob")).has_value(), GetParam().loads);
}

INSTANTIATE_TEST_SUITE_P(Files, SizeLimit,
                         testing::Values(SizeCase{"atTheLimit", 0, true}, SizeCase{"oneByteOver", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Domain, ADamagedFileThatCannotBeMovedIsNeverWrittenOver) {
    const QByteArray garbage = "{ this is not a preferences file";
    WriteFile(UserFile(), garbage);
    // The file itself can be read. Moving it needs write permission on the folder, and that is
    // what the next line takes away.
    chmod(QFile::encodeName(UserFile()).constData(), 0644);
    chmod(QFile::encodeName(UserFolder()).constData(), 0555);
    LogCapture log;
    {
        AsOrdinaryUser ordinary;
        EXPECT_FALSE(Read(QStringLiteral("k")).has_value());
        Set(QStringLiteral("k"), 1);
        // A second attempt must fail as well. If the first had forgotten the unreadable file, the
        // next would write over it.
        EXPECT_EQ(Sync(), SyncResult::Failed);
        EXPECT_EQ(Sync(), SyncResult::Failed);
    }
    // The permissions are given back so that the checks and the clean-up can reach the folder.
    chmod(QFile::encodeName(UserFolder()).constData(), 0755);
    EXPECT_EQ(ReadFile(UserFile()), garbage);
    ASSERT_EQ(log.Lines().size(), 1) << "logged once, not at every attempt";
    EXPECT_TRUE(log.Lines()[0].contains(QStringLiteral("could not be moved aside")));
    ASSERT_EQ(Notices().size(), 1);
    EXPECT_EQ(Headline(Notices()[0]), QStringLiteral("Your settings could not be read."));
    EXPECT_TRUE(Notices()[0].contains(UserFile()));
}

// The file is sound here but out of reach. Treating that as no file at all would start with
// defaults and later save them over the real settings.
TEST_F(Domain, AFolderThatCannotBeOpenedIsReportedAndNeverWrittenOver) {
    const QByteArray bytes = Format::Encode({{QStringLiteral("k"), 1}});
    WriteFile(UserFile(), bytes);
    // Readable, but without the execute bit nothing inside can be reached.
    chmod(QFile::encodeName(UserFolder()).constData(), 0644);
    LogCapture log;
    {
        AsOrdinaryUser ordinary;
        EXPECT_FALSE(Read(QStringLiteral("k")).has_value()) << "the defaults stand in";
        Set(QStringLiteral("k"), 2);
        EXPECT_EQ(Sync(), SyncResult::Failed);
        EXPECT_EQ(Sync(), SyncResult::Failed);
    }
    chmod(QFile::encodeName(UserFolder()).constData(), 0755);
    EXPECT_EQ(ReadFile(UserFile()), bytes);
    ASSERT_EQ(Notices().size(), 1) << "told once, not at every attempt";
    EXPECT_EQ(Headline(Notices()[0]), QStringLiteral("Your settings could not be read."));
    // The notice names the folder, which is where the permission is missing.
    EXPECT_TRUE(Notices()[0].contains(UserFolder()));
    EXPECT_EQ(log.Lines().size(), 1) << log.Lines().join(u'\n').toStdString();
}

// The names of the files opened in a folder while it lives.
class OpenWatch {
public:
    // Not blocking matters in Opened(), which reads until the queue is empty and would otherwise
    // wait there for the next event.
    explicit OpenWatch(const QString& folder) : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(mFd, QFile::encodeName(folder).constData(), IN_OPEN);
    }
    ~OpenWatch() { close(mFd); }
    // A copy would close the same descriptor a second time.
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Since the last call.
    QStringList Opened() {
        QStringList names;
        // The events are read in place through a cast pointer, so the buffer needs the alignment
        // of the event type.
        alignas(inotify_event) char buffer[4096];
        // With nothing left to read the call answers -1, which ends the loop.
        for (ssize_t n; (n = read(mFd, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // Events about the watched folder itself carry no name and are left out.
                if (event->len > 0) names << QString::fromUtf8(event->name);
                // Events vary in length: the header is followed by len bytes, which hold the name
                // and its padding.
                p += sizeof(inotify_event) + event->len;
            }
        return names;
    }

private:
    int mFd;
};

TEST_F(Domain, ReadsComeFromMemoryAndNeverWaitForTheLock) {
    WriteFile(UserFile(), Format::Encode({{QStringLiteral("MusicEnabled"), false}}));
    // Taken before the watch begins, so the opening of the lock file by this test is not counted.
    HeldLock other(UserFile());
    ASSERT_TRUE(other.Held());
    OpenWatch watch(UserFolder());
    EXPECT_EQ(Read(QStringLiteral("MusicEnabled")), QVariant(false));
    // The lock is only tried (for what a stopped writer left), never waited
    // for: the other process holds it all along.
    EXPECT_EQ(watch.Opened().filter(QRegularExpression(QStringLiteral("^preferences\\.json$"))),
              QStringList{QStringLiteral("preferences.json")})
        << "loaded once, without waiting for the lock";
    // Three hundred reads stand for a game asking at every frame; opening the file each time would
    // show in the watch.
    for (int frame = 0; frame < 300; ++frame) ASSERT_EQ(Read(QStringLiteral("MusicEnabled")), QVariant(false));
    EXPECT_TRUE(watch.Opened().isEmpty()) << "later reads come from memory";
    EXPECT_EQ(Sync(), SyncResult::Done) << "with nothing to write, synchronising only reads";
    // The lock file is absent from the list: with no change to write, the file is read without
    // taking the lock.
    EXPECT_EQ(watch.Opened(), QStringList{QStringLiteral("preferences.json")});
}

TEST_F(Domain, AWriteHeldUpByAnotherWriterIsRetriedInTheBackground) {
    Set(QStringLiteral("before"), 1);
    ASSERT_EQ(Sync(), SyncResult::Done);
    // Far longer than the bound below: waiting for the lock would show.
    Preferences::SetLockWait(std::chrono::seconds(60));
    HeldLock other(UserFile());
    ASSERT_TRUE(other.Held());
    Set(QStringLiteral("k"), QStringLiteral("kept"));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(Sync(), SyncResult::Pending) << "held up, not failed";
    // The lock wait is 60 seconds, so a call that waited for it would go well over this bound.
    EXPECT_LT(elapsed.elapsed(), 30'000) << "the GUI thread does not wait for the lock";
    EXPECT_FALSE(Format::Decode(ReadFile(UserFile())).values.contains(QStringLiteral("k")));
    EXPECT_EQ(Read(QStringLiteral("k")), QVariant(QStringLiteral("kept"))) << "in memory meanwhile";

    // No further call to Sync follows, so the write can only come from the background.
    other.Release();
    EXPECT_TRUE(WaitUntil([&] {
        return Format::Decode(ReadFile(UserFile())).values.value(QStringLiteral("k")) == QStringLiteral("kept");
    })) << "written once the lock is free";
    // The background write merges as well and keeps what was in the file.
    EXPECT_EQ(Format::Decode(ReadFile(UserFile())).values.value(QStringLiteral("before")), QVariant(1));
    EXPECT_TRUE(Notices().isEmpty());
}

TEST_F(Domain, ABackgroundWriteThatNeverGetsTheLockIsReportedOnceAndKept) {
    // A short wait, so the background attempt gives up while the lock is still held.
    Preferences::SetLockWait(std::chrono::milliseconds(50));
    HeldLock other(UserFile());
    ASSERT_TRUE(other.Held());
    LogCapture log;
    Set(QStringLiteral("a"), 1);
    EXPECT_EQ(Sync(), SyncResult::Pending);
    ASSERT_TRUE(WaitUntil([&] { return !Notices().isEmpty(); }));
    EXPECT_EQ(Headline(Notices()[0]), QStringLiteral("Your settings could not be saved."));
    // The notice names the lock file, which shows the player what stands in the way.
    EXPECT_TRUE(Notices()[0].contains(UserFile() + QStringLiteral(".lock")));
    EXPECT_EQ(log.Lines().size(), 1);

    // Held up again: still kept, and not told a second time.
    Set(QStringLiteral("b"), 2);
    EXPECT_EQ(Sync(), SyncResult::Pending);
    ASSERT_TRUE(WaitUntil([&] { return !Preferences::LastError(kUser, kAnyHost).isEmpty(); }));
    // A second notice might still be queued for this thread. Handling events first gives it the
    // chance to arrive before the count is taken.
    QCoreApplication::processEvents();
    EXPECT_EQ(Notices().size(), 1);

    other.Release();
    // One synchronise writes both changes, although each had its own failed attempt.
    EXPECT_EQ(Sync(), SyncResult::Done);
    Restart();
    EXPECT_EQ(Read(QStringLiteral("a")), QVariant(1));
    EXPECT_EQ(Read(QStringLiteral("b")), QVariant(2));
}

TEST_F(Domain, AWaitingSynchroniseWaitsForTheLockOrReportsToItsCaller) {
    HeldLock other(UserFile());
    ASSERT_TRUE(other.Held());
    Set(QStringLiteral("k"), 1);
    std::thread release([&] {
        QThread::msleep(100);
        other.Release();
    });
    // Unlike Sync, this call stays until the lock is free or the wait runs out, and answers with a
    // plain success or failure.
    EXPECT_TRUE(Preferences::SynchronizeAndWait(kUser, kAnyHost)) << "the other writer finished in time";
    release.join();
    EXPECT_EQ(Format::Decode(ReadFile(UserFile())).values.value(QStringLiteral("k")), QVariant(1));

    Preferences::SetLockWait(std::chrono::milliseconds(50));
    // The first lock was released by the thread, so a new one is needed to block the second call.
    HeldLock stuck(UserFile());
    ASSERT_TRUE(stuck.Held());
    Set(QStringLiteral("k"), 2);
    EXPECT_FALSE(Preferences::SynchronizeAndWait(kUser, kAnyHost));
    EXPECT_TRUE(Preferences::LastError(kUser, kAnyHost).contains(QStringLiteral("locked")));
    // Events are handled first, so that a notice still on its way could not be missed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Notices().isEmpty()) << "the caller reports it";
    stuck.Release();
    // The change that failed above was kept and is written now, without being set again.
    EXPECT_TRUE(Preferences::SynchronizeAndWait(kUser, kAnyHost));
    Restart();
    EXPECT_EQ(Read(QStringLiteral("k")), QVariant(2));
}

TEST_F(Domain, TheLockFileIsNeverOpenedThroughALink) {
    QDir().mkpath(UserFolder());
    const QString elsewhere = Root() + QStringLiteral("/elsewhere");
    // The link's target does not exist. Opening the lock file for creation through the link would
    // make it, in a place that has nothing to do with the settings.
    ASSERT_TRUE(QFile::link(elsewhere, UserFile() + QStringLiteral(".lock")));
    Set(QStringLiteral("k"), 1);
    EXPECT_EQ(Sync(), SyncResult::Failed);
    EXPECT_FALSE(QFileInfo::exists(elsewhere)) << "nothing made through the link";
    EXPECT_TRUE(Preferences::LastError(kUser, kAnyHost).contains(QStringLiteral("symbolic link")));
    EXPECT_EQ(Read(QStringLiteral("k")), QVariant(1)) << "kept in memory";
}

} // namespace
