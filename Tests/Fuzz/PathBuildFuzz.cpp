// The path build from any collision points (the records a map's collision
// and props chunks hand it): 24-byte records, the map index kept below 4. The
// build either fails with its log lines or writes maps that read back whole
// with every index inside its section.
#include <cstddef>
#include <cstdint>

#include "Base/Os/OsInit.h"
#include "Engine/Map/Path/Private/PathBuild.h"
#include "Engine/Map/Path/Private/PathData.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzLog.h"

namespace {

// Bounds the work of one input to 512 records, 12288 bytes; a longer input is cut there, not
// refused.
constexpr u32 MAX_POINTS = 512;
// The header comes first because its counts give the lengths of most later sections; ReadMap walks
// the tags in exactly this order.
constexpr u8 SECTIONS[10] = {PATH_TAG_MAP_HEADER, PATH_TAG_SEED_POINTS, PATH_TAG_VERTICES, PATH_TAG_TRAPEZOIDS,
                             PATH_TAG_ROOT,       PATH_TAG_X_NODES,     PATH_TAG_Y_NODES,  PATH_TAG_SINK_NODES,
                             PATH_TAG_PORTAL_TRAPEZOIDS, PATH_TAG_PORTALS};

// One written map: its sections in order, their lengths matching the header.
bool ReadMap(const u8** at, const u8* end) {
    u32 counts[8] = {};
    for (u8 tag : SECTIONS) {
        u32 bytes = 0;
        if (!MsChunkReadTag(MAP_STAGE_BLOAT, at, end, tag, &bytes))
            return false;
        MsReader in(*at, bytes);
        if (tag == PATH_TAG_MAP_HEADER)
            for (u32& c : counts)
                c = in.U32();
        *at += bytes;
        // The last two sections take their counts in reverse, counts[7] for the portal trapezoids
        // and then counts[6] for the portals, so 5 portal trapezoids mean 20 bytes. The products
        // are 64-bit: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and match an empty
        // section.
        const u64 expected = tag == PATH_TAG_MAP_HEADER        ? PATH_MAP_HEADER_BYTES
                             : tag == PATH_TAG_SEED_POINTS     ? 8ull * counts[0]
                             : tag == PATH_TAG_VERTICES        ? 8ull * counts[1]
                             : tag == PATH_TAG_TRAPEZOIDS      ? (u64)PATH_TRAPEZOID_BYTES * counts[2]
                             : tag == PATH_TAG_ROOT            ? 1
                             : tag == PATH_TAG_X_NODES         ? (u64)PATH_X_NODE_BYTES * counts[3]
                             : tag == PATH_TAG_Y_NODES         ? (u64)PATH_Y_NODE_BYTES * counts[4]
                             : tag == PATH_TAG_SINK_NODES      ? (u64)PATH_SINK_NODE_BYTES * counts[5]
                             : tag == PATH_TAG_PORTAL_TRAPEZOIDS ? 4ull * counts[7]
                                                               : (u64)PATH_PORTAL_BYTES * counts[6];
        if (bytes != expected)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzLogBudget budget;
    MsReader in(data, (u32)(size < MAX_POINTS * COLLISION_POINT_BYTES ? size : MAX_POINTS * COLLISION_POINT_BYTES));
    TGrowArray<CollisionPoint> points;
    // A tail shorter than a record is ignored: 50 bytes give two points and leave 2 bytes over.
    while (in.Left() >= COLLISION_POINT_BYTES) {
        CollisionPoint p;
        p.x = in.F32();
        p.y = in.F32();
        p.z = in.F32();
        // The mask also brings negative numbers into 0 to 3, -1 becoming 3; portalId below keeps
        // its full signed range.
        p.map = in.I32() & 3;
        p.flags = in.U32();
        p.portalId = (i16)in.U16();
        p.targetMap = (i16)(in.U16() & 3);
        points.Add(p);
    }
    PathBuildSources sources;
    PathSplitCollisionPoints(points.Count(), points.Ptr(), &sources);
    TGrowArray<u8> out;
    if (!PathBuildMaps(MAP_STAGE_BLOAT, 0, &sources, nullptr, &out))
        return 0;
    MsReader count(out.Ptr(), out.Count());
    const u32 maps = count.U32();
    // The output opens with a four-byte map count, read above through its own reader, so the first
    // map's tags start at byte 4.
    const u8* at = out.Ptr() + 4;
    const u8* end = out.Ptr() + out.Count();
    for (u32 i = 0; i < maps; ++i)
        if (!ReadMap(&at, end))
            __builtin_trap();
    // Bytes left after the last counted map mean that the count and the maps disagree.
    if (at != end)
        __builtin_trap();
    return 0;
}
