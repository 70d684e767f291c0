// The menu bar in the running program: its menus and items, which items are
// enabled, and where a chosen item or its shortcut goes.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

#include "app/App.h"
#include "app/MenuCommands.h"
#include "app/ProgramWiring.h"
#include "app/StartupSystem.h"
#include "app/menuMain.h"
#include "game/wndMain.h"
#include "harness/CorePreferencesFixture.h"
#include "harness/EventWaits.h"
#include "harness/MessageCapture.h"
#include "platform/app/Application.h"
#include "platform/app/MenuItems.h"
#include "platform/system/Paths.h"
#include "support/GlobalMethods.h"
#include "support/OnlineCheckers.h"
#include "harness/RecordingUpdateChecker.h"
#include "ui/windows/WindowMenu.h"
#include "ui/windows/WindowVDL.h"
#include "ui/windows/wndAbout.h"

namespace {

using Framework::MenuItems::Item;

// An ordinary document window with every box.
class Document : public WindowVDL {
public:
    using WindowVDL::WindowVDL;
    // Layout reads the title, so a test that wants another one sets it before calling Constructor,
    // as Shown does.
    QString title = QStringLiteral("Document");

protected:
    // Puts the title on the window itself, where the window list can take its text from, and gives
    // it a fixed size.
    void Layout() override {
        setWindowTitle(title);
        resize(320, 200);
    }
};

// Runs the real menu code inside the test process: SetUp builds and wires an App, the helpers put
// windows in front and press keys, and TearDown takes it all down in reverse. Two kinds of window
// are used. Those derived from WindowVDL are in the program's own window list, while the plain
// widgets from WithBar are not and so count as no window of the program.
class MenuBar : public CorePreferencesFixture {
protected:
    // The order matters: the base fixture comes first, the App must exist before it can be wired,
    // and the preferences are loaded once the wiring is in place.
    void SetUp() override {
        CorePreferencesFixture::SetUp();
        mApp = std::make_unique<App>(std::make_unique<DesktopStartupSystem>());
        ProgramWiring::Wire(*mApp);
        CorePreferences::Load();
    }
    // Undoes SetUp backwards, so that every window is gone before the App it was made under. The
    // loop takes the first window of the list each time and ends when the list is empty, which
    // relies on a deleted window leaving the list. The windows in it must therefore be on the
    // heap.
    void TearDown() override {
        while (WindowVDL* w = WindowVDL::Window(0)) delete w;
        // The plain widgets are not in the list the loop above empties, so they are destroyed
        // here, along with the bars they carry.
        mPlain.clear();
        // Objects given to deleteLater go only when their event is delivered. Delivering those
        // events now keeps them from outliving the App reset on the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mApp.reset();
        CorePreferencesFixture::TearDown();
    }

    // Opens a Document and returns once it is the active window, since what is enabled depends on
    // the window in front. The caller gets a plain pointer and need not delete it: TearDown
    // deletes whatever is still in the window list. The wait is an EXPECT because an ASSERT cannot
    // be used in a function that returns a value.
    Document* Shown(const QString& title = QStringLiteral("Document")) {
        auto* w = new Document;
        w->title = title;
        w->Constructor();
        w->Show();
        EXPECT_TRUE(WaitFor([w] { return QApplication::activeWindow() == w; }));
        return w;
    }
    // A plain window carrying the menu bar, as the title window does.
    QWidget* WithBar() {
        // The fixture keeps ownership, so the returned pointer is good until TearDown.
        mPlain.push_back(std::make_unique<QWidget>());
        QWidget* w = mPlain.back().get();
        w->resize(400, 300);
        menuMain::MakeBar(w);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(WaitFor([w] { return QApplication::activeWindow() == w; }));
        return w;
    }
    // A name that matches no item fails the test here and then reads as not enabled. An
    // EXPECT_FALSE on a misspelt name therefore cannot pass unnoticed.
    static bool Enabled(const char* name) {
        QAction* item = Item(QLatin1String(name));
        EXPECT_NE(item, nullptr) << name;
        return item && item->isEnabled();
    }
    // The key goes to the native top-level window and not straight to a widget, so that Qt's
    // shortcut handling gets it as it would a real key press. The window must have been shown
    // before, since windowHandle is null until the native window exists.
    static void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(w->window()->windowHandle(), key, modifiers);
    }
    // Picks the About windows out of the program's window list by type. A count above one shows
    // that a second was opened, and value(0) on the result gives null when there is none.
    static QList<wndAbout*> AboutWindows() {
        QList<wndAbout*> found;
        for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i) {
            if (auto* w = qobject_cast<wndAbout*>(WindowVDL::Window(i))) found.append(w);
        }
        return found;
    }

    // Owns the windows made by WithBar. TearDown clears it by hand before mApp, because members
    // are destroyed last to first and mApp would otherwise go before these.
    std::vector<std::unique_ptr<QWidget>> mPlain;
    std::unique_ptr<App> mApp;
};

// --- The menus and their items ---

struct Expected {
    // The item's object name. It need not be unique: menuFileDivider stands three times in the
    // File menu, so rows are matched by position.
    const char* name;
    const char* text; // "-" for a separator
    // Written in Qt's portable form; an empty string means the item must have no shortcut.
    const char* shortcut;
};

// The five menus, each led by its own item, in order.
const std::vector<std::vector<Expected>> kMenus = {
    {{"FileMenu", "&File", ""},
     {"FileNewGame", "New Game", "Ctrl+N"},
     {"menuFileDivider", "-", ""},
     {"FileShowScores", "Show High Scores", ""},
     {"FileClearScores", "Clear High Scores", ""},
     {"menuFileDivider", "-", ""},
     {"FileClose", "&Close", "Ctrl+W"},
     {"menuFileDivider", "-", ""},
     {"FileQuit", "Quit", "Ctrl+Q"}},
    {{"EditMenu", "&Edit", ""},
     {"EditUndo", "&Undo", "Ctrl+Z"},
     {"menuEditDivider", "-", ""},
     {"EditCut", "Cu&t", "Ctrl+X"},
     {"EditCopy", "&Copy", "Ctrl+C"},
     {"EditPaste", "&Paste", "Ctrl+V"},
     {"EditClear", "&Delete", ""},
     {"EditSelectAll", "Select &All", "Ctrl+A"},
     {"UntitledSeparator", "-", ""},
     {"EditSpeech", "Speech", ""},
     {"menuEditDivider", "-", ""},
     {"EditSpecialCharactersCarbon", "Special Characters...", ""},
     {"EditPreferences", "Preferences\u2026", "Ctrl+,"}},
    {{"ViewMenu", "&View", ""},
     {"ViewHideShowToolbar", "Show Toolbar", "Ctrl+|"},
     {"ViewCustomizeToolbar", "Customize Toolbar...", ""}},
    {{"WindowMenu", "&Window", ""},
     {"WindowMinimize", "Mi&nimize", "Ctrl+M"},
     {"WindowZoom", "Zoom", ""},
     {"WindowDivider1", "-", ""},
     {"WindowBringAlltoFront", "Bring All to Front", ""},
     {"WindowDivider4", "-", ""},
     {"WindowArray", "", ""}},
    {{"HelpMenu", "&Help", ""},
     {"HelpHelp", "Merivane Help", "Ctrl+?"},
     {"OfficialHelpDivider", "-", ""},
     {"HelpReleaseNotes", "Release Notes", ""},
     {"HelpReportaBug", "Report a Bug...", ""},
     {"UntitledSeparator0", "-", ""},
     {"HelpAbout", "About Merivane", ""},
     {"HelpDivider2", "-", ""},
     {"HelpCheckForUpdates", "Check for Updates", ""},
     {"OfficialEndHelpDivider", "-", ""}},
};

// Checks one action against one row. A separator is checked for being one, but its text is not
// compared. For other items the text must match with its ampersands, so the access keys are
// checked too. The item must not be null.
void ExpectItem(const QAction* item, const Expected& e) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(item->objectName(), QLatin1String(e.name));
    if (QLatin1String(e.text) == QLatin1String("-")) {
        EXPECT_TRUE(item->isSeparator());
    } else {
        EXPECT_FALSE(item->isSeparator());
        // Read as UTF-8 because the Preferences row ends in an ellipsis character, which Latin-1
        // does not have.
        EXPECT_EQ(item->text(), QString::fromUtf8(e.text));
    }
    // An empty string parses to an empty key sequence, which equals the shortcut of an action that
    // has none, so rows without a shortcut are checked by the same line.
    EXPECT_EQ(item->shortcut(), QKeySequence::fromString(QLatin1String(e.shortcut), QKeySequence::PortableText));
}

// Row 0 of each list describes the menu's own action on the bar and the later rows its contents.
// The File list has 9 rows, so the menu must hold 8 items, and row i is compared with item i - 1.
// The sizes are asserted before anything is indexed.
TEST_F(MenuBar, HoldsTheFiveMenusAndTheirItemsInOrder) {
    QWidget* window = WithBar();
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> menus = bar->actions();
    ASSERT_EQ(menus.size(), qsizetype(kMenus.size()));
    for (std::size_t m = 0; m < kMenus.size(); ++m) {
        const std::vector<Expected>& rows = kMenus[m];
        ExpectItem(menus[qsizetype(m)], rows[0]);
        QMenu* menu = menus[qsizetype(m)]->menu();
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> items = menu->actions();
        ASSERT_EQ(items.size(), qsizetype(rows.size() - 1)) << rows[0].name;
        for (std::size_t i = 1; i < rows.size(); ++i) ExpectItem(items[qsizetype(i - 1)], rows[i]);
    }
    // The table holds only the Speech item itself, so its submenu is checked separately.
    QMenu* speech = Item(QStringLiteral("EditSpeech"))->menu();
    ASSERT_NE(speech, nullptr);
    ASSERT_EQ(speech->actions().size(), 2);
    ExpectItem(speech->actions()[0], {"SpeechStartSpeaking", "Start Speaking", ""});
    ExpectItem(speech->actions()[1], {"SpeechStopSpeaking", "Stop Speaking", ""});
}

TEST_F(MenuBar, EachItemAccessorFindsTheItemOfItsOwnName) {
    WithBar();
    const std::vector<std::pair<const char*, QAction* (*)()>> accessors = {
        {"FileClose", menuMain::FileClose},
        {"EditUndo", menuMain::EditUndo},
        {"EditSelectAll", menuMain::EditSelectAll},
        {"SpeechStartSpeaking", menuMain::SpeechStartSpeaking},
        {"SpeechStopSpeaking", menuMain::SpeechStopSpeaking},
        {"EditSpecialCharactersCarbon", menuMain::EditSpecialCharactersCarbon},
        {"EditPreferences", menuMain::EditPreferences},
        {"ViewHideShowToolbar", menuMain::ViewHideShowToolbar},
        {"ViewCustomizeToolbar", menuMain::ViewCustomizeToolbar},
        {"WindowMinimize", menuMain::WindowMinimize},
        {"WindowZoom", menuMain::WindowZoom},
        {"WindowBringAlltoFront", menuMain::WindowBringAlltoFront},
        {"HelpHelp", menuMain::HelpHelp},
        {"OfficialHelpDivider", menuMain::OfficialHelpDivider},
        {"HelpReleaseNotes", menuMain::HelpReleaseNotes},
        {"HelpReportaBug", menuMain::HelpReportaBug},
        {"HelpAbout", menuMain::HelpAbout},
        {"HelpCheckForUpdates", menuMain::HelpCheckForUpdates},
        {"OfficialEndHelpDivider", menuMain::OfficialEndHelpDivider},
    };
    // The accessor must give the item with its own name, and that item must also be among those
    // the bar holds, so a detached item of the same name would not pass.
    for (const auto& [name, accessor] : accessors) {
        SCOPED_TRACE(name);
        QAction* item = accessor();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->objectName(), QLatin1String(name));
        EXPECT_TRUE(menuMain::Items().contains(item)) << "an item of the bar";
    }
    // Element 0 of the window list is its empty template; no entry follows
    // while none was made.
    ASSERT_NE(menuMain::WindowArray(0), nullptr);
    EXPECT_EQ(menuMain::WindowArray(0)->objectName(), QStringLiteral("WindowArray"));
    EXPECT_TRUE(menuMain::WindowArray(0)->text().isEmpty());
    EXPECT_EQ(menuMain::WindowArray(1), nullptr);
}

// The lists hold pointers, so comparing them shows that both bars carry the very same actions and
// not two sets that look alike. A state set on an item therefore shows in every such bar.
TEST_F(MenuBar, EveryWindowsBarSharesTheOneSetOfItems) {
    QWidget* one = WithBar();
    QWidget* two = WithBar();
    const QList<QAction*> first = one->findChild<QMenuBar*>()->actions();
    const QList<QAction*> second = two->findChild<QMenuBar*>()->actions();
    EXPECT_EQ(first, second);
    menuMain::menuMain();
    EXPECT_EQ(one->findChild<QMenuBar*>()->actions(), first) << "asked again, nothing is built anew";
    // An action knows the objects it was added to. If a second File menu had been built around the
    // same Close item, two menus would be counted here.
    const QList<QObject*> holders = Item(QStringLiteral("FileClose"))->associatedObjects();
    EXPECT_EQ(std::count_if(holders.begin(), holders.end(), [](QObject* o) { return qobject_cast<QMenu*>(o); }), 1)
        << "one File menu";
}

TEST_F(MenuBar, TheTitleWindowShowsTheBarAboveItsPicture) {
    QPointer<wndMain> title = new wndMain;
    title->Constructor();
    title->Show(true);
    // Geometry is read only once the window is exposed, when its layout on the screen has been
    // settled.
    ASSERT_TRUE(WaitFor([&] { return title->windowHandle() && title->windowHandle()->isExposed(); }));
    QMenuBar* bar = title->MenuBarVDL();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry().top(), 0);
    EXPECT_EQ(bar->actions().value(0), Item(QStringLiteral("FileMenu")));
    // The test screen is 1280 x 1024: the picture lies clear below the bar.
    EXPECT_EQ(title->cvsGameTitle()->geometry(), QRect(320, 272, 640, 480));
    EXPECT_LT(bar->geometry().bottom(), title->cvsGameTitle()->y());
}

TEST_F(MenuBar, WithTheTitleWindowInFrontItsGameCommandsAreEnabled) {
    QPointer<wndMain> title = new wndMain;
    title->Constructor();
    title->Show(true);
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == title; }));
    MenuCommands::EnableMenuItems();
    for (const char* name : {"FileNewGame", "FileShowScores", "FileClearScores", "WindowMinimize", "FileClose"})
        EXPECT_TRUE(Enabled(name)) << name;
    EXPECT_FALSE(Enabled("WindowZoom")) << "the title window has no zoom button";

    Document* other = Shown();
    // Called directly, so this test checks the enabling rules alone and does not depend on the
    // activation of a window setting them off.
    MenuCommands::EnableMenuItems();
    for (const char* name : {"FileNewGame", "FileShowScores", "FileClearScores"})
        EXPECT_FALSE(Enabled(name)) << name << " with another window in front";
    other->close();
}

// The class asks for a bar in Layout, and the bar is there once Constructor has returned. Both
// windows are on the stack and are destroyed before TearDown, whose loop would otherwise try to
// delete them.
TEST_F(MenuBar, AWindowThatAsksForABarGetsOneAndOthersDoNot) {
    class WithOwnBar : public Document {
        void Layout() override {
            Document::Layout();
            HasMenuBar = true;
        }
    } barred;
    barred.Constructor();
    ASSERT_NE(barred.MenuBarVDL(), nullptr);
    EXPECT_EQ(barred.MenuBarVDL()->actions().value(4), Item(QStringLiteral("HelpMenu")));
    Document plain;
    plain.Constructor();
    EXPECT_EQ(plain.MenuBarVDL(), nullptr);
    EXPECT_EQ(plain.GetWindowMenuBarHeightVDL(), 0);
}

// --- Enabling ---

TEST_F(MenuBar, WithNoWindowOfTheProgramInFrontOnlyTheApplicationsItemsAreEnabled) {
    // The widget in front carries the bar but is not a WindowVDL, which is what makes this the
    // case of no program window in front.
    WithBar();
    MenuCommands::EnableMenuItems();
    EXPECT_TRUE(Enabled("FileQuit"));
    EXPECT_TRUE(Enabled("HelpAbout"));
    EXPECT_TRUE(Enabled("HelpReleaseNotes"));
    EXPECT_TRUE(Enabled("HelpHelp"));
    EXPECT_TRUE(Enabled("HelpCheckForUpdates"));
    EXPECT_TRUE(Enabled("EditPreferences"));
    EXPECT_TRUE(Enabled("HelpReportaBug"));
    for (const char* name : {"FileClose", "WindowMinimize", "WindowZoom", "WindowBringAlltoFront"})
        EXPECT_FALSE(Enabled(name)) << name;
    // Offered by the title window or the preferences window alone, or
    // nowhere (no toolbar can be customised).
    for (const char* name : {"FileNewGame", "FileShowScores", "FileClearScores", "EditUndo", "EditCopy",
                             "ViewHideShowToolbar", "ViewCustomizeToolbar"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_FALSE(Item(QStringLiteral("WindowArray"), 0)->isVisible()) << "the design-time entry";
}

TEST_F(MenuBar, TheFrontWindowEnablesItsCommands) {
    Document* w = Shown();
    MenuCommands::EnableMenuItems();
    for (const char* name : {"FileClose", "WindowMinimize", "WindowZoom", "WindowBringAlltoFront"})
        EXPECT_TRUE(Enabled(name)) << name;
    // Element 0 is the hidden template, so the first open window is element 1.
    QAction* entry = Item(QStringLiteral("WindowArray"), 1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("Document"));
    EXPECT_TRUE(entry->isChecked());
    // The entry carries its window's handle, and that is how a chosen entry is led back to its
    // window.
    EXPECT_EQ(entry->data().toInt(), w->Handle());
}

TEST_F(MenuBar, EnablingFollowsTheActiveWindowWithoutAMenuBeingOpened) {
    QWidget* plain = WithBar();
    // Lets the events of the activation run first, so the check below sees their result.
    Pump(50);
    EXPECT_FALSE(Enabled("FileClose"));
    GlobalMethods::ShowAboutWindow(false);
    EXPECT_TRUE(WaitFor([] { return Enabled("FileClose"); })) << "the About window has a close box";
    EXPECT_FALSE(Enabled("WindowMinimize"));
    // Nothing in this test calls EnableMenuItems, so Close can only go off again because the
    // active window changed.
    plain->activateWindow();
    EXPECT_TRUE(WaitFor([] { return !Enabled("FileClose"); }));
}

TEST_F(MenuBar, OpeningAMenuEnablesAfresh) {
    WithBar();
    Pump(50);
    // Both items are set to the opposite of what they should be, after pending events have been
    // run so that none of them puts the items right before the menu does.
    Item(QStringLiteral("FileClose"))->setEnabled(true);
    Item(QStringLiteral("HelpAbout"))->setEnabled(false);
    // Emitting the signal stands for opening the File menu without a popup. HelpAbout is in
    // another menu, so opening one menu must refresh the items of the others as well.
    emit menuMain::Menus().value(0)->aboutToShow();
    EXPECT_FALSE(Enabled("FileClose"));
    EXPECT_TRUE(Enabled("HelpAbout"));
}

// --- Commands ---

TEST_F(MenuBar, AboutTwiceShowsOneAboutWindow) {
    WithBar();
    Item(QStringLiteral("HelpAbout"))->trigger();
    Item(QStringLiteral("HelpAbout"))->trigger();
    EXPECT_EQ(AboutWindows().size(), 1);
}

TEST_F(MenuBar, AWindowListEntryBringsItsWindowForward) {
    // Both windows have the same title on purpose: only the handle in the entry's data can tell
    // them apart.
    Document* back = Shown(QStringLiteral("Scores"));
    Document* front = Shown(QStringLiteral("Scores"));
    MenuCommands::EnableMenuItems();
    QAction* backEntry = nullptr;
    for (QAction* entry : Framework::MenuItems::Elements(QStringLiteral("WindowArray"))) {
        if (entry->data().toInt() == back->Handle()) backEntry = entry;
    }
    ASSERT_NE(backEntry, nullptr);
    // Index 3 is the Window menu, counting File, Edit and View from 0.
    QMenu* windowMenu = menuMain::Menus().value(3);
    ASSERT_TRUE(windowMenu->actions().contains(backEntry));
    backEntry->trigger();
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == back; }));
    EXPECT_NE(QApplication::activeWindow(), front);
}

TEST_F(MenuBar, AnEntryOfAWindowNoLongerOpenChangesNothing) {
    // No window is open, so there is no element 7; the call must still return true and do no harm.
    EXPECT_TRUE(MenuCommands::_WindowArray_Action(7));
    Document* w = Shown();
    MenuCommands::EnableMenuItems();
    // Points the entry at a handle other than its window's, as if that window had closed since the
    // list was made.
    Item(QStringLiteral("WindowArray"), 1)->setData(w->Handle() + 100);
    EXPECT_TRUE(MenuCommands::_WindowArray_Action(1));
}

TEST_F(MenuBar, ReleaseNotesOpenInTheBrowser) {
    QTemporaryDir support;
    ASSERT_TRUE(QDir().mkpath(support.path() + QStringLiteral("/HTML")));
    QFile notes(support.path() + QStringLiteral("/HTML/releasenotes.html"));
    // Opening for writing creates the file; an empty one is enough, as only its address is
    // checked.
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    Framework::Paths::SetSupportFolder(support.path());
    QList<QUrl> opened;
    // Takes the place of the browser: it records the address and reports success.
    GlobalMethods::SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    WithBar();
    Item(QStringLiteral("HelpReleaseNotes"))->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(notes.fileName()));
}

TEST_F(MenuBar, HelpOpensTheHelpPagesOrSaysTheyCouldNotBeOpened) {
    GlobalMethods::SetServerAddress(QStringLiteral("https://example.org"));
    const QUrl pages(QStringLiteral("https://example.org/support/wiki/index.php/Merivane"));
    WithBar();
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "the browser opens" : "no browser opens");
        // Made anew on each pass, so the count of messages below belongs to that pass alone.
        const MessageCapture messages;
        QList<QUrl> opened;
        GlobalMethods::SetUrlOpener([&](const QUrl& url) {
            opened << url;
            // False stands for a desktop that could not open the address, which must lead to one
            // message that names the address, so the user can still reach it.
            return opens;
        });
        Item(QStringLiteral("HelpHelp"))->trigger();
        EXPECT_EQ(opened, QList<QUrl>{pages});
        if (opens) {
            EXPECT_TRUE(messages.Shown().isEmpty());
        } else {
            ASSERT_EQ(messages.Shown().size(), 1);
            EXPECT_EQ(messages.Shown()[0].headline, QStringLiteral("The help pages could not be opened."));
            EXPECT_TRUE(messages.Shown()[0].explanation.contains(pages.toString()));
        }
    }
}

TEST_F(MenuBar, CheckForUpdatesStartsACheckTheUserAskedFor) {
    // The pointer is shared so that the test can still read what was recorded after handing the
    // checker over.
    auto checker = std::make_shared<RecordingUpdateChecker>();
    GlobalMethods::SetUpdateChecker(checker);
    GlobalMethods::SetServerAddress(QStringLiteral("https://example.org"));
    WithBar();
    Item(QStringLiteral("HelpCheckForUpdates"))->trigger();
    ASSERT_EQ(checker->urls.size(), 1);
    // Only the start of the address is compared; what follows the program's name is left open.
    EXPECT_TRUE(checker->urls[0].startsWith(QStringLiteral("https://example.org/versions.php?fullappname=Merivane&")));
    EXPECT_TRUE(checker->userAsked);
}

TEST_F(MenuBar, TheCloseShortcutReachesAWindowWithoutABar) {
    GlobalMethods::ShowAboutWindow(false);
    // A QPointer turns null if closing deletes the window, so the last check can accept either a
    // deleted or a hidden window.
    QPointer<wndAbout> about = AboutWindows().value(0);
    ASSERT_TRUE(about);
    // Waits for the item as well as the window, because the shortcut of a disabled action does
    // nothing.
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == about && Enabled("FileClose"); }));
    Key(about, Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([&] { return about.isNull() || !about->isVisible(); }));
}

// Two routes could answer Ctrl+Q: the shortcut of the Quit item in a bar and the one installed for
// the whole application. The running total shows that each key press is answered by exactly one of
// them: 1 with a bar, 2 with a hidden bar, 3 without a bar, and 4 after the item itself is
// triggered.
TEST_F(MenuBar, CtrlQChoosesQuitOnceWhereverTheFocusIs) {
    Framework::App()->InstallQuitShortcut();
    int quits = 0;
    // Counts the choices of Quit, so that several can be made in one test.
    MenuCommands::AddMenuHandler(QStringLiteral("FileQuit"), [&](std::int32_t) {
        ++quits;
        return true;
    });
    QWidget* withBar = WithBar();
    Key(withBar, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1) << "a window showing the bar";
    QWidget* hiddenBar = WithBar();
    hiddenBar->findChild<QMenuBar*>()->hide();
    Key(hiddenBar, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 2) << "a window whose bar is hidden";
    GlobalMethods::ShowAboutWindow(false);
    wndAbout* about = AboutWindows().value(0);
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == about; }));
    Key(about, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 3) << "a window without a bar";
    Item(QStringLiteral("FileQuit"))->trigger();
    EXPECT_EQ(quits, 4) << "the menu's own choice";
}

} // namespace
