#pragma once
// The windows the online checkers open: the Update Available window and one
// window per web notice. The start-up installs them with the checkers; a test
// installs the whole set at once.
namespace Online {

// Web notices open in wndWebNotice, one window per identifier.
void InstallNoticeWindows();
// A newer version found opens wndUpdateAvailable.
void InstallUpdateWindow();
// Both windows, and the update and web-notice checkers.
void InstallOnlineServices();

} // namespace Online
