/*
 * Checks two settings that GlobalMethods keeps for the whole process: the shared random generator
 * and the function that reads boolean preferences. Both are installed through setters and stay
 * until replaced, so the tests put null back when they finish. The debugging switch asks the
 * installed reader, and debug lines are logged according to its answer.
 */
#include <QStringList>
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/SystemLog.h"
#include "support/GlobalMethods.h"

namespace {

TEST(MasterRandom, FailsUntilTheStartUpMadeIt) {
    GlobalMethods::SetMasterRandom(nullptr);
    EXPECT_THROW(GlobalMethods::MasterRandom(), Framework::NilObjectException);
    auto generator = std::make_shared<Framework::Random>(7);
    GlobalMethods::SetMasterRandom(generator);
    // Comparing addresses shows that the installed object itself is handed out, not a copy with
    // its own sequence.
    EXPECT_EQ(&GlobalMethods::MasterRandom(), generator.get());
    GlobalMethods::SetMasterRandom(nullptr);
    EXPECT_THROW(GlobalMethods::MasterRandom().InRange(1, 2), Framework::NilObjectException);
}

TEST(MasterRandom, ASeededGeneratorReplaysTheSameDraws) {
    std::vector<std::int32_t> first, second;
    for (auto* draws : {&first, &second}) {
        // A new generator with the same seed starts each round, so both lists of 30 draws must
        // agree.
        GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>(42));
        for (int i = 0; i < 30; ++i) draws->push_back(GlobalMethods::MasterRandom().InRange(0, 35));
    }
    GlobalMethods::SetMasterRandom(nullptr);
    EXPECT_EQ(first, second);
}

// A preference reader that counts what it is asked.
QStringList gAsked;
bool gValue = false;
// A plain function carries no state, so its answer and the keys it was asked for live in the
// globals above, which SetUp resets.
bool FakeReader(const QString& key) {
    gAsked.append(key);
    return gValue;
}

class Debugging : public testing::Test {
protected:
    void SetUp() override {
        gAsked.clear();
        gValue = false;
    }
    void TearDown() override { GlobalMethods::SetBoolPreferenceReader(nullptr); }
};

TEST_F(Debugging, WithoutAPreferencesStoreItIsOff) {
    GlobalMethods::SetBoolPreferenceReader(nullptr);
    Framework::LogCapture log;
    EXPECT_FALSE(GlobalMethods::DebuggingEnabledVDL());
    EXPECT_FALSE(GlobalMethods::DebugLogIfEnabled(QStringLiteral("line")));
    EXPECT_TRUE(log.Lines().isEmpty());
}

TEST_F(Debugging, ReadsShowDebugMenuAtEveryCall) {
    GlobalMethods::SetBoolPreferenceReader(&FakeReader);
    EXPECT_FALSE(GlobalMethods::DebuggingEnabledVDL());
    gValue = true;
    EXPECT_TRUE(GlobalMethods::DebuggingEnabledVDL());
    // Two entries for two calls: the answer is not cached, and a changed preference counts at
    // once.
    EXPECT_EQ(gAsked, QStringList(2, QStringLiteral("ShowDebugMenu")));
}

TEST_F(Debugging, DebugLinesReachTheSystemLogOnlyWhileOn) {
    GlobalMethods::SetBoolPreferenceReader(&FakeReader);
    Framework::LogCapture log;
    EXPECT_FALSE(GlobalMethods::DebugLogIfEnabled(QStringLiteral("while off")));
    gValue = true;
    EXPECT_TRUE(GlobalMethods::DebugLogIfEnabled(QStringLiteral("while on")));
    gValue = false;
    EXPECT_FALSE(GlobalMethods::DebugLogIfEnabled(QStringLiteral("off again")));
    EXPECT_EQ(log.Lines(), QStringList{QStringLiteral("while on")});
}

} // namespace
