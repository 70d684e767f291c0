#include "LocalPreferences.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "game/GameSettings.h"
#include "platform/app/ProcessState.h"
#include "platform/storage/PreferencesDomain.h"
#include "platform/storage/PreferencesFormat.h"
#include "prefs/CorePreferences.h"

namespace LocalPreferences {
namespace {

const QString kName = QStringLiteral("Name");
const QString kScore = QStringLiteral("Score");
const QString kLevelID = QStringLiteral("LevelID");

// A record as a value: two records with the same three fields are alike.
struct Entry {
    QString name;
    std::int32_t score = 0;
    std::int32_t level = 0;
    bool operator==(const Entry&) const = default;
};
using Entries = QList<Entry>;

// The game admits a score only into a table of ten.
constexpr qsizetype kTableSize = 10;

struct LocalPreferencesState {
    QList<std::shared_ptr<MRVHighScore>> highScores;
    // The table as this copy last agreed it with the stored one: what the
    // table in memory has gained or lost since is this copy's change.
    Entries agreed;
};

LocalPreferencesState& State() { return Framework::ProcessState::Get<LocalPreferencesState>(); }

Entry EntryOf(const MRVHighScore& record) { return {record.Name, record.Score, record.LevelID}; }

Entries EntriesOf(const QList<std::shared_ptr<MRVHighScore>>& table) {
    Entries entries;
    for (const auto& record : table) entries.append(EntryOf(*record));
    return entries;
}

// The stored table's records, read as loading reads them.
Entries StoredEntries(const std::optional<QVariant>& stored) {
    Entries entries;
    if (!stored || Framework::PreferencesFormat::KindOf(*stored) != Framework::PreferencesFormat::Kind::Array)
        return entries;
    for (const QVariant& item : stored->toList()) {
        if (Framework::PreferencesFormat::KindOf(item) != Framework::PreferencesFormat::Kind::Dictionary) continue;
        const CorePreferences::Dictionary entry = CorePreferences::RBDictFromCFDict(item.toMap());
        entries.append({entry.value(kName).toString(), entry.value(kScore).toInt(), entry.value(kLevelID).toInt()});
    }
    return entries;
}

std::optional<QVariant> StoredForm(const Entries& entries) {
    if (entries.isEmpty()) return std::nullopt;
    QVariantList stored;
    for (const Entry& entry : entries)
        stored.append(CorePreferences::RBDictToCFDict({{kName, entry.name}, {kScore, entry.score}, {kLevelID, entry.level}}));
    return stored;
}

// What is in the first list and not in the second, alike records counted
// one by one, in the first list's order.
Entries Less(Entries from, const Entries& taken) {
    for (const Entry& entry : taken) from.removeOne(entry);
    return from;
}

// This copy's change made to the table as stored now: its removals leave
// (those another copy removed already are passed over), its additions join
// at the end, and a table the two copies together grew past ten (and past
// what either held) loses its last lowest records, as admission would have
// chosen them.
Entries Merged(const Entries& stored, const Entries& removed, const Entries& added, qsizetype held) {
    Entries table = Less(stored, removed);
    table.append(added);
    const qsizetype limit = std::max({kTableSize, stored.size(), held});
    while (table.size() > limit) {
        qsizetype lowest = 0;
        for (qsizetype i = 1; i < table.size(); ++i)
            if (table[i].score <= table[lowest].score) lowest = i;
        table.removeAt(lowest);
    }
    return table;
}

// The table in memory becomes the one given; a record that stays keeps its
// object, so whoever holds it still finds it in the table.
void TakeTable(const Entries& entries) {
    LocalPreferencesState& s = State();
    QList<std::shared_ptr<MRVHighScore>> old = s.highScores;
    QList<std::shared_ptr<MRVHighScore>> table;
    for (const Entry& entry : entries) {
        const auto same = std::find_if(old.begin(), old.end(), [&](const auto& r) { return EntryOf(*r) == entry; });
        if (same != old.end()) {
            table.append(*same);
            old.erase(same);
            continue;
        }
        auto record = std::make_shared<MRVHighScore>();
        record->Name = entry.name;
        record->Score = entry.score;
        record->LevelID = entry.level;
        table.append(record);
    }
    s.highScores = table;
    s.agreed = entries;
}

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

QList<std::shared_ptr<MRVHighScore>>& xHighScores() { return State().highScores; }

void SetupLocalDefaults() {
    for (const Settings::Setting* setting : GameSettings::All())
        if (setting->HasDefault()) CorePreferences::SetPrefsDefaultValue(setting->Key(), setting->Default());
}

void LoadLocalPreferences() {
    const auto user = CorePreferences::GetUsername();
    const auto host = CorePreferences::GetHost();
    // What cannot be loaded is kept in a copy of the settings file, and the
    // player is told, before the next save drops it.
    if (HoldsUnusableEntries(Framework::Preferences::CopyValue(GameSettings::HighScores.Key(), user, host)))
        Framework::Preferences::KeepDamagedCopy(user, host, QStringLiteral("Part of the high-score table"));
    Entries loaded;
    for (const CorePreferences::Dictionary& entry :
         CorePreferences::GetPrefsDictionariesValue(GameSettings::HighScores.Key())) {
        auto record = std::make_shared<MRVHighScore>();
        record->Name = entry.value(kName).toString();
        record->Score = entry.value(kScore).toInt();
        record->LevelID = entry.value(kLevelID).toInt();
        xHighScores().append(record);
        loaded.append(EntryOf(*record));
    }
    State().agreed.append(loaded);
}

bool SaveLocalPreferences() {
    LocalPreferencesState& s = State();
    const Entries now = EntriesOf(s.highScores);
    const Entries removed = Less(s.agreed, now);
    const Entries added = Less(now, s.agreed);
    const auto user = CorePreferences::GetUsername();
    const auto host = CorePreferences::GetHost();
    // Made to the table as it is stored when it is written, so what another
    // copy stored meanwhile stays. Without a change of this copy's the table
    // is still written again in its own form: what loading could not take
    // was kept in a copy of the file when it was found.
    Framework::Preferences::EditValue(
        GameSettings::HighScores.Key(),
        [removed, added, held = now.size()](const std::optional<QVariant>& stored) {
            return StoredForm(Merged(StoredEntries(stored), removed, added, held));
        },
        user, host);
    s.agreed = now;
    const bool saved = CorePreferences::Synchronize();
    // What this copy now knows of the stored table, other copies' records
    // included.
    TakeTable(StoredEntries(Framework::Preferences::CopyValue(GameSettings::HighScores.Key(), user, host)));
    return saved;
}

bool AdmitHighScore(const std::shared_ptr<MRVHighScore>& record, const std::shared_ptr<MRVHighScore>& makesRoom) {
    QList<std::shared_ptr<MRVHighScore>>& table = xHighScores();
    if (makesRoom) table.removeOne(makesRoom);
    table.append(record);
    return SaveLocalPreferences();
}

bool ClearHighScores() {
    // First the table as stored now, so every record there goes.
    SaveLocalPreferences();
    xHighScores().clear();
    return SaveLocalPreferences();
}

CorePreferences::LocalPreferencesHooks Hooks() {
    return {SetupLocalDefaults, LoadLocalPreferences, SaveLocalPreferences};
}

} // namespace LocalPreferences
