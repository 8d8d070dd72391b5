// Expanding a stripped props chunk: compact placements become full records,
// and the props' path sources are added. The chunk comes from a map file:
// every failure is a log line and false, with out as it was.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Props/Private/PropsPrivate.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

// Code 64 is a quarter turn, and 255 stops one step short of a full turn.
constexpr float ANGLE_STEP = 3.14159265358979f / 128.0f;
// The base keeps code 0 above zero scale: 0 gives 0.0078, 128 gives 1.0039 and 255 gives 1.9922.
constexpr float SCALE_STEP = 0.007781982421875f;
constexpr float SCALE_BASE = 0.0078125f;

// One expansion, used once. m_at moves past a section only when that section has been read, while
// m_out grows as the steps go; a failed step leaves its partial output for PropsBloat to cut off.
class CBloat {
public:
    CBloat(u32 bytes, const u8* data, const wchar* names, MsProgress* progress, TGrowArray<u8>* out)
        : m_at(data), m_end(data + bytes), m_progress(progress), m_out(out) {
        MsPathPackBuildIndex(&m_pack, names);
    }

    bool Run() {
        // The order is that of the sections in the chunk, and the first failure stops the rest.
        // Records has to come before the others: it sets the prop count that CopyPairs checks
        // against and fills the three lists that PathSources writes.
        return Header() && Records() && PathSources() && Ids() && Textures() && End();
    }

private:
    const u8* m_at;
    const u8* m_end;
    MsProgress* m_progress;
    TGrowArray<u8>* m_out;
    MsPathPack m_pack;
    u32 m_count = 0;
    TGrowArray<CollisionPoint> m_collisionPoints{0x10000};
    TGrowArray<u16> m_pathMapTable{0x10000};
    TGrowArray<Vec2> m_portalPoints{0x10000};

    static bool Fail(const char* why) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Props: %s", why);
        return false;
    }

    // The reader is a copy with its own position, so each section stores in.at back into m_at when
    // it is done.
    MsReader Rest() const { return MsReader(m_at, (u32)(m_end - m_at)); }

    bool Header() {
        if (const char* why = PropsReadHeader(&m_at, m_end))
            return Fail(why);
        MsWriteU32(m_out, PROPS_MAGIC);
        MsWriteU8(m_out, PROPS_VERSION);
        return true;
    }

    void WriteVec(const Vec3& v) {
        MsWriteF32(m_out, v.x);
        MsWriteF32(m_out, v.y);
        MsWriteF32(m_out, v.z);
    }

    bool Records() {
        if (!MsChunkReadTag(MAP_STAGE_STRIP, &m_at, m_end, PROPS_TAG_PROPS, nullptr))
            return Fail("no props section");
        MsReader in = Rest();
        m_count = in.U16();
        if (!in.ok)
            return Fail("the prop count is cut off");
        u32 sizePos;
        // The outlines make the section's length unknown here, so the size is written as 0 and its
        // place kept for MsChunkEndTag. The later sections can work out their sizes beforehand.
        MsChunkWriteTag(MAP_STAGE_BLOAT, PROPS_TAG_PROPS, 0, &sizePos, m_out);
        MsChunkWriteU16(m_out, (u16)m_count);
        // An offset and not a pointer, as the buffer may move while the records are appended.
        const u32 recordsAt = m_out->Count();
        for (u32 i = 0; i < m_count; ++i) {
            // One check covers the whole fixed part, 2 + 12 + 3 + 1 + 1 + 1 = 20 bytes, so the
            // reads below need none of their own.
            if (!in.Fits(1, PROPS_STRIPPED_RECORD_BYTES))
                return Fail("a prop record is cut off");
            const u16 nameIndex = in.U16();
            // Braces evaluate their values from left to right, so x, y and z are read in stored
            // order; function arguments would not promise that.
            const Vec3 position = {in.F32(), in.F32(), in.F32()};
            const float ax = PropsAngleFromCode(in.U8());
            const float ay = PropsAngleFromCode(in.U8());
            const float az = PropsAngleFromCode(in.U8());
            const float scale = PropsScaleFromCode(in.U8());
            const u8 flags = in.U8();
            const u8 outline = in.U8();
            if (!in.Fits(outline, 4))
                return Fail("a prop outline is cut off");
            Vec3 forward, up;
            PropsOrientation(ax, ay, az, &forward, &up);
            // The field order is fixed by the record layout, with up before forward. The name,
            // three vectors and the scale take 2 + 36 + 4 = 42 bytes, which puts the draw radius
            // at PROPS_RECORD_RADIUS.
            MsChunkWriteU16(m_out, nameIndex);
            WriteVec(position);
            WriteVec(up);
            WriteVec(forward);
            MsWriteF32(m_out, scale);
            MsWriteF32(m_out, 0.0f);  // the draw radius, filled in by the path sources
            MsWriteU8(m_out, flags);
            MsWriteU8(m_out, outline);
            for (u32 k = 0; k < outline; ++k) {
                // The cast through i16 brings back the sign: 0xFFF6 is -10, and with the prop at x
                // = 100 the point is written as 90.
                const float dx = (float)(i16)in.U16();
                const float dy = (float)(i16)in.U16();
                MsWriteF32(m_out, dx + position.x);
                MsWriteF32(m_out, dy + position.y);
            }
        }
        m_at = in.at;
        // Works on the records in place and fills in their draw radii, so it can run only once all
        // of them are written. The pointer holds because the call appends to the three lists and
        // not to m_out. It logs its own failures.
        if (!PropsBuildPathSources(m_count, m_out->Ptr() + recordsAt, m_out->Count() - recordsAt, &m_pack,
                                   m_progress, &m_collisionPoints, &m_pathMapTable, &m_portalPoints))
            return false;
        MsChunkEndTag(MAP_STAGE_BLOAT, sizePos, m_out);
        return true;
    }

    // Reads nothing from the input, as these three sections exist only in the expanded form. They
    // are written even when their lists are empty, with a count of 0.
    bool PathSources() {
        // The size is the count's 4 bytes plus the points. The seven fields written per point come
        // to 12 + 4 + 4 + 2 + 2 = 24 bytes, and COLLISION_POINT_BYTES has to agree with them.
        MsChunkWriteTag(MAP_STAGE_BLOAT, PROPS_TAG_COLLISION, 4 + m_collisionPoints.Count() * COLLISION_POINT_BYTES,
                        nullptr, m_out);
        MsWriteU32(m_out, m_collisionPoints.Count());
        for (const CollisionPoint& point : m_collisionPoints) {
            MsWriteF32(m_out, point.x);
            MsWriteF32(m_out, point.y);
            MsWriteF32(m_out, point.z);
            MsWriteU32(m_out, (u32)point.map);
            MsWriteU32(m_out, point.flags);
            MsChunkWriteU16(m_out, (u16)point.portalId);
            MsChunkWriteU16(m_out, (u16)point.targetMap);
        }
        MsChunkWriteTag(MAP_STAGE_BLOAT, PROPS_TAG_PATH_TABLE, 4 + m_pathMapTable.Count() * 2, nullptr, m_out);
        MsWriteU32(m_out, m_pathMapTable.Count());
        for (u16 entry : m_pathMapTable)
            MsChunkWriteU16(m_out, entry);
        MsChunkWriteTag(MAP_STAGE_BLOAT, PROPS_TAG_PORTALS, 4 + m_portalPoints.Count() * PROPS_PORTAL_POINT_BYTES,
                        nullptr, m_out);
        MsWriteU32(m_out, m_portalPoints.Count());
        for (const Vec2& point : m_portalPoints) {
            MsWriteF32(m_out, point.x);
            MsWriteF32(m_out, point.y);
        }
        return true;
    }

    // Pairs whose first (ids) or second (textures) word is a prop index; an
    // index past the props would refuse the expanded chunk, so it refuses
    // this one.
    bool CopyPairs(MsReader* in, u32 count, u32 indexWord, const char* what) {
        // Checked for all pairs at once, 4 bytes each, before any is read; a count of 0 passes and
        // copies nothing.
        if (!in->Fits(count, 4))
            return Fail(what);
        for (u32 i = 0; i < count; ++i) {
            const u16 first = in->U16();
            const u16 second = in->U16();
            // With 3 props, index 2 is the last one accepted. A chunk without props can therefore
            // hold no pairs.
            if ((indexWord ? second : first) >= m_count)
                return Fail("a prop index is past the props");
            MsChunkWriteU16(m_out, first);
            MsChunkWriteU16(m_out, second);
        }
        return true;
    }

    bool Ids() {
        // Unlike the textures, this section is required, even if it lists no ids.
        if (!MsChunkReadTag(MAP_STAGE_STRIP, &m_at, m_end, PROPS_TAG_IDS, nullptr))
            return Fail("no prop ids");
        MsReader in = Rest();
        const u32 count = in.U16();
        if (!in.ok)
            return Fail("the prop ids are cut off");
        MsChunkWriteTag(MAP_STAGE_BLOAT, PROPS_TAG_IDS, 2 + count * 4, nullptr, m_out);
        MsChunkWriteU16(m_out, (u16)count);
        if (!CopyPairs(&in, count, 1, "the prop ids are cut off"))
            return false;
        m_at = in.at;
        return true;
    }

    bool Textures() {
        // Whatever the failed tag read does to m_at is undone, so that End looks for its tag at
        // the same place.
        const u8* before = m_at;
        if (!MsChunkReadTag(MAP_STAGE_STRIP, &m_at, m_end, PROPS_TAG_TEXTURES, nullptr)) {
            m_at = before;  // the section is optional
            return true;
        }
        MsReader in = Rest();
        const u8 zero = in.U8();
        const u32 count = in.U16();
        // A leading byte other than 0 refuses the chunk. That byte and the u16 count are the 3 in
        // the size below.
        if (!in.ok || zero)
            return Fail("the texture section has a bad header");
        MsChunkWriteTag(MAP_STAGE_BLOAT, PROPS_TAG_TEXTURES, 3 + count * 4, nullptr, m_out);
        MsWriteU8(m_out, 0);
        MsChunkWriteU16(m_out, (u16)count);
        if (!CopyPairs(&in, count, 0, "the prop textures are cut off"))
            return false;
        m_at = in.at;
        return true;
    }

    bool End() {
        if (!MsChunkReadEnd(MAP_STAGE_STRIP, &m_at, m_end))
            return Fail("no end section");
        MsChunkWriteTag(MAP_STAGE_BLOAT, MS_CHUNK_TAG_END, 0, nullptr, m_out);
        return true;
    }
};

}  // namespace

// Moves *at past the 5 header bytes only on success, so a caller that gets a reason still has its
// old position. The reasons are literals and need no freeing.
const char* PropsReadHeader(const u8** at, const u8* end) {
    MsReader header(*at, (u32)(end - *at));
    const u32 magic = header.U32();
    const u8 version = header.U8();
    // Tested before the values, so a short chunk is reported as cut off and not as bad magic.
    if (!header.ok)
        return "the chunk is cut off in its header";
    if (magic != PROPS_MAGIC)
        return "bad magic";
    if (version != PROPS_VERSION && version != PROPS_VERSION_ALT)
        return "unknown version";
    *at = header.at;
    return nullptr;
}

float PropsAngleFromCode(u8 code) {
    return (float)code * ANGLE_STEP;
}

float PropsScaleFromCode(u8 code) {
    return (float)code * SCALE_STEP + SCALE_BASE;
}

// Both vectors have unit length and stand at right angles. All angles 0 give forward (0, 1, 0) and
// up (0, 0, -1); az alone at a quarter turn gives forward (1, 0, 0). Up does not depend on az.
void PropsOrientation(float ax, float ay, float az, Vec3* forward, Vec3* up) {
    const float sx = std::sin(ax), cx = std::cos(ax);
    const float sy = std::sin(ay), cy = std::cos(ay);
    const float sz = std::sin(az), cz = std::cos(az);
    *forward = {sz * cy - cz * sx * sy, cz * cx, -sy * sz - cz * sx * cy};
    *up = {-sy * cx, -sx, -cy * cx};
}

bool PropsBloat(u32 bytes, const u8* data, const wchar* names, MsProgress* progress, TGrowArray<u8>* out) {
    ASSERTMSG(data || !bytes, "data");
    ASSERTMSG(out, "buffer");
    static const u8 s_empty = 0;
    const u32 before = out->Count();
    CBloat bloat(bytes, data ? data : &s_empty, names, progress, out);
    if (bloat.Run())
        return true;
    // The caller's earlier contents stay; only what this run appended is dropped.
    out->SetCount(before);
    return false;
}
