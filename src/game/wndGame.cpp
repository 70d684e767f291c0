#include "wndGame.h"

#include <QCloseEvent>

#include "platform/app/Stage.h"

wndGame::wndGame(QWidget* parent) : QWidget(parent), mGame(new SpriteSurfaceVedo(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Merivane"));
    Framework::SetBlackGround(this);
    setMinimumSize(640, 480);
    resize(640, 480);
    mGame->setObjectName(QStringLiteral("ssGame"));
    mGame->resize(640, 480);
    connect(mGame, &RBGL::RBGLCanvas::Open, this, &wndGame::ssGame_Open);
    connect(mGame, &SpriteSurfaceVedo::GameStateChanged, this, &wndGame::ssGame_GameStateChanged);
}

void wndGame::ssGame_Open() {
    mGame->SetFrameSpeed(1);
    mGame->SetClickToStop(false);
    if (mStartRequested) {
        mStartRequested = false;
        mGame->StartNewGame();
    }
}

void wndGame::StartGameWhenOpen() {
    if (mGame->IsOpen())
        mGame->StartNewGame();
    else
        mStartRequested = true;
}

void wndGame::ssGame_GameStateChanged() {
    if (!mGame->GameIsRunning) close();
}

void wndGame::closeEvent(QCloseEvent* event) {
    mGame->StopGame(false, true);
    event->accept();
}

void wndGame::resizeEvent(QResizeEvent*) { Framework::CentreInParent(mGame); }
