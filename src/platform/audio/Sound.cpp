// The framework's sound: WAV files as SDL2_mixer chunks.
#include "Sound.h"

#include <SDL.h>

#include "platform/audio/AudioFileCheck.h"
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
    // Freeing halts the channels that still play it, under the audio lock.
    if (Mix_Chunk* chunk = mData->chunk) Mixer([chunk] {
            Mix_FreeChunk(chunk);
            return 0;
        });
}

SoundPtr Sound::Open(const QString& path, QString* error) {
    // The mixer's reader plays whatever part of a damaged file it finds, so
    // the whole file is checked first.
    const std::optional<QByteArray> bytes =
        ReadChecked(path, AudioFileCheck::WaveProblem, QStringLiteral("Not a sound"), error);
    if (!bytes) return nullptr;
    Audio::Open();
    const auto memory = [&bytes] { return SDL_RWFromConstMem(bytes->constData(), static_cast<int>(bytes->size())); };
    auto data = std::make_unique<Data>();
    data->session = gState.session;
    if (Mixing()) {
        data->chunk = Mix_LoadWAV_RW(memory(), 1);
        if (!data->chunk) {
            SetError(error, QStringLiteral("Not a sound: %1 (%2)").arg(path, MixerError()));
            return nullptr;
        }
    } else {
        // Without output the samples are still decoded, so a file the mixer
        // would refuse fails alike.
        SDL_AudioSpec spec;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV_RW(memory(), 1, &spec, &buffer, &length)) {
            SetError(error, QStringLiteral("Not a sound: %1 (%2)").arg(path, QString::fromUtf8(SDL_GetError())));
            return nullptr;
        }
        SDL_FreeWAV(buffer);
    }
    return SoundPtr(new Sound(path, std::move(data)));
}

void Sound::Play() {
    if (!mData->Live()) return;
    Mix_Chunk* chunk = mData->chunk;
    Mixer([chunk] {
        if (Mix_PlayChannel(-1, chunk, 0) >= 0) return 0;
        // Every channel busy: make room rather than drop the play.
        const int channels = Mix_AllocateChannels(-1);
        if (channels < kMostChannels) {
            Mix_AllocateChannels(channels + kChannels);
            Mix_PlayChannel(-1, chunk, 0);
        }
        return 0;
    });
}

void Sound::Stop() {
    if (!mData->Live()) return;
    Mix_Chunk* chunk = mData->chunk;
    Mixer([chunk] {
        for (int channel = 0, n = Mix_AllocateChannels(-1); channel < n; ++channel)
            if (Mix_GetChunk(channel) == chunk) Mix_HaltChannel(channel);
        return 0;
    });
}

bool Sound::IsPlaying() const {
    if (!mData->Live()) return false;
    // Reads the channels without the audio lock.
    for (int channel = 0, n = Mix_AllocateChannels(-1); channel < n; ++channel)
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == mData->chunk) return true;
    return false;
}

} // namespace Framework
