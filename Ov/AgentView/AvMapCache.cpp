// What the views read often of the loaded map.
#include "Private/AvMapCache.h"

#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

constexpr u32 MAP_CLIENT_WORD_TYPE = 2;
constexpr u32 MAP_CLIENT_WORD_FLAGS = 4;

u32 s_mapId;
u32 s_mapKind = MISSION_MAPS;
// Null when the map's id is outside the table (ids come from the server).
const MissionClientData* s_clientData;

u32 MapCacheClientWord(u32 word)
{
    return s_clientData ? s_clientData->words[word] : 0;
}

}  // namespace

void AvMapInitialize()
{
    s_mapId = MissionCliGetMapId();
    s_mapKind = MissionCliGetMap();
    s_clientData = ConstMissionGetClientData(s_mapId);
}

void AvMapShutdown()
{
    s_mapId = 0;
    s_mapKind = MISSION_MAPS;
    s_clientData = nullptr;
}

u32 AvMapGetMapKind()
{
    return s_mapKind;
}

u32 AvMapGetClientType()
{
    return MapCacheClientWord(MAP_CLIENT_WORD_TYPE);
}

u32 AvMapGetClientFlags()
{
    return MapCacheClientWord(MAP_CLIENT_WORD_FLAGS);
}

void AvMapGroundPoint(float out[3], const MapPoint* point)
{
    out[0] = point->x;
    out[1] = point->y;
    out[2] = MapGetAltitude(point, 1.0f);
}
