#pragma once
// The game's own module: the music every window shares, the two sound
// effects of the play field and the hand-over of a finished game's score.
#include <QString>
#include <cstdint>

#include "platform/audio/MoviePlayer.h"
#include "platform/audio/Sound.h"

class wndGame;

namespace CoreEngine {

// The frog's death and the gift reached; empty until LoadSoundFX.
Framework::SoundPtr& sndVedoSplat();
Framework::SoundPtr& sndPresentSaved();

// Loads "sndVedoSplat.wav", then "sndPresentSaved.wav", from the support
// folder's "Sound FX" folder. At the first file that is missing or not a
// sound it logs why and answers false; the second is then not looked at.
bool LoadSoundFX();

// The player all of the game's music plays in. It stands in for the title
// window's player until that window exists.
Framework::MoviePlayer& MusicPlayer();

// Plays a tune of the support folder's "Music" folder, looping from its
// beginning, even when it is the tune already playing. Only while
// "MusicEnabled" is set; an empty name stops the music whatever the setting.
// A missing or unplayable file is logged and the music playing goes on.
void LoadMusic(const QString& fileName);

// Takes a finished game's score and level (1 to 7). For now it only writes
// them to the system log; the high-score table will take them over.
void HandleNewsScore(std::int32_t score, std::int32_t level);

// Brings a visible game window forward, or opens one and starts a game in it.
void StartNewGame();
// The open game window, if any.
wndGame* GameWindow();

} // namespace CoreEngine
