// The Collision chunk's reader and its conversion into the path build's
// points. The chunk comes from a map file: a chunk that does not read is a
// log line and a null record.
#include "Engine/Map/Collision/Collision.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

// Reads the chunk into one record and flattens that record for the path build. Parse puts the
// points of the chains into one shared list, where a chain is a first index and a count. Its
// failures leave through Refuse, which logs, frees the half-built record and gives null.
// CollToPathPoints walks the chains in order and appends to both output lists without clearing
// them.
MapCollision* Refuse(MapCollision* collision, const char* why) {
    LogMsgA(LOG_ERROR, "Map collision: %s", why);
    CollFree(collision);
    return nullptr;
}

MapCollision* Parse(u32 bytes, const u8* data) {
    MapCollision* collision = new MapCollision;
    MsReader in(data, bytes);
    const u32 signature = in.U32();
    const u32 version = in.U8();
    const u32 chainCount = in.U16();
    const u32 pointCount = in.U16();
    if (!in.ok)
        return Refuse(collision, "the chunk is cut off in its header");
    if (signature != COLL_SIGNATURE)
        return Refuse(collision, "bad signature");
    if (version != COLL_VERSION)
        return Refuse(collision, "unknown version");
    // Every chain takes at least its count byte: reserve no more than the
    // data can hold.
    if (!in.Fits(chainCount, 1))
        return Refuse(collision, "the chains are cut off");
    collision->chains.Grow(chainCount, 0);
    // The header's count is only a claim, so the bytes left cap the reserve: 65535 claimed points
    // with 90 bytes left reserve 10.
    const u64 pointsThatFit = in.Left() / COLL_POINT_BYTES;
    collision->points.Grow(pointCount < pointsThatFit ? pointCount : (u32)pointsThatFit, 0);
    for (u32 i = 0; i < chainCount; ++i) {
        const u32 n = in.U8();
        if (!in.ok)
            return Refuse(collision, "the chains are cut off");
        const u32 first = collision->points.Count();
        // With a point count of 10, a chain of 3 that starts at 8 is refused, as 8 + 3 = 11.
        // Chains that hold fewer points than the count pass.
        if ((u64)first + n > pointCount)
            return Refuse(collision, "the chains hold more points than the point count");
        // Covers the whole chain at once, so the point reads below need no check of their own.
        if (!in.Fits(n, COLL_POINT_BYTES))
            return Refuse(collision, "a chain is cut off");
        collision->chains.Add({i, n, first, 1});
        for (u32 j = 0; j < n; ++j) {
            CollPoint* point = collision->points.New();
            point->x = (float)in.I32();
            point->y = (float)in.I32();
            point->flags = in.U8();
        }
    }
    return collision;
}

}  // namespace

MapCollision* CollCreate() {
    return new MapCollision;
}

MapCollision* CollImport(u32 bytes, const u8* data, bool parse) {
    ASSERT(data || !bytes);
    if (!parse)
        return CollCreate();
    return Parse(bytes, data);
}

void CollFree(MapCollision* collision) {
    delete collision;
}

void CollToPathPoints(const MapCollision* collision, TGrowArray<CollisionPoint>* out,
                      TGrowArray<Vec2>* portalPoints) {
    ASSERT(out && portalPoints);
    if (!collision)
        return;
    u16 portalId = COLL_FIRST_PORTAL_ID;
    for (const CollChain& chain : collision->chains) {
        // A portal's other end is the next point of its own chain: the mark
        // never carries into the next chain.
        bool portalEnd = false;
        for (u32 i = 0; i < chain.pointCount; ++i) {
            const CollPoint& point = collision->points[chain.first + i];
            CollisionPoint* record = out->New();
            *record = {};
            record->x = point.x;
            record->y = point.y;
            // A point may end one portal and start the next, and then it is added twice: portals A
            // to B and B to C give A, B, B, C.
            if (portalEnd)
                portalPoints->Add({point.x, point.y});
            portalEnd = false;
            if (point.flags & (COLL_FLAG_PORTAL_CLOSED_LEFT | COLL_FLAG_PORTAL_CLOSED_RIGHT)) {
                record->flags |= COLLISION_POINT_PORTAL;
                if (point.flags & COLL_FLAG_PORTAL_CLOSED_LEFT)
                    record->flags |= COLLISION_POINT_CLOSED_LEFT;
                if (point.flags & COLL_FLAG_PORTAL_CLOSED_RIGHT)
                    record->flags |= COLLISION_POINT_CLOSED_RIGHT;
                // Ids from 0x8000 up turn negative in the signed field: the first is stored as
                // -32768, the next as -32767.
                record->portalId = (i16)portalId++;
                portalPoints->Add({point.x, point.y});
                portalEnd = true;
            }
        }
        // An empty chain appended nothing, so without this test the mark would fall on an earlier
        // record, or index before the start of an empty list.
        if (chain.pointCount)
            (*out)[out->Count() - 1].flags |= COLLISION_POINT_CHAIN_END;
    }
}
