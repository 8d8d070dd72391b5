// The map's chunks in the stripped stage, as the file servers send a map:
// where a chunk's stages are alike its bytes are those the map reads.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Services/SvcRiff.h"
#include "Engine/Map/Collision/Collision.h"
#include "Engine/Map/Locations/Locations.h"
#include "Engine/Map/Occluders/Occluders.h"
#include "Engine/Map/Private/MapLight.h"
#include "Engine/Map/Private/MapMission.h"
#include "Engine/Map/Private/MapNames.h"
#include "Engine/Map/Private/MapVis.h"
#include "Engine/Map/Props/Props.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsMap.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Sound/MapSound.h"
#include "Engine/Map/Zones/Zones.h"
#include "Tools/MapWrite/MapWrite.h"
#include "Tools/MapWrite/MapWriteCube.h"
#include "Tools/MapWrite/MapWriteShore.h"
#include "Tools/MapWrite/MapWriteTerrain.h"
#include "Tools/MapWrite/MapWriteTile.h"
#include "Tools/ModelWrite/ModelWrite.h"
#include "Tools/SkyWrite/SkyWrite.h"

namespace {

// The container type of a finished map; MapWriteBuild swaps it for 2 when asked for the broken map
// "type".
constexpr u32 CLIENT_MAP_RIFF_TYPE = 3;
// The water chunk's format version.
constexpr u32 WATER_VERSION = 1;

using Bytes = TGrowArray<u8>;

// Keeps the low 16 bits, so 65537 would be written as 1: counts and indices passed here have to
// stay within 65535.
void PutU16(Bytes* out, u32 value) {
    MsChunkWriteU16(out, (u16)value);
}

std::u16string IdName(u32 fileId) {
    wchar name[FILE_ID_PATH_CHARS];
    FileIdToPath(fileId, name);
    return name;
}

// A name list: each name terminated, then an empty one.
struct Names {
    std::vector<u32> ids;

    // An id's index is its place in ids, and an id met again keeps its first place: 7, 9, 7 gives
    // 0, 1, 0. Chunk data stores these indices, so ids may be appended to but not sorted or
    // thinned out.
    u16 Index(u32 fileId) {
        const auto it = std::find(ids.begin(), ids.end(), fileId);
        if (it != ids.end())
            return (u16)(it - ids.begin());
        ids.push_back(fileId);
        return (u16)(ids.size() - 1);
    }
    // Ids 7 and 9 give name, zero, name, zero, zero; no ids give a lone zero. The result is a
    // copy, so call this after the last Index.
    std::u16string List() const {
        std::u16string list;
        for (u32 id : ids) {
            list += IdName(id);
            list += u'\0';
        }
        return list + u'\0';
    }
};

// One chunk before it goes into the container. The names hold a whole list with its end mark and
// are written, under an id of their own, when hasNames is set.
struct Chunk {
    u32 type;
    Bytes data;
    bool hasNames = false;
    std::u16string names;
};

void PutHeader(Bytes* out) {
    MsWriteU32(out, MAP_HEADER_SIGNATURE);
    MsWriteU32(out, MAP_HEADER_VERSION);
}

void PutParams(const MapWriteDesc& d, Bytes* out) {
    // An odd chunk goes to the positive side: with chunksX 5, x1 is 3 chunks and x0 is 5 less, -2.
    // PutVis divides the map in the same way, and the two have to change together.
    const float x1 = (float)((d.chunksX - d.chunksX / 2) * CHUNK_DIMS), y1 = (float)((d.chunksY - d.chunksY / 2) * CHUNK_DIMS);
    const float x0 = x1 - (float)(d.chunksX * CHUNK_DIMS), y0 = y1 - (float)(d.chunksY * CHUNK_DIMS);
    MsWriteU32(out, MAP_PARAMS_SIGNATURE);
    MsWriteU8(out, MAP_PARAMS_FORMAT);
    for (float v : {x0, y0, x1, y1})
        MsWriteF32(out, v);
    MsWriteU32(out, d.version << MAP_PARAMS_VERSION_SHIFT | (d.version >= 3 ? MAP_PARAMS_FLAG_V3 : 0));
    // The guid's words are stored XORed with a key worked out from the path of file id
    // MAP_WRITE_FILE_BASE + d.map, so another d.map feeds another path into the key.
    const u32 key = MapParamsFileKey(IdName(MAP_WRITE_FILE_BASE + d.map).c_str());
    for (u32 word : d.guid)
        MsWriteU32(out, word ^ key);
}

// The id and texture entries refer to a prop by its place in d.props, so the first loop has to
// write the props in that order and leave none out.
void PutProps(const MapWriteDesc& d, Chunk* c) {
    Bytes* out = &c->data;
    Names names;
    for (const MapWriteProp& p : d.props)
        names.Index(p.model);
    MsWriteU32(out, PROPS_MAGIC);
    MsWriteU8(out, PROPS_VERSION);
    MsChunkWriteTag(MAP_STAGE_STRIP, PROPS_TAG_PROPS, 0, nullptr, out);
    PutU16(out, (u32)d.props.size());
    for (const MapWriteProp& p : d.props) {
        PutU16(out, names.Index(p.model));
        MsWriteF32(out, p.x);
        MsWriteF32(out, p.y);
        MsWriteF32(out, p.z);
        for (u8 r : p.rot)
            MsWriteU8(out, r);
        MsWriteU8(out, p.scale);
        MsWriteU8(out, p.flags);
        // The length is one byte, which allows an outline up to 255 points.
        MsWriteU8(out, (u8)p.outline.size());
        for (const auto& [dx, dy] : p.outline) {
            PutU16(out, (u16)dx);
            PutU16(out, (u16)dy);
        }
    }
    MsChunkWriteTag(MAP_STAGE_STRIP, PROPS_TAG_IDS, 0, nullptr, out);
    u32 ids = 0, textures = 0;
    for (const MapWriteProp& p : d.props) {
        // A negative id means the prop has none, and so does a texture of 0. Both are counted
        // first because each count stands ahead of its entries.
        ids += p.id >= 0;
        textures += p.texture != 0;
    }
    PutU16(out, ids);
    for (u32 i = 0; i < d.props.size(); ++i)
        if (d.props[i].id >= 0) {
            // The id comes first here and the prop's place second; a texture entry has the place
            // first. The ids tag is written even with a count of 0, the textures tag only when
            // some prop has one.
            PutU16(out, (u32)d.props[i].id);
            PutU16(out, i);
        }
    if (textures) {
        MsChunkWriteTag(MAP_STAGE_STRIP, PROPS_TAG_TEXTURES, 0, nullptr, out);
        MsWriteU8(out, 0);
        PutU16(out, textures);
        for (u32 i = 0; i < d.props.size(); ++i)
            if (d.props[i].texture) {
                PutU16(out, i);
                // Textures join the models' list: after models 0 and 1 the first new texture gets
                // 2.
                PutU16(out, names.Index(d.props[i].texture));
            }
    }
    MsChunkWriteTag(MAP_STAGE_STRIP, MS_CHUNK_TAG_END, 0, nullptr, out);
    c->hasNames = true;
    // Taken last, since the texture loop can still add names.
    c->names = names.List();
}

void PutCollision(const MapWriteDesc& d, Bytes* out) {
    u32 points = 0;
    // The total goes ahead of the chains: chains of 3 and 4 points write 2 and 7, then each chain
    // with a length byte of its own, so up to 255 points.
    for (const auto& chain : d.chains)
        points += (u32)chain.size();
    MsWriteU32(out, COLL_SIGNATURE);
    MsWriteU8(out, 0);
    PutU16(out, (u32)d.chains.size());
    PutU16(out, points);
    for (const auto& chain : d.chains) {
        MsWriteU8(out, (u8)chain.size());
        for (const MapWriteChainPoint& p : chain) {
            MsWriteU32(out, (u32)p.x);
            MsWriteU32(out, (u32)p.y);
            MsWriteU8(out, p.flags);
        }
    }
}

void PutMission(const MapWriteDesc& d, Bytes* out) {
    MsWriteU32(out, MAP_MISSION_SIGNATURE);
    MsWriteU8(out, MAP_MISSION_VERSION);
    for (float v : d.camera)
        MsWriteF32(out, v);
    // An empty list still writes its count of 0. A start takes 13 bytes in lists 0 and 1
    // (position, angle, value) and 8 in list 2.
    for (u32 list = 0; list < 3; ++list) {
        PutU16(out, (u32)d.starts[list].size());
        for (const MapWriteStart& s : d.starts[list]) {
            MsWriteU32(out, (u32)s.x);
            MsWriteU32(out, (u32)s.y);
            // List 2 keeps its two words bit for bit.
            if (list < 2) {
                MsWriteU8(out, (u8)s.angle);
                MsWriteU32(out, s.value);
            }
        }
    }
}

// The stripped path chunk: the seeds of the ground (the starts of the first
// two lists) and the checksum that the expansion checks its rebuild against.
constexpr u32 PATH_CHUNK_SIGNATURE = 0xEEFE704C;
constexpr u8 PATH_CHUNK_VERSION = 12;
constexpr u32 PATH_CHUNK_SEQUENCE = 1;
constexpr u32 PATH_TAG_START_POINTS = 7, PATH_TAG_CHECKSUM = 14;
void PutPath(const MapWriteDesc& d, u32 checksum, Bytes* out) {
    MsWriteU32(out, PATH_CHUNK_SIGNATURE);
    MsWriteU8(out, PATH_CHUNK_VERSION);
    MsWriteU32(out, PATH_CHUNK_SEQUENCE);
    MsChunkWriteTag(MAP_STAGE_STRIP, PATH_TAG_START_POINTS, 0, nullptr, out);
    // Has to equal the pairs written below: lists of 2 and 3 starts give 5, then ten floats. The
    // mission chunk stores the same positions as 32-bit words.
    PutU16(out, (u32)(d.starts[0].size() + d.starts[1].size()));
    for (u32 list = 0; list < 2; ++list)
        for (const MapWriteStart& s : d.starts[list]) {
            MsWriteF32(out, (float)s.x);
            MsWriteF32(out, (float)s.y);
        }
    MsChunkWriteTag(MAP_STAGE_STRIP, PATH_TAG_CHECKSUM, 0, nullptr, out);
    // Comes from the description's pathChecksum and is not worked out here, so whatever changes
    // the rebuilt ground calls for a new value there.
    MsWriteU32(out, checksum);
    MsWriteU8(out, 0);
    MsChunkWriteTag(MAP_STAGE_STRIP, MS_CHUNK_TAG_END, 0, nullptr, out);
}

// The stripped sight chunk carries nothing: the expansion builds it.
constexpr u32 SIGHT_CHUNK_SIGNATURE = 0x53474854;  // "THGS"
constexpr u32 SIGHT_CHUNK_VERSION = 2;
void PutSight(Bytes* out) {
    MsWriteU32(out, SIGHT_CHUNK_SIGNATURE);
    MsWriteU32(out, SIGHT_CHUNK_VERSION);
    MsChunkWriteTag(MAP_STAGE_STRIP, MS_CHUNK_TAG_END, 0, nullptr, out);
}

// The data is five bytes, the version and the quality; the rest is in the names,
// MAP_WRITE_NOISE_NAMES ids in a row from noiseFirst.
void PutWater(const MapWriteDesc& d, Chunk* c) {
    MsWriteU32(&c->data, WATER_VERSION);
    MsWriteU8(&c->data, d.waterQuality);
    Names names;
    for (u32 i = 0; i < MAP_WRITE_NOISE_NAMES; ++i)
        names.Index(d.noiseFirst + i);
    c->hasNames = true;
    c->names = names.List();
}

void PutLocations(const MapWriteDesc& d, Bytes* out) {
    MsWriteU32(out, LOC_SIGNATURE);
    MsWriteU32(out, 0);
    // The list's number doubles as its tag, and both tags are written even if one list is empty.
    // MapWriteBuild leaves the chunk out when both are.
    for (u32 list = 0; list < 2; ++list) {
        MsChunkWriteTag(MAP_STAGE_STRIP, list, 0, nullptr, out);
        PutU16(out, (u32)d.locations[list].size());
        for (const MapWriteLocation& l : d.locations[list]) {
            MsWriteF32(out, l.x);
            MsWriteF32(out, l.y);
            MsWriteU8(out, l.angle);
            PutU16(out, l.value);
        }
    }
    MsChunkWriteTag(MAP_STAGE_STRIP, MS_CHUNK_TAG_END, 0, nullptr, out);
}

void PutLight(const MapWriteDesc& d, Bytes* out) {
    MsWriteU32(out, MAP_LIGHT_SIGNATURE);
    MsWriteU8(out, MAP_LIGHT_VERSION);
    PutU16(out, (u32)d.lights.size());
    for (const MapWriteLight& l : d.lights) {
        MsWriteF32(out, l.x);
        MsWriteF32(out, l.y);
        MsWriteU32(out, (u32)l.z);
        MsWriteU32(out, l.rangeNear);
        MsWriteU32(out, l.rangeFar);
        // Lowest byte first, with the top byte of the word dropped: 0x112233 is written as 33, 22,
        // 11.
        MsWriteU8(out, (u8)l.color);
        MsWriteU8(out, (u8)(l.color >> 8));
        MsWriteU8(out, (u8)(l.color >> 16));
        MsWriteU8(out, l.code);
    }
}

void PutSound(const MapWriteDesc& d, Chunk* c) {
    const std::vector<u8> data = MapSoundChunkWrite(d.soundDesc, MAP_SOUND_VERSION, MAP_STAGE_STRIP);
    c->data.Append(data.data(), (u32)data.size());
    Names names;
    // These names are file ids as text. Base 0 goes by the prefix, so "0x10" and "16" are the same
    // id; IdName then turns it into a path.
    for (const std::u16string& name : d.soundDesc.names)
        names.Index((u32)std::strtoul(std::string(name.begin(), name.end()).c_str(), nullptr, 0));
    c->hasNames = true;
    c->names = names.List();
}

// The cube-map samples, naming their pictures.
void PutCube(const std::vector<MapWriteCubeSample>& samples, Chunk* c) {
    const std::vector<u8> data = MapWriteCubeChunk(samples, CUBE_MAP_VERSION, MAP_STAGE_STRIP);
    c->data.Append(data.data(), (u32)data.size());
    Names names;
    // Samples with the same texture share one name, so the list can be shorter than the samples.
    for (const MapWriteCubeSample& s : samples)
        names.Index(s.texture);
    c->hasNames = true;
    c->names = names.List();
}

// Run-length codes of a chunk's 256 block heights: a byte repeating the one
// before it is followed by the count of further blocks alike.
void VisRuns(const u8 codes[256], Bytes* out) {
    u32 i = 0;
    bool havePrevious = false;
    u8 previous = 0;
    // Codes 5 5 5 5 7 are written as 5, 5, 2, 7: the second 5 announces the run and the 2 counts
    // the blocks left in it. A chunk of 256 equal codes c becomes c, c, 254.
    while (i < 256) {
        const u8 c = codes[i++];
        MsWriteU8(out, c);
        if (havePrevious && previous == c) {
            u32 run = 0;
            while (i + run < 256 && run < 255 && codes[i + run] == c)
                ++run;
            MsWriteU8(out, (u8)run);
            i += run;
            // After a count the comparison starts afresh, so the next byte stands for one block
            // and cannot announce a run by itself.
            havePrevious = false;
        } else {
            havePrevious = true;
            previous = c;
        }
    }
}

// Each occluder a quadrilateral: its bottom edge on the ground, its top
// height above (up is -z).
void PutOccluders(const MapWriteDesc& d, Bytes* out) {
    MsWriteU32(out, OCCLUDERS_MAGIC);
    MsWriteU32(out, OCCLUDERS_VERSION);
    MsChunkWriteTag(MAP_STAGE_STRIP, 0, 0, nullptr, out);
    MsChunkWriteU16(out, (u16)d.occluders.size());
    for (const MapWriteOccluder& o : d.occluders) {
        MsWriteU8(out, 4);
        MsWriteU32(out, 0);
        // Half the bottom edge, along the angle. With angle 0, width 10, height 4 and the position
        // at zero, the corners are (-5, 0, 0), (-5, 0, -4), (5, 0, -4) and (5, 0, 0).
        const float ux = std::cos(o.angle) * o.width / 2, uy = std::sin(o.angle) * o.width / 2;
        for (const float side : {-1.0f, 1.0f})
            for (const float up : {0.0f, o.height}) {
                // The corners go round the quadrilateral: bottom, top, top, bottom.
                const float lift = side < 0 ? up : o.height - up;
                MsWriteF32(out, o.x + side * ux);
                MsWriteF32(out, o.y + side * uy);
                MsWriteF32(out, o.z - lift);
            }
    }
    MsChunkWriteTag(MAP_STAGE_STRIP, MS_CHUNK_TAG_END, 0, nullptr, out);
}

// The zones' definitions: a kind's slots, each with its models.
struct ZoneSlotSpec {
    // ZONE_DEFS fills these fields by position, so moving one means changing every row there.
    u32 fadeClass;
    // PutZones takes a size under 9.6 as ground cover and lists the variant for the cover texture.
    float size, spacing, density, scaleVariation;
    u8 pattern;
    u32 model;  // file id; one variant
    u32 flags;  // its placement flags
};
// A variant the path and sight builders leave out: tussocks block neither.
constexpr u32 ZONE_VARIANT_NO_OBSTACLE = 0x002;
struct ZoneDefSpec {
    // Ties a zone of the description to its definition: PutZones matches the two by kind.
    MapWriteZoneKind kind;
    std::vector<ZoneSlotSpec> slots;
};
// Pines of 60 (level 3) thinning out on the hill; ground cover (level 0)
// and sparse tussocks (level 1) on the fields; the avenue's pines one to a
// 384-unit cell at a fixed spot (pattern 4, level 2).
const ZoneDefSpec ZONE_DEFS[] = {
    {MapWriteZoneKind::Pines, {{1, 60, 0, 0.7f, 0.25f, 0, MODEL_WRITE_ZONE_PINE, 0}}},
    {MapWriteZoneKind::Grass,
     {{0, 8, 0, 0.45f, 0, 1, MODEL_WRITE_ZONE_TUSSOCK, 0},
      {0, 14, 0, 0.05f, 0.3f, 0, MODEL_WRITE_ZONE_TUSSOCK, ZONE_VARIANT_NO_OBSTACLE}}},
    {MapWriteZoneKind::Avenue, {{1, 30, 0, 1, 0.1f, 4, MODEL_WRITE_ZONE_PINE, 0}}},
};
// The ground cover's texture: 128 x 128 (size code 8).
constexpr u8 ZONE_COVER_SIZE_CODE = 8;

// The stored Zones chunk: the definitions of the kinds in use (ids from 1),
// the ground cover's texture, and each zone's polygon. The chunk's names are
// every variant's model, in order, repeats included.
void PutZones(const MapWriteDesc& d, Chunk* c) {
    Bytes* out = &c->data;
    // One entry for each kind in use, in the table's order and not the zones': with Avenue and
    // Grass zones, Grass gets id 1 and Avenue id 2. The break keeps a kind with several zones from
    // being listed twice.
    std::vector<const ZoneDefSpec*> defs;
    for (const ZoneDefSpec& def : ZONE_DEFS)
        for (const MapWriteZone& z : d.zones)
            if (z.kind == def.kind) {
                defs.push_back(&def);
                break;
            }
    MsWriteU32(out, ZONE_SIGNATURE);
    MsWriteU8(out, ZONE_VERSION);
    MsWriteU8(out, 1);
    MsWriteU32(out, 0);
    MsWriteU32(out, (u32)defs.size());
    std::u16string names;
    u32 nameCount = 0;
    std::vector<u32> cover;  // name indices of level-0 variants
    for (u32 i = 0; i < defs.size(); ++i) {
        const std::vector<ZoneSlotSpec>& slots = defs[i]->slots;
        const u32 m = (u32)slots.size();
        MsWriteU32(out, i + 1);
        PutU16(out, 0);  // no name
        MsWriteU32(out, m);
        MsWriteU32(out, m);
        // The slots are written by column, all fade classes, then all sizes and so on, so the
        // order of these loops is the format. With one variant a slot, the variants' columns have
        // m entries too.
        for (const ZoneSlotSpec& s : slots)
            MsWriteU32(out, s.fadeClass);
        for (const ZoneSlotSpec& s : slots)
            MsWriteF32(out, s.size);
        for (const ZoneSlotSpec& s : slots)
            MsWriteF32(out, s.spacing);
        for (const ZoneSlotSpec& s : slots)
            MsWriteF32(out, s.density);
        for (const ZoneSlotSpec& s : slots)
            MsWriteF32(out, s.scaleVariation);
        for (const ZoneSlotSpec& s : slots)
            MsWriteU8(out, s.pattern);
        for (u32 k = 0; k < m; ++k)
            MsWriteU32(out, 1);
        for (u32 k = 0; k < m; ++k)
            MsWriteF32(out, 1);
        for (const ZoneSlotSpec& s : slots)
            MsWriteU32(out, s.flags);
        for (const ZoneSlotSpec& s : slots) {
            // nameCount is the variant's index among all names. With Pines and Grass in use the
            // pine is 0 and the tussocks 1 and 2; of these the one of size 8 goes into cover, as
            // index 1. Merging repeats, as Names does, would shift the indices.
            if (s.size < 9.6f)
                cover.push_back(nameCount);
            names += IdName(s.model);
            names += u'\0';
            ++nameCount;
        }
    }
    MsWriteU8(out, 2);
    // The length of what follows: the count byte, four bytes an index, and half a byte a size
    // code, rounded up. One index gives 1 + 4 + 1 = 6, three give 1 + 12 + 2 = 15.
    MsWriteU32(out, 1 + 4 * (u32)cover.size() + ((u32)cover.size() + 1) / 2);
    MsWriteU8(out, (u8)cover.size());
    for (u32 index : cover)
        MsWriteU32(out, index);
    // Two size codes share a byte, the earlier in the low half: three codes give 0x88 and 0x08.
    for (size_t i = 0; i < cover.size(); i += 2)
        MsWriteU8(out, ZONE_COVER_SIZE_CODE | (i + 1 < cover.size() ? ZONE_COVER_SIZE_CODE << 4 : 0));
    MsWriteU8(out, 3);
    MsWriteU32(out, 0);
    MsWriteU32(out, (u32)d.zones.size());
    for (u32 i = 0; i < d.zones.size(); ++i) {
        const MapWriteZone& z = d.zones[i];
        // Stays 0 unless a definition has the zone's kind; otherwise it is the id written with
        // that definition above.
        u32 id = 0;
        for (u32 k = 0; k < defs.size(); ++k)
            if (defs[k]->kind == z.kind)
                id = k + 1;
        MsWriteU32(out, id);
        MsWriteU8(out, (u8)(i + 1));
        // Heights in steps of 50000 / 65536 from -25000: z = 0 gives 32768. The clamp has to come
        // before PutU16, which would wrap a code out of range round to the other end.
        const float code = std::round((z.z + 25000.0f) / 0.762939453125f);
        PutU16(out, (u32)std::clamp(code, 0.0f, 65535.0f));
        MsWriteU32(out, (u32)z.polygon.size());
        for (const auto& [x, y] : z.polygon) {
            MsWriteF32(out, x);
            MsWriteF32(out, y);
        }
    }
    MsWriteU8(out, MS_CHUNK_TAG_END);
    MsWriteU32(out, 0);
    c->hasNames = true;
    c->names = names + u'\0';
}

void PutVis(const MapWriteDesc& d, Bytes* out) {
    constexpr float BLOCK = MAP_BLOCK_SIZE;
    const float left = -(float)(d.chunksX / 2 * CHUNK_DIMS), top = (float)((d.chunksY - d.chunksY / 2) * CHUNK_DIMS);
    const u32 chunks = d.chunksX * d.chunksY;
    // First a table of four bytes a chunk, then the records of the chunks that have heights. The
    // 0xFF fill leaves 0xFFFFFFFF in the table for a chunk skipped below.
    Bytes heights;
    heights.SetCount(chunks * 4);
    std::memset(heights.Ptr(), 0xFF, heights.Count());
    for (u32 cy = 0; cy < d.chunksY; ++cy)
        for (u32 cx = 0; cx < d.chunksX; ++cx) {
            // Rows and columns both run to BLOCKS_PER_CHUNK_X, so its square has to fit these 256
            // entries, the number VisRuns codes.
            float h[256] = {}, highest = 0;
            for (u32 row = 0; row < BLOCKS_PER_CHUNK_X; ++row)
                for (u32 col = 0; col < BLOCKS_PER_CHUNK_X; ++col) {
                    const float bx0 = left + (float)(cx * CHUNK_DIMS) + (float)col * BLOCK;
                    // Rows run down from the top edge: by1 falls as row grows, and the block spans
                    // by1 - BLOCK to by1.
                    const float by1 = top - (float)(cy * CHUNK_DIMS) - (float)row * BLOCK;
                    for (const MapWriteVis& v : d.vis) {
                        // The block's nearest point to the circle's centre; a circle that just
                        // touches the block counts. For a block from 0 to 100 and a centre level
                        // with it at 130, nx is 100 and a radius of 30 reaches it. Where circles
                        // overlap the greatest height stays.
                        const float nx = std::clamp(v.x, bx0, bx0 + BLOCK), ny = std::clamp(v.y, by1 - BLOCK, by1);
                        if ((nx - v.x) * (nx - v.x) + (ny - v.y) * (ny - v.y) <= v.radius * v.radius)
                            h[row * BLOCKS_PER_CHUNK_X + col] = std::max(h[row * BLOCKS_PER_CHUNK_X + col], v.height);
                    }
                    highest = std::max(highest, h[row * BLOCKS_PER_CHUNK_X + col]);
                }
            if (highest <= 0)
                continue;
            // Heights as altitudes (positive), rounded up so nothing shrinks.
            const float scale = highest / 255;
            u8 codes[256];
            // With highest at 510 the scale is 2, and a height of 301 gets code 151, which stands
            // for 302. A positive height gets at least 1, as 0 means none; the upper bound stops a
            // rounding error from reaching 256.
            for (u32 i = 0; i < 256; ++i)
                codes[i] = h[i] > 0 ? (u8)std::clamp(std::ceil(h[i] / scale), 1.0f, 255.0f) : 0;
            // Taken before the record is appended and counted from the start of the table: in a
            // map of 2 by 2 chunks the first record is at 16.
            const u32 offset = heights.Count(), at = (cx + d.chunksX * cy) * 4;
            for (u32 k = 0; k < 4; ++k)
                heights[at + k] = (u8)(offset >> (8 * k));
            MsWriteF32(&heights, 0);
            MsWriteF32(&heights, scale);
            VisRuns(codes, &heights);
        }
    MsWriteU32(out, MAP_VIS_SIGNATURE);
    MsWriteU32(out, 0);
    MsWriteF32(out, d.visMargin);
    MsWriteU32(out, heights.Count());
    out->Append(heights.Ptr(), heights.Count());
}

// The description's ground: its records with the houses and lanes they
// shade and wear.
bool GroundOf(const MapWriteDesc& d, MapTerrainDesc* terrain) {
    // PutTerrain and PutShore both build the ground through here, so the ponds are laid on the
    // same ground as the Terrain chunk holds.
    MapTerrainScene scene;
    scene.chunks[0] = d.chunksX;
    scene.chunks[1] = d.chunksY;
    scene.lines = d.terrain;
    const u32 house = MapWritePropModel("house"), roofHouse = MapWritePropModel("roof-house");
    for (const MapWriteProp& p : d.props)
        if (p.model == house || p.model == roofHouse)
            scene.houses.emplace_back(p.x, p.y);
    for (const MapWriteLocation& l : d.locations[0]) {
        // A location's value is its lane's number, from 1: value 3 grows lanes to three and adds
        // the point to lanes[2]. Points keep the order of the description, and a number passed
        // over leaves an empty lane.
        if (scene.lanes.size() < l.value)
            scene.lanes.resize(l.value);
        scene.lanes[l.value - 1].emplace_back(l.x, l.y);
    }
    return MapTerrainBuild(scene, terrain, nullptr);
}

// The stripped Terrain chunk of the description's ground. Its name list
// holds the tile files in tile order.
bool PutTerrain(const MapWriteDesc& d, Chunk* c) {
    MapTerrainDesc terrain;
    if (!GroundOf(d, &terrain))
        return false;
    const std::vector<u8> data = MapTerrainEncode(terrain, nullptr);
    c->data.Append(data.data(), (u32)data.size());
    Names names;
    // Ids in a row never merge, so name i is tile i. MapWriteArchive stores the tile files under
    // the same ids.
    for (u32 i = 0; i < terrain.tileIds.size(); ++i)
        names.Index(MAP_WRITE_TILE_FIRST + i);
    c->hasNames = true;
    c->names = names.List();
    return !data.empty();
}

// The surf along the description's shores, naming the foam texture; the
// ponds follow the ground.
bool PutShore(const MapWriteDesc& d, Chunk* c) {
    MapTerrainDesc ground;
    // Without terrain lines the chains get a null ground. A ground that cannot be built has
    // already ended MapWriteBuild at the Terrain chunk.
    const bool hasGround = !d.terrain.empty() && GroundOf(d, &ground);
    std::vector<MapWriteShoreChain> chains;
    std::string error;
    if (!MapWriteShoreChains(d, hasGround ? &ground : nullptr, &chains, &error))
        return false;
    const std::vector<u8> data = MapWriteShoreChunk(chains);
    c->data.Append(data.data(), (u32)data.size());
    Names names;
    // The id under which MapWriteArchive stores the foam file.
    names.Index(MAP_WRITE_SHORE_FOAM);
    c->hasNames = true;
    c->names = names.List();
    return true;
}

struct Spoil {
    const char* name;
    u32 type;
    u32 offset;  // the byte spoilt: its value changes by one
};
// Offset 4 is the first byte after a four-byte signature, such as the version's low byte in the
// header. The water chunk has no signature, so its version is at 0. An offset has to lie within
// the chunk's data.
const Spoil SPOILS[] = {{"header", MAP_CHUNK_HEADER, 4},     {"params", MAP_CHUNK_PARAMS, 4},       {"props", MAP_CHUNK_PROPS, 4},
                        {"collision", MAP_CHUNK_COLLISION, 4}, {"mission", MAP_CHUNK_MISSION, 4},   {"water", MAP_CHUNK_WATER, 0},
                        {"locations", MAP_CHUNK_LOCATIONS, 4}, {"light", MAP_CHUNK_LIGHT, 4},       {"sound", MAP_CHUNK_SOUND, 0},
                        {"vis", MAP_CHUNK_VISDATA, 4}};

void PutEnvironment(const MapWriteDesc& d, Chunk* c) {
    std::vector<u32> ids;
    const std::vector<u8> bytes = MapWriteEnvChunk(d.environment, &ids);
    c->data.Append(bytes.data(), (u32)bytes.size());
    Names names;
    for (u32 id : ids)
        names.Index(id);
    // With no ids the chunk gets no name chunk at all, where the other writers would store an
    // empty list.
    c->hasNames = !ids.empty();
    c->names = names.List();
}

}  // namespace

// Collects the chunks in order, spoils one if asked, then packs them into a container and returns
// its bytes. An empty broken gives the map as described; "missing-header", "type" or a name from
// SPOILS gives one with that single defect. Params, props, mission, path and sight are written for
// every description, the others when it has something for them. An empty result means that the
// ground, the shore or the spoiling failed.
std::vector<u8> MapWriteBuild(const MapWriteDesc& desc, const std::string& broken) {
    std::deque<Chunk> chunks;  // in place: a chunk's array does not move
    auto add = [&](u32 type) -> Chunk& {
        chunks.emplace_back();
        chunks.back().type = type;
        return chunks.back();
    };
    // In the client's load order.
    if (broken != "missing-header")
        PutHeader(&add(MAP_CHUNK_HEADER).data);
    PutParams(desc, &add(MAP_CHUNK_PARAMS).data);
    if (!desc.terrain.empty() && !PutTerrain(desc, &add(MAP_CHUNK_TERRAIN)))
        return {};
    if (!desc.zones.empty())
        PutZones(desc, &add(MAP_CHUNK_ZONES));
    PutProps(desc, &add(MAP_CHUNK_PROPS));
    if (!desc.chains.empty())
        PutCollision(desc, &add(MAP_CHUNK_COLLISION).data);
    std::vector<MapWriteCubeSample> cubes;
    std::string cubeError;  // the parser has reported it
    // A bad cube line costs the map this chunk and no more, while a failing ground or shore ends
    // the build.
    if (MapWriteCubeSamples(desc, &cubes, &cubeError) && !cubes.empty())
        PutCube(cubes, &add(MAP_CHUNK_CUBEMAP));
    PutMission(desc, &add(MAP_CHUNK_MISSION).data);
    if (desc.water)
        PutWater(desc, &add(MAP_CHUNK_WATER));
    if (!desc.environment.records.empty())
        PutEnvironment(desc, &add(MAP_CHUNK_ENVIRONMENT));
    if (!desc.locations[0].empty() || !desc.locations[1].empty())
        PutLocations(desc, &add(MAP_CHUNK_LOCATIONS).data);
    if (!desc.lights.empty())
        PutLight(desc, &add(MAP_CHUNK_LIGHT).data);
    if (desc.sound)
        PutSound(desc, &add(MAP_CHUNK_SOUND));
    if (!desc.vis.empty())
        PutVis(desc, &add(MAP_CHUNK_VISDATA).data);
    if (!desc.occluders.empty())
        PutOccluders(desc, &add(MAP_CHUNK_OCCLUDERS).data);
    if (!desc.shores.empty() && !PutShore(desc, &add(MAP_CHUNK_SHORE)))
        return {};
    PutPath(desc, desc.pathChecksum, &add(MAP_CHUNK_PATH).data);
    PutSight(&add(MAP_CHUNK_SIGHT).data);

    u32 riffType = CLIENT_MAP_RIFF_TYPE;
    if (broken == "type") {
        riffType = 2;
    } else if (!broken.empty() && broken != "missing-header") {
        const Spoil* spoil = nullptr;
        // A name that is not in the table, or whose chunk this description does not have ("water"
        // on a map without water), ends in an empty result, so the caller never gets an unspoilt
        // map in place of a broken one.
        for (const Spoil& s : SPOILS)
            if (broken == s.name)
                spoil = &s;
        Chunk* chunk = nullptr;
        for (Chunk& c : chunks)
            if (spoil && c.type == spoil->type)
                chunk = &c;
        if (!chunk)
            return {};
        // 255 goes round to 0, so the byte changes whatever it held.
        chunk->data[spoil->offset] = (u8)(chunk->data[spoil->offset] + 1);
    }

    HRiff riff = RiffCreate(riffType);
    for (const Chunk& c : chunks) {
        // A chunk's names go in ahead of its data, under an id that differs in MapChunkId's last
        // argument.
        if (c.hasNames) {
            TGrowArray<u8>* names = RiffChunkWriteLock(riff, MapChunkId(c.type, MAP_STAGE_STRIP, true));
            // Just a pointer is passed and the list has zeros inside it, so the empty name at its
            // end is what marks where it stops.
            MapPathWrite(c.names.c_str(), names);
            RiffChunkWriteUnlock(riff, MapChunkId(c.type, MAP_STAGE_STRIP, true));
        }
        TGrowArray<u8>* data = RiffChunkWriteLock(riff, MapChunkId(c.type, MAP_STAGE_STRIP, false));
        data->Append(c.data.Ptr(), c.data.Count());
        RiffChunkWriteUnlock(riff, MapChunkId(c.type, MAP_STAGE_STRIP, false));
    }
    TGrowArray<u8> file;
    RiffWrite(riff, &file);
    HandleClose(riff);
    return std::vector<u8>(file.Ptr(), file.Ptr() + file.Count());
}

// Stores the map under fileId together with the files its chunks name: props, cube maps, skies,
// foam and tiles. The archive must open for reading and writing. On failure the result is false
// and error says whether opening or writing failed.
bool MapWriteArchive(const std::string& path, u32 fileId, const std::vector<u8>& map, std::string* error) {
    // One unit for each byte of the path and one for the terminator is enough, as UTF-16 never
    // takes more units than UTF-8 takes bytes.
    std::u16string wide(path.size() + 1, u'\0');
    StrFromUtf8(wide.data(), path.c_str(), (unsigned)wide.size());
    HArchive archive = FileArchiveOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, nullptr, nullptr);
    if (!archive) {
        *error = "cannot open the archive " + path;
        return false;
    }
    // Each later write is joined to written by &&, so after the first failure nothing more is
    // stored and the failure carries through to the end.
    bool written = ModelWriteStream(archive, fileId, 0, map) && ModelWritePropsToArchive(archive);
    for (const auto& [cubeId, cube] : MapWriteCubeTextures())
        written = written && ModelWriteStream(archive, cubeId, 0, cube);
    for (const auto& [skyId, sky] : SkyWriteTextures())
        written = written && ModelWriteStream(archive, skyId, 0, sky);
    written = written && ModelWriteStream(archive, MAP_WRITE_SHORE_FOAM, 0, MapWriteFoamFile());
    // The ground's tiles as drawn: the terrain converts them on first use.
    for (u32 t = 0; t < MAP_WRITE_TILE_COUNT; ++t)
        written = written && ModelWriteStream(archive, MAP_WRITE_TILE_FIRST + t, 0, MapWriteTileFile(t));
    // Reached after a failed write too, so the handle is closed either way.
    FileArchiveSetCommit(archive, 1);
    HandleClose(archive);
    if (!written)
        *error = "cannot write into the archive " + path;
    return written;
}
