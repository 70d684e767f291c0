// The framework's movie and movie player: MIDI tunes as SDL2_mixer music.
#include "MoviePlayer.h"

#include <QFile>
#include <QFileInfo>

#include "platform/audio/AudioInternal.h"
#include "platform/system/SystemLog.h"

namespace Framework {
namespace {

// A Standard MIDI File: its header chunk and a first track chunk that fits.
bool IsMidiFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = file.read(22);
    if (head.size() < 22 || !head.startsWith("MThd")) return false;
    const auto u16 = [&](int at) { return (quint8(head[at]) << 8) | quint8(head[at + 1]); };
    const auto u32 = [&](int at) { return (quint32(u16(at)) << 16) | quint32(u16(at + 2)); };
    if (u32(4) != 6 || u16(8) > 2 || u16(10) < 1 || u16(12) == 0) return false;
    return head.mid(14, 4) == "MTrk" && 22 + qint64(u32(18)) <= file.size();
}

} // namespace

using namespace AudioInternal;

struct Movie::Data {
    Mix_Music* music = nullptr; // none without output
    std::uint64_t session = 0;

    bool Live() const { return music && session == gState.session && Mixing(); }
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
        SetError(error,
                 QStringLiteral("Cannot play as music: %1 (SoundFont missing: %2)").arg(path, soundFont));
        return nullptr;
    }
    Audio::Open();
    auto data = std::make_unique<Data>();
    data->session = gState.session;
    if (Mixing()) {
        Mix_SetSoundFonts(QFile::encodeName(soundFont).constData());
        data->music = Mix_LoadMUS(QFile::encodeName(path).constData());
        if (!data->music) {
            SetError(error, QStringLiteral("Cannot play as music: %1 (%2)").arg(path, MixerError()));
            return nullptr;
        }
    }
    return MoviePtr(new Movie(path, std::move(data)));
}

MoviePlayer::~MoviePlayer() {
    Stop();
}

void MoviePlayer::SetMovie(MoviePtr movie) {
    Stop();
    mMovie = std::move(movie);
}

void MoviePlayer::Play() {
    if (!mMovie) return;
    const Movie::Data& data = *mMovie->mData;
    if (data.Live()) {
        Mix_HaltMusic();
        gState.musicOwner = Mix_PlayMusic(data.music, mLooping ? -1 : 0) == 0 ? this : nullptr;
        if (!gState.musicOwner)
            SystemLog::Write(
                QStringLiteral("Music did not start: %1 (%2)").arg(mMovie->Path(), MixerError()));
    } else if (data.Silent()) {
        gState.musicOwner = this;
    }
}

void MoviePlayer::Stop() {
    if (gState.musicOwner != this) return;
    if (Mixing()) Mix_HaltMusic();
    gState.musicOwner = nullptr;
}

bool MoviePlayer::IsPlaying() const {
    if (gState.musicOwner != this || !mMovie) return false;
    if (mMovie->mData->Silent()) return true;
    return mMovie->mData->Live() && Mix_PlayingMusic();
}

} // namespace Framework
