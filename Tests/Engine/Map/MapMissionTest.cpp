/*
 * Writes mission chunks with a small builder, loads them with MapMissionLoad and reads them back
 * through the mission's getters. A chunk holds a signature, a version and a camera, then up to
 * three lists of start points, each led by a 16-bit count. The first two lists use full records,
 * the third only pairs of words. The tests separate three outcomes: a mission that was only
 * created has default points, a bad header leaves the mission as it was, and a list that is cut
 * off ends the reading while the load still succeeds.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Base/Services/SvcTestLog.h"
#include "Engine/Map/Private/MapMission.h"
#include "Engine/Map/Services/MsChunk.h"
#include "Engine/Map/Services/MsRead.h"
#include "Engine/Map/Services/MsTestChunk.h"

namespace {

// A start point as the first two lists store it: 13 bytes, with a one-byte angle. The struct
// itself is padded, so the builder writes it field by field.
struct StartRecord {
    i32 x, y;
    i8 angle;
    u32 value;
};

// Builds a chunk in file order. The constructor writes the 29-byte header, and the lists must then
// be added as List, List, Words, because nothing in the bytes says which list is which.
class MissionChunk {
public:
    MissionChunk() {
        MsWriteU32(&m_out, MAP_MISSION_SIGNATURE);
        MsWriteU8(&m_out, MAP_MISSION_VERSION);
        // The camera's position, then its direction, which has length 1: 0.6² + 0.8² = 1.
        for (float f : {100.0f, -200.0f, -3000.0f, 0.0f, 0.6f, 0.8f})
            MsWriteF32(&m_out, f);
    }
    MissionChunk& List(const std::vector<StartRecord>& records) {
        MsChunkWriteU16(&m_out, (u16)records.size());
        for (const StartRecord& r : records) {
            MsWriteU32(&m_out, (u32)r.x);
            MsWriteU32(&m_out, (u32)r.y);
            MsWriteU8(&m_out, (u8)r.angle);
            MsWriteU32(&m_out, r.value);
        }
        return *this;
    }
    // The third list's records are 8 bytes with no angle or value. They are passed as raw words so
    // that a test can store bit patterns no ordinary float literal gives.
    MissionChunk& Words(const std::vector<std::pair<u32, u32>>& words) {
        MsChunkWriteU16(&m_out, (u16)words.size());
        for (const auto& w : words) {
            MsWriteU32(&m_out, w.first);
            MsWriteU32(&m_out, w.second);
        }
        return *this;
    }
    std::vector<u8> Bytes() const { return std::vector<u8>(m_out.Ptr(), m_out.Ptr() + m_out.Count()); }

private:
    TGrowArray<u8> m_out;
};

u32 LoadMission(MapMission* mission, const std::vector<u8>& bytes) {
    return MapMissionLoad(mission, (u32)bytes.size(), bytes.empty() ? nullptr : bytes.data());
}

// Compares floats by their bits, which also works for NaN, as NaN is unequal even to itself.
u32 FloatBits(float f) {
    u32 bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

TEST(MapMissionTest, WithoutTheChunkEachListHasTheOrigin) {
    MapMission mission;
    MapMissionCreate(&mission);
    for (u32 type = 0; type < MAP_MISSION_START_TYPES; ++type) {
        ASSERT_EQ(MapMissionGetStartCount(&mission, type), 1u);
        const MapStartPoint* start = MapMissionGetStart(&mission, type, 0);
        ASSERT_NE(start, nullptr);
        EXPECT_EQ(start->x, 0.0f);
        EXPECT_EQ(start->y, 0.0f);
        EXPECT_EQ(start->angle, 0.0f);
        EXPECT_EQ(start->value, 0u);
        // One past the last point gives null.
        EXPECT_EQ(MapMissionGetStart(&mission, type, 1), nullptr);
    }
    Vec3 position, direction;
    MapMissionGetCamera(&mission, &position, &direction);
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(position.y, 0.0f);
    // Negative z is up, so the default camera is high above the ground and looks along y.
    EXPECT_EQ(position.z, -7000.0f);
    EXPECT_EQ(direction.x, 0.0f);
    EXPECT_EQ(direction.y, 1.0f);
    EXPECT_EQ(direction.z, 0.0f);
    MapMissionFree(&mission);
    // The count may still be asked for after the free, and is then zero.
    EXPECT_EQ(MapMissionGetStartCount(&mission, 2), 0u);
}

TEST(MapMissionTest, RecordsBecomeStartPoints) {
    const std::vector<u8> bytes = MissionChunk()
                                      .List({{2048, -2048, -127, 7}, {-5, 6, 127, 0xFFFFFFFF}, {0, 0, 64, 1}})
                                      .List({{1, 2, 0, 3}})
                                      .Words({{FloatBits(12.5f), FloatBits(-0.25f)}, {0x7FC00001, 0xFF800000}})
                                      .Bytes();
    MapMission mission;
    ASSERT_EQ(LoadMission(&mission, bytes), 1u);
    Vec3 position, direction;
    MapMissionGetCamera(&mission, &position, &direction);
    EXPECT_EQ(position.z, -3000.0f);
    EXPECT_EQ(direction.y, 0.6f);
    ASSERT_EQ(MapMissionGetStartCount(&mission, 0), 3u);
    ASSERT_EQ(MapMissionGetStartCount(&mission, 1), 1u);
    ASSERT_EQ(MapMissionGetStartCount(&mission, 2), 2u);
    const MapStartPoint* spawn = MapMissionGetStart(&mission, 0, 0);
    EXPECT_EQ(spawn->x, 2048.0f);
    EXPECT_EQ(spawn->y, -2048.0f);
    EXPECT_EQ(spawn->angle, -3.1415927f);
    EXPECT_EQ(spawn->value, 7u);
    EXPECT_EQ(MapMissionGetStart(&mission, 0, 1)->angle, 3.1415927f);
    EXPECT_EQ(MapMissionGetStart(&mission, 0, 1)->value, 0xFFFFFFFFu);
    // The signed byte spans half a turn each way over 127 steps: 64 / 127 × π is about 1.583,
    // while -127 and 127 give exactly -π and π.
    EXPECT_NEAR(MapMissionGetStart(&mission, 0, 2)->angle, 1.583f, 1e-3f);
    EXPECT_EQ(MapMissionGetStart(&mission, 0, 3), nullptr);
    EXPECT_EQ(MapMissionGetStart(&mission, 1, 0)->value, 3u);
    // The short records' words are the point's x and y as they are.
    const MapStartPoint* word = MapMissionGetStart(&mission, 2, 0);
    EXPECT_EQ(word->x, 12.5f);
    EXPECT_EQ(word->y, -0.25f);
    EXPECT_EQ(word->angle, 0.0f);
    EXPECT_EQ(word->value, 0u);
    // A NaN and a negative infinity come through bit for bit: start points are not checked for
    // finite values, unlike a light's position.
    EXPECT_EQ(FloatBits(MapMissionGetStart(&mission, 2, 1)->x), 0x7FC00001u);
    EXPECT_EQ(FloatBits(MapMissionGetStart(&mission, 2, 1)->y), 0xFF800000u);
    MapMissionFree(&mission);
}

TEST(MapMissionTest, ShortAndBadChunks) {
    const std::vector<u8> header = MissionChunk().Bytes();
    // 4 bytes of signature, 1 of version and 24 of camera make 29. The lists and even their counts
    // may be absent.
    ASSERT_EQ(header.size(), MAP_MISSION_MIN_BYTES);
    // Header only: three empty lists; what does not read leaves the mission.
    MapMission mission;
    EXPECT_EQ(LoadMission(&mission, header), 1u);
    for (u32 type = 0; type < MAP_MISSION_START_TYPES; ++type)
        EXPECT_EQ(MapMissionGetStartCount(&mission, type), 0u);
    for (const MsBadChunk& bad : MsBadHeaders(header, MAP_MISSION_MIN_BYTES)) {
        SCOPED_TRACE(bad.name);
        SvcLogCapture log;
        MapMission untouched;
        // Creates the mission first, so that there are known defaults to find unchanged after the
        // refused load.
        MapMissionCreate(&untouched);
        EXPECT_EQ(LoadMission(&untouched, bad.bytes), 0u);
        EXPECT_EQ(log.Count(bad.log, LOG_ERROR), 1u);
        // Still the default point. A header that reads but has no lists gives zero points instead,
        // as above.
        EXPECT_EQ(MapMissionGetStartCount(&untouched, 0), 1u);
        Vec3 position, direction;
        MapMissionGetCamera(&untouched, &position, &direction);
        EXPECT_EQ(position.z, -7000.0f);
        MapMissionFree(&untouched);
    }
}

TEST(MapMissionTest, AListCutOffStopsTheReadingThere) {
    const std::vector<u8> full = MissionChunk()
                                     .List({{1, 1, 0, 1}})
                                     .List({{2, 2, 0, 2}, {3, 3, 0, 3}})
                                     .Words({{4, 4}})
                                     .Bytes();
    // After the header the lists take 2 + 13, 2 + 26 and 2 + 8 bytes. Cutting 15 removes the third
    // list and 5 bytes of the second list's last record; that list then counts 0, not 1, so a list
    // is taken whole or not at all.
    const struct {
        const char* name;
        u32 cut;  // bytes taken off the end
        u32 counts[3];
    } cases[] = {
        {"whole", 0, {1, 2, 1}},
        {"last word cut", 1, {1, 2, 0}},
        {"last count cut", 8 + 1, {1, 2, 0}},
        {"list 2 absent", 2 + 8, {1, 2, 0}},
        {"second record of list 1 cut", 2 + 8 + 5, {1, 0, 0}},
        {"65535 records in no bytes", 0xFFFF, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<u8> bytes = full;
        // 0xFFFF is not a length here but marks the case that replaces the lists with a count of
        // 65535 and three stray bytes.
        if (c.cut == 0xFFFF) {
            bytes.resize(MAP_MISSION_MIN_BYTES);
            bytes.insert(bytes.end(), {0xFF, 0xFF, 1, 2, 3});
        } else {
            bytes.resize(bytes.size() - c.cut);
        }
        MapMission mission;
        // The load reports success in every case, so only the counts show how far it read.
        EXPECT_EQ(LoadMission(&mission, bytes), 1u);
        for (u32 type = 0; type < MAP_MISSION_START_TYPES; ++type)
            EXPECT_EQ(MapMissionGetStartCount(&mission, type), c.counts[type]) << type;
        MapMissionFree(&mission);
    }
}

}  // namespace
