#pragma once
// The game's own part of the preferences: the defaults of its settings and
// the high-score table, which lives in memory during a run and is stored
// under GameSettings::HighScores when the preferences are saved.
#include <QList>
#include <memory>

#include "game/MRVHighScore.h"
#include "prefs/CorePreferences.h"

namespace LocalPreferences {

// The high-score table in memory, in the order the records arrived.
QList<std::shared_ptr<MRVHighScore>>& xHighScores();

void SetupLocalDefaults();
// Appends the stored records to xHighScores (which it does not clear). When
// the stored table holds entries that cannot be loaded (they would be gone
// after the next save), a dated copy of the settings file is kept and the
// player is told once.
void LoadLocalPreferences();
// Stores what the table in memory has gained and lost since this copy last
// agreed it with the stored table, made to the table as stored at that
// moment: a record another copy of Merivane stored meanwhile is kept (when
// the two together pass ten records, the lowest go, as admission would
// choose them). The table in memory then becomes the stored one, with those
// records. False when it could not be written (a write held up by another
// copy's lock is not a failure: see CorePreferences::Synchronize).
bool SaveLocalPreferences();

// Adds a named score at the end of the table; the record that makes room
// for it (when given and still in the table) leaves in the same step. The
// table is stored at once, so a crash or a killed session keeps the score;
// false when that store failed (the table stays in memory and the quit path
// stores it again).
bool AdmitHighScore(const std::shared_ptr<MRVHighScore>& record, const std::shared_ptr<MRVHighScore>& makesRoom);

// Clear Scores: empties the table as it is stored at that moment, and stores
// that at once. A record another copy stores later stays.
bool ClearHighScores();

// The three hooks above, as the preferences store takes them (see
// app/ProgramWiring.h).
CorePreferences::LocalPreferencesHooks Hooks();

} // namespace LocalPreferences
