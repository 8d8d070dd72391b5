// The props' share of the path map, built when their chunk is expanded: each
// prop's outline becomes an obstacle chain of the ground, and its model's
// collision chains, placed like the prop, become chains of the ground or of
// the prop's own walking surfaces, which get path map indices of their own.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Props/Private/PropsPrivate.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

// Points of a model's chain closer than this to the line between their
// neighbours add nothing to the path map.
constexpr float SIMPLIFY_DISTANCE = 2.0f;
// Path map indices and portal ids are 16-bit in the path map.
constexpr u32 MAX_PATH_MAPS = 0xFFFF;
// Lower than the limit for maps because portalId is a signed 16-bit field; a larger id would turn
// negative.
constexpr u32 MAX_PORTAL_ID = 0x7FFF;

// One model's range in m_cachePoints. It stores a start index and not a pointer, because that
// vector moves as more models are added. A count of 0 means that the model has no collision to
// place.
struct CollisionEntry {
    u32 count;
    u32 first;
    float radius;
};

// What a record of the expanded chunk says of one prop.
struct RecordView {
    u32 nameIndex;
    Vec3 position;
    float forwardX, forwardY;
    float scale;
    u32 flags;
    u32 outline;
    // Points into the chunk just past the record and is not checked here; Run confirms that
    // outline times 8 bytes are there before they are read.
    const u8* outlineAt;
};

// Expects a full record of PROPS_RECORD_BYTES at the pointer. Fields that the path map does not
// need are skipped in place, since each read starts where the last one ended.
RecordView ReadRecord(const u8* record) {
    MsReader in(record, PROPS_RECORD_BYTES);
    RecordView view;
    view.nameIndex = in.U16();
    view.position = {in.F32(), in.F32(), in.F32()};
    in.Bytes(12);  // up
    view.forwardX = in.F32();
    view.forwardY = in.F32();
    in.Bytes(4);
    view.scale = in.F32();
    in.Bytes(4);  // the draw radius
    view.flags = in.U8();
    view.outline = in.U8();
    view.outlineAt = record + PROPS_RECORD_BYTES;
    return view;
}

// Returns the squared distance, which saves the root, so callers compare it with a squared limit.
float DistSqToSegment(const ModelCollisionPoint& p, const ModelCollisionPoint& a, const ModelCollisionPoint& b) {
    Vec3 closest;
    MathClosestPointOnSegment(&closest, {p.x, p.y, p.z}, {a.x, a.y, a.z}, {b.x, b.y, b.z});
    const float dx = p.x - closest.x, dy = p.y - closest.y, dz = p.z - closest.z;
    return dx * dx + dy * dy + dz * dz;
}

bool SameKind(const ModelCollisionPoint& a, const ModelCollisionPoint& b) {
    return a.surface == b.surface && a.portal == b.portal && a.flags == b.flags;
}

// Run goes through the records once, collecting ground and surface points, the map table and the
// running bases; Output then hands them over. The pack and the progress are borrowed, and the
// progress may be null. An object serves one expansion, as the bases are never reset.
class CPathBuilder {
public:
    CPathBuilder(const MsPathPack* pack, MsProgress* progress) : m_pack(pack), m_progress(progress) {}

    bool Run(u32 count, u8* records, u32 bytes) {
        u64 at = 0;
        for (u32 i = 0; i < count; ++i) {
            // The offset is 64 bits wide, so the sum cannot wrap around and pass the test.
            if (at + PROPS_RECORD_BYTES > bytes)
                return Fail("a prop record is cut off");
            u8* record = records + at;
            const RecordView view = ReadRecord(record);
            const u64 size = PROPS_RECORD_BYTES + (u64)view.outline * 8;
            if (at + size > bytes)
                return Fail("a prop outline is cut off");
            const wchar* name = MsPathPackGet(m_pack, view.nameIndex);
            if (!name)
                return Fail("a model name index is past the names");
            const CollisionEntry* entry = Lookup(name);
            if (!entry)
                return false;
            AddOutline(view);
            // Writes the scaled radius back into the record, low byte first, so 1.0 becomes 00 00
            // 80 3F. A model without collision gives 0, which PropInit takes as no radius given.
            const float radius = view.scale * entry->radius;
            u32 bits;
            std::memcpy(&bits, &radius, 4);
            for (u32 b = 0; b < 4; ++b)
                record[PROPS_RECORD_RADIUS + b] = (u8)(bits >> 8 * b);
            // The flag leaves out the model's collision only; the prop's outline has already been
            // added to the ground.
            if (entry->count && !(view.flags & PROP_FLAG_NO_COLLISION) && !Place(i, view, *entry))
                return false;
            if (m_progress) {
                MsProgressBegin(m_progress, 1.0f / (float)count);
                MsProgressEnd(m_progress);
            }
            at += size;
        }
        return true;
    }

    void Output(TGrowArray<CollisionPoint>* collisionPoints, TGrowArray<u16>* pathMapTable,
                TGrowArray<Vec2>* portalPoints) const {
        // Ground points go first and the surface points of all props after them, as two separate
        // blocks.
        collisionPoints->Append(m_ground.data(), (u32)m_ground.size());
        collisionPoints->Append(m_surfaces.data(), (u32)m_surfaces.size());
        pathMapTable->Append(m_table.data(), (u32)m_table.size());
        // A ground point with the portal flag gives the pair made of itself and the next point.
        // The bound is written as i + 1 so that an empty array does not wrap and the last point
        // has a successor to read.
        for (size_t i = 0; i + 1 < m_ground.size(); ++i) {
            if (m_ground[i].flags & COLLISION_POINT_PORTAL) {
                portalPoints->Add({m_ground[i].x, m_ground[i].y});
                portalPoints->Add({m_ground[i + 1].x, m_ground[i + 1].y});
            }
        }
    }

private:
    const MsPathPack* m_pack;
    MsProgress* m_progress;
    std::unordered_map<std::u16string, CollisionEntry> m_cache;
    std::vector<ModelCollisionPoint> m_cachePoints;
    std::vector<CollisionPoint> m_ground, m_surfaces;
    std::vector<u16> m_table;
    // Surfaces and portals are numbered from 1 within each model. These bases shift them to
    // numbers unique to the placed prop, so two props with the same model do not share any.
    u32 m_mapBase = 0;
    u32 m_portalBase = 0;
    std::vector<ModelCollisionPoint> m_tmpPointArray;

    static bool Fail(const char* why) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Props: %s", why);
        return false;
    }

    // A model's collision, read once per expansion; null when the model is
    // named by archive id and missing from the archive.
    const CollisionEntry* Lookup(const wchar* name) {
        const std::u16string key = PropsFoldName(name);
        const auto found = m_cache.find(key);
        if (found != m_cache.end())
            return &found->second;
        u32 stream = 0;
        // Only a name that carries an archive id can fail the whole build. A plain name whose
        // collision does not load falls through and is cached as an empty entry, so it is not
        // tried again.
        if (const u32 fileId = ExtractArchiveFileId(name, &stream)) {
            if (!FileIdExists(nullptr, fileId, stream)) {
                LogMsgA(LOG_ERROR, "Prop FileExists: %08x", fileId);
                return nullptr;
            }
        }
        CollisionEntry entry = {0, (u32)m_cachePoints.size(), 0.0f};
        u32 error = 0;
        if (HFile file = ModelLoadCollision(name, &error)) {
            u32 skeletonFlags = 0, geometryFlags = 0;
            TGrowArray<ModelCollisionPoint> points(256);
            TGrowArray<ModelCylinder> values(16);
            ModelFileReadCollision(file, &skeletonFlags, &geometryFlags, &points, &values);
            HandleClose(file);
            m_cachePoints.insert(m_cachePoints.end(), points.Ptr(), points.Ptr() + points.Count());
            entry.count = points.Count();
            // Takes the radius of the first cylinder with slot 0, or of the last cylinder when
            // none has that slot. Without cylinders it stays 0.
            for (const ModelCylinder& value : values) {
                entry.radius = value.radius;
                if (!value.slot)
                    break;
            }
        }
        // The map keeps its elements in place when it grows, so the returned pointer stays good
        // across later lookups.
        return &m_cache.emplace(key, entry).first->second;
    }

    void AddOutline(const RecordView& view) {
        MsReader in(view.outlineAt, view.outline * 8);
        for (u32 k = 0; k < view.outline; ++k) {
            CollisionPoint point = {};
            point.x = in.F32();
            point.y = in.F32();
            // The last point closes the chain, which keeps the next prop's points from joining on.
            // An outline of one point is a chain of its own.
            point.flags = k + 1 == view.outline ? (u32)COLLISION_POINT_CHAIN_END : 0u;
            m_ground.push_back(point);
        }
    }

    // Drops the points of straight runs: after a chain vertex, the points of
    // the same kind that lie within reach of the line to their successor.
    void Simplify(const ModelCollisionPoint* points, u32 count) {
        ASSERTMSG(m_tmpPointArray.empty(), "m_tmpPointArray.Count() == 0");
        u32 i = 0;
        while (i < count) {
            const ModelCollisionPoint& kept = points[i++];
            m_tmpPointArray.push_back(kept);
            // A seed or chain end starts no run, so the point after it is always kept.
            if (kept.flags & (COLLISION_POINT_SEED | COLLISION_POINT_CHAIN_END))
                continue;
            // The line runs from the kept vertex to the candidate's successor. With the vertex at
            // (0,0,0), the candidate at (10,1,0) and the successor at (20,0,0), the distance is 1
            // and the candidate goes. The last point has no successor and is never dropped.
            while (i + 1 < count) {
                const ModelCollisionPoint& q = points[i];
                if (!SameKind(q, kept) || q.flags & COLLISION_POINT_CHAIN_END ||
                    DistSqToSegment(q, kept, points[i + 1]) > SIMPLIFY_DISTANCE * SIMPLIFY_DISTANCE)
                    break;
                ++i;
            }
        }
    }

    // Moves one model's chains to where the prop stands and renumbers its surfaces and portals.
    // The bases advance only after all points are done, since each point is offset by the values
    // from before this prop.
    bool Place(u32 propIndex, const RecordView& view, const CollisionEntry& entry) {
        Simplify(m_cachePoints.data() + entry.first, entry.count);
        const float s = view.scale, fx = view.forwardX, fy = view.forwardY;
        const Vec3& p = view.position;
        u32 largestSurface = 0, largestPortal = 0;
        bool hasLast = false;
        CollisionPoint last = {};
        u32 lastSurface = 0;
        for (const ModelCollisionPoint& q : m_tmpPointArray) {
            // The model's y axis follows the prop's forward direction. At scale 2, forward (1,0)
            // and position (100,50), the model point (3,4) lands on x = 2*4+100 = 108 and y =
            // -2*3+50 = 44.
            const float x = std::round(s * (q.y * fx + fy * q.x) + p.x);
            const float y = std::round(s * (fy * q.y - q.x * fx) + p.y);
            const float z = q.z * s + p.z;
            // Scaling and rounding can make neighbours coincide: at scale 0.1, offsets 10 and 12
            // both become 1. After a chain end the point is kept, because it begins another chain.
            if (hasLast && last.x == x && last.y == y && last.z == z && lastSurface == q.surface &&
                !(last.flags & COLLISION_POINT_CHAIN_END))
                continue;
            CollisionPoint point = {};
            point.x = x;
            point.y = y;
            point.z = z;
            // Map 0 is the ground. If the first prop has 2 surfaces, they become maps 1 and 2, and
            // surface 1 of the next prop becomes 3.
            point.map = q.surface ? (i32)(q.surface + m_mapBase) : 0;
            point.flags = q.flags;
            if (q.portal) {
                point.flags |= COLLISION_POINT_PORTAL;
                point.portalId = (i16)(q.portal + m_portalBase);
                point.targetMap = q.target ? (i16)(q.target + m_mapBase) : 0;
            }
            (q.surface ? m_surfaces : m_ground).push_back(point);
            last = point;
            lastSurface = q.surface;
            hasLast = true;
            largestSurface = std::max<u32>(largestSurface, q.surface);
            largestPortal = std::max<u32>(largestPortal, q.portal);
        }
        // Emptied before the limit check can return, because Simplify requires the scratch array
        // to be empty when it starts.
        m_tmpPointArray.clear();
        if (m_mapBase + largestSurface > MAX_PATH_MAPS || m_portalBase + largestPortal > MAX_PORTAL_ID)
            return Fail("the props have more walking surfaces or portals than a path map holds");
        m_portalBase += largestPortal;
        if (largestSurface) {
            // Sized so that a map index can be used directly, with entry 0 left for the ground.
            // New entries start at 0 and are then given the prop's index.
            m_table.resize(std::max<size_t>(m_table.size(), m_mapBase + largestSurface + 1), 0);
            for (u32 k = 1; k <= largestSurface; ++k)
                m_table[m_mapBase + k] = (u16)propIndex;
            m_mapBase += largestSurface;
        }
        return true;
    }
};

}  // namespace

// Rewrites the draw radius in the records as it goes, so they may be partly changed when it
// returns false. The three output arrays are filled only on success, and by appending.
bool PropsBuildPathSources(u32 propCount, u8* records, u32 bytes, const MsPathPack* pack, MsProgress* progress,
                           TGrowArray<CollisionPoint>* collisionPoints, TGrowArray<u16>* pathMapTable,
                           TGrowArray<Vec2>* portalPoints) {
    ASSERT(records || !bytes);
    ASSERT(pack && collisionPoints && pathMapTable && portalPoints);
    CPathBuilder builder(pack, progress);
    if (!builder.Run(propCount, records, bytes))
        return false;
    builder.Output(collisionPoints, pathMapTable, portalPoints);
    return true;
}
