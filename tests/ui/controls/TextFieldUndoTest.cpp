// The undoable text field: snapshots and undo, the Action event, focus,
// the menu commands it enables and handles, and replacing text.
#include <QClipboard>
#include <QSignalSpy>

#include "TextControlsFixture.h"
#include "ui/controls/FocusMenuCommands.h"
#include "ui/controls/TextFieldUndo.h"

namespace {

// Drives a field in a shown, active window by typed keys, setText, the clipboard and its menu
// handlers, then checks the text, the caret and the counted signals. Undo works on whole texts
// kept in a history, and each test decides what lies at its bottom: a text given to the
// constructor is the opening text and cannot be undone, while a setText after Place is a change
// that can be. Signal spies are also made after Place, so that they miss what showing and focusing
// the field raise. Tests of enabling first register disabled items with MakeMenuItems, then ask
// for an enabling pass and read the items back.
class TextField : public TextControls {
protected:
    TextFieldUndo* Field(const QString& text = QString()) { return Place(new TextFieldUndo(text)); }
};

// A field whose user consumes every key.
class ConsumingField : public TextFieldUndo {
public:
    using TextFieldUndo::TextFieldUndo;

protected:
    // The base version still runs for each key, but its answer is dropped. Returning true reports
    // the key as consumed, which keeps it from both the Action event and the field's own editing.
    bool RaiseKeyDown(const QString& key) override {
        TextFieldUndo::RaiseKeyDown(key);
        return true;
    }
};

TEST_F(TextField, TypingThreeLettersLeavesFourSnapshots) {
    TextFieldUndo* f = Field();
    MakeMenuItems({"EditUndo", "EditSelectAll", "SpeechStartSpeaking", "SpeechStopSpeaking"});
    QTest::keyClicks(f, QStringLiteral("abc"));
    ASSERT_EQ(f->text(), QStringLiteral("abc"));
    // The history holds four texts, from the empty one at opening to "abc". Three undos walk down
    // to the empty text, which stays as the bottom entry.
    for (const char* expected : {"ab", "a", ""}) {
        f->Event_EnableMenuItems();
        EXPECT_TRUE(Enabled("EditUndo")) << "before undoing to '" << expected << "'";
        f->_EditUndo_Action();
        EXPECT_EQ(f->text(), QLatin1String(expected));
        EXPECT_EQ(f->cursorPosition(), f->text().size()) << "the caret goes to the end";
    }
    f->_EditUndo_Action();
    EXPECT_EQ(f->text(), QString()) << "a fourth Undo does nothing";
    // The item is still enabled from the last round of the loop. It is switched off by hand so
    // that the check below shows whether the pass turns it on again with nothing left to undo.
    Framework::MenuItems::Item(QStringLiteral("EditUndo"))->setEnabled(false);
    f->Event_EnableMenuItems();
    EXPECT_FALSE(Enabled("EditUndo"));
}

struct LimitCase {
    int changes;
    int undoable;
};

// Runs one test for each pair of changes made and undos that must work, on an empty field.
class SnapshotLimit : public TextField, public ::testing::WithParamInterface<LimitCase> {};

// Each typed letter is a recorded change; the history keeps the newest 21
// texts, so at most 20 changes can be undone.
TEST_P(SnapshotLimit, UndoGoesBackAsFarAsTheHistoryReaches) {
    const LimitCase c = GetParam();
    TextFieldUndo* f = Field();
    const QString typed = QString(c.changes, QLatin1Char('x'));
    QTest::keyClicks(f, typed);
    ASSERT_EQ(f->text(), typed);
    for (int i = 1; i <= c.undoable; ++i) {
        f->_EditUndo_Action();
        // The text is compared after each step, so an undo that skipped a letter would fail here
        // and not only at the end. With 25 changes, undo 1 must give 24 letters and undo 20 must
        // give 5.
        ASSERT_EQ(f->text(), typed.left(c.changes - i)) << "undo " << i;
    }
    const QString oldest = f->text();
    f->_EditUndo_Action();
    EXPECT_EQ(f->text(), oldest) << "one undo more changes nothing";
}

// Twenty letters and the empty opening text make 21 texts, so undo still reaches the empty field.
// The 21st letter pushes the empty text out, and 20 undos then stop at one "x"; after 25 letters
// they stop at five.
INSTANTIATE_TEST_SUITE_P(Changes, SnapshotLimit,
                         ::testing::Values(LimitCase{1, 1}, LimitCase{5, 5}, LimitCase{19, 19},
                                           LimitCase{20, 20}, LimitCase{21, 20}, LimitCase{25, 20}),
                         [](const auto& info) { return "After" + std::to_string(info.param.changes); });

TEST_F(TextField, ACaseChangeAloneRecordsNoSnapshot) {
    TextFieldUndo* f = Field();
    f->setText(QStringLiteral("first"));
    f->setText(QStringLiteral("abc"));
    // This differs from the text before it in case alone. Had it been recorded as a step of its
    // own, one undo would come back to "abc"; instead it goes to "first".
    f->setText(QStringLiteral("ABC"));
    f->_EditUndo_Action();
    EXPECT_EQ(f->text(), QStringLiteral("first"));
}

TEST_F(TextField, TheTextAtOpeningIsTheOnlySnapshot) {
    TextFieldUndo* f = Field(QStringLiteral("given"));
    f->_EditUndo_Action();
    EXPECT_EQ(f->text(), QStringLiteral("given"));
    f->setText(QStringLiteral("changed"));
    // Resetting makes the current text the only entry. Without it, the undo below would go from
    // "changed" back to "given".
    f->ResetHistory();
    f->_EditUndo_Action();
    EXPECT_EQ(f->text(), QStringLiteral("changed")) << "after ResetHistory";
}

// The opening text was never seen as a change; clearing it is one.
TEST_F(TextField, ClearingTheOpeningTextCanBeUndone) {
    TextFieldUndo* f = Field(QStringLiteral("abc"));
    // With everything selected, one Backspace empties the field in a single change, so a single
    // undo has to bring back all three letters.
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Backspace);
    ASSERT_EQ(f->text(), QString());
    f->_EditUndo_Action();
    EXPECT_EQ(f->text(), QStringLiteral("abc"));
}

// --- Line breaks and Action ---

struct BreakCase {
    const char* name;
    const char* arriving;
    const char* left;
    // One for each time a break is taken off the end, not one for each character removed.
    int actions;
};

// Runs each text twice, once set by code and once pasted, since both ways must end in the same
// text, caret position and number of Action events.
class TrailingBreak : public TextField, public ::testing::WithParamInterface<BreakCase> {
protected:
    void Expect(TextFieldUndo* f, QSignalSpy& actions) {
        const BreakCase c = GetParam();
        EXPECT_EQ(f->text(), QLatin1String(c.left));
        EXPECT_EQ(actions.size(), c.actions);
        // Taking off the break sets the text anew, and the caret has to be at the end afterwards
        // so that typing goes on behind the word.
        EXPECT_EQ(f->cursorPosition(), f->text().size());
    }
};

TEST_P(TrailingBreak, SettingTheTextTakesOffOneBreakPerRun) {
    TextFieldUndo* f = Field();
    QSignalSpy actions(f, &TextFieldUndo::Action);
    f->setText(QLatin1String(GetParam().arriving));
    Expect(f, actions);
}

TEST_P(TrailingBreak, PastingTheTextDoesTheSame) {
    TextFieldUndo* f = Field();
    QSignalSpy actions(f, &TextFieldUndo::Action);
    QGuiApplication::clipboard()->setText(QLatin1String(GetParam().arriving));
    // The paste goes through the field's key handling and takes its text from the system
    // clipboard, which this test overwrites.
    QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
    Expect(f, actions);
}

// A carriage return followed by a line feed is one break, so "word\r\n" gives one Action. In
// "a\n\n" the first removal leaves "a\n", and as that is a change too, the handling runs again and
// takes off the second. The reversed pair in "a\n\r" is no single break and also takes two runs. A
// break inside the text is left alone and raises nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, TrailingBreak,
    ::testing::Values(BreakCase{"CrLf", "word\r\n", "word", 1}, BreakCase{"Cr", "word\r", "word", 1},
                      BreakCase{"Lf", "word\n", "word", 1}, BreakCase{"TwoLf", "a\n\n", "a", 2},
                      BreakCase{"LfCr", "a\n\r", "a", 2}, BreakCase{"Inside", "a\r\nb", "a\r\nb", 0},
                      BreakCase{"None", "plain", "plain", 0}),
    CaseName());

TEST_F(TextField, ABrokenWordIsRecordedWithAndWithoutItsBreak) {
    TextFieldUndo* f = Field();
    QSignalSpy changes(f, &TextFieldUndo::TextChange);
    f->setText(QStringLiteral("word\r\n"));
    EXPECT_EQ(changes.size(), 2) << "the removal runs the change handling again";
    // The newest snapshot holds the break: undoing to it takes it off again.
    QSignalSpy actions(f, &TextFieldUndo::Action);
    f->_EditUndo_Action();
    EXPECT_EQ(f->text(), QStringLiteral("word"));
    EXPECT_EQ(actions.size(), 1);
    // The first undo left the text reading "word" as before, because the break it brought back was
    // taken off at once. Only this second one reaches the empty opening text.
    f->_EditUndo_Action();
    EXPECT_EQ(f->text(), QString());
}

struct KeyCase {
    const char* name;
    Qt::Key key;
    int actions;
};

// Sends the same keys to a plain field and to one that consumes them, to show that KeyDown comes
// before Action and can prevent it.
class KeyAction : public TextField, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyAction, OnlyReturnAndEnterRaiseAction) {
    TextFieldUndo* f = Field(QStringLiteral("name"));
    QSignalSpy actions(f, &TextFieldUndo::Action);
    QSignalSpy keys(f, &TextFieldUndo::KeyDown);
    QTest::keyClick(f, GetParam().key);
    EXPECT_EQ(actions.size(), GetParam().actions);
    EXPECT_EQ(keys.size(), 1) << "the user sees the key first";
}

TEST_P(KeyAction, AKeyTheUserConsumesRaisesNoAction) {
    // The field is filled because Backspace and the letter would otherwise change "name"; the
    // unchanged text then proves that the key was stopped.
    auto* f = Place(new ConsumingField(QStringLiteral("name")));
    QSignalSpy actions(f, &TextFieldUndo::Action);
    QTest::keyClick(f, GetParam().key);
    EXPECT_EQ(actions.size(), 0);
    EXPECT_EQ(f->text(), QStringLiteral("name")) << "the field never saw the key";
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyAction,
                         ::testing::Values(KeyCase{"Return", Qt::Key_Return, 1},
                                           KeyCase{"Enter", Qt::Key_Enter, 1},
                                           KeyCase{"Letter", Qt::Key_A, 0},
                                           KeyCase{"Escape", Qt::Key_Escape, 0},
                                           KeyCase{"Backspace", Qt::Key_Backspace, 0}),
                         CaseName());

TEST_F(TextField, KeyDownGivesTheFrameworksKeyCharacters) {
    TextFieldUndo* f = Field();
    QSignalSpy keys(f, &TextFieldUndo::KeyDown);
    QTest::keyClick(f, Qt::Key_Enter);
    QTest::keyClick(f, Qt::Key_Return);
    QTest::keyClick(f, Qt::Key_Left);
    QTest::keyClick(f, Qt::Key_Q);
    ASSERT_EQ(keys.size(), 4);
    // Qt::Key_Enter is the keypad's key and Qt::Key_Return the main one. They arrive as different
    // characters, 3 and 13, so a handler that looks for 13 alone misses the keypad.
    EXPECT_EQ(keys.at(0).at(0).toString(), QString(QChar(3)));
    EXPECT_EQ(keys.at(1).at(0).toString(), QString(QChar(13)));
    EXPECT_EQ(keys.at(2).at(0).toString(), QString(QChar(28)));
    EXPECT_EQ(keys.at(3).at(0).toString(), QStringLiteral("q"));
}

// Ctrl is the Command key here: Ctrl+C and Ctrl+M type no control
// characters (3 and 13 would read as Enter and Return).
TEST_F(TextField, ControlWithALetterIsTheLetterAndRaisesNoAction) {
    TextFieldUndo* f = Field(QStringLiteral("name"));
    QSignalSpy actions(f, &TextFieldUndo::Action);
    QSignalSpy keys(f, &TextFieldUndo::KeyDown);
    // As X11 types them: the control characters as the keys' texts.
    QTest::sendKeyEvent(QTest::Click, f, Qt::Key_C, QString(QChar(3)), Qt::ControlModifier);
    // The event carries character 13, the same one that Return gives. Only the key code and the
    // Ctrl modifier tell the two apart, so the event's text cannot be relied on here.
    QTest::sendKeyEvent(QTest::Click, f, Qt::Key_M, QString(QChar(13)), Qt::ControlModifier);
    EXPECT_EQ(actions.size(), 0);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys.at(0).at(0).toString(), QStringLiteral("c"));
    EXPECT_EQ(keys.at(1).at(0).toString(), QStringLiteral("m"));
}

// Without the menu bar's Undo the key does nothing: QLineEdit's own undo
// would go back by its own steps, beside the snapshots.
TEST_F(TextField, TheUndoKeysNeverReachQLineEditsOwnHistory) {
    TextFieldUndo* f = Field();
    QTest::keyClicks(f, QStringLiteral("abc"));
    QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f->text(), QStringLiteral("abc"));
    QTest::keyClick(f, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f->text(), QStringLiteral("abc"));
}

// --- Focus ---

TEST_F(TextField, LosingTheFocusCollapsesTheSelectionToItsStart) {
    TextFieldUndo* f = Field(QStringLiteral("abcd"));
    QSignalSpy lost(f, &TextFieldUndo::LostFocus);
    EXPECT_TRUE(f->HasFocus);
    // This selects "bc", with the start at 1 and the end at 3. After the focus has gone the
    // position must be 1, so collapsing to the end of the selection would fail.
    f->setSelection(1, 2);
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitFor([this] { return other->hasFocus(); }));
    EXPECT_FALSE(f->HasFocus);
    EXPECT_EQ(f->SelLength(), 0);
    EXPECT_EQ(f->SelStart(), 1);
    EXPECT_EQ(lost.size(), 1);
}

TEST_F(TextField, AMenuOpeningOverTheFieldIsNoLossOfFocus) {
    TextFieldUndo* f = Field(QStringLiteral("abcd"));
    QSignalSpy lost(f, &TextFieldUndo::LostFocus);
    QSignalSpy got(f, &TextFieldUndo::GotFocus);
    f->setSelection(1, 2);
    QFocusEvent out(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(f, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::PopupFocusReason);
    QApplication::sendEvent(f, &in);
    EXPECT_TRUE(f->HasFocus);
    // Start Speaking works on the selection when there is one, so collapsing it as a menu opens
    // would change what the chosen command acts on.
    EXPECT_EQ(f->SelText(), QStringLiteral("bc"));
    EXPECT_EQ(lost.size(), 0);
    EXPECT_EQ(got.size(), 0);
}

// --- Menu enabling and commands ---

TEST_F(TextField, EnablingFollowsTheTextAndTheSelection) {
    TextFieldUndo* f = Field();
    MakeMenuItems({"EditUndo", "EditSelectAll", "SpeechStartSpeaking", "SpeechStopSpeaking"});
    f->Event_EnableMenuItems();
    EXPECT_FALSE(Enabled("EditSelectAll")) << "empty";
    EXPECT_FALSE(Enabled("SpeechStartSpeaking")) << "empty";
    // Stop Speaking depends on neither the text nor the selection, so it is enabled even for an
    // empty field.
    EXPECT_TRUE(Enabled("SpeechStopSpeaking"));
    EXPECT_FALSE(Enabled("EditUndo"));
    f->setText(QStringLiteral("abcd"));
    f->setSelection(0, 2);
    f->Event_EnableMenuItems();
    EXPECT_TRUE(Enabled("EditSelectAll")) << "part selected";
    EXPECT_TRUE(Enabled("SpeechStartSpeaking"));
    EXPECT_TRUE(Enabled("EditUndo"));
    f->selectAll();
    f->Event_EnableMenuItems();
    // The previous pass enabled this item, so here the pass has to switch it off and not merely
    // leave it as it was.
    EXPECT_FALSE(Enabled("EditSelectAll")) << "all selected";
}

TEST_F(TextField, AReadOnlyFieldNeitherUndoesNorEnablesUndo) {
    TextFieldUndo* f = Field();
    MakeMenuItems({"EditUndo"});
    f->setText(QStringLiteral("one"));
    f->setText(QStringLiteral("two"));
    // The field is made read-only after two recorded changes, so there is something to undo and
    // only the read-only state can hold it back.
    f->setReadOnly(true);
    f->Event_EnableMenuItems();
    EXPECT_FALSE(Enabled("EditUndo"));
    EXPECT_TRUE(f->_EditUndo_Action()) << "handled all the same";
    EXPECT_EQ(f->text(), QStringLiteral("two"));
}

TEST_F(TextField, SelectAllSelectsTheWholeText) {
    TextFieldUndo* f = Field(QStringLiteral("abcd"));
    EXPECT_TRUE(f->_EditSelectAll_Action());
    EXPECT_EQ(f->SelStart(), 0);
    EXPECT_EQ(f->SelLength(), 4);
}

TEST_F(TextField, StartSpeakingSpeaksTheSelectionOrTheWholeText) {
    TextFieldUndo* f = Field(QStringLiteral("abcd"));
    EXPECT_TRUE(f->_SpeechStartSpeaking_Action());
    f->setSelection(1, 2);
    f->_SpeechStartSpeaking_Action();
    EXPECT_EQ(speech->spoken, (QStringList{QStringLiteral("abcd"), QStringLiteral("bc")}));
    EXPECT_TRUE(f->_SpeechStopSpeaking_Action());
    EXPECT_EQ(speech->stops, 1);
}

TEST_F(TextField, WithNoSpeechEngineTheSpeechCommandsDoNothing) {
    // Takes the place of the recorder installed by SetUp, which puts in a new one before each
    // test. The function returns an empty list, so no speech engine is found. Both commands must
    // still answer true, as handled.
    SpeechSynthesis::SetSpeaker(SpeechSynthesis::MakeSystemSpeaker([] { return QStringList(); }));
    TextFieldUndo* f = Field(QStringLiteral("abcd"));
    EXPECT_TRUE(f->_SpeechStartSpeaking_Action());
    EXPECT_TRUE(f->_SpeechStopSpeaking_Action());
    EXPECT_EQ(f->text(), QStringLiteral("abcd"));
}

TEST_F(TextField, TheFocusedFieldTakesItsMenuCommands) {
    TextFieldUndo* f = Field();
    MakeMenuItems({"EditUndo", "EditSelectAll", "EditCut", "EditCopy", "EditPaste", "EditClear",
                   "SpeechStartSpeaking", "SpeechStopSpeaking"});
    QTest::keyClicks(f, QStringLiteral("ab"));
    // No control is passed, because the commands go to the one that has the focus. Place has
    // waited for that focus, and without it the commands would not reach this field.
    FocusMenuCommands::EnableMenuItems();
    EXPECT_TRUE(Enabled("EditUndo"));
    EXPECT_TRUE(FocusMenuCommands::HandleMenuItem(QStringLiteral("EditUndo")));
    EXPECT_EQ(f->text(), QStringLiteral("a"));
    EXPECT_TRUE(FocusMenuCommands::HandleMenuItem(QStringLiteral("SpeechStartSpeaking")));
    EXPECT_EQ(speech->spoken, QStringList{QStringLiteral("a")});
    // Cut stays with the platform field, and is a change like any other.
    f->selectAll();
    // Enabling is a snapshot of the moment it is asked for, so it is asked for again now that
    // there is a selection to cut.
    FocusMenuCommands::EnableMenuItems();
    EXPECT_TRUE(Enabled("EditCut"));
    EXPECT_TRUE(FocusMenuCommands::HandleMenuItem(QStringLiteral("EditCut")));
    EXPECT_EQ(f->text(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("a"));
    // The cut took the text from "a" to empty in one recorded change, so one undo restores it,
    // although the platform field did the cutting.
    FocusMenuCommands::HandleMenuItem(QStringLiteral("EditUndo"));
    EXPECT_EQ(f->text(), QStringLiteral("a"));
}

TEST_F(TextField, ItsContextMenuIsThePlatformsWithoutItsOwnUndo) {
    TextFieldUndo* f = Field(QStringLiteral("abc"));
    // A typed letter gives the field a change to undo, so a missing Undo item cannot be put down
    // to an untouched field.
    QTest::keyClicks(f, QStringLiteral("d"));
    QStringList offered;
    // MenuWatch calls this 50 ms after the first menu appears. It has to close the menu itself,
    // since MenuWatch closes only later ones.
    MenuWatch watch([&offered](QMenu* menu) {
        // Item texts may carry their shortcut after a tab, as in "&Copy\tCtrl+C". Only the part
        // before the tab is kept, so the names compare the same whatever the shortcut is.
        for (QAction* item : menu->actions())
            if (!item->isSeparator()) offered << item->text().section(QLatin1Char('\t'), 0, 0);
        menu->close();
    });
    const QPoint at = f->mapTo(window.get(), QPoint(5, 5));
    // The click goes to the native window and not to the field, because Qt makes a context menu
    // event out of a right click only on that path. The point is therefore mapped to the window's
    // coordinates.
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, at);
    ASSERT_TRUE(WaitFor([&] { return !offered.isEmpty(); }));
    EXPECT_TRUE(offered.contains(QStringLiteral("&Copy"))) << offered.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Select All")));
    EXPECT_FALSE(offered.contains(QStringLiteral("&Undo")));
    EXPECT_FALSE(offered.contains(QStringLiteral("&Redo")));
}

// --- Password and replacing ---

TEST_F(TextField, PasswordModeKeepsTheFocusRingSetting) {
    TextFieldUndo* f = Field(QStringLiteral("secret"));
    // The setting is turned off first, so that a switch to password mode that turned the focus
    // ring back on would be noticed.
    f->setAttribute(Qt::WA_MacShowFocusRect, false);
    f->SetPassword(true);
    EXPECT_TRUE(f->Password());
    EXPECT_EQ(f->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(f->testAttribute(Qt::WA_MacShowFocusRect));
    f->SetPassword(false);
    EXPECT_FALSE(f->Password());
}

// Runs the shared cases on this field. The search must go on behind each inserted text: replacing
// "a" by "aa" in "banana" gives "baanaanaa", whereas searching the inserted letters again would
// never end. Case is ignored, and an empty search text or one that is not found changes nothing.
class FieldReplace : public TextField, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(FieldReplace, ReplacesThroughTheSelection) {
    TextFieldUndo* f = Field(QLatin1String(GetParam().text));
    Replace(f, GetParam());
    EXPECT_EQ(f->text(), QLatin1String(GetParam().result));
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldReplace, ::testing::ValuesIn(kReplaceCases), CaseName());

TEST_F(TextField, ReplacingOnAReadOnlyFieldChangesNothing) {
    TextFieldUndo* f = Field(QStringLiteral("banana"));
    // Both search texts below occur in "banana", so nothing but the read-only state can keep it
    // unchanged.
    f->setReadOnly(true);
    f->StyleReplaceAll(QStringLiteral("a"), QStringLiteral("o"));
    f->StyleReplace(QStringLiteral("b"), QStringLiteral("c"));
    EXPECT_EQ(f->text(), QStringLiteral("banana"));
}

// The matches are replaced one by one from left to right, and each is a recorded change: "banana",
// "bonana", "bonona", "bonono". Undo walks the same way back, so the last "o" is the first to go.
TEST_F(TextField, EveryReplacementIsAnUndoableChange) {
    TextFieldUndo* f = Field(QStringLiteral("banana"));
    f->StyleReplaceAll(QStringLiteral("a"), QStringLiteral("o"));
    ASSERT_EQ(f->text(), QStringLiteral("bonono"));
    for (const char* expected : {"bonona", "bonana", "banana"}) {
        f->_EditUndo_Action();
        EXPECT_EQ(f->text(), QLatin1String(expected));
    }
}

} // namespace
