#pragma once
// The game's own module: it leads a game through the program's windows
// (starting it from the title window, judging a finished score against the
// high-score table, asking for the player's name, showing the list), plays
// the music in the title window's player, and holds the play field's two
// sound effects. Windows are found by walking the open windows, front first.
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

#include "game/MRVHighScore.h"
#include "platform/audio/Sound.h"

class MoviePlayerControl;
class wndGame;
class wndHighScores;
class wndMain;

namespace CoreEngine {

// The frog's death and the gift reached; empty until LoadSoundFX.
Framework::SoundPtr& sndVedoSplat();
Framework::SoundPtr& sndPresentSaved();

// Loads "sndVedoSplat.wav", then "sndPresentSaved.wav", from the support
// folder's "Sound FX" folder. At the first file that is missing or not a
// sound it logs why and answers false; the second is then not looked at.
bool LoadSoundFX();

// Plays a tune of the support folder's "Music" folder in the title
// window's player, looping from its beginning, even when it is the tune
// already playing. Only while GameSettings::MusicEnabled is set; an empty
// name stops the music whatever the setting. A missing or unplayable file is logged
// and the music playing goes on. Without a title window nothing plays.
void LoadMusic(const QString& fileName);
// Makes a tune of the "Music" folder ready on a worker thread, so that the
// LoadMusic that plays it next does not wait for the synthesiser to load;
// ForgetPreloadedMusic lets it go when no LoadMusic took it.
void PreloadMusic(const QString& fileName);
void ForgetPreloadedMusic();
// The player of the first open title window (shown or not), or nullptr.
MoviePlayerControl* MusicPlayer();

// What the table makes of a finished score: whether it enters, and which
// record (if any) leaves to make room for it.
struct Admission {
    bool admitted = false;
    std::shared_ptr<MRVHighScore> makesRoom;
};
// The lowest score of the table and the last record holding it decide: a
// higher score enters (a table of exactly ten gives up that record); a score
// no higher enters a table of fewer than ten; a table of ten or more takes
// an equal score only from a higher level than that record's, which it
// then replaces. The table is not changed.
Admission JudgeScore(const QList<std::shared_ptr<MRVHighScore>>& table, std::int32_t score, std::int32_t level);
// The message for a score that did not make the table.
QString NotOnBoardMessage(std::int32_t score, std::int32_t level);

// Takes a finished game's score (above zero) and level (1 to 7). A score
// that enters the table is named in the modal "New High Score" dialog
// (only while a title window is showing); one that does not is told in a
// modal message. Either way the high-score list follows. Returns when the
// dialogs have been dismissed.
void HandleNewsScore(std::int32_t score, std::int32_t level);

// Brings a visible game window forward, or opens one and starts a game in it.
void StartNewGame();
// Refills and shows the high-score list, making it only when none is open.
void ShowHighScores();

// The first open window of each kind, front first, or nullptr. A title
// window counts here whether or not it is shown.
wndGame* GameWindow();
wndMain* TitleWindow();
wndHighScores* HighScoresWindow();

} // namespace CoreEngine
