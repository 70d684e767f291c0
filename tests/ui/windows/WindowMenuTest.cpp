// The Window menu's list of open windows, rebuilt at every enabling.
#include <QMenu>

#include "DialogsFixture.h"
#include "QtPrinters.h"
#include "platform/app/MenuItems.h"
#include "ui/windows/WindowMenu.h"
#include "ui/windows/WindowStyle.h"

namespace {

// A window whose minimised state the test decides.
class ListedWindow : public TestWindow {
public:
    using TestWindow::TestWindow;
    // Changes only what IsMinimizedVDL() answers: the native window stays exposed, so a test can
    // go through the minimised cases without a window manager.
    bool minimised = false;
    bool IsMinimizedVDL() const override { return minimised; }
};

// Builds a Window menu by hand. A test shows windows, calls CreateWindowMenuEnable() itself and
// reads the outcome back through Entries(); nothing here opens the menu.
class WindowList : public Dialogs {
protected:
    void SetUp() override {
        Dialogs::SetUp();
        menu.addAction(QStringLiteral("Minimize"));
        bringAll = menu.addAction(QStringLiteral("Bring All to Front"));
        bringAll->setObjectName(QStringLiteral("WindowBringAlltoFront"));
        // Disabled to begin with, so that an enabled item later on can be put down to
        // CreateWindowMenuEnable().
        bringAll->setEnabled(false);
        // The tests hand CreateWindowMenuEnable() neither a menu nor an action. The object name
        // and this registration are what the fixture gives to identify the item, and the name is
        // set first.
        Framework::MenuItems::Register(bringAll);
        menu.addSeparator();
        // Shares its object name with the entries made later, so a name alone does not tell it
        // from them; the pointer is kept for that.
        designTime = menu.addAction(QString());
        designTime->setObjectName(QStringLiteral("WindowArray"));
        Framework::MenuItems::Register(designTime);
    }

    ListedWindow* Shown(const QString& title, std::int32_t frame = WindowStyle::FrameDocument) {
        auto* w = new ListedWindow;
        // Stored before Constructor() is called, so that frame, title and size are in place when
        // the window is set up.
        w->layout = [frame, title](TestWindow* t) {
            t->Frame = frame;
            t->setWindowTitle(title);
            t->resize(200, 120);
        };
        w->Constructor();
        w->Show();
        // The result is not looked at: a window that fails to be exposed shows up only in what the
        // test expects next.
        WaitExposed(w);
        return w;
    }
    // Makes the window the active one, in front of the others.
    static bool Front(QWidget* w) {
        w->raise();
        w->activateWindow();
        // Activation arrives through events, so the call waits until Qt reports the window active
        // and returns false if that does not happen in time. Tests that depend on the order assert
        // the result.
        return WaitFor([w] { return QApplication::activeWindow() == w; });
    }

    // Compared member by member, so an expected list has to match in title, check mark and tag,
    // the tag being the window's Handle().
    struct Entry {
        QString text;
        bool checked;
        std::int32_t tag;
        bool operator==(const Entry&) const = default;
    };
    // GoogleTest finds this by argument-dependent lookup: Entry is nested in WindowList, so the
    // friends of WindowList are searched too. As an ordinary member function it would not be
    // found, and failures would print raw bytes.
    friend void PrintTo(const Entry& e, std::ostream* os) {
        *os << "{" << e.text.toStdString() << (e.checked ? ", checked" : "") << ", " << e.tag << "}";
    }
    // What the menu shows of the list, top to bottom.
    std::vector<Entry> Entries() const {
        std::vector<Entry> entries;
        for (QAction* a : menu.actions()) {
            // The separator and the two named items fall out by their names, the design-time item
            // by its pointer. What is left must also be enabled and visible, which is checked at
            // each call.
            if (a->objectName() != QLatin1String("WindowArray") || a == designTime) continue;
            EXPECT_TRUE(a->isEnabled());
            EXPECT_TRUE(a->isVisible());
            entries.push_back({a->text(), a->isChecked(), a->data().toInt()});
        }
        return entries;
    }

    QMenu menu;
    QAction* bringAll = nullptr;
    QAction* designTime = nullptr;
};

TEST_F(WindowList, WithNoWindowToListTheDesignTimeItemIsHiddenAndNothingAdded) {
    ASSERT_TRUE(designTime->isVisible());
    // Turns true with the first enabling even when there is nothing to list, so it tells that the
    // setup has run, not that entries exist.
    EXPECT_FALSE(WindowMenu::WindowMenuSetup());
    WindowMenu::CreateWindowMenuEnable();
    EXPECT_FALSE(designTime->isVisible());
    EXPECT_TRUE(WindowMenu::WindowMenuSetup());
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(bringAll->isEnabled());
    WindowMenu::CreateWindowMenuEnable();
    EXPECT_FALSE(designTime->isVisible()) << "it stays hidden";
}

TEST_F(WindowList, ListsTheWindowsFrontToBackAndChecksTheFrontOne) {
    ListedWindow* back = Shown(QStringLiteral("Back"));
    ListedWindow* front = Shown(QStringLiteral("Front"));
    ASSERT_TRUE(Front(front));
    WindowMenu::CreateWindowMenuEnable();
    // Back was shown first, yet stands second: the list follows the stacking, not the order of
    // creation.
    EXPECT_EQ(Entries(), (std::vector<Entry>{{"Front", true, front->Handle()}, {"Back", false, back->Handle()}}));
    EXPECT_TRUE(bringAll->isEnabled());
    ASSERT_TRUE(Front(back));
    WindowMenu::CreateWindowMenuEnable();
    EXPECT_EQ(Entries(), (std::vector<Entry>{{"Back", true, back->Handle()}, {"Front", false, front->Handle()}}));
    // Two enablings with two windows each still give two items here, so the items of the first
    // enabling are no longer in this list.
    const QList<QPointer<WindowArray>> made = WindowMenu::xWindowMenuItems();
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made.at(0)->data().toInt(), back->Handle()) << "in the order they were made";
    // The design-time item was registered under the same name beforehand; the entries made count
    // on from 1.
    EXPECT_EQ(Framework::MenuItems::Index(made.at(0)), 1);
    EXPECT_EQ(Framework::MenuItems::Index(made.at(1)), 2);
}

TEST_F(WindowList, OnlyVisibleDocumentAndTexturedWindowsThatWantItAreListed) {
    Shown(QStringLiteral("Document"));
    Shown(QStringLiteral("Textured"), WindowStyle::FrameTextured);
    Shown(QStringLiteral("Floating"), WindowStyle::FrameFloating);
    Shown(QStringLiteral("Dialog"), WindowStyle::FrameModalDialog)->setWindowModality(Qt::NonModal);
    ListedWindow* unlisted = Shown(QStringLiteral("Unlisted"));
    // Cleared after the window is shown and still respected, since the flag is read when the list
    // is built.
    unlisted->IncludeInWindowMenu = false;
    Shown(QStringLiteral("Hidden"))->hide();
    WindowMenu::CreateWindowMenuEnable();
    QStringList texts;
    for (const Entry& e : Entries()) texts << e.text;
    // No window is activated here, so the stacking is left out of the comparison by sorting.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{"Document", "Textured"}));
}

TEST_F(WindowList, AModalBoxInFrontLeavesEveryEntryUnchecked) {
    ListedWindow* document = Shown(QStringLiteral("Document"));
    ASSERT_TRUE(Front(document));
    // Both start at values that fail the checks below, so a callback that does not run cannot pass
    // for a good result.
    bool anyChecked = true;
    std::size_t listed = 0;
    EXPECT_TRUE(WithModalBox([] { GlobalMethods::MsgBoxVDL(QStringLiteral("Busy."), false, true); },
                             [&](wndMsgBoxModal* box) {
                                 // The box is in front while the menu is rebuilt. The document is
                                 // then the first entry but not the front window, and must not get
                                 // the check mark.
                                 Front(box);
                                 WindowMenu::CreateWindowMenuEnable();
                                 const std::vector<Entry> entries = Entries();
                                 listed = entries.size();
                                 anyChecked = std::any_of(entries.begin(), entries.end(),
                                                          [](const Entry& e) { return e.checked; });
                                 box->close();
                             }));
    // The document alone: the box itself is not listed.
    EXPECT_EQ(listed, 1u);
    EXPECT_FALSE(anyChecked);
}

TEST_F(WindowList, AMinimisedFrontWindowIsNotCheckedAndBringsNothingForward) {
    ListedWindow* back = Shown(QStringLiteral("Back"));
    ListedWindow* front = Shown(QStringLiteral("Front"));
    ASSERT_TRUE(Front(front));
    // Set after the activation, so the window keeps its first place in the list and loses only its
    // check mark.
    front->minimised = true;
    back->minimised = true;
    WindowMenu::CreateWindowMenuEnable();
    EXPECT_EQ(Entries(), (std::vector<Entry>{{"Front", false, front->Handle()}, {"Back", false, back->Handle()}}));
    EXPECT_FALSE(bringAll->isEnabled()) << "every listed window is minimised";
    // One listed window that is not minimised is enough to enable the item.
    back->minimised = false;
    WindowMenu::CreateWindowMenuEnable();
    EXPECT_TRUE(bringAll->isEnabled());
}

TEST_F(WindowList, WindowsOfTheSameTitleAreToldApartByTheirHandles) {
    ListedWindow* one = Shown(QStringLiteral("Scores"));
    ListedWindow* two = Shown(QStringLiteral("Scores"));
    WindowMenu::CreateWindowMenuEnable();
    const std::vector<Entry> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, entries[1].text);
    // Neither window was brought forward by the test, so the tags are compared as sets, whichever
    // entry comes first.
    EXPECT_EQ((std::set<std::int32_t>{entries[0].tag, entries[1].tag}), (std::set<std::int32_t>{one->Handle(), two->Handle()}));
}

TEST_F(WindowList, TitlesAreShownWhole) {
    Shown(QStringLiteral("Merivane & Friends \u2014 High Scores"));
    WindowMenu::CreateWindowMenuEnable();
    const QList<QPointer<WindowArray>> made = WindowMenu::xWindowMenuItems();
    ASSERT_EQ(made.size(), 1);
    // A single "&" would mark an access key and vanish from the menu.
    EXPECT_EQ(made.first()->text(), QStringLiteral("Merivane && Friends \u2014 High Scores"));
    // With no icon text of its own, an action gives its text with the access key marks taken out,
    // so the doubled sign reads as one again.
    EXPECT_EQ(made.first()->iconText(), QStringLiteral("Merivane & Friends \u2014 High Scores"));
}

TEST_F(WindowList, EveryRebuildReplacesTheEntriesAndDropsClosedWindows) {
    ListedWindow* a = Shown(QStringLiteral("A"));
    QPointer<ListedWindow> b = Shown(QStringLiteral("B"));
    ASSERT_TRUE(Front(b));
    WindowMenu::CreateWindowMenuEnable();
    const std::vector<Entry> first = Entries();
    // Guarded, because the next enabling gets rid of this item and a plain pointer would dangle.
    QPointer<WindowArray> old = WindowMenu::xWindowMenuItems().first();
    WindowMenu::CreateWindowMenuEnable();
    EXPECT_EQ(Entries(), first) << "the same entries again";
    // Four actions from SetUp(), the separator included, and two entries. This is counted before
    // deferred deletions are delivered, so old entries have to leave the menu at the rebuild
    // itself.
    EXPECT_EQ(menu.actions().size(), 4 + 2) << "the old entries left the menu";
    // A deferred deletion waits for its event; delivering it here makes the check on the old item
    // independent of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    b->close();
    // Closing also destroys the window, which is why it is held by a QPointer; the rebuild after
    // that must not list it.
    ASSERT_TRUE(WaitFor([&] { return b.isNull(); }));
    WindowMenu::CreateWindowMenuEnable();
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries().front().tag, a->Handle());
}

} // namespace
