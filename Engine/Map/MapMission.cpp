// The Mission chunk's start points and camera. The chunk comes from a map
// file: every count is checked against the bytes before use.
#include "Engine/Map/Private/MapMission.h"

#include <cmath>
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

constexpr float MISSION_PI = 3.1415927f;

// Copies the bits instead of converting the number: 0x3F800000 becomes 1.0, not 1065353216.
float WordAsFloat(u32 word) {
    float value;
    std::memcpy(&value, &word, 4);
    return value;
}

// Appends one stored list; false when its count or records run past the end.
bool ReadStartList(MsReader* in, u32 recordBytes, TGrowArray<MapStartPoint>* list) {
    const u32 count = in->U16();
    // Tested before anything is appended, so a cut list adds no points at all.
    if (!in->ok || !in->Fits(count, recordBytes))
        return false;
    list->Grow(list->Count() + count, list->Count());
    for (u32 i = 0; i < count; ++i) {
        MapStartPoint* point = list->New();
        // The record size also selects the layout: short records hold two float words, long ones
        // hold integer coordinates, an angle byte and a value.
        if (recordBytes == MAP_MISSION_SHORT_RECORD_BYTES) {
            point->x = WordAsFloat(in->U32());
            point->y = WordAsFloat(in->U32());
            point->angle = 0;
            point->value = 0;
        } else {
            point->x = (float)in->I32();
            point->y = (float)in->I32();
            // The byte is signed and 127 stands for half a turn: 127 gives pi, -127 gives -pi, 0
            // gives 0.
            point->angle = (float)(i8)in->U8() * MISSION_PI / 127.0f;
            point->value = in->U32();
        }
    }
    return true;
}

void CheckStartType(u32 type) {
    ASSERTMSG(type < MAP_MISSION_START_TYPES, "type < MAP_MISSION_START_TYPES");
}

}  // namespace

void MapMissionCreate(MapMission* mission) {
    ASSERT(mission);
    // Each list starts with one zero point. Loading appends after it, so in a newly created
    // mission the first stored point has index 1.
    for (TGrowArray<MapStartPoint>& list : mission->start)
        list.Add({0, 0, 0, 0});
    mission->cameraPosition = {0, 0, -7000};
    mission->cameraDirection = {0, 1, 0};
}

u32 MapMissionLoad(MapMission* mission, u32 bytes, const u8* data) {
    ASSERT(mission);
    ASSERT(data || !bytes);
    // The signature, version and camera reads below do not test in.ok; this length check comes
    // before them.
    if (bytes < MAP_MISSION_MIN_BYTES) {
        LogMsgA(LOG_ERROR, "Map mission: the chunk is cut off in its header");
        return 0;
    }
    MsReader in(data, bytes);
    const u32 signature = in.U32();
    const u32 version = in.U8();
    if (signature != MAP_MISSION_SIGNATURE) {
        LogMsgA(LOG_ERROR, "Map mission: bad signature");
        return 0;
    }
    if (version != MAP_MISSION_VERSION) {
        LogMsgA(LOG_ERROR, "Map mission: unknown version");
        return 0;
    }
    // The loading screen culls with this camera before the map has a frame.
    Vec3 camera[2];
    // Both vectors are read into locals first, so a refused chunk leaves the mission's camera as
    // it was.
    for (Vec3& v : camera) {
        v.x = in.F32();
        v.y = in.F32();
        v.z = in.F32();
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            LogMsgA(LOG_ERROR, "Map mission: the camera is not finite");
            return 0;
        }
    }
    mission->cameraPosition = camera[0];
    mission->cameraDirection = camera[1];
    const u32 recordBytes[MAP_MISSION_START_TYPES] = {MAP_MISSION_RECORD_BYTES, MAP_MISSION_RECORD_BYTES,
                                                      MAP_MISSION_SHORT_RECORD_BYTES};
    // The chunk may end after any list; the remaining types then keep the points they already had.
    for (u32 type = 0; type < MAP_MISSION_START_TYPES; ++type) {
        if (!in.Left())
            break;
        // A cut list ends the reading but not the load: the camera and earlier lists stay, and the
        // result is still 1.
        if (!ReadStartList(&in, recordBytes[type], &mission->start[type])) {
            LogMsgA(LOG_PERF, "Map mission: start list %u is cut off", type);
            break;
        }
    }
    return 1;
}

// The type must be valid, but an index past the end gives null. The pointer is into the list
// itself, not to a copy.
const MapStartPoint* MapMissionGetStart(const MapMission* mission, u32 type, u32 index) {
    ASSERT(mission);
    CheckStartType(type);
    const TGrowArray<MapStartPoint>& list = mission->start[type];
    return index < list.Count() ? &list[index] : nullptr;
}

// The count includes the zero point added by MapMissionCreate.
u32 MapMissionGetStartCount(const MapMission* mission, u32 type) {
    ASSERT(mission);
    CheckStartType(type);
    return mission->start[type].Count();
}

void MapMissionGetCamera(const MapMission* mission, Vec3* position, Vec3* direction) {
    ASSERT(mission && position && direction);
    *position = mission->cameraPosition;
    *direction = mission->cameraDirection;
}

// Empties the lists only; the mission object itself stays with the caller.
void MapMissionFree(MapMission* mission) {
    ASSERT(mission);
    for (TGrowArray<MapStartPoint>& list : mission->start)
        list.Clear();
}
