#pragma once
// The online services' settings catalogue: what the update check and the
// web notices remember between runs. None has a default.
#include "prefs/SettingsCatalogue.h"

namespace OnlineSettings {

// When the last update check was answered, as its TotalSeconds.
inline constexpr Settings::NumberSetting SoftwareUpdateLastCheck{"SoftwareUpdateLastCheck"};
// The version the player asked not to be reminded of.
inline constexpr Settings::TextSetting SoftwareUpdateIgnoreVersion{"SoftwareUpdateIgnoreVersion"};
// The notices answered with Done, and with Ignore: comma-separated identifiers.
inline constexpr Settings::TextSetting WebNoticesAcknowledged{"WebNoticesAcknowledged"};
inline constexpr Settings::TextSetting WebNoticesIgnored{"WebNoticesIgnored"};

inline constexpr const Settings::Setting* kAll[] = {
    &SoftwareUpdateLastCheck, &SoftwareUpdateIgnoreVersion, &WebNoticesAcknowledged, &WebNoticesIgnored,
};

constexpr Settings::Catalogue All() { return kAll; }

} // namespace OnlineSettings
