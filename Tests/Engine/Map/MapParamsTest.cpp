/*
 * Checks how a map's parameter record is made from dimensions and how it is loaded from the bytes
 * of a chunk. The load tests start from a chunk struct whose defaults are valid, change the field
 * under test, serialise it and hand the bytes to the loader. They then compare the loader's answer
 * with the record, which a refusal must not touch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Engine/Map/Private/MapRecord.h"
#include "Engine/Map/Services/MsRead.h"

namespace {

// Loads as it stands: the rectangle is 12288 by 6144, or 4 by 2 whole chunks of 3072, and the top
// byte of the flags holds version 3 with its 0x20 bit set.
struct Chunk {
    u32 signature = MAP_PARAMS_SIGNATURE;
    u32 format = MAP_PARAMS_FORMAT;
    float rect[4] = {-6144, -3072, 6144, 3072};
    u32 flags = 3u << 24 | 0x20;
    u32 guid[4] = {1, 2, 3, 4};
};

// Written field by field because the format takes one byte in the chunk but four in the struct: 4
// + 1 + 16 + 4 + 16 = 41 bytes.
std::vector<u8> Bytes(const Chunk& c) {
    TGrowArray<u8> out;
    MsWriteU32(&out, c.signature);
    MsWriteU8(&out, (u8)c.format);
    for (float v : c.rect)
        MsWriteF32(&out, v);
    MsWriteU32(&out, c.flags);
    for (u32 word : c.guid)
        MsWriteU32(&out, word);
    return std::vector<u8>(out.Ptr(), out.Ptr() + out.Count());
}

TEST(MapParamsTest, CreateCentresWholeChunksOnTheOrigin) {
    // An odd count cannot be split evenly, so the extra chunk goes to the positive side: 9216 is
    // three chunks, one below zero and two above.
    const struct {
        float dims[2];
        float rect[4];
    } cases[] = {
        {{6144, 6144}, {-3072, -3072, 3072, 3072}},
        {{9216, 3072}, {-3072, 0, 6144, 3072}},
        {{3072, 3072}, {0, 0, 3072, 3072}},
    };
    for (const auto& c : cases) {
        MapParams params{};
        // Gives the call something to clear, as a new record must come out without an old
        // identity.
        params.guid[2] = 7;
        MapParamsCreate(&params, c.dims);
        EXPECT_EQ(params.x0, c.rect[0]);
        EXPECT_EQ(params.y0, c.rect[1]);
        EXPECT_EQ(params.x1, c.rect[2]);
        EXPECT_EQ(params.y1, c.rect[3]);
        EXPECT_EQ(params.flags, 3u << 24 | MAP_PARAMS_FLAG_V3);
        EXPECT_EQ(params.guid[2], 0u);
    }
}

TEST(MapParamsTest, LoadChecksSizeSignatureFormatAndRectangle) {
    const std::vector<u8> good = Bytes({});
    ASSERT_EQ(good.size(), 41u);
    Chunk badSignature;
    badSignature.signature ^= 1;
    Chunk badFormat;
    badFormat.format = 3;
    Chunk notWhole;
    // The side becomes 12144, about 3.95 chunks.
    notWhole.rect[2] = 6000;
    Chunk infinite;
    infinite.rect[0] = -INFINITY;
    Chunk tooLarge;
    // The side is 402432, exactly 131 chunks, so only the limit of 128 can refuse it.
    tooLarge.rect[0] = -393216 - 3072;
    std::vector<u8> longer = good;
    longer.push_back(9);
    const struct {
        const char* name;
        std::vector<u8> bytes;
        u32 result;
    } cases[] = {
        {"41 bytes", good, 1},
        {"16 bytes", std::vector<u8>(good.begin(), good.begin() + 16), 0},
        {"40 bytes", std::vector<u8>(good.begin(), good.begin() + 40), 0},
        {"42 bytes", longer, 1},
        {"4 bytes", std::vector<u8>(good.begin(), good.begin() + 4), 0},
        {"signature", Bytes(badSignature), 0},
        {"format", Bytes(badFormat), 0},
        {"side not whole chunks", Bytes(notWhole), 0},
        {"infinite side", Bytes(infinite), 0},
        {"side past 393216", Bytes(tooLarge), 0},
    };
    for (const auto& c : cases) {
        MapParams params{};
        // A marker that no chunk here holds, so a record written before a check fails would show.
        params.x0 = 99;
        EXPECT_EQ(MapParamsLoad(&params, u"map", (u32)c.bytes.size(), c.bytes.data()), c.result) << c.name;
        // A refused chunk leaves the record alone.
        EXPECT_EQ(params.x0, c.result ? -6144.0f : 99.0f) << c.name;
    }
}

TEST(MapParamsTest, VersionFlagsFollowTheTopByte) {
    // From version 3 on, loading adds 0x20. The low bits, such as the 5 and the 1, must come
    // through unchanged.
    const struct {
        u32 flags;
        u32 loaded;
    } cases[] = {
        {0x00000005, 0x01000005},  // version 0 reads as 1, without 0x20
        {0x02000000, 0x02000000},
        {0x03000000, 0x03000020},
        {0x07000001, 0x07000021},
    };
    for (const auto& c : cases) {
        Chunk chunk;
        chunk.flags = c.flags;
        const std::vector<u8> bytes = Bytes(chunk);
        MapParams params{};
        ASSERT_EQ(MapParamsLoad(&params, u"map", (u32)bytes.size(), bytes.data()), 1u);
        EXPECT_EQ(params.flags, c.loaded) << std::hex << c.flags;
    }
}

TEST(MapParamsTest, TheIdentityIsStoredUnderTheFileNamesKey) {
    const std::vector<u8> bytes = Bytes({});
    MapParams a{}, b{};
    ASSERT_TRUE(MapParamsLoad(&a, u"\u0102\u0103", (u32)bytes.size(), bytes.data()));
    ASSERT_TRUE(MapParamsLoad(&b, u"Maps/Town", (u32)bytes.size(), bytes.data()));
    const u32 key = MapParamsFileKey(u"\u0102\u0103");
    // The chunk stores the words 1 to 4, and loading XORs each with the key of the file name.
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(a.guid[i], (i + 1) ^ key);
    EXPECT_NE(std::vector<u32>(a.guid, a.guid + 4), std::vector<u32>(b.guid, b.guid + 4));
}

}  // namespace
