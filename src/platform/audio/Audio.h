#pragma once
// The audio output that sounds and music play through (SDL2_mixer, its
// audio subsystem only). It opens on first use: the system's device, else
// SDL's dummy driver (logged once), else no output at all. Sounds and music
// behave the same in every case; only what reaches the speakers differs.
// No call waits on the audio thread for long: an output that stops
// answering is given up (logged once) and everything goes on silently.
#include <QByteArray>
#include <QString>

namespace Framework::Audio {

enum class Output {
    Closed, // not opened yet
    Device, // a real driver
    Dummy,  // SDL's dummy driver: mixed in real time, heard by nobody
    Silent, // no driver at all, or one that stopped answering: nothing is mixed
};

// Opens the output when it is closed and tells which one is in use.
Output Open();
Output Current();
// Closes the output. Sounds and music opened before stay valid but silent;
// the next Open starts afresh.
void Close();

// The General MIDI SoundFont for MIDI music: MERIVANE_SOUNDFONT in the
// environment, else TimGM6mb. Read each time a tune is opened.
QString SoundFontPath();
// Replaces the SoundFont path (empty restores the default).
void SetSoundFontPath(const QString& path);

// The driver tried when the device does not open ("dummy"); a test can name
// one that does not exist to reach the no-output case.
void SetFallbackDriver(const QByteArray& driver);

// The loudest sample value (0 to 32767) mixed since the last reset, over
// sounds and music together: tests hear the dummy driver through it.
int PeakSinceReset();
void ResetPeak();

} // namespace Framework::Audio
