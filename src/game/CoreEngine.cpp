/*
 * Connects the game's windows, music and scores without keeping window pointers: each function
 * looks up the window it needs among those open at that moment. The state held here is the pair of
 * sounds in CoreEngineState, reached through State(). A finished score enters at HandleNewsScore,
 * is weighed by JudgeScore, and leads either to a message and the list or to the name dialog.
 * Sound and music files are both located through SupportFile, whose empty result stands for a file
 * that was not found.
 */
#include "CoreEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "game/GameSettings.h"
#include "game/LocalPreferences.h"
#include "game/wndEnterScore.h"
#include "game/wndGame.h"
#include "game/wndHighScores.h"
#include "game/wndMain.h"
#include "platform/app/ProcessState.h"
#include "support/FolderItemExtension.h"
#include "platform/system/SystemLog.h"
#include "platform/text/NumberFormat.h"
#include "support/GlobalMethods.h"

namespace CoreEngine {
namespace {

QString SupportFile(const QString& folder, const QString& name) {
    const auto file = FolderItemExtension::GetLocalSupportFile(false, folder, name);
    return file ? file->Path() : QString();
}

// The result of Open is assigned before it is tested, so a failed load also clears whatever the
// reference held before.
bool LoadSound(Framework::SoundPtr& sound, const QString& name) {
    QString error;
    sound = Framework::Sound::Open(SupportFile(QStringLiteral("Sound FX"), name), &error);
    if (!sound) Framework::SystemLog::Write(QStringLiteral("Sound effect not loaded: ") + error);
    return sound != nullptr;
}

struct CoreEngineState {
    Framework::SoundPtr splat;
    Framework::SoundPtr presentSaved;
};

// The accessors below return references into this object, so LoadSound filling one of them changes
// what later callers see.
CoreEngineState& State() { return Framework::ProcessState::Get<CoreEngineState>(); }

// The first open window of the class, front first; with visibleOnly, hidden
// ones are passed over.
template <class W> W* FirstWindow(bool visibleOnly) {
    // Index 0 is the front window. qobject_cast gives null for a window of another class, which
    // the loop then skips.
    for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i) {
        if (auto* w = qobject_cast<W*>(WindowVDL::Window(i)); w && (!visibleOnly || w->isVisible())) return w;
    }
    return nullptr;
}

} // namespace

Framework::SoundPtr& sndVedoSplat() { return State().splat; }
Framework::SoundPtr& sndPresentSaved() { return State().presentSaved; }

bool LoadSoundFX() {
    return LoadSound(sndVedoSplat(), QStringLiteral("sndVedoSplat.wav")) &&
           LoadSound(sndPresentSaved(), QStringLiteral("sndPresentSaved.wav"));
}

// --- Music ---

MoviePlayerControl* MusicPlayer() {
    wndMain* title = TitleWindow();
    return title ? title->movGameMusic() : nullptr;
}

void LoadMusic(const QString& fileName) {
    // Tested before the music setting, so that music can still be stopped once the setting is off.
    if (fileName.isEmpty()) {
        if (MoviePlayerControl* player = MusicPlayer()) {
            player->Stop();
            player->SetMovie(nullptr);
        }
        return;
    }
    // With the setting off, a named tune is ignored and a tune already in the player is left
    // alone.
    if (!GameSettings::MusicEnabled.Get()) return;
    const QString path = SupportFile(QStringLiteral("Music"), fileName);
    // An empty path from SupportFile also fails this test, so both kinds of missing file are
    // logged here.
    if (!QFileInfo::exists(path)) {
        Framework::SystemLog::Write(QStringLiteral("Music file missing: ") + fileName);
        return;
    }
    MoviePlayerControl* player = MusicPlayer();
    if (!player) return;
    // Opened before the old tune stops, so a file that cannot be played
    // leaves the music as it was, as a missing one does.
    QString error;
    Framework::MoviePtr tune = Framework::Movie::Open(path, &error);
    if (!tune) {
        Framework::SystemLog::Write(QStringLiteral("Music file cannot be played: ") + error);
        return;
    }
    player->Stop();
    player->SetMovie(std::move(tune));
    player->SetLooping(true);
    player->Play();
}

void PreloadMusic(const QString& fileName) {
    const QString path = SupportFile(QStringLiteral("Music"), fileName);
    // Unlike LoadMusic, this neither consults the music setting nor logs a missing file.
    if (!path.isEmpty()) Framework::Movie::Preload(path);
}

void ForgetPreloadedMusic() { Framework::Movie::ForgetPreloaded(); }

// --- The high-score table ---

Admission JudgeScore(const QList<std::shared_ptr<MRVHighScore>>& table, std::int32_t score, std::int32_t level) {
    // These starting values survive only for an empty table: a score above 0 then enters by the
    // first branch below, any other by the second.
    std::int32_t lowest = 0;
    qsizetype lowestAt = -1;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const std::int32_t s = table[i]->Score;
        // The first record replaces the starting 0, which would otherwise stay the minimum of a
        // table of positive scores. Scores 500, 300, 300, 400 give lowest 500, 300, 300, 300 and
        // lowestAt 0, 1, 2, 2.
        lowest = i == 0 ? s : std::min(lowest, s);
        // The last record holding the lowest score.
        if (s == lowest) lowestAt = i;
    }
    const qsizetype n = table.size();
    Admission result;
    // Take ten records whose lowest score, 100, was last seen at level 2. A score of 120 enters at
    // any level, 100 enters at level 3 but not at level 2, and 90 never does. lowestAt is used as
    // an index only with ten or more records, so it is never -1 there.
    if (score > lowest) {
        result.admitted = true;
        if (n == 10) result.makesRoom = table[lowestAt];
    } else if (n < 10) {
        result.admitted = true;
    } else if (score == lowest && level > table[lowestAt]->LevelID) {
        result.admitted = true;
        result.makesRoom = table[lowestAt];
    }
    return result;
}

QString NotOnBoardMessage(std::int32_t score, std::int32_t level) {
    return QStringLiteral("Thank you for playing Merivane!\n\nUnfortunately, you did not make it to the high score "
                          "board.\n\nYour Score: ") +
           Framework::FormatNumber(score, u"#") + QStringLiteral("\nLevel: ") + Framework::FormatNumber(level, u"#");
}

void HandleNewsScore(std::int32_t score, std::int32_t level) {
    const Admission admission = JudgeScore(LocalPreferences::xHighScores(), score, level);
    if (!admission.admitted) {
        GlobalMethods::MsgBoxVDL(NotOnBoardMessage(score, level), false, true);
        ShowHighScores();
        return;
    }
    if (!FirstWindow<wndMain>(true)) return;
    // QPointer turns null if the dialog is deleted while ShowModal runs, which the test after the
    // loop depends on.
    QPointer<wndEnterScore> entry = new wndEnterScore;
    entry->Constructor();
    entry->iScore = score;
    entry->iLevel = level;
    // Null when the table still has room, so no record has to leave.
    entry->SetRecordMakingRoom(admission.makesRoom);
    entry->ShowModal();
    // The dialog lets go only once its record is in, or as the program
    // quits. Should its loop end some other way while it is open, the score
    // is kept all the same under the name typed so far.
    if (entry && !entry->Named()) {
        // The record goes in first, since the dialog does not let go of an unrecorded score.
        entry->KeepScore();
        entry->close();
    }
}

// --- Windows ---

wndGame* GameWindow() { return FirstWindow<wndGame>(false); }
wndMain* TitleWindow() { return FirstWindow<wndMain>(false); }
wndHighScores* HighScoresWindow() { return FirstWindow<wndHighScores>(false); }

void StartNewGame() {
    // Only a visible window counts, and the game in it is not restarted. A hidden one is passed
    // over and a new window is made.
    if (wndGame* open = FirstWindow<wndGame>(true)) {
        open->Show();
        return;
    }
    auto* window = new wndGame;
    window->Constructor();
    window->Show(true);
    window->ssGame()->StartNewGame();
}

void ShowHighScores() {
    // A hidden list is found too and shown again, unlike the game window in StartNewGame.
    wndHighScores* list = HighScoresWindow();
    if (!list) {
        list = new wndHighScores;
        list->Constructor();
    }
    // Refilled on every call, before showing, so a reused list also picks up records added since
    // it was last filled.
    list->ReloadHighScores();
    list->Show(true);
}

} // namespace CoreEngine
