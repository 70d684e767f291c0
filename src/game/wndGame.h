#pragma once
// The game window: the play field centred on black. Closing it during a game
// stops the game without offering the score; the game's end closes it.
#include <QPointer>
#include <QWidget>

#include "game/SpriteSurfaceVedo.h"

class wndGame : public QWidget {
    Q_OBJECT
public:
    explicit wndGame(QWidget* parent = nullptr);

    SpriteSurfaceVedo* ssGame() const { return mGame; }
    // Starts a game as soon as the play field has opened (now, when it has).
    void StartGameWhenOpen();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ssGame_Open();
    void ssGame_GameStateChanged();

    SpriteSurfaceVedo* mGame;
    bool mStartRequested = false;
};
