// The selection: the manual, automatic and hovered targets with their rings
// and marks, the automatic choice every other frame and what the UI and the
// server hear of a change.
#include "AvSelect.h"

#include <cmath>

#include "AvChar.h"
#include "AvGhost.h"
#include "AvManager.h"
#include "AvMapCache.h"
#include "AvState.h"
#include "AvView.h"
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Gr/Gr.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Download/Download.h"

namespace {

// Keeps the manual, automatic and hovered targets in one SelectState and turns their changes into
// rings, marks and messages. Changes of the manual and automatic targets go through
// SelectSetTargets, which works from the difference between the old pair and the new one.
// SelectUpdate runs the automatic choice every other call: ChooseFacing scores along the camera,
// ChooseAimed along the aim, and both hand the winner to SelectSetTargets. SelectInitialize must
// run before SelectCreateArt, which uses the textures it loads. An agent id of 0 stands for no
// target throughout.
constexpr u32 ENEMY_ALLEGIANCE = 3;
// Characters of a class with this flag are not taken back as targets.
constexpr u32 CLASS_FLAG_UNTARGETABLE = 0x10000;
constexpr u32 FEATURE_GAMEPAD_AUTO_TARGET_SWITCHING = 2;

constexpr float SWITCH_SECONDS = 0.2f;
constexpr float SWITCH_BONUS = 0.100000024f;
constexpr float HELD_SECONDS = 0.5f;
// A fresh automatic target counts as recent this long.
constexpr float AUTO_RECENT_SECONDS = 0.5f;
// In SelectScoreFacing's measure this is a cosine of about 0.815, or 35 degrees off the direction.
constexpr float FACING_HELD = 0.25f;
constexpr float MIN_DIRECTION_SQUARED = 0.04f;
// Facing: enemies alive within 1250 units.
constexpr u32 FACING_MASK = AV_FILTER_ALLEGIANCE_3;
constexpr u32 ALIVE_MASK = 0x1F800;
constexpr float FACING_RANGE_SQUARED = 1562500;
constexpr float NEAR_RANGE = 168;
constexpr float FAR_RANGE = 12499.997f;
// Nearby: within 200 units.
constexpr u32 NEARBY_MASK_A = 0x680;
constexpr u32 NEARBY_MASK_B = 0x131;
constexpr u32 NEARBY_MASK = 0x301F800;
constexpr float NEARBY_RANGE = 200;
constexpr float NEARBY_COS = 0.93969f;  // 20 degrees off the aim
constexpr float NEARBY_COS_SPAN = 0.060310006f;
// A manual target this near keeps mode 1 from looking for another.
constexpr float MANUAL_NEAR_SQUARED = 4700224;

constexpr float DASHED_SPIN = 0.7853982f;
constexpr float PULSE_DEPTH = 0.25f;

struct SelectState {
    u32 manual = 0;
    u32 autoTarget = 0;
    u32 hover = 0;
    // A manual target whose character went away; SelectOnCharCreated takes it back if the same id
    // appears again.
    u32 remembered = 0;
    u32 savedManual = 0;
    u32 savedHover = 0;
    u32 facingScoring = 0;
    u32 nearbyScoring = 0;
    EAvAutoTargetMode autoMode = AV_AUTO_TARGET_FACING;
    float aim[2] = {1, 0};
    // Set by SelectSetAimDirection and cleared by SelectUpdate after its choice, so the direction
    // has to be given again for the next one.
    u32 aimValid = 0;
    float switchTimer = 0;
    float indicator = 0;
    float autoRecent = 0;
    u32 hold = 0;
    // 2 right after a choice, 1 after the call that was skipped, 0 only before the first choice.
    u32 divider = 0;
    float accumulated = 0;
    // Narrows the optional bits the searches ask for; ALIVE_MASK and NEARBY_MASK are added on top
    // and cannot be removed by it.
    u32 externalMask = 0xFFFFFFFF;
    AvGhost* targetCursor = nullptr;
    HGrTexture texSelect = nullptr;
    HGrTexture texSelectDashed = nullptr;
};

SelectState& SelectPart() {
    return AvStateGet<SelectState>(AV_PART_SELECT);
}

// The best candidate of a search, continued over several candidate lists.
struct Best {
    u32 agent = 0;
    float score = 0;
    float facing = 0;
};

bool IsEnemyChar(u32 agentId) {
    const CAvChar* view = ManagerFindChar(agentId);
    return view && view->m_allegiance == ENEMY_ALLEGIANCE;
}

// The auto target shown with its own mark beside a manual target: not for
// a manual enemy (unless aiming), nor when both are one agent.
u32 AutoMark(u32 manual, u32 autoTarget) {
    if (!manual || manual == autoTarget || (IsEnemyChar(manual) && SelectPart().autoMode != AV_AUTO_TARGET_AIMED))
        return 0;
    return autoTarget;
}

// A view to take back as a target: it still exists and is not a character
// its class keeps from being targeted.
bool Retargetable(u32 agentId) {
    if (!ManagerFindAgent(agentId))
        return false;
    const CAvChar* view = ManagerFindChar(agentId);
    return !view || !(AvCharGetClassFlags(view) & CLASS_FLAG_UNTARGETABLE);
}

void SetTargetRing(u32 agentId, int on) {
    if (CAvAgent* view = ManagerFindAgent(agentId))
        AvViewSetTargetRing(view, on);
}

void SetAutoMark(u32 agentId, int on) {
    if (CAvAgent* view = ManagerFindAgent(agentId))
        AvViewSetAutoMark(view, on);
}

void HoverOff() {
    if (CAvAgent* view = ManagerFindAgent(SelectPart().hover))
        AvViewSetHover(view, 0);
    SelectPart().hover = 0;
}

// Just after a switch the factor is 1.1, and it falls to 1 as the timer runs out: with 0.1 of the
// 0.2 seconds left it is 1.05.
float Hysteresis() {
    return SelectPart().switchTimer > 0 ? 1 + (SelectPart().switchTimer / SWITCH_SECONDS) * SWITCH_BONUS : 1;
}

void ScoreFacing(const float dir[2], Best* best) {
    SelectState& sel = SelectPart();
    if (dir[0] * dir[0] + dir[1] * dir[1] < MIN_DIRECTION_SQUARED)
        return;
    const float k = Hysteresis();
    const float* from = ManagerGetViewPoint();
    TGrowArray<u32> candidates;
    ManagerEnumAgents((sel.externalMask & FACING_MASK) | ALIVE_MASK, &candidates);
    for (u32 id : candidates) {
        const CAvAgent* view = ManagerFindAgent(id);
        const float dx = view->m_position.x - from[0], dy = view->m_position.y - from[1];
        if (!(dx * dx + dy * dy <= FACING_RANGE_SQUARED))
            continue;
        float facing;
        const float score = SelectScoreFacing(dx, dy, dir, &facing);
        bool wins;
        // The current automatic target is favoured whichever order the candidates come in. With a
        // factor of 1.1, a current target at 0.50 beats a rival at 0.54: it passes 0.54 / 1.1 =
        // 0.49 when it comes second, and the rival misses 0.50 * 1.1 = 0.55 when the rival does.
        if (id == sel.autoTarget)
            wins = score > best->score / k;
        else if (best->agent == sel.autoTarget)
            wins = score > best->score * k;
        else
            wins = score > best->score;
        if (wins)
            *best = {id, score, facing};
    }
    ASSERTMSG((!best->agent && !best->score) || (best->agent && best->score),
              "(!*bestAgentId && !*bestScore) || (*bestAgentId && *bestScore)");
}

// Continues from the best already found, so the caller's earlier searches compete with this one; a
// tie keeps the earlier winner. No hysteresis applies here.
void ScoreNearby(u32 mask, Best* best) {
    const float* from = ManagerGetViewPoint();
    TGrowArray<u32> candidates;
    ManagerEnumAgents(mask, &candidates);
    for (u32 id : candidates) {
        const CAvAgent* view = ManagerFindAgent(id);
        const float dx = view->m_position.x - from[0], dy = view->m_position.y - from[1],
                    dz = view->m_position.z - from[2];
        if (!(dx * dx + dy * dy + dz * dz <= NEARBY_RANGE * NEARBY_RANGE))
            continue;
        float facing;
        const float score = SelectScoreNearby(dx, dy, dz, SelectPart().aim, &facing);
        if (score > best->score)
            *best = {id, score, facing};
    }
}

u32 Nearest(u32 mask) {
    const float* from = ManagerGetViewPoint();
    TGrowArray<u32> candidates;
    ManagerEnumAgents(mask, &candidates);
    u32 nearest = 0;
    float nearestSquared = NEARBY_RANGE * NEARBY_RANGE;
    for (u32 id : candidates) {
        const CAvAgent* view = ManagerFindAgent(id);
        const float dx = view->m_position.x - from[0], dy = view->m_position.y - from[1],
                    dz = view->m_position.z - from[2];
        const float squared = dx * dx + dy * dy + dz * dz;
        // The limit is seeded with the range itself, so the second test admits an agent at exactly
        // 200 units when none is chosen yet. Among equals the first stays.
        if (squared < nearestSquared || (!nearest && squared == nearestSquared)) {
            nearest = id;
            nearestSquared = squared;
        }
    }
    return nearest;
}

void ChooseFacing() {
    SelectState& sel = SelectPart();
    u32 candidate = 0;
    if (ManagerIsEnabled()) {
        Best best;
        if (sel.facingScoring)
            ScoreFacing(AvGetCameraDirection2d(), &best);
        candidate = best.agent;
        // The nearest agent is a fallback for when no enemy scored along the camera; it needs no
        // direction.
        if (!candidate && sel.nearbyScoring)
            candidate = Nearest((sel.externalMask & NEARBY_MASK_A) | NEARBY_MASK);
    }
    if (candidate == sel.autoTarget)
        return;
    sel.switchTimer = SWITCH_SECONDS;
    SelectSetTargets(sel.manual, candidate);
}

void ChooseAimed(float elapsed) {
    SelectState& sel = SelectPart();
    if (!ManagerIsEnabled())
        return;
    Best best;
    const CAvAgent* manual = ManagerFindAgent(sel.manual);
    const float* from = ManagerGetViewPoint();
    const float mx = manual ? manual->m_position.x - from[0] : 0, my = manual ? manual->m_position.y - from[1] : 0;
    // A manual target within 2168 units (the constant is its square), measured flat, stops the
    // search unless hold is set. The best then stays empty and the step below drops the automatic
    // target.
    if (sel.hold || !manual || !(mx * mx + my * my < MANUAL_NEAR_SQUARED)) {
        if (sel.facingScoring)
            ScoreFacing(sel.aim, &best);
        if (sel.nearbyScoring) {
            ScoreNearby((sel.externalMask & NEARBY_MASK_A) | NEARBY_MASK, &best);
            ScoreNearby((sel.externalMask & NEARBY_MASK_B) | NEARBY_MASK, &best);
        }
    }
    // Promotes the aimed agent to manual only when there already is a manual target; with none,
    // the best agent becomes the automatic target through the branch below.
    if (AccountFeatureIsEnabled(FEATURE_GAMEPAD_AUTO_TARGET_SWITCHING) && sel.aimValid && best.facing >= FACING_HELD &&
        sel.manual && best.agent && best.agent != sel.manual) {
        // The aimed agent becomes the manual target.
        sel.switchTimer = SWITCH_SECONDS;
        SelectSetTargets(best.agent, 0);
    } else if (best.agent != sel.autoTarget) {
        sel.switchTimer = SWITCH_SECONDS;
        SelectSetTargets(sel.manual, best.agent);
    }
    // Runs after the targets are set, because SelectSetTargets zeroes the indicator when the mark
    // changes and the test reads the new automatic target. Without a valid aim the indicator just
    // runs down, even past zero; AvIsAutoTargetHeld only asks whether it is positive.
    if (sel.aimValid)
        sel.indicator = sel.autoTarget && best.facing >= FACING_HELD ? HELD_SECONDS : 0;
    else
        sel.indicator -= elapsed;
}

void ChooseAuto(float elapsed) {
    if (SelectPart().autoMode == AV_AUTO_TARGET_AIMED)
        ChooseAimed(elapsed);
    else
        ChooseFacing();
}

// The cursor ghost's end callback. Dropping the pointer keeps SelectSetTargetCursor from
// destroying a ghost that has already ended.
void OnCursorEnd(AvGhost* ghost) {
    ASSERTMSG(ghost == SelectPart().targetCursor, "ghost == s_targetCursor");
    SelectPart().targetCursor = nullptr;
}

HGrTexture LoadTexture(u32 fileId) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return GrTextureCreateFromFile(name, SELECT_TEXTURE_FLAGS);
}

void ReleaseTextures() {
    SelectState& sel = SelectPart();
    HandleCloseSafe(sel.texSelect);
    HandleCloseSafe(sel.texSelectDashed);
    // Nulled so that a second call does not close the same handles. SelectInitialize releases
    // before it loads, so a repeated start first gives up the old textures.
    sel.texSelect = sel.texSelectDashed = nullptr;
}

}  // namespace

// Blends a closeness score with a long range one by how well the agent lies along dir. For a unit
// dir, f is the cube of (cosine - 0.5) * 2: 1 straight ahead and 0 from 60 degrees outwards. At
// 500 units straight ahead near is 0, far 0.96 and f 1, giving 0.96 / 1.2 = 0.8; the same agent 90
// degrees aside scores 0. At 84 units near is 0.5, and even an agent behind scores (0.15 + 0.5) /
// 1.2 = 0.54.
float SelectScoreFacing(float dx, float dy, const float dir[2], float* facing) {
    const float d = std::sqrt(dx * dx + dy * dy);
    const float near = std::fmax(0.0f, (NEAR_RANGE - d) / NEAR_RANGE);
    const float far = std::fmax(0.0f, (FAR_RANGE - d) / FAR_RANGE);
    const float c = d > 0 ? (dx * dir[0] + dy * dir[1]) / d : 0;
    const float f = c > 0.5f ? std::pow((c - 0.5f) * 2, 3.0f) : 0;
    *facing = f;
    return ((1 - (1 - near) * (1 - near)) * 0.2f + near + (far - near) * f) / 1.2f;
}

// Distance is measured in three dimensions but the angle only on the ground. l falls with the
// square over 200 units, A is eased over 168, and D moves the score from l to A as the agent comes
// within 20 degrees of dir. At 100 units l is 0.25 and A about 0.65, so aiming straight at the
// agent raises its score from 0.25 to 0.65.
float SelectScoreNearby(float dx, float dy, float dz, const float dir[2], float* facing) {
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float a = std::fmax(0.0f, (NEARBY_RANGE - d) / NEARBY_RANGE);
    const float l = a * a;
    const float near = std::fmax(0.0f, (NEAR_RANGE - d) / NEAR_RANGE);
    const float A = 1 - (1 - near) * (1 - near);
    const float h = std::sqrt(dx * dx + dy * dy);
    const float c = h > 0 ? (dx * dir[0] + dy * dir[1]) / h : 0;
    const float v = std::fmax(0.0f, (c - NEARBY_COS) / NEARBY_COS_SPAN);
    const float D = 1 - std::pow(1 - v, 5.0f);
    *facing = D;
    return l + (A - l) * D;
}

void SelectInitialize() {
    SelectState& sel = SelectPart();
    sel.manual = sel.autoTarget = sel.hover = sel.remembered = 0;
    sel.savedManual = sel.savedHover = 0;
    sel.facingScoring = sel.nearbyScoring = 0;
    sel.autoMode = AV_AUTO_TARGET_FACING;
    sel.aim[0] = 1;
    sel.aim[1] = 0;
    sel.aimValid = 0;
    sel.switchTimer = 0;
    sel.indicator = 0;
    sel.autoRecent = 0;
    sel.hold = 0;
    sel.divider = 0;
    sel.accumulated = 0;
    sel.externalMask = 0xFFFFFFFF;
    sel.targetCursor = nullptr;
    ReleaseTextures();
    sel.texSelect = LoadTexture(SELECT_TEXTURE_FILE);
    sel.texSelectDashed = LoadTexture(SELECT_TEXTURE_DASHED_FILE);
}

void SelectShutdown() {
    ReleaseTextures();
    // The ghosts go with their own module.
    SelectPart().targetCursor = nullptr;
}

// The old pair is compared with the new while the state still holds the old one, so the fields are
// written late, just before the broadcast, whose listeners then read the new targets. Making the
// automatic target 7 the manual one as well moves no ring and sends nothing to the server, as the
// effective target stays 7 and neither pair has a mark, yet the broadcast still reports that the
// manual target changed.
void SelectSetTargets(u32 manualAgentId, u32 autoAgentId) {
    SelectState& sel = SelectPart();
    ASSERTMSG(!(manualAgentId && !ManagerFindAgent(manualAgentId)),
              "!(manualAgentId && !ManagerFindAgent(manualAgentId))");
    ASSERTMSG(!(autoAgentId && !ManagerFindAgent(autoAgentId)), "!(autoAgentId && !ManagerFindAgent(autoAgentId))");
    // Comes before the early return: any manual choice ends the wait for a lost character, even
    // one that changes nothing.
    if (manualAgentId)
        sel.remembered = 0;
    if (!ManagerIsEnabled() || (manualAgentId == sel.manual && autoAgentId == sel.autoTarget))
        return;
    const u32 oldTarget = sel.manual ? sel.manual : sel.autoTarget;
    const u32 newTarget = manualAgentId ? manualAgentId : autoAgentId;
    if (oldTarget != newTarget) {
        SetTargetRing(oldTarget, 0);
        SetTargetRing(newTarget, 1);
    }
    const u32 oldMark = AutoMark(sel.manual, sel.autoTarget);
    const u32 newMark = AutoMark(manualAgentId, autoAgentId);
    if (oldMark != newMark) {
        sel.indicator = 0;
        SetAutoMark(oldMark, 0);
        SetAutoMark(newMark, 1);
    }
    if (oldMark != newMark || oldTarget != newTarget)
        CharMsgSendTarget(newTarget, newMark);
    const AvTargetsMsg msg = {newTarget,   oldTarget != newTarget,      autoAgentId,
                              autoAgentId != sel.autoTarget, manualAgentId, manualAgentId != sel.manual};
    if (autoAgentId && autoAgentId != sel.autoTarget)
        sel.autoRecent = AUTO_RECENT_SECONDS;
    sel.autoTarget = autoAgentId;
    sel.manual = manualAgentId;
    FrameBroadcastMessage(AV_UI_TARGETS, &msg, nullptr);
}

void SelectSetManualTarget(u32 agentId) {
    SelectSetTargets(agentId, SelectPart().autoTarget);
}

void SelectSetHover(u32 agentId) {
    ASSERTMSG(!(agentId && !ManagerFindAgent(agentId)), "!(agentId && !ManagerFindAgent(agentId))");
    if (!ManagerIsEnabled() || agentId == SelectPart().hover)
        return;
    HoverOff();
    if (CAvAgent* view = ManagerFindAgent(agentId))
        AvViewSetHover(view, 1);
    SelectPart().hover = agentId;
}

void SelectForgetAgent(u32 agentId, int isCharacter) {
    SelectState& sel = SelectPart();
    if (!agentId)
        return;
    if (agentId == sel.manual || agentId == sel.autoTarget) {
        const u32 manual = sel.manual;
        SelectSetTargets(agentId == sel.manual ? 0 : sel.manual, agentId == sel.autoTarget ? 0 : sel.autoTarget);
        if (agentId == manual && isCharacter)
            sel.remembered = agentId;
    }
    if (agentId == sel.hover && ManagerIsEnabled())
        HoverOff();
}

void SelectOnCharCreated(u32 agentId) {
    ASSERTMSG(agentId, "agentId");
    if (agentId == SelectPart().remembered && AvMapGetMapKind() && Retargetable(agentId))
        SelectSetTargets(agentId, SelectPart().autoTarget);
}

// SelectSetTargets and SelectSetHover do nothing for an unchanged id, so each role is cleared and
// set again to put the ring, mark and hover back on the agent's view. Listeners hear both steps
// for the targets.
void SelectRefreshAgent(u32 agentId) {
    SelectState& sel = SelectPart();
    if (!agentId)
        return;
    if (agentId == sel.autoTarget) {
        SelectSetTargets(sel.manual, 0);
        SelectSetTargets(sel.manual, agentId);
    }
    if (agentId == sel.manual) {
        SelectSetTargets(0, sel.autoTarget);
        SelectSetTargets(agentId, sel.autoTarget);
    }
    if (agentId == sel.hover) {
        HoverOff();
        SelectSetHover(agentId);
    }
}

// The automatic target is not saved; a later choice finds one afresh. The saved ids are used up by
// a restore even when the map kind is 0 or the agents are gone.
void SelectSaveTargets(int save) {
    SelectState& sel = SelectPart();
    if (save) {
        sel.savedManual = sel.manual;
        sel.savedHover = sel.hover;
        SelectSetTargets(0, 0);
        if (ManagerIsEnabled())
            HoverOff();
        return;
    }
    if (AvMapGetMapKind()) {
        if (Retargetable(sel.savedManual))
            SelectSetTargets(sel.savedManual, 0);
        if (Retargetable(sel.savedHover))
            SelectSetHover(sel.savedHover);
    }
    sel.savedManual = sel.savedHover = 0;
}

// Art 0 is one spinning dashed layer, 1 is two pulsing layers of the plain texture, and any higher
// one a single still layer. The overlay is handed to the caller and not kept here.
HMapOverlay SelectCreateArt(float radius, u32 art) {
    SelectState& sel = SelectPart();
    ASSERTMSG(art < SELECT_ART, "art < SELECT_ART");
    switch (art) {
    case 0: {
        const HGrTextureRef textures[] = {sel.texSelectDashed};
        const u32 flags[] = {MAP_OVERLAY_LAYER_CONSTANT_COLOR | MAP_OVERLAY_LAYER_SPIN};
        HMapOverlay overlay = MapOverlayCreateCircle(radius, 1, textures, flags);
        const MapOverlayParam spin = {0, MAP_OVERLAY_PARAM_SPIN_SPEED, DASHED_SPIN};
        MapOverlaySetParams(overlay, 1, &spin);
        return overlay;
    }
    case 1: {
        const HGrTextureRef textures[] = {sel.texSelect, sel.texSelect};
        const u32 flags[] = {MAP_OVERLAY_LAYER_CONSTANT_COLOR | MAP_OVERLAY_LAYER_PULSE_SIZE,
                             MAP_OVERLAY_LAYER_CONSTANT_COLOR | MAP_OVERLAY_LAYER_PULSE_SIZE};
        HMapOverlay overlay = MapOverlayCreateCircle(radius, 2, textures, flags);
        const MapOverlayParam pulse = {0, MAP_OVERLAY_PARAM_SIZE_DEPTH, PULSE_DEPTH};
        MapOverlaySetParams(overlay, 1, &pulse);
        return overlay;
    }
    default: {
        const HGrTextureRef textures[] = {sel.texSelect};
        const u32 flags[] = {MAP_OVERLAY_LAYER_CONSTANT_COLOR};
        return MapOverlayCreateCircle(radius, 1, textures, flags);
    }
    }
}

void SelectUpdate(float elapsed) {
    SelectState& sel = SelectPart();
    sel.switchTimer = std::fmax(0.0f, sel.switchTimer - elapsed);
    sel.autoRecent = std::fmax(0.0f, sel.autoRecent - elapsed);
    sel.accumulated += elapsed;
    if (sel.divider == 2) {
        sel.divider = 1;
        return;
    }
    ChooseAuto(sel.accumulated);
    sel.accumulated = 0;
    sel.divider = 2;
    sel.aimValid = 0;
}

// ---------------------------------------------------------------------------
// The entries of the game view

u32 AvGetTarget() {
    SelectState& sel = SelectPart();
    return sel.manual ? sel.manual : sel.autoTarget;
}

u32 AvGetAutoTarget() {
    return SelectPart().autoTarget;
}

u32 AvGetManualTarget() {
    return SelectPart().manual;
}

u32 AvGetHover() {
    return SelectPart().hover;
}

int AvIsAutoTargetHeld() {
    return SelectPart().indicator > 0;
}

int AvIsAutoTargetRecent() {
    return SelectPart().autoRecent > 0;
}

void AvSetTarget(u32 agent) {
    // The id may come from the server: one without a view selects nothing.
    if (agent && !ManagerFindAgent(agent)) {
        LogMsgA(LOG_ERROR, "AvSetTarget: agent %u has no view", agent);
        return;
    }
    SelectSetManualTarget(agent);
}

void AvSelectHover(u32 agent) {
    if (agent && !ManagerFindAgent(agent)) {
        LogMsgA(LOG_ERROR, "AvSelectHover: agent %u has no view", agent);
        return;
    }
    SelectSetHover(agent);
}

namespace {

// Returns the manual target as it stands afterwards, not the view's id: while the manager is
// disabled SelectSetTargets keeps the old one. A null view clears the manual target.
u32 TakeCycled(const CAvAgent* view) {
    SelectSetManualTarget(view ? view->m_agent : 0);
    return SelectPart().manual;
}

}  // namespace

u32 AvTargetNearest(u32 filter) {
    return TakeCycled(ManagerCycleNearest(filter));
}

u32 AvTargetNext(u32 filter) {
    return TakeCycled(ManagerCycleNext(filter));
}

u32 AvTargetPrev(u32 filter) {
    return TakeCycled(ManagerCyclePrev(filter));
}

u32 AvTargetLeft(u32 filter) {
    return TakeCycled(ManagerCycleLeft(filter));
}

u32 AvTargetRight(u32 filter) {
    return TakeCycled(ManagerCycleRight(filter));
}

// The automatic target stays, so AvGetTarget may still return an agent afterwards.
void AvClearTarget() {
    ManagerCycleReset();
    SelectSetManualTarget(0);
    SelectSetHover(0);
}

u32 AvPickAgent(u32 filter, const float screen[2]) {
    const CAvAgent* view = ManagerPickAgent(filter, screen);
    return view ? view->m_agent : 0;
}

// Clears before it sets, so a bit in both arguments ends up set; earlier changes to other bits
// stay.
void AvSetAutoTargetMask(u32 set, u32 clear) {
    SelectPart().externalMask = set | (SelectPart().externalMask & ~clear);
}

// The field is written before the choice, which reads it. An elapsed time of 0 keeps the held
// indicator from running down for this extra choice.
void SelectSetFacingScoring(u32 on) {
    const bool changed = (on != 0) != (SelectPart().facingScoring != 0);
    SelectPart().facingScoring = on;
    if (changed)
        ChooseAuto(0);
}

void SelectSetNearbyScoring(u32 on) {
    const bool changed = (on != 0) != (SelectPart().nearbyScoring != 0);
    SelectPart().nearbyScoring = on;
    if (changed)
        ChooseAuto(0);
}

void SelectSetAimDirection(const float direction[2]) {
    SelectState& sel = SelectPart();
    const float squared = direction[0] * direction[0] + direction[1] * direction[1];
    // The negated test also turns away a direction that is not a number. The old aim stays and
    // ChooseAimed still scores along it; only the valid flag goes.
    if (!(squared >= MIN_DIRECTION_SQUARED)) {
        sel.aimValid = 0;
        return;
    }
    const float length = std::sqrt(squared);
    sel.aim[0] = direction[0] / length;
    sel.aim[1] = direction[1] / length;
    sel.aimValid = 1;
}

void SelectSetAutoMode(EAvAutoTargetMode mode) {
    ASSERTMSG(mode >= (EAvAutoTargetMode)0 && mode < AV_AUTO_TARGET_MODES,
              "mode >= (EAvAutoTargetMode)0 && mode < AV_AUTO_TARGET_MODES");
    SelectPart().autoMode = mode;
}

void SelectSetHold(u32 hold) {
    SelectPart().hold = hold;
}

void SelectSetTargetCursor(const MapPoint* point) {
    SelectState& sel = SelectPart();
    // The old cursor goes in every case, so a null point just removes it.
    if (sel.targetCursor) {
        AvGhost* old = sel.targetCursor;
        sel.targetCursor = nullptr;
        AvGhostDestroy(old);
    }
    if (!point || !ManagerIsEnabled())
        return;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(SELECT_CURSOR_FILE, name);
    const float position[3] = {point->x, point->y, MapGetAltitude(point, 1)};
    sel.targetCursor = AvGhostCreateFromFile(name, 0, 0, position, GHOST_FLAG_NO_PRELOAD);
    if (sel.targetCursor)
        sel.targetCursor->endCallback = OnCursorEnd;
}
