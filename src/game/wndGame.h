#pragma once
// The game window: the play field ssGame centred on black over the whole
// screen the window opens on. It lives for one game: the game's end closes
// it, and closing it during a game stops the game without offering the
// score. Its menu bar is hidden while the game runs, and with debugging on
// its title shows the frame rate, as the play field asks.
#include <memory>

#include "game/PlayFieldServices.h"
#include "game/SpriteSurfaceVedo.h"
#include "game/GameScreenWindow.h"

class wndGame : public GameScreenWindow {
    Q_OBJECT
public:
    // The play field takes the program's services, or those given.
    explicit wndGame(std::shared_ptr<const PlayField::Services> services = nullptr, QWidget* parent = nullptr);

    SpriteSurfaceVedo* ssGame() const { return mGame; }

protected:
    // It covers the screen of the program's front window.
    QScreen* ScreenToCover() const override;
    void Layout() override;
    void CreateControls() override { _CreateControls0(); }
    void _CreateControls0();

    // Stops a running game without offering its score.
    void RaiseClose() override;
    // A game restarted after the window closed itself stops with the next
    // close request all the same.
    void closeEvent(QCloseEvent* event) override;
    void RaiseResized() override;
    void RaiseResizing() override;

private:
    void ssGame_Open();
    void ssGame_GameStateChanged();
    void ssGame_MenuBarVisibleRequested(bool visible);
    void RepositionGameContent() override;

    std::shared_ptr<const PlayField::Services> mServices;
    SpriteSurfaceVedo* mGame = nullptr;
};
