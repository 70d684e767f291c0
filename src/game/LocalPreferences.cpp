#include "LocalPreferences.h"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/app/ProcessState.h"
#include "platform/storage/PreferencesDomain.h"
#include "platform/storage/PreferencesFormat.h"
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

using Framework::PreferencesFormat::Kind;

// Whether a stored entry becomes the record's name without loss.
bool FitsText(const QVariant& value) {
    const Kind kind = Framework::PreferencesFormat::KindOf(value);
    return kind == Kind::String || kind == Kind::Integer || kind == Kind::Real;
}

// Whether a stored entry becomes the record's score or level without loss.
bool FitsNumber(const QVariant& value) {
    double number = 0.0;
    bool ok = true;
    switch (Framework::PreferencesFormat::KindOf(value)) {
    case Kind::Integer:
    case Kind::Real: number = value.toDouble(); break;
    case Kind::String: number = value.toString().trimmed().toDouble(&ok); break;
    default: return false;
    }
    return ok && std::isfinite(number) && number >= std::numeric_limits<std::int32_t>::min() &&
           number <= std::numeric_limits<std::int32_t>::max();
}

// Whether the stored table holds something that loading leaves out and the
// next save would therefore lose: a value that is not a list, items that are
// not records, or record entries that cannot be read as name or number.
bool HoldsUnusableEntries(const std::optional<QVariant>& stored) {
    if (!stored) return false;
    if (Framework::PreferencesFormat::KindOf(*stored) != Kind::Array) return true;
    for (const QVariant& item : stored->toList()) {
        if (Framework::PreferencesFormat::KindOf(item) != Kind::Dictionary) return true;
        const QVariantMap record = item.toMap();
        if (record.contains(kName) && !FitsText(record.value(kName))) return true;
        for (const QString& key : {kScore, kLevelID})
            if (record.contains(key) && !FitsNumber(record.value(key))) return true;
    }
    return false;
}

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
    const auto user = CorePreferences::GetUsername();
    const auto host = CorePreferences::GetHost();
    // What cannot be loaded is kept in a copy of the settings file, and the
    // player is told, before the next save drops it.
    if (HoldsUnusableEntries(Framework::Preferences::CopyValue(kHighScores, user, host)))
        Framework::Preferences::KeepDamagedCopy(user, host, QStringLiteral("Part of the high-score table"));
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

bool AdmitHighScore(const std::shared_ptr<MRVHighScore>& record, const std::shared_ptr<MRVHighScore>& makesRoom) {
    QList<std::shared_ptr<MRVHighScore>>& table = xHighScores();
    if (makesRoom) table.removeOne(makesRoom);
    table.append(record);
    return SaveLocalPreferences();
}

void InstallHooks() {
    CorePreferences::SetLocalPreferencesHooks({SetupLocalDefaults, LoadLocalPreferences, SaveLocalPreferences});
}

} // namespace LocalPreferences
