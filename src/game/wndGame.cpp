#include "wndGame.h"

#include <QCloseEvent>
#include <QMenuBar>

#include "platform/app/Stage.h"

wndGame::wndGame(QWidget* parent) : QWidget(parent), mGame(new SpriteSurfaceVedo(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Merivane"));
    Framework::SetBlackGround(this);
    setMinimumSize(640, 480);
    resize(640, 480);
    mGame->setObjectName(QStringLiteral("ssGame"));
    mGame->resize(640, 480);
    mGame->SetFrameSpeed(1);
    mGame->SetClickToStop(false);
    connect(mGame, &SpriteSurfaceVedo::GameStateChanged, this, &wndGame::ssGame_GameStateChanged);
    connect(mGame, &SpriteSurfaceVedo::MenuBarVisibleRequested, this, &wndGame::ssGame_MenuBarVisibleRequested);
    connect(mGame, &SpriteSurfaceVedo::FrameRateTitle, this, &QWidget::setWindowTitle);
}

void wndGame::ssGame_GameStateChanged() {
    if (!mGame->GameIsRunning()) close();
}

void wndGame::ssGame_MenuBarVisibleRequested(bool visible) {
    for (auto* bar : findChildren<QMenuBar*>()) bar->setVisible(visible);
}

void wndGame::closeEvent(QCloseEvent* event) {
    mGame->StopGame(false, true);
    event->accept();
}

void wndGame::resizeEvent(QResizeEvent*) { Framework::CentreInParent(mGame); }
