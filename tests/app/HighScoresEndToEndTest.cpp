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

// A home with its settings: the seeded table, slower traffic, a frog that
// turns and hops in one go, and the longest wait before a held key hops
// again (settings a player may choose, and which suit the player below).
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
                                                         {QStringLiteral("VedoHopTurn"), true},
                                                         {QStringLiteral("GameHopDelay"), 2}}));
    return HomeEnvironment(home);
}

bool Quits(QProcess& program) {
    Click(PictureCorner() + kQuit);
    if (!program.waitForFinished(kStepCeiling * Patience())) {
        program.kill();
        program.waitForFinished(kStepCeiling * Patience());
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
    const QString title = SoleWindow(program);
    ASSERT_FALSE(title.isEmpty());
    FieldPlayer player;
    std::optional<ProgramWindow> entry;
    for (int game = 0; game < 2 && !entry; ++game) {
        Click(PictureCorner() + kNewGame);
        std::optional<ProgramWindow> window;
        ASSERT_TRUE(WaitUntil(
            [&] {
                return (window = GameWindow(program, title)) && Matches(Screen(), field, PictureCorner(), 7) > 0.5;
            },
            kStepCeiling))
            << "no play field";
        const FieldPlayer::Outcome outcome = player.PlayToTheGift(window->id, kPlayCeiling);
        if (outcome == FieldPlayer::Outcome::GameOver) continue;
        ASSERT_EQ(outcome, FieldPlayer::Outcome::TookTheGift) << "the frog never reached the gift";
        // Escape ends the game with the level's bonus in the score: held
        // until the name entry shows.
        ASSERT_TRUE(HoldUntil(
            window->id, QStringLiteral("Escape"),
            [&] { return (entry = WindowOfSize(program, QSize(322, 133))).has_value(); }, "the name entry"))
            << "no name entry";
    }
    ASSERT_TRUE(entry) << "two games ended without the gift";
    EXPECT_TRUE(WaitUntil([&] { return Drawn(*entry) && DarkPixels(Screen(entry->rect).copy(14, 14, 288, 33)) > 100; },
                          kStepCeiling))
        << "the congratulations";

    ASSERT_TRUE(TypeIn(entry->id, kName));
    ASSERT_TRUE(KeyIn(entry->id, QStringLiteral("Return")));
    std::optional<ProgramWindow> list;
    ASSERT_TRUE(WaitUntil([&] { return (list = WindowOfSize(program, kScoreList)).has_value(); }, kStepCeiling))
        << "no high-score list";
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(program, QSize(322, 133)); }, kStepCeiling)) << "the name entry stayed";
    // The table is on disk before the program quits.
    const QList<QPair<QString, int>> stored = StoredTable(home.path());
    ASSERT_EQ(stored.size(), 4);
    EXPECT_EQ(stored.last().first, kName);
    const int score = stored.last().second;
    EXPECT_GT(score, 0);
    EXPECT_LE(score, 2000);
    const int rank = 1 + static_cast<int>(std::count_if(std::begin(kSeeds), std::end(kSeeds),
                                                         [&](const Seed& s) { return s.score > score; }));

    // Drawn once it shows the heading and four rows.
    QImage shown;
    QList<int> widths;
    ASSERT_TRUE(WaitUntil([&] { return Drawn(*list) && (widths = NameWidths(shown = Screen(list->rect))).size() == 5; },
                          kStepCeiling))
        << "the heading and four rows; the list shows " << widths.size() << " lines";
    const int widest = static_cast<int>(std::max_element(widths.begin() + 1, widths.end()) - widths.begin());
    EXPECT_EQ(widest, rank) << "the new name stands at rank " << rank << " for a score of " << score;
    EXPECT_GT(Matches(Screen(), ShippedPicture("picGameMainScreen"), PictureCorner() + QPoint(0, 0), 11), 0.6)
        << "the title shows around the list";

    // Done, then Quit on the title screen.
    Click(list->rect.topLeft() + QPoint(334, 282));
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(program, kScoreList); }, kStepCeiling)) << "Done left the list";
    ASSERT_TRUE(Quits(program));

    // A second run shows the same list.
    QProcess again;
    ASSERT_TRUE(StartProgram(again, environment)) << "no title screen the second time";
    Click(PictureCorner() + kHighScores);
    ASSERT_TRUE(WaitUntil([&] { return (list = WindowOfSize(again, kScoreList)).has_value(); }, kStepCeiling))
        << "High Scores showed no list";
    EXPECT_TRUE(WaitUntil([&] { return Matches(Screen(list->rect), shown, QPoint(0, 0), 1) > 0.97; }, kStepCeiling))
        << "the list as it was";
    Click(list->rect.topLeft() + QPoint(334, 282));
    ASSERT_TRUE(WaitUntil([&] { return !WindowOfSize(again, kScoreList); }, kStepCeiling));
    EXPECT_TRUE(Quits(again));
    EXPECT_EQ(StoredTable(home.path()), stored);
}

} // namespace
