// The in-game interface's entry points for the UI shell.
#include "Ov/Ui/Game/Controls/GmApi.h"

#include <algorithm>
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlBitArray.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Map/Map.h"
#include "Ov/Char/Char.h"
#include "Ov/Const/Const.h"
#include "Ov/Const/ConstTextId.h"
#include "Ov/Ui/Game/Controls/Private/GmCtlTextureCache.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"

namespace {

// Gives the UI shell plain functions over the in-game interface. The icon cache and camera setting
// calls pass straight through, while the skill description, camera placement and map location type
// are worked out here. A skill or map id missing from its table logs a throttled error and yields
// a fallback value, so callers always get a usable answer.
constexpr u32 SKILL_RANK_TOP = 12;
constexpr u32 SKILL_RANK_TOP_TITLE = 15;

// The map data's fifteenth word names the requirement that reveals a place;
// this one reveals it to everyone.
constexpr u32 MISSION_WORD_REQUIREMENT = 14;
constexpr u32 REQUIREMENT_NONE = 1453;
constexpr u32 MISSION_FLAG_REQUIREMENT = 0x100;
constexpr u32 REGION_HIDDEN_A = 4;
constexpr u32 REGION_HIDDEN_B = 5;
constexpr u32 GATE_MAPS[] = {116, 117, 118};

// Either array may be null, which counts as having no bits set.
bool EitherHas(const CBitArray* a, const CBitArray* b, u32 bit) {
    return (a && a->TestBit(bit)) || (b && b->TestBit(bit));
}

}  // namespace

void GmApiSkillIconCacheAddRef() {
    SkillImageIconCacheAddRef();
}

void GmApiSkillIconCacheRelease() {
    SkillImageIconCacheRelease();
}

void GmApiSkillIconPreload(u32 count, const u32* fileIds) {
    SkillImageIconCachePreload(count, fileIds);
}

void GmApiSkillIconCacheTrim() {
    SkillImageIconCacheTrim();
}

void GmSetCameraFov(float degrees) {
    GmCamSetFov(degrees);
}

void GmSetCameraRotateSpeed(float speed) {
    GmCamSetRotationSpeed(speed);
}

CodedString GmApiGetSkillDescription(u32 skillId, u32 concise) {
    const SkillData* skill = ConstSkillGet(skillId);
    if (!skill) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmApi: no description of skill %u outside the table",
                         skillId);
        return TextFromId(CONST_TEXT_ID_FALLBACK);
    }
    // A skill tied to a title is described up to rank 15, any other up to rank 12.
    const u32 top = skill->title != CHAR_TITLE_NONE ? SKILL_RANK_TOP_TITLE : SKILL_RANK_TOP;
    return GmSkillGetDescription(skillId, 0, top, concise != 0);
}

void GmApiGetCameraPlacement(const Vec2& ground, float yaw, Vec3* eye, Vec3* target) {
    ASSERT(eye && target);
    const MapPoint point{ground.x, ground.y, 0, 0};
    *target = {ground.x, ground.y, MapGetAltitude(&point, 1.0f) - GM_CAMERA_TARGET_HEIGHT};
    // The pitch splits the distance into a level part, cos(pitch), and a height, sin(pitch), so
    // the eye stays GM_CAMERA_DISTANCE from the target at any yaw. Heights are subtracted because
    // z grows downward. At yaw 0 the eye stands on the target's -x side.
    const float level = std::cos(GM_CAMERA_PITCH);
    *eye = {target->x - GM_CAMERA_DISTANCE * std::cos(yaw) * level,
            target->y - GM_CAMERA_DISTANCE * std::sin(yaw) * level,
            target->z - GM_CAMERA_DISTANCE * std::sin(GM_CAMERA_PITCH)};
}

u32 GmApiGetMapLocationType(u32 mapId) {
    // The gate is answered before the table lookup, from the map bits alone: all three gate maps
    // must be set, each in either array.
    if (mapId == GM_MAP_LOCATION_GATE) {
        const CBitArray* primary = CharCliGetMapBitsState();
        const CBitArray* second = CharCliGetMapBitsAlt2();
        const bool reached = std::all_of(std::begin(GATE_MAPS), std::end(GATE_MAPS),
                                         [&](u32 map) { return EitherHas(primary, second, map); });
        return reached ? GM_MAP_LOCATION_REACHED : GM_MAP_LOCATION_HIDDEN;
    }
    const MissionClientData* data = ConstMissionGetClientData(mapId);
    if (!data) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmApi: no location type of map %u outside the table", mapId);
        return GM_MAP_LOCATION_HIDDEN;
    }
    const u32* words = data->words;
    const u32 region = words[CONST_MISSION_WORD_WORLD];
    const u32 requirement = words[MISSION_WORD_REQUIREMENT];
    // The quest is checked only if all four conditions hold. A map in region 4 with flag 0x100, no
    // alternative map bit and requirement 200 stays hidden until quest bit 200 is set; a map in
    // region 3 returns its type at once.
    if ((region == REGION_HIDDEN_A || region == REGION_HIDDEN_B) && (words[CONST_MISSION_WORD_FLAGS] & MISSION_FLAG_REQUIREMENT) &&
        !CharCliMapTestBitsAlt(mapId) && requirement != REQUIREMENT_NONE) {
        const CBitArray* met = CharCliGetDoneQuestBits();
        // Missing quest bits count as not done, so the place stays hidden.
        if (!met || !met->TestBit(requirement))
            return GM_MAP_LOCATION_HIDDEN;
    }
    return words[CONST_MISSION_WORD_TYPE];
}
