/*
 * Hands the online checkers the callbacks that open their windows, and registers one checker of
 * each kind with GlobalMethods.
 */
#include "OnlineServices.h"

#include <memory>

#include "online/VandrelUpdates.h"
#include "online/VandrelWebNotices.h"
#include "online/wndUpdateAvailable.h"
#include "online/wndWebNotice.h"
#include "support/OnlineCheckers.h"

namespace Online {

void InstallNoticeWindows() {
    VandrelWebNotices::SetNoticeWindows({&wndWebNotice::IsShowing, [](std::int32_t id, const QString& html) {
                                             wndWebNotice::OpenFor(id, html);
                                         }});
}

void InstallUpdateWindow() {
    VandrelUpdates::SetWindowOpener([](const VandrelUpdates::UpdateFound& found) {
        wndUpdateAvailable::OpenFor(found);
    });
}

void InstallOnlineServices() {
    // The windows come first, so that a registered checker already has them: without an opener,
    // VandrelUpdates reports a found update but opens nothing.
    InstallNoticeWindows();
    InstallUpdateWindow();
    GlobalMethods::SetWebNoticeChecker(std::make_shared<VandrelWebNotices>());
    GlobalMethods::SetUpdateChecker(std::make_shared<VandrelUpdates>());
}

} // namespace Online
