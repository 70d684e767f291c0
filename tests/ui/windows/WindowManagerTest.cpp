// Windows under a real window manager: frames, activation, minimising,
// maximising and bringing the application forward.
#include <QGuiApplication>
#include <QScreen>

#include "QtPrinters.h"
#include "WindowTestFixture.h"
#include "harness/Stacking.h"
#include "harness/WindowManager.h"
#include "support/GlobalMethods.h"

namespace {

WindowManagerEnvironment* const kWindowManager =
    static_cast<WindowManagerEnvironment*>(::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment));

class Managed : public Windows {
protected:
    void SetUp() override {
        Windows::SetUp();
        ASSERT_TRUE(kWindowManager->Running()) << "no window manager (openbox, from scripts/deps)";
        available = QGuiApplication::primaryScreen()->availableGeometry();
        screen = QGuiApplication::primaryScreen()->geometry();
    }
    // A shown window, framed by the window manager.
    TestWindow* Framed(const QRect& geometry) {
        TestWindow* w = Made();
        w->setGeometry(geometry);
        w->Show();
        EXPECT_TRUE(WaitExposed(w));
        EXPECT_TRUE(WaitFor([w] { return w->GetWindowFrameHeight() > 0; }));
        Pump(50);
        journal.clear();
        return w;
    }
    QRect available;
    QRect screen;
};

TEST_F(Managed, TheFrameHeightIsTheTitleBarAndBorders) {
    TestWindow* w = Framed(QRect(100, 300, 300, 200));
    EXPECT_EQ(w->GetWindowFrameHeight(), w->frameGeometry().height() - w->geometry().height());
    EXPECT_GE(w->GetWindowFrameHeight(), 10) << "a title bar";
}

TEST_F(Managed, NoWindowGoesHigherThanItsTitleBarAllows) {
    TestWindow* w = Framed(QRect(100, 300, 300, 200));
    const int frame = w->GetWindowFrameHeight();
    w->PositionWindowStrVDL(QStringLiteral("0"), QStringLiteral("100"), QString(), QString());
    ASSERT_TRUE(WaitFor([&] { return journal.contains(QStringLiteral("PositioningComplete")); }, 7000));
    EXPECT_EQ(w->Top(), frame);
    EXPECT_GE(w->frameGeometry().top(), screen.top()) << "the title bar is on the screen";
}

TEST_F(Managed, CentringAllowsForTheFrame) {
    TestWindow* w = Framed(QRect(10, 10, 400, 300));
    const int frame = w->GetWindowFrameHeight();
    w->SetWindowCenterVDL();
    const int top = screen.top() + static_cast<int>((available.height() - 300 - frame) / 3.0 + frame);
    const int left = screen.left() + screen.width() / 2 - 200;
    EXPECT_TRUE(WaitFor([&] { return w->Top() == top && w->Left() == left; }))
        << "at " << w->Left() << "," << w->Top() << ", wanted " << left << "," << top;
}

TEST_F(Managed, ActivationFollowsTheWindowSystem) {
    TestWindow* a = Framed(QRect(50, 100, 250, 150));
    TestWindow* b = Framed(QRect(400, 100, 250, 150));
    a->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return a->IsActive && !b->IsActive; }));
    EXPECT_EQ(WindowVDL::Window(0), a);
    b->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return b->IsActive && !a->IsActive; }));
    EXPECT_EQ(WindowVDL::Window(0), b);
    EXPECT_TRUE(journal.contains(QStringLiteral("Deactivate")));
}

TEST_F(Managed, MinimisingAndRestoring) {
    TestWindow* w = Framed(QRect(100, 100, 300, 200));
    EXPECT_FALSE(w->IsMinimizedVDL());
    EXPECT_TRUE(w->HandleMenuItem(QStringLiteral("WindowMinimize")));
    ASSERT_TRUE(WaitFor([&] { return w->IsMinimizedVDL() && !w->windowHandle()->isExposed(); }));
    w->showNormal();
    ASSERT_TRUE(WaitFor([&] { return !w->IsMinimizedVDL() && w->windowHandle()->isExposed(); }));
    EXPECT_TRUE(journal.contains(QStringLiteral("Restore")));
    EXPECT_FALSE(w->IsMaximizedVDL);
}

TEST_F(Managed, ZoomFillsTheScreenAndRestoresThePlace) {
    TestWindow* w = Framed(QRect(100, 120, 300, 200));
    const QRect before = w->geometry();
    EXPECT_TRUE(w->HandleMenuItem(QStringLiteral("WindowZoom")));
    EXPECT_TRUE(w->IsMaximizedVDL);
    ASSERT_TRUE(WaitFor([&] { return w->Width() > available.width() / 2 && w->Height() > available.height() / 2; }));
    EXPECT_TRUE(journal.contains(QStringLiteral("Maximize")));
    EXPECT_TRUE(journal.contains(QStringLiteral("Resizing"))) << "the window manager resized it";
    journal.clear();
    EXPECT_TRUE(w->HandleMenuItem(QStringLiteral("WindowZoom")));
    ASSERT_TRUE(WaitFor([&] { return w->geometry() == before; }));
    EXPECT_FALSE(w->IsMaximizedVDL);
    EXPECT_TRUE(journal.contains(QStringLiteral("Restore")));
}

TEST_F(Managed, ShowingAMinimisedWindowBringsItBack) {
    TestWindow* w = Framed(QRect(100, 100, 300, 200));
    w->MinimizeVDL();
    ASSERT_TRUE(WaitFor([&] { return w->IsMinimizedVDL() && !w->windowHandle()->isExposed(); }));
    w->Show(true);
    EXPECT_TRUE(WaitFor([&] { return !w->IsMinimizedVDL() && w->windowHandle()->isExposed() && w->IsActive; }));
}

TEST_F(Managed, BringingTheApplicationForwardKeepsTheFrontWindowActive) {
    TestWindow* back = Framed(QRect(50, 100, 250, 150));
    TestWindow* front = Framed(QRect(400, 100, 250, 150));
    TestWindow* minimised = Framed(QRect(700, 100, 250, 150));
    minimised->MinimizeVDL();
    ASSERT_TRUE(WaitFor([&] { return !minimised->windowHandle()->isExposed(); }));
    front->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return front->IsActive; }));
    // The back window raised over the front one, which keeps the focus: the
    // front window coming over it again shows that the window manager has
    // taken the bringing forward in. The raise is asked again while it has
    // not come: on a busy machine the window manager now and then passes
    // over one asked just after an activation.
    QElapsedTimer asked;
    ASSERT_TRUE(WaitFor([&] {
        if (Stacking::Above(back->winId(), front->winId())) return true;
        if (!asked.isValid() || asked.elapsed() > 1000) {
            back->raise();
            asked.start();
        }
        return false;
    }));
    ASSERT_TRUE(front->IsActive);
    GlobalMethods::BringAllWindowsToFront();
    ASSERT_TRUE(WaitFor([&] { return Stacking::Above(front->winId(), back->winId()); }))
        << "the front window stayed under the back one";
    EXPECT_TRUE(WaitFor([&] { return front->IsActive && !back->IsActive && Stacking::Active() == front->winId(); }));
    EXPECT_TRUE(back->isVisible() && back->windowHandle()->isExposed());
    EXPECT_TRUE(minimised->IsMinimizedVDL()) << "minimised windows stay so";
}

// Bring All to Front, asked while another program is in front: every
// window of the program comes over it.
TEST_F(Managed, BringingTheApplicationForwardRaisesItsWindowsOverAnotherProgram) {
    TestWindow* back = Framed(QRect(200, 200, 300, 200));
    TestWindow* front = Framed(QRect(400, 300, 300, 200));
    Stacking::OtherProgram other(QRect(100, 100, 800, 600));
    const quint64 otherWindow = other.ActiveWindow();
    ASSERT_NE(otherWindow, 0u);
    ASSERT_TRUE(Stacking::Above(otherWindow, front->winId()));
    GlobalMethods::BringAllWindowsToFront();
    EXPECT_TRUE(WaitFor([&] {
        return Stacking::Above(back->winId(), otherWindow) && Stacking::Above(front->winId(), otherWindow);
    })) << "the program stays behind the other one";
}

// --- Windows over a full-screen window ---

class OverFullScreen : public Managed {
protected:
    // A full-screen window of the program, on the screen and active.
    TestWindow* FullScreenWindow() {
        TestWindow* w = Made([](TestWindow* t) { t->FullScreen = true; });
        w->setWindowState(Qt::WindowFullScreen);
        w->Show();
        EXPECT_TRUE(WaitExposed(w));
        EXPECT_TRUE(WaitFor([&] { return w->geometry() == screen && w->IsActive; }));
        return w;
    }
    TestWindow* Dialog() {
        TestWindow* w = Made([](TestWindow* t) {
            t->MinimizeButton = false;
            t->MaximizeButton = false;
        });
        w->setGeometry(200, 200, 300, 200);
        w->Show();
        EXPECT_TRUE(WaitExposed(w));
        return w;
    }
    // Made the active window by the window manager. Asked again until that
    // is done: a request that comes while it still settles a window it has
    // just mapped is let go.
    static bool Activated(TestWindow* w) {
        return WaitFor([&] {
            if (Stacking::Active() == w->winId()) return true;
            w->activateWindow();
            return false;
        });
    }
    // The full-screen window made active again (a click on it would do the
    // same), then whether the window manager keeps the dialog above it. The
    // dialog is activated first, so that at least one of the two is a change
    // the window manager makes after all the dialog's own requests.
    static bool StaysAbove(TestWindow* dialog, TestWindow* full) {
        return Activated(dialog) && Activated(full) &&
               WaitFor([&] { return Stacking::Above(dialog->winId(), full->winId()); }, 2000);
    }
};

TEST_F(OverFullScreen, AWindowShownOverAFullScreenWindowStaysAboveItWhenThatIsActivated) {
    TestWindow* full = FullScreenWindow();
    TestWindow* dialog = Dialog();
    EXPECT_EQ(dialog->OwnerVDL(), full);
    EXPECT_EQ(full->OwnerVDL(), nullptr);
    EXPECT_EQ(dialog->windowHandle()->transientParent(), full->windowHandle());
    EXPECT_TRUE(dialog->HasCloseBoxVDL()) << "its title bar as laid out";
    EXPECT_TRUE(StaysAbove(dialog, full));
    EXPECT_TRUE(WaitFor([&] { return dialog->windowHandle()->isExposed(); }));
}

TEST_F(OverFullScreen, WhenItsFullScreenWindowClosesTheNextOneTakesItsPlace) {
    TestWindow* title = FullScreenWindow();
    TestWindow* game = FullScreenWindow();
    TestWindow* list = Dialog();
    ASSERT_EQ(list->OwnerVDL(), game) << "the front full-screen window";
    game->close();
    EXPECT_EQ(list->OwnerVDL(), title);
    ASSERT_TRUE(WaitFor([&] { return list->isVisible() && list->windowHandle()->isExposed(); }));
    EXPECT_TRUE(StaysAbove(list, title));
}

// Handed on while on the screen, a window stays managed and on the screen,
// however quickly its old full-screen window went.
TEST_F(OverFullScreen, AWindowHandedOnStaysOnTheScreen) {
    TestWindow* title = FullScreenWindow();
    TestWindow* list = Dialog();
    // The window manager is caught letting go of it only now and then.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        TestWindow* game = FullScreenWindow();
        list->Show();
        ASSERT_TRUE(Activated(list));
        ASSERT_EQ(list->OwnerVDL(), title) << "it keeps the window it came over";
        QPointer<TestWindow> second = Dialog();
        ASSERT_EQ(second->OwnerVDL(), game);
        game->close();
        ASSERT_EQ(second->OwnerVDL(), title);
        EXPECT_TRUE(Activated(second)) << "the window manager lost it";
        EXPECT_TRUE(Stacking::Order().contains(second->winId()));
        delete second.data();
    }
}

TEST_F(OverFullScreen, WithoutAFullScreenWindowAWindowStandsOnItsOwn) {
    TestWindow* alone = Dialog();
    EXPECT_EQ(alone->OwnerVDL(), nullptr);
    EXPECT_EQ(alone->windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(alone->windowType(), Qt::Window);
}

} // namespace
