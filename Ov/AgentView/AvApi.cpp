// The agent views' start-up, shutdown and frame in the order the game runs
// them, cinematic mode, and the camera points that fading, texts and
// picking measure from.
#include "Ov/AgentView/Api/AgentView.h"

#include <cmath>

#include "AvAnimData.h"
#include "AvChar.h"
#include "AvCharBody.h"
#include "AvCharEmote.h"
#include "AvCharQueue.h"
#include "AvCharVoice.h"
#include "AvFootprint.h"
#include "AvGadget.h"
#include "AvGhost.h"
#include "AvManager.h"
#include "AvMapCache.h"
#include "AvMusic.h"
#include "AvProj.h"
#include "AvSelect.h"
#include "AvShadow.h"
#include "AvSound.h"
#include "AvState.h"
#include "AvStreak.h"
#include "AvTrigger.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlHandle.h"
#include "Engine/Agent/Agent.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"

namespace {

struct ApiState {
    float eye[3]{};
    float target[3]{};
    float dir[3] = {1.0f, 0.0f, 0.0f};
    float dir2d[2] = {1.0f, 0.0f};
    bool started{};
    u32 savedShadowQuality{};
};

ApiState& ApiPart()
{
    return AvStateGet<ApiState>(AV_PART_API);
}

constinit AvState s_avState;

}  // namespace

AvState& IAvState()
{
    return s_avState;
}

void AvState::Clear()
{
    for (AvStatePart& part : parts) {
        if (part.data)
            part.destroy(part.data);
        part = {};
    }
}

void AvTestReset()
{
    s_avState.Clear();
}

void AvSetCamera(const float eye[3], const float target[3])
{
    ApiState& api = ApiPart();
    for (int i = 0; i < 3; ++i) {
        api.eye[i] = eye[i];
        api.target[i] = target[i];
    }
    // An eye on its target (or straight above it, for the flat direction)
    // keeps the last direction rather than dividing by zero.
    const float d[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len > 0.0f && std::isfinite(len)) {
        for (int i = 0; i < 3; ++i)
            api.dir[i] = d[i] / len;
    }
    const float len2 = std::sqrt(d[0] * d[0] + d[1] * d[1]);
    if (len2 > 0.0f && std::isfinite(len2)) {
        api.dir2d[0] = d[0] / len2;
        api.dir2d[1] = d[1] / len2;
    }
}

const float* AvGetCameraEye()
{
    return ApiPart().eye;
}

const float* AvGetCameraTarget()
{
    return ApiPart().target;
}

const float* AvGetCameraDirection()
{
    return ApiPart().dir;
}

float AvGetCameraDistance(const float point[3])
{
    ApiState& api = ApiPart();
    const float dx = point[0] - api.eye[0];
    const float dy = point[1] - api.eye[1];
    const float dz = point[2] - api.eye[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

const float* AvGetCameraDirection2d()
{
    return ApiPart().dir2d;
}

void AvCameraReset()
{
    const float zero[3] = {};
    const float ahead[3] = {1.0f, 0.0f, 0.0f};
    AvSetCamera(zero, ahead);
}

namespace {

// The ghosts, projectiles, streaks and footprints lend their graphics
// models for the frame; the caller gets its own reference on each, as on
// the views'.
void AppendReferenced(TGrowArray<HGrModel>* lent, TGrowArray<HGrModel>* models)
{
    for (HGrModel model : *lent)
        models->Add(HandleDuplicate(model));
    lent->SetCount(0);
}

}  // namespace

void AvInitialize()
{
    ManagerInitialize();
    AvMapInitialize();
    AvFootprintInit();
    AvShadowInit();
    AvCharInitialize();
    SelectInitialize();
    AvSoundInit();
    AvMusicInit();
    AvTriggerReset();
    ApiPart().started = true;
}

void AvShutdown()
{
    // The map's agents end first, so their owners drop their views, timers
    // and shots as on any destruction; without this a map entered again
    // finds the last visit's agents still holding their ids. The shots and
    // ghosts go before the views they fly from, then the views left over,
    // then what those views still held.
    AgentClearAll(1);
    AvCharEmoteShutdown();
    AvGhostShutdown();
    AvStreakShutdown();
    AvProjShutdown();
    ManagerShutdown();
    AvMusicShutdown();
    AvSoundShutdown();
    AvTriggerShutdown();
    SelectShutdown();
    AvFlagShutdown();
    AvItemShutdown();
    AvCharShutdown();
    AvMannequinShutdown();
    AvCharAnimShutdown();
    AvGadgetShutdown();
    AvShadowShutdown();
    AvFootprintShutdown();
    AvMapShutdown();
    AvCharRecordPoolsShutdown();
    ApiPart().started = false;
}

void AvResetAll()
{
    if (ApiPart().started)
        AvShutdown();
    AvInitialize();
}

void AvClearAll()
{
    if (ApiPart().started)
        AvShutdown();
}

void AvUpdate(float elapsed)
{
    if (elapsed == 0.0f)
        return;
    AvCharPollPendingGhosts();
    AvMusicUpdate(elapsed);
    AvTriggerAdvance(elapsed);
    ManagerUpdate(elapsed);
    SelectUpdate(elapsed);
    AvShadowFinishTransitions();
}

void AvRender(float elapsed, TGrowArray<HandleRec*>* models, u32* first, u32* count)
{
    // Bodies changed this frame are rebuilt once, before they are drawn.
    CompositePollPending();
    AvShadowUpdateProximity(elapsed, ManagerGetViewAgent());
    TGrowArray<HGrModel> lent;
    AvFootprintRender(&lent);
    AvGhostUpdateAll(elapsed, &lent);
    AppendReferenced(&lent, models);
    const u32 start = models->Count();
    ManagerCollectModels(elapsed, models);
    if (first)
        *first = start;
    if (count)
        *count = models->Count() - start;
    AvProjUpdateAll(elapsed, &lent);
    AvStreakUpdateAll(elapsed, &lent);
    AppendReferenced(&lent, models);
}

void AvCinematicBegin()
{
    // A nested begin keeps the quality of before the first: the end must not
    // leave the player's setting at the cinematic's.
    if (!ManagerTestMode(AV_MODE_CINEMATIC))
        ApiPart().savedShadowQuality = AvShadowGetQuality();
    ManagerSetMode(AV_MODE_CINEMATIC);
    ManagerDisable();
    AvShadowSetQuality(1);
}

void AvCinematicEnd()
{
    ManagerClearMode(AV_MODE_CINEMATIC);
    ManagerEnable();
    const u32 entries = ManagerGetTableCount();
    for (u32 agent = 1; agent < entries; ++agent) {
        if (!ManagerFindChar(agent))
            continue;
        AvAnimateEnd(agent);
        AvSetEquipHidden(agent, 0);
    }
    AvShadowSetQuality(ApiPart().savedShadowQuality);
}

int AvIsCinematic()
{
    return ManagerTestMode(AV_MODE_CINEMATIC) ? 1 : 0;
}

void AvDisable()
{
    ManagerDisable();
}

void AvEnable()
{
    ManagerEnable();
}

void AvLogSaved()
{
    LogMsgA(LOG_ERROR, "AgentView log saved to disk");
}
