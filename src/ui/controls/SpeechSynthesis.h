#pragma once
// The Speech commands' voice: one current speaker for the whole program.
// The system speaker talks through Qt's text-to-speech with the offline
// flite engine (any other engine when flite is missing); with no engine at
// all it says nothing and reports nothing. Tests install a speaker of
// their own, so they never make a sound.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace SpeechSynthesis {

class Speaker {
public:
    virtual ~Speaker() = default;
    // Starts speaking the text, cutting off whatever is being spoken.
    virtual void Speak(const QString& text) = 0;
    // Ends the speech in progress, if any.
    virtual void Stop() = 0;
};

// The speaker over Qt's text-to-speech. engines lists the engines there
// are (QTextToSpeech::availableEngines when empty); the engine is chosen
// and started at the first Speak.
std::unique_ptr<Speaker> MakeSystemSpeaker(std::function<QStringList()> engines = {});

// Installs the current speaker; nullptr goes back to the system speaker.
void SetSpeaker(std::unique_ptr<Speaker> speaker);

// Speaks through the current speaker, interrupting any speech in progress.
void Speak(const QString& text);
// The Start Speaking command of the text controls: the selection when
// there is one, else the whole text.
void SpeakSelectionOrText(const QString& selection, const QString& text);
// Ends the current speaker's speech.
void StopSpeaking();

} // namespace SpeechSynthesis
