#pragma once
// The web-notice checker: receives the server's latest notice and opens a
// notice window for it unless the user answered it with Done or Ignore
// (OnlineSettings::WebNoticesAcknowledged, WebNoticesIgnored) or a window
// already shows it. The timer repeats the check every six hours for the whole run.
#include <QByteArray>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>

#include "net/HTTPSocketVDL.h"
#include "support/OnlineCheckers.h"

class VandrelWebNotices : public HTTPSocketVDL, public GlobalMethods::WebNoticeChecker {
    Q_OBJECT
public:
    using HTTPSocketVDL::HTTPSocketVDL;

    bool IsConnected() const override { return HTTPSocketVDL::IsConnected(); }
    using HTTPSocketVDL::Get;
    void Get(const QString& url) override { HTTPSocketVDL::Get(url); }

    // The notice windows: whether one shows the identifier, and opening a
    // new one. The program's wiring installs the real windows, a test a
    // recorder.
    struct NoticeWindows {
        std::function<bool(std::int32_t id)> isShowing;
        std::function<void(std::int32_t id, const QString& html)> open;
    };
    static void SetNoticeWindows(NoticeWindows windows);

    // The identifier of a "UUID" text: its leading decimal number, 0 when
    // there is none or it does not fit in 32 bits.
    static std::int32_t NoticeIdentifier(const QString& text);

protected:
    void Event_PageReceived(const QString& url, int httpStatus, const InternetHeaders& headers,
                            const QByteArray& content) override;
    void Event_Error(std::int32_t code) override;
};

// Calls GlobalMethods::CheckForWebNotices every period, from a period after
// it is made, for as long as it lives.
class TimerWebNoticeCheck : public QTimer {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPeriod{21'600'000};
    explicit TimerWebNoticeCheck(std::chrono::milliseconds period = kPeriod, QObject* parent = nullptr);

protected:
    virtual void Event_Action();
};
