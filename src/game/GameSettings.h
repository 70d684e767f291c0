#pragma once
// The game's settings catalogue: the five game settings the preferences
// window offers (their defaults registered by SetupLocalDefaults, in this
// order) and the high-score table. The game reads the key settings and the
// hop delay at the moment of use and the game speed when a game starts; the
// preferences window builds its two pop-up menus from the same tables.
#include "prefs/SettingsCatalogue.h"

namespace GameSettings {

// The title window plays its tune, and the levels their own, only while set.
inline constexpr Settings::BoolSetting MusicEnabled{"MusicEnabled", true};
// A direction key the frog does not face turns it and hops in one press.
inline constexpr Settings::BoolSetting VedoHopTurn{"VedoHopTurn", false};
// A direction key held down keeps the frog hopping.
inline constexpr Settings::BoolSetting AllowKeyDown{"AllowKeyDown", true};

// The factor on the speeds of the vehicles and flying objects.
inline constexpr Settings::Choice kGameSpeeds[] = {
    {-1, "0.5x", 0.5}, {0, "Normal", 1.0}, {1, "1.5x", 1.5}, {2, "2x", 2.0}, {3, "2.5x", 2.5}, {4, "3x", 3.0},
};
inline constexpr Settings::ChoiceSetting GameSpeedModifier{"GameSpeedModifier", 0, kGameSpeeds};

// The shortest time between two hops while a direction key stays down, in
// microseconds.
inline constexpr Settings::Choice kHopDelays[] = {
    {2, "Most", 1'000'000}, {1, "More", 500'000},   {0, "Normal", 100'000},
    {-1, "Less", 50'000},   {-2, "Least", 25'000}, {-3, "None", 0},
};
inline constexpr Settings::ChoiceSetting GameHopDelay{"GameHopDelay", 0, kHopDelays};

// The table of the ten best scores: a list of records of a name, a score
// and a level.
inline constexpr Settings::RecordSetting HighScores{"HighScores", Settings::Type::List};

inline constexpr const Settings::Setting* kAll[] = {
    &MusicEnabled, &VedoHopTurn, &AllowKeyDown, &GameSpeedModifier, &GameHopDelay, &HighScores,
};

constexpr Settings::Catalogue All() { return kAll; }

// The traffic's speed factor for a stored game speed; a value of no row
// counts as "Normal".
float SpeedMultiplierFor(double setting);
// The hop delay in microseconds for a stored hop delay; a value of no row
// counts as "Normal".
double HopDelayFor(double setting);

} // namespace GameSettings
