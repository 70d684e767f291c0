// The game's music (in the title window's player), its sound effects, on
// SDL's dummy driver, and the rule that admits a finished score to the table.
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
#include "game/wndMain.h"
#include "platform/audio/Audio.h"
#include "platform/system/Paths.h"
#include "platform/system/SystemLog.h"
#include "support/FolderItemExtension.h"
#include "harness/AudioProbe.h"
#include "harness/CorePreferencesFixture.h"
#include "harness/TestEnvironment.h"

namespace {

const QString kMusicEnabled = QStringLiteral("MusicEnabled");

// A support folder of its own, filled from the shipped files as a test needs.
class CoreEngineTest : public CorePreferencesFixture {
protected:
    // The order matters: the folders exist before Paths is pointed at them, and the preferences
    // hooks are in place before Load runs.
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        ASSERT_TRUE(mSupport.isValid());
        QDir(mSupport.path()).mkpath(QStringLiteral("Music"));
        QDir(mSupport.path()).mkpath(QStringLiteral("Sound FX"));
        Framework::Paths::SetSupportFolder(mSupport.path());
        CorePreferences::SetLocalPreferencesHooks(LocalPreferences::Hooks());
        CorePreferences::Load();
        // The effects live in CoreEngine and not in this fixture, so one loaded by an earlier test
        // would still be there and make a failed load look like a success.
        CoreEngine::sndVedoSplat() = nullptr;
        CoreEngine::sndPresentSaved() = nullptr;
        // The music plays in the title window, made but not shown.
        mTitle = new wndMain;
        mTitle->Constructor();
    }
    // mTitle is a QPointer and becomes null when its window is deleted, so a test may delete the
    // window itself; the delete here then does nothing.
    void TearDown() override {
        delete mTitle.data();
        CorePreferencesFixture::TearDown();
    }
    // QFile::copy refuses to overwrite, so a file can be shipped only once unless it is removed
    // first. The assertion ends this helper alone; the calling test runs on, though marked as
    // failed.
    void Ship(const QString& relative) {
        ASSERT_TRUE(QFile::copy(TestEnvironment::SourceDir() + "/resources/" + relative, File(relative)));
    }
    // Leaves a file that exists and starts like a RIFF file but has no usable content, so that
    // loading fails on decoding and not on a missing file. Opening for writing replaces what was
    // there, and the file is closed when the helper returns.
    void Damage(const QString& relative) {
        QFile file(File(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF but nothing after it");
    }
    QString File(const QString& relative) const { return mSupport.path() + u'/' + relative; }

    // Gives the bare file name, or an empty string both when no movie is set and when one is set
    // but not playing. It dereferences MusicPlayer, so it must not be called once the title window
    // is gone.
    static QString Playing() {
        const auto& movie = CoreEngine::MusicPlayer()->Movie();
        return movie && CoreEngine::MusicPlayer()->IsPlaying() ? QFileInfo(movie->Path()).fileName() : QString();
    }

    QTemporaryDir mSupport;
    QPointer<wndMain> mTitle;
};

// --- Music ---

TEST_F(CoreEngineTest, ATuneIsReallyMixedLoopingInTheSharedPlayer) {
    Ship(QStringLiteral("Music/dodira.mid"));
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    EXPECT_EQ(Playing(), QStringLiteral("dodira.mid"));
    // Playing gives only the file name; the full path shows that the tune came from the Music
    // folder of this test's support folder.
    EXPECT_EQ(CoreEngine::MusicPlayer()->Movie()->Path(), File(QStringLiteral("Music/dodira.mid")));
    EXPECT_TRUE(CoreEngine::MusicPlayer()->Looping());
    EXPECT_TRUE(AudioProbe::HeardSomething());
}

TEST_F(CoreEngineTest, EveryCallStartsItsTuneAfreshEvenTheOnePlaying) {
    Ship(QStringLiteral("Music/dodira.mid"));
    Ship(QStringLiteral("Music/hollyjol.mid"));
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    // Kept so that the two loads can be told apart by object: the file name is the same both
    // times, so Playing alone could not show a reload.
    const Framework::MoviePtr first = CoreEngine::MusicPlayer()->Movie();
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    EXPECT_NE(CoreEngine::MusicPlayer()->Movie(), first) << "reloaded, so it starts from its beginning";
    EXPECT_EQ(Playing(), QStringLiteral("dodira.mid"));
    CoreEngine::LoadMusic(QStringLiteral("hollyjol.mid"));
    EXPECT_EQ(Playing(), QStringLiteral("hollyjol.mid"));
}

TEST_F(CoreEngineTest, AMissingTuneIsLoggedAlwaysAndTheMusicGoesOn) {
    Ship(QStringLiteral("Music/dodira.mid"));
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    // Makes sure the debug setting is off, so that the line logged below cannot depend on it.
    ASSERT_FALSE(CorePreferences::GetPrefsBoolValue(QStringLiteral("ShowDebugMenu")));
    Framework::LogCapture log;
    CoreEngine::LoadMusic(QStringLiteral("letitsno.mid"));
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("Music file missing: letitsno.mid")});
    EXPECT_EQ(Playing(), QStringLiteral("dodira.mid"));
}

TEST_F(CoreEngineTest, ATuneThatCannotBePlayedIsLoggedAndTheMusicGoesOn) {
    Ship(QStringLiteral("Music/dodira.mid"));
    Damage(QStringLiteral("Music/itsbegin.mid"));
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    // Created after the first tune has loaded, so it holds only the lines of the load being
    // tested.
    Framework::LogCapture log;
    CoreEngine::LoadMusic(QStringLiteral("itsbegin.mid"));
    // The message goes on with details this test leaves open, so only its beginning and the file
    // name are checked.
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines().first().startsWith(QLatin1String("Music file cannot be played: ")));
    EXPECT_TRUE(log.Lines().first().contains(QLatin1String("itsbegin.mid")));
    EXPECT_EQ(Playing(), QStringLiteral("dodira.mid"));
}

TEST_F(CoreEngineTest, WithMusicOffANameChangesNothingAndLogsNothing) {
    Ship(QStringLiteral("Music/dodira.mid"));
    Ship(QStringLiteral("Music/deckpw.mid"));
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    ASSERT_TRUE(CorePreferences::SetPrefsValue(kMusicEnabled, false));
    Framework::LogCapture log;
    CoreEngine::LoadMusic(QStringLiteral("deckpw.mid"));
    // This file does not exist, yet no missing-file line may appear: with music off, a name must
    // be dropped without any report about its file.
    CoreEngine::LoadMusic(QStringLiteral("missing.mid"));
    EXPECT_EQ(Playing(), QStringLiteral("dodira.mid")) << "the music playing goes on";
    EXPECT_TRUE(log.Lines().isEmpty());

    // With the player emptied, the second half tells "nothing starts" apart from "the old tune
    // goes on", which the first half could not do.
    CoreEngine::MusicPlayer()->SetMovie(nullptr);
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    EXPECT_EQ(Playing(), QString()) << "and nothing starts";
}

TEST_F(CoreEngineTest, AnEmptyNameStopsTheMusicWhateverTheSetting) {
    Ship(QStringLiteral("Music/dodira.mid"));
    for (const bool enabled : {true, false}) {
        // Music has to be on for the tune to start at all, so each round switches it on first and
        // sets the value under test only once the tune plays.
        ASSERT_TRUE(CorePreferences::SetPrefsValue(kMusicEnabled, true));
        CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
        ASSERT_EQ(Playing(), QStringLiteral("dodira.mid"));
        ASSERT_TRUE(CorePreferences::SetPrefsValue(kMusicEnabled, enabled));
        CoreEngine::LoadMusic(QString());
        EXPECT_FALSE(CoreEngine::MusicPlayer()->IsPlaying()) << "MusicEnabled " << enabled;
        // Stopping also takes the movie out of the player; it is not merely paused.
        EXPECT_EQ(CoreEngine::MusicPlayer()->Movie(), nullptr);
    }
}

// The setting is looked at anew on each call: after being off, it needs only to be switched on for
// the next LoadMusic to start a tune.
TEST_F(CoreEngineTest, MusicSwitchedBackOnStartsAgain) {
    Ship(QStringLiteral("Music/dodira.mid"));
    ASSERT_TRUE(CorePreferences::SetPrefsValue(kMusicEnabled, false));
    CoreEngine::LoadMusic(QString());
    ASSERT_TRUE(CorePreferences::SetPrefsValue(kMusicEnabled, true));
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    EXPECT_EQ(Playing(), QStringLiteral("dodira.mid"));
}

// --- Sound effects ---

TEST_F(CoreEngineTest, BothEffectsLoadAndReallyPlay) {
    Ship(QStringLiteral("Sound FX/sndVedoSplat.wav"));
    Ship(QStringLiteral("Sound FX/sndPresentSaved.wav"));
    Framework::LogCapture log;
    ASSERT_TRUE(CoreEngine::LoadSoundFX());
    EXPECT_TRUE(log.Lines().isEmpty());
    ASSERT_TRUE(CoreEngine::sndVedoSplat() && CoreEngine::sndPresentSaved());
    EXPECT_EQ(CoreEngine::sndVedoSplat()->Path(), File(QStringLiteral("Sound FX/sndVedoSplat.wav")));
    EXPECT_EQ(CoreEngine::sndPresentSaved()->Path(), File(QStringLiteral("Sound FX/sndPresentSaved.wav")));
    for (const auto& sound : {CoreEngine::sndVedoSplat(), CoreEngine::sndPresentSaved()}) {
        sound->Play();
        EXPECT_TRUE(sound->IsPlaying());
        EXPECT_TRUE(AudioProbe::HeardSomething()) << sound->Path().toStdString();
        // Silences the first effect, so that the sound heard in the second round can only come
        // from the second effect.
        sound->Stop();
    }
}

// The first folder holds only the splat, the second holds both files. The splat's path shows that
// the earlier folder wins, and the other path shows that the search is made for each file
// separately, not once for both.
TEST_F(CoreEngineTest, AnEffectMissingFromOneSupportFolderIsTakenFromTheNext) {
    QTemporaryDir next;
    ASSERT_TRUE(next.isValid());
    ASSERT_TRUE(QDir(next.path()).mkpath(QStringLiteral("Sound FX")));
    const QString shipped = TestEnvironment::SourceDir() + QStringLiteral("/resources/Sound FX/");
    Ship(QStringLiteral("Sound FX/sndVedoSplat.wav"));
    ASSERT_TRUE(QFile::copy(shipped + "sndVedoSplat.wav", next.path() + "/Sound FX/sndVedoSplat.wav"));
    ASSERT_TRUE(QFile::copy(shipped + "sndPresentSaved.wav", next.path() + "/Sound FX/sndPresentSaved.wav"));
    FolderItemExtension::FileServices services;
    // The list is captured by value, so the callback owns its copy and does not depend on the
    // temporary it was built from.
    services.supportFolders = [places = QStringList{mSupport.path(), next.path()}] { return places; };
    FolderItemExtension::SetFileServices(services);
    ASSERT_TRUE(CoreEngine::LoadSoundFX());
    EXPECT_EQ(CoreEngine::sndVedoSplat()->Path(), File(QStringLiteral("Sound FX/sndVedoSplat.wav")));
    EXPECT_EQ(CoreEngine::sndPresentSaved()->Path(),
              next.filePath(QStringLiteral("Sound FX/sndPresentSaved.wav")));
}

// The splat is loaded first. If it fails, the present sound stays null even though its file is
// there; if only the present sound fails, the splat stays loaded. A false result therefore does
// not mean that both effects are null.
TEST_F(CoreEngineTest, TheFirstBadEffectEndsTheLoadingWithItsReason) {
    struct Case {
        const char* name;
        bool splatShipped, splatDamaged, presentShipped;
        bool splatLoaded, presentLoaded;
        const char* logged;
    } cases[] = {
        {"splat missing", false, false, true, false, false, "sndVedoSplat.wav"},
        {"splat damaged", false, true, true, false, false, "sndVedoSplat.wav"},
        {"present missing", true, false, false, true, false, "sndPresentSaved.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files and loaded effects from the previous case are removed first; Ship could not copy
        // over a file left behind, and a stale effect would pass for a new one.
        for (const char* file : {"Sound FX/sndVedoSplat.wav", "Sound FX/sndPresentSaved.wav"})
            QFile::remove(File(QString::fromLatin1(file)));
        if (c.splatShipped) Ship(QStringLiteral("Sound FX/sndVedoSplat.wav"));
        if (c.splatDamaged) Damage(QStringLiteral("Sound FX/sndVedoSplat.wav"));
        if (c.presentShipped) Ship(QStringLiteral("Sound FX/sndPresentSaved.wav"));
        CoreEngine::sndVedoSplat() = nullptr;
        CoreEngine::sndPresentSaved() = nullptr;
        Framework::LogCapture log;
        EXPECT_FALSE(CoreEngine::LoadSoundFX());
        EXPECT_EQ(CoreEngine::sndVedoSplat() != nullptr, c.splatLoaded);
        EXPECT_EQ(CoreEngine::sndPresentSaved() != nullptr, c.presentLoaded) << "the second is not looked at";
        // One line only, for the effect that ended the loading, even in the cases where the other
        // was never tried.
        ASSERT_EQ(log.Lines().size(), 1);
        EXPECT_TRUE(log.Lines().first().startsWith(QLatin1String("Sound effect not loaded: ")));
        EXPECT_TRUE(log.Lines().first().contains(QLatin1String(c.logged))) << log.Lines().first().toStdString();
    }
}

// --- Music without a title window ---

TEST_F(CoreEngineTest, WithoutATitleWindowNoTunePlaysAndNothingBreaks) {
    // The tune is there, so neither the silence nor the empty log can be put down to a missing
    // file.
    Ship(QStringLiteral("Music/dodira.mid"));
    delete mTitle.data();
    EXPECT_EQ(CoreEngine::MusicPlayer(), nullptr);
    Framework::LogCapture log;
    EXPECT_NO_THROW(CoreEngine::LoadMusic(QStringLiteral("dodira.mid")));
    EXPECT_NO_THROW(CoreEngine::LoadMusic(QString()));
    EXPECT_TRUE(log.Lines().isEmpty());
}

// The tune is started by configureControls, without the window being shown. MusicIsPlaying has to
// follow the player both ways: true once the tune starts and false after the empty name stops it.
TEST_F(CoreEngineTest, TheTitleWindowsPlayerPlaysBeforeItIsShownAndTellsWhenItStops) {
    Ship(QStringLiteral("Music/dodira.mid"));
    ASSERT_FALSE(mTitle->isVisible());
    EXPECT_FALSE(mTitle->MusicIsPlaying);
    mTitle->configureControls();
    EXPECT_EQ(Playing(), QStringLiteral("dodira.mid"));
    EXPECT_TRUE(mTitle->MusicIsPlaying);
    CoreEngine::LoadMusic(QString());
    EXPECT_FALSE(mTitle->MusicIsPlaying);
}

// --- Admission of a finished score ---

std::shared_ptr<MRVHighScore> Record(std::int32_t score, std::int32_t level) {
    auto record = std::make_shared<MRVHighScore>();
    record->Name = QStringLiteral("Player %1").arg(score);
    record->Score = score;
    record->LevelID = level;
    return record;
}

// The order of the table's records matters, because leaves is an index into it and ties are
// settled by position.
struct AdmissionCase {
    const char* name;
    std::vector<std::pair<std::int32_t, std::int32_t>> table; // score, level
    std::int32_t score, level;
    bool admitted;
    int leaves; // the index of the record that makes room, or -1
};

// Below ten records every score enters. From ten on, a score is judged against the lowest record,
// the last one if several share that score: a higher score enters, a tie enters only from a higher
// level. With exactly ten, the lowest record leaves either way; with eleven, a higher score
// removes nothing, while a winning tie still replaces the lowest.
TEST(Admission, AScoreEntersTheTableByTheLowestScoreAndItsLastHolder) {
    const std::vector<std::pair<std::int32_t, std::int32_t>> nineAbove = {
        {900, 1}, {800, 2}, {700, 1}, {600, 3}, {550, 1}, {520, 2}, {510, 1}, {505, 1}, {501, 4}};
    // The lowest record, 500 at level 2, sits at index 4 and not at the end, so taking the last
    // entry for the lowest would fail.
    const std::vector<std::pair<std::int32_t, std::int32_t>> ten = {
        {900, 1}, {800, 2}, {700, 1}, {600, 3}, {500, 2}, {550, 1}, {520, 2}, {510, 1}, {505, 1}, {501, 4}};
    const std::vector<std::pair<std::int32_t, std::int32_t>> allThousand(10, {1000, 4});
    // The score 300 stands at index 3 with level 3 and at index 8 with level 2. A 300 from level 3
    // enters because it beats the level 2 at index 8; against index 3 it would only be equal and
    // stay out.
    const std::vector<std::pair<std::int32_t, std::int32_t>> tiesAt4And9 = {
        {900, 1}, {800, 2}, {700, 1}, {300, 3}, {550, 1}, {520, 2}, {510, 1}, {505, 1}, {300, 2}, {400, 1}};
    // The added 450 at level 5 becomes the lowest, at index 10. So 451 enters although ten records
    // are above it, and a 450 from level 6 beats level 5 and takes index 10.
    std::vector<std::pair<std::int32_t, std::int32_t>> eleven = ten;
    eleven.push_back({450, 5});
    const AdmissionCase cases[] = {
        {"an empty table takes any score", {}, 1, 1, true, -1},
        {"fewer than ten take a score above all", {{300, 1}, {200, 2}}, 900, 3, true, -1},
        {"fewer than ten take a score below all", nineAbove, 10, 1, true, -1},
        {"fewer than ten take a tie", {{300, 3}}, 300, 1, true, -1},
        {"ten: a higher score replaces the lowest", ten, 501, 1, true, 4},
        {"ten: a score below the tenth stays out", ten, 499, 7, false, -1},
        {"ten: a tie from a higher level replaces it", ten, 500, 3, true, 4},
        {"ten: a tie from the same level stays out", ten, 500, 2, false, -1},
        {"ten: a tie from a lower level stays out", ten, 500, 1, false, -1},
        {"ten: of two lowest the last one leaves", tiesAt4And9, 301, 1, true, 8},
        {"ten: a tie is judged against the last lowest", tiesAt4And9, 300, 3, true, 8},
        {"ten: not against the first lowest", tiesAt4And9, 300, 2, false, -1},
        {"ten equal: a higher level replaces the tenth", allThousand, 1000, 5, true, 9},
        {"ten equal: an equal level stays out", allThousand, 1000, 4, false, -1},
        {"eleven: a higher score enters, nothing leaves", eleven, 451, 1, true, -1},
        {"eleven: a tie from a higher level replaces the lowest", eleven, 450, 6, true, 10},
        {"eleven: a score below the lowest stays out", eleven, 20, 7, false, -1},
    };
    for (const AdmissionCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::shared_ptr<MRVHighScore>> table;
        for (const auto& [score, level] : c.table) table.append(Record(score, level));
        // A copy of the list of pointers, so the later comparison catches records added, removed
        // or reordered, but not a change inside a record.
        const QList<std::shared_ptr<MRVHighScore>> before = table;
        const CoreEngine::Admission admission = CoreEngine::JudgeScore(table, c.score, c.level);
        EXPECT_EQ(admission.admitted, c.admitted);
        // indexOf compares pointers, so makesRoom must be the very record from the table and not
        // an equal copy. That is also how index 9 can be told from the nine others with the same
        // score and level.
        EXPECT_EQ(admission.makesRoom ? table.indexOf(admission.makesRoom) : -1, c.leaves);
        EXPECT_EQ(table, before) << "judging changes nothing";
    }
}

// Both arguments are integers, so swapping score and level would still compile; the different
// values in each call would reveal it.
TEST(Admission, AScoreThatStaysOutIsThankedWithItsScoreAndLevel) {
    EXPECT_EQ(CoreEngine::NotOnBoardMessage(120, 2),
              QStringLiteral("Thank you for playing Merivane!\n\nUnfortunately, you did not make it to the high score "
                             "board.\n\nYour Score: 120\nLevel: 2"));
    EXPECT_TRUE(CoreEngine::NotOnBoardMessage(1234567, 7).endsWith(QStringLiteral("Your Score: 1234567\nLevel: 7")))
        << "no grouping";
}

} // namespace
