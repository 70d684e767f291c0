// The game's music, sound effects and score hand-over, on SDL's dummy driver.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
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
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        ASSERT_TRUE(mSupport.isValid());
        QDir(mSupport.path()).mkpath(QStringLiteral("Music"));
        QDir(mSupport.path()).mkpath(QStringLiteral("Sound FX"));
        Framework::Paths::SetSupportFolder(mSupport.path());
        LocalPreferences::InstallHooks();
        CorePreferences::Load();
        CoreEngine::sndVedoSplat() = nullptr;
        CoreEngine::sndPresentSaved() = nullptr;
    }
    void Ship(const QString& relative) {
        ASSERT_TRUE(QFile::copy(TestEnvironment::SourceDir() + "/resources/" + relative, File(relative)));
    }
    void Damage(const QString& relative) {
        QFile file(File(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("RIFF but nothing after it");
    }
    QString File(const QString& relative) const { return mSupport.path() + u'/' + relative; }

    static QString Playing() {
        const auto& movie = CoreEngine::MusicPlayer().Movie();
        return movie && CoreEngine::MusicPlayer().IsPlaying() ? QFileInfo(movie->Path()).fileName() : QString();
    }

    QTemporaryDir mSupport;
};

// --- Music ---

TEST_F(CoreEngineTest, ATuneIsReallyMixedLoopingInTheSharedPlayer) {
    Ship(QStringLiteral("Music/dodira.mid"));
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    EXPECT_EQ(Playing(), QStringLiteral("dodira.mid"));
    EXPECT_EQ(CoreEngine::MusicPlayer().Movie()->Path(), File(QStringLiteral("Music/dodira.mid")));
    EXPECT_TRUE(CoreEngine::MusicPlayer().Looping());
    EXPECT_TRUE(AudioProbe::HeardSomething());
}

TEST_F(CoreEngineTest, EveryCallStartsItsTuneAfreshEvenTheOnePlaying) {
    Ship(QStringLiteral("Music/dodira.mid"));
    Ship(QStringLiteral("Music/hollyjol.mid"));
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    const Framework::MoviePtr first = CoreEngine::MusicPlayer().Movie();
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    EXPECT_NE(CoreEngine::MusicPlayer().Movie(), first) << "reloaded, so it starts from its beginning";
    EXPECT_EQ(Playing(), QStringLiteral("dodira.mid"));
    CoreEngine::LoadMusic(QStringLiteral("hollyjol.mid"));
    EXPECT_EQ(Playing(), QStringLiteral("hollyjol.mid"));
}

TEST_F(CoreEngineTest, AMissingTuneIsLoggedAlwaysAndTheMusicGoesOn) {
    Ship(QStringLiteral("Music/dodira.mid"));
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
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
    Framework::LogCapture log;
    CoreEngine::LoadMusic(QStringLiteral("itsbegin.mid"));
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
    CoreEngine::LoadMusic(QStringLiteral("missing.mid"));
    EXPECT_EQ(Playing(), QStringLiteral("dodira.mid")) << "the music playing goes on";
    EXPECT_TRUE(log.Lines().isEmpty());

    CoreEngine::MusicPlayer().SetMovie(nullptr);
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    EXPECT_EQ(Playing(), QString()) << "and nothing starts";
}

TEST_F(CoreEngineTest, AnEmptyNameStopsTheMusicWhateverTheSetting) {
    Ship(QStringLiteral("Music/dodira.mid"));
    for (const bool enabled : {true, false}) {
        ASSERT_TRUE(CorePreferences::SetPrefsValue(kMusicEnabled, true));
        CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
        ASSERT_EQ(Playing(), QStringLiteral("dodira.mid"));
        ASSERT_TRUE(CorePreferences::SetPrefsValue(kMusicEnabled, enabled));
        CoreEngine::LoadMusic(QString());
        EXPECT_FALSE(CoreEngine::MusicPlayer().IsPlaying()) << "MusicEnabled " << enabled;
        EXPECT_EQ(CoreEngine::MusicPlayer().Movie(), nullptr);
    }
}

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
        sound->Stop();
    }
}

TEST_F(CoreEngineTest, AnEffectMissingFromOneSupportFolderIsTakenFromTheNext) {
    QTemporaryDir next;
    ASSERT_TRUE(next.isValid());
    ASSERT_TRUE(QDir(next.path()).mkpath(QStringLiteral("Sound FX")));
    const QString shipped = TestEnvironment::SourceDir() + QStringLiteral("/resources/Sound FX/");
    Ship(QStringLiteral("Sound FX/sndVedoSplat.wav"));
    ASSERT_TRUE(QFile::copy(shipped + "sndVedoSplat.wav", next.path() + "/Sound FX/sndVedoSplat.wav"));
    ASSERT_TRUE(QFile::copy(shipped + "sndPresentSaved.wav", next.path() + "/Sound FX/sndPresentSaved.wav"));
    FolderItemExtension::FileServices services;
    services.supportFolders = [places = QStringList{mSupport.path(), next.path()}] { return places; };
    FolderItemExtension::SetFileServices(services);
    ASSERT_TRUE(CoreEngine::LoadSoundFX());
    EXPECT_EQ(CoreEngine::sndVedoSplat()->Path(), File(QStringLiteral("Sound FX/sndVedoSplat.wav")));
    EXPECT_EQ(CoreEngine::sndPresentSaved()->Path(),
              next.filePath(QStringLiteral("Sound FX/sndPresentSaved.wav")));
}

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
        ASSERT_EQ(log.Lines().size(), 1);
        EXPECT_TRUE(log.Lines().first().startsWith(QLatin1String("Sound effect not loaded: ")));
        EXPECT_TRUE(log.Lines().first().contains(QLatin1String(c.logged))) << log.Lines().first().toStdString();
    }
}

// --- Score hand-over ---

TEST_F(CoreEngineTest, AFinishedScoreIsLoggedWithItsLevel) {
    const struct {
        std::int32_t score, level;
        const char* line;
    } cases[] = {{1234, 3, "Finished game: score 1234, level 3"},
                 {1, 1, "Finished game: score 1, level 1"},
                 {2147483647, 7, "Finished game: score 2147483647, level 7"}};
    for (const auto& c : cases) {
        Framework::LogCapture log;
        CoreEngine::HandleNewsScore(c.score, c.level);
        EXPECT_EQ(log.Lines(), QStringList{QString::fromLatin1(c.line)});
    }
}

} // namespace
