#pragma once
// What Audio.cpp, Sound.cpp and MoviePlayer.cpp share: the one output's
// state and small helpers. Internal to the audio folder.
#include <QString>
#include <SDL_mixer.h>
#include <cstdint>

#include "platform/audio/Audio.h"

namespace Framework {

class MoviePlayer;

namespace AudioInternal {

// Plain data only, so that sounds released after the statics of the audio
// files still find it intact.
struct State {
    Audio::Output output = Audio::Output::Closed;
    // Counts openings: sounds and tunes read under an earlier one are silent,
    // their samples were made for an output that is gone.
    std::uint64_t session = 0;
    const MoviePlayer* musicOwner = nullptr;
};
extern constinit State gState;

// Mix channels to start with, and the most a burst of plays may grow to.
constexpr int kChannels = 16;
constexpr int kMostChannels = 64;

inline bool Mixing() {
    return gState.output == Audio::Output::Device || gState.output == Audio::Output::Dummy;
}
inline QString MixerError() {
    return QString::fromUtf8(Mix_GetError());
}

// Why the file cannot be read, or empty when it can.
QString Missing(const QString& path);
inline void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

} // namespace AudioInternal
} // namespace Framework
