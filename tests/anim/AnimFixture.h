#pragma once
// A hand-driven clock and a shown window holding a panel with a button in
// it, for the tasks and the scheduler.
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "anim/AKCore.h"
#include "anim/AKMoveTask.h"
#include "harness/FakeClock.h"
#include "platform/system/Clock.h"

namespace AKCore {
inline void PrintTo(const AKRect& r, std::ostream* os) {
    *os << "{Left " << r.Left << ", Top " << r.Top << ", Width " << r.Width << ", Height " << r.Height << "}";
}
} // namespace AKCore

// A move task that can be given any item.
class AnyItemMoveTask : public AKMoveTask {
public:
    using AKMoveTask::AKMoveTask;
    using AKMoveTask::SetItem;
};

class AnimFixture : public testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 120, 400, 300);
        panel = new QWidget(window.get());
        panel->setGeometry(30, 40, 300, 200);
        button = new QPushButton(QStringLiteral("Go"), panel);
        button->setGeometry(5, 6, 80, 24);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Let the window system's first answers arrive before anything moves.
        Settle();
    }

    // Processes events for a moment.
    static void Settle() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 50) QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Processes events until the condition holds, for at most ms
    // milliseconds; answers whether it held.
    template <typename F> static bool ProcessUntil(F&& condition, int ms) {
        QElapsedTimer t;
        t.start();
        while (!condition() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(10'000'000);
    Framework::ScopedClock scopedClock{clock};
    std::unique_ptr<QWidget> window;
    QWidget* panel = nullptr;
    QPushButton* button = nullptr;
};
