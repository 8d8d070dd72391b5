#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Base/Rtl/RtlTestFatal.h"
#include "Base/Services/Services.h"

namespace {

// A record is its version byte followed by the versions it passed through.
bool Step(u32 bytes, const u8* data, void* context, TGrowArray<u8>* out) {
    EXPECT_EQ(out->Count(), 0u);
    ++*(int*)context;
    if (!bytes)
        return false;
    out->Add((u8)(data[0] + 1));
    out->Append(data + 1, bytes - 1);
    out->Add(data[0]);
    return true;
}

bool Fail(u32, const u8*, void*, TGrowArray<u8>* out) {
    out->Add(0xEE);  // partial output of a failed step must not leak into the result
    return false;
}

std::vector<u8> RunChain(const UpgradeStep* steps, u32 from, u32 to, u32* reached, int* calls) {
    const u8 record[] = {(u8)from};
    TGrowArray<u8> out;
    out.Add(0x77);  // stale contents are replaced
    *calls = 0;
    *reached = UpgradeChainRun(1, record, from, to, steps, calls, &out);
    return std::vector<u8>(out.begin(), out.end());
}

}  // namespace

TEST(SvcUpgrade, ChainRunsStopsAndKeepsTheLatestRecord) {
    const UpgradeStep full[] = {Step, Step, Step, Step, Step, Step, Step, Step, nullptr};
    u32 reached;
    int calls;
    // Odd and even numbers of steps end in either array.
    EXPECT_EQ(RunChain(full, 3, 8, &reached, &calls), (std::vector<u8>{8, 3, 4, 5, 6, 7}));
    EXPECT_EQ(reached, 8u);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(RunChain(full, 4, 8, &reached, &calls), (std::vector<u8>{8, 4, 5, 6, 7}));
    EXPECT_EQ(reached, 8u);
    // Nothing to do: the input is copied.
    EXPECT_EQ(RunChain(full, 8, 8, &reached, &calls), (std::vector<u8>{8}));
    EXPECT_EQ(reached, 8u);
    EXPECT_EQ(calls, 0);

    // The step for version 5 fails: the version-5 record is the result.
    const UpgradeStep failing[] = {Step, Step, Step, Step, Step, Fail, Step, Step, nullptr};
    EXPECT_EQ(RunChain(failing, 3, 8, &reached, &calls), (std::vector<u8>{5, 3, 4}));
    EXPECT_EQ(reached, 5u);
    EXPECT_EQ(RunChain(failing, 4, 8, &reached, &calls), (std::vector<u8>{5, 4}));
    EXPECT_EQ(reached, 5u);
    EXPECT_EQ(RunChain(failing, 5, 8, &reached, &calls), (std::vector<u8>{5}));
    EXPECT_EQ(reached, 5u);

    // A missing step ends the chain.
    const UpgradeStep shortChain[] = {Step, Step, nullptr};
    EXPECT_EQ(RunChain(shortChain, 0, 8, &reached, &calls), (std::vector<u8>{2, 0, 1}));
    EXPECT_EQ(reached, 2u);

    // A stored version above the target runs nothing (and reads no step past the chain).
    EXPECT_EQ(RunChain(shortChain, 12, 2, &reached, &calls), (std::vector<u8>{12}));
    EXPECT_EQ(reached, 12u);
    EXPECT_EQ(calls, 0);
}

TEST(SvcColor, AverageRoundsUp) {
    u8 out[3];
    const u8 two[] = {0, 10, 255, 1, 11, 255};
    ColorAverageRoundUp(2, two, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 11);
    EXPECT_EQ(out[2], 255);
    const u8 three[] = {10, 0, 0, 10, 0, 0, 11, 0, 0};
    ColorAverageRoundUp(3, three, out);
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(out[1], 0);
}

TEST(SvcColor, HslConversions) {
    float h, s, l;
    ColorRgbToHsl(1, 0, 0, &h, &s, &l);
    EXPECT_FLOAT_EQ(h, 0);
    EXPECT_FLOAT_EQ(s, 1);
    EXPECT_FLOAT_EQ(l, 0.5f);
    float r, g, b;
    ColorHslToRgb(0.5f, 0, 0.25f, &r, &g, &b);
    EXPECT_EQ(r, 0.25f);
    EXPECT_EQ(g, 0.25f);
    EXPECT_EQ(b, 0.25f);
    ColorRgbToHsl(0.2f, 0.2f, 0.2f, &h, &s, &l);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);

    // Round trips within the precision of the literal thirds.
    const float colours[][3] = {{0, 1, 0}, {0, 0, 1}, {0.9f, 0.3f, 0.1f}, {0.2f, 0.7f, 0.6f}, {0.5f, 0.1f, 0.8f}};
    for (const auto& c : colours) {
        ColorRgbToHsl(c[0], c[1], c[2], &h, &s, &l);
        EXPECT_GE(h, 0);
        EXPECT_LE(h, 1);
        ColorHslToRgb(h, s, l, &r, &g, &b);
        EXPECT_NEAR(r, c[0], 1e-5);
        EXPECT_NEAR(g, c[1], 1e-5);
        EXPECT_NEAR(b, c[2], 1e-5);
    }
    ColorRgbToHsl(0, 1, 0, &h, &s, &l);
    EXPECT_NEAR(h, 0.333333f, 1e-6);
    EXPECT_EQ(ColorHueToChannel(0.2f, 0.8f, 1.5f), ColorHueToChannel(0.2f, 0.8f, 0.5f));
    EXPECT_FLOAT_EQ(ColorHueToChannel(0, 1, -0.9f), ColorHueToChannel(0, 1, 0.1f));
}

TEST(SvcColorDeathTest, AverageOfNothingIsFatal) {
    u8 out[3];
    EXPECT_FATAL(ColorAverageRoundUp(0, out, out), "count");
}
