// Character views: made from the character client's class record and data,
// stepped once a frame (water, queues, movement animation, fade, shown
// statistics) and collected for drawing with their animation's rate.
#include "AvChar.h"

#include <cmath>

#include "AvCharAttack.h"
#include "AvCharEmote.h"
#include "AvCharVoice.h"
#include "AvGhost.h"
#include "AvManager.h"
#include "AvMusic.h"
#include "AvSelect.h"
#include "AvSeq.h"
#include "AvShadow.h"
#include "AvState.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Composite/Api/Composite.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

// An animation step must stay below this many seconds (a machine resumed
// from sleep reports hours); longer ones are cut to the largest allowed.
constexpr float STEP_LIMIT = 10000.0f;
// Just below STEP_LIMIT, so that a cut step passes the same "less than" test that the long one
// failed.
constexpr float STEP_CLAMP = 9999.0f;
// Radians per second: the phase runs through a full turn in about 0.79 seconds.
constexpr float POINTER_BOB_RATE = 8.0f;
constexpr float TWO_PI = 6.2831853f;
// z grows downward: deeper than this below the surface is deep water.
constexpr float DEEP_WATER = 24.0f;
// StartWaterEffects picks one of these two sequences when the wake is made;
// UpdateMovementAnimation switches between them as the character sets off or stops.
constexpr u32 SEQ_WAKE_MOVING = 0x58EF8DB8;
constexpr u32 SEQ_WAKE_STILL = 0xC45A93E0;
constexpr u32 APPEARANCE_FIELD_6 = 6;
constexpr u32 MODEL_EFFECT_STATUS = 3;
// Models whose files say so cast no shadow.
constexpr u32 MODEL_FILE_FLAG_NO_SHADOW = 0x20;
constexpr u8 ALLEGIANCE_WORLD = 1;
// Allegiances run from 1 to 6. AvCharCreateView puts 0 and anything larger here.
constexpr u8 ALLEGIANCE_MAX = 6;

// The splash and wake model files by the map's water type.
struct WaterModels {
    // File id 0 means that this water type has no such model, and WaterGhost then makes nothing.
    u32 splash;
    u32 wake;
};
// Indexed by MapGetWaterKind. Type 0 has no effects at all and type 3 has a wake without a splash.
constexpr WaterModels s_waterModels[] = {{0, 0}, {43043, 42631}, {74047, 74046}, {0, 143790}};

struct CarriedItem {
    u32 item;
    u32 carrier;
};

// Module state shared by the character views. The world view is owned here: AvCharInitialize makes
// it and AvCharShutdown deletes it. The carried pairs are unordered, since removal moves the last
// one.
struct CharState {
    CAvChar* worldView = nullptr;
    float pointerPhase = 0.0f;
    TGrowArray<CarriedItem> carriedItems{};
};

CharState& CharPart()
{
    return AvStateGet<CharState>(AV_PART_CHARACTER);
}

// Removes every pair of the carrier; the last pair moves into the gap.
void DropCarriedItems(u32 carrier)
{
    CharState& chars = CharPart();
    for (u32 i = 0; i < chars.carriedItems.Count();) {
        if (chars.carriedItems[i].carrier != carrier) {
            ++i;
            continue;
        }
        // The index stays where it is, because the pair moved in has not been tested yet. Dropping
        // carrier 5 from carriers {5, 7, 5} puts the last 5 in front, then the 7, which is kept.
        chars.carriedItems[i] = chars.carriedItems[chars.carriedItems.Count() - 1];
        chars.carriedItems.SetCount(chars.carriedItems.Count() - 1);
    }
}

// A one-off effect model from an archive file, made at once (its file need
// not be loaded yet).
AvGhost* WaterGhost(const CAvChar* view, u32 fileId, u32 sequenceId, float duration, u32 flags)
{
    if (!fileId)
        return nullptr;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    const float position[3] = {view->m_position.x, view->m_position.y, view->m_position.z};
    return AvGhostCreateFromFile(name, sequenceId, duration, position, flags | GHOST_FLAG_NO_PRELOAD);
}

// Starts up to two ghosts at the view's position: a splash that targets the agent, and a wake that
// is attached to it. The wake is endless, so UpdateWater has to end it when the character comes
// out.
void StartWaterEffects(CAvChar* view)
{
    const u32 type = MapGetWaterKind();
    // A water type beyond the table starts nothing; without this test the index below would run
    // past the array.
    if (type >= arrsize(s_waterModels))
        return;
    const WaterModels& models = s_waterModels[type];
    if (AvGhost* splash = WaterGhost(view, models.splash, 0, 0.0f, 0))
        AvGhostSetTargetAgent(splash, view->m_agent);
    const u32 sequence = (view->m_animFlags & AV_ANIM_FLAG_MOVEMENT) ? SEQ_WAKE_MOVING : SEQ_WAKE_STILL;
    if (AvGhost* wake = WaterGhost(view, models.wake, sequence, AV_CHAR_DURATION_ENDLESS,
                                   GHOST_FLAG_WATER_EFFECT | GHOST_FLAG_MODEL_OPTION))
        AvGhostAttachToAgent(wake, view->m_agent);
}

void PlayWaterSequence(const CAvChar* view, u32 sequenceId)
{
    // A character in water may have no wake, since only the followed one starts it, so the lookup
    // may find nothing.
    if (AvGhost* ghost = AvGhostFindWaterEffect(view->m_agent))
        AvGhostPlaySequence(ghost, sequenceId);
}

// Sets both water flags from the depth and acts on the change of the second. With the surface at
// 100, z 130 is deep water, z 110 is in water, and z 100 is still dry because the comparison is
// strict.
void UpdateWater(CAvChar* view)
{
    const float surface = MapGetWaterLevel();
    const float z = view->m_position.z;
    if (z > surface + DEEP_WATER)
        view->m_charFlags |= AV_CHAR_FLAG_DEEP_WATER;
    else
        view->m_charFlags &= ~AV_CHAR_FLAG_DEEP_WATER;
    if (z > surface) {
        // The flag remembers the last frame, so the effects start once on entry. A character that
        // becomes followed while already in water gets none until it leaves and enters again.
        if (!(view->m_charFlags & AV_CHAR_FLAG_IN_WATER)) {
            view->m_charFlags |= AV_CHAR_FLAG_IN_WATER;
            // Only the followed character splashes on its way in.
            if (view->m_charFlags & AV_CHAR_FLAG_FOLLOWED)
                StartWaterEffects(view);
        }
    } else if (view->m_charFlags & AV_CHAR_FLAG_IN_WATER) {
        view->m_charFlags &= ~AV_CHAR_FLAG_IN_WATER;
        if (AvGhost* ghost = AvGhostFindWaterEffect(view->m_agent))
            AvGhostDestroyDelayed(ghost, 0.0f);
    }
}

// Starts a movement animation while the character moves and goes back to idle when it stops,
// keeping the wake's sequence in step with both changes.
void UpdateMovementAnimation(CAvChar* view)
{
    const u32 movement = AvCharMovementAnimation(view);
    const bool inWater = (view->m_charFlags & AV_CHAR_FLAG_IN_WATER) != 0;
    if (movement != CHAR_ANIMATION_NONE) {
        // An animation already playing is not restarted, and one of higher priority is not cut
        // short by walking. Equal priority may replace, so one movement can follow another.
        if (movement != view->m_animation &&
            AvCharAnimPriority(movement) >= AvCharAnimPriority(view->m_animation)) {
            AvCharChooseAnimation(view, movement);
            if (inWater)
                PlayWaterSequence(view, SEQ_WAKE_MOVING);
        }
        return;
    }
    // Idle replaces only a movement animation. Anything else that plays while the character stands
    // still is left to run on.
    if (view->m_animFlags & AV_ANIM_FLAG_MOVEMENT) {
        if (view->m_playerId)
            AvCharScheduleIdleVariant(view);
        AvCharChooseAnimation(view, AvCharIdleAnimation(view));
        if (inWater)
            PlayWaterSequence(view, SEQ_WAKE_STILL);
    }
}

void ReleaseShadow(CAvChar* view)
{
    HandleCloseSafe(view->m_shadow);
    // Cleared so that UpdateShadow makes a new shadow when the character comes back into range.
    view->m_shadow = nullptr;
}

// The shadow follows the body while it is drawn near enough; when it draws
// the model into its texture it has advanced it already, so the model's
// own step is 0.
float UpdateShadow(CAvChar* view, int culled, float elapsed, float scale)
{
    // The full step, returned whenever the shadow has not advanced the model: 0.02 seconds at
    // scale 1.5 give 0.03.
    float step = elapsed * scale;
    if (culled || !view->m_model) {
        ReleaseShadow(view);
        return step;
    }
    const float position[3] = {view->m_position.x, view->m_position.y, view->m_position.z};
    const float distance = AvGetCameraDistance(position);
    // Written as "not nearer than", so a NaN distance also releases the shadow.
    if ((ModelGetFileFlags(view->m_model) & MODEL_FILE_FLAG_NO_SHADOW) || !(distance < AvShadowRange()) ||
        view->m_dataVisible.TestStatus(CHAR_STATUS_SEATED)) {
        ReleaseShadow(view);
        return step;
    }
    // Made on the first frame that needs it and kept until a release. The followed flag is read
    // only at this moment.
    if (!view->m_shadow)
        view->m_shadow = AvShadowCreate(view->m_model, position, (view->m_charFlags & AV_CHAR_FLAG_FOLLOWED) ? 1 : 0);
    u32 rendered = 0;
    AvShadowUpdate(view->m_shadow, view->m_model, position, view->m_plane, elapsed, scale, distance, &rendered);
    // The caller hands this result to ModelUpdate. Without the 0 the model would advance twice in
    // one frame.
    if (rendered)
        step = 0;
    return step;
}

void UpdateFade(CAvChar* view, float elapsed)
{
    // Equality is a sound end test because the step below assigns the target itself once it has
    // been passed.
    if (view->m_fadeAlpha == view->m_fadeTarget)
        return;
    view->m_fadeAlpha += view->m_fadeRate * elapsed;
    // The sign of the rate tells on which side an overshoot lies. Alpha 0.9 at rate 2 for 0.1
    // seconds reaches 1.1 and is set to the target 1.
    if ((view->m_fadeRate > 0.0f && view->m_fadeAlpha > view->m_fadeTarget) ||
        (view->m_fadeRate < 0.0f && view->m_fadeAlpha < view->m_fadeTarget))
        view->m_fadeAlpha = view->m_fadeTarget;
    // Brought into 0..1 first, as converting a float outside the range of u8 is undefined. The
    // conversion cuts off: 0.5 becomes 127.
    const float alpha = view->m_fadeAlpha < 0.0f ? 0.0f : view->m_fadeAlpha > 1.0f ? 1.0f : view->m_fadeAlpha;
    const u8 opacity = (u8)(alpha * 255.0f);
    AvViewSetOpacity(view, opacity);
    // The opacity stays locked while the fade leaves the view less than fully opaque, and is
    // released at 255.
    AvViewSetOpacityLock(view, opacity != 255);
}

}  // namespace

// --- the view ---

CAvChar::CAvChar(u32 agentId, u32 kind, u32 classId, u8 allegiance, u32 playerId) : CAvAgent(agentId, kind)
{
    m_classId = classId;
    m_allegiance = allegiance;
    m_playerId = playerId;
    m_comboStage = 0;
    // Made before the early return below, because the destructor destroys the bar of every view,
    // the world view's too.
    AvCharHealthBarCreate(&m_healthBar);
    // Agent 0 is the world view of AvCharInitialize. It gets no body, data, weapons or animation.
    if (!agentId)
        return;
    // Testing playerId for 0 first keeps a character that is no player from matching a client
    // whose own player id is 0.
    if (playerId && playerId == MissionCliGetPlayerId())
        m_charFlags |= AV_CHAR_FLAG_OWN_PLAYER;

    // Null for class 0, so each use below checks it.
    const u32* record = AvCharGetClassRecord(classId);
    AvCharBuildBody(this);
    if (record && CharCliAppearanceUnpack(APPEARANCE_FIELD_6, record[CHAR_CLASS_WORD_APPEARANCE]) == 1)
        m_charFlags |= AV_CHAR_FLAG_APPEARANCE_6;

    // m_data points at the store's entry, while m_dataVisible is a copy that Update advances frame
    // by frame without touching the store.
    m_data = AvCharDataGet(agentId);
    if (m_data) {
        // An unknown level is taken from the class record and written to the store before the
        // copy, so both hold the same level.
        if (m_data->level == IAgentView::CHAR_LEVEL_NONE && record)
            m_data->level = (u8)record[CHAR_CLASS_WORD_LEVEL];
        m_dataVisible = *m_data;
    }

    AvCharSetWeapons(this, 0, 0);
    AvCharScheduleIdleVariant(this);
    m_skillId = 0;
    m_trailStyle = 0;
    AvCharColorHealthBar(this);

    // Needs the model from AvCharBuildBody and the status copied above, so it cannot move ahead of
    // either.
    if (m_dataVisible.TestStatus(CHAR_STATUS_MODEL_EFFECT) && m_model)
        ModelEffectAdd(m_model, MODEL_EFFECT_STATUS);
    if (m_dataVisible.TestStatus(CHAR_STATUS_DEAD)) {
        // With this flag set, Update leaves the statistics and the health bar alone.
        m_charFlags |= AV_CHAR_FLAG_SHOWN_DEAD;
        AvViewSetTilt(this, 1);
    }
    // Seated characters idle too until the seated pose is shown.
    AvCharChooseAnimation(this, AvCharIdleAnimation(this));
    if (m_dataVisible.TestStatus(CHAR_STATUS_LINK_STATUS))
        AvCharAttachLink(this, AV_LINK_STATUS, 0, AV_STATUS_MODEL_FILE, 1.0f, AV_LINK_FLAG_REUSE | 0x1);
}

CAvChar::~CAvChar()
{
    AvCharReleaseVoice(this);
    // A party member's data outlives its view; anyone else starts afresh.
    if (m_agent && !(m_charFlags & AV_CHAR_FLAG_PARTY_MEMBER))
        AvCharDataReset(m_agent);
    AvCharFreeQueues(this);
    AvCharDropPending(this);
    if (m_playerId && (m_animFlags & AV_ANIM_FLAG_DANCE))
        AvMusicRemoveEvent(m_agent);
    AvCharLeaveCombatStance(this, false);
    if (m_charFlags & AV_CHAR_FLAG_DANCER)
        AvCharRemoveDancer(m_agent);
    DropCarriedItems(m_agent);
    if (m_animSet)
        AvCharAnimRelease(m_animSet);
    if (m_animSetMorph)
        AvCharAnimRelease(m_animSetMorph);
    // The own composite is the controlled one: that goes before its handle.
    if ((m_charFlags & AV_CHAR_FLAG_OWN_PLAYER) && m_composite)
        CompositeSetControlledPlayer(nullptr);
    HandleCloseSafe(m_composite);
    HandleCloseSafe(m_morphComposite);
    ReleaseShadow(this);
    AvCharHealthBarDestroy(&m_healthBar);
    // Every link goes with the view, the ones kept across rebuilds too.
    AvCharRemoveLinksExcept(this, 1, AV_LINK_NONE);
    // Flushing leaves no trigger behind; one being delivered finishes
    // without its view.
    while (IAgentView::CTrigger* trigger = m_triggerList.Head()) {
        // Each round must take the head off the list, by unlinking or cancelling, or the loop
        // would not end.
        if (trigger->IsFiring())
            m_triggerList.Unlink(trigger);
        else
            AvTriggerCancel(trigger);
    }
}

// One frame's step, in a fixed order: the base class first, then water, queued actions, movement
// animation, fade and shown statistics. The view point and the water test read m_position only
// after the base step.
void CAvChar::Update(float elapsed)
{
    AvCharUpdateBodyDetail(this);
    CAvAgent::Update(elapsed);
    if (m_charFlags & AV_CHAR_FLAG_FOLLOWED) {
        const float point[3] = {m_position.x, m_position.y, m_position.z};
        ManagerSetViewPoint(point);
    }
    UpdateWater(this);
    AvCharPlayFreeEffects(this);
    AvCharPumpActions(this);
    AvCharUpdateVoice(this);
    // Runs after UpdateWater because it reads the in-water flag set there. A wake started this
    // frame can thus get the right sequence at once.
    UpdateMovementAnimation(this);
    AvCharUpdateLipSync(this);
    UpdateFade(this, elapsed);
    AvCharEmoteCleanUp(this);
    // The dead go through everything above, but their shown statistics no longer run on.
    if (m_charFlags & AV_CHAR_FLAG_SHOWN_DEAD)
        return;
    // Only the visible copy advances here; the entry behind m_data stays as it was.
    for (IAgentView::CCharStat& stat : m_dataVisible.stats)
        AvCharStatAdvance(&stat, elapsed);
    AvCharUpdateHealthBar(this);
}

void CAvChar::FlushQueue()
{
    AvCharFlushQueue(this);
}

// Steps the model and adds it to the list. A culled view still animates, only with a null list, so
// its animation has not stood still when it returns. The result is 1 only for a view that has a
// model and is not culled.
int CAvChar::CollectModels(int culled, float elapsed, TGrowArray<HGrModel>* models)
{
    AvViewUpdateFade(this);
    // 0 stands for "no scale set" and counts as normal speed.
    float scale = m_animScale == 0.0f ? 1.0f : m_animScale;
    float step = elapsed * scale;
    // Negated so that NaN lands here as well. 7200 seconds at scale 2 give 14400, which is cut to
    // 9999; a negative or NaN step becomes 0.
    if (!(step >= 0.0f && step < STEP_LIMIT)) {
        LogMsgA(LOG_ERROR, "scale=%g elapsed=%g", (double)scale, (double)elapsed);
        step = step >= STEP_LIMIT ? STEP_CLAMP : 0.0f;
        // UpdateShadow multiplies elapsed by scale again, so both are replaced: 9999 times 1 gives
        // the cut step, where the old pair would bring back the long one.
        elapsed = step;
        scale = 1.0f;
    }
    AvCharStartPendingSequence(this);
    // Must come before ModelUpdate, since it decides whether the model still has to be advanced.
    step = UpdateShadow(this, culled, elapsed, scale);
    if (m_model)
        ModelUpdate(m_model, step, culled ? nullptr : models, 0);
    if (culled || !m_model)
        return 0;
    AvCharCollectHealthBar(this, models);
    // The team appearance is applied once, on the first frame the view is really drawn.
    if (!(m_flags & AV_STATE_DREW)) {
        m_flags |= AV_STATE_DREW;
        AvCharApplyTeamAppearance(this);
    }
    return 1;
}

// --- module ---

void AvCharInitialize()
{
    CharState& chars = CharPart();
    // A second start without a shutdown between would lose the first world view; AvCharShutdown
    // sets the pointer to null again.
    ASSERTMSG(!chars.worldView, "!s_worldView");
    AvCharQueueInitialize();
    AvCharLookInitialize();
    AvCharAttackReset();
    // It is never registered with the manager here, so this module must flush and delete it
    // itself.
    chars.worldView = new CAvChar(0, AV_TYPE_CHAR, 0, ALLEGIANCE_WORLD, 0);
    chars.pointerPhase = 0.0f;
}

void AvCharShutdown()
{
    CharState& chars = CharPart();
    // The world view goes first, because its destructor still calls into the queues, the pending
    // work and the voice code, some of which are shut down below.
    if (chars.worldView) {
        delete chars.worldView;
        chars.worldView = nullptr;
    }
    AvCharLookShutdown();
    AvCharQueueShutdown();
    AvCharPendingShutdown();
    AvCharDataShutdown();
    AvCharBodyShutdown();
    chars.carriedItems.Clear();
    chars.pointerPhase = 0.0f;
}

CAvChar* AvCharGetWorldView()
{
    return CharPart().worldView;
}

void AvCharFlushWorldView()
{
    // Does nothing before AvCharInitialize or after AvCharShutdown, when there is no world view.
    if (CharPart().worldView)
        CharPart().worldView->FlushQueue();
}

void AvCharUpdatePointerPhase(float elapsed)
{
    // Wrapped at a full turn so that the float stays small and exact: 6.2 plus 0.016 seconds times
    // 8 is 6.328, which wraps to about 0.045.
    CharPart().pointerPhase = std::fmod(CharPart().pointerPhase + elapsed * POINTER_BOB_RATE, TWO_PI);
}

float AvCharGetPointerPhase()
{
    return CharPart().pointerPhase;
}

void AvCharCarryItem(u32 itemAgent, u32 carrierAgent)
{
    // Pairs are not checked for duplicates. One added twice counts twice, and dropping the carrier
    // removes both.
    CharPart().carriedItems.Add({itemAgent, carrierAgent});
}

void AvCharDropCarriedItems(u32 carrierAgent)
{
    DropCarriedItems(carrierAgent);
}

u32 AvCharCarriedItemCount()
{
    return CharPart().carriedItems.Count();
}

// Only sets the flag; its effects come later, when Update writes the view point, UpdateWater
// starts a splash and UpdateShadow makes a shadow. The view must not be null.
void AvCharSetFollowed(CAvChar* view, int on)
{
    if (on)
        view->m_charFlags |= AV_CHAR_FLAG_FOLLOWED;
    else
        view->m_charFlags &= ~AV_CHAR_FLAG_FOLLOWED;
}

const u32* AvCharGetClassRecord(u32 classId)
{
    // Class 0 means "no class" and is answered without asking the client. Callers must be ready
    // for null.
    return classId ? CharCliClassFindRecord(classId) : nullptr;
}

u32 AvCharGetClassFlags(const CAvChar* view)
{
    const u32* record = AvCharGetClassRecord(view->m_classId);
    return record ? record[CHAR_CLASS_WORD_FLAGS] : 0;
}

// Replaces an existing view of the agent, settles the allegiance, builds and registers the view,
// then announces it. Null means that no view was made. Otherwise the manager holds the view, and
// it goes through ManagerDestroyView, not through delete by the caller.
CAvChar* AvCharCreateView(u32 agentId, u32 classId, u32 playerId, u32 allegiance)
{
    if (!agentId || agentId >= AV_CHAR_DATA_AGENT_LIMIT) {
        LogMsgA(LOG_ERROR, "AvCharCreate: agent %u is outside the character agents; no view", agentId);
        return nullptr;
    }
    // The server's reports may come while no map is up (before the views'
    // start or after their shutdown): there is nowhere to put the view.
    if (!ManagerIsStarted()) {
        LogMsgA(LOG_ERROR, "AvCharCreate: agent %u arrived while the views are shut down; no view", agentId);
        return nullptr;
    }
    // A second report of the agent replaces its view.
    if (CAvAgent* old = ManagerFindAgent(agentId))
        ManagerDestroyView(old);
    // 0 asks for the relation that the character client knows.
    if (!allegiance)
        allegiance = CharCliAgentGetRelation(agentId);
    // Also catches a relation that came back as 0. It must stand before the narrowing to u8 below,
    // which would turn 257 into a plausible 1.
    if (!allegiance || allegiance > ALLEGIANCE_MAX)
        allegiance = ALLEGIANCE_MAX;
    auto* view = new CAvChar(agentId, AV_TYPE_CHAR, classId, (u8)allegiance, playerId);
    // A refused view is still owned here and has to be deleted.
    if (!ManagerRegisterView(view)) {
        delete view;
        return nullptr;
    }
    // Selection and UI are told only after the registration, so a handler that looks the agent up
    // finds its view.
    SelectOnCharCreated(agentId);
    FrameBroadcastMessage(AV_UI_MSG_CHAR_CREATED, (const void*)(uintptr_t)agentId, nullptr);
    return view;
}

void AvCharCreate(u32 agentId, u32 classId)
{
    // Player id 0 marks a character that is no player.
    AvCharCreatePlayer(agentId, classId, 0);
}

void AvCharCreatePlayer(u32 agentId, u32 classId, u32 playerId)
{
    // Allegiance 0 leaves the choice to the client's relation, unlike AvCharCreateAs, which turns
    // 0 into 6 and so skips that lookup.
    AvCharCreateView(agentId, classId, playerId, 0);
}

void AvCharCreateAs(u32 agentId, u32 classId, u32 playerId, u32 allegiance)
{
    // The character client knows only its own agents' relation.
    AvCharCreateView(agentId, classId, playerId, allegiance ? allegiance : ALLEGIANCE_MAX);
}

void AvCharDestroy(u32 agentId)
{
    if (CAvChar* view = ManagerFindChar(agentId))
        ManagerDestroyView(view);
    // Sent after the view is gone, and also when there was none, so receivers get only the id and
    // must not expect to find a view.
    FrameBroadcastMessage(AV_UI_MSG_CHAR_DESTROYED, (const void*)(uintptr_t)agentId, nullptr);
}
