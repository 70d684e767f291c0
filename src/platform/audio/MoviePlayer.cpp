// The framework's movie and movie player: MIDI tunes as SDL2_mixer music.
#include "MoviePlayer.h"

#include <QFile>
#include <QFileInfo>
#include <SDL.h>

#include "platform/audio/AudioFileCheck.h"
#include "platform/audio/AudioInternal.h"
#include "platform/system/SystemLog.h"

namespace Framework {

using namespace AudioInternal;

struct Movie::Data {
    Mix_Music* music = nullptr; // none without output
    std::uint64_t session = 0;

    bool Live() const { return music && session == gState.session && Mixing(); }
    bool Silent() const { return session == gState.session && gState.output == Audio::Output::Silent; }
};

Movie::Movie(QString path, std::unique_ptr<Data> data) : mPath(std::move(path)), mData(std::move(data)) {}

Movie::~Movie() {
    // Freeing a tune that plays takes the audio lock.
    if (Mix_Music* music = mData->music) Mixer([music] {
            Mix_FreeMusic(music);
            return 0;
        });
}

MoviePtr Movie::Open(const QString& path, QString* error) {
    // The decoder takes a damaged tune and then never leaves the audio
    // callback, so the whole file is checked first.
    const std::optional<QByteArray> bytes =
        ReadChecked(path, AudioFileCheck::MidiProblem, QStringLiteral("Cannot play as music"), error);
    if (!bytes) return nullptr;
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
        // The decoder copies the bytes while loading.
        data->music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes->constData(), static_cast<int>(bytes->size())), 1);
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
        Mix_Music* music = data.music;
        const int loops = mLooping ? -1 : 0;
        auto why = std::make_shared<QString>();
        const std::optional<int> started = Mixer([music, loops, why] {
            Mix_HaltMusic();
            if (Mix_PlayMusic(music, loops) == 0) return 1;
            *why = MixerError();
            return 0;
        });
        if (started) {
            gState.musicOwner = *started ? this : nullptr;
            if (!*started)
                SystemLog::Write(QStringLiteral("Music did not start: %1 (%2)").arg(mMovie->Path(), *why));
            return;
        }
        // The output stopped answering and is silent now.
    }
    if (data.Silent()) gState.musicOwner = this;
}

void MoviePlayer::Stop() {
    if (gState.musicOwner != this) return;
    gState.musicOwner = nullptr;
    if (Mixing()) Mixer([] {
            Mix_HaltMusic();
            return 0;
        });
}

bool MoviePlayer::IsPlaying() const {
    if (gState.musicOwner != this || !mMovie) return false;
    if (mMovie->mData->Live()) {
        if (const std::optional<int> playing = Mixer([] { return Mix_PlayingMusic(); })) return *playing != 0;
    }
    return mMovie->mData->Silent();
}

} // namespace Framework
