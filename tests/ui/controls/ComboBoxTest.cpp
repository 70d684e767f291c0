// The combo boxes: change events at a loss of focus, the focus on a press,
// completion by prefix, snapshot undo and their own context menu.
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSignalSpy>

#include "TextControlsFixture.h"
#include "ui/controls/ComboBoxUndo.h"

namespace {

// Helpers for boxes placed in the shared test window. Commands run either through the box's menu
// functions directly or by a real right click, so the logic and the popup can be tested apart.
class Combo : public TextControls {
protected:
    template <class Box = ComboBoxUndo> Box* Box_(std::initializer_list<const char*> rows = {}) {
        auto* box = new Box;
        for (const char* row : rows)
            box->addItem(QLatin1String(row));
        // Qt makes the first row added to an empty box current and shows its text. Clearing it
        // before the box is placed lets each test start from an empty opening text.
        box->SetText(QString());
        return Place(box);
    }
    ComboBoxUndo* Box(std::initializer_list<const char*> rows = {}) { return Box_<ComboBoxUndo>(rows); }

    // Looks through the menu and one level of submenus, which is enough for the speech commands. A
    // text that is not found gives null.
    static QAction* Named(QMenu& menu, const QString& text) {
        for (QAction* item : menu.actions()) {
            if (item->text() == text) return item;
            if (item->menu())
                for (QAction* inner : item->menu()->actions())
                    if (inner->text() == text) return inner;
        }
        return nullptr;
    }
    // Runs the command the box's own menu offers under that text.
    static void Command(ComboBoxUndo* box, const QString& text) {
        // A new menu for each command, so its items reflect the box as it is now. The item is
        // handed over whether or not it is enabled, which lets a test try Undo with nothing left
        // to undo.
        QMenu menu;
        box->PopulateBase(&menu);
        QAction* item = Named(menu, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        box->HandleItem(item);
    }
    static void Select(ComboBoxBugFix* box, int start, int length) {
        // The start goes first because the length counts from it.
        box->SetSelStart(start);
        box->SetSelLength(length);
    }
    // A right click as the window system delivers it: the press, then Qt's
    // context-menu request.
    void RightClick(ComboBoxBugFix* box) {
        // The click goes to the window and not to the widget, so the point must be in window
        // coordinates. That route lets Qt produce the context-menu request after the press.
        const QPoint at = box->lineEdit()->mapTo(window.get(), QPoint(5, 5));
        QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, at);
    }
    void LoseAndRegainFocus(QWidget* box) {
        other->setFocus(Qt::TabFocusReason);
        // Focus moves through the event loop, so each step waits until it has really happened.
        // Otherwise the box might never lose the focus before it gets it back.
        ASSERT_TRUE(WaitFor([this] { return other->hasFocus(); }));
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(WaitFor([box] { return box->hasFocus(); }));
    }
};

// --- Completion ---

struct Typed {
    char key; // '\b' for Backspace
    Qt::KeyboardModifiers modifiers;
    // The whole text expected after the key, with the completed part included.
    const char* text;
    // Where the selection starts after the key. Just behind a completion this is the number of
    // characters typed, and the selected rest is what the next key replaces.
    int selStart;
    int selLength;
};

struct CompletionCase {
    // Tells the cases apart in the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::vector<const char*> rows;
    const char* start;
    // The caret before the first key, needed because completion depends on the caret standing at
    // the end.
    int caret;
    std::vector<Typed> keys;
};

class Completion : public Combo, public ::testing::WithParamInterface<CompletionCase> {};

// With Apple and Apricot, typing a gives apple with pple selected. A p replaces that selection,
// leaving ap, which completes to apple again; an r makes apr, which leads to apricot. Matching
// ignores case, and the typed letters are kept while the rest comes from the row.
TEST_P(Completion, CompletesFromTheFirstLongerRowThatBeginsWithTheTypedText) {
    const CompletionCase c = GetParam();
    auto* box = new ComboBoxUndo;
    for (const char* row : c.rows)
        box->addItem(QLatin1String(row));
    // Set before the box is placed, so it is the opening text and not an edit made by the user.
    box->SetText(QLatin1String(c.start));
    Place(box);
    box->SetSelStart(c.caret);
    for (const Typed& t : c.keys) {
        QTest::keyClick(box, t.key, t.modifiers);
        EXPECT_EQ(box->Text(), QLatin1String(t.text)) << "after key " << int(t.key);
        EXPECT_EQ(box->SelStart(), t.selStart) << "after key " << int(t.key);
        EXPECT_EQ(box->SelLength(), t.selLength) << "after key " << int(t.key);
    }
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;

INSTANTIATE_TEST_SUITE_P(
    Cases, Completion,
    ::testing::Values(
        CompletionCase{
            "TypingLeadsThroughTheRows",
            {"Apple", "Apricot"},
            "",
            0,
            {{'a', kNone, "apple", 1, 4}, {'p', kNone, "apple", 2, 3}, {'r', kNone, "apricot", 3, 4}}},
        CompletionCase{"TheTypedLettersKeepTheirCase", {"apple"}, "", 0, {{'A', kNone, "Apple", 1, 4}}},
        CompletionCase{"ARowEqualToTheTypedTextIsPassedOver",
                       {"ab", "abc"},
                       "",
                       0,
                       {{'a', kNone, "ab", 1, 1}, {'b', kNone, "abc", 2, 1}}},
        CompletionCase{"BackspaceDeletesTheCompletion",
                       {"Apple"},
                       "",
                       0,
                       {{'a', kNone, "apple", 1, 4}, {'\b', kNone, "a", 1, 0}}},
        CompletionCase{"NoKeyIsCompletedWithTheCaretInside", {"apple"}, "ap", 1, {{'x', kNone, "axp", 2, 0}}},
        CompletionCase{"NoRowMatches", {"apple"}, "", 0, {{'q', kNone, "q", 1, 0}}},
        CompletionCase{"NoRows", {}, "", 0, {{'a', kNone, "a", 1, 0}}},
        CompletionCase{"ShortcutsAreNotTyped", {"apple"}, "ap", 2, {{'p', Qt::ControlModifier, "ap", 2, 0}}}),
    CaseName());

TEST_F(Combo, ASelectionShortOfTheEndIsNotCompleted) {
    ComboBoxUndo* box = Box({"apple"});
    box->SetText(QStringLiteral("apple"));
    // Selects the two letters pp. The x replaces them, so apple becomes axle, with le still behind
    // the caret.
    Select(box, 1, 2);
    QTest::keyClick(box, Qt::Key_X);
    EXPECT_EQ(box->Text(), QStringLiteral("axle"));
}

TEST_F(Combo, QtsOwnCompletionGivesWayWhenTheBoxOpens) {
    auto* box = new ComboBoxBugFix;
    EXPECT_NE(box->completer(), nullptr);
    Place(box);
    // An editable Qt box brings a completer of its own. Once the box has opened it must be gone,
    // or two completions would compete for the same key.
    EXPECT_EQ(box->completer(), nullptr);
}

TEST_F(Combo, RowsTakeTheirTags) {
    ComboBoxUndo* box = Box();
    box->AddRowWithTagVDL(QStringLiteral("Fast"), 3);
    box->AddRowWithTagVDL(QStringLiteral("Slow"), QStringLiteral("s"));
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), QStringLiteral("Slow"));
    // The tag is stored as the row's item data and keeps its type: a number stays a number and a
    // string a string.
    EXPECT_EQ(box->itemData(0), QVariant(3));
    EXPECT_EQ(box->itemData(1), QVariant(QStringLiteral("s")));
}

// --- Change events and the focus ---

TEST_F(Combo, AChangeNoEventReportedIsReportedAtEveryLossOfFocus) {
    auto* box = Box_<ComboBoxBugFix>();
    QStringList order;
    QObject scope; // the connections end with the test, before the window goes
    QObject::connect(box, &ComboBoxBugFix::TextChanged, &scope,
                     [&] { order << QStringLiteral("TextChanged"); });
    QObject::connect(box, &ComboBoxBugFix::LostFocus, &scope, [&] { order << QStringLiteral("LostFocus"); });
    {
        // While signals are blocked no TextChanged is raised, so LastChangedText keeps its old
        // value and the box holds a change nobody has heard of.
        const QSignalBlocker quiet(box);
        box->SetText(QStringLiteral("quiet"));
    }
    EXPECT_EQ(box->LastChangedText, QString());
    LoseAndRegainFocus(box);
    // The missed change must be reported before LostFocus, so that a handler of the latter finds
    // the listeners up to date.
    EXPECT_EQ(order, (QStringList{QStringLiteral("TextChanged"), QStringLiteral("LostFocus")}));
    LoseAndRegainFocus(box);
    // The report at the loss of focus does not update LastChangedText. The difference remains, and
    // the second loss reports it again, making two in all.
    EXPECT_EQ(order.count(QStringLiteral("TextChanged")), 2) << "until a change event catches up";
    // An ordinary change brings LastChangedText level with the text, after which losing the focus
    // raises nothing but LostFocus.
    box->SetText(QStringLiteral("heard"));
    EXPECT_EQ(box->LastChangedText, QStringLiteral("heard"));
    order.clear();
    LoseAndRegainFocus(box);
    EXPECT_EQ(order, QStringList{QStringLiteral("LostFocus")});
}

TEST_F(Combo, ACaseChangeAloneIsNoUnreportedChange) {
    auto* box = Box_<ComboBoxBugFix>();
    box->SetText(QStringLiteral("word"));
    {
        const QSignalBlocker quiet(box);
        // Differs from the reported text in case alone. The comparison at the loss of focus
        // ignores case, so no event may follow.
        box->SetText(QStringLiteral("WORD"));
    }
    QSignalSpy changes(box, &ComboBoxBugFix::TextChanged);
    LoseAndRegainFocus(box);
    EXPECT_EQ(changes.size(), 0);
}

TEST_F(Combo, APressFocusesTheBoxBeforeTheUserSeesIt) {
    auto* box = Box_<ComboBoxBugFix>();
    other->setFocus();
    ASSERT_TRUE(WaitFor([this] { return other->hasFocus(); }));
    // A box that a click would not focus by itself.
    box->setFocusPolicy(Qt::TabFocus);
    // Qt would focus a clickable field by itself, so both the box and its inner field refuse that.
    // The focus can then come from the box's own handling of the press.
    box->lineEdit()->setFocusPolicy(Qt::TabFocus);
    bool focusedAtPress = false;
    QObject scope;
    QSignalSpy presses(box, &ComboBoxBugFix::MouseDown);
    // The focus is noted inside the handler, because checking after the click could not tell
    // whether it came before or after the event.
    QObject::connect(box, &ComboBoxBugFix::MouseDown, &scope, [&] { focusedAtPress = box->hasFocus(); });
    QTest::mousePress(box->lineEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(box->lineEdit(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(presses.size(), 1);
    EXPECT_TRUE(focusedAtPress);
}

// --- Snapshot undo ---

TEST_F(Combo, AHundredChangesCanAllBeUndone) {
    ComboBoxUndo* box = Box();
    for (int i = 1; i <= 100; ++i)
        box->SetText(QString::number(i));
    // The history holds the empty opening text and then 1 to 100. The first Undo leaves 100 and
    // shows 99, and each one after it goes a single step back, with the caret at the end of the
    // text.
    for (int i = 99; i >= 1; --i) {
        Command(box, QStringLiteral("Undo"));
        ASSERT_EQ(box->Text(), QString::number(i));
        EXPECT_EQ(box->SelStart(), box->Text().size());
    }
    Command(box, QStringLiteral("Undo"));
    EXPECT_EQ(box->Text(), QString());
    // One Undo more than there are changes must leave the opening text alone.
    Command(box, QStringLiteral("Undo"));
    EXPECT_EQ(box->Text(), QString()) << "nothing before the opening text";
}

TEST_F(Combo, ClearingTheTextKeptByAResetCanBeUndone) {
    ComboBoxUndo* box = Box();
    {
        const QSignalBlocker quiet(box);
        box->SetText(QStringLiteral("abc"));
    }
    // The blocked change never entered the history. The reset makes abc its new starting point, so
    // the Undo after clearing returns to abc and not to the empty opening text.
    box->ResetHistory();
    box->SetText(QString());
    Command(box, QStringLiteral("Undo"));
    EXPECT_EQ(box->Text(), QStringLiteral("abc"));
}

TEST_F(Combo, AnUnreportedChangeIsRecordedAtTheLossOfFocus) {
    ComboBoxUndo* box = Box();
    box->SetText(QStringLiteral("first"));
    {
        const QSignalBlocker quiet(box);
        box->SetText(QStringLiteral("second"));
    }
    // Losing the focus reports the missed change, and that report is what puts second into the
    // history. Without it, undoing third would lead straight back to first.
    LoseAndRegainFocus(box);
    box->SetText(QStringLiteral("third"));
    Command(box, QStringLiteral("Undo"));
    EXPECT_EQ(box->Text(), QStringLiteral("second"));
}

struct MenuRow {
    // Not compared for separators or for an item that opens a submenu.
    const char* text;
    bool enabled;
};

TEST_F(Combo, TheMenuOffersItsItemsEnabledByTheBoxsState) {
    ComboBoxUndo* box = Box();
    // The clipboard is shared with whatever ran before, and Paste is enabled according to its
    // content.
    QGuiApplication::clipboard()->clear();
    QMenu menu;
    box->PopulateBase(&menu);
    const std::vector<MenuRow> opened = {
        {"Undo", false},   {"-", false}, {"Cut", false},        {"Copy", false}, {"Paste", false},
        {"Delete", false}, {"-", false}, {"Select All", false}, {"-", false},    {"Speech", true}};
    // Must hold before the loop, which takes the items by their position in the expected list.
    ASSERT_EQ(menu.actions().size(), static_cast<qsizetype>(opened.size()));
    for (std::size_t i = 0; i < opened.size(); ++i) {
        QAction* item = menu.actions().at(static_cast<qsizetype>(i));
        EXPECT_EQ(item->isSeparator() ? QStringLiteral("-") : item->text(), QLatin1String(opened[i].text))
            << i;
        if (!item->isSeparator() && !item->menu()) {
            EXPECT_EQ(item->isEnabled(), opened[i].enabled) << opened[i].text;
        }
    }
    QMenu* speech = menu.actions().last()->menu();
    ASSERT_NE(speech, nullptr);
    ASSERT_EQ(speech->actions().size(), 2);
    EXPECT_EQ(speech->actions().at(0)->text(), QStringLiteral("Start Speaking"));
    EXPECT_FALSE(speech->actions().at(0)->isEnabled()) << "no text";
    EXPECT_EQ(speech->actions().at(1)->text(), QStringLiteral("Stop Speaking"));
    EXPECT_TRUE(speech->actions().at(1)->isEnabled());

    box->SetText(QStringLiteral("abcd"));
    // Selecting bc leaves a and d outside, so the editing commands are enabled and Select All
    // still has something to do.
    Select(box, 1, 2);
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
    QMenu later;
    box->PopulateBase(&later);
    for (const char* text : {"Undo", "Cut", "Copy", "Paste", "Delete", "Select All", "Start Speaking"})
        EXPECT_TRUE(Named(later, QLatin1String(text))->isEnabled()) << text;
    box->lineEdit()->selectAll();
    QMenu all;
    box->PopulateBase(&all);
    EXPECT_FALSE(Named(all, QStringLiteral("Select All"))->isEnabled()) << "everything selected";
}

struct ComboCommandCase {
    const char* name;
    const char* command;
    const char* result;
    const char* clipboard;
    // Where the selection starts after the command. Paste puts two characters in at 1 and ends at
    // 3, while Select All goes to 0.
    int caret;
};

class ComboCommand : public Combo, public ::testing::WithParamInterface<ComboCommandCase> {};

// With bc selected in abcd and XY on the clipboard.
TEST_P(ComboCommand, WorksOnTheSelectionAndCanBeUndone) {
    const ComboCommandCase c = GetParam();
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
    ComboBoxUndo* box = Box();
    box->SetText(QStringLiteral("abcd"));
    Select(box, 1, 2);
    Command(box, QLatin1String(c.command));
    EXPECT_EQ(box->Text(), QLatin1String(c.result));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QLatin1String(c.clipboard));
    EXPECT_EQ(box->SelStart(), c.caret);
    // Copy and Select All leave the text as it was and so add nothing to the history. An Undo
    // after them would take back the setting of abcd itself.
    if (box->Text() != QStringLiteral("abcd")) {
        Command(box, QStringLiteral("Undo"));
        EXPECT_EQ(box->Text(), QStringLiteral("abcd"));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, ComboCommand,
                         ::testing::Values(ComboCommandCase{"Cut", "Cut", "ad", "bc", 1},
                                           ComboCommandCase{"Copy", "Copy", "abcd", "bc", 1},
                                           ComboCommandCase{"Delete", "Delete", "ad", "XY", 1},
                                           ComboCommandCase{"Paste", "Paste", "aXYd", "XY", 3},
                                           ComboCommandCase{"SelectAll", "Select All", "abcd", "XY", 0}),
                         CaseName());

TEST_F(Combo, StartSpeakingSpeaksTheSelectionOrTheWholeText) {
    ComboBoxUndo* box = Box();
    box->SetText(QStringLiteral("abcd"));
    Select(box, 1, 2);
    Command(box, QStringLiteral("Start Speaking"));
    // Moving the caret to the end leaves nothing selected, so the next command speaks the whole
    // text.
    box->SetSelStart(4);
    Command(box, QStringLiteral("Start Speaking"));
    Command(box, QStringLiteral("Stop Speaking"));
    EXPECT_EQ(speech->spoken, (QStringList{QStringLiteral("bc"), QStringLiteral("abcd")}));
    EXPECT_EQ(speech->stops, 1);
}

// --- The menu on the screen ---

TEST_F(Combo, ARightPressShowsTheMenuOnceAndItsChoiceIsCarriedOut) {
    ComboBoxUndo* box = Box();
    box->SetText(QStringLiteral("abcd"));
    QSignalSpy userPresses(box, &ComboBoxBugFix::MouseDown);
    // Set up before the click, so that it is there when the menu appears. It picks Select All with
    // a real mouse click at the item's place, which also closes the menu.
    MenuWatch watch([](QMenu* menu) {
        for (QAction* item : menu->actions())
            if (item->text() == QStringLiteral("Select All"))
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    });
    RightClick(box);
    QApplication::processEvents();
    // The press and the context-menu request that follows it both reach the box, yet one menu may
    // appear.
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(box->SelLength(), 4);
    EXPECT_EQ(userPresses.size(), 0) << "the press ends in the box";
}

TEST_F(Combo, AMenuClosedWithoutAChoiceChangesNothing) {
    ComboBoxUndo* box = Box();
    box->SetText(QStringLiteral("abcd"));
    Select(box, 1, 2);
    QSignalSpy changes(box, &ComboBoxBugFix::TextChanged);
    // Closing the menu gives no chosen item, and the box must then carry out no command: the text
    // stays abcd and no change event is raised.
    MenuWatch watch([](QMenu* menu) { menu->close(); });
    RightClick(box);
    QApplication::processEvents();
    EXPECT_EQ(watch.shown, 1);
    EXPECT_EQ(box->Text(), QStringLiteral("abcd"));
    EXPECT_EQ(changes.size(), 0);
}

} // namespace
