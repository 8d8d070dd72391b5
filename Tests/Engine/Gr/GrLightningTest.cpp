// The effects' random numbers and lightning bolts.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Engine/Gr/GrRand.h"

namespace {

TEST(GrRand, FifteenBitsReplayedAfterASeedAndPerThread) {
    GrRandSeed(42);
    std::vector<u32> first;
    u32 seenHigh = 0;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(GrRand());
        ASSERT_LE(first.back(), GR_RAND_MAX);
        seenHigh |= first.back();
    }
    EXPECT_EQ(seenHigh, GR_RAND_MAX) << "all fifteen bits are used";
    GrRandSeed(42);
    for (u32 value : first)
        EXPECT_EQ(GrRand(), value);
    // Another thread starts from the fixed seed whatever this one drew.
    std::vector<u32> a, b;
    std::thread([&] { for (int i = 0; i < 8; ++i) a.push_back(GrRand()); }).join();
    std::thread([&] { for (int i = 0; i < 8; ++i) b.push_back(GrRand()); }).join();
    EXPECT_EQ(a, b);
}

}  // namespace
