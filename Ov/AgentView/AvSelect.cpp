// The selection: the manual, automatic and hovered targets with their rings
// and marks, the automatic choice every other frame and what the UI and the
// server hear of a change.
#include "AvSelect.h"

#include <cmath>

#include "AvChar.h"
#include "AvGhost.h"
#include "AvManager.h"
#include "AvMapCache.h"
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

constexpr u32 ENEMY_ALLEGIANCE = 3;
// Characters of a class with this flag are not taken back as targets.
constexpr u32 CLASS_FLAG_UNTARGETABLE = 0x10000;
constexpr u32 FEATURE_GAMEPAD_AUTO_TARGET_SWITCHING = 2;

constexpr float SWITCH_SECONDS = 0.2f;
constexpr float SWITCH_BONUS = 0.100000024f;
constexpr float HELD_SECONDS = 0.5f;
// A fresh automatic target counts as recent this long.
constexpr float AUTO_RECENT_SECONDS = 0.5f;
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

u32 s_manual = 0;
u32 s_auto = 0;
u32 s_hover = 0;
u32 s_remembered = 0;
u32 s_savedManual = 0;
u32 s_savedHover = 0;
u32 s_facingScoring = 0;
u32 s_nearbyScoring = 0;
EAvAutoTargetMode s_autoMode = AV_AUTO_TARGET_FACING;
float s_aim[2] = {1, 0};
u32 s_aimValid = 0;
float s_switchTimer = 0;
float s_indicator = 0;
float s_autoRecent = 0;
u32 s_hold = 0;
u32 s_divider = 0;
float s_accumulated = 0;
u32 s_externalMask = 0xFFFFFFFF;
AvGhost* s_targetCursor = nullptr;
HGrTexture s_texSelect = nullptr;
HGrTexture s_texSelectDashed = nullptr;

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
    if (!manual || manual == autoTarget || (IsEnemyChar(manual) && s_autoMode != AV_AUTO_TARGET_AIMED))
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
    if (CAvAgent* view = ManagerFindAgent(s_hover))
        AvViewSetHover(view, 0);
    s_hover = 0;
}

float Hysteresis() {
    return s_switchTimer > 0 ? 1 + (s_switchTimer / SWITCH_SECONDS) * SWITCH_BONUS : 1;
}

void ScoreFacing(const float dir[2], Best* best) {
    if (dir[0] * dir[0] + dir[1] * dir[1] < MIN_DIRECTION_SQUARED)
        return;
    const float k = Hysteresis();
    const float* from = ManagerGetViewPoint();
    TGrowArray<u32> candidates;
    ManagerEnumAgents((s_externalMask & FACING_MASK) | ALIVE_MASK, &candidates);
    for (u32 id : candidates) {
        const CAvAgent* view = ManagerFindAgent(id);
        const float dx = view->m_position.x - from[0], dy = view->m_position.y - from[1];
        if (!(dx * dx + dy * dy <= FACING_RANGE_SQUARED))
            continue;
        float facing;
        const float score = SelectScoreFacing(dx, dy, dir, &facing);
        bool wins;
        if (id == s_auto)
            wins = score > best->score / k;
        else if (best->agent == s_auto)
            wins = score > best->score * k;
        else
            wins = score > best->score;
        if (wins)
            *best = {id, score, facing};
    }
    ASSERTMSG((!best->agent && !best->score) || (best->agent && best->score),
              "(!*bestAgentId && !*bestScore) || (*bestAgentId && *bestScore)");
}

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
        const float score = SelectScoreNearby(dx, dy, dz, s_aim, &facing);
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
        if (squared < nearestSquared || (!nearest && squared == nearestSquared)) {
            nearest = id;
            nearestSquared = squared;
        }
    }
    return nearest;
}

void ChooseFacing() {
    u32 candidate = 0;
    if (ManagerIsEnabled()) {
        Best best;
        if (s_facingScoring)
            ScoreFacing(AvGetCameraDirection2d(), &best);
        candidate = best.agent;
        if (!candidate && s_nearbyScoring)
            candidate = Nearest((s_externalMask & NEARBY_MASK_A) | NEARBY_MASK);
    }
    if (candidate == s_auto)
        return;
    s_switchTimer = SWITCH_SECONDS;
    SelectSetTargets(s_manual, candidate);
}

void ChooseAimed(float elapsed) {
    if (!ManagerIsEnabled())
        return;
    Best best;
    const CAvAgent* manual = ManagerFindAgent(s_manual);
    const float* from = ManagerGetViewPoint();
    const float mx = manual ? manual->m_position.x - from[0] : 0, my = manual ? manual->m_position.y - from[1] : 0;
    if (s_hold || !manual || !(mx * mx + my * my < MANUAL_NEAR_SQUARED)) {
        if (s_facingScoring)
            ScoreFacing(s_aim, &best);
        if (s_nearbyScoring) {
            ScoreNearby((s_externalMask & NEARBY_MASK_A) | NEARBY_MASK, &best);
            ScoreNearby((s_externalMask & NEARBY_MASK_B) | NEARBY_MASK, &best);
        }
    }
    if (AccountFeatureIsEnabled(FEATURE_GAMEPAD_AUTO_TARGET_SWITCHING) && s_aimValid && best.facing >= FACING_HELD &&
        s_manual && best.agent && best.agent != s_manual) {
        // The aimed agent becomes the manual target.
        s_switchTimer = SWITCH_SECONDS;
        SelectSetTargets(best.agent, 0);
    } else if (best.agent != s_auto) {
        s_switchTimer = SWITCH_SECONDS;
        SelectSetTargets(s_manual, best.agent);
    }
    if (s_aimValid)
        s_indicator = s_auto && best.facing >= FACING_HELD ? HELD_SECONDS : 0;
    else
        s_indicator -= elapsed;
}

void ChooseAuto(float elapsed) {
    if (s_autoMode == AV_AUTO_TARGET_AIMED)
        ChooseAimed(elapsed);
    else
        ChooseFacing();
}

void OnCursorEnd(AvGhost* ghost) {
    ASSERTMSG(ghost == s_targetCursor, "ghost == s_targetCursor");
    s_targetCursor = nullptr;
}

HGrTexture LoadTexture(u32 fileId) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return GrTextureCreateFromFile(name, SELECT_TEXTURE_FLAGS);
}

void ReleaseTextures() {
    HandleCloseSafe(s_texSelect);
    HandleCloseSafe(s_texSelectDashed);
    s_texSelect = s_texSelectDashed = nullptr;
}

}  // namespace

float SelectScoreFacing(float dx, float dy, const float dir[2], float* facing) {
    const float d = std::sqrt(dx * dx + dy * dy);
    const float near = std::fmax(0.0f, (NEAR_RANGE - d) / NEAR_RANGE);
    const float far = std::fmax(0.0f, (FAR_RANGE - d) / FAR_RANGE);
    const float c = d > 0 ? (dx * dir[0] + dy * dir[1]) / d : 0;
    const float f = c > 0.5f ? std::pow((c - 0.5f) * 2, 3.0f) : 0;
    *facing = f;
    return ((1 - (1 - near) * (1 - near)) * 0.2f + near + (far - near) * f) / 1.2f;
}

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
    s_manual = s_auto = s_hover = s_remembered = 0;
    s_savedManual = s_savedHover = 0;
    s_facingScoring = s_nearbyScoring = 0;
    s_autoMode = AV_AUTO_TARGET_FACING;
    s_aim[0] = 1;
    s_aim[1] = 0;
    s_aimValid = 0;
    s_switchTimer = 0;
    s_indicator = 0;
    s_autoRecent = 0;
    s_hold = 0;
    s_divider = 0;
    s_accumulated = 0;
    s_externalMask = 0xFFFFFFFF;
    s_targetCursor = nullptr;
    ReleaseTextures();
    s_texSelect = LoadTexture(SELECT_TEXTURE_FILE);
    s_texSelectDashed = LoadTexture(SELECT_TEXTURE_DASHED_FILE);
}

void SelectShutdown() {
    ReleaseTextures();
    // The ghosts go with their own module.
    s_targetCursor = nullptr;
}

void SelectSetTargets(u32 manualAgentId, u32 autoAgentId) {
    ASSERTMSG(!(manualAgentId && !ManagerFindAgent(manualAgentId)),
              "!(manualAgentId && !ManagerFindAgent(manualAgentId))");
    ASSERTMSG(!(autoAgentId && !ManagerFindAgent(autoAgentId)), "!(autoAgentId && !ManagerFindAgent(autoAgentId))");
    if (manualAgentId)
        s_remembered = 0;
    if (!ManagerIsEnabled() || (manualAgentId == s_manual && autoAgentId == s_auto))
        return;
    const u32 oldTarget = s_manual ? s_manual : s_auto;
    const u32 newTarget = manualAgentId ? manualAgentId : autoAgentId;
    if (oldTarget != newTarget) {
        SetTargetRing(oldTarget, 0);
        SetTargetRing(newTarget, 1);
    }
    const u32 oldMark = AutoMark(s_manual, s_auto);
    const u32 newMark = AutoMark(manualAgentId, autoAgentId);
    if (oldMark != newMark) {
        s_indicator = 0;
        SetAutoMark(oldMark, 0);
        SetAutoMark(newMark, 1);
    }
    if (oldMark != newMark || oldTarget != newTarget)
        CharMsgSendTarget(newTarget, newMark);
    const AvTargetsMsg msg = {newTarget,   oldTarget != newTarget,      autoAgentId,
                              autoAgentId != s_auto, manualAgentId, manualAgentId != s_manual};
    if (autoAgentId && autoAgentId != s_auto)
        s_autoRecent = AUTO_RECENT_SECONDS;
    s_auto = autoAgentId;
    s_manual = manualAgentId;
    FrameBroadcastMessage(AV_UI_TARGETS, &msg, nullptr);
}

void SelectSetManualTarget(u32 agentId) {
    SelectSetTargets(agentId, s_auto);
}

void SelectSetHover(u32 agentId) {
    ASSERTMSG(!(agentId && !ManagerFindAgent(agentId)), "!(agentId && !ManagerFindAgent(agentId))");
    if (!ManagerIsEnabled() || agentId == s_hover)
        return;
    HoverOff();
    if (CAvAgent* view = ManagerFindAgent(agentId))
        AvViewSetHover(view, 1);
    s_hover = agentId;
}

void SelectForgetAgent(u32 agentId, int isCharacter) {
    if (!agentId)
        return;
    if (agentId == s_manual || agentId == s_auto) {
        const u32 manual = s_manual;
        SelectSetTargets(agentId == s_manual ? 0 : s_manual, agentId == s_auto ? 0 : s_auto);
        if (agentId == manual && isCharacter)
            s_remembered = agentId;
    }
    if (agentId == s_hover && ManagerIsEnabled())
        HoverOff();
}

void SelectOnCharCreated(u32 agentId) {
    ASSERTMSG(agentId, "agentId");
    if (agentId == s_remembered && AvMapGetMapKind() && Retargetable(agentId))
        SelectSetTargets(agentId, s_auto);
}

void SelectRefreshAgent(u32 agentId) {
    if (!agentId)
        return;
    if (agentId == s_auto) {
        SelectSetTargets(s_manual, 0);
        SelectSetTargets(s_manual, agentId);
    }
    if (agentId == s_manual) {
        SelectSetTargets(0, s_auto);
        SelectSetTargets(agentId, s_auto);
    }
    if (agentId == s_hover) {
        HoverOff();
        SelectSetHover(agentId);
    }
}

void SelectSaveTargets(int save) {
    if (save) {
        s_savedManual = s_manual;
        s_savedHover = s_hover;
        SelectSetTargets(0, 0);
        if (ManagerIsEnabled())
            HoverOff();
        return;
    }
    if (AvMapGetMapKind()) {
        if (Retargetable(s_savedManual))
            SelectSetTargets(s_savedManual, 0);
        if (Retargetable(s_savedHover))
            SelectSetHover(s_savedHover);
    }
    s_savedManual = s_savedHover = 0;
}

HMapOverlay SelectCreateArt(float radius, u32 art) {
    ASSERTMSG(art < SELECT_ART, "art < SELECT_ART");
    switch (art) {
    case 0: {
        const HGrTextureRef textures[] = {s_texSelectDashed};
        const u32 flags[] = {MAP_OVERLAY_LAYER_CONSTANT_COLOR | MAP_OVERLAY_LAYER_SPIN};
        HMapOverlay overlay = MapOverlayCreateCircle(radius, 1, textures, flags);
        const MapOverlayParam spin = {0, MAP_OVERLAY_PARAM_SPIN_SPEED, DASHED_SPIN};
        MapOverlaySetParams(overlay, 1, &spin);
        return overlay;
    }
    case 1: {
        const HGrTextureRef textures[] = {s_texSelect, s_texSelect};
        const u32 flags[] = {MAP_OVERLAY_LAYER_CONSTANT_COLOR | MAP_OVERLAY_LAYER_PULSE_SIZE,
                             MAP_OVERLAY_LAYER_CONSTANT_COLOR | MAP_OVERLAY_LAYER_PULSE_SIZE};
        HMapOverlay overlay = MapOverlayCreateCircle(radius, 2, textures, flags);
        const MapOverlayParam pulse = {0, MAP_OVERLAY_PARAM_SIZE_DEPTH, PULSE_DEPTH};
        MapOverlaySetParams(overlay, 1, &pulse);
        return overlay;
    }
    default: {
        const HGrTextureRef textures[] = {s_texSelect};
        const u32 flags[] = {MAP_OVERLAY_LAYER_CONSTANT_COLOR};
        return MapOverlayCreateCircle(radius, 1, textures, flags);
    }
    }
}

void SelectUpdate(float elapsed) {
    s_switchTimer = std::fmax(0.0f, s_switchTimer - elapsed);
    s_autoRecent = std::fmax(0.0f, s_autoRecent - elapsed);
    s_accumulated += elapsed;
    if (s_divider == 2) {
        s_divider = 1;
        return;
    }
    ChooseAuto(s_accumulated);
    s_accumulated = 0;
    s_divider = 2;
    s_aimValid = 0;
}

// ---------------------------------------------------------------------------
// The entries of the game view

u32 AvGetTarget() {
    return s_manual ? s_manual : s_auto;
}

u32 AvGetAutoTarget() {
    return s_auto;
}

u32 AvGetManualTarget() {
    return s_manual;
}

u32 AvGetHover() {
    return s_hover;
}

int AvIsAutoTargetHeld() {
    return s_indicator > 0;
}

int AvIsAutoTargetRecent() {
    return s_autoRecent > 0;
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

u32 TakeCycled(const CAvAgent* view) {
    SelectSetManualTarget(view ? view->m_agent : 0);
    return s_manual;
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

void AvClearTarget() {
    ManagerCycleReset();
    SelectSetManualTarget(0);
    SelectSetHover(0);
}

u32 AvPickAgent(u32 filter, const float screen[2]) {
    const CAvAgent* view = ManagerPickAgent(filter, screen);
    return view ? view->m_agent : 0;
}

void AvSetAutoTargetMask(u32 set, u32 clear) {
    s_externalMask = set | (s_externalMask & ~clear);
}

void SelectSetFacingScoring(u32 on) {
    const bool changed = (on != 0) != (s_facingScoring != 0);
    s_facingScoring = on;
    if (changed)
        ChooseAuto(0);
}

void SelectSetNearbyScoring(u32 on) {
    const bool changed = (on != 0) != (s_nearbyScoring != 0);
    s_nearbyScoring = on;
    if (changed)
        ChooseAuto(0);
}

void SelectSetAimDirection(const float direction[2]) {
    const float squared = direction[0] * direction[0] + direction[1] * direction[1];
    if (!(squared >= MIN_DIRECTION_SQUARED)) {
        s_aimValid = 0;
        return;
    }
    const float length = std::sqrt(squared);
    s_aim[0] = direction[0] / length;
    s_aim[1] = direction[1] / length;
    s_aimValid = 1;
}

void SelectSetAutoMode(EAvAutoTargetMode mode) {
    ASSERTMSG(mode >= (EAvAutoTargetMode)0 && mode < AV_AUTO_TARGET_MODES,
              "mode >= (EAvAutoTargetMode)0 && mode < AV_AUTO_TARGET_MODES");
    s_autoMode = mode;
}

void SelectSetHold(u32 hold) {
    s_hold = hold;
}

void SelectSetTargetCursor(const MapPoint* point) {
    if (s_targetCursor) {
        AvGhost* old = s_targetCursor;
        s_targetCursor = nullptr;
        AvGhostDestroy(old);
    }
    if (!point || !ManagerIsEnabled())
        return;
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(SELECT_CURSOR_FILE, name);
    const float position[3] = {point->x, point->y, MapGetAltitude(point, 1)};
    s_targetCursor = AvGhostCreateFromFile(name, 0, 0, position, GHOST_FLAG_NO_PRELOAD);
    if (s_targetCursor)
        s_targetCursor->endCallback = OnCursorEnd;
}
