// The Zones chunk: the expansion of the stored form into the form the import
// reads, and the import itself. Every count and offset is checked against the
// bytes there; a chunk that breaks a rule is refused whole.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Zones/Private/ZnParts.h"
#include "Engine/Map/Zones/Private/ZnPrivate.h"

namespace {

// A zone's coverage larger than this (in coverage cells) is refused: the
// largest map is far smaller.
constexpr u64 MAX_COVERAGE_CELLS = 1u << 24;
constexpr u32 MAX_TEXTURES = 255;

// Logs the reason and returns false, so a check can refuse the chunk in one statement. In ZnBloat
// the false becomes the u32 result 0.
bool Fail(const char* why) {
    LogMsgA(LOG_ERROR, "Zones: %s", why);
    return false;
}

// One definition's fixed part, as the expanded record and the stored one
// share it after the id (and the stored name).
struct DefRecord {
    u32 id = 0;
    u32 slotCount = 0, variantCount = 0;
    const u8* body = nullptr;  // 25 M + 8 K bytes
};

// Computed in 32 bits, so the counts must have passed ReadCounts first. 2 slots with 3 variants
// take 25 * 2 + 8 * 3 = 74 bytes.
u32 BodyBytes(u32 slots, u32 variants) {
    return ZONE_SLOT_BYTES * slots + ZONE_VARIANT_BYTES * variants;
}

bool ReadCounts(MsReader* in, DefRecord* def) {
    def->slotCount = in->U32();
    def->variantCount = in->U32();
    if (!in->ok)
        return Fail("a zone definition is cut off");
    // Each count is first held against the bytes left on its own, then their total in 64 bits.
    // Only after that can the 32-bit sum in BodyBytes not wrap.
    if (def->slotCount > in->Left() / ZONE_SLOT_BYTES || def->variantCount > in->Left() / ZONE_VARIANT_BYTES ||
        !in->Fits(1, (u64)ZONE_SLOT_BYTES * def->slotCount + (u64)ZONE_VARIANT_BYTES * def->variantCount))
        return Fail("a zone definition is cut off");
    def->body = in->Bytes(BodyBytes(def->slotCount, def->variantCount));
    return in->ok;
}

// The slot arrays of a definition body, checked against the rules a map must
// keep.
struct DefArrays {
    std::vector<u32> fadeClass, slotVariants, variantFlags;
    std::vector<float> size, spacing, density, scaleVariation, weights;
    std::vector<u8> pattern;
};

// The body is stored column by column, not slot by slot. With M = 2 and K = 3 the five 4-byte slot
// arrays fill bytes 0 to 39, the patterns 40 and 41, the variant counts 42 to 49, the weights 50
// to 61 and the flags 62 to 73. The order of the reads below is therefore the format itself.
bool ParseBody(const DefRecord& def, DefArrays* out) {
    const u32 m = def.slotCount, k = def.variantCount;
    MsReader in(def.body, BodyBytes(m, k));
    auto u32s = [&](std::vector<u32>* v, u32 n) {
        v->resize(n);
        for (u32& x : *v)
            x = in.U32();
    };
    auto f32s = [&](std::vector<float>* v, u32 n) {
        v->resize(n);
        for (float& x : *v)
            x = in.F32();
    };
    u32s(&out->fadeClass, m);
    f32s(&out->size, m);
    f32s(&out->spacing, m);
    f32s(&out->density, m);
    f32s(&out->scaleVariation, m);
    out->pattern.resize(m);
    for (u8& p : out->pattern)
        p = in.U8();
    u32s(&out->slotVariants, m);
    f32s(&out->weights, k);
    u32s(&out->variantFlags, k);
    if (!in.ok)
        return Fail("a zone definition is cut off");
    u64 sum = 0;
    for (u32 s = 0; s < m; ++s) {
        if (out->slotVariants[s] > ZONE_MAX_SLOT_VARIANTS)
            return Fail("a zone definition slot has more than 256 variants");
        sum += out->slotVariants[s];
        // Written as a negated range test so that a NaN, which fails both comparisons, is refused
        // too.
        if (!(out->scaleVariation[s] >= 0 && out->scaleVariation[s] <= ZONE_MAX_SCALE_VARIATION))
            return Fail("curr->scale >= 0 && curr->scale <= 0.5f");
    }
    // The weights and flags are flat arrays that the slots divide into consecutive runs. A sum
    // other than K would leave variants without a slot or let a run pass the end of the arrays.
    if (sum != k)
        return Fail("a zone definition's variant counts do not add up");
    return true;
}

// The zero-terminated names that come with the chunk, taken in turn.
struct NameList {
    const wchar* next;
    std::vector<const wchar*> taken;  // the import's name array

    // An empty name ends the list, and next then stays on it, so later calls return null as well.
    // The order of the calls fixes each name's index in taken, which the texture list refers to.
    const wchar* Take() {
        if (!next || !*next)
            return nullptr;
        const wchar* name = next;
        next += StrLen(name) + 1;
        taken.push_back(name);
        return name;
    }
};

bool ImportDefs(Zones* zones, MsReader* in, NameList* names) {
    const u32 count = in->U32();
    if (!in->ok)
        return Fail("the definition count is cut off");
    for (u32 i = 0; i < count; ++i) {
        DefRecord def;
        def.id = in->U32();
        if (!ReadCounts(in, &def))
            return false;
        if (!def.id || def.id > ZONE_MAX_DEF_ID)
            return Fail("a zone definition id is out of range");
        // Ids index the table directly, and the table may be shorter than the id, so the size is
        // tested before the entry is read.
        if (def.id < zones->defs.defs.size() && zones->defs.defs[def.id])
            return Fail("two zone definitions share an id (!m_defArray[id])");
        DefArrays a;
        if (!ParseBody(def, &a))
            return false;
        // Takes one name per variant, in variant order across the definition's slots. A definition
        // that took too few or too many would shift the names of those after it and the texture
        // indices as well.
        std::vector<const wchar*> variantNames(def.variantCount);
        for (const wchar*& name : variantNames)
            if (!(name = names->Take()))
                return Fail("the chunk's name list runs out");
        const ZoneDefArgs args = {def.slotCount,        def.variantCount,    a.fadeClass.data(),
                                  a.size.data(),        a.spacing.data(),    a.density.data(),
                                  a.scaleVariation.data(), a.pattern.data(), a.slotVariants.data(),
                                  a.weights.data(),     a.variantFlags.data(), variantNames.data()};
        ZnDefAdd(&zones->defs, def.id, nullptr, &args);
    }
    return true;
}

bool ImportTextures(Zones* zones, MsReader* in, const NameList& names) {
    const u32 count = in->U8();
    if (!in->ok)
        return Fail("the texture list is cut off");
    if (!count) {
        ZnTexturesSet(zones, 0, nullptr, nullptr);
        return true;
    }
    std::vector<const wchar*> list(count);
    std::vector<u32[2]> dims(count);
    for (u32 i = 0; i < count; ++i) {
        // After a cut-off read the index means nothing, so it is neither tested nor used. The loop
        // runs on with null names and the check after the codes reports the failure.
        const u32 index = in->U32();
        if (in->ok && index >= names.taken.size())
            return Fail("a texture index is past the name list");
        list[i] = in->ok ? names.taken[index] : nullptr;
    }
    // Two 4-bit size codes share a byte, so an odd count rounds up: 3 textures take 2 bytes.
    const u8* codes = in->Bytes((count + 1) / 2);
    if (!in->ok)
        return Fail("the texture list is cut off");
    // The even texture has the low half of the byte. For 0x53, texture 0 gets code 3, which is 32
    // x 16, and texture 1 gets code 5, which is 64 x 32.
    for (u32 i = 0; i < count; ++i)
        ZnTextureDims(codes[i / 2] >> (4 * (i & 1)) & 15, dims[i]);
    ZnTexturesSet(zones, count, list.data(), dims.data());
    return true;
}

bool FiniteVertices(const std::vector<Vec2>& vertices) {
    for (const Vec2& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y))
            return false;
    return true;
}

bool ReadVertices(MsReader* in, u32 count, std::vector<Vec2>* out) {
    // A vertex is two 4-byte floats. The count is tested against the bytes left before it sizes
    // the array, so a wrong count can't ask for a huge allocation.
    if (!in->Fits(count, 8))
        return Fail("a zone's polygon is cut off");
    out->resize(count);
    for (Vec2& v : *out) {
        v.x = in->F32();
        v.y = in->F32();
    }
    return in->ok;
}

// A zone record kept back until the coverage bytes, which come after the records, have been read
// and its rect checked against them.
struct PendingZone {
    u32 defId;
    u8 seed;
    float height;
    std::vector<Vec2> vertices;
    u32 coverageOffset;
    u32 coverageRect[4];
};

// Needs the definitions imported already, since it looks up each zone's id. A cut-off record
// refuses the chunk, while a zone that is whole but unusable is logged and left out. Such a zone
// is still read to its last field before the continue, or the next record would start at the wrong
// byte.
bool ReadZones(Zones* zones, MsReader* in, u32 count, std::vector<PendingZone>* out) {
    for (u32 i = 0; i < count; ++i) {
        PendingZone zone;
        zone.defId = in->U32();
        zone.seed = in->U8();
        const float height = in->F32();
        const u32 vertexCount = in->U32();
        if (!in->ok || !ReadVertices(in, vertexCount, &zone.vertices))
            return Fail("a zone record is cut off");
        zone.coverageOffset = in->U32();
        for (u32& r : zone.coverageRect)
            r = in->U32();
        if (!in->ok)
            return Fail("a zone record is cut off");
        // The expansion's heights come in steps of about 0.76; here they become whole numbers.
        // Stored code 40000 expands to 5517.578125 and ends as 5518.
        zone.height = std::round(height);
        if (vertexCount > ZONE_MAX_VERTICES) {
            LogMsgA(LOG_ERROR, "Zone vertex count exceeded 100");
            continue;
        }
        const bool known = zone.defId && zone.defId < zones->defs.defs.size() && zones->defs.defs[zone.defId];
        if (!known || vertexCount < 3 || !FiniteVertices(zone.vertices)) {
            LogMsgA(LOG_ERROR, "Zones: a zone without a known definition or a whole polygon is skipped");
            continue;
        }
        out->push_back(std::move(zone));
    }
    return true;
}

// The stored rect and offset must describe codes inside the coverage bytes.
bool CoverageFits(const PendingZone& zone, u64 coverageBytes) {
    // The corners are signed cell coordinates that BloatZones wrote as u32, so the casts bring
    // negative ones back.
    const i32 x0 = (i32)zone.coverageRect[0], y0 = (i32)zone.coverageRect[1];
    const i32 x1 = (i32)zone.coverageRect[2], y1 = (i32)zone.coverageRect[3];
    if (x1 < x0 || y1 < y0)
        return false;
    // The differences are taken in 64 bits, because corners at opposite ends of the i32 range
    // would overflow in 32.
    const u64 width = (u64)((i64)x1 - x0), rows = (u64)((i64)y1 - y0);
    // Four 2-bit codes fill a byte, so a width divisible by 4 makes each row start on a byte
    // boundary.
    if (width % 4 || width * rows > MAX_COVERAGE_CELLS)
        return false;
    // The offset is tested first so that the subtraction can't wrap. A rect of 8 x 3 cells needs 6
    // bytes: at offset 10 it fits in 16 coverage bytes but not in 15. An empty rect needs none.
    return zone.coverageOffset <= coverageBytes && width * rows / 4 <= coverageBytes - zone.coverageOffset;
}

// Reads the sub-chunks in a fixed order: definitions take the names that textures index, and zones
// refer to the definitions. It may fail with definitions and textures already in zones, so the
// caller must destroy the object on false.
bool ImportBody(Zones* zones, const u8* data, u32 bytes, const wchar* nameList) {
    MsReader head(data, data ? bytes : 0);
    const u32 signature = head.U32(), version = head.U32();
    if (!head.ok || signature != ZONE_SIGNATURE || version != ZONE_VERSION)
        return Fail("the chunk's header is wrong");
    const u8* at = head.at;
    const u8* end = head.end;
    NameList names = {nameList, {}};
    u32 length = 0;

    if (!MsChunkReadTag(MAP_STAGE_BLOAT, &at, end, ZONE_TAG_DEFS, &length))
        return Fail("the definitions are missing");
    MsReader defs(at, length);
    if (!ImportDefs(zones, &defs, &names))
        return false;
    at += length;

    if (!MsChunkReadTag(MAP_STAGE_BLOAT, &at, end, ZONE_TAG_TEXTURES, &length))
        return Fail("the texture list is missing");
    MsReader textures(at, length);
    if (!ImportTextures(zones, &textures, names))
        return false;
    at += length;

    if (!MsChunkReadTag(MAP_STAGE_BLOAT, &at, end, ZONE_TAG_ZONES, &length))
        return Fail("the zones are missing");
    MsReader zoneCount(at, length);
    const u32 count = zoneCount.U32();
    if (!zoneCount.ok)
        return Fail("the zone count is cut off");
    at += length;
    // The zones tag covers only the 4-byte count and the records follow it untagged. Their total
    // length is known only once they are parsed, so the reader gets the rest of the chunk and at
    // resumes where it stopped.
    MsReader records(at, (u32)(end - at));
    std::vector<PendingZone> pending;
    if (!ReadZones(zones, &records, count, &pending))
        return false;
    at = records.at;

    if (!MsChunkReadTag(MAP_STAGE_BLOAT, &at, end, ZONE_TAG_COVERAGE, &length))
        return Fail("the coverage is missing");
    for (const PendingZone& zone : pending)
        if (!CoverageFits(zone, length))
            return Fail("a zone's coverage lies outside the coverage bytes");
    // Goes in before the zones are created, since their coverage offsets point into this array.
    zones->set.coverage.assign(at, at + length);
    at += length;
    if (!MsChunkReadEnd(MAP_STAGE_BLOAT, &at, end))
        return Fail("the end tag is missing");

    // Zones are made only now that the whole chunk has passed, so a refused one never leaves some
    // of its zones in the set.
    for (const PendingZone& p : pending) {
        Zone* zone = ZnZoneCreate(zones, p.defId, (u32)p.vertices.size(), p.vertices.data(), p.seed, p.height,
                                  p.coverageOffset, p.coverageRect);
        ZnZoneAddToGrid(&zones->set, zone);
    }
    zones->set.zones.shrink_to_fit();
    zones->set.vertices.shrink_to_fit();
    zones->set.nodes.shrink_to_fit();
    return true;
}

// --- the expansion ---

// A stored sub-chunk header: the tag byte and a u32.
bool ReadStoredTag(MsReader* in, u32 tag, u32* value) {
    const u32 found = in->U8();
    *value = in->U32();
    return in->ok && found == tag;
}

// Moves past a stored name and its terminating zero. The expanded record has no name, so the
// characters are dropped. The test of ok also ends the loop when the zero is missing.
bool SkipName(MsReader* in) {
    for (;;) {
        const u16 c = in->U16();
        if (!in->ok)
            return false;
        if (!c)
            return true;
    }
}

bool BloatDefs(MsReader* in, TGrowArray<u8>* out) {
    u32 ignored = 0;
    if (!ReadStoredTag(in, ZONE_TAG_DEFS, &ignored))
        return Fail("the stored definitions are missing");
    const u32 count = in->U32();
    if (!in->ok)
        return Fail("the stored definition count is cut off");
    // The expanded length isn't known until the names have been dropped, so the tag is written
    // with size 0 and MsChunkEndTag completes it from sizePos.
    u32 sizePos = 0;
    MsChunkWriteTag(MAP_STAGE_BLOAT, ZONE_TAG_DEFS, 0, &sizePos, out);
    MsWriteU32(out, count);
    for (u32 i = 0; i < count; ++i) {
        DefRecord def;
        def.id = in->U32();
        if (!SkipName(in))
            return Fail("a stored definition's name is cut off");
        if (!ReadCounts(in, &def))
            return false;
        // The body must end before the chunk does.
        if (!in->Left())
            return Fail("a stored definition runs to the end of the chunk");
        MsWriteU32(out, def.id);
        MsWriteU32(out, def.slotCount);
        MsWriteU32(out, def.variantCount);
        // The body is copied as it stands. The rules for its values are checked in ParseBody, at
        // import.
        out->Append(def.body, BodyBytes(def.slotCount, def.variantCount));
    }
    MsChunkEndTag(MAP_STAGE_BLOAT, sizePos, out);
    return true;
}

// Serves the sub-chunks whose body is the same in both forms, the texture list and the end; only
// the header in front of it changes.
bool CopyTagged(MsReader* in, u32 tag, TGrowArray<u8>* out) {
    u32 length = 0;
    if (!ReadStoredTag(in, tag, &length))
        return Fail(tag == MS_CHUNK_TAG_END ? "the stored end is missing" : "the stored texture list is missing");
    const u8* body = in->Bytes(length);
    if (!in->ok)
        return Fail("a stored sub-chunk is cut off");
    MsChunkWriteTag(MAP_STAGE_BLOAT, tag, length, nullptr, out);
    out->Append(body, length);
    return true;
}

// Writes the zone records and then the coverage. The temporary object is there to compute
// coverage: its zones add their codes to one shared array, and the records store offsets into it.
bool BloatZones(Zones* temp, MsReader* in, TGrowArray<u8>* out) {
    u32 ignored = 0;
    if (!ReadStoredTag(in, ZONE_TAG_ZONES, &ignored))
        return Fail("the stored zones are missing");
    const u32 count = in->U32();
    if (!in->ok)
        return Fail("the stored zone count is cut off");
    MsChunkWriteTag(MAP_STAGE_BLOAT, ZONE_TAG_ZONES, 4, nullptr, out);
    MsWriteU32(out, count);
    std::vector<Vec2> vertices;
    for (u32 i = 0; i < count; ++i) {
        const u32 defId = in->U32();
        const u8 seed = in->U8();
        const u16 code = in->U16();
        const u32 vertexCount = in->U32();
        if (!in->ok || !ReadVertices(in, vertexCount, &vertices))
            return Fail("a stored zone is cut off");
        // The 16-bit code spans -25000 to just under 25000; code 32768 gives exactly 0.
        const float height = (float)code * ZONE_HEIGHT_STEP + ZONE_HEIGHT_BASE;
        u32 offset = 0;
        i32 rect[4] = {0, 0, 0, 0};
        // The import skips these zones; they get no coverage.
        if (vertexCount >= 3 && vertexCount <= ZONE_MAX_VERTICES && FiniteVertices(vertices)) {
            // The temporary object holds no definitions, so the zone is made with id 0 and the
            // real id goes only into the record. The null rect goes with ZONE_COMPUTE_COVERAGE:
            // offset and rect are results here, read back from the zone.
            const Zone* zone = ZnZoneCreate(temp, 0, vertexCount, vertices.data(), seed, height,
                                            ZONE_COMPUTE_COVERAGE, nullptr);
            offset = zone->coverageOffset;
            for (u32 r = 0; r < 4; ++r)
                rect[r] = zone->coverageRect[r];
        }
        // A record is written even for a zone without coverage, because the count is already in
        // the output and must match. It carries offset 0 and an empty rect.
        MsWriteU32(out, defId);
        MsWriteU8(out, seed);
        MsWriteF32(out, height);
        MsWriteU32(out, vertexCount);
        for (const Vec2& v : vertices) {
            MsWriteF32(out, v.x);
            MsWriteF32(out, v.y);
        }
        MsWriteU32(out, offset);
        for (i32 r : rect)
            MsWriteU32(out, (u32)r);
    }
    // Complete only after the last zone, which is why the coverage follows the records.
    const std::vector<u8>& coverage = temp->set.coverage;
    MsChunkWriteTag(MAP_STAGE_BLOAT, ZONE_TAG_COVERAGE, (u32)coverage.size(), nullptr, out);
    out->Append(coverage.data(), (u32)coverage.size());
    return true;
}

bool RectUsable(const MapParams& params) {
    const float r[4] = {params.x0, params.y0, params.x1, params.y1};
    // Must come before the comparisons below, which a NaN would pass.
    for (float v : r)
        if (!std::isfinite(v))
            return false;
    if (params.x1 < params.x0 || params.y1 < params.y0)
        return false;
    // Computed in double before any coverage is made. The limit of 16777216 cells is a square of
    // 4096 x 4096 cells, or 786432 units a side.
    const double cells = ((double)params.x1 - params.x0) / ZONE_COVERAGE_SIZE * ((double)params.y1 - params.y0) /
                         ZONE_COVERAGE_SIZE;
    return cells <= (double)MAX_COVERAGE_CELLS;
}

}  // namespace

Zones* ZnImport(const MapParams* params, u32 flags, u32 bytes, const u8* data, const wchar* names) {
    ASSERT(params);
    Zones* zones = ZnCreateObject(params, flags, true);
    // A refused chunk may have filled part of the object, so it is destroyed whole and the caller
    // gets null. ZnPropMapFinish runs only on a complete import.
    if (!ImportBody(zones, data, bytes, names)) {
        ZnDestroy(zones);
        return nullptr;
    }
    ZnPropMapFinish(zones);
    return zones;
}

u32 ZnBloat(MapBloatState* state, u32 flags, u32 bytes, const u8* data, TGrowArray<u8>* dst) {
    ASSERTMSG(!bytes || data, "!stripDataLength || stripData");
    ASSERTMSG(state && dst, "buffer");
    if (!RectUsable(state->params))
        return Fail("the map rectangle is not usable");
    MsReader in(data, data ? bytes : 0);
    const u32 signature = in.U32();
    // The stored form keeps the version in one byte; the expanded header written below has it as a
    // u32, which is how ImportBody reads it.
    const u32 version = in.U8();
    if (!in.ok || signature != ZONE_SIGNATURE || version != ZONE_VERSION)
        return Fail("the stored chunk's header is wrong");
    // dst may already hold other output. Its length is kept so that a failure cuts off only what
    // was added here.
    const u32 start = dst->Count();
    Zones* temp = ZnCreateObject(&state->params, flags, false);
    MsWriteU32(dst, ZONE_SIGNATURE);
    MsWriteU32(dst, ZONE_VERSION);
    // The chain follows the order of the stored sub-chunks, all read through the one reader, and
    // stops at the first failure. Reordering the calls would break the tag checks.
    const bool ok = BloatDefs(&in, dst) && CopyTagged(&in, ZONE_TAG_TEXTURES, dst) && BloatZones(temp, &in, dst) &&
                    CopyTagged(&in, MS_CHUNK_TAG_END, dst);
    ZnDestroy(temp);
    if (!ok)
        dst->SetCount(start);
    return ok;
}
