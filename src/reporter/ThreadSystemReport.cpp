/*
 * Gathers the profile only after the form's waiting page was requested, and lets a kill take
 * effect between gathering and storing the result.
 */
#include "ThreadSystemReport.h"

#include <utility>

ThreadSystemReport::ThreadSystemReport(BugReporter::MainThreadFacts mainThread)
    : mMainThread(std::move(mainThread)) {}

void ThreadSystemReport::Event_Run() {
    RequestGUIUpdate(true);
    if (!ObtainProfile.load()) return;
    BugReporter::ProfileFacts facts = BugReporter::GatherProfileFacts(mMainThread);
    ThrowIfKilled();
    SystemProfileResult = BugReporter::FormatSystemProfile(facts, true);
}
