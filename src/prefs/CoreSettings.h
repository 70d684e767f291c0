#pragma once
// The core settings catalogue: the settings of the library every window
// and service stands on (set-up, updates and web notices, debugging, the
// proxy, file references, the store's own scope and version). The first
// eleven carry the global defaults, in the order SetupGlobalDefaults
// registers them.
#include "prefs/SettingsCatalogue.h"

namespace CoreSettings {

// The update check at start-up; also set by the Software Update pane, the
// setup assistant and the Update Available window.
inline constexpr Settings::BoolSetting CheckUpdatesAtStartup{"CheckUpdatesAtStartup", true};
inline constexpr Settings::BoolSetting WebNoticesCheckEnabled{"WebNoticesCheckEnabled", true};
// False makes the start-up show the first-run setup assistant.
inline constexpr Settings::BoolSetting CompletedInitialSetup{"CompletedInitialSetup", false};
inline constexpr Settings::BoolSetting ShowUnsupportedWarning{"ShowUnsupportedWarning", true};
// Debugging on: debug log lines and the Debug pane.
inline constexpr Settings::BoolSetting ShowDebugMenu{"ShowDebugMenu", false};
inline constexpr Settings::BoolSetting EnableLiveSearch{"EnableLiveSearch", true};
// Read as a number; the Debug pane writes it as text.
inline constexpr Settings::NumberSetting ProxyPort{"ProxyPort", 80};
inline constexpr Settings::BoolSetting WarnLargeXML{"WarnLargeXML", true};
inline constexpr Settings::BoolSetting SkipLargeXML{"SkipLargeXML", false};
inline constexpr Settings::BoolSetting ResolveFileLocationsExtensively{"ResolveFileLocationsExtensively",
                                                                      false};
// The last status text of the update check.
inline constexpr Settings::TextSetting SoftwareUpdateLastMsg{"SoftwareUpdateLastMsg", "Not checked."};

inline constexpr Settings::BoolSetting ProxyEnabled{"ProxyEnabled"};
inline constexpr Settings::TextSetting ProxyAddress{"ProxyAddress"};
// The short version of the copy that last quit normally; written at quit.
inline constexpr Settings::TextSetting LastVersion{"LastVersion"};
// Read and written in the all-users scope only, where it chooses the scope
// of the next run.
inline constexpr Settings::BoolSetting SavePreferencesForAllUsers{"SavePreferencesForAllUsers"};

inline constexpr const Settings::Setting* kAll[] = {
    &CheckUpdatesAtStartup, &WebNoticesCheckEnabled, &CompletedInitialSetup, &ShowUnsupportedWarning,
    &ShowDebugMenu,         &EnableLiveSearch,       &ProxyPort,             &WarnLargeXML,
    &SkipLargeXML,          &ResolveFileLocationsExtensively, &SoftwareUpdateLastMsg,
    &ProxyEnabled,          &ProxyAddress,           &LastVersion,           &SavePreferencesForAllUsers,
};

constexpr Settings::Catalogue All() { return kAll; }

} // namespace CoreSettings
