/*
 * Keeps one Speaker in process-wide state and sends speech and stop calls to it. The state starts
 * empty and Current fills it when a speaker is first needed, so after SetSpeaker(nullptr) the next
 * call builds a new system speaker. That one starts its engine only when there is something to
 * say.
 */
#include "SpeechSynthesis.h"

#include <QPointer>
#include <QTextToSpeech>

#include "platform/app/ProcessState.h"

namespace SpeechSynthesis {
namespace {

// The engine Merivane prefers: it works offline and needs no daemon.
const QString kPreferredEngine = QStringLiteral("flite");

class SystemSpeaker : public Speaker {
public:
    explicit SystemSpeaker(std::function<QStringList()> engines) : mEngines(std::move(engines)) {}
    // The engine has no parent, so it is deleted here; a null pointer is harmless.
    ~SystemSpeaker() override { delete mSpeech.data(); }

    void Speak(const QString& text) override {
        QTextToSpeech* speech = Engine();
        if (!speech) return;
        speech->stop();
        speech->say(text);
    }
    void Stop() override {
        // Stopping never starts an engine.
        if (mSpeech) mSpeech->stop();
    }

private:
    // The engine, started once; nullptr when there is none to start.
    QTextToSpeech* Engine() {
        if (mSpeech || mTried) return mSpeech.data();
        // Set before the attempt, so a failed start is not repeated.
        mTried = true;
        const QStringList engines = mEngines ? mEngines() : QTextToSpeech::availableEngines();
        if (engines.isEmpty()) return nullptr;
        const QString engine = engines.contains(kPreferredEngine) ? kPreferredEngine : engines.first();
        auto* speech = new QTextToSpeech(engine);
        // A failed engine is dropped, and later Speak calls stay silent.
        if (speech->state() == QTextToSpeech::Error) {
            delete speech;
            return nullptr;
        }
        mSpeech = speech;
        return speech;
    }

    std::function<QStringList()> mEngines;
    QPointer<QTextToSpeech> mSpeech;
    bool mTried = false;
};

struct SpeechState {
    std::unique_ptr<Speaker> speaker;
};

Speaker& Current() {
    SpeechState& s = Framework::ProcessState::Get<SpeechState>();
    if (!s.speaker) s.speaker = MakeSystemSpeaker();
    return *s.speaker;
}

} // namespace

std::unique_ptr<Speaker> MakeSystemSpeaker(std::function<QStringList()> engines) {
    return std::make_unique<SystemSpeaker>(std::move(engines));
}

void SetSpeaker(std::unique_ptr<Speaker> speaker) {
    // The speaker held before is destroyed here.
    Framework::ProcessState::Get<SpeechState>().speaker = std::move(speaker);
}

void Speak(const QString& text) {
    Current().Speak(text);
}

void SpeakSelectionOrText(const QString& selection, const QString& text) {
    Speak(selection.isEmpty() ? text : selection);
}

void StopSpeaking() {
    Current().Stop();
}

} // namespace SpeechSynthesis
