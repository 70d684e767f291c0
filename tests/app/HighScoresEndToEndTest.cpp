// The real program from the title screen to the high-score list, played
// like a player, in a home of its own: New Game, the first level won, the
// game ended, the name typed, the list with the new name at its rank, Quit;
// then a second start shows the same list.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#include "Driving.h"
#include "FieldPlayer.h"

namespace {

struct Seed {
    const char* name;
    int score, level;
};
// A table to rank against; the first level pays at most 2,000.
const Seed kSeeds[] = {{"Al", 9000, 5}, {"Bo", 300, 1}, {"Cy", 5, 1}};
// A name wide enough to tell its row from the others' on the screen.
const QString kName = QStringLiteral("WWWWWWWWWWWWWW");

// A home with its settings: the seeded table, slower traffic and a frog
// that turns and hops in one go (both settings a player may choose).
QProcessEnvironment Home(const QString& home) {
    QVariantList table;
    for (const Seed& s : kSeeds)
        table.append(QVariantMap{{QStringLiteral("Name"), QString::fromLatin1(s.name)},
                                 {QStringLiteral("Score"), s.score},
                                 {QStringLiteral("LevelID"), s.level}});
    QDir().mkpath(QFileInfo(PreferencesFile(home)).path());
    QFile file(PreferencesFile(home));
    if (file.open(QIODevice::WriteOnly))
        file.write(Framework::PreferencesFormat::Encode({{QStringLiteral("HighScores"), table},
                                                         {QStringLiteral("GameSpeedModifier"), -1},
                                                         {QStringLiteral("VedoHopTurn"), true}}));
    return HomeEnvironment(home);
}

bool Quits(QProcess& program) {
    Click(PictureCorner() + kQuit);
    if (!program.waitForFinished(15000)) {
        program.kill();
        program.waitForFinished(5000);
        return false;
    }
    return program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

TEST(HighScoresEndToEnd, AWonLevelIsNamedListedAtItsRankAndKept) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment environment = Home(home.path());
    const QImage field = ShippedPicture("picObjectBackdrop");

    QProcess program;
    ASSERT_TRUE(StartProgram(program, environment)) << "no title screen";
    FieldPlayer player;
    std::optional<ProgramWindow> entry;
    for (int game = 0; game < 2 && !entry; ++game) {
        Click(PictureCorner() + kNewGame);
        ASSERT_TRUE(WaitUntil([&] { return Matches(Screen(), field, PictureCorner(), 7) > 0.5; }, 15000))
            << "no play field";
        const FieldPlayer::Outcome outcome = player.PlayToTheGift(45000 * Patience());
        if (outcome == FieldPlayer::Outcome::GameOver) continue;
        ASSERT_EQ(outcome, FieldPlayer::Outcome::TookTheGift) << "the frog never reached the gift";
        // Escape ends the game with the level's bonus in the score.
        Press(QStringLiteral("Escape"));
        ASSERT_TRUE(WaitUntil([&] { return (entry = WindowOfSize(program, QSize(322, 133))).has_value(); }, 10000))
            << "no name entry";
    }
    ASSERT_TRUE(entry) << "two games ended without the gift";
    QThread::msleep(300);
    EXPECT_GT(DarkPixels(Screen().copy(entry->rect).copy(14, 14, 288, 33)), 100) << "the congratulations";

    Xdotool({"type", "--delay", "30", kName});
    Press(QStringLiteral("Return"));
    std::optional<ProgramWindow> list;
    ASSERT_TRUE(WaitUntil([&] { return (list = WindowOfSize(program, QSize(382, 305))).has_value(); }, 10000))
        << "no high-score list";
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(program, QSize(322, 133)); }, 5000)) << "the name entry stayed";
    // The table is on disk before the program quits.
    const QList<QPair<QString, int>> stored = StoredTable(home.path());
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored.last().first, kName);
    const int score = stored.last().second;
    EXPECT_GT(score, 0);
    EXPECT_LE(score, 2000);
    const int rank = 1 + static_cast<int>(std::count_if(std::begin(kSeeds), std::end(kSeeds),
                                                         [&](const Seed& s) { return s.score > score; }));

    QThread::msleep(500);
    const QImage shown = Screen().copy(list->rect);
    const QList<int> widths = NameWidths(shown);
    ASSERT_EQ(widths.size(), 5) << "the heading and four rows";
    const int widest = static_cast<int>(std::max_element(widths.begin() + 1, widths.end()) - widths.begin());
    EXPECT_EQ(widest, rank) << "the new name stands at rank " << rank << " for a score of " << score;
    EXPECT_GT(Matches(Screen(), ShippedPicture("picGameMainScreen"), PictureCorner() + QPoint(0, 0), 11), 0.6)
        << "the title shows around the list";

    // Done, then Quit on the title screen.
    Click(list->rect.topLeft() + QPoint(334, 282));
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(program, QSize(382, 305)); }, 5000)) << "Done left the list";
    ASSERT_TRUE(Quits(program));

    // A second run shows the same list.
    QProcess again;
    ASSERT_TRUE(StartProgram(again, environment)) << "no title screen the second time";
    Click(PictureCorner() + kHighScores);
    ASSERT_TRUE(WaitUntil([&] { return (list = WindowOfSize(again, QSize(382, 305))).has_value(); }, 10000))
        << "High Scores showed no list";
    QThread::msleep(500);
    EXPECT_GT(Matches(Screen().copy(list->rect), shown, QPoint(0, 0), 1), 0.97) << "the list as it was";
    Click(list->rect.topLeft() + QPoint(334, 282));
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(again, QSize(382, 305)); }, 5000));
    EXPECT_TRUE(Quits(again));
    EXPECT_EQ(StoredTable(home.path()), stored);
}

} // namespace
