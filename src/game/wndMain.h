#pragma once
// The title screen and the hub of the game: the title picture centred on
// black over the whole screen, with four click areas over its choices (New
// Game, High Scores, Options, Quit), the menu bar with the File menu's three
// game commands, and the hidden player all of the game's music plays in.
// It is opened once at start-up and stays open for the whole run; closing it
// quits the program.
#include <QAction>

#include "game/GameControls.h"
#include "game/GameScreenWindow.h"

class wndMain : public GameScreenWindow {
    Q_OBJECT
public:
    using GameScreenWindow::GameScreenWindow;

    // From the music player's Play event until its Stop event.
    bool MusicIsPlaying = false;

    MoviePlayerControl* movGameMusic() const { return mGameMusic; }
    GameCanvas* cvsGameTitle() const { return mGameTitle; }
    GameCanvas* cvsNewGame() const { return mNewGame; }
    GameCanvas* cvsOptions() const { return mOptions; }
    GameCanvas* cvsQuit() const { return mQuit; }
    GameCanvas* cvsHighScores() const { return mHighScores; }

    // The menu bar's game items; NilObjectException when the window has no
    // menu bar.
    QAction* FileNewGame() const;
    QAction* FileShowScores() const;
    QAction* FileClearScores() const;

    // Starts the title tune; the start-up calls it before the first showing.
    // While the window is open, the tune also starts again or stops as
    // GameSettings::MusicEnabled is switched.
    void configureControls();
    // The title tune, which the start-up makes ready early.
    static constexpr const char* kTitleTune = "dodira.mid";

    bool _FileNewGame_Action();
    bool _FileShowScores_Action();
    // Empties the high-score table (in memory: it is stored at quit) and
    // shows the empty list.
    bool _FileClearScores_Action();

protected:
    void Layout() override;
    void CreateControls() override { _CreateControls0(); }
    void _CreateControls0();
    void AddMenuHandlers() override;

    void RaiseOpen() override;
    // The three game commands are offered while this window is in front.
    void RaiseEnableMenuItems() override;
    // Closing the title window quits the program.
    void RaiseClose() override;
    void RaiseResized() override;
    void RaiseResizing() override;
    void RaiseMoved() override;

private:
    void SettingChanged(const QString& key);
    void movGameMusic_Play();
    void movGameMusic_Stop();
    void cvsGameTitle_Open();
    bool cvsNewGame_MouseDown();
    bool cvsOptions_MouseDown();
    void cvsOptions_MouseUp();
    bool cvsQuit_MouseDown();
    bool cvsHighScores_MouseDown();
    void RepositionGameContent() override;
    QAction* MenuBarItem(const char* name) const;

    MoviePlayerControl* mGameMusic = nullptr;
    GameCanvas* mGameTitle = nullptr;
    GameCanvas* mNewGame = nullptr;
    GameCanvas* mOptions = nullptr;
    GameCanvas* mQuit = nullptr;
    GameCanvas* mHighScores = nullptr;
};
