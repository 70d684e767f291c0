// The audio output that sounds and tunes share, over SDL2_mixer.
#include "Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/app/ProcessState.h"
#include "platform/audio/AudioInternal.h"
#include "platform/system/SystemLog.h"

namespace Framework {
namespace {

using namespace AudioInternal;

constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

std::atomic<int> gPeak{0};

// The settings of a run. Dropping them (a process-state reset) also closes
// the output, so the next use opens it afresh as a new process would.
struct AudioSettings {
    QString soundFont;
    QByteArray fallbackDriver = "dummy";
    ~AudioSettings() { Audio::Close(); }
};

AudioSettings& Settings() { return ProcessState::Get<AudioSettings>(); }
QString& SoundFontOverride() { return Settings().soundFont; }
QByteArray& FallbackDriver() { return Settings().fallbackDriver; }


// Runs on the audio thread after every mixed block.
void Meter(void*, Uint8* stream, int length) {
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    int loudest = 0;
    for (int i = 0; i < length / 2; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
    int seen = gPeak.load(std::memory_order_relaxed);
    while (loudest > seen && !gPeak.compare_exchange_weak(seen, loudest, std::memory_order_relaxed)) {
    }
}

bool TryOpen(QString& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = QString::fromUtf8(SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MID);
    // The sample format stays 16-bit so the meter can read it.
    if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, AUDIO_S16SYS, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        error = MixerError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    gState.mixerOpen = true;
    Mix_AllocateChannels(kChannels);
    Mix_SetPostMix(Meter, nullptr);
    return true;
}

// Closing waits for the audio thread to end, so it too runs with a time limit.
bool CloseMixer() {
    const bool closed = Mixer([] {
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        Mix_SetPostMix(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }).has_value();
    if (closed) gState.mixerOpen = false;
    return closed;
}

} // namespace

// --- The output ---

namespace Audio {

Output Current() { return gState.output; }

Output Open() {
    if (gState.output != Output::Closed) return gState.output;
    Settings(); // made before the output opens, so a reset closes it
    ++gState.session;
    gPeak.store(0); // a new output has mixed nothing yet
    // A mixer left open by an output that stopped answering is closed first;
    // while it still does not answer, everything stays silent.
    if (gState.mixerOpen && !CloseMixer()) {
        gState.output = Output::Silent;
        return gState.output;
    }
    // Qt owns the process's signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QString error;
    if (TryOpen(error)) {
        const char* driver = SDL_GetCurrentAudioDriver();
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
        gState.output = Output::Dummy;
    } else {
        SystemLog::Write(QStringLiteral("No audio output at all (%1): sound and music are silent.").arg(error));
        gState.output = Output::Silent;
    }
    return gState.output;
}

void Close() {
    DropPreloadedMusic();
    if (gState.mixerOpen) CloseMixer();
    gState.output = Output::Closed;
    gState.musicOwner = nullptr;
}

QString SoundFontPath() {
    if (!SoundFontOverride().isEmpty()) return SoundFontOverride();
    const QString env = qEnvironmentVariable("MERIVANE_SOUNDFONT");
    return env.isEmpty() ? QString::fromLatin1(kDefaultSoundFont) : env;
}

void SetSoundFontPath(const QString& path) { SoundFontOverride() = path; }

void SetFallbackDriver(const QByteArray& driver) { FallbackDriver() = driver.isEmpty() ? "dummy" : driver; }

int PeakSinceReset() { return gPeak.load(); }
void ResetPeak() { gPeak.store(0); }

} // namespace Audio

} // namespace Framework
