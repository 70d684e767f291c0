#pragma once
// The game's own part of the preferences: the defaults of its settings and
// the high-score table, which lives in memory during a run and is stored
// under "HighScores" when the preferences are saved.
#include <QList>
#include <memory>

#include "game/MRVHighScore.h"

namespace LocalPreferences {

// The high-score table in memory, in the order the records arrived.
QList<std::shared_ptr<MRVHighScore>>& xHighScores();

void SetupLocalDefaults();
// Appends the stored records to xHighScores (which it does not clear). When
// the stored table holds entries that cannot be loaded (they would be gone
// after the next save), a dated copy of the settings file is kept and the
// player is told once.
void LoadLocalPreferences();
// Replaces the stored table with xHighScores; false when it could not be written.
bool SaveLocalPreferences();

// Adds a named score at the end of the table; the record that makes room
// for it (when given and still in the table) leaves in the same step. The
// table is stored at once, so a crash or a killed session keeps the score;
// false when that store failed (the table stays in memory and the quit path
// stores it again).
bool AdmitHighScore(const std::shared_ptr<MRVHighScore>& record, const std::shared_ptr<MRVHighScore>& makesRoom);

// Hands the three hooks above to the preferences store; the start-up calls it
// before CorePreferences::Load.
void InstallHooks();

} // namespace LocalPreferences
