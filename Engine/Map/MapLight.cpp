// The map's fixed point lights: the Light chunk's reader and the scene
// lights made from its records. The chunk comes from a map file: it is
// checked whole before the first light is made.
#include "Engine/Map/Private/MapLight.h"

#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

u32 RefuseLight(const char* why) {
    LogMsgA(LOG_ERROR, "Map light: %s", why);
    return 0;
}

// Splits a packed colour into red, green, blue: 0x112233 gives {0x11, 0x22, 0x33}. The top byte is
// dropped.
void LightRgb(u32 colour, u8 rgb[3]) {
    rgb[0] = (u8)(colour >> 16);
    rgb[1] = (u8)(colour >> 8);
    rgb[2] = (u8)colour;
}

// Each read advances the reader, so the statements must keep the order of the stored fields.
MapLightRec ReadLightRecord(MsReader* in) {
    MapLightRec rec;
    rec.x = in->F32();
    rec.y = in->F32();
    rec.z = (float)in->I32();
    rec.rangeNear = (float)in->U32();
    rec.rangeFar = (float)in->U32();
    // Colour bytes are stored lowest first: 0x33, 0x22, 0x11 build 0x112233, which LightRgb splits
    // with 0x11 as red.
    rec.colour = in->U8();
    rec.colour |= (u32)in->U8() << 8;
    rec.colour |= (u32)in->U8() << 16;
    rec.intensity = (float)in->U8() * MAP_LIGHT_INTENSITY_SCALE + MAP_LIGHT_INTENSITY_BASE;
    return rec;
}

}  // namespace

MapLight* MapLightCreate() {
    return new MapLight;
}

u32 MapLightLoad(MapLight* light, u32 bytes, const u8* data) {
    ASSERT(light);
    ASSERT(data || !bytes);
    MsReader in(data, bytes);
    const u32 signature = in.U32();
    const u32 version = in.U8();
    if (!in.ok)
        return RefuseLight("the chunk is cut off in its header");
    if (signature != MAP_LIGHT_SIGNATURE)
        return RefuseLight("bad signature");
    if (version != MAP_LIGHT_VERSION)
        return RefuseLight("unknown version");
    const u32 count = in.U16();
    if (!in.ok)
        return RefuseLight("the light count is cut off");
    // Proves that count whole records remain, so the loops below read without testing in.ok again.
    if (!in.Fits(count, MAP_LIGHT_RECORD_BYTES))
        return RefuseLight("the lights are cut off");
    // A light nowhere would light nothing and poison what it touches.
    const MsReader records = in;
    // This pass only checks. A refusal here leaves the map's lights untouched, and the reader copy
    // taken above lets the second pass start again at the first record.
    for (u32 i = 0; i < count; ++i) {
        const MapLightRec rec = ReadLightRecord(&in);
        // Only x and y are stored as floats. The height, ranges and intensity come from integers
        // and are finite already.
        if (!std::isfinite(rec.x) || !std::isfinite(rec.y))
            return RefuseLight("a light's position is not a number");
    }
    in = records;
    for (u32 i = 0; i < count; ++i) {
        const MapLightRec rec = ReadLightRecord(&in);
        MapLightAdd(light, &rec);
    }
    return 1;
}

// Adds to recs and lights together, so one index names both the record and its scene light.
u32 MapLightAdd(MapLight* light, const MapLightRec* rec) {
    ASSERT(light && rec);
    const u32 index = light->recs.Count();
    light->recs.Add(*rec);
    u8 rgb[3];
    LightRgb(rec->colour, rgb);
    light->lights.Add(GrLightCreate(GR_LIGHT_OMNI, rgb, rec->intensity));
    // Creation took only colour and intensity; this gives the light its position and range.
    MapLightApply(light, index);
    return index;
}

void MapLightApply(MapLight* light, u32 index) {
    ASSERT(light);
    ASSERTMSG(index < light->recs.Count() && index < light->lights.Count(), "index < m_count");
    const MapLightRec& rec = light->recs[index];
    const HGrLight handle = light->lights[index];
    u8 rgb[3];
    LightRgb(rec.colour, rgb);
    GrLightSetDiffuse(handle, rgb, rec.intensity);
    const Vec3 position = {rec.x, rec.y, rec.z};
    GrLightSetPosition(handle, &position, 0);
    GrLightSetRange(handle, rec.rangeNear, rec.rangeFar);
}

// Null is accepted. The handles are closed first because their list goes with the object.
void MapLightFree(MapLight* light) {
    if (!light)
        return;
    for (HGrLight handle : light->lights)
        HandleClose(handle);
    delete light;
}
