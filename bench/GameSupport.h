#pragma once
// What the play field benchmarks share: the shipped pictures and sounds,
// settings of their own with the music off, and the same random numbers
// every run.
#include <memory>

#include "game/GameSettings.h"
#include "game/LocalPreferences.h"
#include "platform/system/Paths.h"
#include "platform/system/Random.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"

inline void PrepareGame() {
    static bool prepared = false;
    if (!prepared) {
        prepared = true;
        Framework::Paths::SetSupportFolder(QStringLiteral(MERIVANE_SOURCE_RESOURCES));
        CorePreferences::SetLocalPreferencesHooks(LocalPreferences::Hooks());
        CorePreferences::Load();
        GameSettings::MusicEnabled.Set(false); // no tune loading inside the measure
    }
    GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>(1u));
}
