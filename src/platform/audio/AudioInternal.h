#pragma once
// What Audio.cpp, Sound.cpp and MoviePlayer.cpp share: the one output's
// state and small helpers. Internal to the audio folder.
#include <QString>
#include <SDL_mixer.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/audio/Audio.h"

namespace Framework {

class MoviePlayer;

namespace AudioInternal {

struct MixerThread;

// Plain data only, so that sounds released after the statics of the audio
// files still find it intact.
struct State {
    Audio::Output output = Audio::Output::Closed;
    // Counts openings: sounds and tunes read under an earlier one are silent,
    // their samples were made for an output that is gone.
    std::uint64_t session = 0;
    const MoviePlayer* musicOwner = nullptr;
    // The mixer is open; it stays so when its output stopped answering and
    // could not be closed.
    bool mixerOpen = false;
    // Made on first use and never freed: a call stuck on it may outlive
    // everything else.
    MixerThread* mixerThread = nullptr;
};
extern constinit State gState;

// Mix channels to start with, and the most a burst of plays may grow to.
constexpr int kChannels = 16;
constexpr int kMostChannels = 64;

// The longest the caller waits for a mixer call that takes the audio lock.
constexpr std::chrono::milliseconds kMixerWait{1000};

inline bool Mixing() {
    return gState.output == Audio::Output::Device || gState.output == Audio::Output::Dummy;
}
inline QString MixerError() {
    return QString::fromUtf8(Mix_GetError());
}

// Runs a mixer call that takes the audio lock on the mixer's own thread and
// waits at most kMixerWait for its answer. The lock is held by the audio
// callback, and a decoder stuck in there holds it for good: then the call
// answers nothing, the output turns silent (logged once) and the caller goes
// on. The call must own what it uses: it may run after the caller returned.
std::optional<int> Mixer(std::function<int()> call);

// Waits for a preloaded tune's worker and frees the tune (before the output
// closes).
void DropPreloadedMusic();

inline void SetError(QString* error, const QString& text) {
    if (error) *error = text;
}

// Reads a whole audio file and checks it. The mixer then gets these bytes,
// not the file, which may have changed meanwhile. On failure answers nothing
// and sets error: why the file cannot be read, or the refusal, the path and
// the reason ("Not a sound: /a.wav (no data chunk)").
std::optional<QByteArray> ReadChecked(const QString& path, QString (*check)(const QByteArray&),
                                      const QString& refusal, QString* error);

} // namespace AudioInternal
} // namespace Framework
