// The Environment chunk: tables of distinct settings per group, the global
// record and the local records as rows of indices into them, the tags and
// the polygon outlines. Every count and index is checked against the bytes
// and the tables; a chunk that does not read is refused whole.
#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Environment/Private/EnvPrivate.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

constexpr u32 ENV_SIGNATURE = 0x92991030;
constexpr u32 ENV_VERSION = 16;
constexpr u32 ENV_TAG_END = 255;
constexpr u32 ENV_SECTION_GLOBAL = 8;
constexpr u32 ENV_SECTION_RECORDS = 9;
constexpr u32 ENV_SECTION_TAGS = 11;
constexpr u32 ENV_SECTION_POLYGONS = 12;
constexpr u16 ENV_NO_NAME = 0xFFFF;
constexpr u16 ENV_GLOBAL_INDEX = 0xFFFF;
constexpr u32 ENV_TABLES = 8;
constexpr u32 ENV_RECORD_ROW = 32;
constexpr u32 ENV_TAG_ROW = 5;
constexpr float TWO_PI = 6.28318530717958647692f;
constexpr float HALF_PI = 1.57079632679489661923f;

enum : u32 { T_CLOUDS, T_POST, T_FOG, T_LIGHT, T_AUX, T_SKY, T_WATER, T_WIND };
constexpr u32 TABLE_BITS[ENV_TABLES] = {ENV_GROUP_CLOUDS, ENV_GROUP_POST, ENV_GROUP_FOG,   ENV_GROUP_LIGHT,
                                        ENV_GROUP_AUX,    ENV_GROUP_SKY,  ENV_GROUP_WATER, ENV_GROUP_WIND};

struct Table {
    const u8* rows = nullptr;
    u32 count = 0;
    u32 rowSize = 0;
};

struct ImportContext {
    Environment* env = nullptr;
    TGrowArray<const wchar*> names{16};
    Table tables[ENV_TABLES];
};

void Refuse(const char* why) {
    LogMsgA(LOG_ERROR, "Environment chunk refused: %s", why);
}

u16 Get16(const u8* p) {
    return (u16)(p[0] | p[1] << 8);
}
u32 Get32(const u8* p) {
    return (u32)Get16(p) | (u32)Get16(p + 2) << 16;
}
float GetF32(const u8* p) {
    const u32 bits = Get32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

bool ReadTag(MsReader* in, u32 tag) {
    const u8 got = in->U8();
    if (!in->ok || got != tag) {
        Refuse("a section's tag is missing or out of order");
        return false;
    }
    return true;
}

// Locates a table's rows: a count, then count rows of rowSize bytes.
bool ReadTable(MsReader* in, u32 tag, u32 rowSize, Table* out) {
    if (!ReadTag(in, tag))
        return false;
    const u16 count = in->U16();
    if (!in->ok || !in->Fits(count, rowSize)) {
        Refuse("a table is short");
        return false;
    }
    out->count = count;
    out->rowSize = rowSize;
    out->rows = in->Bytes(count * rowSize);
    return true;
}

// A name of the chunk's name list; false past its end.
bool Name(const ImportContext* c, u16 index, const wchar** out) {
    if (index == ENV_NO_NAME) {
        *out = nullptr;
        return true;
    }
    if (index >= c->names.Count()) {
        Refuse("index < m_count (a name index past the name list)");
        return false;
    }
    *out = c->names[index];
    return true;
}

void Color3(u8 out[3], const u8* p) {
    for (u32 i = 0; i < 3; ++i)
        out[i] = p[i];
}

bool ImportGroup(const ImportContext* c, u32 table, const u8* row, EnvSettings* r) {
    switch (table) {
    case T_CLOUDS:
        r->cloudOpacity = row[0] / 256.0f;
        r->cloudBand = row[1] / 256.0f;
        r->cloudAltitude = (float)Get32(row + 2);
        r->cloudTexScale = 1 + row[6] * 15 / 256.0f;
        r->cloudSpeed = row[7] / 256.0f;
        return Name(c, Get16(row + 8), &r->cloudTexture);
    case T_POST:
        r->bloom = row[0] / 256.0f;
        r->saturation = row[1] / 256.0f;
        r->tintAmount = row[2] / 256.0f;
        Color3(r->tintColor, row + 3);
        return true;
    case T_FOG:
        Color3(r->fogColor, row);
        r->fogStart = (float)Get32(row + 3);
        r->fogEnd = (float)Get32(row + 7);
        r->fogLow = (float)(i32)Get32(row + 11);
        r->fogHigh = (float)(i32)Get32(row + 15);
        return true;
    case T_LIGHT:
        Color3(r->ambientColor, row);
        r->ambientIntensity = row[3] / 256.0f;
        Color3(r->sunColor, row + 4);
        r->sunIntensity = row[7] / 256.0f;
        return true;
    case T_AUX:
        return Name(c, Get16(row), &r->auxTexture);
    case T_SKY: {
        r->skyDomeScale = row[0] / 256.0f;
        for (u32 i = 0; i < ENV_SKY_TEXTURES; ++i) {
            if (!Name(c, Get16(row + 1 + 2 * i), &r->skyTextures[i]))
                return false;
        }
        if (!Name(c, Get16(row + 7), &r->sunTexture))
            return false;
        r->skyHazeDistance = row[9] / 256.0f;
        r->skyScroll1 = Get16(row + 10) / 32768.0f - 1;
        r->skyScroll2 = Get16(row + 12) / 32768.0f - 1;
        r->sunSize = row[14] / 256.0f;
        r->skyHazeBias = c->tables[T_SKY].rowSize > 15 ? row[15] / 256.0f : 0;
        return true;
    }
    case T_WATER: {
        if (row[0] > 3) {
            Refuse("a water kind above 3");
            return false;
        }
        r->waterKind = row[0];
        r->reflectFlags = row[1] & 7;
        float* floats[10] = {&r->waterLevel,   &r->waveHeight,   &r->noiseScale, &r->bumpScale,
                             &r->noiseSpeed,   &r->patternScale, &r->patternSpeed, &r->fresnel,
                             &r->specular,     &r->sunGlintSize};
        for (u32 i = 0; i < 10; ++i)
            *floats[i] = GetF32(row + 5 + 4 * i);
        for (u32 i = 0; i < 4; ++i) {
            r->absorbColor[i] = row[45 + i];
            r->surfaceColor[i] = row[49 + i];
        }
        return Name(c, Get16(row + 53), &r->waterTexture1) && Name(c, Get16(row + 55), &r->waterTexture2);
    }
    case T_WIND: {
        r->windAzimuth = row[0] * TWO_PI / 256;
        float elevation = row[1] * TWO_PI / 256;
        if (elevation > HALF_PI)
            elevation -= TWO_PI;
        r->windElevation = elevation;
        r->windGust = row[2] / 256.0f;
        r->windStrength = row[3] * 1000.0f / 256;
        return true;
    }
    }
    return false;
}

// Fills the eight groups of a record from its index block. The names are
// the chunk's, not yet interned.
bool EnvImportRecord(const ImportContext* c, const u8* block, EnvRecord* record) {
    u32 flags = 0;
    for (u32 t = 0; t < ENV_TABLES; ++t) {
        const u16 index = Get16(block + 2 * t);
        const Table& table = c->tables[t];
        if (index >= table.count) {
            Refuse("an index past its table");
            return false;
        }
        if (!ImportGroup(c, t, table.rows + (u32)index * table.rowSize, record))
            return false;
        if (index)
            flags |= TABLE_BITS[t];
    }
    record->flags = flags;
    record->tag = nullptr;
    return true;
}

// Names of a record that failed half-way: none of them is interned yet.
void ForgetNames(EnvSettings* r) {
    r->cloudTexture = r->auxTexture = r->sunTexture = r->waterTexture1 = r->waterTexture2 = nullptr;
    for (const wchar*& name : r->skyTextures)
        name = nullptr;
}

bool ReadGlobal(MsReader* in, ImportContext* c) {
    if (!ReadTag(in, ENV_SECTION_GLOBAL))
        return false;
    const u8* row = in->Bytes(2 * ENV_TABLES + 1);
    if (!row) {
        Refuse("the global record is short");
        return false;
    }
    EnvRecord* g = &c->env->envGlobal;
    EnvRecordReleaseNames(g);
    ForgetNames(g);
    g->sunAngle = row[2 * ENV_TABLES] * TWO_PI / 256;
    if (!EnvImportRecord(c, row, g)) {
        ForgetNames(g);
        return false;
    }
    EnvRecordAcquireNames(g);
    g->flags = ENV_GROUP_ALL;
    return true;
}

bool ReadRecords(MsReader* in, ImportContext* c) {
    if (!ReadTag(in, ENV_SECTION_RECORDS))
        return false;
    const u16 count = in->U16();
    if (!in->ok || !in->Fits(count, ENV_RECORD_ROW)) {
        Refuse("the local records are short");
        return false;
    }
    Environment* env = c->env;
    env->envArray.Grow(env->envArray.Count() + count, env->envArray.Count());
    for (u32 i = 0; i < count; ++i) {
        const u8* row = in->Bytes(ENV_RECORD_ROW);
        // Starts as a copy of the global record (its sun angle stays); the
        // groups then replace every name, none interned until the end.
        EnvRecord* record = new EnvRecord;
        static_cast<EnvSettings&>(*record) = env->envGlobal;
        record->x = (float)(i32)Get32(row + 16);
        record->y = (float)(i32)Get32(row + 20);
        const float inner = (float)Get32(row + 24);
        const float outer = (float)Get32(row + 28);
        record->innerRadiusSq = inner * inner;
        record->outerRadiusSq = outer * outer;
        if (!EnvImportRecord(c, row, record)) {
            delete record;
            return false;
        }
        EnvRecordAcquireNames(record);
        env->envArray.Add(record);
    }
    return true;
}

bool ReadTags(MsReader* in, ImportContext* c) {
    if (!ReadTag(in, ENV_SECTION_TAGS))
        return false;
    const u16 count = in->U16();
    if (!in->ok || !in->Fits(count, ENV_TAG_ROW)) {
        Refuse("the tags are short");
        return false;
    }
    Environment* env = c->env;
    for (u32 i = 0; i < count; ++i) {
        const u8* row = in->Bytes(ENV_TAG_ROW);
        const u16 recordIndex = Get16(row + 2);
        if (recordIndex != ENV_GLOBAL_INDEX && recordIndex >= env->envArray.Count()) {
            Refuse("tag->index < context->environment->envArray.Count()");
            return false;
        }
        EnvTag* tag = new EnvTag;
        tag->SetValue(Get16(row));
        tag->index = recordIndex == ENV_GLOBAL_INDEX ? (u32)ENV_TAG_GLOBAL : recordIndex;
        tag->tagFlags = row[4] & ENV_TAG_DORMANT;
        env->tags.Add(tag);
        EnvRecord* record = recordIndex == ENV_GLOBAL_INDEX ? &env->envGlobal : env->envArray[recordIndex];
        record->tag = tag;
    }
    return true;
}

bool ReadPolygons(MsReader* in, ImportContext* c) {
    if (in->Left() < 1 || in->at[0] != ENV_SECTION_POLYGONS)
        return true;
    in->U8();
    const u16 count = in->U16();
    if (!in->ok) {
        Refuse("the polygons are short");
        return false;
    }
    Environment* env = c->env;
    for (u32 i = 0; i < count; ++i) {
        const u8 points = in->U8();
        const u16 recordIndex = in->U16();
        const u8* data = in->Bytes(8u * points);
        if (!in->ok) {
            Refuse("the polygons are short");
            return false;
        }
        if (recordIndex >= env->envArray.Count()) {
            Refuse("data->envIndex < context->environment->envArray.Count()");
            return false;
        }
        // An entry of no points has no centre to give its record.
        if (!points)
            continue;
        EnvRecord* record = env->envArray[recordIndex];
        for (u32 k = 0; k < points; ++k)
            record->polygon.Add({GetF32(data + 8 * k), GetF32(data + 8 * k + 4)});
        Vec2 centre;
        float extent;
        PolyGetCentroid(&record->polygon, &centre, &extent);
        record->x = centre.x;
        record->y = centre.y;
        record->outerRadiusSq = extent;
    }
    return true;
}

bool ReadChunk(MsReader* in, ImportContext* c) {
    const u32 signature = in->U32();
    if (!in->ok || signature != ENV_SIGNATURE) {
        Refuse("a wrong signature");
        return false;
    }
    const u32 version = in->U32();
    if (!in->ok || (version & 0xFFFF) != ENV_VERSION) {
        Refuse("a wrong version");
        return false;
    }
    const u32 variant = version >> 16;
    const u32 rowSizes[ENV_TABLES] = {10, 6, 19, 8, 2, variant ? 16u : 15u, 57, 4};
    for (u32 t = 0; t < ENV_TABLES; ++t) {
        if (!ReadTable(in, t, rowSizes[t], &c->tables[t]))
            return false;
    }
    if (!ReadGlobal(in, c) || !ReadRecords(in, c) || !ReadTags(in, c) || !ReadPolygons(in, c))
        return false;
    return ReadTag(in, ENV_TAG_END);
}

}  // namespace

Environment* EnvDataImport(u32 bytes, const void* data, const wchar* names) {
    ImportContext c;
    if (names) {
        // The list ends at an empty name; its bytes were checked by the map file.
        for (const wchar* name = names; *name; name += StrLen(name) + 1)
            c.names.Add(name);
    }
    c.env = EnvAlloc();
    EnvDefaultSettings(&c.env->envGlobal);
    MsReader in(static_cast<const u8*>(data), data ? bytes : 0);
    if (!ReadChunk(&in, &c)) {
        EnvFree(c.env);
        return nullptr;
    }
    return c.env;
}
