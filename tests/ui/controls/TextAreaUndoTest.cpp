// The undoable text area: the editor's undo, the single-line Action, the
// menu commands, and the selection, style and batch operations.
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>

#include "TextControlsFixture.h"
#include "ui/controls/TextAreaUndo.h"

namespace {

// Tests an undoable text area by driving it with key presses, property setters and menu commands,
// then reading back its text, selection, signals and character formats. The fixture builds an area
// in one of several forms, fills it with text and places it in a window before a test touches it.
// Signal spies are attached after that setup, so they count just what the test itself causes.
// Tables of cases run the same steps over many inputs, with the expected result held in each row.
// The clipboard is shared by the whole process, so tests that depend on it fill it themselves
// first.
enum class Form { MultiLine, SingleLine, ReadOnly };

class TextArea : public TextControls {
protected:
    // The form is set before the text, so the initial text already passes through the rules of
    // that form: a single-line area takes a trailing break off here, before a test can attach a
    // spy. ReadOnly is also multi-line, since just SingleLine turns that off.
    TextAreaUndo* Area(Form form = Form::MultiLine, const QString& text = QString()) {
        auto* area = new TextAreaUndo;
        area->SetMultiLine(form != Form::SingleLine);
        area->setReadOnly(form == Form::ReadOnly);
        area->SetText(text);
        return Place(area);
    }
    TextAreaUndo* StyledArea(const QString& text) {
        auto* area = new TextAreaUndo;
        area->SetStyled(true);
        area->SetText(text);
        return Place(area);
    }
    // The start must come first, because setting it collapses the selection. In "abcd", a start of
    // 1 and a length of 2 select "bc".
    static void Select(TextAreaUndo* a, int start, int length) {
        a->SetSelStart(start);
        a->SetSelLength(length);
    }
    // QTextCursor::charFormat describes the character before the cursor, hence the step of one:
    // the format of character 0 is read with the cursor at 1. The position must be that of an
    // existing character.
    static QTextCharFormat FormatAt(TextAreaUndo* a, int position) {
        QTextCursor c(a->document());
        c.setPosition(position + 1);
        return c.charFormat();
    }
    void AllMenuItems() {
        MakeMenuItems({"EditUndo", "EditSelectAll", "SpeechStartSpeaking", "SpeechStopSpeaking"});
    }
};

// --- Undo ---

TEST_F(TextArea, AnEditableMultiLineAreaUndoesTheEditorsSteps) {
    TextAreaUndo* a = Area();
    AllMenuItems();
    a->Event_EnableMenuItems();
    EXPECT_FALSE(Enabled("EditUndo")) << "nothing to undo yet";
    // Qt merges adjacent typed characters into a single undo step, so one undo command below takes
    // all three away.
    QTest::keyClicks(a, QStringLiteral("abc"));
    a->Event_EnableMenuItems();
    EXPECT_TRUE(Enabled("EditUndo"));
    EXPECT_TRUE(a->_EditUndo_Action());
    EXPECT_EQ(a->Text(), QString()) << "the typing was one step";
}

TEST_F(TextArea, AReadOnlyAreaHasNoUndo) {
    TextAreaUndo* a = Area(Form::ReadOnly, QStringLiteral("agreement"));
    AllMenuItems();
    EXPECT_FALSE(a->isUndoRedoEnabled());
    // Setting the text from code works on a read-only area; the point is that this change leaves
    // nothing to undo.
    a->SetText(QStringLiteral("changed"));
    a->Event_EnableMenuItems();
    EXPECT_FALSE(Enabled("EditUndo"));
    // The command reports true even though it undoes nothing, so its result says that it was
    // handled, not that the text changed.
    EXPECT_TRUE(a->_EditUndo_Action());
    EXPECT_EQ(a->Text(), QStringLiteral("changed"));
}

// DisableUndo acts on the command and not on the enabling: the menu item stays enabled after
// typing, yet choosing it leaves "abc" in place.
TEST_F(TextArea, DisableUndoLeavesTheEditorsUndoOnButTheCommandDoesNothing) {
    TextAreaUndo* a = Area();
    a->DisableUndo = true;
    AllMenuItems();
    QTest::keyClicks(a, QStringLiteral("abc"));
    a->Event_EnableMenuItems();
    EXPECT_TRUE(Enabled("EditUndo"));
    a->_EditUndo_Action();
    EXPECT_EQ(a->Text(), QStringLiteral("abc"));
}

TEST_F(TextArea, ASingleLineAreaNeverEnablesUndo) {
    TextAreaUndo* a = Area(Form::SingleLine, QStringLiteral("one"));
    AllMenuItems();
    // The caret goes to the end first so that the typed text lands after "one" and the expected
    // result is "onetwo".
    a->moveCursor(QTextCursor::End);
    QTest::keyClicks(a, QStringLiteral("two"));
    a->ResetHistory();
    a->Event_EnableMenuItems();
    EXPECT_FALSE(Enabled("EditUndo"));
    a->_EditUndo_Action();
    EXPECT_EQ(a->Text(), QStringLiteral("onetwo"));
}

TEST_F(TextArea, TheUndoKeysNeverReachTheEditorsOwnUndo) {
    TextAreaUndo* a = Area();
    // With the command made to do nothing, a change of text after the shortcut could come just
    // from the editor's built-in undo.
    a->DisableUndo = true;
    QTest::keyClicks(a, QStringLiteral("abc"));
    QTest::keyClick(a, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(a->Text(), QStringLiteral("abc"));
}

// --- Action ---

TEST_F(TextArea, ReturnInASingleLineAreaRaisesActionThenKeyDownAndAddsNoLine) {
    TextAreaUndo* a = Area(Form::SingleLine, QStringLiteral("word"));
    a->moveCursor(QTextCursor::End);
    // Declared before the scope object, so it is destroyed after it: the lambdas hold a reference
    // to this list, and their connections are gone by then.
    QStringList order;
    QObject scope; // the connections end with the test, before the window goes
    QObject::connect(a, &TextAreaUndo::Action, &scope, [&] { order << QStringLiteral("Action"); });
    QObject::connect(a, &TextAreaUndo::KeyDown, &scope,
                     [&](const QString& key) { order << QStringLiteral("KeyDown ") + key; });
    QTest::keyClick(a, Qt::Key_Return);
    // Key_Enter is the keypad key. It raises Action like Return does, but KeyDown reports it as
    // \x03 instead of \r, while an ordinary key raises KeyDown alone.
    QTest::keyClick(a, Qt::Key_Enter);
    QTest::keyClick(a, Qt::Key_X);
    EXPECT_EQ(order,
              (QStringList{QStringLiteral("Action"), QStringLiteral("KeyDown \r"), QStringLiteral("Action"),
                           QStringLiteral("KeyDown \x03"), QStringLiteral("KeyDown x")}));
    EXPECT_EQ(a->Text(), QStringLiteral("wordx"));
}

TEST_F(TextArea, AMultiLineAreaRaisesNoActionAndTakesTheLine) {
    TextAreaUndo* a = Area(Form::MultiLine, QStringLiteral("word"));
    QSignalSpy actions(a, &TextAreaUndo::Action);
    a->moveCursor(QTextCursor::End);
    QTest::keyClick(a, Qt::Key_Return);
    // The CR LF pair is stored as a single LF and kept: six characters go in and five come back,
    // with no Action.
    a->SetText(QStringLiteral("word\r\n"));
    EXPECT_EQ(actions.size(), 0);
    EXPECT_EQ(a->Text(), QStringLiteral("word\n"));
}

struct AreaBreakCase {
    const char* name;
    // Put after forty "long\n" lines to make the text that is set; the next field is what must
    // remain of this ending, and the last one how many Action signals its removal raises.
    const char* arriving;
    const char* left;
    int actions;
};

class AreaTrailingBreak : public TextArea, public ::testing::WithParamInterface<AreaBreakCase> {};

TEST_P(AreaTrailingBreak, ASingleLineAreaTakesOffOneBreakPerRun) {
    const AreaBreakCase c = GetParam();
    // Replacing each of the 100 placeholder characters gives 100 copies of "line\n". The break at
    // the very end is removed during this setup, before the spy exists.
    TextAreaUndo* a =
        Area(Form::SingleLine, QString(100, QLatin1Char('x')).replace(QLatin1Char('x'), "line\n"));
    a->resize(200, 60);
    // The small size makes the text overflow, and starting from the bottom gives the later check
    // for a scroll value of 0 a real move to detect.
    a->verticalScrollBar()->setValue(a->verticalScrollBar()->maximum());
    QSignalSpy actions(a, &TextAreaUndo::Action);
    a->SetText(QString(40, QLatin1Char('-')).replace(QLatin1Char('-'), "long\n") + QLatin1String(c.arriving));
    const QString expected =
        QString(40, QLatin1Char('-')).replace(QLatin1Char('-'), "long\n") + QLatin1String(c.left);
    EXPECT_EQ(a->Text(), expected);
    EXPECT_EQ(actions.size(), c.actions);
    if (c.actions > 0) {
        // For "word\r\n" the caret belongs at 204: forty lines of five characters, plus the four
        // of "word".
        EXPECT_EQ(a->SelStart(), expected.size()) << "the caret at the end";
        // Pending events are run first so that queued layout and scrolling work is done before the
        // scroll bar is read.
        QApplication::processEvents();
        EXPECT_EQ(a->verticalScrollBar()->value(), 0) << "the view at its first line";
    }
}

// CR LF counts as one break and raises one Action, while LF CR counts as two, as does a doubled
// LF. Breaks inside the text stay and raise nothing, though an inner CR LF is still stored as LF.
INSTANTIATE_TEST_SUITE_P(
    Texts, AreaTrailingBreak,
    ::testing::Values(AreaBreakCase{"CrLf", "word\r\n", "word", 1}, AreaBreakCase{"Cr", "word\r", "word", 1},
                      AreaBreakCase{"Lf", "word\n", "word", 1}, AreaBreakCase{"TwoLf", "a\n\n", "a", 2},
                      AreaBreakCase{"LfCr", "a\n\r", "a", 2}, AreaBreakCase{"Inside", "a\r\nb", "a\nb", 0},
                      AreaBreakCase{"None", "word", "word", 0}),
    CaseName());

TEST_F(TextArea, PastingALineEndedTextIntoASingleLineAreaRaisesAction) {
    TextAreaUndo* a = Area(Form::SingleLine);
    QSignalSpy actions(a, &TextAreaUndo::Action);
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted\r\n"));
    QTest::keyClick(a, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(a->Text(), QStringLiteral("pasted"));
    EXPECT_EQ(actions.size(), 1);
}

// --- Focus ---

TEST_F(TextArea, LosingTheFocusCollapsesTheSelectionUnlessKept) {
    // Each pass builds its own area and deletes it at the end, so the second starts without the
    // first one's selection or setting.
    for (const bool keep : {false, true}) {
        TextAreaUndo* a = Area(Form::MultiLine, QStringLiteral("abcd"));
        a->SetKeepSelectionOnLosingFocus(keep);
        Select(a, 1, 2);
        other->setFocus(Qt::TabFocusReason);
        // The focus moves through the event loop, so the test waits for it, and stops here if it
        // does not arrive because the later checks would mean nothing.
        ASSERT_TRUE(WaitFor([this] { return other->hasFocus(); }));
        EXPECT_FALSE(a->HasFocus);
        EXPECT_EQ(a->SelStart(), 1) << keep;
        // Without the setting the selection collapses to its start: the start stays 1 and just the
        // length drops from 2 to 0.
        EXPECT_EQ(a->SelLength(), keep ? 2 : 0) << keep;
        delete a;
    }
}

// --- Menu enabling and commands ---

TEST_F(TextArea, EnablingFollowsTheTextAndTheSelection) {
    TextAreaUndo* a = Area();
    AllMenuItems();
    a->Event_EnableMenuItems();
    EXPECT_FALSE(Enabled("EditSelectAll"));
    EXPECT_FALSE(Enabled("SpeechStartSpeaking"));
    // Stopping speech does not depend on the text, so it is enabled even while the area is empty.
    EXPECT_TRUE(Enabled("SpeechStopSpeaking"));
    a->SetText(QStringLiteral("abcd"));
    Select(a, 1, 2);
    a->Event_EnableMenuItems();
    EXPECT_TRUE(Enabled("EditSelectAll"));
    EXPECT_TRUE(Enabled("SpeechStartSpeaking"));
    // Select All is disabled once the whole text is selected, although it was enabled for the
    // partial selection above.
    a->selectAll();
    a->Event_EnableMenuItems();
    EXPECT_FALSE(Enabled("EditSelectAll"));
}

struct CommandCase {
    const char* name;
    Form form;
    bool (TextAreaUndo::*command)();
    const char* result;
    const char* clipboard;
    int caret;
    // Defaults to 0 because the editing commands leave a bare caret; the read-only rows give 2, as
    // their selection must survive.
    int selected = 0;
};

class AreaCommand : public TextArea, public ::testing::WithParamInterface<CommandCase> {};

// With bc selected in abcd, and XY on the clipboard.
TEST_P(AreaCommand, WorksOnTheSelection) {
    const CommandCase c = GetParam();
    // The known clipboard content serves both ways: it is what a paste inserts, and finding it
    // unchanged shows that a delete, or a cut on a read-only area, did not write to the clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("XY"));
    TextAreaUndo* a = Area(c.form, QStringLiteral("abcd"));
    Select(a, 1, 2);
    EXPECT_TRUE((a->*c.command)());
    EXPECT_EQ(a->Text(), QLatin1String(c.result));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QLatin1String(c.clipboard));
    EXPECT_EQ(a->SelStart(), c.caret);
    EXPECT_EQ(a->SelLength(), c.selected);
}

// Cut and delete leave the caret where the selection began, at 1. Paste puts two characters there,
// so it ends at 3. On a read-only area text, clipboard and selection all stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Commands, AreaCommand,
    ::testing::Values(
        CommandCase{"CutMultiLine", Form::MultiLine, &TextAreaUndo::_EditCut_Action, "ad", "bc", 1},
        CommandCase{"CutSingleLine", Form::SingleLine, &TextAreaUndo::_EditCut_Action, "ad", "bc", 1},
        CommandCase{"DeleteMultiLine", Form::MultiLine, &TextAreaUndo::_EditClear_Action, "ad", "XY", 1},
        CommandCase{"DeleteSingleLine", Form::SingleLine, &TextAreaUndo::_EditClear_Action, "ad", "XY", 1},
        CommandCase{"PasteMultiLine", Form::MultiLine, &TextAreaUndo::_EditPaste_Action, "aXYd", "XY", 3},
        CommandCase{"PasteSingleLine", Form::SingleLine, &TextAreaUndo::_EditPaste_Action, "aXYd", "XY", 3},
        CommandCase{"CutReadOnly", Form::ReadOnly, &TextAreaUndo::_EditCut_Action, "abcd", "XY", 1, 2},
        CommandCase{"DeleteReadOnly", Form::ReadOnly, &TextAreaUndo::_EditClear_Action, "abcd", "XY", 1, 2},
        CommandCase{"PasteReadOnly", Form::ReadOnly, &TextAreaUndo::_EditPaste_Action, "abcd", "XY", 1, 2}),
    CaseName());

TEST_F(TextArea, StartSpeakingSpeaksTheSelectionOrTheWholeText) {
    TextAreaUndo* a = Area(Form::MultiLine, QStringLiteral("abcd"));
    // Nothing is selected yet, so the whole text is spoken; the second call finds "bc" selected
    // and speaks just that.
    a->_SpeechStartSpeaking_Action();
    Select(a, 1, 2);
    a->_SpeechStartSpeaking_Action();
    a->_SpeechStopSpeaking_Action();
    EXPECT_EQ(speech->spoken, (QStringList{QStringLiteral("abcd"), QStringLiteral("bc")}));
    EXPECT_EQ(speech->stops, 1);
}

// --- Replacing ---

class AreaReplace : public TextArea, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(AreaReplace, ReplacesThroughTheSelection) {
    TextAreaUndo* a = Area(Form::MultiLine, QLatin1String(GetParam().text));
    Replace(a, GetParam());
    EXPECT_EQ(a->Text(), QLatin1String(GetParam().result));
}

INSTANTIATE_TEST_SUITE_P(Cases, AreaReplace, ::testing::ValuesIn(kReplaceCases), CaseName());

TEST_F(TextArea, ReplacingKeepsTheStylesAround) {
    TextAreaUndo* a = StyledArea(QStringLiteral("bold plain"));
    Select(a, 0, 4);
    a->SetSelBold(true);
    // The word replaced lies outside the bold part. If the replacement rebuilt the document from
    // plain text, the bold at character 0 would be lost.
    a->StyleReplace(QStringLiteral("plain"), QStringLiteral("text"));
    EXPECT_EQ(a->Text(), QStringLiteral("bold text"));
    EXPECT_EQ(FormatAt(a, 0).fontWeight(), QFont::Bold);
}

TEST_F(TextArea, ReplacingOnAReadOnlyAreaChangesNothing) {
    TextAreaUndo* a = Area(Form::ReadOnly, QStringLiteral("banana"));
    a->StyleReplaceAll(QStringLiteral("a"), QStringLiteral("o"));
    a->StyleReplace(QStringLiteral("b"), QStringLiteral("c"));
    EXPECT_EQ(a->Text(), QStringLiteral("banana"));
}

// --- Alignments and selection styles ---

struct AlignmentCase {
    const char* name;
    // May be shorter or longer than the three paragraphs of the test text.
    QList<std::int32_t> given;
    QList<std::int32_t> result;
};

class Alignments : public TextArea, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(Alignments, EachParagraphTakesItsElement) {
    TextAreaUndo* a = StyledArea(QStringLiteral("first\nsecond\nthird"));
    ASSERT_EQ(a->ParaghraphAlignments(), (QList<std::int32_t>{0, 0, 0}));
    a->SetParaghraphAlignments(GetParam().given);
    EXPECT_EQ(a->ParaghraphAlignments(), GetParam().result);
}

// Paragraphs without an element keep 0, elements beyond the last paragraph are dropped, and an
// unaccepted value such as 7 leaves its own paragraph at 0 without stopping the 2 after it.
INSTANTIATE_TEST_SUITE_P(Lists, Alignments,
                         ::testing::Values(AlignmentCase{"Two", {2, 3}, {2, 3, 0}},
                                           AlignmentCase{"Four", {3, 2, 1, 2}, {3, 2, 1}},
                                           AlignmentCase{"None", {}, {0, 0, 0}},
                                           AlignmentCase{"NotAnAlignment", {7, 2}, {0, 2, 0}}),
                         CaseName());

TEST_F(TextArea, AnAreaWithoutStylesHasNoAlignments) {
    TextAreaUndo* a = Area(Form::MultiLine, QStringLiteral("first\nsecond"));
    a->SetStyled(false);
    EXPECT_TRUE(a->ParaghraphAlignments().isEmpty());
    a->SetParaghraphAlignments({3, 3});
    // The list reads as empty while styles are off, so they are turned on again to show that the
    // alignments given meanwhile were ignored and not stored.
    a->SetStyled(true);
    EXPECT_EQ(a->ParaghraphAlignments(), (QList<std::int32_t>{0, 0}));
}

struct StyleCase {
    const char* name;
    bool (TextAreaUndo::*get)() const;
    void (TextAreaUndo::*set)(bool);
    // Null for bold, because QTextCharFormat offers a font weight and no yes-or-no getter for it;
    // the weight is then compared instead.
    bool (QTextCharFormat::*shown)() const;
};

bool IsBold(const QTextCharFormat& f) {
    return f.fontWeight() >= QFont::Bold;
}

class SelectionStyle : public TextArea, public ::testing::WithParamInterface<StyleCase> {
protected:
    // Reads the format from the document and not through the area's own getter, so a setter and
    // getter that merely agree with each other would not pass.
    bool Shown(TextAreaUndo* a, int position) {
        const QTextCharFormat f = FormatAt(a, position);
        return GetParam().shown ? (f.*GetParam().shown)() : IsBold(f);
    }
};

TEST_P(SelectionStyle, AppliesToTheSelectionOnly) {
    const StyleCase c = GetParam();
    TextAreaUndo* a = StyledArea(QStringLiteral("abcd"));
    Select(a, 1, 2);
    EXPECT_FALSE((a->*c.get)());
    (a->*c.set)(true);
    EXPECT_TRUE((a->*c.get)());
    // Characters 0 and 3 are the neighbours of the selected "bc", so a range that is off by one at
    // either end shows up here.
    EXPECT_FALSE(Shown(a, 0));
    EXPECT_TRUE(Shown(a, 1));
    EXPECT_TRUE(Shown(a, 2));
    EXPECT_FALSE(Shown(a, 3));
}

TEST_P(SelectionStyle, WithNothingSelectedReadsFalseAndChangesNothing) {
    const StyleCase c = GetParam();
    TextAreaUndo* a = StyledArea(QStringLiteral("abcd"));
    Select(a, 1, 2);
    (a->*c.set)(true);
    // Collapses the selection to a caret between two styled characters. The getter still reads
    // false there, and the setter that follows must not clear the style around it.
    a->SetSelStart(2);
    EXPECT_FALSE((a->*c.get)());
    (a->*c.set)(false);
    EXPECT_TRUE(Shown(a, 1));
    EXPECT_TRUE(Shown(a, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Styles, SelectionStyle,
    ::testing::Values(StyleCase{"Bold", &TextAreaUndo::SelBold, &TextAreaUndo::SetSelBold, nullptr},
                      StyleCase{"Italic", &TextAreaUndo::SelItalic, &TextAreaUndo::SetSelItalic,
                                &QTextCharFormat::fontItalic},
                      StyleCase{"Underline", &TextAreaUndo::SelUnderline, &TextAreaUndo::SetSelUnderline,
                                &QTextCharFormat::fontUnderline}),
    CaseName());

TEST_F(TextArea, SelAlignmentAlignsTheSelectedParagraphs) {
    TextAreaUndo* a = StyledArea(QStringLiteral("first\nsecond\nthird"));
    a->SetSelStart(2);
    // The two getters differ here: with no selection this one gives 1, while the list gives 0 for
    // these untouched paragraphs.
    EXPECT_EQ(a->SelAlignment(), 1) << "nothing selected";
    a->SetSelAlignment(3);
    EXPECT_EQ(a->ParaghraphAlignments(), (QList<std::int32_t>{0, 0, 0}));
    // Characters 2 to 7 cover the end of the first paragraph, its break and the start of the
    // second. Touching part of a paragraph is enough to align all of it, and the third keeps 0.
    Select(a, 2, 6); // "rst\nse"
    a->SetSelAlignment(2);
    EXPECT_EQ(a->SelAlignment(), 2);
    EXPECT_EQ(a->ParaghraphAlignments(), (QList<std::int32_t>{2, 2, 0}));
}

TEST_F(TextArea, RestoringTheSelectionBeforeAnySaveLeavesTheCaretAtTheStart) {
    TextAreaUndo* a = Area(Form::MultiLine, QStringLiteral("abcdef"));
    Select(a, 3, 2);
    // With nothing saved the restore does not leave the current selection alone: it moves the
    // caret to 0 and drops the selection.
    a->RestoreSelectionVDL();
    EXPECT_EQ(a->SelStart(), 0);
    EXPECT_EQ(a->SelLength(), 0);
    Select(a, 1, 3);
    a->SaveSelectionVDL();
    a->selectAll();
    a->RestoreSelectionVDL();
    EXPECT_EQ(a->SelStart(), 1);
    EXPECT_EQ(a->SelLength(), 3);
}

// --- The edit batch ---

TEST_F(TextArea, ABatchIsOneChangeAndOneStepOfUndo) {
    for (const bool batch : {false, true}) {
        TextAreaUndo* a = Area(Form::MultiLine, QStringLiteral("banana"));
        QSignalSpy changes(a, &TextAreaUndo::TextChange);
        if (batch) a->CocoaBeginEditingVDL();
        // "banana" holds three matches, so outside a batch this reports three changes, and one
        // undo does not bring the original back. Inside a batch it is one change and one step.
        a->StyleReplaceAll(QStringLiteral("a"), QStringLiteral("o"));
        if (batch) {
            EXPECT_EQ(changes.size(), 0) << "reported when the batch closes";
            a->CocoaEndEditingVDL();
        }
        EXPECT_EQ(a->Text(), QStringLiteral("bonono"));
        EXPECT_EQ(changes.size(), batch ? 1 : 3);
        a->_EditUndo_Action();
        EXPECT_EQ(a->Text() == QStringLiteral("banana"), batch) << a->Text().toStdString();
        delete a;
    }
}

TEST_F(TextArea, BatchesNestAndAnUnmatchedCloseChangesNothing) {
    TextAreaUndo* a = Area(Form::MultiLine, QStringLiteral("banana"));
    QSignalSpy changes(a, &TextAreaUndo::TextChange);
    // Closes a batch that was not opened. If this pushed a nesting count below zero, the two opens
    // that follow would be out of balance and the inner close could report too early.
    a->CocoaEndEditingVDL();
    a->CocoaBeginEditingVDL();
    a->CocoaBeginEditingVDL();
    a->StyleReplace(QStringLiteral("b"), QStringLiteral("c"));
    a->CocoaEndEditingVDL();
    EXPECT_EQ(changes.size(), 0) << "the outer batch is still open";
    a->CocoaEndEditingVDL();
    EXPECT_EQ(changes.size(), 1);
    // A leftover open batch would hold this change back, so the count going from 1 to 2 shows that
    // the nesting has fully unwound.
    a->StyleReplace(QStringLiteral("c"), QStringLiteral("d"));
    EXPECT_EQ(changes.size(), 2) << "changes after the batches are reported at once";
    EXPECT_EQ(a->Text(), QStringLiteral("danana"));
}

} // namespace
