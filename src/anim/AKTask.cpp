#include "AKTask.h"

#include <optional>

#include "platform/app/Exceptions.h"
#include "platform/app/ProcessState.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"

namespace {

struct TaskRandomState {
    std::optional<Framework::Random> myrandom; // made at the first draw
};

// Whether the chain that starts at from reaches to.
bool Reaches(const AKTask* from, const AKTask* to) {
    for (const AKTask* t = from; t; t = t->NextTask().get()) {
        if (t == to) return true;
    }
    return false;
}

} // namespace

void AKTask::Start() {
    pStartTime = Framework::Microseconds();
    Event_Started();
}

double AKTask::StartTime() const { return pStartTime; }

double AKTask::RunTime() const { return Framework::Microseconds() - pStartTime; }

bool AKTask::HasStarted() const { return pStartTime != 0; }

void AKTask::SetNextTask(const std::shared_ptr<AKTask>& task) {
    if (!task) return;
    if (pNextTask) {
        pNextTask->SetNextTask(task);
        return;
    }
    // This is the chain's last task: the new one would lead back to it when
    // it is this task, already follows it, or leads here itself.
    if (Reaches(task.get(), this)) return;
    pNextTask = task;
}

std::shared_ptr<AKTask> AKTask::NextTask() const { return pNextTask; }

QObject* AKTask::Item() const { return pItem.data(); }

void AKTask::SetItem(QObject* item) {
    if (!item) throw Framework::NilObjectException("AKTask must receive a non-nil item to animate.");
    pItem = item;
}

void AKTask::Perform(bool) { throw Framework::NilObjectException("Subclasses of AKTask must override the Perform method."); }

bool AKTask::HasCompleted() const {
    throw Framework::NilObjectException("Subclasses of AKTask must override the HasCompleted method.");
}

std::int32_t AKTask::UniqueID() const { return mIdentifier; }

void AKTask::Constructor() {
    // Nine digits after the 1 keep the number within 32 bits.
    std::int32_t id = 1;
    for (int digit = 0; digit < 9; ++digit) id = id * 10 + Rand(0, 9);
    mIdentifier = id;
}

std::int32_t AKTask::Rand(std::int32_t low, std::int32_t high) {
    std::optional<Framework::Random>& generator = Framework::ProcessState::Get<TaskRandomState>().myrandom;
    if (!generator) generator.emplace();
    return generator->InRange(low, high);
}
