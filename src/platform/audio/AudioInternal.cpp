// What the audio files share: the one output's state, checked reads of
// audio files, and the mixer calls run on a thread of their own.
#include "AudioInternal.h"

#include <QFile>
#include <QFileInfo>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/audio/AudioFileCheck.h"
#include "platform/system/SystemLog.h"

namespace Framework {
namespace AudioInternal {
constinit State gState;

namespace {

QByteArray ReadFile(const QString& path, QString& problem) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return QByteArray();
    }
    // One byte more than allowed tells a file that grew since its size was read.
    const qint64 most = AudioFileCheck::kMostBytes;
    QByteArray bytes = file.size() > most ? QByteArray() : file.read(most + 1);
    if (file.size() > most || bytes.size() > most) {
        problem = QStringLiteral("larger than %1 bytes").arg(most);
        return QByteArray();
    }
    if (file.error() != QFileDevice::NoError) problem = file.errorString();
    return bytes;
}

} // namespace

std::optional<QByteArray> ReadChecked(const QString& path, QString (*check)(const QByteArray&),
                                      const QString& refusal, QString* error) {
    const QFileInfo info(path);
    if (!info.exists()) {
        SetError(error, QStringLiteral("No such file: %1").arg(path));
        return std::nullopt;
    }
    if (!info.isFile() || !info.isReadable()) {
        SetError(error, QStringLiteral("Not a readable file: %1").arg(path));
        return std::nullopt;
    }
    QString problem;
    const QByteArray bytes = ReadFile(path, problem);
    if (problem.isEmpty()) problem = check(bytes);
    if (!problem.isEmpty()) {
        SetError(error, QStringLiteral("%1: %2 (%3)").arg(refusal, path, problem));
        return std::nullopt;
    }
    return bytes;
}

// One call at a time: a second call while one is stuck is refused at once.
struct MixerThread {
    std::mutex mutex;
    std::condition_variable wake, answered;
    std::function<int()> call;
    bool busy = false; // a call is waiting or running
    int answer = 0;

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return static_cast<bool>(call); });
            const std::function<int()> next = std::move(call);
            call = nullptr;
            lock.unlock();
            const int result = next();
            lock.lock();
            answer = result;
            busy = false;
            answered.notify_all();
        }
    }
};

std::optional<int> Mixer(std::function<int()> call) {
    if (!gState.mixerThread) {
        gState.mixerThread = new MixerThread();
        // Detached: the process never waits for it, even when it is stuck.
        std::thread([thread = gState.mixerThread] { thread->Run(); }).detach();
    }
    MixerThread& thread = *gState.mixerThread;
    std::unique_lock lock(thread.mutex);
    if (!thread.busy) {
        thread.busy = true;
        thread.call = std::move(call);
        thread.wake.notify_one();
        if (thread.answered.wait_for(lock, kMixerWait, [&] { return !thread.busy; })) return thread.answer;
    }
    lock.unlock();
    if (Mixing()) {
        SystemLog::Write(QStringLiteral("The audio output stopped answering: sound and music are silent."));
        gState.output = Audio::Output::Silent;
    }
    return std::nullopt;
}

} // namespace AudioInternal

} // namespace Framework
