// The real program's menu bar, driven from the keyboard in a home of its
// own: each of the five menus opens on its access key and closes on Escape,
// File > Clear High Scores empties the table, Ctrl+Q quits and saves, and a
// second start keeps the emptied table.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "Driving.h"

namespace {

// A home whose settings hold a high-score table of two records.
QProcessEnvironment SeededHome(const QString& home) {
    const QVariantList table{
        QVariantMap{{QStringLiteral("Name"), QStringLiteral("Al")}, {QStringLiteral("Score"), 900}, {QStringLiteral("LevelID"), 2}},
        QVariantMap{{QStringLiteral("Name"), QStringLiteral("Bo")}, {QStringLiteral("Score"), 300}, {QStringLiteral("LevelID"), 1}}};
    QDir().mkpath(QFileInfo(PreferencesFile(home)).path());
    QFile file(PreferencesFile(home));
    if (file.open(QIODevice::WriteOnly))
        file.write(Framework::PreferencesFormat::Encode({{QStringLiteral("HighScores"), table}}));
    return HomeEnvironment(home);
}

} // namespace

TEST(MenusEndToEnd, EachMenuOpensAndClosesAndAClearedTableOutlivesARestart) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QProcessEnvironment environment = SeededHome(home.path());
    ASSERT_EQ(StoredTable(home.path()).size(), 2);

    QProcess program;
    ASSERT_TRUE(StartProgram(program, environment)) << "no title screen";
    const QString title = SoleWindow(program);
    ASSERT_FALSE(title.isEmpty());

    // Each menu is a popup window of its own while it is open.
    for (const char* key : {"alt+f", "alt+e", "alt+v", "alt+w", "alt+h"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(KeyIn(title, QString::fromLatin1(key)));
        EXPECT_TRUE(WaitUntil([&] { return ProgramWindows(program.processId()).size() == 2; }, kStepCeiling))
            << "the menu did not open";
        // The first Escape closes the menu, the second leaves the menu bar.
        ASSERT_TRUE(KeyIn(title, QStringLiteral("Escape")));
        ASSERT_TRUE(KeyIn(title, QStringLiteral("Escape")));
        EXPECT_TRUE(WaitUntil([&] { return ProgramWindows(program.processId()).size() == 1; }, kStepCeiling))
            << "the menu did not close";
    }

    // File opens on New Game; two down (past the separator) is Clear High
    // Scores, which empties the table and shows the list.
    ASSERT_TRUE(ChooseInMenu(title, QStringLiteral("alt+f"), 2));
    std::optional<ProgramWindow> list;
    ASSERT_TRUE(WaitUntil([&] { return (list = WindowOfSize(program, kScoreList)).has_value(); }, kStepCeiling))
        << "no high-score list";

    // Ctrl+Q in the list, which has the focus, quits the program.
    ASSERT_TRUE(QuitsWithCtrlQ(program, list->id)) << "Ctrl+Q did not quit";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    QFile saved(PreferencesFile(home.path()));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("LastVersion")) << "the quit path saved the settings";
    saved.close();
    EXPECT_TRUE(StoredTable(home.path()).isEmpty()) << "the cleared table was not saved";

    // A second run reads the emptied table and saves it as it found it.
    QProcess again;
    ASSERT_TRUE(StartProgram(again, environment)) << "no title screen the second time";
    const QString titleAgain = SoleWindow(again);
    ASSERT_FALSE(titleAgain.isEmpty());
    ASSERT_TRUE(QuitsWithCtrlQ(again, titleAgain));
    EXPECT_EQ(again.exitCode(), 0);
    EXPECT_TRUE(StoredTable(home.path()).isEmpty()) << "the table came back after a restart";
}
