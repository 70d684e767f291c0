#pragma once
// The framework's sound: a WAV file read once and played as often as asked,
// plays overlapping one another.
#include <QString>
#include <memory>

namespace Framework {

class Sound;
using SoundPtr = std::shared_ptr<Sound>;

class Sound {
public:
    // Reads a WAV file (opening the audio output if needed). A missing file
    // or one that is not a sound gives nullptr and, in error, why.
    static SoundPtr Open(const QString& path, QString* error = nullptr);

    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Plays the sound once from its start, beside any play still sounding.
    void Play();
    // Stops every play of this sound.
    void Stop();
    bool IsPlaying() const;

    const QString& Path() const { return mPath; }

    struct Data;

private:
    Sound(QString path, std::unique_ptr<Data> data);

    QString mPath;
    std::unique_ptr<Data> mData;
};

} // namespace Framework
