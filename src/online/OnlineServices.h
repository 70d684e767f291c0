#pragma once
// Start-up of the online services: the web-notice checker and its six-hour
// timer, the update checker and the updater set-up are installed into the
// update and notice commands (support/OnlineCheckers.h), then, once the
// event loop runs, the start-up checks follow. Without a server address
// nothing is ever sent.
namespace Online {

// Installs the checkers, the timer and the windows they open, and sets the
// updater up.
void InstallOnlineServices();
// The last start-up step: the update check at launch when
// "CheckUpdatesAtStartup" is set, the updater's automatic checking, then
// one web-notice check.
void FinalizeOnlineServices();
// Both: installs now and finalizes from the event loop.
void StartOnlineServices();

} // namespace Online
