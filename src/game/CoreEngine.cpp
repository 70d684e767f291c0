#include "CoreEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "game/wndGame.h"
#include "platform/app/ProcessState.h"
#include "support/FolderItemExtension.h"
#include "platform/system/SystemLog.h"
#include "prefs/CorePreferences.h"

namespace CoreEngine {
namespace {

QString SupportFile(const QString& folder, const QString& name) {
    const auto file = FolderItemExtension::GetLocalSupportFile(false, folder, name);
    return file ? file->Path() : QString();
}

bool LoadSound(Framework::SoundPtr& sound, const QString& name) {
    QString error;
    sound = Framework::Sound::Open(SupportFile(QStringLiteral("Sound FX"), name), &error);
    if (!sound) Framework::SystemLog::Write(QStringLiteral("Sound effect not loaded: ") + error);
    return sound != nullptr;
}

struct CoreEngineState {
    Framework::SoundPtr splat;
    Framework::SoundPtr presentSaved;
    Framework::MoviePlayer music;
    QPointer<wndGame> gameWindow;
};

CoreEngineState& State() { return Framework::ProcessState::Get<CoreEngineState>(); }

QPointer<wndGame>& OpenGameWindow() { return State().gameWindow; }

} // namespace

Framework::SoundPtr& sndVedoSplat() { return State().splat; }
Framework::SoundPtr& sndPresentSaved() { return State().presentSaved; }

bool LoadSoundFX() {
    return LoadSound(sndVedoSplat(), QStringLiteral("sndVedoSplat.wav")) &&
           LoadSound(sndPresentSaved(), QStringLiteral("sndPresentSaved.wav"));
}

Framework::MoviePlayer& MusicPlayer() { return State().music; }

void LoadMusic(const QString& fileName) {
    Framework::MoviePlayer& player = MusicPlayer();
    if (fileName.isEmpty()) {
        player.SetMovie(nullptr);
        return;
    }
    if (!CorePreferences::GetPrefsBoolValue(QStringLiteral("MusicEnabled"))) return;
    const QString path = SupportFile(QStringLiteral("Music"), fileName);
    if (!QFileInfo::exists(path)) {
        Framework::SystemLog::Write(QStringLiteral("Music file missing: ") + fileName);
        return;
    }
    // Opened before the old tune stops, so a file that cannot be played
    // leaves the music as it was, as a missing one does.
    QString error;
    Framework::MoviePtr tune = Framework::Movie::Open(path, &error);
    if (!tune) {
        Framework::SystemLog::Write(QStringLiteral("Music file cannot be played: ") + error);
        return;
    }
    player.SetMovie(std::move(tune));
    player.SetLooping(true);
    player.Play();
}

void HandleNewsScore(std::int32_t score, std::int32_t level) {
    Framework::SystemLog::Write(QStringLiteral("Finished game: score %1, level %2").arg(score).arg(level));
}

wndGame* GameWindow() { return OpenGameWindow().data(); }

void StartNewGame() {
    if (wndGame* open = GameWindow(); open && open->isVisible()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new wndGame();
    OpenGameWindow() = window;
    window->show();
    // The keys must reach the game: ask for the keyboard focus even where
    // no window manager hands it over.
    window->raise();
    window->activateWindow();
    window->ssGame()->StartNewGame();
}

} // namespace CoreEngine
