// The views' start-up, shutdown and frame in the order the game runs them,
// for the tools and tests until the whole agent-view interface is built.
#include "Ov/AgentView/AgentView.h"

#include "AvAnimData.h"
#include "AvChar.h"
#include "AvGhost.h"
#include "AvManager.h"
#include "AvMapCache.h"
#include "AvTrigger.h"

#include "Base/Rtl/RtlHandle.h"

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

namespace {

// The ghosts, projectiles and streaks lend their graphics models for the
// frame; the caller gets its own reference on each, as on the views'.
void AppendReferenced(TGrowArray<HGrModel>* lent, TGrowArray<HGrModel>* models)
{
    for (HGrModel model : *lent)
        models->Add(HandleDuplicate(model));
    lent->SetCount(0);
}

}  // namespace

void AvFrameStep(float elapsed, TGrowArray<HandleRec*>* models)
{
    // A frame of no time steps nothing; its models are still drawn.
    if (elapsed != 0.0f) {
        AvTriggerAdvance(elapsed);
        ManagerUpdate(elapsed);
    }
    TGrowArray<HGrModel> lent;
    AvGhostUpdateAll(elapsed, &lent);
    AppendReferenced(&lent, models);
    ManagerCollectModels(elapsed, models);
    if (AvProjUpdateAll)
        AvProjUpdateAll(elapsed, &lent);
    if (AvStreakUpdateAll)
        AvStreakUpdateAll(elapsed, &lent);
    AppendReferenced(&lent, models);
}
