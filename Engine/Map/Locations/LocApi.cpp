// The locations record of a map: made empty, read from an expanded chunk,
// freed with the map.
#include "Base/Os/OsErr.h"
#include "Engine/Map/Locations/Locations.h"
#include "Engine/Map/Services/MsChunk.h"

MapLocations* LocCreate() {
    return new MapLocations;
}

MapLocations* LocImport(u32 bytes, const u8* data) {
    ASSERT(data || !bytes);
    MapLocations* locations = LocCreate();
    if (LocParse(locations, MAP_STAGE_BLOAT, bytes, data))
        return locations;
    LocFree(locations);
    return nullptr;
}

void LocFree(MapLocations* locations) {
    ASSERTMSG(locations, "locations");
    delete locations;
}
