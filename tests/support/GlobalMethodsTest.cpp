/*
 * Checks the shared random generator: asking for it throws while none is set, and afterwards gives
 * the very object that was set. Equal seeds must give equal draws. The generator is global state,
 * so both tests set it back to null at their end.
 */
#include <QStringList>
#include <gtest/gtest.h>

#include "platform/app/Exceptions.h"
#include "support/GlobalMethods.h"

namespace {

TEST(MasterRandom, FailsUntilTheStartUpMadeIt) {
    GlobalMethods::SetMasterRandom(nullptr);
    EXPECT_THROW(GlobalMethods::MasterRandom(), Framework::NilObjectException);
    auto generator = std::make_shared<Framework::Random>(7);
    GlobalMethods::SetMasterRandom(generator);
    EXPECT_EQ(&GlobalMethods::MasterRandom(), generator.get());
    GlobalMethods::SetMasterRandom(nullptr);
    EXPECT_THROW(GlobalMethods::MasterRandom().InRange(1, 2), Framework::NilObjectException);
}

TEST(MasterRandom, ASeededGeneratorReplaysTheSameDraws) {
    std::vector<std::int32_t> first, second;
    for (auto* draws : {&first, &second}) {
        // A fresh generator for each list restarts the sequence; a single one would carry on where
        // the first list stopped.
        GlobalMethods::SetMasterRandom(std::make_shared<Framework::Random>(42));
        for (int i = 0; i < 30; ++i) draws->push_back(GlobalMethods::MasterRandom().InRange(0, 35));
    }
    GlobalMethods::SetMasterRandom(nullptr);
    EXPECT_EQ(first, second);
}

} // namespace
