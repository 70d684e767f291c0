#include "wndGame.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenuBar>


namespace {

// The screen of the program's front window other than this one.
QScreen* FrontScreen(const QWidget* self) {
    for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i) {
        const WindowVDL* w = WindowVDL::Window(i);
        if (w && w != self && w->isVisible() && w->screen()) return w->screen();
    }
    return QGuiApplication::primaryScreen();
}

} // namespace

wndGame::wndGame(std::shared_ptr<const PlayField::Services> services, QWidget* parent)
    : GameScreenWindow(parent), mServices(services ? std::move(services) : PlayField::ProgramServices()) {}

QScreen* wndGame::ScreenToCover() const { return FrontScreen(this); }

void wndGame::Layout() { LayOutGameScreen(false, QSize(64, 64)); }

void wndGame::_CreateControls0() {
    mGame = new SpriteSurfaceVedo(mServices, this);
    mGame->setObjectName(QStringLiteral("ssGame"));
    // Every sixtieth of a second, set before anything else.
    mGame->SetFrameSpeed(1.0f);
    mGame->setGeometry(0, 0, 640, 480);
    mGame->SetSurfaceLeft(0);
    mGame->SetSurfaceTop(0);
    mGame->SetSurfaceWidth(640);
    mGame->SetSurfaceHeight(480);
    mGame->SetClickToStop(false);
    mGame->setFocusPolicy(Qt::StrongFocus);
    // The play field draws into a native window of its own; its siblings
    // (the menu bar) stay painted by the game window.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    connect(mGame, &SpriteSurfaceVedo::Open, this, &wndGame::ssGame_Open);
    connect(mGame, &SpriteSurfaceVedo::GameStateChanged, this, &wndGame::ssGame_GameStateChanged);
    connect(mGame, &SpriteSurfaceVedo::MenuBarVisibleRequested, this, &wndGame::ssGame_MenuBarVisibleRequested);
    connect(mGame, &SpriteSurfaceVedo::FrameRateTitle, this, &QWidget::setWindowTitle);
    if (QMenuBar* bar = MenuBarVDL()) bar->raise();
}

// A mouse press must not stop the frame timer.
void wndGame::ssGame_Open() { mGame->SetClickToStop(false); }

void wndGame::ssGame_GameStateChanged() {
    // A close under way ignores a second one.
    if (!mGame->GameIsRunning()) close();
}

void wndGame::ssGame_MenuBarVisibleRequested(bool visible) {
    if (QMenuBar* bar = MenuBarVDL()) bar->setVisible(visible);
}

void wndGame::RaiseClose() {
    mGame->StopGame(false, true);
    GameScreenWindow::RaiseClose();
}

void wndGame::closeEvent(QCloseEvent* event) {
    if (bClosedForSure && mGame) mGame->StopGame(false, true);
    GameScreenWindow::closeEvent(event);
}

void wndGame::RaiseResized() {
    GameScreenWindow::RaiseResized();
    RepositionGameContent();
}

void wndGame::RaiseResizing() {
    GameScreenWindow::RaiseResizing();
    RepositionGameContent();
}

void wndGame::RepositionGameContent() { Centre(mGame); }
