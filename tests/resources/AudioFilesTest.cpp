// The sound effects and the tunes load through SDL2_mixer (on its dummy
// driver here), are short and click-free, and loop on a bar line; a damaged
// copy of them is refused and the game goes on.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QtEndian>
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <string>

#include "ResourceFiles.h"
#include "game/CoreEngine.h"
#include "game/LocalPreferences.h"
#include "game/wndMain.h"
#include "platform/system/Paths.h"
#include "platform/system/SystemLog.h"
#include "harness/AudioProbe.h"
#include "harness/CorePreferencesFixture.h"

namespace {

// Checks the shipped audio files at three levels. The Mixer tests let SDL2_mixer decode each one,
// the SoundEffect and Tune tests read the bytes themselves to check samples and note timing, and
// the DamagedSupportFolder tests run CoreEngine's own loading against a temporary copy. The copy
// lets a test shorten a file without touching the resources. kSounds and kTunes name the files
// that the first two levels loop over.
const char* const kSounds[] = {"sndVedoSplat.wav", "sndPresentSaved.wav"};
const char* const kTunes[] = {"dodira.mid", "hollyjol.mid", "letitsno.mid", "itsbegin.mid", "deckpw.mid"};

// The audio device is opened once for the suite and shared by both tests, so each test has only to
// free what it loads.
class Mixer : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_MID);
        ASSERT_EQ(Mix_OpenAudio(22050, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        // Closing runs in the reverse order of opening: the device first, then the decoders, and
        // SDL last because the mixer works on top of it.
        Mix_CloseAudio();
        Mix_Quit();
        SDL_Quit();
    }
};

TEST_F(Mixer, SoundEffectsLoadAsChunks) {
    for (const char* name : kSounds) {
        const QByteArray path = (ResourceFiles::Root() + "/Sound FX/" + name).toUtf8();
        Mix_Chunk* chunk = Mix_LoadWAV(path.constData());
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        // EXPECT above lets the loop go on to the next file after a failure, so a null chunk must
        // be kept away from the dereference and the free.
        if (chunk) {
            EXPECT_GT(chunk->alen, 0u);
            Mix_FreeChunk(chunk);
        }
    }
}

TEST_F(Mixer, TunesLoadAsMidiMusic) {
    for (const char* name : kTunes) {
        const QByteArray path = (ResourceFiles::Root() + "/Music/" + name).toUtf8();
        Mix_Music* music = Mix_LoadMUS(path.constData());
        EXPECT_NE(music, nullptr) << name << ": " << Mix_GetError();
        if (music) {
            EXPECT_EQ(Mix_GetMusicType(music), MUS_MID) << name;
            Mix_FreeMusic(music);
        }
    }
}

TEST(SoundEffect, IsShortMonoPcmThatStartsAndEndsInSilence) {
    for (const char* name : kSounds) {
        const QByteArray wav = ResourceFiles::ReadAll(ResourceFiles::Root() + "/Sound FX/" + name);
        // The fixed offsets below reach up to byte 43, so a file shorter than the 44-byte header
        // has to stop the test here.
        ASSERT_GE(wav.size(), 44) << name;
        const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
        const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(u16(20), 1) << "PCM";
        EXPECT_EQ(u16(22), 1) << "mono";
        EXPECT_EQ(u32(24), 22050u);
        EXPECT_EQ(u16(34), 16);
        // Finding "data" at 36 means a 16-byte format block with no other chunk after it, which is
        // why the samples can be read from byte 44.
        EXPECT_EQ(wav.mid(36, 4), "data");
        // The size field counts bytes and a mono 16-bit sample takes two, so 44100 bytes make
        // 22050 samples, or one second.
        const int samples = static_cast<int>(u32(40)) / 2;
        // Rules out missing samples and trailing chunks, and keeps each index used by the sample
        // lambda inside the array.
        ASSERT_EQ(44 + samples * 2, wav.size()) << name;
        // At 22050 samples a second the two limits are 2205 and 33075 samples, so an effect lasts
        // between 0.1 and 1.5 seconds.
        EXPECT_GT(samples, 22050 / 10) << name;
        EXPECT_LT(samples, 22050 * 3 / 2) << name;
        const auto sample = [&](int i) { return static_cast<qint16>(u16(44 + 2 * i)); };
        EXPECT_LE(std::abs(sample(0)), 64) << name;
        EXPECT_LE(std::abs(sample(samples - 1)), 64) << name;
        int peak = 0, jump = 0;
        for (int i = 0; i < samples; ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(sample(i))));
            // The first sample has no predecessor. The subtraction is done in int, so even a step
            // from -32768 to 32767 does not overflow.
            if (i) jump = std::max(jump, std::abs(sample(i) - sample(i - 1)));
        }
        EXPECT_GT(peak, 8000) << name << " is too quiet";
        EXPECT_LT(peak, 32767) << name << " clips";
        EXPECT_LT(jump, 20000) << name << " has a click";
    }
}

// A minimal reading of a Standard MIDI File: the end tick of every track,
// the ticks of every note-on, the division and the meter.
struct Midi {
    // A format of -1 is what remains when the header tag is wrong. Four beats is the meter a MIDI
    // file has when it states none.
    int format = -1, division = 0, beatsPerBar = 4;
    std::vector<int> trackEnds;
    // Ticks counted from the start of the piece, gathered from all tracks in file order and
    // therefore not sorted.
    std::vector<int> noteOns;
    // Note-ons less note-offs, summed over the tracks; 0 when they balance.
    int unmatched = 0;
};

// Decodes a MIDI variable-length number and leaves at just past it. Each byte gives seven bits,
// high part first, and a set top bit means another byte follows: 0x81 0x48 gives 1 * 128 + 72 =
// 200.
quint32 VarLen(const QByteArray& d, int& at) {
    quint32 v = 0;
    for (;;) {
        const quint8 b = static_cast<quint8>(d[at++]);
        v = (v << 7) | (b & 0x7f);
        if (!(b & 0x80)) return v;
    }
}

// Walks the track chunks one after another, turning delta times into absolute ticks. On a wrong
// tag it returns what it has gathered so far, and the caller's assertions judge the result.
Midi ParseMidi(const QByteArray& d) {
    Midi m;
    if (d.left(4) != "MThd") return m;
    m.format = qFromBigEndian<quint16>(d.constData() + 8);
    const int tracks = qFromBigEndian<quint16>(d.constData() + 10);
    m.division = qFromBigEndian<quint16>(d.constData() + 12);
    // The first track follows the 8-byte chunk head and the 6 bytes holding format, track count
    // and division.
    int at = 14;
    for (int t = 0; t < tracks && at + 8 <= d.size(); ++t) {
        if (d.mid(at, 4) != "MTrk") return m;
        const int end = at + 8 + static_cast<int>(qFromBigEndian<quint32>(d.constData() + at + 4));
        at += 8;
        // Each track's delta times start again from zero, so the tick restarts here and the track
        // ends can be compared with one another.
        int tick = 0, open = 0;
        quint8 status = 0;
        while (at < end) {
            tick += static_cast<int>(VarLen(d, at));
            quint8 b = static_cast<quint8>(d[at]);
            // Running status: a byte without its top bit is already data for the previous status,
            // so at stays on it. After 90 3C 40, the bytes 3C 00 following a delta time are
            // another 0x90 event, here with velocity 0.
            if (b & 0x80) status = b, ++at;
            if (status == 0xff) {
                const quint8 type = static_cast<quint8>(d[at++]);
                const int len = static_cast<int>(VarLen(d, at));
                // The first data byte of a time signature is its numerator. The position is not
                // moved, because the skip by len below covers the data of every meta event.
                if (type == 0x58) m.beatsPerBar = static_cast<quint8>(d[at]);
                if (type == 0x2f) m.trackEnds.push_back(tick);
                at += len;
            } else if ((status & 0xf0) == 0xc0 || (status & 0xf0) == 0xd0) {
                // Program change and channel pressure carry one data byte, unlike the two-byte
                // events handled below.
                at += 1;
            } else {
                const quint8 kind = status & 0xf0, velocity = static_cast<quint8>(d[at + 1]);
                if (kind == 0x90 && velocity > 0) m.noteOns.push_back(tick), ++open;
                // A note-on with velocity 0 counts as a note-off by the MIDI standard.
                if (kind == 0x80 || (kind == 0x90 && velocity == 0)) --open;
                at += 2;
            }
        }
        m.unmatched += open;
        at = end;
    }
    return m;
}

TEST(Tune, IsAMultiTrackMidiFileThatLoopsOnABarLine) {
    for (const char* name : kTunes) {
        const Midi m = ParseMidi(ResourceFiles::ReadAll(ResourceFiles::Root() + "/Music/" + name));
        ASSERT_EQ(m.format, 1) << name;
        ASSERT_GT(m.division, 0);
        // Also makes sure there is a first element for front() below.
        ASSERT_GE(m.trackEnds.size(), 3u) << name;
        const int end = m.trackEnds.front();
        for (int e : m.trackEnds) EXPECT_EQ(e, end) << name << ": tracks end apart";
        // With 4 beats and a division of 480, a bar is 1920 ticks; an end at 30720 is then exactly
        // 16 bars and leaves no remainder.
        const int bar = m.beatsPerBar * m.division;
        EXPECT_EQ(end % bar, 0) << name << " does not end on a bar line";
        // The two element searches below are dereferenced, which needs at least one note.
        ASSERT_FALSE(m.noteOns.empty());
        EXPECT_EQ(*std::min_element(m.noteOns.begin(), m.noteOns.end()), 0) << name << " starts with silence";
        EXPECT_LT(*std::max_element(m.noteOns.begin(), m.noteOns.end()), end) << name;
        EXPECT_EQ(m.unmatched, 0) << name << " leaves notes hanging";
        EXPECT_GE(end / bar, 16) << name << " is too short to loop pleasantly";
    }
}

} // namespace

// --- A damaged copy of the support folder, as a broken install has it ---

namespace {

// Gives each test its own copy of the two audio folders and points the program at it, so Cut
// changes only the copy.
class DamagedSupportFolder : public CorePreferencesFixture {
protected:
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        ASSERT_TRUE(mSupport.isValid());
        for (const char* folder : {"Sound FX", "Music"}) {
            const QDir from(ResourceFiles::Root() + u'/' + QLatin1String(folder));
            // QFile::copy does not create folders, so the target must exist before the loop.
            QDir(mSupport.path()).mkpath(QLatin1String(folder));
            for (const QString& name : from.entryList(QDir::Files))
                ASSERT_TRUE(QFile::copy(from.filePath(name), File(QLatin1String(folder) + u'/' + name)));
        }
        // The folder is redirected before the preferences are loaded and the title window is
        // built, so both already run against the copy.
        Framework::Paths::SetSupportFolder(mSupport.path());
        CorePreferences::SetLocalPreferencesHooks(LocalPreferences::Hooks());
        CorePreferences::Load();
        // The music plays in the title window, made but not shown.
        mTitle = new wndMain;
        mTitle->Constructor();
    }
    void TearDown() override {
        // The QPointer becomes null if the window was destroyed earlier, and deleting null does
        // nothing.
        delete mTitle.data();
        CorePreferencesFixture::TearDown();
    }
    QString File(const QString& relative) const { return mSupport.path() + u'/' + relative; }
    void Cut(const QString& relative, qint64 size) { ASSERT_TRUE(QFile::resize(File(relative), size)); }

    // Folds two questions into one value: the file name when a tune is loaded and playing,
    // otherwise an empty string.
    static QString Playing() {
        const auto& movie = CoreEngine::MusicPlayer()->Movie();
        return movie && CoreEngine::MusicPlayer()->IsPlaying() ? QFileInfo(movie->Path()).fileName() : QString();
    }

    QTemporaryDir mSupport;
    QPointer<wndMain> mTitle;
};

TEST_F(DamagedSupportFolder, AnEffectCutShortFailsTheEffectsLoadingWithItsReason) {
    // A cut to 60 bytes leaves the header and 16 bytes of samples, a cut to 44 the header alone.
    // The last column shows the loading order: a bad splat leaves both effects null, while a bad
    // second file leaves the splat loaded.
    const struct {
        const char* file;
        qint64 size;
        bool splatLoaded;
    } cases[] = {
        {"sndVedoSplat.wav", 60, false},
        {"sndVedoSplat.wav", 44, false},
        {"sndPresentSaved.wav", 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " cut to " + std::to_string(c.size));
        const QString relative = QStringLiteral("Sound FX/") + QLatin1String(c.file);
        const QByteArray whole = ResourceFiles::ReadAll(File(relative));
        Cut(relative, c.size);
        // Cleared so that an effect found afterwards can only come from this call to LoadSoundFX.
        CoreEngine::sndVedoSplat() = nullptr;
        CoreEngine::sndPresentSaved() = nullptr;
        Framework::LogCapture log;
        // The start-up turns this answer into its sound-effect failure.
        EXPECT_FALSE(CoreEngine::LoadSoundFX());
        EXPECT_EQ(CoreEngine::sndVedoSplat() != nullptr, c.splatLoaded);
        EXPECT_EQ(CoreEngine::sndPresentSaved(), nullptr);
        ASSERT_EQ(log.Lines().size(), 1);
        EXPECT_TRUE(log.Lines().first().startsWith(QStringLiteral("Sound effect not loaded: Not a sound: ") +
                                                   File(relative)))
            << log.Lines().first().toStdString();
        // Puts the full bytes back, so the next case has one damaged file only and the final load
        // finds both whole.
        QFile restore(File(relative));
        ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
        restore.write(whole);
    }
    EXPECT_TRUE(CoreEngine::LoadSoundFX()) << "the whole files load again";
}

TEST_F(DamagedSupportFolder, ATuneCutShortIsRefusedLoggedOnceAndTheGameGoesOn) {
    Cut(QStringLiteral("Music/hollyjol.mid"), 100);
    ASSERT_TRUE(CoreEngine::LoadSoundFX());
    AudioProbe::Watchdog watchdog("the music and effects after a damaged tune");
    CoreEngine::LoadMusic(QStringLiteral("dodira.mid"));
    // Without a tune known to be playing, the later check that it goes on would prove nothing.
    ASSERT_EQ(Playing(), QStringLiteral("dodira.mid"));

    // The first level's tune.
    Framework::LogCapture log;
    CoreEngine::LoadMusic(QStringLiteral("hollyjol.mid"));
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines().first().startsWith(QStringLiteral("Music file cannot be played: Cannot play as music: ") +
                                               File(QStringLiteral("Music/hollyjol.mid"))))
        << log.Lines().first().toStdString();
    EXPECT_EQ(Playing(), QStringLiteral("dodira.mid")) << "the music playing goes on";
    EXPECT_TRUE(AudioProbe::HeardSomething());

    // The next levels change the tune, an effect sounds, and the music stops.
    CoreEngine::LoadMusic(QStringLiteral("letitsno.mid"));
    EXPECT_EQ(Playing(), QStringLiteral("letitsno.mid"));
    EXPECT_TRUE(AudioProbe::HeardSomething());
    CoreEngine::LoadMusic(QString());
    // An empty name passed to LoadMusic stops the music, so the effect below is played with no
    // tune running.
    EXPECT_EQ(Playing(), QString());
    CoreEngine::sndVedoSplat()->Play();
    EXPECT_TRUE(CoreEngine::sndVedoSplat()->IsPlaying());
    EXPECT_TRUE(AudioProbe::HeardSomething());
    // The capture has been open since before the refused tune, so the later tune changes and the
    // effect added no message.
    EXPECT_EQ(log.Lines().size(), 1);
}

} // namespace
