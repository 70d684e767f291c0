// The helpers' debugging switch reads the preferences store.
#include <gtest/gtest.h>

#include "platform/system/SystemLog.h"
#include "harness/CorePreferencesFixture.h"
#include "support/GlobalMethods.h"

namespace {

const QString kShowDebugMenu = QStringLiteral("ShowDebugMenu");

using Debugging = CorePreferencesFixture;

// The switch must be readable both before and after loading, and be off each time.
TEST_F(Debugging, IsOffWhenNothingIsStored) {
    EXPECT_FALSE(GlobalMethods::DebuggingEnabledVDL());
    CorePreferences::Load();
    EXPECT_FALSE(GlobalMethods::DebuggingEnabledVDL());
}

// The assertion makes sure nothing has loaded the preferences yet, so the true result can only
// come from the stored value.
TEST_F(Debugging, AStoredValueCountsBeforeThePreferencesAreLoaded) {
    StoreRaw(kShowDebugMenu, true);
    Restart();
    ASSERT_FALSE(CorePreferences::HasInitialized());
    EXPECT_TRUE(GlobalMethods::DebuggingEnabledVDL());
}

TEST_F(Debugging, AChangeTakesEffectAtOnce) {
    CorePreferences::Load();
    // Created after Load() so that lines logged while loading cannot upset the exact comparison at
    // the end.
    Framework::LogCapture log;
    ASSERT_TRUE(CorePreferences::SetPrefsValue(kShowDebugMenu, true));
    EXPECT_TRUE(GlobalMethods::DebuggingEnabledVDL());
    EXPECT_TRUE(GlobalMethods::DebugLogIfEnabled(QStringLiteral("seen")));
    ASSERT_TRUE(CorePreferences::SetPrefsValue(kShowDebugMenu, false));
    // The switch is read afresh on each call, so "unseen" is refused and never reaches the log.
    EXPECT_FALSE(GlobalMethods::DebuggingEnabledVDL());
    EXPECT_FALSE(GlobalMethods::DebugLogIfEnabled(QStringLiteral("unseen")));
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("seen")});
}

// "off" is the telling case: QVariant's own toBool() would call it true, as it does most non-empty
// strings. Each round overwrites the same key.
TEST_F(Debugging, ALooselyStoredValueReadsAsTheStoreReadsBooleans) {
    const struct {
        QVariant stored;
        bool on;
    } cases[] = {{QStringLiteral("yes"), true}, {QStringLiteral("off"), false}, {1, true}, {0.0, false}};
    for (const auto& c : cases) {
        StoreRaw(kShowDebugMenu, c.stored);
        EXPECT_EQ(GlobalMethods::DebuggingEnabledVDL(), c.on) << c.stored.toString().toStdString();
    }
}

} // namespace
