#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "Base/Rtl/RtlCrc.h"

TEST(RtlCrc, CheckValueAndPieces) {
    const char* digits = "123456789";
    EXPECT_EQ(0xCBF43926u, CrcCompute(0, digits, 9));
    EXPECT_EQ(0xCBF43926u, CrcCompute(CrcCompute(0, digits, 4), digits + 4, 5));
    EXPECT_EQ(0u, CrcCompute(0, nullptr, 0));
    EXPECT_EQ(0x1234u, CrcCompute(0x1234, nullptr, 0));
}

// Every length around the 16- and 64-byte steps, every alignment, split at every point,
// and continued from an arbitrary value: all as zlib computes them.
TEST(RtlCrc, MatchesZlib) {
    std::vector<u8> data(4096 + 64);
    u32 x = 0x9E3779B9;
    for (auto& b : data) {
        x = x * 1664525 + 1013904223;
        b = (u8)(x >> 24);
    }
    for (size_t offset = 0; offset < 16; ++offset) {
        for (size_t len = 0; len < 300; ++len) {
            const u8* p = data.data() + offset;
            ASSERT_EQ((u32)crc32(0, p, (uInt)len), CrcCompute(0, p, len)) << offset << " " << len;
            ASSERT_EQ((u32)crc32(0xdeadbeef, p, (uInt)len), CrcCompute(0xdeadbeef, p, len));
        }
    }
    const u32 whole = (u32)crc32(0, data.data(), (uInt)data.size());
    EXPECT_EQ(whole, CrcCompute(0, data.data(), data.size()));
    for (size_t split = 0; split <= 100; ++split) {
        const u32 first = CrcCompute(0, data.data(), split);
        EXPECT_EQ(whole, CrcCompute(first, data.data() + split, data.size() - split)) << split;
    }
}
