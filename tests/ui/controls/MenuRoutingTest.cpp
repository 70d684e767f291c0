// The menu bar's Edit and Speech commands reach the control with the focus:
// chosen from the menu or by their shortcuts, in the running program's
// menu bar.
#include <QClipboard>
#include <QMenuBar>
#include <QSignalSpy>

#include "TextControlsFixture.h"
#include "app/App.h"
#include "app/MenuCommands.h"
#include "app/ProgramWiring.h"
#include "app/StartupSystem.h"
#include "app/menuMain.h"
#include "harness/CorePreferencesFixture.h"
#include "support/GlobalMethods.h"
#include "ui/controls/TextAreaUndo.h"
#include "ui/controls/TextFieldUndo.h"

namespace {

using Framework::MenuItems::Item;

// The window is the Qt parent of the three controls and deletes them, so the raw pointers hold
// good just as long as the window does.
class MenuRouting : public CorePreferencesFixture {
protected:
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        // The program object has to exist before it is wired, and the wiring is in place before
        // the preferences load and the menu bar is built.
        app = std::make_unique<App>(std::make_unique<DesktopStartupSystem>());
        ProgramWiring::Wire(*app);
        CorePreferences::Load();
        speech = std::make_shared<SpeechRecord>();
        // The test and the speaker share one record, so a test can read what was spoken and how
        // often it was stopped while the speech system owns the speaker.
        SpeechSynthesis::SetSpeaker(std::make_unique<RecordingSpeaker>(speech));
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        menuMain::MakeBar(window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 30, 0, 0);
        field = new TextFieldUndo(window.get());
        area = new TextAreaUndo(window.get());
        plain = new QLineEdit(window.get());
        layout->addWidget(field);
        layout->addWidget(area);
        layout->addWidget(plain);
        window->show();
        window->activateWindow();
        // Qt gives the keyboard focus to a control only in the active window, so the tests wait
        // here; otherwise a later Focus() could fail by timing alone.
        EXPECT_TRUE(WaitFor([this] { return QApplication::activeWindow() == window.get(); }));
    }
    // The window goes first, and the controls with it, so no control outlives the program object
    // whose menus and wiring it works with.
    void TearDown() override {
        window.reset();
        app.reset();
        CorePreferencesFixture::TearDown();
    }

    void Focus(QWidget* control) {
        control->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(WaitFor([control] { return control->hasFocus(); }));
    }
    // The key goes to the window rather than to a control. It then takes the path of a real key
    // press, where the menu's shortcuts are looked up before the focused control gets the key.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }
    // Runs the enabling pass before it reads the state, so the answer fits the present focus, text
    // and selection. A name with no menu item fails the test and counts as disabled, which avoids
    // following a null pointer.
    static bool Enabled(const char* name) {
        MenuCommands::EnableMenuItems();
        QAction* item = Item(QLatin1String(name));
        EXPECT_NE(item, nullptr) << name;
        return item && item->isEnabled();
    }

    std::unique_ptr<App> app;
    std::shared_ptr<SpeechRecord> speech;
    std::unique_ptr<QWidget> window;
    TextFieldUndo* field = nullptr;
    TextAreaUndo* area = nullptr;
    QLineEdit* plain = nullptr;
};

// The field keeps a snapshot for each typed character: three undos lead from "abc" through "ab"
// and "a" to the empty text. With the snapshots used up the item is disabled, and a fourth Ctrl+Z
// leaves the text as it is.
TEST_F(MenuRouting, CtrlZUndoesTheFieldsSnapshotsOneByOne) {
    Focus(field);
    QTest::keyClicks(field, QStringLiteral("abc"));
    // No enabling pass ran since the typing: the shortcut brings one.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString());
    EXPECT_FALSE(Enabled("EditUndo"));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(field->text(), QString()) << "nothing left to undo, and no redo";
}

// Both controls have something to undo, so a command sent to the wrong one would show. One undo
// takes back the whole word "notes" in the area, while the field, which lost the focus, keeps
// "xy".
TEST_F(MenuRouting, TheMenusUndoGoesToTheFocusedControl) {
    Focus(field);
    QTest::keyClicks(field, QStringLiteral("xy"));
    Focus(area);
    QTest::keyClicks(area, QStringLiteral("notes"));
    EXPECT_TRUE(Enabled("EditUndo"));
    // Qt ignores a trigger on an action that was explicitly disabled, so the enabling pass just
    // above has to come first.
    Item(QStringLiteral("EditUndo"))->trigger();
    EXPECT_EQ(area->Text(), QString());
    EXPECT_EQ(field->text(), QStringLiteral("xy"));
}

TEST_F(MenuRouting, SelectAllAndSpeechFollowTheFocusedControl) {
    Focus(field);
    EXPECT_FALSE(Enabled("SpeechStartSpeaking")) << "an empty field";
    // Stopping is offered as soon as the field has the focus, even with nothing to speak; starting
    // needs some text.
    EXPECT_TRUE(Enabled("SpeechStopSpeaking"));
    EXPECT_FALSE(Enabled("EditSelectAll"));
    QTest::keyClicks(field, QStringLiteral("hello"));
    // The last pass saw an empty field and disabled Select All. Ctrl+A still has to work after the
    // typing, so the state must be renewed when the key arrives.
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(field->selectedText(), QStringLiteral("hello"));
    EXPECT_TRUE(Enabled("SpeechStartSpeaking"));
    Item(QStringLiteral("SpeechStartSpeaking"))->trigger();
    Item(QStringLiteral("SpeechStopSpeaking"))->trigger();
    EXPECT_EQ(speech->spoken, QStringList{QStringLiteral("hello")});
    EXPECT_EQ(speech->stops, 1);
}

// A plain Qt line edit offers editing but no speech. Cut depends on a selection: two characters
// from position 1 of "text" are "ex", which leaves "tt". The cursor stays between the two letters,
// so pasting restores the word.
TEST_F(MenuRouting, APlainFieldGetsThePlatformsEditing) {
    Focus(plain);
    EXPECT_FALSE(Enabled("SpeechStartSpeaking"));
    QTest::keyClicks(plain, QStringLiteral("text"));
    EXPECT_TRUE(Enabled("EditUndo"));
    EXPECT_FALSE(Enabled("EditCut"));
    plain->setSelection(1, 2);
    EXPECT_TRUE(Enabled("EditCut"));
    EXPECT_TRUE(Enabled("EditClear"));
    Item(QStringLiteral("EditCut"))->trigger();
    EXPECT_EQ(plain->text(), QStringLiteral("tt"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ex"));
    EXPECT_TRUE(Enabled("EditPaste"));
    Item(QStringLiteral("EditPaste"))->trigger();
    EXPECT_EQ(plain->text(), QStringLiteral("text"));
}

// The window itself takes the focus, so no text control is there to receive a command. Even
// stopping speech is disabled then, though an empty focused field offers it.
TEST_F(MenuRouting, WithNoTextControlFocusedTheEditItemsAreDisabled) {
    window->setFocus();
    QApplication::processEvents();
    for (const char* name : {"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll",
                             "SpeechStartSpeaking", "SpeechStopSpeaking"})
        EXPECT_FALSE(Enabled(name)) << name;
}

TEST_F(MenuRouting, AMenuOpeningOverTheFieldKeepsItsSelectionAndItsCommands) {
    Focus(field);
    QTest::keyClicks(field, QStringLiteral("abcd"));
    field->setSelection(1, 2);
    QMenu* edit = nullptr;
    for (QMenu* menu : menuMain::Menus())
        if (menu->menuAction()->objectName() == QLatin1String("EditMenu")) edit = menu;
    ASSERT_NE(edit, nullptr);
    edit->popup(window->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(WaitFor([edit] { return edit->isVisible(); }));
    EXPECT_TRUE(field->HasFocus);
    EXPECT_EQ(field->SelText(), QStringLiteral("bc"));
    // The state is read directly, without Enabled(), because a pass run by the test would hide
    // that none had run by the time the menu was open.
    EXPECT_TRUE(Item(QStringLiteral("SpeechStartSpeaking"))->isEnabled());
    Item(QStringLiteral("SpeechStartSpeaking"))->trigger();
    edit->close();
    EXPECT_EQ(speech->spoken, QStringList{QStringLiteral("bc")});
}

// Qt's focus really moves to the menu bar here, but the field still counts itself as focused and
// raises no LostFocus. The command then finds the field and speaks its text.
TEST_F(MenuRouting, WhileTheMenuBarHoldsTheKeyboardTheFieldKeepsItsCommands) {
    Focus(field);
    QTest::keyClicks(field, QStringLiteral("menu"));
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // The spy is attached before the focus moves, so it would count a signal raised during the
    // move.
    QSignalSpy lost(field, &TextFieldUndo::LostFocus);
    bar->setFocus(Qt::MenuBarFocusReason);
    ASSERT_TRUE(WaitFor([bar] { return bar->hasFocus(); }));
    EXPECT_TRUE(field->HasFocus);
    EXPECT_EQ(lost.size(), 0);
    EXPECT_TRUE(Enabled("SpeechStartSpeaking"));
    Item(QStringLiteral("SpeechStartSpeaking"))->trigger();
    EXPECT_EQ(speech->spoken, QStringList{QStringLiteral("menu")});
}

} // namespace
