#pragma once
// The application shell's settings catalogue: the preferences window's
// saved geometry and the Debug pane's switches that nothing else reads.
#include "prefs/SettingsCatalogue.h"

namespace AppSettings {

// The preferences window's geometry, toolbar state and last page.
inline constexpr Settings::RecordSetting WindowPreferences{"WindowPreferences", Settings::Type::Dictionary};
// Only stored: Merivane never asks to be rated on Linux.
inline constexpr Settings::BoolSetting AppStoreRateDontAskAgain{"AppStoreRateDontAskAgain"};
inline constexpr Settings::BoolSetting AppStoreRateHasRated{"AppStoreRateHasRated"};
inline constexpr Settings::BoolSetting UltraDebugMode{"UltraDebugMode"};

inline constexpr const Settings::Setting* kAll[] = {
    &WindowPreferences, &AppStoreRateDontAskAgain, &AppStoreRateHasRated, &UltraDebugMode,
};

constexpr Settings::Catalogue All() { return kAll; }

} // namespace AppSettings
