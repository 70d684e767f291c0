// Sounds, tunes and the output they share, over SDL2_mixer.
#include "Audio.h"

#include <QFile>
#include <QFileInfo>
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "MoviePlayer.h"
#include "Sound.h"
#include "SystemLog.h"

namespace Framework {
namespace {

constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Both the starting number of channels and the step by which Play adds more: 16, 32, 48, then 64,
// the limit.
constexpr int kChannels = 16;
constexpr int kMostChannels = 64;

// Plain data only, so that sounds released after this file's statics still
// find it intact.
struct State {
    // Open moves this from Closed to Device, Dummy or Silent, and it stays there until Close.
    Audio::Output output = Audio::Output::Closed;
    // Counts openings: sounds and tunes read under an earlier one are silent,
    // their samples were made for an output that is gone.
    std::uint64_t session = 0;
    // The mixer has one music stream, so one player at most owns it. The pointer is compared, not
    // followed, and MoviePlayer's destructor clears it through Stop.
    const MoviePlayer* musicOwner = nullptr;
};
constinit State gState;
// Atomic because Meter raises it on the audio thread while PeakSinceReset and ResetPeak may run on
// another.
std::atomic<int> gPeak{0};

QString& SoundFontOverride() {
    static QString path;
    return path;
}

QByteArray& FallbackDriver() {
    static QByteArray driver("dummy");
    return driver;
}

// True when the mixer is open, on a real device or the fallback. Mixer calls that need an open
// device are made only behind this test.
bool Mixing() { return gState.output == Audio::Output::Device || gState.output == Audio::Output::Dummy; }

QString MixerError() { return QString::fromUtf8(Mix_GetError()); }

// Runs on the audio thread after every mixed block.
void Meter(void*, Uint8* stream, int length) {
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    int loudest = 0;
    // The length is in bytes and a sample takes two, so 4096 bytes hold 2048 samples. Working in
    // int lets -32768 count as 32768, which 16 bits cannot hold.
    for (int i = 0; i < length / 2; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    int seen = gPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen with the current peak, so the loop ends once this block's
    // value is stored or a peak at least as loud is there.
    while (loudest > seen && !gPeak.compare_exchange_weak(seen, loudest, std::memory_order_relaxed)) {
    }
}

// On failure the audio subsystem is shut down again, so that Open can make a second attempt with
// another driver.
bool TryOpen(QString& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = QString::fromUtf8(SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MID);
    // The sample format stays 16-bit so the meter can read it.
    if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        // The text is taken before the shutdown, which could replace the mixer's last error.
        error = MixerError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Mix_SetPostMix(Meter, nullptr);
    return true;
}

// Returns the message for a file that cannot be read, or an empty string when the path is a
// readable regular file.
QString Missing(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("No such file: %1").arg(path);
    if (!info.isFile() || !info.isReadable()) return QStringLiteral("Not a readable file: %1").arg(path);
    return QString();
}

// A Standard MIDI File: its header chunk and a first track chunk that fits.
bool IsMidiFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // 22 bytes cover the 14-byte header chunk and the 8-byte start of the first track chunk.
    const QByteArray head = file.read(22);
    if (head.size() < 22 || !head.startsWith("MThd")) return false;
    // MIDI numbers are stored high byte first: the bytes 0x01 0xE0 give 480.
    const auto u16 = [&](int at) { return (quint8(head[at]) << 8) | quint8(head[at + 1]); };
    const auto u32 = [&](int at) { return (quint32(u16(at)) << 16) | quint32(u16(at + 2)); };
    // The header must declare 6 bytes of data, format 0 to 2, at least one track and a time
    // division other than zero.
    if (u32(4) != 6 || u16(8) > 2 || u16(10) < 1 || u16(12) == 0) return false;
    // The track's data begins at byte 22, so in a 100-byte file it may claim at most 78 bytes. The
    // 64-bit sum cannot wrap, even for a length near 4 GB.
    return head.mid(14, 4) == "MTrk" && 22 + qint64(u32(18)) <= file.size();
}

void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

} // namespace

// --- The output ---

namespace Audio {

Output Current() { return gState.output; }

// Opens the output on first use; further calls return the state already reached, Silent included,
// so a failed device is tried again only after Close.
Output Open() {
    if (gState.output != Output::Closed) return gState.output;
    // A sound read in session 1 stays mute after Close and a new Open, because the session is then
    // 2 and its Live test fails.
    ++gState.session;
    // Qt owns the process's signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QString error;
    if (TryOpen(error)) {
        const char* driver = SDL_GetCurrentAudioDriver();
        // SDL may itself settle on the dummy driver, for instance when the environment asks for
        // it, so the name decides.
        gState.output = driver && QByteArray(driver) == "dummy" ? Output::Dummy : Output::Device;
        return gState.output;
    }
    SystemLog::Write(QStringLiteral("No audio device (%1): sound and music go to the %2 driver.")
                         .arg(error, QString::fromLatin1(FallbackDriver())));
    // The hint overrides SDL_AUDIODRIVER from the environment, for this opening only.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, FallbackDriver().constData(), SDL_HINT_OVERRIDE);
    const bool opened = TryOpen(error);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (opened) {
        // Recorded as Dummy whichever driver SetFallbackDriver named.
        gState.output = Output::Dummy;
    } else {
        SystemLog::Write(QStringLiteral("No audio output at all (%1): sound and music are silent.").arg(error));
        gState.output = Output::Silent;
    }
    return gState.output;
}

// Sounds and tunes still held by callers survive this, but their Live test fails from here on.
// Playback and the meter are stopped before the device goes. When nothing is mixing, only the
// state is reset.
void Close() {
    if (Mixing()) {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    gState.output = Output::Closed;
    gState.musicOwner = nullptr;
}

QString SoundFontPath() {
    // A path set by the program wins over the environment variable, which wins over the default.
    if (!SoundFontOverride().isEmpty()) return SoundFontOverride();
    const QString env = qEnvironmentVariable("MERIVANE_SOUNDFONT");
    return env.isEmpty() ? QString::fromLatin1(kDefaultSoundFont) : env;
}

void SetSoundFontPath(const QString& path) { SoundFontOverride() = path; }

void SetFallbackDriver(const QByteArray& driver) { FallbackDriver() = driver.isEmpty() ? "dummy" : driver; }

int PeakSinceReset() { return gPeak.load(); }
void ResetPeak() { gPeak.store(0); }

} // namespace Audio

// --- Sound ---

struct Sound::Data {
    Mix_Chunk* chunk = nullptr; // none without output
    std::uint64_t session = 0;

    // A chunk may be played only while the output it was loaded for is still open.
    bool Live() const { return chunk && session == gState.session && Mixing(); }
};

Sound::Sound(QString path, std::unique_ptr<Data> data) : mPath(std::move(path)), mData(std::move(data)) {}

Sound::~Sound() {
    // Freeing halts the channels that still play it.
    if (mData->chunk) Mix_FreeChunk(mData->chunk);
}

SoundPtr Sound::Open(const QString& path, QString* error) {
    if (const QString missing = Missing(path); !missing.isEmpty()) {
        SetError(error, missing);
        return nullptr;
    }
    Audio::Open();
    const QByteArray file = QFile::encodeName(path);
    auto data = std::make_unique<Data>();
    // Read after Audio::Open, which may just have begun a new session.
    data->session = gState.session;
    if (Mixing()) {
        data->chunk = Mix_LoadWAV(file.constData());
        if (!data->chunk) {
            SetError(error, QStringLiteral("Not a sound: %1 (%2)").arg(path, MixerError()));
            return nullptr;
        }
    } else {
        // Without output the file is still read, so a damaged one fails alike.
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV(file.constData(), &spec, &buffer, &length)) {
            SetError(error, QStringLiteral("Not a sound: %1 (%2)").arg(path, QString::fromUtf8(SDL_GetError())));
            return nullptr;
        }
        SDL_FreeWAV(buffer);
    }
    return SoundPtr(new Sound(path, std::move(data)));
}

void Sound::Play() {
    if (!mData->Live()) return;
    // -1 picks a free channel and 0 means no repeats. Each call takes a channel of its own, so a
    // sound can overlap itself.
    if (Mix_PlayChannel(-1, mData->chunk, 0) >= 0) return;
    // Every channel busy: make room rather than drop the play.
    const int channels = Mix_AllocateChannels(-1);
    // With 16 channels busy the count grows to 32 and the play is tried again; at 64 busy channels
    // the play is dropped.
    if (channels < kMostChannels) {
        Mix_AllocateChannels(channels + kChannels);
        Mix_PlayChannel(-1, mData->chunk, 0);
    }
}

void Sound::Stop() {
    if (!mData->Live()) return;
    for (int channel = 0, n = Mix_AllocateChannels(-1); channel < n; ++channel)
        if (Mix_GetChunk(channel) == mData->chunk) Mix_HaltChannel(channel);
}

// A channel keeps its last chunk after the sound has ended, so the chunk alone does not prove that
// it is playing.
bool Sound::IsPlaying() const {
    if (!mData->Live()) return false;
    for (int channel = 0, n = Mix_AllocateChannels(-1); channel < n; ++channel)
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == mData->chunk) return true;
    return false;
}

// --- Movie and player ---

struct Movie::Data {
    Mix_Music* music = nullptr; // none without output
    std::uint64_t session = 0;

    bool Live() const { return music && session == gState.session && Mixing(); }
    // The tune was opened in the present session, which has no output. Players then keep track of
    // playing without making a sound.
    bool Silent() const { return session == gState.session && gState.output == Audio::Output::Silent; }
};

Movie::Movie(QString path, std::unique_ptr<Data> data) : mPath(std::move(path)), mData(std::move(data)) {}

Movie::~Movie() {
    if (mData->music) Mix_FreeMusic(mData->music);
}

MoviePtr Movie::Open(const QString& path, QString* error) {
    if (const QString missing = Missing(path); !missing.isEmpty()) {
        SetError(error, missing);
        return nullptr;
    }
    // Tunes are MIDI files; the decoder would take a damaged one and stay mute.
    if (!IsMidiFile(path)) {
        SetError(error, QStringLiteral("Cannot play as music: %1 (not a MIDI file)").arg(path));
        return nullptr;
    }
    // Without its SoundFont the decoder plays silence instead of failing.
    const QString soundFont = Audio::SoundFontPath();
    if (!QFileInfo(soundFont).isFile()) {
        SetError(error, QStringLiteral("Cannot play as music: %1 (SoundFont missing: %2)").arg(path, soundFont));
        return nullptr;
    }
    Audio::Open();
    auto data = std::make_unique<Data>();
    data->session = gState.session;
    if (Mixing()) {
        // Set before loading, so that the decoder has the SoundFont when it opens the tune.
        Mix_SetSoundFonts(QFile::encodeName(soundFont).constData());
        data->music = Mix_LoadMUS(QFile::encodeName(path).constData());
        if (!data->music) {
            SetError(error, QStringLiteral("Cannot play as music: %1 (%2)").arg(path, MixerError()));
            return nullptr;
        }
    }
    return MoviePtr(new Movie(path, std::move(data)));
}

MoviePlayer::~MoviePlayer() { Stop(); }

void MoviePlayer::SetMovie(MoviePtr movie) {
    // The old tune is halted before its reference is let go, which may free it. The new one waits
    // for Play.
    Stop();
    mMovie = std::move(movie);
}

// Starting takes the music stream from whichever player had it, and that player then reports that
// it is not playing. A tune from an earlier session changes nothing.
void MoviePlayer::Play() {
    if (!mMovie) return;
    const Movie::Data& data = *mMovie->mData;
    if (data.Live()) {
        Mix_HaltMusic();
        // -1 repeats without end, 0 plays once. If the start fails nobody owns the stream, since
        // the previous tune is already halted.
        gState.musicOwner = Mix_PlayMusic(data.music, mLooping ? -1 : 0) == 0 ? this : nullptr;
        if (!gState.musicOwner)
            SystemLog::Write(QStringLiteral("Music did not start: %1 (%2)").arg(mMovie->Path(), MixerError()));
    } else if (data.Silent()) {
        gState.musicOwner = this;
    }
}

void MoviePlayer::Stop() {
    // A player that has lost the stream must not halt the tune of the one that took it.
    if (gState.musicOwner != this) return;
    if (Mixing()) Mix_HaltMusic();
    gState.musicOwner = nullptr;
}

bool MoviePlayer::IsPlaying() const {
    if (gState.musicOwner != this || !mMovie) return false;
    // Without output no tune reaches its end, so even one that does not loop counts as playing
    // until it is stopped or another player takes over.
    if (mMovie->mData->Silent()) return true;
    // Ownership outlasts a tune that ends by itself, so the mixer is asked as well.
    return mMovie->mData->Live() && Mix_PlayingMusic();
}

} // namespace Framework
