#pragma once
// The two sound effects (synthesised WAV) and the five tunes (MIDI written
// from note lists).
#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace ResGen {

struct Sound {
    QString file;
    std::function<QByteArray()> make;
};
struct Tune {
    QString file;
    std::function<QByteArray()> make;
};

const std::vector<Sound>& AllSounds();
const std::vector<Tune>& AllTunes();

constexpr int kSampleRate = 22050;
constexpr int kTicksPerQuarter = 480;

// A mono 16-bit PCM WAV file of the samples (each -1..1).
QByteArray EncodeWav(const std::vector<double>& samples);

} // namespace ResGen
