// Which crash record a start offers, and which it deletes unread: the newest
// only, while it is young and small enough to read.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

#include "reporter/CrashRecords.h"

namespace {

using BugReporter::CrashRecord;
using BugReporter::CrashRecordFate;
using BugReporter::kCrashLogMaxAgeSeconds;
using BugReporter::kMaxCrashLogBytes;

// ChooseCrashRecord is given the time instead of asking a clock, so the limits can be tested to
// the exact second.
constexpr std::int64_t kNow = 1'700'000'000;
constexpr std::int64_t kOneDay = 24 * 60 * 60;

struct ChoiceCase {
    const char* name;
    // Each record is given as its name, its time in seconds and its size in bytes.
    QList<CrashRecord> records; // as the folder lists them
    QStringList older;          // deleted unread, in this order
    // Filled in even when the fate is not Offered, so the caller knows which file was refused. It
    // is empty only when there are no records, and the fate is then Offered as well.
    QString newest;
    CrashRecordFate fate;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

// Needs no folder or window, since the choice is made from the list alone.
class CrashRecordChoices : public testing::TestWithParam<ChoiceCase> {};

TEST_P(CrashRecordChoices, OffersOnlyTheNewestWhileItCanBeRead) {
    const ChoiceCase& c = GetParam();
    const BugReporter::CrashRecordChoice choice = BugReporter::ChooseCrashRecord(c.records, kNow);
    EXPECT_EQ(choice.older, c.older);
    EXPECT_EQ(choice.newest, c.newest);
    EXPECT_EQ(choice.fate, c.fate);
}

// The older records come out newest first, whatever their order in the list: "three", "one", "two"
// gives "one" and then "two", "three". Of equal times the later entry wins, and the displaced one
// is deleted. Exactly the limit still counts as young, one second more does not. A time of 0 would
// make an age of 1,700,000,000 seconds but is treated as unknown and offered, and a future time
// gives a negative age, which is not too old. Age is judged before size, so a record failing both
// is TooOld.
INSTANTIATE_TEST_SUITE_P(
    Records, CrashRecordChoices,
    testing::Values(
        ChoiceCase{"none", {}, {}, QString(), CrashRecordFate::Offered},
        ChoiceCase{"one", {{"a", kNow - kOneDay, 10}}, {}, "a", CrashRecordFate::Offered},
        ChoiceCase{"theNewestOfSeveral",
                   {{"three", kNow - 3 * kOneDay, 10}, {"one", kNow - kOneDay, 10}, {"two", kNow - 2 * kOneDay, 10}},
                   {"two", "three"},
                   "one",
                   CrashRecordFate::Offered},
        ChoiceCase{"ofEqualTimesTheOneFoundLast",
                   {{"first", kNow - kOneDay, 10}, {"second", kNow - kOneDay, 10}, {"older", kNow - 2 * kOneDay, 10}},
                   {"first", "older"},
                   "second",
                   CrashRecordFate::Offered},
        ChoiceCase{"atTheAgeLimit", {{"a", kNow - kCrashLogMaxAgeSeconds, 10}}, {}, "a", CrashRecordFate::Offered},
        ChoiceCase{"aSecondPastTheAgeLimit",
                   {{"a", kNow - kCrashLogMaxAgeSeconds - 1, 10}},
                   {},
                   "a",
                   CrashRecordFate::TooOld},
        ChoiceCase{"ofUnknownTime", {{"a", 0, 10}}, {}, "a", CrashRecordFate::Offered},
        ChoiceCase{"fromTheFuture", {{"a", kNow + kOneDay, 10}}, {}, "a", CrashRecordFate::Offered},
        ChoiceCase{"atTheSizeLimit", {{"a", kNow, kMaxCrashLogBytes}}, {}, "a", CrashRecordFate::Offered},
        ChoiceCase{"aByteOverTheSizeLimit",
                   {{"a", kNow, kMaxCrashLogBytes + 1}},
                   {},
                   "a",
                   CrashRecordFate::TooLarge},
        ChoiceCase{"tooOldAndTooLargeCountsAsOld",
                   {{"a", kNow - 2 * kCrashLogMaxAgeSeconds, kMaxCrashLogBytes + 1}},
                   {},
                   "a",
                   CrashRecordFate::TooOld},
        // An older record is deleted unread whatever its own age or size.
        ChoiceCase{"aLargeOlderRecordBesideASmallNewOne",
                   {{"large", kNow - 2 * kOneDay, kMaxCrashLogBytes * 4}, {"small", kNow - kOneDay, 10}},
                   {"large"},
                   "small",
                   CrashRecordFate::Offered},
        ChoiceCase{"anOldNewestOutOfSeveral",
                   {{"older", kNow - 30 * kOneDay, 10}, {"newest", kNow - 20 * kOneDay, 10}},
                   {"older"},
                   "newest",
                   CrashRecordFate::TooOld}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

} // namespace
