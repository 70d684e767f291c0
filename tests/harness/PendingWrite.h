#pragma once
// For a child process of a test: a setting "k" whose write another
// process's lock holds up (the test holds it on the settings folder given).
// The background retry gives up long before the test lets go, so only the
// process's own last writes can put it on the disk. False when the write
// was not held up.
#include <QString>
#include <chrono>

#include "platform/storage/PreferencesDomain.h"

inline bool LeavePendingWrite(const char* folder, const QString& value) {
    using namespace Framework;
    Preferences::SetUserFolder(QString::fromLocal8Bit(folder));
    Preferences::SetLockWait(std::chrono::milliseconds(50));
    Preferences::SetValue(QStringLiteral("k"), value, PreferencesUser::Current, PreferencesHost::Any);
    return Preferences::Synchronize(PreferencesUser::Current, PreferencesHost::Any) == Preferences::SyncResult::Pending;
}
