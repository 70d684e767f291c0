/*
 * Carries the high score table and the game's default settings between memory and the preferences
 * file, and checks both ends. The tests fill the shared list xHighScores(), run
 * CorePreferences::Load and Save with the hooks of LocalPreferences installed, and compare the
 * list, the file and the notices shown to the player. A new run is played by Restart(), after
 * which the hooks are installed again before Load and the list is emptied by the test itself. Two
 * parameterized suites add stored tables with unusable parts and a second running copy that
 * changes the file in between.
 */
#include <gtest/gtest.h>

#include "game/LocalPreferences.h"
#include "harness/CorePreferencesFixture.h"
#include "harness/FileSizeLimit.h"

using namespace LocalPreferences;

namespace {

QString K(const char* key) { return QString::fromLatin1(key); }

// Makes a new object on each call. The table holds shared pointers, so reusing one record would
// make a change to one entry show in another.
std::shared_ptr<MRVHighScore> Record(const QString& name, std::int32_t score, std::int32_t level) {
    auto record = std::make_shared<MRVHighScore>();
    record->Name = name;
    record->Score = score;
    record->LevelID = level;
    return record;
}

// The table is reached through a free function and not through the fixture, so records would pass
// from one test to the next unless they are cleared on both sides. The hooks are in place before
// the body of a test runs, so its first Load already includes the game's part.
class HighScores : public CorePreferencesFixture {
protected:
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        xHighScores().clear();
        CorePreferences::SetLocalPreferencesHooks(Hooks());
    }
    void TearDown() override {
        xHighScores().clear();
        CorePreferencesFixture::TearDown();
    }
};

TEST_F(HighScores, TheGamesDefaultsAreRegisteredByLoad) {
    CorePreferences::Load();
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue(K("MusicEnabled")));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue(K("VedoHopTurn")));
    EXPECT_TRUE(CorePreferences::GetPrefsBoolValue(K("AllowKeyDown")));
    // A key that was never registered gives an invalid QVariant, which does not equal a QVariant
    // holding 0. This line therefore tells a registered zero from a missing default.
    EXPECT_EQ(CorePreferences::dPreferenceDefaults().value(K("GameSpeedModifier")), QVariant(std::int32_t(0)));
    EXPECT_EQ(CorePreferences::dPreferenceDefaults().value(K("GameHopDelay")).typeId(), QMetaType::Int);
}

TEST_F(HighScores, TheGamesFiveDefaultsHaveTheirValuesAndTypes) {
    CorePreferences::Load();
    const struct {
        const char* key;
        QVariant value;
    } cases[] = {{"MusicEnabled", true},
                 {"VedoHopTurn", false},
                 {"AllowKeyDown", true},
                 {"GameSpeedModifier", std::int32_t(0)},
                 {"GameHopDelay", std::int32_t(0)}};
    for (const auto& c : cases) {
        const QVariant registered = CorePreferences::dPreferenceDefaults().value(K(c.key));
        // The type is checked apart from the value because QVariant compares numbers across types:
        // an int 0 and a double 0.0 count as equal in the next check.
        EXPECT_EQ(registered.typeId(), c.value.typeId()) << c.key;
        EXPECT_EQ(registered, c.value) << c.key;
        EXPECT_FALSE(Stored(K(c.key)).has_value()) << c.key << ": defaults stay in memory";
    }
}

TEST_F(HighScores, TenRecordsSurviveAQuitAndAStartInOrder) {
    CorePreferences::Load();
    // Scores fall from 1000 to 937 and levels run from 1 to 7 and then start again at 1, so
    // swapped records or mixed-up fields show in the checks below.
    for (int i = 0; i < 10; ++i)
        xHighScores().append(Record(QStringLiteral("Player %1").arg(i), 1000 - i * 7, i % 7 + 1));
    xHighScores().append(Record(QString(), 5, 1)); // an empty name is not stored
    ASSERT_TRUE(CorePreferences::Save());

    const QVariantList stored = OnDisk(K("HighScores"))->toList();
    ASSERT_EQ(stored.size(), 11);
    // The number must come back from the file as an int. A format that turned it into a double
    // would fail here.
    EXPECT_EQ(stored[0].toMap().value(K("Score")).typeId(), QMetaType::Int);
    EXPECT_FALSE(stored[10].toMap().contains(K("Name")));

    // Loading adds to what is in the table, so without this the eleven old records would stay in
    // front and the count after Load would be 22.
    xHighScores().clear();
    Restart();
    CorePreferences::SetLocalPreferencesHooks(Hooks());
    CorePreferences::Load();
    ASSERT_EQ(xHighScores().size(), 11);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(xHighScores()[i]->Name, QStringLiteral("Player %1").arg(i));
        EXPECT_EQ(xHighScores()[i]->Score, 1000 - i * 7);
        EXPECT_EQ(xHighScores()[i]->LevelID, i % 7 + 1);
    }
    // QString treats null and empty as equal, so this holds whichever of the two the missing name
    // is read as.
    EXPECT_EQ(xHighScores()[10]->Name, QString());
}

TEST_F(HighScores, LoadingAppendsAndMissingEntriesReadZero) {
    CorePreferences::Load();
    // Three kinds of entry: a record without score and level, a text that is no record, and a
    // record whose numbers have other types. It is stored after Load, so the direct call below is
    // what brings it into the table.
    StoreRaw(K("HighScores"), QVariantList{QVariantMap{{K("Name"), QStringLiteral("Ann")}}, QStringLiteral("stray"),
                                        QVariantMap{{K("Score"), 3.0}, {K("LevelID"), QStringLiteral("4")}}});
    xHighScores().append(Record(QStringLiteral("Already here"), 1, 1));
    // One record is already there and two of the three entries are usable, which makes three. The
    // text is passed over, 3.0 is read as 3 and the text "4" as 4.
    LoadLocalPreferences();
    ASSERT_EQ(xHighScores().size(), 3);
    EXPECT_EQ(xHighScores()[0]->Name, QStringLiteral("Already here"));
    EXPECT_EQ(xHighScores()[1]->Name, QStringLiteral("Ann"));
    EXPECT_EQ(xHighScores()[1]->Score, 0);
    EXPECT_EQ(xHighScores()[2]->Score, 3);
    EXPECT_EQ(xHighScores()[2]->LevelID, 4);
}

// Two halves: first, records added after the last Save are lost with the run while the saved ones
// stay; second, saving an empty table takes the key out of the file.
TEST_F(HighScores, AnEmptyTableRemovesTheKeyAndARunWithoutSaveLeavesTheLastOne) {
    CorePreferences::Load();
    xHighScores().append(Record(QStringLiteral("Kept"), 50, 2));
    ASSERT_TRUE(CorePreferences::Save());
    xHighScores().append(Record(QStringLiteral("Lost with the crash"), 60, 3));
    Restart(); // no Save: the run ended at once
    // Takes the unsaved record out of memory, so the single record found after Load can only come
    // from the file.
    xHighScores().clear();
    CorePreferences::SetLocalPreferencesHooks(Hooks());
    CorePreferences::Load();
    ASSERT_EQ(xHighScores().size(), 1);
    EXPECT_EQ(xHighScores()[0]->Name, QStringLiteral("Kept"));

    xHighScores().clear();
    ASSERT_TRUE(SaveLocalPreferences());
    // OnDisk gives an optional, and a stored empty list would still fill it. The check passes only
    // if the key itself is gone.
    EXPECT_FALSE(OnDisk(K("HighScores")));
}

TEST_F(HighScores, ASaveBeforeACompletedLoadNeverEmptiesTheStoredTable) {
    // The file is put there directly and Load is never called, so the table in memory does not
    // stand for what is stored. Save has to refuse instead of treating the empty list as a cleared
    // table.
    WriteFile(UserFile(), Framework::PreferencesFormat::Encode(
                              {{K("HighScores"), QVariantList{QVariantMap{{K("Name"), QStringLiteral("Ann")}}}}}));
    // A start-up that failed before loading: the table in memory is empty.
    EXPECT_FALSE(CorePreferences::Save());
    EXPECT_EQ(OnDisk(K("HighScores"))->toList().size(), 1);
}

// Stored tables that loading cannot take whole: what it leaves out would be
// gone after the next save, so the file as it was is kept in a dated copy and
// the player is told once.
struct TableCase {
    // Becomes part of the test's name, where googletest accepts only letters, digits and
    // underscores, and must differ from the other cases.
    const char* name;
    QVariant stored;
    int loaded;        // records in the table after loading
    bool unusable;     // whether something is left out
};

// Googletest finds this by argument lookup when it reports a parameter. Without it a failure would
// show the bytes of the struct.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// A well-formed record to place beside unusable entries, so a case shows that its good neighbour
// is still loaded.
const QVariantMap kAnn{{K("Name"), QStringLiteral("Ann")}, {K("Score"), 10}, {K("LevelID"), 2}};

class StoredTables : public HighScores, public testing::WithParamInterface<TableCase> {};

TEST_P(StoredTables, ThatCannotBeLoadedWholeAreKeptAndReported) {
    // MusicEnabled is stored as false because its default is true. If trouble with the table made
    // the other settings fall back, the check further down would see true.
    WriteFile(UserFile(), Framework::PreferencesFormat::Encode({{K("HighScores"), GetParam().stored},
                                                                {K("MusicEnabled"), false}}));
    // Must be read before Load, since the kept copy is compared with it byte for byte.
    const QByteArray before = ReadFile(UserFile());
    CorePreferences::Load();
    EXPECT_EQ(xHighScores().size(), GetParam().loaded);

    const QStringList copies = FilesStartingWith(UserFolder(), QStringLiteral("preferences.json.damaged-"));
    if (!GetParam().unusable) {
        EXPECT_TRUE(copies.isEmpty());
        EXPECT_TRUE(Notices().isEmpty());
        return;
    }
    // An assertion that stops the test, because copies[0] is used right after it. The same goes
    // for the count of notices.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(ReadFile(UserFolder() + u'/' + copies[0]), before) << "the table as it was";
    ASSERT_EQ(Notices().size(), 1);
    EXPECT_EQ(Headline(Notices()[0]),
              QStringLiteral("Some of your settings or high scores could not be read and were reset."));
    EXPECT_TRUE(Notices()[0].contains(UserFolder() + u'/' + copies[0]));
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue(K("MusicEnabled"))) << "the other settings stay";

    // The second half saves the table as loaded and starts again. What was left out is no longer
    // in the file, so this Load has nothing to report and makes no second copy.
    ASSERT_TRUE(CorePreferences::Save());
    xHighScores().clear();
    Restart();
    CorePreferences::SetLocalPreferencesHooks(Hooks());
    CorePreferences::Load();
    EXPECT_EQ(xHighScores().size(), GetParam().loaded);
    EXPECT_TRUE(Notices().isEmpty()) << "what was saved loads whole";
    EXPECT_EQ(FilesStartingWith(UserFolder(), QStringLiteral("preferences.json.damaged-")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    HighScores, StoredTables,
    testing::Values(
        TableCase{"wellFormed",
                  QVariantList{kAnn, QVariantMap{{K("Score"), 3.0}, {K("LevelID"), QStringLiteral("4")}}}, 2, false},
        TableCase{"notAList", kAnn, 0, true},
        TableCase{"aTextAmongTheRecords", QVariantList{kAnn, QStringLiteral("stray")}, 1, true},
        TableCase{"aListInsideTheList", QVariantList{QVariantList{kAnn}, kAnn}, 1, true},
        TableCase{"aScoreThatIsNoNumber", QVariantList{QVariantMap{{K("Name"), QStringLiteral("Bo")}, {K("Score"), QStringLiteral("lots")}}}, 1, true},
        TableCase{"aLevelThatIsADictionary", QVariantList{QVariantMap{{K("LevelID"), QVariantMap{}}}}, 1, true},
        TableCase{"aNameThatIsData", QVariantList{QVariantMap{{K("Name"), QByteArray("Ann")}}}, 1, true},
        TableCase{"aScoreBeyond32Bits", QVariantList{QVariantMap{{K("Score"), qlonglong(1) << 40}}}, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The two faults are found at different stages, one while the file is decoded and one while the
// table is filled, yet a single Load may give only one notice and one copy.
TEST_F(HighScores, AFileWithSeveralKindsOfDamageIsReportedOnce) {
    // A value the file format cannot read, and a record of the wrong kind.
    WriteFile(UserFile(), R"({"values":{"MusicEnabled":{"boolean":"no"},"HighScores":{"array":[)"
                          R"({"dictionary":{"Name":{"string":"Ann"},"Score":{"integer":10}}},{"string":"stray"}]}}})");
    CorePreferences::Load();
    ASSERT_EQ(xHighScores().size(), 1);
    EXPECT_EQ(xHighScores()[0]->Name, QStringLiteral("Ann"));
    EXPECT_EQ(Notices().size(), 1);
    EXPECT_EQ(FilesStartingWith(UserFolder(), QStringLiteral("preferences.json.damaged-")).size(), 1);
}

// A quit on a full disk: everything stored stays as it was, settings and
// scores, and the player is told; nothing reports success.
TEST_F(HighScores, AQuitOnAFullDiskKeepsEverythingStoredAndSaysSo) {
    CorePreferences::Load();
    ASSERT_TRUE(CorePreferences::SetPrefsValue(K("MusicEnabled"), false));
    // This has to reach the file by itself. The only Save in this test fails, and Ann is still
    // expected after the restart.
    ASSERT_TRUE(AdmitHighScore(Record(QStringLiteral("Ann"), 100, 3), nullptr));
    const QByteArray before = ReadFile(UserFile());
    // This record exists only in memory and makes the next file longer than the present one, which
    // is what runs into the limit below.
    xHighScores().append(Record(QStringLiteral("Bo"), 90, 2));
    // Starts as true, so the check for false can pass only through the answer of Save.
    bool saved = true;
    {
        // The limit equals the present file size: the old content would fit, but not the table
        // with Bo added. The object lives only in this block, apart from the checks and the
        // restart that follow.
        FileSizeLimit full(before.size());
        ASSERT_TRUE(full.Set());
        saved = CorePreferences::Save();
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(UserFile()), before);
    ASSERT_EQ(Notices().size(), 1);
    EXPECT_EQ(Headline(Notices()[0]), QStringLiteral("Your settings and high scores could not be saved."));

    Restart();
    xHighScores().clear();
    CorePreferences::SetLocalPreferencesHooks(Hooks());
    CorePreferences::Load();
    EXPECT_FALSE(CorePreferences::GetPrefsBoolValue(K("MusicEnabled")));
    ASSERT_EQ(xHighScores().size(), 1);
    EXPECT_EQ(xHighScores()[0]->Name, QStringLiteral("Ann"));
}

// Two copies of Merivane share one table: what one stores while the other
// runs is never written over. "Another copy" is what it leaves on the disk.
struct Score {
    const char* name;
    int score;
};

// The kind decides which of the other fields are read; ClearScores and Quit use none of them.
struct Step {
    enum Kind { OtherCopyStores, Admit, ClearScores, Quit } kind;
    QList<Score> table;  // OtherCopyStores: the table it leaves
    Score admitted{};    // Admit: the new record ...
    int makesRoom = -1;  // ... and the score of the record that makes room for it (-1: none)
};

Step OtherCopy(const QList<Score>& table) { return {Step::OtherCopyStores, table, {}, -1}; }
Step Admitted(Score score, int makesRoom = -1) { return {Step::Admit, {}, score, makesRoom}; }
const Step kClearScores{Step::ClearScores, {}, {}, -1};
const Step kQuit{Step::Quit, {}, {}, -1};

// The steps run in order on one table in memory and one file. At the end both must match the
// expected table, order included.
struct TwoCopiesCase {
    const char* name;
    // Written to the file before this copy loads, so both copies begin with the same records.
    QList<Score> atStart;
    QList<Step> steps;
    QList<Score> stored;  // the table on the disk at the end
};

void PrintTo(const TwoCopiesCase& c, std::ostream* os) { *os << c.name; }

// Builds the dictionaries a save would leave in the file. The level is a fixed 1, as in the Admit
// step, because these cases compare names and scores only.
QVariantList StoredForm(const QList<Score>& table) {
    QVariantList list;
    for (const Score& s : table)
        list.append(QVariantMap{{K("Name"), QString::fromLatin1(s.name)}, {K("Score"), s.score}, {K("LevelID"), 1}});
    return list;
}

// Score has no equality operator, and comparing its char pointers would compare addresses. Pairs
// with a QString can be compared by content.
QList<QPair<QString, int>> Pairs(const QList<Score>& table) {
    QList<QPair<QString, int>> pairs;
    for (const Score& s : table) pairs.append({QString::fromLatin1(s.name), s.score});
    return pairs;
}

// A missing key gives an empty list, which is how an emptied table is stored, so it can be
// compared with an expected table without records.
QList<QPair<QString, int>> StoredPairs(const std::optional<QVariant>& stored) {
    QList<QPair<QString, int>> pairs;
    if (!stored) return pairs;
    for (const QVariant& item : stored->toList())
        pairs.append({item.toMap().value(K("Name")).toString(), item.toMap().value(K("Score")).toInt()});
    return pairs;
}

// Scores go down in tens: from 100, a count of 10 ends at 10, a count of 9 at 20 and a count of 8
// at 30.
QList<Score> Descending(const char* name, int from, int count) {
    QList<Score> table;
    for (int i = 0; i < count; ++i) table.append({name, from - 10 * i});
    return table;
}

class TwoCopies : public HighScores, public testing::WithParamInterface<TwoCopiesCase> {
protected:
    // Another copy's save: the whole file replaced at once, as it writes it.
    void OtherCopyStores(const QList<Score>& table) {
        // Starts from the file as it is at this moment, so that only the high scores change and
        // other stored values stay.
        QVariantMap values = Framework::PreferencesFormat::Decode(ReadFile(UserFile())).values;
        // An empty table is stored by leaving the key out, just as this copy's own save does it.
        if (table.isEmpty())
            values.remove(K("HighScores"));
        else
            values.insert(K("HighScores"), StoredForm(table));
        WriteFile(UserFile(), Framework::PreferencesFormat::Encode(values));
    }
};

TEST_P(TwoCopies, NeverWriteOverWhatTheOtherStored) {
    OtherCopyStores(GetParam().atStart);
    CorePreferences::Load();
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::OtherCopyStores: OtherCopyStores(step.table); break;
        case Step::Admit: {
            // Stays null when no record has to make room.
            std::shared_ptr<MRVHighScore> room;
            // Searches this copy's list, which has not yet seen what the other copy stored. In the
            // full-table case the record with score 10 is still found here although the file no
            // longer has it.
            for (const auto& record : xHighScores())
                if (record->Score == step.makesRoom) room = record;
            ASSERT_TRUE(step.makesRoom < 0 || room) << "no record of " << step.makesRoom << " to make room";
            ASSERT_TRUE(AdmitHighScore(Record(QString::fromLatin1(step.admitted.name), step.admitted.score, 1), room));
            break;
        }
        case Step::ClearScores: ASSERT_TRUE(ClearHighScores()); break;
        // Save also brings the other copy's records into this list: in the case where this copy
        // only quits, Bo is in the file alone before this step and in xHighScores() after it.
        case Step::Quit: ASSERT_TRUE(CorePreferences::Save()); break;
        }
    }
    EXPECT_EQ(StoredPairs(OnDisk(K("HighScores"))), Pairs(GetParam().stored));
    QList<QPair<QString, int>> shown;
    for (const auto& record : xHighScores()) shown.append({record->Name, record->Score});
    EXPECT_EQ(shown, Pairs(GetParam().stored)) << "this copy now shows the stored table";
}

// The full-table case starts with 100 down to 10. The other copy replaces 10 by Bo 95, then this
// copy replaces 10 by Cy 55. Together that is nine old records, Bo and Cy, one more than ten, so
// the lowest, 20, goes as well and 100 down to 30, Bo and Cy remain. New records stand at the end
// and are not sorted in: Bo 95 comes after Old 30.
INSTANTIATE_TEST_SUITE_P(
    HighScores, TwoCopies,
    testing::Values(
        TwoCopiesCase{"aScoreStoredMeanwhileStaysWhenThisCopyAdmitsOne",
                      {{"Ann", 100}},
                      {OtherCopy({{"Ann", 100}, {"Bo", 90}}), Admitted({"Cy", 80}), kQuit},
                      {{"Ann", 100}, {"Bo", 90}, {"Cy", 80}}},
        TwoCopiesCase{"aScoreStoredMeanwhileStaysWhenThisCopyQuits",
                      {{"Ann", 100}},
                      {OtherCopy({{"Ann", 100}, {"Bo", 90}}), kQuit},
                      {{"Ann", 100}, {"Bo", 90}}},
        // Both copies admitted a score into the same full table, each
        // removing the same lowest record: the ten best stay.
        TwoCopiesCase{"twoAdmissionsIntoOneFullTableKeepTheTenBest",
                      Descending("Old", 100, 10),
                      {OtherCopy(Descending("Old", 100, 9) + QList<Score>{{"Bo", 95}}), Admitted({"Cy", 55}, 10),
                       kQuit},
                      Descending("Old", 100, 8) + QList<Score>{{"Bo", 95}, {"Cy", 55}}},
        // Clear Scores empties the table as it is stored at that moment,
        // another copy's scores of before included; what another copy
        // stores after it stays, also through this copy's quit.
        TwoCopiesCase{"clearScoresEmptiesTheStoredTableAndKeepsWhatComesLater",
                      {{"Ann", 100}},
                      {OtherCopy({{"Ann", 100}, {"Bo", 90}}), kClearScores, OtherCopy({{"Cy", 70}}), kQuit},
                      {{"Cy", 70}}},
        // The other copy's Clear Scores holds against this copy's later save.
        TwoCopiesCase{"aTableTheOtherCopyClearedIsNotBroughtBack",
                      {{"Ann", 100}, {"Bo", 90}},
                      {OtherCopy({}), Admitted({"Cy", 80}), kQuit},
                      {{"Cy", 80}}}),
    [](const auto& info) { return std::string(info.param.name); });

// LevelID is not touched after the copy is made, so the 2 shows that the value was carried over.
// The original's old name and score show that the two share no state.
TEST(MRVHighScoreRecord, DuplicateIsIndependent) {
    const auto original = Record(QStringLiteral("Ann"), 10, 2);
    const auto copy = original->duplicateMe();
    copy->Name = QStringLiteral("Bo");
    copy->Score = 11;
    EXPECT_EQ(original->Name, QStringLiteral("Ann"));
    EXPECT_EQ(original->Score, 10);
    EXPECT_EQ(copy->LevelID, 2);
}

} // namespace
