// The Occluders chunk read and refused, its raw stage expanded, and the
// query: occluders within 20000 units of the point, whatever order they were
// added in.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Occluders/Occluders.h"
#include "Tests/Engine/Map/MapChunkBytes.h"

namespace {

using Bytes = MapChunkBytes;

// A square occluder of side 2 standing at (x, y), its centroid there.
struct Quad {
    float x, y;
    u32 value;
};

// Four bytes of magic and four of version put tag 0 at byte 8 and the 2-byte count at byte 9. Each
// quad then takes 53 bytes: corner count, value and four corners of 12 bytes. The refusal cases
// below patch and cut by these offsets.
Bytes Chunk(const std::vector<Quad>& quads, u32 version = 1) {
    Bytes c;
    c.U32(0x46554342).U32(version).U8(0).U16((u32)quads.size());
    for (const Quad& q : quads) {
        c.U8(4).U32(q.value);
        // The first two corners share x - 1 and the last two x + 1, with z going 1, -1 in each
        // pair. Found relies on the first corner lying at x - 1.
        for (float dx : {-1.0f, 1.0f})
            for (float z : {0.0f, -2.0f})
                c.F32(q.x + dx).F32(q.y).F32(z + 1);
    }
    return c.U8(255);
}

std::vector<Vec3> Query(Occluders* set, Vec3 point, u32* count) {
    TGrowArray<Vec3> corners(21);
    OccludersQuery(set, &point, &corners, count);
    return {corners.Ptr(), corners.Ptr() + corners.Count()};
}

// The x of each occluder found, from its first corner.
std::vector<float> Found(Occluders* set, Vec3 point) {
    u32 count = 0;
    const std::vector<Vec3> corners = Query(set, point, &count);
    // The count is in occluders while the array holds corners, so three found occluders mean
    // twelve corners.
    EXPECT_EQ(corners.size(), (size_t)count * OCCLUDER_CORNERS);
    std::vector<float> xs;
    for (size_t i = 0; i < corners.size(); i += OCCLUDER_CORNERS)
        xs.push_back(corners[i].x + 1);
    std::sort(xs.begin(), xs.end());
    return xs;
}

TEST(Occluders, TheChunkReadsAndTheQueryReachesTwentyThousandUnits) {
    const Bytes c = Chunk({{0, 0, 7}, {20000, 0, 8}, {20001, 0, 9}, {-5000, 3000, 10}});
    Occluders* set = OccludersImport(c.b.data(), (u32)c.b.size());
    ASSERT_TRUE(set);
    // The centroid exactly 20000 away is collected; one unit further is not.
    EXPECT_EQ(Found(set, {0, 0, 0}), (std::vector<float>{-5000, 0, 20000}));
    // From here the occluder at the origin is 20001 units away and drops out, while the two listed
    // are 1 and 0 away.
    EXPECT_EQ(Found(set, {20001, 0, 0}), (std::vector<float>{20000, 20001}));
    u32 count = 0;
    const std::vector<Vec3> corners = Query(set, {0, 0, 0}, &count);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(corners[1].x, corners[0].x);  // corners in the file's order
    EXPECT_EQ(corners[2].x, corners[0].x + 2);
    OccludersDestroy(set);
}

TEST(Occluders, AnswersDoNotDependOnTheOrderOfAdding) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> place(-60000, 60000);
    std::vector<Vec3> centres(200);
    for (Vec3& c : centres)
        c = {place(random), place(random), 0};
    Occluders* a = OccludersCreate();
    Occluders* b = OccludersCreate();
    TGrowArray<Vec3> corners(21);
    // The shared array is emptied first so that each call hands over exactly four corners, in the
    // order Chunk writes them.
    auto add = [&](Occluders* set, const Vec3& c) {
        corners.SetCount(0);
        for (float dx : {-1.0f, 1.0f})
            for (float z : {0.0f, -2.0f})
                corners.Add({c.x + dx, c.y, z + 1});
        OccludersAdd(set, &corners, 0);
    };
    // Half of b before a first query, the rest after it: the tree is rebuilt.
    for (size_t i = 0; i < centres.size(); ++i)
        add(a, centres[i]);
    // This runs from 199 down to 100 and the later loop from 99 down to 0, so b ends up with the
    // centres of a in reverse order.
    for (size_t i = centres.size(); i-- > centres.size() / 2;)
        add(b, centres[i]);
    Found(b, {0, 0, 0});
    for (size_t i = centres.size() / 2; i-- > 0;)
        add(b, centres[i]);
    for (u32 round = 0; round < 100; ++round) {
        const Vec3 point = {place(random), place(random), 0};
        std::vector<float> expected;
        // The expected answer is a plain scan of the 200 centres. The circle covers about 9
        // percent of the 120000 by 120000 square, so a round away from the edges finds around 17.
        for (const Vec3& c : centres) {
            const float dx = c.x - point.x, dy = c.y - point.y;
            if (dx * dx + dy * dy <= OCCLUDERS_RANGE * OCCLUDERS_RANGE)
                expected.push_back(c.x);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Found(a, point), expected) << round;
        EXPECT_EQ(Found(b, point), expected) << round;
    }
    OccludersDestroy(a);
    OccludersDestroy(b);
}

TEST(Occluders, AnEmptyChunkGivesAnEmptySet) {
    const Bytes c = Chunk({});
    Occluders* set = OccludersImport(c.b.data(), (u32)c.b.size());
    ASSERT_TRUE(set);
    TGrowArray<Vec3> corners(21);
    const Vec3 point = {0, 0, 0};
    // Starts at a value other than 0 to show that the query writes the count even when it finds
    // nothing.
    u32 count = 5;
    OccludersQuery(set, &point, &corners, &count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(corners.Count(), 0u);
    OccludersDestroy(set);
}

TEST(Occluders, BadChunksAreRefusedWithALogLine) {
    const Bytes good = Chunk({{0, 0, 1}, {100, 0, 2}});
    struct Case {
        const char* name;
        std::vector<u8> bytes;
    };
    // The good chunk is 11 + 2 * 53 + 1 = 118 bytes. Dropping 8 loses the end tag and 7 bytes of
    // the last corner. A count of 3 asks for a third occluder where only the end tag is left.
    std::vector<Case> cases = {
        {"version 2", Chunk({{0, 0, 1}}, 2).b},
        {"other magic", [&] { auto b = good.b; b[0] ^= 1; return b; }()},
        {"cut in a corner", {good.b.begin(), good.b.end() - 8}},
        {"no end tag", {good.b.begin(), good.b.end() - 1}},
        {"a count past the data", [&] { auto b = good.b; b[9] = 3; return b; }()},
        {"other tag", [&] { auto b = good.b; b[8] = 1; return b; }()},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SvcLogCapture log;
        EXPECT_EQ(OccludersImport(c.bytes.data(), (u32)c.bytes.size()), nullptr) << c.name;
        EXPECT_EQ(log.Count(u"Occluders: ", LOG_ERROR), 1u) << c.name;
    }
    // A shape other than a quadrilateral is skipped; the rest reads.
    Bytes three;
    // The count of 2 includes the triangle. Its nine floats must still be stepped over, or the
    // next corner count would be read out of its data.
    three.U32(0x46554342).U32(1).U8(0).U16(2).U8(3).U32(0);
    for (u32 i = 0; i < 9; ++i)
        three.F32(1);
    three.U8(4).U32(0);
    for (u32 i = 0; i < 12; ++i)
        three.F32(0);
    three.U8(255);
    SvcLogCapture log;
    Occluders* set = OccludersImport(three.b.data(), (u32)three.b.size());
    ASSERT_TRUE(set);
    EXPECT_EQ(log.Count(u"has 3 corners", LOG_ERROR), 1u);
    u32 count = 0;
    EXPECT_EQ(Query(set, {0, 0, 0}, &count).size(), 4u);
    EXPECT_EQ(count, 1u);
    OccludersDestroy(set);
}

TEST(Occluders, TheRawStageExpandsItsFirstThreeTags) {
    Bytes raw;
    raw.U32(0x46554342).U32(1);
    raw.U8(0).U32(3).U8(1).U8(2).U8(3);
    raw.U8(9).U32(0);
    raw.U8(255).U32(1).U8(4);
    raw.U8(77);  // past the three tags: not copied
    TGrowArray<u8> out(64);
    ASSERT_TRUE(OccludersExpand(raw.b.data(), (u32)raw.b.size(), &out));
    EXPECT_EQ(std::vector<u8>(out.Ptr(), out.Ptr() + out.Count()),
              std::vector<u8>(raw.b.begin(), raw.b.end() - 1));
    // After the 8-byte header each tag is one byte, a 4-byte length and its body. A cut at 8
    // leaves no tag, one at 12 ends inside the first length, and the last takes away the third
    // tag's single body byte.
    for (const u32 cut : {8u, 12u, (u32)raw.b.size() - 2}) {
        SvcLogCapture log;
        TGrowArray<u8> none(64);
        none.Add(42);
        EXPECT_FALSE(OccludersExpand(raw.b.data(), cut, &none)) << cut;
        EXPECT_EQ(none.Count(), 1u) << "what was there stays";
        EXPECT_EQ(log.Count(u"fewer than three whole tags", LOG_ERROR), 1u) << cut;
    }
    // Byte 4 belongs to the version, which is checked even though all three tags are whole.
    raw.b[4] = 2;
    TGrowArray<u8> refused(64);
    EXPECT_FALSE(OccludersExpand(raw.b.data(), (u32)raw.b.size(), &refused));
}

TEST(Occluders, TheDebugCommandOnlyLogs) {
    SvcLogCapture log;
    OccludersDebugDraw();
    EXPECT_EQ(log.Count(u"Occlusion plane rendering is only enabled for Dev. build versions.", LOG_DEBUG), 1u);
    Occluders* set = OccludersCreate();
    TGrowArray<HGrModel> models(4);
    OccludersGetDebugGeometry(set, &models);
    EXPECT_EQ(models.Count(), 0u);
    OccludersDestroy(set);
    OccludersDestroy(nullptr);
}

}  // namespace
