// The views' start-up, shutdown and frame in the order the game runs them,
// for the tools and tests until the whole agent-view interface is built.
#include "Ov/AgentView/Api/AgentView.h"

#include "AvAnimData.h"
#include "AvChar.h"
#include "AvCharEmote.h"
#include "AvCharVoice.h"
#include "AvGadget.h"
#include "AvGhost.h"
#include "AvManager.h"
#include "AvMapCache.h"
#include "AvProj.h"
#include "AvShadow.h"
#include "AvSound.h"
#include "AvStreak.h"
#include "AvTrigger.h"

#include "Base/Rtl/RtlHandle.h"
#include "Ov/Composite/Api/Composite.h"

void AvModuleInit()
{
    ManagerInitialize();
    AvMapInitialize();
    AvShadowInit();
    AvCharInitialize();
    AvSoundInit();
    AvTriggerReset();
}

void AvModuleShutdown()
{
    // The agents' views go first, as when the simulation clears its agents:
    // what follows frees what they still hold.
    ManagerShutdown();
    AvGadgetShutdown();
    AvItemShutdown();
    AvCharEmoteShutdown();
    AvGhostShutdown();
    AvStreakShutdown();
    AvProjShutdown();
    AvSoundShutdown();
    AvTriggerShutdown();
    AvCharShutdown();
    AvCharAnimShutdown();
    AvShadowShutdown();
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
        AvCharPollPendingGhosts();
        AvTriggerAdvance(elapsed);
        ManagerUpdate(elapsed);
        AvShadowFinishTransitions();
    }
    // Bodies changed this frame are rebuilt once, before they are drawn.
    CompositePollPending();
    AvShadowUpdateProximity(elapsed, ManagerGetViewAgent());
    TGrowArray<HGrModel> lent;
    AvGhostUpdateAll(elapsed, &lent);
    AppendReferenced(&lent, models);
    ManagerCollectModels(elapsed, models);
    AvProjUpdateAll(elapsed, &lent);
    AvStreakUpdateAll(elapsed, &lent);
    AppendReferenced(&lent, models);
}
