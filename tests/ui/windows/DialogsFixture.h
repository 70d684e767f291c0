#pragma once
// The standard dialogs on the display: the window work of the app-wide
// commands done by the real dialogs, keys delivered through the window
// system interface (as a key press from the keyboard reaches the window,
// modal blocking and shortcuts included), and every window a test left
// open closed after it.
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <memory>

#include "TestWindows.h"
#include "WindowsFixture.h"
#include "support/GlobalMethods.h"
#include "ui/windows/WindowVDL.h"
#include "ui/windows/wndMsgBox.h"

class Dialogs : public WindowsFixture {
protected:
    void SetUp() override {
        WindowsFixture::SetUp();
        GlobalMethods::SetWindowCommands(std::make_unique<StandardWindowCommands>());
    }
    void TearDown() override {
        while (WindowVDL* w = WindowVDL::Window(0)) delete w;
        WindowsFixture::TearDown();
    }

    // The open windows of a class, the front one first.
    template <class W> static QList<W*> Open() {
        QList<W*> found;
        for (std::int32_t i = 0; i < WindowVDL::WindowCount(); ++i) {
            if (auto* w = qobject_cast<W*>(WindowVDL::Window(i))) found.append(w);
        }
        return found;
    }

    // A key pressed and released on the window's keyboard focus.
    static void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window->window()->windowHandle(), key, modifiers);
    }

    // Runs call, which shows a window and returns once it has closed. As
    // soon as the window that find gives is on the screen, act is given it.
    // A window still open after a few seconds is closed so the test ends;
    // the answer is then false, as it is when act never ran.
    template <class W>
    static bool WhileShown(const std::function<void()>& call, const std::function<W*()>& find,
                           const std::function<void(W*)>& act) {
        bool acted = false, timedOut = false;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            W* w = find();
            if (!acted && w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed()) {
                acted = true;
                act(w);
            } else if (clock.elapsed() > 5000 && w) {
                timedOut = true;
                w->close();
            }
        });
        poll.start();
        call();
        poll.stop();
        return acted && !timedOut;
    }

    // The same for the modal message box that call shows.
    static bool WithModalBox(const std::function<void()>& call, const std::function<void(wndMsgBoxModal*)>& act) {
        return WhileShown<wndMsgBoxModal>(call, [] { return Open<wndMsgBoxModal>().value(0); }, act);
    }
};
