#pragma once
// A preferences store as a fresh process would find it, over the folders of
// PreferencesFixture.
#include <QCoreApplication>

#include "prefs/CorePreferences.h"
#include "harness/PreferencesFixture.h"

class CorePreferencesFixture : public PreferencesFixture {
protected:
    // Stores a value in the current scope as another writer would.
    static void StoreRaw(const QString& key, const QVariant& value) {
        Framework::Preferences::SetValue(key, value, CorePreferences::GetUsername(), CorePreferences::GetHost());
        ASSERT_TRUE(CorePreferences::Synchronize());
    }
    static std::optional<QVariant> Stored(const QString& key) {
        return Framework::Preferences::CopyValue(key, CorePreferences::GetUsername(), CorePreferences::GetHost());
    }
    // As a fresh process would read it from the file.
    static std::optional<QVariant> OnDisk(const QString& key, Framework::PreferencesUser user = Framework::PreferencesUser::Current,
                                          Framework::PreferencesHost host = Framework::PreferencesHost::Any) {
        const QByteArray bytes = ReadFile(Framework::Preferences::FilePath(user, host));
        const auto decoded = Framework::PreferencesFormat::Decode(bytes);
        if (!decoded.ok || !decoded.values.contains(key)) return std::nullopt;
        return decoded.values.value(key);
    }
};
