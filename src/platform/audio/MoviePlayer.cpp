// The framework's movie and movie player: MIDI tunes as SDL2_mixer music.
#include "MoviePlayer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <SDL.h>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/audio/AudioFileCheck.h"
#include "platform/app/ProcessState.h"
#include "platform/audio/AudioInternal.h"
#include "platform/system/SystemLog.h"

namespace Framework {

using namespace AudioInternal;

namespace {

// What the worker of a preload and the main thread share. The worker only
// loads the tune; everything else happens on the main thread.
struct PreloadJob {
    std::mutex mutex;
    bool finished = false;
    // No Open will take the tune: the main thread frees it once finished.
    bool forgotten = false;
    Mix_Music* music = nullptr;
};

// A file as it was when it was read.
struct FileStamp {
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path) {
    const QFileInfo info(path);
    return {info.size(), info.lastModified()};
}

struct PendingTune {
    QString path;
    FileStamp stamp;
    QString soundFont;
    std::uint64_t session = 0;
    std::shared_ptr<PreloadJob> job;
    std::thread worker;
};

void FreeMusic(Mix_Music* music) {
    // Freeing a tune, which may be playing, takes the audio lock.
    if (music) Mixer([music] {
            Mix_FreeMusic(music);
            return 0;
        });
}

struct PreloadState {
    std::optional<PendingTune> pending;
    ~PreloadState() { Drop(); }

    // Waits for the worker; the tune stays pending.
    void Finish() {
        if (pending && pending->worker.joinable()) pending->worker.join();
    }
    void Drop() {
        if (!pending) return;
        Finish();
        FreeMusic(pending->job->music);
        pending.reset();
    }
};

PreloadState& Preloads() { return ProcessState::Get<PreloadState>(); }

// Frees a forgotten tune once its worker is done, on the main thread.
void ReapForgotten() {
    if (!ProcessState::Exists<PreloadState>()) return;
    PreloadState& state = Preloads();
    if (!state.pending || !state.pending->job->forgotten) return;
    {
        std::lock_guard lock(state.pending->job->mutex);
        if (!state.pending->job->finished) return;
    }
    state.Drop();
}

// The preloaded tune when it was made for this file as it is now, with this
// SoundFont and output; otherwise nothing (and a stale one is dropped).
Mix_Music* TakePreloaded(const QString& path, std::uint64_t& session) {
    if (!ProcessState::Exists<PreloadState>()) return nullptr;
    PreloadState& state = Preloads();
    // A load of its own would change the mixer's SoundFont under the worker.
    state.Finish();
    if (!state.pending || state.pending->job->forgotten) {
        state.Drop();
        return nullptr;
    }
    PendingTune& p = *state.pending;
    const bool current = p.job->music && p.session == gState.session && Mixing() &&
                         p.soundFont == Audio::SoundFontPath() && p.stamp == StampOf(p.path);
    if (!current) {
        state.Drop();
        return nullptr;
    }
    if (p.path != path) return nullptr;
    Mix_Music* music = std::exchange(p.job->music, nullptr);
    session = p.session;
    state.pending.reset();
    return music;
}

} // namespace

void AudioInternal::DropPreloadedMusic() {
    if (ProcessState::Exists<PreloadState>()) Preloads().Drop();
}

void Movie::Preload(const QString& path) {
    PreloadState& state = Preloads();
    state.Drop();
    const FileStamp stamp = StampOf(path);
    const std::optional<QByteArray> bytes =
        ReadChecked(path, AudioFileCheck::MidiProblem, QStringLiteral("Cannot play as music"), nullptr);
    const QString soundFont = Audio::SoundFontPath();
    if (!bytes || !QFileInfo(soundFont).isFile()) return;
    Audio::Open();
    if (!Mixing()) return;
    Mix_SetSoundFonts(QFile::encodeName(soundFont).constData());
    auto job = std::make_shared<PreloadJob>();
    std::thread worker([job, tune = *bytes] {
        Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(tune.constData(), static_cast<int>(tune.size())), 1);
        // SDL keeps its error text per thread and frees it only when asked,
        // for a thread it did not start.
        SDL_TLSCleanup();
        std::lock_guard lock(job->mutex);
        job->music = music;
        job->finished = true;
        if (job->forgotten)
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, &ReapForgotten, Qt::QueuedConnection);
    });
    state.pending = PendingTune{path, stamp, soundFont, gState.session, std::move(job), std::move(worker)};
}

bool Movie::Preloaded() {
    return ProcessState::Exists<PreloadState>() && Preloads().pending && !Preloads().pending->job->forgotten;
}

void Movie::ForgetPreloaded() {
    if (!ProcessState::Exists<PreloadState>() || !Preloads().pending) return;
    PreloadJob& job = *Preloads().pending->job;
    {
        std::lock_guard lock(job.mutex);
        job.forgotten = true;
        // Still loading: the worker has the main thread free the tune.
        if (!job.finished) return;
    }
    Preloads().Drop();
}

struct Movie::Data {
    Mix_Music* music = nullptr; // none without output
    std::uint64_t session = 0;

    bool Live() const { return music && session == gState.session && Mixing(); }
    bool Silent() const { return session == gState.session && gState.output == Audio::Output::Silent; }
};

Movie::Movie(QString path, std::unique_ptr<Data> data) : mPath(std::move(path)), mData(std::move(data)) {}

Movie::~Movie() { FreeMusic(mData->music); }

MoviePtr Movie::Open(const QString& path, QString* error) {
    std::uint64_t preloadedSession = 0;
    if (Mix_Music* ready = TakePreloaded(path, preloadedSession)) {
        auto data = std::make_unique<Data>();
        data->music = ready;
        data->session = preloadedSession;
        return MoviePtr(new Movie(path, std::move(data)));
    }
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
