// The views' start-up, shutdown and frame in the order the game runs them,
// for the tools and tests until the whole agent-view interface is built.
#include "Ov/AgentView/AgentView.h"

#include "AvAnimData.h"
#include "AvChar.h"
#include "AvGhost.h"
#include "AvManager.h"
#include "AvMapCache.h"
#include "AvTrigger.h"

// The sounds, streaks and projectiles join the frame when they are built.
void AvSoundInit() __attribute__((weak));
void AvSoundShutdown() __attribute__((weak));
u32 AvStreakUpdateAll(float seconds, TGrowArray<HGrModel>* renderList) __attribute__((weak));
void AvStreakShutdown() __attribute__((weak));
u32 AvProjUpdateAll(float seconds, TGrowArray<HGrModel>* renderList) __attribute__((weak));
void AvProjShutdown() __attribute__((weak));

void AvModuleInit()
{
    ManagerInitialize();
    AvMapInitialize();
    AvCharInitialize();
    if (AvSoundInit)
        AvSoundInit();
    AvTriggerReset();
}

void AvModuleShutdown()
{
    // The agents' views go first, as when the simulation clears its agents:
    // what follows frees what they still hold.
    ManagerShutdown();
    AvGhostShutdown();
    if (AvStreakShutdown)
        AvStreakShutdown();
    if (AvProjShutdown)
        AvProjShutdown();
    if (AvSoundShutdown)
        AvSoundShutdown();
    AvTriggerShutdown();
    AvCharShutdown();
    AvCharAnimShutdown();
    AvMapShutdown();
    AvCharRecordPoolsShutdown();
}

void AvFrameStep(float elapsed, TGrowArray<HandleRec*>* models)
{
    // A frame of no time steps nothing; its models are still drawn.
    if (elapsed != 0.0f) {
        AvTriggerAdvance(elapsed);
        ManagerUpdate(elapsed);
    }
    AvGhostUpdateAll(elapsed, models);
    ManagerCollectModels(elapsed, models);
    if (AvProjUpdateAll)
        AvProjUpdateAll(elapsed, models);
    if (AvStreakUpdateAll)
        AvStreakUpdateAll(elapsed, models);
}
