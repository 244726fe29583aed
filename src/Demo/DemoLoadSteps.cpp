// The progress of a demo start, as the window shows it while it loads.
#include "Demo/Demo.h"

void Demo::PlanLoadSteps(int sceneEntries, int renderEntries)
{
    loadStepsTotal = loadStepsDone + sceneEntries + 2 * renderEntries + 1;
}

bool Demo::LoadStepDone()
{
    ++loadStepsDone;
    if (loadProgress && !loadStopped && !loadProgress(loadStepsDone, loadStepsTotal))
        loadStopped = true;
    return !loadStopped;
}

// Steps skipped on the way (a script limit, a stop) are not waited for: the
// last report says the start is over.
void Demo::FinishLoadSteps()
{
    loadStepsDone = loadStepsTotal - 1;
    LoadStepDone();
    loadProgress = nullptr;
}
