#include "LocalPreferences.h"

#include "platform/app/ProcessState.h"
#include "prefs/CorePreferences.h"

namespace LocalPreferences {
namespace {

const QString kHighScores = QStringLiteral("HighScores");
const QString kName = QStringLiteral("Name");
const QString kScore = QStringLiteral("Score");
const QString kLevelID = QStringLiteral("LevelID");

struct LocalPreferencesState {
    QList<std::shared_ptr<MRVHighScore>> highScores;
};

} // namespace

QList<std::shared_ptr<MRVHighScore>>& xHighScores() { return Framework::ProcessState::Get<LocalPreferencesState>().highScores; }

void SetupLocalDefaults() {
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("MusicEnabled"), true);
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("VedoHopTurn"), false);
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("AllowKeyDown"), true);
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("GameSpeedModifier"), std::int32_t(0));
    CorePreferences::SetPrefsDefaultValue(QStringLiteral("GameHopDelay"), std::int32_t(0));
}

void LoadLocalPreferences() {
    for (const CorePreferences::Dictionary& entry : CorePreferences::GetPrefsDictionariesValue(kHighScores)) {
        auto record = std::make_shared<MRVHighScore>();
        record->Name = entry.value(kName).toString();
        record->Score = entry.value(kScore).toInt();
        record->LevelID = entry.value(kLevelID).toInt();
        xHighScores().append(record);
    }
}

bool SaveLocalPreferences() {
    QList<CorePreferences::Dictionary> table;
    for (const auto& record : xHighScores())
        table.append({{kName, record->Name}, {kScore, record->Score}, {kLevelID, record->LevelID}});
    return CorePreferences::SetPrefsDictionariesValue(kHighScores, table);
}

void InstallHooks() {
    CorePreferences::SetLocalPreferencesHooks({SetupLocalDefaults, LoadLocalPreferences, SaveLocalPreferences});
}

} // namespace LocalPreferences
