/*
 * Builds collision chunks byte by byte, imports them and checks the chains and points that come
 * out, the log line for a refused chunk, and the conversion to outline points. A test describes
 * its chains as lists of points, has them written as a chunk and reads the fields of the imported
 * object, which it must free itself. Some bad chunks are good ones with bytes cut off or
 * overwritten, so they depend on the header's layout. The conversion starts from an imported
 * object and appends to two lists: the points, and the places where portals cut the outline.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Collision/Collision.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Services/MsTestChunk.h"

namespace {

struct StoredPoint {
    i32 x, y;
    u8 flags;
};
using Chain = std::vector<StoredPoint>;

// A chunk of the chains; pointCount < 0 stores the chains' total.
std::vector<u8> Chunk(const std::vector<Chain>& chains, int pointCount = -1) {
    TGrowArray<u8> out;
    MsWriteU32(&out, COLL_SIGNATURE);
    MsWriteU8(&out, COLL_VERSION);
    u32 total = 0;
    for (const Chain& chain : chains)
        total += (u32)chain.size();
    // The counts are 16 bits wide and a chain's own length is one byte, so a chain holds at most
    // 255 points here. They follow the 4-byte signature and the 1-byte version, which puts them at
    // bytes 5 to 8.
    const u16 counts[2] = {(u16)chains.size(), (u16)(pointCount < 0 ? total : (u32)pointCount)};
    for (u16 count : counts)
        out.Append((const u8*)&count, 2);
    for (const Chain& chain : chains) {
        MsWriteU8(&out, (u8)chain.size());
        for (const StoredPoint& p : chain) {
            MsWriteU32(&out, (u32)p.x);
            MsWriteU32(&out, (u32)p.y);
            MsWriteU8(&out, p.flags);
        }
    }
    return std::vector<u8>(out.Ptr(), out.Ptr() + out.Count());
}

MapCollision* Parse(const std::vector<u8>& bytes) {
    return CollImport((u32)bytes.size(), bytes.data(), true);
}

TEST(CollImportTest, ParsesChainsInFileOrder) {
    // The stored point count of 6 is more than the 4 points present: a count that is too high is
    // accepted, and the list ends up with 4.
    const std::vector<u8> bytes =
        Chunk({{{-3072, 100, 0}, {0, -7, 1}, {2147483647, 5, 2}}, {}, {{10, 20, 3}}}, 6);
    MapCollision* collision = Parse(bytes);
    ASSERT_NE(collision, nullptr);
    ASSERT_EQ(collision->chains.Count(), 3u);
    ASSERT_EQ(collision->points.Count(), 4u);
    // Index, length and first point. The first point is the running total of the points before, so
    // the empty chain 1 has 3, the same as chain 2.
    const u32 expectChains[3][3] = {{0, 3, 0}, {1, 0, 3}, {2, 1, 3}};
    for (u32 i = 0; i < 3; ++i) {
        const CollChain& chain = collision->chains[i];
        EXPECT_EQ(chain.index, expectChains[i][0]);
        EXPECT_EQ(chain.pointCount, expectChains[i][1]);
        EXPECT_EQ(chain.first, expectChains[i][2]);
        EXPECT_EQ(chain.active, 1u);
    }
    EXPECT_EQ(collision->points[0].x, -3072.0f);
    EXPECT_EQ(collision->points[1].y, -7.0f);
    // 2147483647 has no float of its own and rounds to 2147483648.
    EXPECT_EQ(collision->points[2].x, 2147483648.0f);
    EXPECT_EQ(collision->points[3].flags, 3u);
    CollFree(collision);

    // No chains is an empty record; the load keeps an empty one whatever
    // the chunk holds.
    collision = Parse(Chunk({}));
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(collision->chains.Count(), 0u);
    CollFree(collision);
    const u8 junk[3] = {1, 2, 3};
    for (u32 size : {0u, 3u}) {
        collision = CollImport(size, size ? junk : nullptr, false);
        ASSERT_NE(collision, nullptr);
        EXPECT_EQ(collision->chains.Count() + collision->points.Count(), 0u);
        CollFree(collision);
    }
    CollFree(nullptr);
}

TEST(CollImportTest, BadChunksAreRefusedWithALogLine) {
    const std::vector<u8> good = Chunk({{{1, 2, 0}, {3, 4, 0}}});
    std::vector<u8> cutInPoint = good;
    // Takes away the last point's flags byte, so its 9 bytes are one short.
    cutInPoint.pop_back();
    std::vector<u8> noChain = Chunk({});
    noChain[5] = 1;  // one chain, no byte of it
    std::vector<u8> hugeCounts = Chunk({});
    for (u32 i = 5; i < 9; ++i)
        hugeCounts[i] = 0xFF;
    std::vector<MsBadChunk> cases = MsBadHeaders(good, COLL_HEADER_BYTES);
    cases.insert(cases.end(), {
        {"point cut off", cutInPoint, u"a chain is cut off"},
        {"chain count past the data", noChain, u"the chains are cut off"},
        {"65535 chains in no bytes", hugeCounts, u"the chains are cut off"},
        {"fewer points than the chains hold", Chunk({{{1, 2, 0}}, {{3, 4, 0}}}, 1),
         u"more points than the point count"},
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the one expected line is this case's own.
        SvcLogCapture log;
        EXPECT_EQ(CollImport((u32)c.bytes.size(), c.bytes.empty() ? nullptr : c.bytes.data(), true), nullptr);
        EXPECT_EQ(log.Count(c.log, LOG_ERROR), 1u);
    }
}

TEST(CollToPathPointsTest, PortalsTakeIdsAndCutTheOutline) {
    // A closed-left portal from (0, 0) to (100, 0), a closed-both one from
    // (0, 500) to (0, 600), and one on a chain's last point, whose other end
    // would be in the next chain.
    MapCollision* collision = Parse(Chunk({{{0, 0, COLL_FLAG_PORTAL_CLOSED_LEFT}, {100, 0, 0}, {100, 100, 0}},
                                           {{0, 500, COLL_FLAG_PORTAL_CLOSED_LEFT | COLL_FLAG_PORTAL_CLOSED_RIGHT},
                                            {0, 600, COLL_FLAG_PORTAL_CLOSED_RIGHT}},
                                           {},
                                           {{7, 8, 0}}}));
    ASSERT_NE(collision, nullptr);
    TGrowArray<CollisionPoint> out;
    TGrowArray<Vec2> portalPoints;
    out.Add({});  // what the caller held stays
    CollToPathPoints(collision, &out, &portalPoints);
    ASSERT_EQ(out.Count(), 7u);
    // Ids start at -32768 and go up by one for each portal, across chains; other points have 0. A
    // chain's last point is marked as its end, a chain of one point included, and the empty chain
    // adds nothing.
    const struct {
        float x, y;
        u32 flags;
        i16 portalId;
    } expect[] = {
        {0, 0, COLLISION_POINT_PORTAL | COLLISION_POINT_CLOSED_LEFT, -32768},
        {100, 0, 0, 0},
        {100, 100, COLLISION_POINT_CHAIN_END, 0},
        {0, 500, COLLISION_POINT_PORTAL | COLLISION_POINT_CLOSED_LEFT | COLLISION_POINT_CLOSED_RIGHT, -32767},
        {0, 600, COLLISION_POINT_PORTAL | COLLISION_POINT_CLOSED_RIGHT | COLLISION_POINT_CHAIN_END, -32766},
        {7, 8, COLLISION_POINT_CHAIN_END, 0},
    };
    for (u32 i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const CollisionPoint& p = out[i + 1];
        EXPECT_EQ(p.x, expect[i].x);
        EXPECT_EQ(p.y, expect[i].y);
        EXPECT_EQ(p.flags, expect[i].flags);
        EXPECT_EQ(p.portalId, expect[i].portalId);
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(p.map, 0);
        EXPECT_EQ(p.targetMap, 0);
    }
    // A portal gives its own point and the next one of its chain. The portal at (0, 600) ends its
    // chain and gives just itself, which is why that point comes twice: 2 + 2 + 1 = 5.
    const Vec2 cuts[] = {{0, 0}, {100, 0}, {0, 500}, {0, 600}, {0, 600}};
    ASSERT_EQ(portalPoints.Count(), 5u);
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(portalPoints[i].x, cuts[i].x) << i;
        EXPECT_EQ(portalPoints[i].y, cuts[i].y) << i;
    }
    CollFree(collision);

    // Without an object neither list changes: both keep the counts from before.
    CollToPathPoints(nullptr, &out, &portalPoints);
    EXPECT_EQ(out.Count(), 7u);
    EXPECT_EQ(portalPoints.Count(), 5u);
}

}  // namespace
