/*
 * Checks the replaceable time source and the log's outlets. Scoped clocks and captures work by
 * lifetime, so blocks and declaration order decide what a test sees. A written line reaches the
 * captures and the recent list escaped, while standard error adds the program name and a rate
 * limit that follows the installed clock. The log is shared by the whole process, so each test has
 * to undo what it switches on.
 */
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

#include "harness/FakeClock.h"
#include "platform/system/Clock.h"
#include "platform/system/SystemLog.h"

using namespace Framework;

// A tick lasts 16,666.67 microseconds and part ticks are cut off: 16,666 gives 0, and one
// microsecond more gives 1.
TEST(Clock, InstalledClockDrivesMicrosecondsAndTicks) {
    auto clock = std::make_shared<FakeClock>(0.0);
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
        ScopedClock scope(std::make_shared<FakeClock>(5.0));
        EXPECT_EQ(Microseconds(), 5.0);
    }
    const double a = Microseconds();
    const double b = Microseconds();
    // Equal is allowed, as two calls can read the same microsecond.
    EXPECT_GE(b, a);
    EXPECT_NE(a, 5.0);
}

TEST(SystemLog, CaptureSeesEscapedLines) {
    LogCapture capture;
    // The backslash is doubled so that a typed \n and a real line feed stay distinct in the log.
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

namespace {

// The standard error lines written while it lives, each without its line end.
class StderrCapture {
public:
    StderrCapture() {
        SystemLog::SetStderrEnabled(true);
        // The writer holds a bare this, so the object must stay in place, and the destructor has
        // to take the writer out before mBytes goes.
        SystemLog::SetStderrWriter([this](const QByteArray& bytes) { mBytes += bytes; });
    }
    ~StderrCapture() {
        SystemLog::SetStderrWriter(nullptr);
        SystemLog::SetStderrEnabled(false);
    }
    QList<QByteArray> Lines() const {
        // Empty text also goes this way and gives one empty line, not an empty list.
        if (!mBytes.endsWith('\n')) return {mBytes}; // a line end is missing
        // Cutting the last line end first keeps split from adding an empty piece: "a\nb\n" gives a
        // and b.
        return mBytes.chopped(1).split('\n');
    }

private:
    QByteArray mBytes;
};

} // namespace

TEST(SystemLog, StandardErrorGetsEveryLineEscapedAfterTheProgramName) {
    StderrCapture stderrLines;
    LogCapture capture;
    SystemLog::Write(QStringLiteral("two\nlines\x1b[31m and a \\ slash"));
    SystemLog::Write(QStringLiteral("Grüße"));
    EXPECT_EQ(stderrLines.Lines(), (QList<QByteArray>{"merivane: two\\nlines\\x1b[31m and a \\\\ slash",
                                                        QStringLiteral("merivane: Grüße").toUtf8()}));
    EXPECT_EQ(capture.Lines().size(), 2);
}

TEST(SystemLog, ANoteReachesTheLogButNotStandardError) {
    StderrCapture stderrLines;
    LogCapture capture;
    SystemLog::Note(QStringLiteral("nothing to act on\n"));
    SystemLog::Write(QStringLiteral("act on this"));
    EXPECT_EQ(stderrLines.Lines(), QList<QByteArray>{"merivane: act on this"});
    EXPECT_EQ(capture.Lines(), (QStringList{"nothing to act on\\n", "act on this"}));
    // Equality with the whole recent list needs a log that held nothing when the test began.
    EXPECT_EQ(SystemLog::Recent(), capture.Lines());
}

TEST(SystemLog, StandardErrorIsFileDescriptorTwoUnlessTurnedOff) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // Empties the buffer first, so earlier text does not land in the temporary file.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(::dup2(::fileno(file), STDERR_FILENO), STDERR_FILENO);
    SystemLog::SetStderrEnabled(true);
    SystemLog::Write(QStringLiteral("to the descriptor"));
    SystemLog::SetStderrEnabled(false);
    SystemLog::Write(QStringLiteral("not shown"));
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Descriptor 2 shared this file's offset, so the write left it at the end of the text.
    std::rewind(file);
    char text[256] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    EXPECT_EQ(QByteArray(text, static_cast<qsizetype>(n)), QByteArray("merivane: to the descriptor\n"));
    EXPECT_EQ(SystemLog::Recent().size(), 2) << "the other outlets see every line";
}

TEST(SystemLog, AFloodOnStandardErrorIsCutToABurstThenASteadyRateAndCounted) {
    auto clock = std::make_shared<FakeClock>(5'000'000.0);
    ScopedClock scope(clock);
    StderrCapture stderrLines;
    LogCapture capture;
    const auto line = [](int i) { return QByteArray("merivane: line ") + QByteArray::number(i); };
    int next = 0;
    const auto write = [&](int count) {
        for (int i = 0; i < count; ++i) SystemLog::Write(QStringLiteral("line %1").arg(next++));
    };

    write(SystemLog::StderrBurst + 10);
    QList<QByteArray> expected;
    for (int i = 0; i < SystemLog::StderrBurst; ++i) expected << line(i);
    EXPECT_EQ(stderrLines.Lines(), expected) << "a burst goes out whole, then nothing";
    EXPECT_EQ(capture.Lines().size(), SystemLog::StderrBurst + 10) << "the other outlets see every line";

    // A second lets the steady rate through; the first line out tells what was left out.
    clock->Advance(1'000'000.0);
    // The clock stands still while writing, so exactly one second's lines are earned. The notice
    // about the ten lost lines uses none of them, and the two extra lines are dropped.
    write(SystemLog::StderrLinesPerSecond + 2);
    expected << "merivane: (10 lines left out)";
    for (int i = 0; i < SystemLog::StderrLinesPerSecond; ++i) expected << line(SystemLog::StderrBurst + 10 + i);
    EXPECT_EQ(stderrLines.Lines(), expected);

    // A long quiet spell refills the burst, no more.
    clock->Advance(600'000'000.0);
    const int first = next;
    write(SystemLog::StderrBurst + 1);
    // The count starts afresh after each notice, hence 2 and not 12. The line dropped in this
    // round stays unreported, as no later line goes out.
    expected << "merivane: (2 lines left out)";
    for (int i = 0; i < SystemLog::StderrBurst; ++i) expected << line(first + i);
    EXPECT_EQ(stderrLines.Lines(), expected);
}
