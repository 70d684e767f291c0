#pragma once
// Full structural checks of the two audio file kinds, run before a file's
// bytes reach the mixer. The mixer's own readers take damaged files: a WAV
// cut short plays its stub, and a MIDI file with bad events sends the
// decoder into an endless reload inside the audio callback, holding the
// audio lock for good. Each check answers why the bytes cannot be played,
// or an empty text when they can.
#include <QByteArray>
#include <QString>

namespace Framework::AudioFileCheck {

// Files larger than this are refused before they are read.
constexpr qint64 kMostBytes = 16 * 1024 * 1024;

// A Standard MIDI File (format 0, 1 or 2, metrical timing) whose every
// track chunk lies within the file and holds only well-formed events,
// ending with its end-of-track event.
QString MidiProblem(const QByteArray& bytes);

// A RIFF/WAVE file of PCM or floating-point samples: sane "fmt " chunk,
// a "data" chunk of at least one whole sample frame, every declared size
// within the file.
QString WaveProblem(const QByteArray& bytes);

} // namespace Framework::AudioFileCheck
