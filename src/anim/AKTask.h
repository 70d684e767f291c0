#pragma once
// A task that animates one item over time, with the tasks chained behind
// it. The scheduler (AKCore::Run) starts it at its first tick, gives it
// in-between frames (Perform(false)) and, once HasCompleted, its final frame
// (Perform(true)); then it runs the next task and calls OnCompleteAction.
//
// Tasks are shared: hold them in std::shared_ptr. The item is any QObject;
// the task names it weakly, since Qt parents own widgets: an item destroyed
// during an animation reads as none.
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>

#include "anim/AKCore.h"

class AKTask {
public:
    AKTask() = default;
    virtual ~AKTask() = default;
    AKTask(const AKTask&) = delete;
    AKTask& operator=(const AKTask&) = delete;

    // Records the clock's reading as the start time, then raises Started.
    virtual void Start();
    // The clock's reading at Start; 0 until then.
    virtual double StartTime() const;
    // Microseconds since Start (the clock's reading itself before it).
    virtual double RunTime() const;
    virtual bool HasStarted() const;

    // Appends the task at the end of this task's chain. Assigning none
    // changes nothing, nor does a task that is already in the chain or one
    // whose own chain leads back here (a chain never loops).
    virtual void SetNextTask(const std::shared_ptr<AKTask>& task);
    virtual std::shared_ptr<AKTask> NextTask() const;
    virtual QObject* Item() const;

    // One frame: in-between when isFinal is false, the last when true.
    // Subclasses supply it; this one raises Framework::NilObjectException.
    virtual void Perform(bool isFinal);
    // Whether the task has come to its end. Subclasses supply it; this one
    // raises Framework::NilObjectException.
    virtual bool HasCompleted() const;

    virtual std::int32_t UniqueID() const;
    // Gives the task its identifier: 1 followed by nine random digits.
    virtual void Constructor();

    // The clock's reading after the latest in-between frame; 0 until the
    // first. Only the scheduler writes it.
    double LastFrameTime = 0;
    AKCore::AKCompletionDelegate OnCompleteAction;

protected:
    // For the constructors of subclasses: a nil item raises
    // Framework::NilObjectException and keeps the item as it was.
    virtual void SetItem(QObject* item);
    // The Started event: Start raises it after recording the start time.
    virtual void Event_Started() {}

private:
    // A random integer from low to high, both included, from the tasks'
    // own generator.
    static std::int32_t Rand(std::int32_t low, std::int32_t high);

    double pStartTime = 0;
    std::shared_ptr<AKTask> pNextTask;
    QPointer<QObject> pItem;
    std::int32_t mIdentifier = 0;
};
