#pragma once
// The report thread: gathers the system profile of a report away from the
// main thread. It first asks the report form to show its waiting page
// (RequestGUIUpdate, forced) and waits until the form's timer has served
// that request; then, when ObtainProfile is set, it builds the detailed
// profile into SystemProfileResult. The owner reads the result once the
// thread no longer runs; a kill ends it at its next wait and stores nothing.
#include <QString>
#include <atomic>

#include "reporter/SystemProfile.h"
#include "support/ThreadVDL.h"

class ThreadSystemReport : public ThreadVDL {
public:
    // The main thread's part of the profile, taken by the owner.
    explicit ThreadSystemReport(BugReporter::MainThreadFacts mainThread = {});

    ThreadShared<QString> SystemProfileResult;
    std::atomic<bool> ObtainProfile{false};

protected:
    void Event_Run() override;

private:
    BugReporter::MainThreadFacts mMainThread;
};
