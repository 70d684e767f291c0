// Sounds and tunes on SDL's dummy driver, which mixes in real time: a post-mix
// meter tells whether anything was really mixed. Waits are bounded; nothing
// here measures how long anything takes.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/audio/MoviePlayer.h"
#include "platform/audio/Sound.h"
#include "platform/system/SystemLog.h"
#include "harness/AudioProbe.h"
#include "harness/TestEnvironment.h"

using AudioProbe::Eventually;
using AudioProbe::HeardSomething;

using namespace Framework;

namespace {

QString Resource(const QString& relative) { return TestEnvironment::SourceDir() + "/resources/" + relative; }
QString Splat() { return Resource(QStringLiteral("Sound FX/sndVedoSplat.wav")); }
QString Tune() { return Resource(QStringLiteral("Music/dodira.mid")); }

// A one-note MIDI file: a 50 ms note, then its track ends.
QByteArray ShortMidi() {
    const char track[] = {
        0x00, char(0x90), 72, 127,         // note on at once
        0x05, char(0x80), 72, 0,           // off after 5 ticks (96 ticks = half a second)
        0x01, char(0xff), 0x2f, 0x00,      // end of track
    };
    QByteArray file("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14);
    file += QByteArray("MTrk\0\0\0", 7) + char(sizeof track) + QByteArray(track, sizeof track);
    return file;
}

class AudioTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }
    void TearDown() override {
        Audio::Close();
        Audio::SetSoundFontPath(QString());
        Audio::SetFallbackDriver(QByteArray());
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = mDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir mDir;
};

TEST_F(AudioTest, OpensOnFirstUseOnTheDriverAskedFor) {
    LogCapture log;
    EXPECT_EQ(Audio::Current(), Audio::Output::Closed);
    ASSERT_NE(Sound::Open(Splat()), nullptr);
    EXPECT_EQ(Audio::Current(), Audio::Output::Dummy);
    EXPECT_EQ(Audio::Open(), Audio::Output::Dummy) << "a second opening changes nothing";
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();
}

TEST_F(AudioTest, AnEffectIsReallyMixedAndStops) {
    const SoundPtr splat = Sound::Open(Splat());
    ASSERT_NE(splat, nullptr);
    EXPECT_EQ(splat->Path(), Splat());
    EXPECT_FALSE(splat->IsPlaying());
    splat->Play();
    EXPECT_TRUE(splat->IsPlaying());
    EXPECT_TRUE(HeardSomething());
    splat->Stop();
    EXPECT_FALSE(splat->IsPlaying());
}

TEST_F(AudioTest, PlaysOverlapBeyondTheFirstChannels) {
    const SoundPtr splat = Sound::Open(Splat());
    ASSERT_NE(splat, nullptr);
    for (int i = 0; i < 20; ++i) splat->Play();
    EXPECT_EQ(Mix_Playing(-1), 20) << "every play sounds on a channel of its own";
    splat->Stop();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, ALoopingTuneIsReallyMixedUntilStopped) {
    const MoviePtr tune = Movie::Open(Tune());
    ASSERT_NE(tune, nullptr);
    MoviePlayer player;
    player.SetMovie(tune);
    player.SetLooping(true);
    EXPECT_FALSE(player.IsPlaying());
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(HeardSomething());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    QThread::msleep(100); // lets a block mixed before the stop go by
    Audio::ResetPeak();
    QThread::msleep(300);
    EXPECT_EQ(Audio::PeakSinceReset(), 0) << "nothing is mixed once the tune stopped";
}

TEST_F(AudioTest, OnlyALoopingTuneComesRoundAgain) {
    const MoviePtr blip = Movie::Open(Write(QStringLiteral("blip.mid"), ShortMidi()));
    ASSERT_NE(blip, nullptr);
    // Quiet: a tenth of a second in which nothing louder than a whisper is mixed.
    const auto fallsQuiet = [](int waitMilliseconds) {
        return Eventually(
            [] {
                Audio::ResetPeak();
                QThread::msleep(100);
                return Audio::PeakSinceReset() < 50;
            },
            waitMilliseconds);
    };
    MoviePlayer once;
    once.SetMovie(blip);
    once.Play();
    EXPECT_TRUE(HeardSomething());
    EXPECT_TRUE(fallsQuiet(2000)) << "the note dies away and the tune does not start again";

    MoviePlayer looping;
    looping.SetMovie(blip);
    looping.SetLooping(true);
    looping.Play();
    // Longer than the note took to die away above.
    EXPECT_FALSE(fallsQuiet(1200)) << "the note keeps coming round";
    EXPECT_TRUE(looping.IsPlaying());
}

TEST_F(AudioTest, StartingOnePlayerStopsTheOther) {
    const MoviePtr tune = Movie::Open(Tune());
    ASSERT_NE(tune, nullptr);
    MoviePlayer first, second;
    first.SetMovie(tune);
    second.SetMovie(tune);
    first.SetLooping(true);
    second.SetLooping(true);
    first.Play();
    second.Play();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
    first.Stop(); // no longer its music: leaves the other alone
    EXPECT_TRUE(second.IsPlaying());
    second.SetMovie(nullptr);
    EXPECT_FALSE(second.IsPlaying());
    second.Play(); // without a movie nothing happens
    EXPECT_FALSE(second.IsPlaying());
}

TEST_F(AudioTest, BadFilesFailWithAReason) {
    const QString noise = Write(QStringLiteral("noise.wav"), QByteArray(4000, '\x5a'));
    const QString badTune = Write(QStringLiteral("bad.mid"), QByteArray("MThd") + QByteArray(200, '\x7f'));
    const QString empty = Write(QStringLiteral("empty.mid"), QByteArray());
    const QString cutOff = Write(QStringLiteral("cut.mid"), ShortMidi().chopped(3));
    const QString missing = mDir.filePath(QStringLiteral("missing.wav"));
    struct Case {
        QString path;
        bool sound;
        const char* reason;
    } cases[] = {
        {missing, true, "No such file"},  {mDir.path(), true, "Not a readable file"},
        {noise, true, "Not a sound"},     {missing, false, "No such file"},
        {badTune, false, "Cannot play as music"}, {empty, false, "Cannot play as music"},
        {noise, false, "Cannot play as music"},  {cutOff, false, "Cannot play as music"},
        {Splat(), false, "Cannot play as music"},
    };
    for (const Case& c : cases) {
        QString error;
        const bool opened = c.sound ? Sound::Open(c.path, &error) != nullptr : Movie::Open(c.path, &error) != nullptr;
        EXPECT_FALSE(opened) << c.path.toStdString();
        EXPECT_TRUE(error.startsWith(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
    }
    EXPECT_EQ(Sound::Open(missing), nullptr) << "the reason is optional";
}

TEST_F(AudioTest, AMissingSoundFontIsNamedRatherThanPlayedAsSilence) {
    const QString soundFont = mDir.filePath(QStringLiteral("none.sf2"));
    Audio::SetSoundFontPath(soundFont);
    QString error;
    EXPECT_EQ(Movie::Open(Tune(), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("SoundFont missing: ") + soundFont)) << error.toStdString();
    Audio::SetSoundFontPath(QString());
    EXPECT_NE(Movie::Open(Tune()), nullptr);
}

TEST_F(AudioTest, SoundFontPathComesFromSetterEnvironmentOrDefault) {
    EXPECT_EQ(Audio::SoundFontPath(), QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"));
    qputenv("MERIVANE_SOUNDFONT", "/elsewhere/gm.sf2");
    EXPECT_EQ(Audio::SoundFontPath(), QStringLiteral("/elsewhere/gm.sf2"));
    Audio::SetSoundFontPath(QStringLiteral("/set/gm.sf2"));
    EXPECT_EQ(Audio::SoundFontPath(), QStringLiteral("/set/gm.sf2"));
    Audio::SetSoundFontPath(QString());
    qunsetenv("MERIVANE_SOUNDFONT");
    EXPECT_EQ(Audio::SoundFontPath(), QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2"));
}

TEST_F(AudioTest, WithoutADeviceItLogsOnceAndMixesOnTheDummyDriver) {
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    EXPECT_EQ(Audio::Open(), Audio::Output::Dummy);
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines().first().startsWith(QLatin1String("No audio device ("))) << log.Lines().first().toStdString();
    const MoviePtr tune = Movie::Open(Tune());
    ASSERT_NE(tune, nullptr);
    MoviePlayer player;
    player.SetMovie(tune);
    player.SetLooping(true);
    player.Play();
    EXPECT_TRUE(HeardSomething());
    EXPECT_EQ(log.Lines().size(), 1);
}

TEST_F(AudioTest, WithNoDriverAtAllEverythingWorksSilently) {
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    Audio::SetFallbackDriver("no-such-fallback");
    LogCapture log;
    EXPECT_EQ(Audio::Open(), Audio::Output::Silent);
    EXPECT_EQ(log.Lines().size(), 2);

    const SoundPtr splat = Sound::Open(Splat());
    ASSERT_NE(splat, nullptr);
    splat->Play();
    splat->Stop();
    EXPECT_FALSE(splat->IsPlaying());
    EXPECT_EQ(Sound::Open(Write(QStringLiteral("noise.wav"), QByteArray(4000, '\x5a'))), nullptr)
        << "a damaged sound fails the same way";

    const MoviePtr tune = Movie::Open(Tune());
    ASSERT_NE(tune, nullptr);
    EXPECT_EQ(Movie::Open(Splat()), nullptr) << "a tune is a MIDI file, with or without output";
    MoviePlayer player;
    player.SetMovie(tune);
    player.SetLooping(true);
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(Audio::PeakSinceReset(), 0);
}

TEST_F(AudioTest, ClosingSilencesWhatWasOpenedAndAReopeningStartsAfresh) {
    const SoundPtr splat = Sound::Open(Splat());
    const MoviePtr tune = Movie::Open(Tune());
    ASSERT_TRUE(splat && tune);
    MoviePlayer player;
    player.SetMovie(tune);
    player.Play();
    Audio::Close();
    EXPECT_FALSE(player.IsPlaying());
    splat->Play();
    EXPECT_FALSE(splat->IsPlaying());
    EXPECT_EQ(Audio::Open(), Audio::Output::Dummy);
    splat->Play(); // made for the old output: stays silent
    EXPECT_FALSE(splat->IsPlaying());
    const SoundPtr again = Sound::Open(Splat());
    ASSERT_NE(again, nullptr);
    again->Play();
    EXPECT_TRUE(again->IsPlaying());
}

} // namespace
