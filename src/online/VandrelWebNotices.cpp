/*
 * Decides whether a notice received from the server is put in front of the user. A received page
 * is parsed, its latest notice is reduced to a 32-bit identifier, and that identifier is held
 * against the two stored lists of answered notices and against the windows already open. Only a
 * notice that passes these tests reaches the installed window opener. The timer at the end drives
 * repeated checks through GlobalMethods::CheckForWebNotices.
 */
#include "VandrelWebNotices.h"

#include <limits>

#include "online/FeedXML.h"
#include "platform/app/ProcessState.h"
#include "platform/system/SystemLog.h"
#include "platform/text/UniversalExtension.h"
#include "prefs/CorePreferences.h"
#include "support/XMLData.h"
#include "online/OnlineSettings.h"

namespace {

// Until SetNoticeWindows has run, both functions in here are empty, which is why
// Event_PageReceived tests each one before the call: calling an empty std::function throws.
struct NoticesState {
    VandrelWebNotices::NoticeWindows windows;
};

NoticesState& Notices() { return Framework::ProcessState::Get<NoticesState>(); }

QList<std::int32_t> List(const Settings::TextSetting& setting) {
    return UniversalExtension::SplitIntegerArrayVDL(setting.Get(),
                                                    QStringLiteral(","));
}

} // namespace

void VandrelWebNotices::SetNoticeWindows(NoticeWindows windows) { Notices().windows = std::move(windows); }

// Takes an optional sign and the ASCII digits after it, and ignores the rest: " 12abc" gives 12,
// "-7" gives -7, and "abc" or a lone "-" gives 0 because the conversion fails.
std::int32_t VandrelWebNotices::NoticeIdentifier(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+')) ++end;
    while (end < trimmed.size() && trimmed[end].isDigit() && trimmed[end].unicode() < 128) ++end;
    bool ok = false;
    // Converted in 64 bits so that a number such as 3000000000 is seen to be out of range and
    // becomes 0, where a direct cast would turn it into some other notice's identifier.
    const qlonglong value = trimmed.left(end).toLongLong(&ok);
    if (!ok || value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

void VandrelWebNotices::Event_PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                                           const QByteArray& content) {
    HTTPSocketVDL::Event_PageReceived(url, httpStatus, headers, content);
    const XMLData root = FeedXML::Load(QString::fromUtf8(content));
    if (!root.Exists()) {
        Framework::SystemLog::Write(QStringLiteral("Web Notice XML could not be parsed."));
        return;
    }
    const XMLData notice = root.GetXMLData(QStringLiteral("latestnotice"));
    if (!notice.Exists()) return;
    const QList<std::int32_t> acknowledged = List(OnlineSettings::WebNoticesAcknowledged);
    const QList<std::int32_t> ignored = List(OnlineSettings::WebNoticesIgnored);
    const std::int32_t id = NoticeIdentifier(notice.GetRawString(QStringLiteral("UUID"), QString()));
    // One match in either list is enough to drop the notice, before any window is asked about.
    if (acknowledged.contains(id) || ignored.contains(id)) return;
    const NoticeWindows& windows = Notices().windows;
    if (windows.isShowing && windows.isShowing(id)) return;
    if (windows.open) windows.open(id, notice.GetRawString(QStringLiteral("message"), QString()));
}

void VandrelWebNotices::Event_Error(std::int32_t code) {
    HTTPSocketVDL::Event_Error(code);
    // No network, or a connection lost: nothing worth a line.
    if (LastErrorCode() == SocketError::LostConnection || LastErrorCode() == SocketError::NameResolution) return;
    Framework::SystemLog::Write(QStringLiteral("VandrelWebNotice Error: ") + QString::number(LastErrorCode()));
}

TimerWebNoticeCheck::TimerWebNoticeCheck(std::chrono::milliseconds period, QObject* parent) : QTimer(parent) {
    // Six hours should be six hours, not give or take a twentieth.
    setTimerType(Qt::PreciseTimer);
    setSingleShot(false);
    // The lambda calls the virtual method, so an override of Event_Action in a subclass is what
    // runs on each timeout.
    connect(this, &QTimer::timeout, this, [this] { Event_Action(); });
    start(period);
}

void TimerWebNoticeCheck::Event_Action() { GlobalMethods::CheckForWebNotices(); }
