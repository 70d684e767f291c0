#pragma once
// A preferences store loaded as at start-up, with debugging switchable, and
// the log captured.
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include "harness/CorePreferencesFixture.h"
#include "platform/system/SystemLog.h"

class WindowsFixture : public CorePreferencesFixture {
protected:
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        CorePreferences::Load();
    }
    void TearDown() override {
        // Windows closed by a test are deleted before the next one starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void Debugging(bool on) { ASSERT_TRUE(CorePreferences::SetPrefsValue(QStringLiteral("ShowDebugMenu"), on)); }

    Framework::LogCapture log;
};
