#include <gtest/gtest.h>

#include "platform/system/Clock.h"
#include "platform/system/SystemLog.h"

using namespace Framework;

TEST(Clock, ManualClockDrivesMicrosecondsAndTicks) {
    auto clock = std::make_shared<ManualClock>(0.0);
    ScopedClock scope(clock);
    EXPECT_EQ(Microseconds(), 0.0);
    clock->Advance(16'666.0);
    EXPECT_EQ(Ticks(), 0) << "a tick is a full sixtieth";
    clock->Advance(1.0);
    EXPECT_EQ(Ticks(), 1);
    clock->Set(1'000'000.0);
    EXPECT_EQ(Ticks(), 60);
}

TEST(Clock, SystemClockIsMonotonicAndRestored) {
    {
        ScopedClock scope(std::make_shared<ManualClock>(5.0));
        EXPECT_EQ(Microseconds(), 5.0);
    }
    const double a = Microseconds();
    const double b = Microseconds();
    EXPECT_GE(b, a);
    EXPECT_NE(a, 5.0);
}

TEST(SystemLog, CaptureSeesEscapedLines) {
    LogCapture capture;
    SystemLog::Write(QStringLiteral("two\nlines\x1b[31m and a \\ slash"));
    ASSERT_EQ(capture.Lines().size(), 1);
    EXPECT_EQ(capture.Lines().first(), QStringLiteral("two\\nlines\\x1b[31m and a \\\\ slash"));
    EXPECT_TRUE(SystemLog::Recent().contains(capture.Lines().first()));
}

TEST(SystemLog, RecentKeepsOnlyTheLastLines) {
    for (int i = 0; i < SystemLog::RecentCapacity + 20; ++i) SystemLog::Write(QString::number(i));
    const QStringList recent = SystemLog::Recent();
    ASSERT_EQ(recent.size(), SystemLog::RecentCapacity);
    EXPECT_EQ(recent.last(), QString::number(SystemLog::RecentCapacity + 19));
}

TEST(SystemLog, CaptureStopsWhenGone) {
    auto capture = std::make_unique<LogCapture>();
    capture.reset();
    SystemLog::Write("after"); // must not touch the freed capture
    LogCapture second;
    SystemLog::Write("seen");
    EXPECT_EQ(second.Lines(), QStringList{"seen"});
}
