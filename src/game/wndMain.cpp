#include "wndMain.h"

#include "game/CoreEngine.h"
#include "game/GameSettings.h"
#include "game/LocalPreferences.h"
#include "platform/app/Application.h"
#include "platform/app/Exceptions.h"
#include "platform/app/MenuItems.h"
#include "support/GlobalMethods.h"
#include "support/Pictures.h"

namespace {

// A click area over one of the title picture's choices: it draws nothing
// and takes no focus.
GameCanvas* ClickArea(QWidget* title, const char* name, QRect where) {
    auto* area = new GameCanvas(title);
    area->setObjectName(QLatin1String(name));
    area->setGeometry(where);
    area->setFocusPolicy(Qt::NoFocus);
    return area;
}

} // namespace

void wndMain::Layout() { LayOutGameScreen(true, QSize(0, 0)); }

void wndMain::_CreateControls0() {
    mGameMusic = new MoviePlayerControl(this);
    mGameMusic->setObjectName(QStringLiteral("movGameMusic"));
    mGameMusic->setGeometry(-8, -64, 32, 32);
    mGameMusic->SetLooping(true);
    connect(mGameMusic, &MoviePlayerControl::PlayStarted, this, &wndMain::movGameMusic_Play);
    connect(mGameMusic, &MoviePlayerControl::PlayStopped, this, &wndMain::movGameMusic_Stop);
    connect(&Settings::Notifier(), &Settings::Changes::Changed, this, &wndMain::SettingChanged);

    mGameTitle = new GameCanvas(this);
    mGameTitle->setObjectName(QStringLiteral("cvsGameTitle"));
    mGameTitle->setGeometry(0, 0, 640, 480);
    mGameTitle->setFocusPolicy(Qt::NoFocus);

    // In the picture's own coordinates, top to bottom: New Game, High
    // Scores, Options, Quit.
    mNewGame = ClickArea(mGameTitle, "cvsNewGame", QRect(383, 241, 187, 38));
    mNewGame->MouseDown = [this](QPoint) { return cvsNewGame_MouseDown(); };
    mOptions = ClickArea(mGameTitle, "cvsOptions", QRect(395, 336, 161, 38));
    mOptions->MouseDown = [this](QPoint) { return cvsOptions_MouseDown(); };
    mOptions->MouseUp = [this](QPoint) { cvsOptions_MouseUp(); };
    mQuit = ClickArea(mGameTitle, "cvsQuit", QRect(399, 381, 151, 38));
    mQuit->MouseDown = [this](QPoint) { return cvsQuit_MouseDown(); };
    mHighScores = ClickArea(mGameTitle, "cvsHighScores", QRect(388, 287, 175, 38));
    mHighScores->MouseDown = [this](QPoint) { return cvsHighScores_MouseDown(); };

    // The picture may cover the top of a small screen; the menus stay in reach.
    if (QMenuBar* bar = MenuBarVDL()) bar->raise();
}

void wndMain::AddMenuHandlers() {
    GameScreenWindow::AddMenuHandlers();
    AddMenuHandler(QStringLiteral("FileNewGame"), [this] { return _FileNewGame_Action(); });
    AddMenuHandler(QStringLiteral("FileShowScores"), [this] { return _FileShowScores_Action(); });
    AddMenuHandler(QStringLiteral("FileClearScores"), [this] { return _FileClearScores_Action(); });
}

// --- Menu ---

QAction* wndMain::MenuBarItem(const char* name) const {
    if (!MenuBarVDL()) throw Framework::NilObjectException("The title window has no menu bar");
    return Framework::MenuItems::Item(QLatin1String(name));
}

QAction* wndMain::FileNewGame() const { return MenuBarItem("FileNewGame"); }
QAction* wndMain::FileShowScores() const { return MenuBarItem("FileShowScores"); }
QAction* wndMain::FileClearScores() const { return MenuBarItem("FileClearScores"); }

void wndMain::RaiseEnableMenuItems() {
    // Windows without the program's menu bar (a test's) have no items to enable.
    if (MenuBarVDL()) {
        for (QAction* item : {FileNewGame(), FileShowScores(), FileClearScores()})
            if (item) item->setEnabled(true);
    }
    GameScreenWindow::RaiseEnableMenuItems();
}

bool wndMain::_FileNewGame_Action() {
    CoreEngine::StartNewGame();
    return true;
}

bool wndMain::_FileShowScores_Action() {
    CoreEngine::ShowHighScores();
    return true;
}

bool wndMain::_FileClearScores_Action() {
    LocalPreferences::ClearHighScores();
    CoreEngine::ShowHighScores();
    return true;
}

// --- Events ---

void wndMain::configureControls() { CoreEngine::LoadMusic(QLatin1String(kTitleTune)); }

void wndMain::RaiseOpen() {
    cvsGameTitle_Open();
    GameScreenWindow::RaiseOpen();
}

void wndMain::RaiseClose() {
    // Inside a quit under way this closes nothing more and quits once.
    Framework::Application::QuitApplication();
    GameScreenWindow::RaiseClose();
}

void wndMain::RaiseResized() {
    GameScreenWindow::RaiseResized();
    RepositionGameContent();
}

void wndMain::RaiseResizing() {
    GameScreenWindow::RaiseResizing();
    RepositionGameContent();
}

void wndMain::RaiseMoved() {
    GameScreenWindow::RaiseMoved();
    RepositionGameContent();
}

void wndMain::RepositionGameContent() { Centre(mGameTitle); }

// Music switched on starts the title tune again from its beginning;
// switched off, it stops.
void wndMain::SettingChanged(const QString& key) {
    if (key != GameSettings::MusicEnabled.Key()) return;
    for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i) {
        if (WindowVDL::Window(i) != this) continue;
        CoreEngine::LoadMusic(GameSettings::MusicEnabled.Get() ? QString::fromLatin1(kTitleTune) : QString());
        return;
    }
}

// --- Controls ---

void wndMain::movGameMusic_Play() { MusicIsPlaying = true; }

void wndMain::movGameMusic_Stop() { MusicIsPlaying = false; }

// Without the picture the screen stays black; the areas and menus still work.
void wndMain::cvsGameTitle_Open() { mGameTitle->SetBackdrop(Pictures::picGameMainScreen()); }

bool wndMain::cvsNewGame_MouseDown() {
    CoreEngine::StartNewGame();
    return true;
}

bool wndMain::cvsOptions_MouseDown() { return true; }

void wndMain::cvsOptions_MouseUp() { GlobalMethods::ShowPreferencesWindow(false); }

bool wndMain::cvsQuit_MouseDown() {
    Framework::Application::QuitApplication();
    return false;
}

bool wndMain::cvsHighScores_MouseDown() {
    CoreEngine::ShowHighScores();
    return false;
}
