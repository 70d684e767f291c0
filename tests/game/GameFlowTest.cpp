// The road of a finished game through the windows: the score judged against
// the table, the name asked for, the record stored, the list shown; and a
// new game opened from the title screen.
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "GameWindowsFixture.h"
#include "platform/app/Application.h"
#include "platform/app/MenuItems.h"
#include "ui/controls/FocusMenuCommands.h"

namespace {

using LocalPreferences::xHighScores;

// Gives a record as name, level, score, the order of StoredTable's rows and not that of the Score
// helper, which takes the score before the level. The index must exist, so the tests assert the
// table's size before they call this.
QStringList InMemory(int index) {
    const auto& r = xHighScores().at(index);
    return {r->Name, QString::number(r->LevelID), QString::number(r->Score)};
}

// Memory and store keep records in order of arrival, while the list window sorts by score: Cy's
// 4210 is third in the first two and on top in the last.
TEST_F(GameWindows, ANamedScoreIsAddedAtDoneStoredAtOnceAndListed) {
    xHighScores().append(Score(QStringLiteral("Ann"), 300, 2));
    xHighScores().append(Score(QStringLiteral("Bo"), 90, 1));
    bool askedFirst = false;
    // The handler has to be set before the score is handed over, because it runs inside
    // HandleNewsScore, while that call waits for the name. It must also close the entry, since
    // that is what lets the call go on.
    OnNameEntry([&](wndEnterScore* entry) {
        EXPECT_EQ(entry->windowTitle(), QStringLiteral("New High Score"));
        EXPECT_EQ(entry->size(), QSize(322, 133));
        EXPECT_EQ(entry->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(entry->lblnfo()->text(),
                  QStringLiteral("Congratulations! You have a high score!\nPlease enter your name below."));
        EXPECT_EQ(entry->lblnfo()->textFormat(), Qt::PlainText);
        EXPECT_EQ(entry->iScore, 4210);
        EXPECT_EQ(entry->iLevel, 3);
        // Read before a key is typed and kept in a flag: the table still has its two records and
        // no list window exists.
        askedFirst = xHighScores().size() == 2 && List() == nullptr;
        QTest::keyClicks(entry->txtName(), QStringLiteral("Cy"));
        QTest::keyClick(entry->txtName(), Qt::Key_Return); // Return presses Done
    });
    CoreEngine::HandleNewsScore(4210, 3);
    EXPECT_TRUE(askedFirst) << "the name is asked before anything changes";
    EXPECT_TRUE(Windows<wndEnterScore>().isEmpty()) << "Done closed it";
    ASSERT_EQ(xHighScores().size(), 3);
    EXPECT_EQ(InMemory(2), (QStringList{"Cy", "3", "4210"})) << "appended at the end";
    EXPECT_EQ(StoredTable(), (QList<QStringList>{{"Ann", "2", "300"}, {"Bo", "1", "90"}, {"Cy", "3", "4210"}}))
        << "written as soon as it was named";
    ASSERT_NE(List(), nullptr);
    EXPECT_TRUE(List()->isVisible());
    // Only the list groups the digits, so 4210 reads "4,210" here but "4210" in memory and in the
    // store.
    EXPECT_EQ(Rows(), (QList<QStringList>{{"Cy", "3", "4,210"}, {"Ann", "2", "300"}, {"Bo", "1", "90"}}));
    EXPECT_TRUE(mRecord->messages.isEmpty());
}

// With ten records in the table a new one has to push another out. That happens at Done and not
// when the entry opens, so a game whose name is never given costs nobody a place.
TEST_F(GameWindows, TheRecordThatMakesRoomLeavesOnlyWhenTheNewOneIsNamed) {
    FillTen();
    // The record at index 4 is P500, with 500 points at level 2. Its handle is copied so that the
    // record can still be looked for after its place in the table has been taken by the next one.
    const auto makesRoom = xHighScores().at(4);
    bool keptWhileAsking = false;
    OnNameEntry([&](wndEnterScore* entry) {
        keptWhileAsking = xHighScores().size() == 10 && xHighScores().contains(makesRoom);
        QTest::keyClicks(entry->txtName(), QStringLiteral("Di"));
        entry->btnDone()->click();
    });
    // The lowest, 500, is held at level 2: the same score from level 3 enters.
    CoreEngine::HandleNewsScore(500, 3);
    EXPECT_TRUE(keptWhileAsking) << "nothing leaves the table before the name is given";
    ASSERT_EQ(xHighScores().size(), 10);
    EXPECT_FALSE(xHighScores().contains(makesRoom));
    // Index 4 leaves and the later records move up by one, so the new record, added at the end, is
    // at index 9 and the size stays ten.
    EXPECT_EQ(InMemory(9), (QStringList{"Di", "3", "500"}));
    EXPECT_EQ(StoredTable().size(), 10);
    EXPECT_EQ(StoredTable().last(), (QStringList{"Di", "3", "500"}));
    EXPECT_FALSE(StoredTable().contains(QStringList{"P500", "2", "500"}));
}

TEST_F(GameWindows, TheNameEntryIsLeftOnlyThroughDone) {
    // Event_EnableMenuItems and the loops below find the items by object name, so they have to be
    // registered before the entry opens.
    for (const char* name : {"WindowMinimize", "WindowZoom", "FileClose"}) {
        auto* item = new QAction(title);
        item->setObjectName(QLatin1String(name));
        Framework::MenuItems::Register(item);
    }
    bool stayed = false;
    OnNameEntry([&](wndEnterScore* dialog) {
        // A step below that did close the entry could also delete it. The guarded pointer then
        // turns null, and the steps that test it are passed over instead of touching a dead
        // window.
        QPointer<wndEnterScore> entry(dialog);
        // Disabled by hand first, so an item found enabled afterwards can only have been enabled
        // by the entry.
        for (const char* name : {"WindowMinimize", "WindowZoom", "FileClose"})
            Framework::MenuItems::Item(QLatin1String(name))->setEnabled(false);
        entry->Event_EnableMenuItems();
        for (const char* name : {"WindowMinimize", "WindowZoom", "FileClose"})
            EXPECT_FALSE(Framework::MenuItems::Item(QLatin1String(name))->isEnabled()) << name;
        QTest::keyClicks(entry->txtName(), QStringLiteral("Eve"));
        // Escape is sent to the name field and then to the window itself, because a key can be
        // handled at either place.
        QTest::keyClick(entry->txtName(), Qt::Key_Escape);
        QTest::keyClick(entry, Qt::Key_Escape);
        EXPECT_FALSE(entry->close());
        if (entry) entry->HandleMenuItem(QStringLiteral("FileClose"));
        // A close event starts out accepted, so finding it not accepted proves that the entry
        // refused it. If the entry were already gone, the event would stay accepted and the check
        // would fail.
        QCloseEvent fromTheWindowManager;
        if (entry) QApplication::sendEvent(entry, &fromTheWindowManager);
        EXPECT_FALSE(fromTheWindowManager.isAccepted());
        // Lets posted events run first, so that a close which only takes effect later is seen as
        // well.
        QCoreApplication::processEvents();
        stayed = entry && entry->isVisible() && xHighScores().size() == 10;
        if (entry) entry->btnDone()->click();
    });
    // The table is filled after the handler is set but before it runs, so the ten records counted
    // inside it are these.
    FillTen();
    CoreEngine::HandleNewsScore(950, 6);
    EXPECT_TRUE(stayed) << "Escape, Close and the window manager's close leave it open";
    ASSERT_EQ(xHighScores().size(), 10);
    EXPECT_EQ(InMemory(9), (QStringList{"Eve", "6", "950"}));
}

// Only an empty name is replaced, by "Someone". Blanks, 200 letters and text that looks like
// markup are stored and listed unchanged.
TEST_F(GameWindows, TheNameIsTakenAsTyped) {
    const struct {
        QString typed, stored;
    } cases[] = {{QString(), QStringLiteral("Someone")},
                 {QStringLiteral("   "), QStringLiteral("   ")},
                 {QString(200, u'x'), QString(200, u'x')},
                 {QStringLiteral("<b>Ann</b> &amp;"), QStringLiteral("<b>Ann</b> &amp;")}};
    // Raised before each use, so the four cases score 101 to 104. The table is not emptied between
    // them, and the rising score is what puts the newest record in the list's first row.
    std::int32_t score = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        OnNameEntry([&](wndEnterScore* entry) {
            entry->txtName()->setText(c.typed);
            entry->btnDone()->click();
        });
        CoreEngine::HandleNewsScore(++score, 1);
        ASSERT_FALSE(xHighScores().isEmpty());
        EXPECT_EQ(xHighScores().last()->Name, c.stored);
        // value() yields an empty string when the row is missing, so an empty list fails the
        // comparison instead of stopping the program.
        EXPECT_EQ(Rows().value(0).value(0), c.stored) << "the list shows it as it is, the newest on top";
    }
}

// Ctrl+Z is the Edit menu's Undo, which goes first to the control with the
// focus: the name field goes back to its earlier text.
TEST_F(GameWindows, UndoInTheNameFieldRestoresTheEarlierText) {
    // Filled inside the handler and checked after the call, when the entry has closed.
    QString afterTyping, afterUndo;
    bool undoOffered = false;
    OnNameEntry([&](wndEnterScore* entry) {
        auto* undo = new QAction(entry);
        undo->setObjectName(QStringLiteral("EditUndo"));
        undo->setShortcut(QKeySequence::Undo);
        // Starts disabled, so that finding it enabled later shows that EnableMenuItems asked the
        // focused field.
        undo->setEnabled(false);
        Framework::MenuItems::Register(undo);
        entry->addAction(undo);
        // The action does not know the name field. It passes the command on, and the control that
        // has the focus at that moment carries it out.
        QObject::connect(undo, &QAction::triggered, [] { FocusMenuCommands::HandleMenuItem(QStringLiteral("EditUndo")); });
        entry->activateWindow();
        // Both the shortcut and the command's target depend on the active window and its focus,
        // which the window system may grant late, so the test waits for them before typing.
        EXPECT_TRUE(QTest::qWaitFor(
            [entry] { return QApplication::activeWindow() == entry && entry->txtName()->hasFocus(); }))
            << "the entry is active, its name field focused";
        QTest::keyClicks(entry->txtName(), QStringLiteral("Ann"));
        afterTyping = entry->txtName()->text();
        FocusMenuCommands::EnableMenuItems();
        undoOffered = undo->isEnabled();
        // One undo takes back one typed letter, so "Ann" becomes "An", and that is the name Done
        // stores.
        QTest::keyClick(entry->txtName(), Qt::Key_Z, Qt::ControlModifier);
        afterUndo = entry->txtName()->text();
        entry->btnDone()->click();
    });
    CoreEngine::HandleNewsScore(640, 2);
    EXPECT_EQ(afterTyping, QStringLiteral("Ann"));
    EXPECT_TRUE(undoOffered) << "the field enables Undo once it has changed";
    EXPECT_EQ(afterUndo, QStringLiteral("An"));
    ASSERT_EQ(xHighScores().size(), 1);
    EXPECT_EQ(InMemory(0), (QStringList{"An", "2", "640"}));
}

// Nobody presses Done here. The quit itself has to end the wait for the name, and the score is
// kept as if "Ed" had been confirmed.
TEST_F(GameWindows, AQuitWhileTheNameIsAskedKeepsTheScoreUnderTheNameTypedSoFar) {
    xHighScores().append(Score(QStringLiteral("Ann"), 300, 2));
    OnNameEntry([](wndEnterScore* entry) {
        QTest::keyClicks(entry->txtName(), QStringLiteral("Ed"));
        Framework::Application::QuitApplication();
    });
    bool returned = false;
    // The score is handed over from inside a running event loop, as in the program, so that the
    // quit has a loop to end. The flag shows that HandleNewsScore came back to its caller and was
    // not left waiting.
    EXPECT_EQ(RunEventLoop([&] {
                  CoreEngine::HandleNewsScore(700, 4);
                  returned = true;
              }),
              0)
        << "the program quit";
    EXPECT_TRUE(returned);
    ASSERT_EQ(xHighScores().size(), 2);
    EXPECT_EQ(InMemory(1), (QStringList{"Ed", "4", "700"}));
    EXPECT_EQ(StoredTable(), (QList<QStringList>{{"Ann", "2", "300"}, {"Ed", "4", "700"}}));
    EXPECT_TRUE(Windows<wndEnterScore>().isEmpty());
}

// 120 is below the lowest of the ten records, 500, so the score gets a message instead of the name
// entry.
TEST_F(GameWindows, AScoreOffTheBoardIsThankedAndTheListFollows) {
    FillTen();
    // Should the entry open after all, the test fails, but Done is still pressed so that the call
    // can return and the run does not hang.
    OnNameEntry([](wndEnterScore* entry) {
        ADD_FAILURE() << "no name is asked for";
        entry->btnDone()->click();
    });
    CoreEngine::HandleNewsScore(120, 2);
    ASSERT_EQ(mRecord->messages.size(), 1);
    const ShownMessage& m = mRecord->messages.first();
    EXPECT_EQ(m.headline, QStringLiteral("Thank you for playing Merivane!"));
    EXPECT_EQ(m.explanation,
              QStringLiteral("Unfortunately, you did not make it to the high score board.\n\nYour Score: 120\nLevel: 2"));
    EXPECT_TRUE(m.modal);
    // Noted at the moment the message was shown; by now the list is open.
    EXPECT_FALSE(m.listOpen) << "the list comes after the message";
    ASSERT_NE(List(), nullptr);
    EXPECT_TRUE(List()->isVisible());
    EXPECT_EQ(Rows().size(), 10);
    EXPECT_EQ(xHighScores().size(), 10);
    // FillTen changes the table in memory only, so a store that is still empty proves that a score
    // off the board causes no write.
    EXPECT_TRUE(StoredTable().isEmpty()) << "nothing was written";
}

// The table is empty, so even 10 points would enter. The hidden title window alone makes the score
// drop without a name entry, a message, a list or a record.
TEST_F(GameWindows, WithoutAVisibleTitleWindowAScoreThatEntersAsksNothing) {
    title->hide();
    OnNameEntry([](wndEnterScore* entry) {
        ADD_FAILURE() << "no name is asked for";
        entry->btnDone()->click();
    });
    CoreEngine::HandleNewsScore(10, 1);
    EXPECT_TRUE(xHighScores().isEmpty());
    EXPECT_EQ(List(), nullptr);
    EXPECT_TRUE(mRecord->messages.isEmpty());
}

TEST_F(GameWindows, ShowScoresRefillsTheOneListWindow) {
    xHighScores().append(Score(QStringLiteral("Ann"), 300, 2));
    CoreEngine::ShowHighScores();
    QPointer<wndHighScores> first = List();
    ASSERT_TRUE(first);
    // Hidden but not deleted, so the next call has to find this window again. Bo is added
    // meanwhile, and his row proves that the list is filled anew each time it is shown.
    first->hide();
    xHighScores().append(Score(QStringLiteral("Bo"), 400, 3));
    CoreEngine::ShowHighScores();
    EXPECT_EQ(Windows<wndHighScores>().size(), 1);
    EXPECT_EQ(List(), first.data()) << "a hidden list is used again";
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(Rows(), (QList<QStringList>{{"Bo", "3", "400"}, {"Ann", "2", "300"}}));
}

// --- A new game ---

TEST_F(GameWindows, NewGameOpensOneFullScreenGameAndAFreshOneAfterItCloses) {
    CoreEngine::StartNewGame();
    // Guarded, because the window is deleted some time after it closes and the checks below ask
    // whether it is gone.
    QPointer<wndGame> game = CoreEngine::GameWindow();
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->isVisible());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(game->geometry(), screen);
    EXPECT_TRUE(game->windowState() & Qt::WindowFullScreen);
    // The field keeps its 640 by 480 and is centred: on a screen of 1920 by 1080 its corner is at
    // (640, 300).
    EXPECT_EQ(game->ssGame()->geometry(),
              QRect(QPoint((screen.width() - 640) / 2, (screen.height() - 480) / 2), QSize(640, 480)));
    ASSERT_TRUE(game->ssGame()->GameIsRunning()) << "started as the window shows";
    ASSERT_NE(game->MenuBarVDL(), nullptr);
    EXPECT_TRUE(game->MenuBarVDL()->isHidden()) << "no menu bar while a game runs";

    // Serves as the mark of this game: the same sprite after the second StartNewGame means that
    // the running game was left alone.
    const auto frog = game->ssGame()->spriteVedo();
    CoreEngine::StartNewGame();
    EXPECT_EQ(Windows<wndGame>().size(), 1);
    EXPECT_EQ(game->ssGame()->spriteVedo(), frog) << "brought forward, not started again";

    xHighScores().append(Score(QStringLiteral("Ann"), 300, 2));
    EXPECT_TRUE(game->HandleMenuItem(QStringLiteral("FileClose")));
    // Both outcomes are allowed at this point, since closing hides the window at once and the
    // deletion may follow later.
    EXPECT_TRUE(game.isNull() || !game->isVisible());
    EXPECT_TRUE(Windows<wndEnterScore>().isEmpty() && List() == nullptr) << "no score is offered";
    EXPECT_EQ(xHighScores().size(), 1);
    EXPECT_TRUE(title->isVisible());
    // Deferred deletions wait for an event loop, and the test runs none here, so they are carried
    // out by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(game.isNull());

    CoreEngine::StartNewGame();
    ASSERT_NE(CoreEngine::GameWindow(), nullptr);
    EXPECT_TRUE(CoreEngine::GameWindow()->ssGame()->GameIsRunning());
}

} // namespace
