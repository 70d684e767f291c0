// Notices that come while nobody can read them (the program ending on a
// signal) are kept and shown at the next start, once.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "harness/FifoWatch.h"
#include "platform/storage/PlayerNotice.h"
#include "platform/system/SystemLog.h"

namespace {

namespace Notice = Framework::PlayerNotice;

// Collects what the player would be shown, and starts and ends each test with no kept notices.
class KeptNotices : public testing::Test {
protected:
    void SetUp() override {
        // The state folder belongs to the whole test process.
        Clear();
        // The handler holds a pointer to this fixture, so TearDown must take it away before the
        // fixture is destroyed.
        Notice::SetHandler([this](const QString& message) { mShown << message; });
    }
    void TearDown() override {
        Notice::SetHandler(nullptr);
        Clear();
    }
    // A test may leave a file or a FIFO at this path, which remove() deletes, or a folder, which
    // needs the recursive call.
    static void Clear() {
        QFile::remove(Notice::KeptFile());
        QDir(Notice::KeptFile()).removeRecursively();
    }
    QStringList mShown;
};

// Keep logs and stores a message without calling the handler; ShowKept later passes the stored
// ones to the handler and deletes the file.
TEST_F(KeptNotices, AreLoggedKeptAndShownAtTheNextStartOnce) {
    const QString first = QStringLiteral("Your settings could not be saved.\n\nThe disk is full.");
    const QString second = QStringLiteral("Something else.\n\nWith \"quotes\" and \u00FCml\u00E4uts.");
    Framework::LogCapture log;
    Notice::Keep(first);
    Notice::Keep(second);
    EXPECT_TRUE(mShown.isEmpty()) << "not shown while the program ends";
    ASSERT_EQ(log.Lines().size(), 2);
    // The messages contain line breaks. Each is logged in escaped form and so takes a single line.
    EXPECT_TRUE(log.Lines()[0].endsWith(Framework::SystemLog::Escape(first)));
    // Notices may be private, so neither the group nor others may read the file.
    EXPECT_EQ(QFileInfo(Notice::KeptFile()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    Notice::ShowKept();
    EXPECT_EQ(mShown, (QStringList{first, second})) << "oldest first";
    EXPECT_FALSE(QFileInfo::exists(Notice::KeptFile()));
    Notice::ShowKept();
    EXPECT_EQ(mShown.size(), 2) << "shown once";
}

TEST_F(KeptNotices, AKeptFileThatCannotBeReadIsLoggedAndGoes) {
    const struct {
        const char* what;
        // The first text is valid JSON of the wrong shape, the second does not parse. Both must
        // end the same way.
        QByteArray bytes;
    } cases[] = {{"not a list", "{\"no\": 1}"}, {"not JSON", "\x01\x02garbage"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder may not exist yet, because nothing has been kept before in this test.
        QDir().mkpath(QFileInfo(Notice::KeptFile()).path());
        QFile file(Notice::KeptFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // A new capture for each case makes the count of one line hold for that case alone.
        Framework::LogCapture log;
        Notice::ShowKept();
        EXPECT_TRUE(mShown.isEmpty());
        EXPECT_EQ(log.Lines().size(), 1);
        EXPECT_FALSE(QFileInfo::exists(Notice::KeptFile()));
    }
}

// Opening a FIFO for plain reading blocks until a writer comes, which would hang the program's
// start. Both ShowKept and Keep meet it here, and nothing is shown but something is logged.
TEST_F(KeptNotices, AFifoInThePlaceOfTheFileIsNeverWaitedOn) {
    QDir().mkpath(QFileInfo(Notice::KeptFile()).path());
    FifoWatch fifo(Notice::KeptFile());
    ASSERT_TRUE(fifo.Made());
    Framework::LogCapture log;
    Notice::ShowKept();
    Notice::Keep(QStringLiteral("Kept anyway?"));
    EXPECT_FALSE(fifo.Stop()) << "the start waited for someone to write to the FIFO";
    EXPECT_TRUE(mShown.isEmpty());
    EXPECT_FALSE(log.Lines().isEmpty());
}

} // namespace
