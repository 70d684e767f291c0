// A process killed at any moment while it writes its settings leaves a file
// that parses and holds either the table before the write or the one after.
#include <QDir>
#include <QRegularExpression>
#include <cstdio>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include "platform/storage/PreferencesDomain.h"
#include "platform/storage/PreferencesFormat.h"
#include "harness/PreferencesFixture.h"

namespace {

class Durability : public PreferencesFixture {};

// The generation of the stored table; every record must agree on it.
int StoredGeneration(const QByteArray& bytes) {
    const auto decoded = Framework::PreferencesFormat::Decode(bytes);
    EXPECT_TRUE(decoded.ok) << decoded.error.toStdString();
    const QVariantList table = decoded.values.value(QStringLiteral("HighScores")).toList();
    EXPECT_EQ(table.size(), 10);
    const int generation = table.isEmpty() ? -1 : table.first().toMap().value(QStringLiteral("Score")).toInt();
    for (int i = 0; i < table.size(); ++i) {
        const QVariantMap record = table[i].toMap();
        EXPECT_EQ(record.value(QStringLiteral("Score")).toInt(), generation) << "record " << i;
        EXPECT_EQ(record.value(QStringLiteral("Name")).toString(), QStringLiteral("Generation %1").arg(generation));
        EXPECT_EQ(record.value(QStringLiteral("LevelID")).toInt(), i + 1);
    }
    return generation;
}

int LastCommitted(const QByteArray& output) {
    int last = -1;
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith("committed ")) last = line.mid(10).toInt();
    return last;
}

// The unfinished copies of the settings file in the folder.
QStringList Unfinished(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden)
        .filter(QRegularExpression(QStringLiteral("^preferences\\.json\\.[A-Za-z0-9]{6}$")));
}

TEST_F(Durability, KilledWritersLeaveTheOldOrTheNewTable) {
    constexpr int kRounds = 25;
    int previous = 0;
    int leftBehind = 0;
    for (int round = 0; round < kRounds; ++round) {
        QProcess child;
        child.start(QStringLiteral(MERIVANE_PREFERENCES_WRITER), {UserFolder(), SystemFolder()});
        ASSERT_TRUE(child.waitForStarted(5000));
        QByteArray output;
        // Wait for a first complete write, then kill at a random moment of the next ones.
        while (LastCommitted(output) < 0 && child.state() == QProcess::Running) {
            child.waitForReadyRead(5000);
            output += child.readAllStandardOutput();
        }
        ASSERT_GE(LastCommitted(output), 0) << "round " << round << ": " << child.readAllStandardError().toStdString();
        QThread::usleep(QRandomGenerator::global()->bounded(20'000));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(5000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        output += child.readAllStandardOutput();

        const int committed = LastCommitted(output);
        const int stored = StoredGeneration(ReadFile(UserFile()));
        EXPECT_TRUE(stored == committed || stored == committed + 1)
            << "round " << round << ": stored " << stored << ", last committed " << committed;
        EXPECT_GT(stored, previous) << "each writer starts from what the last one left";
        previous = stored;
        // What this kill left is gone once the next writer has started.
        leftBehind += Unfinished(UserFolder()).isEmpty() ? 0 : 1;
        if (testing::Test::HasFailure()) break;
    }
    EXPECT_TRUE(FilesStartingWith(UserFolder(), QStringLiteral("preferences.json.damaged")).isEmpty());
    std::printf("%d of %d kills left an unfinished copy behind\n", leftBehind, kRounds);
    Restart();
    Framework::Preferences::CopyValue(QStringLiteral("HighScores"), Framework::PreferencesUser::Current,
                                      Framework::PreferencesHost::Any);
    EXPECT_TRUE(Unfinished(UserFolder()).isEmpty()) << "removed at the next start";
}

} // namespace
