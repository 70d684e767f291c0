// The high-score list: every record as Name, Level and Score, ordered by the
// whole score, highest first, whatever the Score cell's separators.
#include <QHeaderView>
#include <QTest>

#include "GameWindowsFixture.h"

namespace {

using LocalPreferences::xHighScores;

TEST_F(GameWindows, TheListWindowsSettings) {
    CoreEngine::ShowHighScores();
    wndHighScores* list = List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), QStringLiteral("High Scores"));
    EXPECT_EQ(list->size(), QSize(382, 305));
    EXPECT_EQ(list->windowModality(), Qt::ApplicationModal) << "shown, it blocks the other windows";
    EXPECT_FALSE(list->HasCloseBoxVDL());
    EXPECT_FALSE(list->HasMinimizeBoxVDL());
    EXPECT_FALSE(list->HasMaximizeBoxVDL());
    EXPECT_FALSE(list->ResizeableVDL());
    QTreeWidget* rows = list->lstScores();
    EXPECT_EQ(rows->geometry(), QRect(10, 9, 362, 250));
    EXPECT_EQ(rows->headerItem()->text(0), QStringLiteral("Name"));
    EXPECT_EQ(rows->headerItem()->text(1), QStringLiteral("Level"));
    EXPECT_EQ(rows->headerItem()->text(2), QStringLiteral("Score"));
    EXPECT_EQ(rows->header()->sectionSize(0), 180);
    EXPECT_EQ(rows->header()->sectionSize(1), 55);
    EXPECT_EQ(rows->topLevelItemCount(), 0) << "an empty table shows only the headings";
    EXPECT_EQ(list->btnDone()->geometry(), QRect(300, 272, 69, 20));
    EXPECT_EQ(list->btnDone()->text(), QStringLiteral("Done"));
}

TEST_F(GameWindows, TheRowsGoByTheWholeScoreHighestFirst) {
    const struct {
        const char* name;
        std::int32_t score, level;
    } table[] = {{"Three hundred", 300, 2}, {"Four thousand", 4210, 3}, {"Ninety", 90, 1},
                 {"Million", 1234567, 7},   {"No level", 5, 0},         {"Below zero", -20, 1}};
    for (const auto& r : table) xHighScores().append(Score(QLatin1String(r.name), r.score, r.level));
    CoreEngine::ShowHighScores();
    EXPECT_EQ(Rows(), (QList<QStringList>{{"Million", "7", "1,234,567"},
                                          {"Four thousand", "3", "4,210"},
                                          {"Three hundred", "2", "300"},
                                          {"Ninety", "1", "90"},
                                          {"No level", "0", "5"},
                                          {"Below zero", "1", "-20"}}));
    EXPECT_EQ(xHighScores().first()->Score, 300) << "the table itself is not sorted";
}

TEST_F(GameWindows, EveryRecordIsListedAlsoBeyondTen) {
    for (int i = 0; i < 12; ++i) xHighScores().append(Score(QStringLiteral("P%1").arg(i), 1000 + i, 1));
    CoreEngine::ShowHighScores();
    ASSERT_EQ(Rows().size(), 12);
    EXPECT_EQ(Rows().first().value(0), QStringLiteral("P11"));
    EXPECT_EQ(Rows().last().value(0), QStringLiteral("P0"));
}

TEST_F(GameWindows, AHeadingSortsByItsColumn) {
    xHighScores().append(Score(QStringLiteral("Bo"), 300, 6));
    xHighScores().append(Score(QStringLiteral("ann"), 4210, 2));
    xHighScores().append(Score(QStringLiteral("Cy"), 90, 11));
    CoreEngine::ShowHighScores();
    QHeaderView* header = List()->lstScores()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(1) + 10, 5));
    EXPECT_EQ(Rows().value(0).value(0), QStringLiteral("Cy")) << "Level, highest first: 11 before 6";
    EXPECT_EQ(Rows().value(2).value(0), QStringLiteral("ann"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionPosition(0) + 10, 5));
    QStringList names;
    for (const QStringList& row : Rows()) names << row.value(0);
    EXPECT_TRUE(names == QStringList({"ann", "Bo", "Cy"}) || names == QStringList({"Cy", "Bo", "ann"}))
        << names.join(u',').toStdString();
}

TEST_F(GameWindows, DoneOrReturnClosesTheList) {
    for (const bool byReturn : {false, true}) {
        CoreEngine::ShowHighScores();
        QPointer<wndHighScores> list = List();
        ASSERT_TRUE(list);
        if (byReturn) {
            QTest::keyClick(list->lstScores(), Qt::Key_Return);
        } else {
            list->btnDone()->click();
        }
        EXPECT_TRUE(list.isNull() || !list->isVisible()) << (byReturn ? "Return" : "Done");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
