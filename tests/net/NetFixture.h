/*
 * Gives each test freshly loaded preferences and its own running server, with helpers to address
 * it, to find a dead port and to set a proxy. The server starts after the preferences are loaded
 * and goes before the base fixture is torn down.
 */
#pragma once
// Loaded preferences and a loopback HTTP server for the tests of the socket
// and of the services over it.
#include <QCoreApplication>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

#include "LoopbackHttpServer.h"
#include "harness/CorePreferencesFixture.h"
#include "prefs/CorePreferences.h"

class NetFixture : public CorePreferencesFixture {
protected:
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        CorePreferences::Load();
        mServer = std::make_unique<LoopbackHttpServer>();
        ASSERT_TRUE(mServer->IsListening());
    }
    void TearDown() override {
        mServer.reset();
        CorePreferencesFixture::TearDown();
    }

    LoopbackHttpServer& Server() { return *mServer; }
    QString Address(const QString& pathAndQuery) const { return mServer->BaseAddress() + pathAndQuery; }

    // A port nothing listens on.
    static quint16 ClosedPort() {
        // The probe gets a free port from the system and releases it when it goes out of scope.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // An invalid QVariant leaves ProxyPort unwritten, which is how a test asks for the default
    // port.
    static void UseProxy(const QString& address, const QVariant& port) {
        CorePreferences::SetPrefsValue(QStringLiteral("ProxyEnabled"), true);
        CorePreferences::SetPrefsValue(QStringLiteral("ProxyAddress"), address);
        if (port.isValid()) StoreRaw(QStringLiteral("ProxyPort"), port);
    }

private:
    std::unique_ptr<LoopbackHttpServer> mServer;
};
