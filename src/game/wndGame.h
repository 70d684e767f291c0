#pragma once
// The game window: the play field centred on black. It hides its menu bar
// while a game runs and shows the debug frame rate in its title, as the play
// field asks. Closing it during a game stops the game without offering the
// score; the game's end closes it.
#include <QWidget>

#include "game/SpriteSurfaceVedo.h"

class wndGame : public QWidget {
    Q_OBJECT
public:
    explicit wndGame(QWidget* parent = nullptr);

    SpriteSurfaceVedo* ssGame() const { return mGame; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ssGame_GameStateChanged();
    void ssGame_MenuBarVisibleRequested(bool visible);

    SpriteSurfaceVedo* mGame;
};
