// Sounds and tunes on SDL's dummy driver, which mixes in real time: a post-mix
// meter tells whether anything was really mixed. Waits are bounded; nothing
// here measures how long anything takes.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <SDL.h>
#include <SDL_mixer.h>
#include <atomic>
#include <bit>
#include <functional>
#include <future>
#include <span>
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

// Paths lead into the source tree, so these tests use the sounds and tunes as they are stored
// there.
QString Resource(const QString& relative) { return TestEnvironment::SourceDir() + "/resources/" + relative; }
QString Splat() { return Resource(QStringLiteral("Sound FX/sndVedoSplat.wav")); }
QString Tune() { return Resource(QStringLiteral("Music/dodira.mid")); }

// A one-note MIDI file: a 50 ms note, then its track ends.
QByteArray ShortMidi() {
    // Each event is a delta time followed by its bytes. No tempo is given, so the MIDI default of
    // half a second a beat applies, and 5 of 96 ticks last about 26 ms.
    const char track[] = {
        0x00, char(0x90), 72, 127,         // note on at once
        0x05, char(0x80), 72, 0,           // off after 5 ticks (96 ticks = half a second)
        0x01, char(0xff), 0x2f, 0x00,      // end of track
    };
    // The length is passed because the header has zero bytes, at which a plain C string would end.
    // It declares format 0, one track and a division of 96.
    QByteArray file("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14);
    // The upper three bytes of the track length are fixed at zero and the last is the array's
    // size, here 12. A much longer track would need Big instead.
    file += QByteArray("MTrk\0\0\0", 7) + char(sizeof track) + QByteArray(track, sizeof track);
    return file;
}

// Highest byte first, as MIDI files store numbers: Big(96, 2) gives 00 60. Bits that do not fit
// into the given bytes are dropped.
QByteArray Big(quint32 value, int bytes) {
    QByteArray out;
    for (int i = bytes - 1; i >= 0; --i) out += char((value >> (8 * i)) & 0xff);
    return out;
}
// Lowest byte first, as RIFF files store numbers: Little(22050, 4) gives 22 56 00 00.
QByteArray Little(quint32 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xff);
    return out;
}
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// A Standard MIDI File from its header fields and the contents of its track
// chunks; `declared` tracks (-1: as many as given).
QByteArray Smf(const QList<QByteArray>& tracks, int format = 1, int division = 96, int declared = -1) {
    // The header length is 6 whatever else is asked for. The declared track count is separate from
    // the list, so a header can promise tracks that do not follow, such as 129 with one present.
    QByteArray file = "MThd" + Big(6, 4) + Big(format, 2) + Big(declared < 0 ? tracks.size() : declared, 2) +
                      Big(division, 2);
    // Chunk lengths come from the data itself. Tests that need a wrong length patch the finished
    // bytes.
    for (const QByteArray& track : tracks) file += "MTrk" + Big(track.size(), 4) + track;
    return file;
}
// Tempo (half a second a beat), time signature, end of track.
const char* const kConductor = "00ff510307a120" "00ff580404021808" "00ff2f00";
// Piano; two notes, the second and both note-offs in running status; end of track.
const char* const kMelody = "00c000" "00903c64" "003e64" "60803c00" "003e00" "00ff2f00";
// 70 bytes in all: a header of 14, then two chunk headers of 8 with tracks of 19 and 21 bytes. The
// damaged files further down rest on these offsets.
QByteArray GoodTune() { return Smf({Hex(kConductor), Hex(kMelody)}); }

// A RIFF/WAVE file from its chunks; `riffExtra` bytes are added to the
// declared RIFF size.
QByteArray WaveChunk(const char* id, const QByteArray& body) {
    // Chunks start at even offsets, so an odd body is followed by a zero that its length does not
    // count. "INFOabc" is declared as 7 bytes and takes up 8.
    return QByteArray(id, 4) + Little(body.size(), 4) + body + (body.size() % 2 ? QByteArray(1, '\0') : QByteArray());
}
// Builds the 16-byte body of a format chunk. Nothing is checked, so a caller can describe a format
// that makes no sense.
QByteArray Format(int encoding = 1, int channels = 1, int rate = 22050, int bits = 16, int frame = -1) {
    // Left at -1, the frame size follows from the rest: 1 channel of 16 bits makes 2 bytes, and
    // the byte rate 22050 * 2 = 44100. For 12 bits the division would give 1, which is why that
    // case names its frame size.
    if (frame < 0) frame = channels * bits / 8;
    return Little(encoding, 2) + Little(channels, 2) + Little(rate, 4) + Little(rate * frame, 4) + Little(frame, 2) +
           Little(bits, 2);
}
// A tenth of a second of a loud square wave, 16-bit mono.
QByteArray Samples(int frames = 2205) {
    QByteArray out;
    // The sign changes every 25 frames, which at 22050 frames a second is a tone of 441 Hz. The
    // cast to quint16 keeps the two's complement of the negative value for Little to split.
    for (int i = 0; i < frames; ++i) out += Little((i / 25) % 2 ? 12000 : quint16(-12000), 2);
    return out;
}
// The RIFF size counts "WAVE" and the chunks but not the eight bytes before them. A riffExtra of 1
// therefore declares one byte more than the file has.
QByteArray Wave(const QList<QByteArray>& chunks, int riffExtra = 0) {
    QByteArray body = "WAVE";
    for (const QByteArray& chunk : chunks) body += chunk;
    return "RIFF" + Little(body.size() + riffExtra, 4) + body;
}
// The samples begin at byte 44: 12 for the RIFF header, 24 for the format chunk and 8 for the
// header of the data chunk. With 4410 bytes of samples the file has 4454.
QByteArray GoodWave() { return Wave({WaveChunk("fmt ", Format()), WaveChunk("data", Samples())}); }

// Holds the audio callback, and with it the audio lock, until released: what
// a decoder stuck inside the callback does.
struct CallbackHold {
    // Atomic, as the test thread sets it while the audio thread reads it. The hook stays inside
    // the callback until this is false again.
    static inline std::atomic<bool> held{false};
    // Set as soon as the hook runs, so that a test can wait until the callback is really stuck.
    static inline std::atomic<bool> entered{false};
    static void Hook(void*, Uint8*, int) {
        entered = true;
        while (held) SDL_Delay(5);
    }
};

// Gives each test a folder for the files it makes up, and the shared checks for damaged and good
// ones.
class AudioTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }
    // The harness resets the audio output and its settings; the environment is the test's own.
    void TearDown() override { qputenv("SDL_AUDIODRIVER", "dummy"); }

    // A file of the same name is overwritten, which the damaged cases rely on. The QFile closes as
    // the method returns, so the bytes are written out before the caller opens the path. A file
    // that cannot be opened is recorded as a failure, but the path still comes back.
    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = mDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Gives an empty array when the file cannot be opened, which is why callers check the size
    // before they cut pieces from it.
    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A kind of audio file: the name its cases are written under, how a
    // refusal begins, and how to open one (true when it opened).
    struct Kind {
        QString file;
        // The text that stands directly before the path in an error.
        QString refusal;
        // Wraps the Open of one kind of file, so that sounds and tunes go through the same checks.
        std::function<bool(const QString&, QString*)> open;
    };
    // One broken file: a name for the trace, its bytes, and a text that the error must contain.
    struct Damaged {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    // Each damaged file is refused with its reason and path; each good file
    // and each shipped one opens.
    void ExpectRefusedAndOpened(const Kind& kind, std::span<const Damaged> damaged, std::span<const QByteArray> good,
                                const QStringList& shipped) {
        // Each case replaces the file of the one before, so the path stays the same and the
        // contents make the difference.
        for (const Damaged& c : damaged) {
            SCOPED_TRACE(c.name);
            const QString path = Write(kind.file, c.bytes);
            QString error;
            EXPECT_FALSE(kind.open(path, &error));
            // The error must begin with the refusal and the path; the reason may stand anywhere in
            // it.
            EXPECT_TRUE(error.startsWith(kind.refusal + path)) << error.toStdString();
            EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        }
        QStringList paths = shipped;
        // The number of paths so far goes into the name, so these files do not overwrite one
        // another before they are opened. With five shipped tunes the first is "good-5-tune.mid".
        for (const QByteArray& bytes : good) paths << Write(QStringLiteral("good-%1-").arg(paths.size()) + kind.file, bytes);
        for (const QString& path : paths) {
            QString error;
            EXPECT_TRUE(kind.open(path, &error)) << error.toStdString();
        }
    }

    QTemporaryDir mDir;
};

// Nothing opens the output in advance: it is closed until the first sound is opened, and that
// brings it up on the dummy driver without a line in the log.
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
    // IsPlaying tells just what the sound believes of itself. The meter shows that samples reached
    // the mix.
    EXPECT_TRUE(HeardSomething());
    splat->Stop();
    EXPECT_FALSE(splat->IsPlaying());
}

// SDL_mixer starts with eight channels, so twenty plays need more to be added while the first are
// still sounding.
TEST_F(AudioTest, PlaysOverlapBeyondTheFirstChannels) {
    const SoundPtr splat = Sound::Open(Splat());
    ASSERT_NE(splat, nullptr);
    // Nothing waits between the plays, so the first is still sounding when the last begins.
    for (int i = 0; i < 20; ++i) splat->Play();
    EXPECT_EQ(Mix_Playing(-1), 20) << "every play sounds on a channel of its own";
    // One Stop ends all twenty copies, not just the latest.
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
    // The meter is cleared after the pause, as a block mixed before the stop would still count.
    Audio::ResetPeak();
    QThread::msleep(300);
    EXPECT_EQ(Audio::PeakSinceReset(), 0) << "nothing is mixed once the tune stopped";
}

TEST_F(AudioTest, OnlyALoopingTuneComesRoundAgain) {
    const MoviePtr blip = Movie::Open(Write(QStringLiteral("blip.mid"), ShortMidi()));
    ASSERT_NE(blip, nullptr);
    // Quiet: a tenth of a second in which nothing louder than a whisper is mixed.
    const auto fallsQuiet = [](int waitMilliseconds) {
        // Tries again until one listening period is quiet or the wait is over.
        return Eventually(
            [] {
                // Each try clears the meter first, so sound from an earlier try does not count
                // against it.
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
    // Sound is heard first and quiet awaited after it, so a tune that never started does not pass.
    EXPECT_TRUE(fallsQuiet(2000)) << "the note dies away and the tune does not start again";

    // The same movie serves a second player, so looping is the one thing that differs.
    MoviePlayer looping;
    looping.SetMovie(blip);
    looping.SetLooping(true);
    looping.Play();
    // Longer than the note took to die away above.
    EXPECT_FALSE(fallsQuiet(1200)) << "the note keeps coming round";
    EXPECT_TRUE(looping.IsPlaying());
}

// Players share one music output, so starting one takes it from the other. Each player must know
// whether the music is still its own, or its Stop would silence the other's tune.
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
    // Taking the movie away stops the player that is sounding.
    second.SetMovie(nullptr);
    EXPECT_FALSE(second.IsPlaying());
    second.Play(); // without a movie nothing happens
    EXPECT_FALSE(second.IsPlaying());
}

TEST_F(AudioTest, BadFilesFailWithAReason) {
    // The same noise serves as a bad sound and as a bad tune.
    const QString noise = Write(QStringLiteral("noise.wav"), QByteArray(4000, '\x5a'));
    const QString badTune = Write(QStringLiteral("bad.mid"), QByteArray("MThd") + QByteArray(200, '\x7f'));
    const QString empty = Write(QStringLiteral("empty.mid"), QByteArray());
    // The missing three bytes belong to the end-of-track event: the track declares 12 bytes and 9
    // are left.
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
        // The flag chooses which Open has to refuse the path.
        const bool opened = c.sound ? Sound::Open(c.path, &error) != nullptr : Movie::Open(c.path, &error) != nullptr;
        EXPECT_FALSE(opened) << c.path.toStdString();
        // The reason stands at the start, and the path must follow somewhere, so that a log line
        // tells which file was meant.
        EXPECT_TRUE(error.startsWith(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_TRUE(error.contains(c.path)) << error.toStdString();
    }
    EXPECT_EQ(Sound::Open(missing), nullptr) << "the reason is optional";
}

// The files are checked before the mixer gets them, and each error names the rule that was broken.
// At the end a good tune has to be heard, which shows that the refusals left the output working.
TEST_F(AudioTest, ADamagedTuneIsRefusedBeforeTheMixerSeesItAndAGoodOneStillPlays) {
    ASSERT_EQ(Audio::Open(), Audio::Output::Dummy);
    const QByteArray good = GoodTune();
    const QByteArray shipped = ReadAll(Resource(QStringLiteral("Music/hollyjol.mid")));
    // Makes sure that the tune was read; cut pieces of an empty array would be refused for another
    // reason.
    ASSERT_GT(shipped.size(), 1000);
    const QByteArray melodyLength = Big(Hex(kMelody).size(), 4);
    QByteArray secondTrackTooLong = good;
    // The last "MTrk" starts the second track and its length follows four bytes later. The 21
    // bytes there are declared as 22, one past the end of the file.
    secondTrackTooLong.replace(secondTrackTooLong.lastIndexOf("MTrk") + 4, 4, Big(Hex(kMelody).size() + 1, 4));
    QByteArray notATrack = good;
    notATrack.replace(notATrack.lastIndexOf("MTrk"), 4, "MTrx");
    // The first track is good, so a refusal must come from the second one, given here in hex.
    const auto withMelody = [](const char* melody) { return Smf({Hex(kConductor), Hex(melody)}); };
    // The cuts follow the layout of the good tune: 30 bytes hold the 14-byte header, the first
    // chunk header and 8 of its 19 bytes. Most later rows break one rule inside the second track.
    // After a meta or system exclusive event a data byte such as 3e needs a new status byte, since
    // running status ends there. The text event declares 0x7f, or 127, bytes where 5 are left. A
    // delta time has at most four bytes, so 80 80 80 80 00 is one too long.
    const Damaged damaged[] = {
        {"cut inside the header", good.left(10), "no MIDI header"},
        {"cut after the header", good.left(14), "track 1 missing"},
        {"cut inside the first track", good.left(30), "track 1 of 19 bytes runs past the end of the file"},
        {"cut inside the second track", good.chopped(5), "track 2 of"},
        {"cut one byte short", good.chopped(1), "runs past the end of the file"},
        {"shipped tune cut to 100 bytes", shipped.left(100), "track 2 of"},
        {"shipped tune cut in half", shipped.left(shipped.size() / 2), "runs past the end of the file"},
        {"header of eight bytes", "MThd" + Big(8, 4) + good.mid(8), "header length 8"},
        {"format 3", Smf({Hex(kConductor), Hex(kMelody)}, 3), "unknown format 3"},
        {"no tracks", Smf({}, 1), "0 tracks"},
        {"more tracks than the decoder keeps", Smf({Hex(kMelody)}, 1, 96, 129), "129 tracks"},
        {"format 0 with two tracks", Smf({Hex(kConductor), Hex(kMelody)}, 0), "format 0 with 2 tracks"},
        {"timecode division", Smf({Hex(kMelody)}, 0, 0xe728), "timecode division"},
        {"division of zero", Smf({Hex(kMelody)}, 0, 0), "division of zero"},
        {"a track fewer than declared", Smf({Hex(kConductor), Hex(kMelody)}, 1, 96, 3), "track 3 missing"},
        {"a chunk that is not a track", notATrack, "is not a track"},
        {"a track length past the end", secondTrackTooLong, "track 2 of 22 bytes runs past the end of the file"},
        {"a data byte with no running status", withMelody("003c64" "00ff2f00"), "data byte without a running status"},
        {"running status across a meta event", withMelody("00903c64" "00ff010141" "003e64" "00ff2f00"),
         "data byte without a running status"},
        {"running status across a system exclusive event", withMelody("00903c64" "00f0027e7f" "003e64" "00ff2f00"),
         "data byte without a running status"},
        {"a delta time of five bytes", withMelody("8080808000903c64" "00ff2f00"), "longer than four bytes"},
        {"a track ending inside a delta time", withMelody("00903c64" "81"), "inside a variable-length number"},
        {"a meta length of five bytes", withMelody("00ff018080808000" "00ff2f00"), "longer than four bytes"},
        {"a text longer than its track", withMelody("00ff017f41" "00ff2f00"), "runs past the end of the track"},
        {"a system exclusive event longer than its track", withMelody("00f07f01" "00ff2f00"),
         "runs past the end of the track"},
        {"a tempo of two bytes", withMelody("00ff510207a1" "00ff2f00"), "meta event 0x51 of length 2"},
        {"a tempo of zero", withMelody("00ff5103000000" "00ff2f00"), "tempo of zero"},
        {"a time signature of three bytes", withMelody("00ff5803040218" "00ff2f00"), "meta event 0x58 of length 3"},
        {"an end of track with a length", withMelody("00903c64" "00ff2f0100"), "meta event 0x2f of length 1"},
        {"a meta type with its top bit set", withMelody("00ff8100" "00ff2f00"), "meta event type 0x81"},
        {"no end of track", withMelody("00903c64" "60803c00"), "no end-of-track event"},
        {"events after the end of track", withMelody("00ff2f00" "00903c64"), "events after the end of the track"},
        {"an escaped system exclusive event", withMelody("00f70100" "00ff2f00"), "status 0xf7 is not a file event"},
        {"a real-time byte", withMelody("00f8" "00ff2f00"), "status 0xf8 is not a file event"},
        {"a data byte out of range", withMelody("00903ce4" "00ff2f00"), "data byte 0xe4 out of range"},
        {"an event cut at the track's end", withMelody("00903c"), "track ends inside an event"},
        {"a status byte at the track's end", withMelody("00"), "track ends inside an event"},
    };
    // Well-formed files of every kind still open.
    const QByteArray accepted[] = {
        good,
        Smf({Hex(kMelody)}, 0),
        withMelody("00f0037e7f09f7" "00903c64" "60803c00" "00ff2f00"),   // system exclusive event
        withMelody("00ff7f03000041" "00903c64" "60803c00" "00ff2f00"),   // sequencer-specific meta event
        good + "XFIH" + Big(2, 4) + "ab",                                  // a chunk after the tracks
        Smf({Hex(kConductor), Hex(kMelody), Hex(kMelody)}, 2),
    };
    // The strict checks must not turn away the tunes that ship with the program, so five of them
    // are opened as well.
    QStringList tunes;
    for (const char* name : {"dodira.mid", "hollyjol.mid", "letitsno.mid", "itsbegin.mid", "deckpw.mid"})
        tunes << Resource(QStringLiteral("Music/") + name);
    // The refusal ends in a blank because the path is compared directly behind it.
    const Kind music{QStringLiteral("tune.mid"), QStringLiteral("Cannot play as music: "),
                     [](const QString& path, QString* error) { return Movie::Open(path, error) != nullptr; }};
    ExpectRefusedAndOpened(music, damaged, accepted, tunes);

    const MoviePtr tune = Movie::Open(Write(QStringLiteral("good.mid"), good));
    ASSERT_NE(tune, nullptr);
    MoviePlayer player;
    player.SetMovie(tune);
    // The tune is short, so it loops to keep sounding while the meter listens.
    player.SetLooping(true);
    player.Play();
    EXPECT_TRUE(HeardSomething());
}

// The counterpart for sounds: each broken WAVE file must be refused with the rule it breaks, and a
// good one must still be heard afterwards.
TEST_F(AudioTest, ADamagedSoundIsRefusedWithItsReasonAndAGoodOneStillPlays) {
    ASSERT_EQ(Audio::Open(), Audio::Output::Dummy);
    const QByteArray good = GoodWave();
    const QByteArray shipped = ReadAll(Splat());
    ASSERT_GT(shipped.size(), 1000);
    // Good parts, used again in most rows, so that one chunk or the order of chunks is all that is
    // wrong.
    const QByteArray format = WaveChunk("fmt ", Format());
    const QByteArray data = WaveChunk("data", Samples());
    // Announces 22 further bytes but brings just 6 of them, the valid bits and the channel mask,
    // so the sub-format is missing.
    const QByteArray extensibleCut = Format(0xfffe) + Little(22, 2) + Little(16, 2) + Little(4, 4);
    // The RIFF size is compared with the file before the chunks are read. That is why a cut inside
    // the format chunk, at byte 30, is reported as a wrong RIFF size and not as a short chunk.
    // Eight bytes do not reach "WAVE", so that cut is no WAVE file at all. The rows made with Wave
    // have a RIFF size that fits, unless riffExtra changes it, and so get as far as the check they
    // are meant for.
    const Damaged damaged[] = {
        {"shipped effect cut to 60 bytes", shipped.left(60), "RIFF size"},
        {"cut to 60 bytes", good.left(60), "RIFF size"},
        {"cut after the header", good.left(44), "RIFF size"},
        {"cut inside the format chunk", good.left(30), "RIFF size"},
        {"cut to the RIFF header", good.left(12), "RIFF size"},
        {"cut to eight bytes", good.left(8), "not a RIFF/WAVE file"},
        {"not WAVE", "RIFF" + Little(4, 4) + "AVI ", "not a RIFF/WAVE file"},
        {"RIFF size one past the end", Wave({format, data}, 1), "RIFF size"},
        {"RIFF size too small for WAVE", "RIFF" + Little(2, 4) + "WAVE", "RIFF size 2 too small"},
        {"data chunk longer than the file",
         Wave({format, "data" + Little(Samples().size() + 2, 4) + Samples()}), "chunk \"data\""},
        {"a chunk header cut short", Wave({format, data, "LI"}), "chunk header cut short"},
        {"no format chunk", Wave({WaveChunk("LIST", "INFO")}), "no format chunk"},
        {"data before the format chunk", Wave({data, format}), "data chunk before the format chunk"},
        {"two format chunks", Wave({format, format, data}), "two format chunks"},
        {"two data chunks", Wave({format, data, data}), "two data chunks"},
        {"a format chunk of 14 bytes", Wave({WaveChunk("fmt ", Format().left(14)), data}), "format chunk of 14 bytes"},
        {"ADPCM", Wave({WaveChunk("fmt ", Format(2)), data}), "encoding 2 not supported"},
        {"no channels", Wave({WaveChunk("fmt ", Format(1, 0, 22050, 16, 2)), data}), "0 channels"},
        {"nine channels", Wave({WaveChunk("fmt ", Format(1, 9)), data}), "9 channels"},
        {"a sample rate of zero", Wave({WaveChunk("fmt ", Format(1, 1, 0)), data}), "sample rate 0"},
        {"12-bit samples", Wave({WaveChunk("fmt ", Format(1, 1, 22050, 12, 2)), data}), "12 bits per sample"},
        {"16-bit floating point", Wave({WaveChunk("fmt ", Format(3, 1, 22050, 16)), data}), "16 bits per sample"},
        {"a frame size that does not fit", Wave({WaveChunk("fmt ", Format(1, 1, 22050, 16, 4)), data}),
         "frame size 4 for 1 channels of 16 bits"},
        {"an extensible format cut short", Wave({WaveChunk("fmt ", extensibleCut), data}),
         "extensible format chunk cut short"},
        {"no data chunk", Wave({format}), "no data chunk"},
        {"no whole sample frame", Wave({format, WaveChunk("data", "x")}), "holds no whole sample frame"},
        {"an empty data chunk", Wave({format, WaveChunk("data", QByteArray())}), "holds no whole sample frame"},
    };

    // The complete form: 2 bytes of valid bits, 4 of channel mask and 16 of sub-format make up the
    // 22 announced. The sub-format begins with encoding 1, the same number that a plain format
    // chunk carries.
    const QByteArray extensible = Format(0xfffe) + Little(22, 2) + Little(16, 2) + Little(4, 4) + Little(1, 2) +
                                  Hex("000000001000800000aa00389b71");
    QByteArray floats;
    for (int i = 0; i < 2205; ++i) {
        // The same square wave as in Samples, at four tenths of full scale.
        const float sample = (i / 25) % 2 ? 0.4f : -0.4f;
        // bit_cast hands over the float's bits unchanged; an ordinary conversion would round the
        // value to a whole number.
        floats += Little(std::bit_cast<quint32>(sample), 4);
    }
    // Covers an odd chunk before the format, bytes after the RIFF data, 8-bit stereo, 32-bit
    // floating point and the extensible form.
    const QByteArray accepted[] = {
        good,
        Wave({WaveChunk("LIST", "INFOabc"), format, data}),      // an odd chunk before, padded
        Wave({format, data}) + "trailing bytes after the RIFF data",
        Wave({WaveChunk("fmt ", Format(1, 2, 11025, 8)), WaveChunk("data", QByteArray(400, '\x20'))}),
        Wave({WaveChunk("fmt ", Format(3, 1, 22050, 32)), WaveChunk("data", floats)}),
        Wave({WaveChunk("fmt ", extensible), data}),
    };
    const Kind sounds{QStringLiteral("sound.wav"), QStringLiteral("Not a sound: "),
                      [](const QString& path, QString* error) { return Sound::Open(path, error) != nullptr; }};
    ExpectRefusedAndOpened(sounds, damaged, accepted,
                           {Splat(), Resource(QStringLiteral("Sound FX/sndPresentSaved.wav"))});
    const SoundPtr sound = Sound::Open(Write(QStringLiteral("good.wav"), good));
    ASSERT_NE(sound, nullptr);
    sound->Play();
    EXPECT_TRUE(HeardSomething());
}

// A callback that never returns keeps the audio lock, and a call that waits for the lock would
// hang with it. The test holds the callback, makes the calls a game would make, and then lets go
// to see the output come back.
TEST_F(AudioTest, AStuckAudioCallbackNeverHoldsUpTheCallerAndTheOutputRecovers) {
    const SoundPtr splat = Sound::Open(Splat());
    const MoviePtr tune = Movie::Open(Tune());
    ASSERT_TRUE(splat && tune);
    MoviePlayer player;
    player.SetMovie(tune);
    player.SetLooping(true);
    player.Play();
    ASSERT_TRUE(player.IsPlaying());

    // Set before the hook is installed, as a callback that came earlier would pass straight
    // through. The entered flag is cleared so that just this hook can set it.
    CallbackHold::held = true;
    CallbackHold::entered = false;
    Mix_SetPostMix(CallbackHold::Hook, nullptr);
    // The calls below mean something just when the callback is already stuck, so the test waits
    // until the hook has been entered.
    ASSERT_TRUE(Eventually([] { return CallbackHold::entered.load(); }));

    LogCapture log;
    // What the game does next while the callback is stuck: the next tune
    // change stops the music, an effect plays, and the run ends.
    auto calls = std::async(std::launch::async, [&] {
        // These run on a thread of their own, so that the test thread can stop waiting if one of
        // them hangs.
        player.Stop();
        splat->Play();
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_FALSE(splat->IsPlaying());
        player.Play();
        // Closing must come back as well, although the old output cannot be shut down properly
        // while its callback is held.
        Audio::Close();
        return Audio::Open();
    });
    // Far longer than any call may take; only a call that waits on the stuck
    // callback for good gets here.
    const bool cameBack = calls.wait_for(std::chrono::seconds(15)) == std::future_status::ready;
    // Released before the check on cameBack. The future's destructor waits for the task, so
    // leaving the test with the callback still held would hang it for good.
    CallbackHold::held = false;
    ASSERT_TRUE(cameBack) << "a call waited on the stuck audio callback";
    EXPECT_EQ(calls.get(), Audio::Output::Silent) << "while the old output is stuck, a new one is silent";
    // Several calls meet the stuck output, yet exactly one line is logged.
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("The audio output stopped answering: sound and music are silent.")});

    // Once the callback comes back, the next opening mixes again.
    EXPECT_TRUE(Eventually([] {
        // Open stays silent until the old callback has returned, which may take a moment, so
        // closing and opening are repeated for up to five seconds.
        Audio::Close();
        return Audio::Open() == Audio::Output::Dummy;
    }, 5000));
    // The tune is opened anew for the new output, and the player is given it in place of the old
    // one.
    const MoviePtr again = Movie::Open(Tune());
    ASSERT_NE(again, nullptr);
    player.SetMovie(again);
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(HeardSomething());
}

// Without a SoundFont a tune would play with no sound, so Open refuses it and names the missing
// file.
TEST_F(AudioTest, AMissingSoundFontIsNamedRatherThanPlayedAsSilence) {
    const QString soundFont = mDir.filePath(QStringLiteral("none.sf2"));
    Audio::SetSoundFontPath(soundFont);
    QString error;
    EXPECT_EQ(Movie::Open(Tune(), &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("SoundFont missing: ") + soundFont)) << error.toStdString();
    // Clearing the setter brings the usual SoundFont back, and the same tune opens again.
    Audio::SetSoundFontPath(QString());
    EXPECT_NE(Movie::Open(Tune()), nullptr);
}

// The setter goes before the environment, and the environment before the built-in path. The steps
// add one source after another and then take them away, so the test ends where it began.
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
    // Has to be set before the output opens, as SDL reads the variable when audio starts. TearDown
    // puts the dummy driver back for later tests.
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    EXPECT_EQ(Audio::Open(), Audio::Output::Dummy);
    // Asserted because the next line reads the first entry.
    ASSERT_EQ(log.Lines().size(), 1);
    EXPECT_TRUE(log.Lines().first().startsWith(QLatin1String("No audio device ("))) << log.Lines().first().toStdString();
    const MoviePtr tune = Movie::Open(Tune());
    ASSERT_NE(tune, nullptr);
    MoviePlayer player;
    player.SetMovie(tune);
    player.SetLooping(true);
    player.Play();
    EXPECT_TRUE(HeardSomething());
    // Opening and playing a tune afterwards adds no further line.
    EXPECT_EQ(log.Lines().size(), 1);
}

TEST_F(AudioTest, WithNoDriverAtAllEverythingWorksSilently) {
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    // With the fallback taken away too there is no output left, and two lines are logged instead
    // of one.
    Audio::SetFallbackDriver("no-such-fallback");
    LogCapture log;
    EXPECT_EQ(Audio::Open(), Audio::Output::Silent);
    EXPECT_EQ(log.Lines().size(), 2);

    // Sounds and tunes still open, so callers need no special case for a machine without audio.
    // Files are checked as usual, and a damaged one is still refused.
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
    // The player keeps its state without an output: it counts as playing until it is stopped,
    // though the peak below stays at zero.
    EXPECT_TRUE(player.IsPlaying());
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(Audio::PeakSinceReset(), 0);
}

// A preloaded tune waits for the Open of exactly its own path. Another file's Open leaves it
// alone, and the matching one takes it, so a second Open has to load the file again.
TEST_F(AudioTest, APreloadedTuneIsTakenByTheOpenOfThatFileAndPlays) {
    const QString tune = Write(QStringLiteral("tune.mid"), GoodTune());
    Movie::Preload(tune);
    EXPECT_EQ(Audio::Current(), Audio::Output::Dummy) << "the output opens at once";
    EXPECT_TRUE(Movie::Preloaded());
    const MoviePtr other = Movie::Open(Tune());
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->Path(), Tune());
    EXPECT_TRUE(Movie::Preloaded()) << "another file's Open leaves it waiting";
    const MoviePtr taken = Movie::Open(tune);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Path(), tune);
    EXPECT_FALSE(Movie::Preloaded());
    MoviePlayer player;
    player.SetMovie(taken);
    player.SetLooping(true);
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(HeardSomething());
    player.Stop();
    EXPECT_NE(Movie::Open(tune), nullptr) << "a second Open reads the file itself";
}

// A preload is a shortcut that must not hide a change. After each change Open must do what it
// would have done without one: give the file's present error, or a tune that can be heard.
TEST_F(AudioTest, APreloadedTuneThatNoLongerFitsIsDroppedAndOpenGoesAsEver) {
    // What changes after the preload, and what Open then says.
    struct Case {
        const char* name;
        // Called with the tune's path between Preload and Open.
        std::function<void(const QString&)> change;
        const char* error; // empty: it opens
    };
    const Case cases[] = {
        {"nothing", [](const QString&) {}, ""},
        {"the file is damaged",
         [this](const QString&) { Write(QStringLiteral("tune.mid"), QByteArray("MThd") + QByteArray(40, 'x')); },
         "Cannot play as music"},
        {"the file is gone", [](const QString& path) { QFile::remove(path); }, "No such file"},
        {"the SoundFont is gone",
         [](const QString&) { Audio::SetSoundFontPath(QStringLiteral("/nonexistent/font.sf2")); },
         "SoundFont missing"},
        {"the output was closed", [](const QString&) { Audio::Close(); }, ""},
        {"it was forgotten", [](const QString&) { Movie::ForgetPreloaded(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The SoundFont row leaves a path that does not exist, which would make the rows after it
        // fail.
        Audio::SetSoundFontPath(QString());
        // Written anew for each row, as earlier rows damage or delete the file.
        const QString tune = Write(QStringLiteral("tune.mid"), GoodTune());
        Movie::Preload(tune);
        c.change(tune);
        QString error;
        const MoviePtr opened = Movie::Open(tune, &error);
        // Holds for the rows that fail too: an Open of that path uses the preload up or drops it.
        EXPECT_FALSE(Movie::Preloaded());
        if (*c.error) {
            EXPECT_EQ(opened, nullptr);
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
            continue;
        }
        ASSERT_NE(opened, nullptr) << error.toStdString();
        MoviePlayer player;
        player.SetMovie(opened);
        player.Play();
        EXPECT_TRUE(player.IsPlaying());
        EXPECT_TRUE(HeardSomething());
    }
}

// Preload says nothing about a file it cannot use. The error is left to Open, where the caller is
// ready to receive it.
TEST_F(AudioTest, NothingIsPreloadedFromAFileThatCannotBePlayedAndOpenStillSaysWhy) {
    const QString bad = Write(QStringLiteral("bad.mid"), QByteArray("MThd") + QByteArray(200, '\x7f'));
    const QString missing = mDir.filePath(QStringLiteral("missing.mid"));
    for (const QString& path : {bad, missing}) {
        LogCapture log;
        Movie::Preload(path);
        EXPECT_FALSE(Movie::Preloaded());
        // Checked before Open, so an empty log speaks for Preload alone.
        EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join('\n').toStdString();
        QString error;
        EXPECT_EQ(Movie::Open(path, &error), nullptr);
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
    }
}

// The work on a forgotten tune may end after a newer preload has begun. Freeing the old one must
// not touch the new one.
TEST_F(AudioTest, AForgottenPreloadGoesWithoutTakingANewerOneAlong) {
    const QString newer = Write(QStringLiteral("newer.mid"), GoodTune());
    Movie::Preload(Tune());
    Movie::ForgetPreloaded();
    EXPECT_FALSE(Movie::Preloaded());
    // The newer preload waited for the forgotten tune's worker, which may
    // have asked the main thread to free it: that leaves the newer alone.
    Movie::Preload(newer);
    // Any request to free the forgotten tune is carried out here, and the newer preload must still
    // be there afterwards.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Movie::Preloaded());
    const MoviePtr taken = Movie::Open(newer);
    ASSERT_NE(taken, nullptr);
    EXPECT_FALSE(Movie::Preloaded());
    Movie::Preload(Tune());
    Audio::Close();
    EXPECT_FALSE(Movie::Preloaded()) << "closing drops it";
}

// Sounds belong to the output they were opened on. After Close they stay silent, even when a new
// output is open, and have to be opened again to be heard.
TEST_F(AudioTest, ClosingSilencesWhatWasOpenedAndAReopeningStartsAfresh) {
    const SoundPtr splat = Sound::Open(Splat());
    const MoviePtr tune = Movie::Open(Tune());
    ASSERT_TRUE(splat && tune);
    MoviePlayer player;
    player.SetMovie(tune);
    player.Play();
    Audio::Close();
    EXPECT_FALSE(player.IsPlaying());
    // Playing after Close must do nothing, and does not count as playing.
    splat->Play();
    EXPECT_FALSE(splat->IsPlaying());
    EXPECT_EQ(Audio::Open(), Audio::Output::Dummy);
    splat->Play(); // made for the old output: stays silent
    EXPECT_FALSE(splat->IsPlaying());
    // A new object for the same file belongs to the new output and plays.
    const SoundPtr again = Sound::Open(Splat());
    ASSERT_NE(again, nullptr);
    again->Play();
    EXPECT_TRUE(again->IsPlaying());
}

} // namespace
