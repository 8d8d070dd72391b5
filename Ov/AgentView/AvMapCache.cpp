// What the views read often of the loaded map.
#include "Private/AvMapCache.h"

#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"
#include "Private/AvState.h"

namespace {

// Keeps the loaded map's id, kind and client data in the part AV_PART_MAP_CACHE. AvMapInitialize
// fills it and the getters read that copy, so it has to run again after a map change; before it,
// and after AvMapShutdown, the kind reads MISSION_MAPS and the client words read 0.
constexpr u32 MAP_CLIENT_WORD_TYPE = 2;
constexpr u32 MAP_CLIENT_WORD_FLAGS = 4;

struct MapCacheState {
    u32 mapId{};
    u32 mapKind = MISSION_MAPS;
    // Null when the map's id is outside the table (ids come from the server).
    const MissionClientData* clientData{};
};

MapCacheState& MapCachePart()
{
    return AvStateGet<MapCacheState>(AV_PART_MAP_CACHE);
}

// The index is not checked against the row. A result of 0 can mean a stored 0 or no row at all.
u32 MapCacheClientWord(u32 word)
{
    return MapCachePart().clientData ? MapCachePart().clientData->words[word] : 0;
}

}  // namespace

void AvMapInitialize()
{
    MapCacheState& cache = MapCachePart();
    cache.mapId = MissionCliGetMapId();
    cache.mapKind = MissionCliGetMap();
    cache.clientData = ConstMissionGetClientData(cache.mapId);
}

void AvMapShutdown()
{
    MapCacheState& cache = MapCachePart();
    cache.mapId = 0;
    cache.mapKind = MISSION_MAPS;
    cache.clientData = nullptr;
}

u32 AvMapGetMapKind()
{
    return MapCachePart().mapKind;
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
