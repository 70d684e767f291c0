#pragma once
// An update checker that records the requests it is asked to send and
// sends nothing.
#include <QString>
#include <QStringList>

#include "support/OnlineCheckers.h"

struct RecordingUpdateChecker : GlobalMethods::UpdateChecker {
    bool IsConnected() const override { return false; }
    void SetShowAllNotices(bool on) override { userAsked = on; }
    void Get(const QString& url) override { urls << url; }
    bool userAsked = false;
    QStringList urls;
};
