#include "OnlineServices.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

#include "online/SparkleVDL.h"
#include "online/VandrelUpdates.h"
#include "online/VandrelWebNotices.h"
#include "online/wndUpdateAvailable.h"
#include "online/wndWebNotice.h"
#include "platform/app/ProcessState.h"
#include "prefs/CorePreferences.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"

namespace Online {
namespace {

struct ServicesState {
    std::unique_ptr<TimerWebNoticeCheck> timer;
};

} // namespace

void InstallOnlineServices() {
    VandrelWebNotices::SetNoticeWindows({&wndWebNotice::IsShowing, [](std::int32_t id, const QString& html) {
                                             wndWebNotice::OpenFor(id, html);
                                         }});
    VandrelUpdates::SetWindowOpener([](const VandrelUpdates::UpdateFound& found) {
        wndUpdateAvailable::OpenFor(found);
    });
    GlobalMethods::SetWebNoticeChecker(std::make_shared<VandrelWebNotices>());
    Framework::ProcessState::Get<ServicesState>().timer = std::make_unique<TimerWebNoticeCheck>();
    GlobalMethods::SetUpdateChecker(std::make_shared<VandrelUpdates>());
    SetupSparkle();
}

void FinalizeOnlineServices() {
    const bool atLaunch = CorePreferences::GetPrefsBoolValue(QStringLiteral("CheckUpdatesAtStartup"));
    if (atLaunch) GlobalMethods::ShowCheckForUpdates(false);
    if (auto sparkle = std::dynamic_pointer_cast<SparkleVDL>(GlobalMethods::xSparkleChecker()))
        sparkle->setAutomaticallyChecksForUpdates(atLaunch);
    GlobalMethods::AskToRate();
    GlobalMethods::CheckForWebNotices();
}

void StartOnlineServices() {
    InstallOnlineServices();
    QTimer::singleShot(0, QCoreApplication::instance(), [] { FinalizeOnlineServices(); });
}

} // namespace Online
