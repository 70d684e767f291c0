// The framework's sound: WAV files as SDL2_mixer chunks.
#include "Sound.h"

#include <QFile>
#include <SDL.h>

#include "platform/audio/AudioInternal.h"

namespace Framework {

using namespace AudioInternal;

struct Sound::Data {
    Mix_Chunk* chunk = nullptr; // none without output
    std::uint64_t session = 0;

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
            SetError(error,
                     QStringLiteral("Not a sound: %1 (%2)").arg(path, QString::fromUtf8(SDL_GetError())));
            return nullptr;
        }
        SDL_FreeWAV(buffer);
    }
    return SoundPtr(new Sound(path, std::move(data)));
}

void Sound::Play() {
    if (!mData->Live()) return;
    if (Mix_PlayChannel(-1, mData->chunk, 0) >= 0) return;
    // Every channel busy: make room rather than drop the play.
    const int channels = Mix_AllocateChannels(-1);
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

bool Sound::IsPlaying() const {
    if (!mData->Live()) return false;
    for (int channel = 0, n = Mix_AllocateChannels(-1); channel < n; ++channel)
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == mData->chunk) return true;
    return false;
}

} // namespace Framework
