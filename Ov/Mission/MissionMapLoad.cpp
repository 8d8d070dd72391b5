// The map announced with its file: the hand-off of the load to the game UI,
// and what a failed load leaves behind.
#include <cmath>
#include <cstring>
#include <numbers>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrameMsg.h"
#include "MissionContext.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/NetGameClient.h"

namespace {


struct MapLoad {
    u32 fileId;
    float x, y;
    u32 facing;
    u32 loadValue;
};

// The position and the rest of a load's fields, in their wire order.
MapLoad ReadLoad(MsgRecordReader& reader) {
    MapLoad load;
    load.fileId = reader.U32();
    load.x = reader.F32();
    load.y = reader.F32();
    // It must still be read, or every later field would be taken from the wrong place.
    reader.U32();  // the plane: the UI takes the map's own
    load.facing = reader.U32() & 0xFF;
    load.loadValue = reader.U32();
    return load;
}

// Reads the next eight bytes, so the caller must have read everything before them in the record.
void SetServerTime(MissionCliContext* context, MsgRecordReader& reader) {
    u8 time[8];
    reader.Bytes(time, sizeof(time));
    u64 serverTime = 0;
    // The lowest byte comes first: 01 02 and then zeros make 0x0201.
    for (u32 i = 0; i < 8; ++i)
        serverTime |= (u64)time[i] << (8 * i);
    // The unsigned difference wraps when the server's clock is behind; the cast turns it into a
    // negative offset, which MissionCliGetServerTime adds back.
    context->serverTimeOffset = (i64)(serverTime - TimeGetFileTime());
}

// Takes the map's id and kind from the context, so both must be stored before the call. The UI
// loads the map during the broadcast: result is read right after it, and prepare points to locals
// that end with this function.
void LoadMap(const MapLoad& load, bool asObserver) {
    const MissionCliContext* context = MissionCliGetContext();
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(load.fileId, name);
    // A facing of 0 to 255 covers the full circle with both ends included: 51 gives 2 pi / 5, and
    // 255 gives 2 pi.
    const float angle = 2.0f * (float)load.facing * std::numbers::pi_v<float> / 255.0f;
    u32 result = 0;
    MissionUiMapPrepare prepare{name, context->mapId, context->map, load.x, load.y, angle, load.loadValue, &result};
    FrameBroadcastMessage(MISSION_UI_MAP_PREPARE, &prepare, nullptr);
    // Result starts at 0, so a broadcast that nobody handles counts as a failed load too.
    if (!result) {
        // Its dependent files are fetched again with the next try.
        u32 lowest = 0, highest = 0;
        if (FileGetIdRange(nullptr, load.fileId, &lowest, &highest)) {
            if (lowest)
                FileDeleteId(nullptr, lowest);
            if (highest)
                FileDeleteId(nullptr, highest);
        }
        MissionCliSendEmpty(MISSION_SEND_MAP_LOAD_FAILED);
        return;
    }
    // A player's load ends here without an answer; only an observer's load reports the map as
    // loaded from this function.
    if (!asObserver)
        return;
    struct {
        u32 id;
        u8 guid[NET_ID_BYTES];
    } loaded{MISSION_SEND_MAP_LOADED, {}};
    NetGameClientGetGuid(loaded.guid);
    if (MsgConn* conn = GcGameGetConn())
        MsgConnSend(conn, sizeof(loaded), &loaded);
}

// A position that is a number, in a file the archive can name.
bool Valid(const MapLoad& load) {
    // An infinite or NaN coordinate would go straight to the UI's camera, and file id 0 names no
    // file.
    return std::isfinite(load.x) && std::isfinite(load.y) && load.fileId && load.fileId <= FILE_ID_MAX;
}

}  // namespace

// Reads and checks before it touches the context, so a dropped record leaves the current map,
// district and name as they were.
void MissionCliOnMapInstance(const u32* record) {
    MsgRecordReader reader(record);
    const u32 playerId = reader.U32();
    const u32 mapId = reader.U32();
    const u32 mapKind = reader.U32();
    const u32 district = reader.U32();
    const u32 language = reader.U32();
    const u32 observing = reader.U32();
    const MapLoad load = ReadLoad(reader);
    const wchar* name = reader.Str(MISSION_CHAR_NAME_FIELD);
    if (mapId >= MISSION_MAP_NONE || mapKind >= MISSION_MAPS || !Valid(load)) {
        LogMsgA(LOG_ERROR, "MissionCli: the map instance of map %u, kind %u is dropped", mapId, mapKind);
        return;
    }
    MissionCliContext* context = MissionCliGetContext();
    // The map info, time and name are stored before LoadMap, so the UI already finds the new
    // values while it loads. The time is read after the name because it follows it in the record.
    MissionCliStoreMapInfo(context, playerId, mapId, mapKind, district, language, observing);
    SetServerTime(context, reader);
    StrCopy(context->characterName, name, MISSION_CHAR_NAME_FIELD);
    LoadMap(load, false);
}

// Carries no map id or kind; the load uses those already in the context.
void MissionCliOnObserverLoad(const u32* record) {
    MsgRecordReader reader(record);
    const MapLoad load = ReadLoad(reader);
    if (!Valid(load)) {
        LogMsgA(LOG_ERROR, "MissionCli: a map load of file %u at no position is dropped", load.fileId);
        return;
    }
    SetServerTime(MissionCliGetContext(), reader);
    LoadMap(load, true);
}
