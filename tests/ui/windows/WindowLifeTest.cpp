// A window's life: construction, opening, activation, resizing, commands,
// closing and the windows it hides while shown within another.
#include <QAction>
#include <QKeyEvent>
#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QWindow>
#include <memory>

#include "QtPrinters.h"
#include "WindowTestFixture.h"
#include "platform/app/Exceptions.h"
#include "platform/app/MenuItems.h"
#include "harness/FakeClock.h"
#include "platform/system/Clock.h"
#include "ui/windows/WindowStyle.h"

namespace {

// --- Construction and opening ---

TEST_F(Windows, ConstructorLaysOutAndOpensTheWindowWithoutShowingIt) {
    // New hands the window back before its Constructor has run, which the missing timer confirms.
    TestWindow* w = New();
    EXPECT_EQ(w->WaitTimer(), nullptr) << "no timers before Constructor";
    // Starts as true, so the check below fails both when Open is raised with the window active and
    // when it is not raised at all.
    bool activeWhileOpening = true;
    w->onRaise = [&](const QString& what) {
        if (what == QLatin1String("Open")) activeWhileOpening = w->IsActive;
    };
    w->Constructor();
    EXPECT_FALSE(activeWhileOpening);
    // The whole list is compared, so a stray event such as Resized or Activate during construction
    // would fail here too.
    EXPECT_EQ(journal, (QStringList{"Layout", "CreateControls", "AddMenuHandlers", "Open"}));
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->IsActive);
    EXPECT_FALSE(w->bClosedForSure);
    EXPECT_TRUE(w->IncludeInWindowMenu);
    EXPECT_TRUE(w->HideFloatersWhenShowWithin);
    EXPECT_FALSE(w->IsMaximizedVDL || w->HasHiddenFloaters);

    EXPECT_EQ(w->findChildren<TimerWindowResizeWait*>().size(), 1);
    EXPECT_EQ(w->findChildren<TimerWindowResizeRefresh*>().size(), 1);
    EXPECT_FALSE(w->WaitTimer()->isActive());
    EXPECT_FALSE(w->RefreshTimer()->isActive());
    EXPECT_EQ(w->WaitTimer()->wParent, w);
    EXPECT_EQ(w->RefreshTimer()->wParent, w);
    EXPECT_EQ(w->RefreshTimer()->interval(), 1);

    // Neither a second Constructor nor the first Show may repeat the steps, which the counts of
    // one below confirm.
    w->Constructor();
    w->Show();
    ASSERT_TRUE(WaitExposed(w));
    EXPECT_EQ(journal.count(QStringLiteral("Open")), 1) << "a window opens once";
    EXPECT_EQ(journal.count(QStringLiteral("Layout")), 1);
}

TEST_F(Windows, TheTimersAreMadeOnceWhoeverAsksFirst) {
    TestWindow* w = New();
    // Four null strings name no position or size, yet the call still has to make the timers.
    // Constructor and Show must then find and keep them instead of adding a second pair.
    w->PositionWindowStrVDL(QString(), QString(), QString(), QString());
    ASSERT_NE(w->RefreshTimer(), nullptr) << "a placement request makes them";
    w->Constructor();
    w->resize(300, 200);
    w->Show();
    EXPECT_EQ(w->findChildren<TimerWindowResizeRefresh*>().size(), 1);
    EXPECT_EQ(w->findChildren<TimerWindowResizeWait*>().size(), 1);
}

TEST_F(Windows, AWindowShownBeforeItsConstructorIsConstructedFirst) {
    TestWindow* w = New();
    w->resize(200, 100);
    // Goes straight to show() with no Constructor call, so the window has to catch up by itself.
    // Just the first four notes are compared, as showing may add others after them.
    w->show();
    EXPECT_EQ(journal.mid(0, 4), (QStringList{"Layout", "CreateControls", "AddMenuHandlers", "Open"}))
        << "before anything else it hears";
}

TEST_F(Windows, OpeningChecksEveryControlFirstToLastBeforeOpen) {
    Debugging(true);
    TestWindow* w = New(
        [](TestWindow* t) { t->setWindowTitle(QStringLiteral("Win")); },
        [](TestWindow* t) {
            // The height of 25 differs from the 20 expected of a check box, so each of the three
            // gives one log line.
            for (const char* name : {"chkA", "chkB", "chkC"}) MakeControl<QCheckBox>(t, QLatin1String(name))->resize(90, 25);
        });
    // Starts at -1 so that an Open that was not raised can be told from an Open raised with an
    // empty log.
    qsizetype linesAtOpen = -1;
    w->onRaise = [&](const QString& what) {
        if (what == QLatin1String("Open")) linesAtOpen = log.Lines().size();
    };
    w->Constructor();
    // All three lines are in the log when Open is heard, so the checks are finished by then and an
    // Open handler sees the controls after them.
    EXPECT_EQ(linesAtOpen, 3);
    EXPECT_EQ(log.Lines(), (QStringList{"Invalid Control Height (is: 25; should be: 20) on Win.chkA",
                                        "Invalid Control Height (is: 25; should be: 20) on Win.chkB",
                                        "Invalid Control Height (is: 25; should be: 20) on Win.chkC"}));
}

TEST_F(Windows, OpeningWithDebuggingOffWritesNothing) {
    // The height of 31 is wrong as well, so the log stays empty because debugging is off and not
    // because the control passes.
    TestWindow* w = New({}, [](TestWindow* t) { MakeControl<QCheckBox>(t, QStringLiteral("chk"))->resize(90, 31); });
    w->Constructor();
    EXPECT_TRUE(log.Lines().isEmpty());
    EXPECT_TRUE(journal.contains(QStringLiteral("Open")));
}

// --- Activation ---

TEST_F(Windows, ActivationSetsTheFlagRepaintsFromTheLastControlThenRaises) {
    // The controls are made in the order bar, btn, cvs, icon, and the repaints are expected in
    // reverse. The push button has no journal and so leaves no entry.
    TestWindow* w = Made({}, [this](TestWindow* t) {
        MakeControl<UtilityButtonBar>(t, QStringLiteral("bar"), &journal);
        MakeControl<QPushButton>(t, QStringLiteral("btn"));
        MakeControl<CanvasVDL>(t, QStringLiteral("cvs"), &journal);
        MakeControl<NotingIconCanvas>(t, QStringLiteral("icon"), &journal);
    });
    // Drops the construction notes so that the next comparison can be exact.
    journal.clear();
    bool activeWhenHeard = false;
    w->onRaise = [&](const QString& what) {
        if (what == QLatin1String("Activate") || what == QLatin1String("Deactivate")) activeWhenHeard = w->IsActive;
    };
    EXPECT_FALSE(w->IsActive);
    w->Activation(true);
    EXPECT_TRUE(w->IsActive);
    EXPECT_TRUE(activeWhenHeard);
    // The two canvases are asked to erase their background and the button bar to keep it. The
    // event's name comes last because it is noted when raised, after the repaints.
    EXPECT_EQ(journal, (QStringList{"icon:erase", "cvs:erase", "bar:keep", "Activate"}));
    journal.clear();
    w->Activation(false);
    EXPECT_FALSE(w->IsActive);
    EXPECT_FALSE(activeWhenHeard);
    EXPECT_EQ(journal, (QStringList{"icon:erase", "cvs:erase", "bar:keep", "Deactivate"}));
}

TEST_F(Windows, EveryEventIsRaisedForAWindowWithoutControls) {
    TestWindow* w = Made();
    w->resize(200, 100);
    w->Show();
    ASSERT_TRUE(WaitExposed(w));
    w->Activation(true);
    w->Activation(false);
    for (const char* e : {"Open", "Activate", "Deactivate"}) EXPECT_TRUE(journal.contains(QLatin1String(e))) << e;
    // Forgets what opening and showing raised, so the events checked below must come from the
    // three calls that follow.
    journal.clear();
    w->SetLeft(w->Left() + 30);
    w->SetWidth(w->Width() + 10);
    w->Event_EnableMenuItems();
    // A move may be reported by the window system some time after the call, so it is waited for
    // before the list is checked.
    ASSERT_TRUE(WaitFor([&] { return journal.contains(QStringLiteral("Moved")); }));
    for (const char* e : {"Moved", "Resized", "EnableMenuItems"})
        EXPECT_TRUE(journal.contains(QLatin1String(e))) << e;
}

// An activation change redraws every cell of a list box and nothing of a
// plain control.
class PaintCounter : public QObject {
public:
    // One class serves both uses: paints are counted on widgets, exposes on the native window.
    int paints = 0;
    int exposes = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        if (e->type() == QEvent::Expose) ++exposes;
        // False lets the event go on to its receiver, so counting does not change what is painted.
        return false;
    }
};

TEST_F(Windows, ActivationRedrawsListBoxes) {
    TestWindow* w = Made({}, [](TestWindow* t) {
        auto* list = MakeControl<SidebarListbox>(t, QStringLiteral("lst"));
        list->AddRow({QStringLiteral("one")});
        list->AddRow({QStringLiteral("two")});
        list->setGeometry(0, 0, 150, 100);
        MakeControl<QPushButton>(t, QStringLiteral("btn"))->setGeometry(0, 110, 80, 24);
    });
    // The same colours active and inactive: Qt itself repaints nothing.
    QPalette palette = w->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        palette.setBrush(QPalette::Inactive, r, palette.brush(QPalette::Active, r));
    }
    w->setPalette(palette);
    w->resize(200, 160);
    // Shown without taking the focus: only the activation sent below counts.
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->show();
    ASSERT_TRUE(WaitExposed(w));
    // Lets the paints that follow showing run out before the counters are attached.
    Pump(100);
    auto* list = w->findChild<SidebarListbox*>();
    // On a shared display another program's window mapped over this one
    // repaints every control: a round that saw an expose is tried again.
    PaintCounter listPaints, buttonPaints, exposes;
    // A scrolling view paints in its viewport, so a filter on the list itself would miss these
    // events.
    list->viewport()->installEventFilter(&listPaints);
    w->findChild<QPushButton*>()->installEventFilter(&buttonPaints);
    // Expose events go to the QWindow, which exists here because the window has been shown.
    w->windowHandle()->installEventFilter(&exposes);
    bool quietRound = false;
    for (int round = 0; round < 20 && !quietRound; ++round) {
        listPaints.paints = buttonPaints.paints = exposes.exposes = 0;
        // Round 0 sends a deactivation, round 1 an activation and so on, so every later round
        // reverses the one before it.
        w->Activation(round % 2 == 1);
        EXPECT_TRUE(WaitFor([&] { return listPaints.paints > 0; }, 2000));
        // Gives a late button repaint or expose time to arrive before the round is judged.
        Pump(50);
        quietRound = exposes.exposes == 0;
        // The button's count says something about activation just when no expose came in between.
        // If all 20 rounds are disturbed the test fails below instead of passing without having
        // checked the button.
        if (quietRound) {
            EXPECT_EQ(buttonPaints.paints, 0);
        }
    }
    EXPECT_TRUE(quietRound) << "every round was disturbed by the display";
}

// --- Maximise, restore, move, resize ---

TEST_F(Windows, ZoomMaximisesThenRestores) {
    TestWindow* w = Made();
    w->resize(300, 200);
    w->Show();
    // The first zoom goes through the menu command by name and the second calls the action
    // directly. The same action maximises or restores depending on the window's present state.
    EXPECT_TRUE(w->HandleMenuItem(QStringLiteral("WindowZoom")));
    EXPECT_TRUE(w->IsMaximizedVDL);
    EXPECT_TRUE(w->isMaximized());
    EXPECT_TRUE(journal.contains(QStringLiteral("Maximize")));
    EXPECT_TRUE(w->_WindowZoom_Action());
    EXPECT_FALSE(w->IsMaximizedVDL);
    EXPECT_FALSE(w->isMaximized());
    EXPECT_TRUE(journal.contains(QStringLiteral("Restore")));
}

TEST_F(Windows, ZoomCountsAsMaximisedEvenWithoutTheMaximiseEvent) {
    TestWindow* w = Made();
    // The base handler for maximising is skipped, so the flag checked below has to be set by the
    // zoom action's own path. No Maximize is noted, since the event is not raised either.
    w->ignoreMaximize = true;
    w->resize(300, 200);
    w->Show();
    EXPECT_TRUE(w->_WindowZoom_Action());
    EXPECT_TRUE(w->IsMaximizedVDL);
    EXPECT_FALSE(journal.contains(QStringLiteral("Maximize")));
}

TEST_F(Windows, TheRefreshTimerRestartsAfterTheResizedHandler) {
    TestWindow* w = Made();
    w->resize(300, 200);
    w->Show();
    // Waits out a run started by showing, which could otherwise be mistaken for the one the resize
    // below starts.
    ASSERT_TRUE(WaitFor([&] { return !w->RefreshTimer()->isActive(); }));
    bool runningWhenHeard = true;
    w->onRaise = [&](const QString& what) {
        if (what == QLatin1String("Resized")) runningWhenHeard = w->RefreshTimer()->isActive();
    };
    // The checks that follow directly rely on a visible window getting its resize event before
    // resize() returns.
    w->resize(320, 220);
    EXPECT_FALSE(runningWhenHeard);
    // Stopped while the handler ran and running now, so the restart comes after the handler.
    EXPECT_TRUE(w->RefreshTimer()->isActive());
    EXPECT_TRUE(w->RefreshTimer()->isSingleShot());
    EXPECT_TRUE(WaitFor([&] { return !w->RefreshTimer()->isActive(); })) << "fires once";
}

TEST_F(Windows, MovingRaisesMoved) {
    TestWindow* w = Made();
    w->resize(200, 100);
    w->Show();
    // A Moved already noted while showing must not satisfy the wait below.
    journal.clear();
    w->SetLeft(w->Left() + 25);
    EXPECT_TRUE(WaitFor([&] { return journal.contains(QStringLiteral("Moved")); }));
}

TEST_F(Windows, PaintHandsOnTheGraphicsToDrawInto) {
    TestWindow* w = Made();
    w->resize(60, 40);
    int paints = 0;
    QObject::connect(w, &WindowVDL::Paint, w, [&](QPainter* g) {
        ++paints;
        g->fillRect(0, 0, 20, 20, Qt::red);
    });
    // Grabbing renders the window into a picture without showing it, which sends the paint event
    // that emits Paint.
    const QImage picture = w->grab().toImage();
    EXPECT_GE(paints, 1);
    // The point (5, 5) lies inside the 20 by 20 square and (40, 30) outside it but within the 60
    // by 40 window.
    EXPECT_EQ(picture.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_NE(picture.pixelColor(40, 30), QColor(Qt::red)) << "the window draws nothing of its own";
}

// --- Closing ---

TEST_F(Windows, TheCloseHandlerRunsWithTheTimersStoppedAndTheWindowClosedForGood) {
    TestWindow* w = Made();
    w->resize(200, 100);
    w->Show();
    w->resize(210, 100);  // the refresh timer runs
    ASSERT_TRUE(w->RefreshTimer()->isActive());
    // Guarded pointers turn null when their object is deleted, so they can still be tested once
    // the window is gone.
    QPointer<TimerWindowResizeWait> wait = w->WaitTimer();
    QPointer<TimerWindowResizeRefresh> refresh = w->RefreshTimer();
    bool stateWhenHeard = false;
    w->onRaise = [&](const QString& what) {
        if (what != QLatin1String("Close")) return;
        // Evaluated inside the Close handler, because a check after the command could not tell
        // whether the state was set before or after the event. The timers must be stopped and have
        // let go of their window by then.
        stateWhenHeard = w->bClosedForSure && !wait->isActive() && !refresh->isActive() && !wait->wParent &&
                         !refresh->wParent;
    };
    QPointer<TestWindow> guard(w);
    const std::int32_t before = WindowVDL::WindowCount();
    EXPECT_TRUE(w->HandleMenuItem(QStringLiteral("FileClose")));
    EXPECT_TRUE(stateWhenHeard);
    EXPECT_EQ(WindowVDL::WindowCount(), before - 1) << "no longer an open window";
    EXPECT_FALSE(w->isVisible());
    // The object still exists, as its deletion is deferred. A second close must not raise the
    // event again.
    w->close();
    EXPECT_EQ(journal.count(QStringLiteral("Close")), 1) << "closed once";
    // Runs the deferred deletion now instead of in a later event loop. From here on w dangles and
    // just the guards may be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "a closed window is discarded";
    EXPECT_TRUE(wait.isNull() && refresh.isNull());
}

TEST_F(Windows, AWindowClosedWhileWaitingForItsGeometryLeavesNothingBehind) {
    Debugging(true);
    // A clock set by hand lets the test pass the time-out with one call instead of sleeping
    // through it.
    auto clock = std::make_shared<FakeClock>(1e9);
    Framework::ScopedClock useClock(clock);
    TestWindow* w = Made();
    // Kept after closing, so a timer still running would reach it.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->resize(200, 100);
    w->Show();
    // Set after showing, so the window has a real top. The request for 40 further down then cannot
    // be met and the wait stays pending.
    w->refuseTop = true;
    w->PositionWindowStrVDL(QString::number(w->Top() + 40), QString(), QString(), QString());
    QPointer<TimerWindowResizeWait> wait = w->WaitTimer();
    QPointer<TimerWindowResizeRefresh> refresh = w->RefreshTimer();
    ASSERT_TRUE(wait->isActive());
    Pump(20);
    // Shows that the wait is still open before the close. If it had finished already, the checks
    // after closing would prove nothing.
    ASSERT_FALSE(journal.contains(QStringLiteral("PositioningComplete")));
    w->close();
    clock->Advance(10e6);  // long past the wait's time-out
    Pump(40);
    EXPECT_FALSE(journal.contains(QStringLiteral("PositioningComplete")));
    // Debugging was switched on at the start so that an empty log carries some weight.
    EXPECT_TRUE(log.Lines().isEmpty()) << log.Lines().join(u'|').toStdString();
    EXPECT_FALSE(wait->isActive());
    EXPECT_EQ(wait->wParent, nullptr);
    EXPECT_EQ(refresh->wParent, nullptr);
    // Needed because delete-on-close was switched off above. The timers are children of the window
    // and are destroyed with it.
    delete w;
    EXPECT_TRUE(wait.isNull() && refresh.isNull()) << "the timers go with their window";
}

TEST_F(Windows, AClosedWindowIsDiscardedWithItsTimers) {
    TestWindow* w = Made();
    w->resize(200, 100);
    w->Show();
    // Asks for a move just before closing, so the window may go while its placement is still being
    // waited for. Here delete-on-close stays as it is, unlike in the test above.
    w->PositionWindowStrVDL(QString::number(w->Top() + 40), QString(), QString(), QString());
    QPointer<TimerWindowResizeWait> wait = w->WaitTimer();
    QPointer<TestWindow> guard(w);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(wait.isNull());
}

TEST_F(Windows, ACancelledCloseKeepsTheWindowOpen) {
    TestWindow* w = Made();
    // Makes Event_CancelClose answer true, which turns the close down. A refused close must leave
    // no trace: no closed flag, no Close event, and timers still tied to the window.
    w->cancelClose = true;
    w->resize(200, 100);
    w->Show();
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->bClosedForSure);
    EXPECT_FALSE(journal.contains(QStringLiteral("Close")));
    EXPECT_NE(w->WaitTimer()->wParent, nullptr);
    EXPECT_GE(WindowVDL::WindowCount(), 1);
    // The refusal is asked for afresh at each close, so the same window closes once the flag is
    // cleared.
    w->cancelClose = false;
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(w->bClosedForSure);
}

TEST_F(Windows, ShowModalReturnsWhenTheWindowCloses) {
    TestWindow* w = Made();
    w->resize(200, 100);
    QPointer<TestWindow> guard(w);
    bool wasModal = false;
    // Queued beforehand because ShowModal blocks. The callback runs inside the modal loop, the one
    // place where the modal state can be seen and the window closed.
    QTimer::singleShot(20, w, [&] {
        wasModal = QApplication::activeModalWidget() == w;
        w->close();
    });
    w->ShowModal();
    EXPECT_TRUE(wasModal);
    // Asserted rather than expected, since the next line reads the window again.
    ASSERT_FALSE(guard.isNull()) << "still there when ShowModal returns";
    EXPECT_TRUE(w->bClosedForSure);
}

TEST_F(Windows, EscapeDoesNotCloseAModalWindowAndNoButtonBecomesDefault) {
    QPushButton* button = nullptr;
    TestWindow* w = Made({}, [&](TestWindow* t) { button = MakeControl<QPushButton>(t, QStringLiteral("btnOK")); });
    w->resize(200, 100);
    bool openAfterEscape = false;
    QTimer::singleShot(20, w, [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
        QCoreApplication::sendEvent(w, &release);
        // Gives a close set off by the key time to take effect before the state is read. That
        // reading has to come before the test's own close just below.
        Pump(20);
        openAfterEscape = w->isVisible() && !w->bClosedForSure;
        w->close();
    });
    w->ShowModal();
    EXPECT_TRUE(openAfterEscape);
    // Qt turns autoDefault on for push buttons inside a QDialog, where Enter would then press
    // them. The button here must not pick that up.
    EXPECT_FALSE(button->autoDefault());
    EXPECT_FALSE(button->isDefault());
}

// --- Menu commands ---

TEST_F(Windows, MenuItemsAreEnabledByTheLaidOutBoxesOnly) {
    // All three items start disabled, so one found enabled later was enabled by the window.
    auto minimize = MenuItem("WindowMinimize", false);
    auto zoom = MenuItem("WindowZoom", false);
    auto close = MenuItem("FileClose", false);
    TestWindow* w = Made([](TestWindow* t) { t->MinimizeButton = false; });
    // Style changes later do not count: the laid-out settings do.
    w->SetHasMinimizeBoxVDL(true);
    // Starts as true, so it turns false just when the event is heard while the item is still
    // disabled.
    bool minimizeEnabledWhenHeard = true;
    w->onRaise = [&](const QString& what) {
        if (what == QLatin1String("EnableMenuItems")) minimizeEnabledWhenHeard = minimize->isEnabled();
    };
    w->Event_EnableMenuItems();
    EXPECT_FALSE(minimize->isEnabled());
    EXPECT_TRUE(zoom->isEnabled());
    EXPECT_TRUE(close->isEnabled());
    EXPECT_FALSE(minimizeEnabledWhenHeard);

    // A subclass may enable more, after the class's own work.
    w->onRaise = [&](const QString& what) {
        if (what == QLatin1String("EnableMenuItems")) minimize->setEnabled(true);
    };
    // The hook runs when the event is raised, after the window has dealt with the items, so what
    // it enables stays enabled.
    w->Event_EnableMenuItems();
    EXPECT_TRUE(minimize->isEnabled());
}

TEST_F(Windows, MenuItemsAreNeverDisabledAndMissingOnesAreSkipped) {
    TestWindow* w = Made([](TestWindow* t) {
        t->CloseBox = false;
        t->MaximizeButton = false;
    });
    // The items do not exist yet. Looking for them must not fail, and the event is still raised.
    w->Event_EnableMenuItems();
    EXPECT_TRUE(journal.contains(QStringLiteral("EnableMenuItems"))) << "no items at all";
    // Starts enabled while the window has no close box. The window has no reason to enable it, and
    // must not disable it or alter its text either.
    auto close = MenuItem("FileClose", true);
    close->setText(QStringLiteral("Close Window"));
    w->Event_EnableMenuItems();
    EXPECT_TRUE(close->isEnabled());
    EXPECT_EQ(close->text(), QStringLiteral("Close Window"));
}

TEST_F(Windows, TheMinimiseCommandMinimises) {
    TestWindow* w = Made();
    w->resize(200, 100);
    w->Show();
    // The result tells whether the command was handled here: true for a bound name, false for the
    // unbound one below.
    EXPECT_TRUE(w->HandleMenuItem(QStringLiteral("WindowMinimize")));
    EXPECT_TRUE(w->IsMinimizedVDL());
    EXPECT_FALSE(w->HandleMenuItem(QStringLiteral("HelpAbout"))) << "not bound";
}

// --- Floating windows ---

TEST_F(Windows, ShowingModallyWithinHidesTheFloatingWindowsUntilItCloses) {
    TestWindow* back = Floater(WindowStyle::FrameFloating);
    TestWindow* front = Floater(WindowStyle::FrameGlobalFloating);
    TestWindow* parent = Made();
    parent->resize(300, 200);
    parent->Show();
    TestWindow* sheet = Made([](TestWindow* t) { t->Frame = WindowStyle::FrameSheet; });
    sheet->resize(200, 100);

    QStringList hidden;
    // Which floater goes first: the one further back in the window list.
    auto indexOf = [](WindowVDL* w) {
        // Gives the position in the list of open windows, or -1 for a window that is not in it.
        for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i)
            if (WindowVDL::Window(i) == w) return i;
        return -1;
    };
    // Index 0 is the frontmost window, so a larger index is further back. With back at 1 and front
    // at 0, back is expected to hide first. The order is read from the list rather than assumed,
    // and before anything is hidden.
    const bool backIsFurther = indexOf(back) > indexOf(front);
    struct HideNote : QObject {
        QStringList* list;
        bool eventFilter(QObject* o, QEvent* e) override {
            // Adds the name at the moment of hiding, so the list keeps the order and not just the
            // fact.
            if (e->type() == QEvent::Hide) list->append(o->objectName());
            return false;
        }
    } note;
    note.list = &hidden;
    back->installEventFilter(&note);
    front->installEventFilter(&note);

    bool hiddenWhileUp = false;
    bool blocked = false;
    // ShowModalWithin blocks until the sheet closes, so the state while it is up has to be sampled
    // from a timer.
    QTimer::singleShot(20, sheet, [&] {
        hiddenWhileUp = !back->isVisible() && !front->isVisible();
        // Window modality blocks the parent and not the whole program, which is why the sheet must
        // also have become the parent's child.
        blocked = QApplication::activeModalWidget() == sheet && sheet->windowModality() == Qt::WindowModal &&
                  sheet->parentWidget() == parent;
        sheet->close();
    });
    sheet->ShowModalWithin(parent);
    EXPECT_TRUE(hiddenWhileUp);
    EXPECT_TRUE(blocked);
    // The flag is still set after the close, which has already brought the floaters back.
    EXPECT_TRUE(sheet->HasHiddenFloaters);
    const QStringList expected = backIsFurther ? QStringList{back->objectName(), front->objectName()}
                                               : QStringList{front->objectName(), back->objectName()};
    EXPECT_EQ(hidden, expected) << "the higher index first";
    EXPECT_TRUE(back->isVisible()) << "back when the sheet closed";
    EXPECT_TRUE(front->isVisible());
    EXPECT_TRUE(parent->isVisible());
    // The note and the list it writes to are locals of this test, so later hides of the floaters
    // must not be reported to them.
    back->removeEventFilter(&note);
    front->removeEventFilter(&note);
}

TEST_F(Windows, AFloaterAlreadyHiddenComesBackToo) {
    TestWindow* floater = Floater(WindowStyle::FrameFloating);
    // Hidden by the test and not by the sheet. Closing the sheet shows it all the same, so the
    // earlier visibility is not remembered.
    floater->hide();
    TestWindow* parent = Made();
    parent->resize(300, 200);
    parent->Show();
    TestWindow* sheet = Made();
    QTimer::singleShot(10, sheet, [&] { sheet->close(); });
    sheet->ShowModalWithin(parent);
    EXPECT_TRUE(floater->isVisible());
}

TEST_F(Windows, AWindowThatHidNothingShowsNothingWhenItCloses) {
    TestWindow* floater = Floater(WindowStyle::FrameFloating);
    floater->hide();
    TestWindow* other = Made();
    other->resize(200, 100);
    // A plain Show hides no floaters, so this window's close has none to bring back and the
    // floater stays as the test left it.
    other->Show();
    other->close();
    EXPECT_FALSE(floater->isVisible());
}

TEST_F(Windows, ShowWithinCanLeaveTheFloatersAlone) {
    TestWindow* floater = Floater(WindowStyle::FrameGlobalFloating);
    TestWindow* parent = Made();
    parent->resize(300, 200);
    parent->Show();
    TestWindow* sheet = Made();
    // Has to be set before ShowWithin, which decides about the floaters when called.
    sheet->HideFloatersWhenShowWithin = false;
    sheet->ShowWithin(parent, 0);
    EXPECT_TRUE(sheet->isVisible()) << "returns at once, shown";
    EXPECT_TRUE(floater->isVisible());
    EXPECT_FALSE(sheet->HasHiddenFloaters);
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);

    // The same parent and floater with the flag left at its default of true. The floater now
    // hides, so the result above was due to the flag.
    TestWindow* hiding = Made();
    hiding->ShowWithin(parent, 0);
    EXPECT_FALSE(floater->isVisible());
    EXPECT_TRUE(hiding->HasHiddenFloaters);
    hiding->close();
    EXPECT_TRUE(floater->isVisible());
}

TEST_F(Windows, ShowingWithinNoWindowFailsAfterHidingTheFloaters) {
    TestWindow* floater = Floater(WindowStyle::FrameFloating);
    TestWindow* sheet = Made();
    // The floaters are hidden before the missing parent is noticed. After the exception the sheet
    // is not shown, yet the floater is hidden.
    EXPECT_THROW(sheet->ShowWithin(nullptr, 0), Framework::NilObjectException);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(floater->isVisible()) << "the hiding came first";
    TestWindow* modal = Made();
    EXPECT_THROW(modal->ShowModalWithin(nullptr), Framework::NilObjectException);
    EXPECT_FALSE(modal->isVisible());
    // The floater was already hidden by the first attempt, so the flag does not depend on finding
    // a visible one.
    EXPECT_TRUE(modal->HasHiddenFloaters);
}

// --- The list of open windows ---

TEST_F(Windows, OpenWindowsFrontFirstEachWithItsOwnHandle) {
    TestWindow* a = Made();
    TestWindow* b = Made();
    // Handles grow with each window made, so the later window has the larger one.
    EXPECT_GT(b->Handle(), a->Handle());
    EXPECT_EQ(WindowVDL::Window(0), b) << "the newest in front";
    a->resize(100, 100);
    a->Show();
    EXPECT_EQ(WindowVDL::Window(0), a) << "shown, so in front";
    // Activation alone reorders the list: b has not been shown at this point.
    b->Activation(true);
    EXPECT_EQ(WindowVDL::Window(0), b) << "activated, so in front";
    const std::int32_t count = WindowVDL::WindowCount();
    // Read before closing, because a closed window is deleted later and must not be asked for its
    // handle then.
    const std::int32_t handleOfA = a->Handle();
    a->close();
    EXPECT_EQ(WindowVDL::WindowCount(), count - 1);
    TestWindow* c = Made();
    EXPECT_GT(c->Handle(), handleOfA) << "handles are never given again";
    // The valid indexes end at the count minus one. The index just past them gives null instead of
    // failing.
    EXPECT_EQ(WindowVDL::Window(WindowVDL::WindowCount()), nullptr);
}

} // namespace
