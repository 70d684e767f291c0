#pragma once
// The animation kit's rectangle, the bounds of windows and controls as such
// a rectangle, and the scheduler: one list of running tasks for the process
// and one shared 10-millisecond timer that exists only while tasks are
// listed. Nothing in the game starts the kit.
//
// Times are read from the framework's microsecond clock
// (Framework::Microseconds), so a test that installs a clock of its own
// steps the tasks by hand, and fires the timer by calling the Event_Action
// of AnimTimer().
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class AKTask;
class AKMoveTask;
class AKTimer;

namespace AKCore {

// Bounds in the framework's coordinates: a window's content area on the
// screen, a control's within its window.
struct AKRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    friend bool operator==(const AKRect&, const AKRect&) = default;
};

// Called with the finished task.
using AKCompletionDelegate = std::function<void(const std::shared_ptr<AKTask>& task)>;

// A window's or control's Left, Top, Width and Height. A nil object raises
// Framework::NilObjectException.
AKRect AKBounds(const QWidget* item);
// Sets Width, Height, Top and Left, in this order: the size first, then the
// position. A widget of fixed size keeps a fixed size, at the new value.
void AKBounds(QWidget* item, const AKRect& bounds);

AKRect CreateRect(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

// --- The scheduler ---

// Frames a second of every task.
std::int32_t FPS();
// Microseconds between two in-between frames of a task.
double FramePeriod();

// Makes the timer (10 ms, repeating) when there is none.
void Start();
// Switches the timer off and releases it; with no timer, raises
// Framework::NilObjectException.
void Stop();

// Queues a task: behind the listed task of the same item, else at the end
// of the list. Its first tick starts it. A task that is already listed or
// waiting in a listed task's chain is left where it is: running it twice
// would chain it behind itself and the timer would never stop.
void Run(const std::shared_ptr<AKTask>& task);

// A move task for the window, targeting its bounds now, duration and
// easing 0; not run.
std::shared_ptr<AKMoveTask> NewMoveTask(QWidget* window);
// Runs a move task of the window to the target over seconds along the
// easing curve. A nil window raises before anything is made.
void Animate(QWidget* window, const AKRect& target, double seconds, std::int32_t easingMethod);

// The listed tasks, in the order in which they were run.
const std::vector<std::shared_ptr<AKTask>>& Tasks();
// The shared timer, or none while the scheduler is idle.
std::shared_ptr<AKTimer> AnimTimer();

} // namespace AKCore
