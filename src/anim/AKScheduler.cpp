// The scheduler: the process's list of tasks, its shared timer and the tick.
#include <QCoreApplication>
#include <cstddef>

#include "anim/AKCore.h"
#include "anim/AKMoveTask.h"
#include "anim/AKTask.h"
#include "anim/AKTimer.h"
#include "platform/app/Exceptions.h"
#include "platform/app/ProcessState.h"
#include "platform/system/Clock.h"

namespace AKCore {
namespace {

struct SchedulerState {
    std::vector<std::shared_ptr<AKTask>> Tasks;
    std::shared_ptr<AKTimer> AnimTimer;
    std::int32_t FPS = 32;
};

SchedulerState& State() { return Framework::ProcessState::Get<SchedulerState>(); }

// Whether the task is listed or waits in a listed task's chain.
bool Queued(const AKTask* task) {
    for (const std::shared_ptr<AKTask>& listed : State().Tasks) {
        for (const AKTask* t = listed.get(); t; t = t->NextTask().get()) {
            if (t == task) return true;
        }
    }
    return false;
}

std::shared_ptr<AKTimer> MakeTimer() {
    // A timer may be released by its own tick, from inside its own signal:
    // it is switched off at once and deleted once that has returned.
    return std::shared_ptr<AKTimer>(new AKTimer, [](AKTimer* timer) {
        timer->stop();
        if (QCoreApplication::instance()) {
            timer->deleteLater();
        } else {
            delete timer;
        }
    });
}

// One tick of the timer.
void Tick() {
    SchedulerState& s = State();
    const std::shared_ptr<AKTimer> timer = s.AnimTimer;
    std::vector<std::shared_ptr<AKTask>>& tasks = s.Tasks;

    // In-between frames, in list order, each behind the task's own gate.
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const std::shared_ptr<AKTask> task = tasks[i];
        if (!task->HasStarted()) task->Start();
        const double period = FramePeriod();
        if (Framework::Microseconds() - task->LastFrameTime >= period) {
            task->Perform(false);
            task->LastFrameTime = Framework::Microseconds();
        }
    }

    // Completions, from the end of the list as it stands now, so a task run
    // from a callback waits for the next tick.
    for (std::size_t n = tasks.size(); n-- > 0;) {
        if (n >= tasks.size()) continue; // a nested tick has shortened the list
        const std::shared_ptr<AKTask> task = tasks[n];
        if (!task->HasCompleted()) continue;
        task->Perform(true);
        tasks.erase(tasks.begin() + static_cast<std::ptrdiff_t>(n));
        if (const std::shared_ptr<AKTask> next = task->NextTask()) Run(next);
        if (task->OnCompleteAction) task->OnCompleteAction(task);
    }

    if (tasks.empty() && s.AnimTimer) Stop();
}

} // namespace

std::int32_t FPS() { return State().FPS; }

double FramePeriod() { return 1000000.0 / State().FPS; }

void Start() {
    SchedulerState& s = State();
    if (s.AnimTimer) return;
    s.AnimTimer = MakeTimer();
    s.AnimTimer->SetPeriod(10);
    s.AnimTimer->SetMode(2);
}

void Stop() {
    SchedulerState& s = State();
    if (!s.AnimTimer) throw Framework::NilObjectException();
    s.AnimTimer->SetMode(0);
    s.AnimTimer.reset();
}

void Run(const std::shared_ptr<AKTask>& task) {
    if (!task) throw Framework::NilObjectException();
    if (Queued(task.get())) return;
    SchedulerState& s = State();
    if (!s.AnimTimer) Start();
    for (std::size_t i = 0; i < s.Tasks.size(); ++i) {
        if (s.Tasks[i]->Item() == task->Item()) {
            s.Tasks[i]->SetNextTask(task);
            return;
        }
    }
    s.Tasks.push_back(task);
}

std::shared_ptr<AKMoveTask> NewMoveTask(QWidget* window) { return std::make_shared<AKMoveTask>(window); }

void Animate(QWidget* window, const AKRect& target, double seconds, std::int32_t easingMethod) {
    if (!window) throw Framework::NilObjectException();
    const std::shared_ptr<AKMoveTask> task = NewMoveTask(window);
    task->Duration = seconds;
    task->NewRect = target;
    task->EasingMethod = easingMethod;
    Run(task);
}

const std::vector<std::shared_ptr<AKTask>>& Tasks() { return State().Tasks; }

std::shared_ptr<AKTimer> AnimTimer() { return State().AnimTimer; }

} // namespace AKCore

void AKTimer::Event_Action() { AKCore::Tick(); }
