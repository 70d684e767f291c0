// Panes: opening with their window, activation, undo reset.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "QtPrinters.h"
#include "WindowTestFixture.h"

namespace {

// A window and its panes write to one journal. Entries of a pane start with its name, as in
// ccPane:Open, and those of the window have no prefix, so the order between them can be read off
// directly.
class Panes : public Windows {
protected:
    // A window holding one pane; the pane's controls are made by fill.
    TestPane* PaneInWindow(std::function<void(TestPane*)> fill = {}) {
        TestPane* pane = nullptr;
        // The pane is made inside the callback, while the window is being built, so it takes part
        // in the window's opening and has already opened when this helper returns.
        window = Made({}, [&](TestWindow* w) {
            pane = MakeControl<TestPane>(w, QStringLiteral("ccPane"));
            // Set before fill and before the opening, or the pane's first events would go
            // unrecorded.
            pane->journal = &journal;
            pane->setGeometry(0, 0, 300, 200);
            if (fill) fill(pane);
        });
        return pane;
    }
    TestWindow* window = nullptr;
};

TEST_F(Panes, APaneOpensWithItsWindowBeforeTheWindowsOpen) {
    TestPane* pane = PaneInWindow();
    EXPECT_EQ(journal, (QStringList{"Layout", "CreateControls", "AddMenuHandlers", "ccPane:Open", "ccPane:Activate",
                                    "Open"}));
    // Opening alone makes a pane active. Code that relies on isActive cannot take it as a sign
    // that the window is in front.
    EXPECT_TRUE(pane->isActive) << "active from its opening, though its window never was";
    EXPECT_FALSE(window->IsActive);
    window->resize(300, 200);
    window->Show();
    ASSERT_TRUE(WaitExposed(window));
    // Showing the window later does not open the pane a second time.
    EXPECT_EQ(journal.count(QStringLiteral("ccPane:Open")), 1);
}

TEST_F(Panes, OpenComesBeforeActivateAndAfterEveryControlsCheck) {
    Debugging(true);
    // -1 tells an event that never came from one that came before anything was logged.
    qsizetype linesAtOpen = -1, linesAtActivate = -1;
    TestPane* pane = PaneInWindow([&](TestPane* p) {
        // Set while the pane is being filled, since both events have passed by the time
        // PaneInWindow returns.
        p->onRaise = [&](const QString& what) {
            if (what == QLatin1String("Open")) linesAtOpen = log.Lines().size();
            if (what == QLatin1String("Activate")) linesAtActivate = log.Lines().size();
        };
        MakeControl<QCheckBox>(p, QStringLiteral("chkOne"))->resize(90, 25);
        MakeControl<QCheckBox>(p, QStringLiteral("chkTwo"))->resize(90, 26);
    });
    ASSERT_NE(pane, nullptr);
    // Both lines, for the heights 25 and 26 where 20 is expected, are there before Open. The
    // checks of all controls are thus finished first, not mixed with the pane's events.
    EXPECT_EQ(linesAtOpen, 2);
    EXPECT_EQ(linesAtActivate, 2);
    EXPECT_EQ(log.Lines(), (QStringList{"Invalid Control Height (is: 25; should be: 20) on .ccPane.chkOne",
                                        "Invalid Control Height (is: 26; should be: 20) on .ccPane.chkTwo"}));
}

TEST_F(Panes, APaneWithoutControlsStillOpensAndActivates) {
    TestPane* pane = PaneInWindow();
    EXPECT_TRUE(pane->isActive);
    EXPECT_EQ(pane->ControlCount(), 0);
    // With no controls to visit this must simply return.
    pane->ResetUndo();
    EXPECT_TRUE(journal.contains(QStringLiteral("ccPane:Activate")));
}

TEST_F(Panes, OpeningRepaintsAfterActivate) {
    PaneInWindow([this](TestPane* p) {
        MakeControl<CanvasVDL>(p, QStringLiteral("cvs"), &journal);
        MakeControl<UtilityButtonBar>(p, QStringLiteral("bar"), &journal);
    });
    const qsizetype activate = journal.indexOf(QStringLiteral("ccPane:Activate"));
    // The bar was made after the canvas and is repainted before it. The window's own Open comes
    // only after the pane has finished.
    EXPECT_EQ(journal.mid(activate), (QStringList{"ccPane:Activate", "bar:keep", "cvs:erase", "Open"}));
}

TEST_F(Panes, TheWindowsActivationReachesThePane) {
    // Only the bar and the canvas are given the journal. The other kinds are there to be passed
    // over without disturbing the order.
    TestPane* pane = PaneInWindow([this](TestPane* p) {
        MakeControl<UtilityButtonBar>(p, QStringLiteral("bar"), &journal);
        MakeControl<QPushButton>(p, QStringLiteral("btnPush"));
        MakeControl<QToolButton>(p, QStringLiteral("btnBevel"));
        MakeControl<CanvasVDL>(p, QStringLiteral("cvs"), &journal);
        MakeControl<QLineEdit>(p, QStringLiteral("txtPlain"));
        MakeControl<SidebarListbox>(p, QStringLiteral("lst"));
    });
    window->resize(300, 200);
    // Shown without taking the focus: only the activation sent below counts.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
    ASSERT_TRUE(WaitExposed(window));
    // Starts as true, so the test also fails if the pane never hears of the deactivation.
    bool activeWhenHeard = true;
    pane->onRaise = [&](const QString& what) {
        if (what == QLatin1String("Deactivate")) activeWhenHeard = pane->isActive;
    };
    journal.clear();
    window->Activation(false);
    EXPECT_FALSE(pane->isActive);
    EXPECT_FALSE(activeWhenHeard);
    // The window's own event comes first, then the repaints, then the pane's event. By that time
    // isActive has already changed, so a handler can rely on it.
    EXPECT_EQ(journal, (QStringList{"Deactivate", "cvs:erase", "bar:keep", "ccPane:Deactivate"}));
    journal.clear();
    window->Activation(true);
    EXPECT_TRUE(pane->isActive);
    EXPECT_EQ(journal, (QStringList{"Activate", "cvs:erase", "bar:keep", "ccPane:Activate"}));
}

TEST_F(Panes, UndoResetReachesTheUndoableControlsByIndex) {
    TestPane* pane = PaneInWindow([this](TestPane* p) {
        MakeControl<TextFieldUndo>(p, QStringLiteral("txtFirst"), &journal);
        MakeControl<QLineEdit>(p, QStringLiteral("txtPlain"));
        MakeControl<TextAreaUndo>(p, QStringLiteral("txtArea"), &journal);
        MakeControl<QPushButton>(p, QStringLiteral("btnPush"));
        MakeControl<TextFieldUndo>(p, QStringLiteral("txtSecond"), &journal);
    });
    journal.clear();
    pane->ResetUndo();
    // The order is that in which the controls were made. The plain field and the button between
    // them are skipped.
    EXPECT_EQ(journal, (QStringList{"txtFirst:reset", "txtArea:reset", "txtSecond:reset"}));
    journal.clear();
    window->ResetUndo();
    EXPECT_TRUE(journal.isEmpty()) << "the pane's controls are the pane's";
}

TEST_F(Panes, PerformActivationOnlySetsTheFlag) {
    TestPane* pane = PaneInWindow([this](TestPane* p) { MakeControl<CanvasVDL>(p, QStringLiteral("cvs"), &journal); });
    // An opened pane is active already, so it is switched off first to give the call something to
    // change.
    pane->Event_Deactivate();
    ASSERT_FALSE(pane->isActive);
    journal.clear();
    pane->PerformActivation();
    EXPECT_TRUE(pane->isActive);
    EXPECT_TRUE(journal.isEmpty());
}

// The window's opening is over before this pane exists, so the first show has to open it. Hiding
// and showing it again must not.
TEST_F(Panes, APaneJoiningAnOpenWindowOpensWhenShown) {
    TestWindow* w = Made();
    w->resize(300, 200);
    w->Show();
    ASSERT_TRUE(WaitExposed(w));
    auto* pane = MakeControl<TestPane>(w, QStringLiteral("ccLate"));
    pane->journal = &journal;
    pane->onRaise = {};
    EXPECT_FALSE(journal.contains(QStringLiteral("ccLate:Open")));
    pane->show();
    EXPECT_EQ(journal.count(QStringLiteral("ccLate:Open")), 1);
    pane->hide();
    pane->show();
    EXPECT_EQ(journal.count(QStringLiteral("ccLate:Open")), 1);
}

// Opening goes from the inside out, so an outer pane can count on its inner panes being open in
// its own Open.
TEST_F(Panes, APaneInAPaneOpensFirst) {
    PaneInWindow([this](TestPane* outer) {
        auto* inner = MakeControl<TestPane>(outer, QStringLiteral("ccInner"));
        inner->journal = &journal;
    });
    EXPECT_LT(journal.indexOf(QStringLiteral("ccInner:Open")), journal.indexOf(QStringLiteral("ccPane:Open")));
}

TEST_F(Panes, ResizingAPaneRaisesResized) {
    TestPane* pane = PaneInWindow();
    window->resize(300, 200);
    // Qt holds back resize events for widgets that are not visible, so the window is shown before
    // the journal is cleared.
    window->Show();
    ASSERT_TRUE(WaitExposed(window));
    journal.clear();
    // Differs from the 300 by 200 the pane was made with, as Qt sends no event for an unchanged
    // size. One change gives one entry.
    pane->resize(320, 220);
    EXPECT_EQ(journal, QStringList{QStringLiteral("ccPane:Resized")});
}

} // namespace
