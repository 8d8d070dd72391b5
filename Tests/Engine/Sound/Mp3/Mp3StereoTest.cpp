// Intensity stereo on a hand-set granule, where libmpg123 parts from the
// standard and so cannot be the reference: MPEG-1 positions past 6, the lower
// rates' illegal positions, a right channel without values and the top short
// band.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Sound/Mp3/Mp3.h"
#include "Mp3Local.h"

namespace {

class Mp3StereoRules : public ::testing::Test {
protected:
    void SetUp() override {
        Mp3Startup();
        s_ = {};
        s_.mode = 1;
        s_.modeExtension = 1;  // intensity only
        for (u32 i = 0; i < 576; ++i)
            s_.spectrum[0][i] = 1.0f;
        s_.decodedCount[0] = 576;
    }
    // The first line of long band `sfb`, 44.1 kHz (MPEG-1) or 22.05 kHz.
    u32 Line(u32 sfb) const { return Mp3Bands(&s_).longBand[sfb]; }
    float L(u32 line) const { return s_.spectrum[0][line]; }
    float R(u32 line) const { return s_.spectrum[1][line]; }

    Mp3Stream s_;
};

// MPEG-1 positions run from 0 to 6. Read as angles, the larger values of
// 4-bit scale factors pass 90 degrees and divide by zero at 9 (libmpg123
// takes them so): like 7, they leave the band as coded.
TEST_F(Mp3StereoRules, Mpeg1PositionsFrom7LeaveTheBandAsCoded) {
    struct Case {
        u8 pos;
        float left;
        float right;
    } const cases[] = {{0, 0.0f, 1.0f}, {3, 0.5f, 0.5f}, {7, 1.0f, 0.0f}, {8, 1.0f, 0.0f}, {9, 1.0f, 0.0f}, {15, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SetUp();
        s_.version = 1;
        for (u32 b = 0; b < 21; ++b)
            s_.scaleLong[1][b] = c.pos;
        Mp3Stereo(&s_, 0);
        for (u32 line : {0u, Line(10), 575u}) {
            EXPECT_NEAR(L(line), c.left, 1e-6) << "pos " << +c.pos << " line " << line;
            EXPECT_NEAR(R(line), c.right, 1e-6) << "pos " << +c.pos << " line " << line;
        }
    }
}

// At the lower rates a position is illegal when it is the largest value of
// its width (libmpg123 takes MPEG-1's 7): the band stays as coded. A width
// of 0 gives the legal position 0.
TEST_F(Mp3StereoRules, LowerRateIllegalPositionsAreTheLargestOfTheirWidth) {
    struct Case {
        u8 width;
        u8 pos;
        bool intensity;
    } const cases[] = {{0, 0, true}, {1, 1, false}, {2, 2, true}, {2, 3, false},
                       {3, 7, false}, {4, 7, true},  {4, 15, false}, {5, 31, false}};
    for (const Case& c : cases) {
        SetUp();
        s_.version = 2;
        for (u32 b = 0; b < 21; ++b) {
            s_.scaleLong[1][b] = c.pos;
            s_.slenLong[1][b] = c.width;
        }
        Mp3Stereo(&s_, 0);
        // Intensity with scale 0: an odd position lowers the left, an even
        // one the right, by 2^(-1/4) per step of two.
        const float expectL = c.intensity && (c.pos & 1) ? std::pow(2.0f, -0.25f * ((c.pos + 1) / 2)) : 1.0f;
        const float expectR = !c.intensity ? 0.0f : (c.pos & 1) ? 1.0f : std::pow(2.0f, -0.25f * (c.pos / 2));
        for (u32 line : {0u, Line(10), 575u}) {
            EXPECT_NEAR(L(line), expectL, 1e-6) << "width " << +c.width << " pos " << +c.pos << " line " << line;
            EXPECT_NEAR(R(line), expectR, 1e-6) << "width " << +c.width << " pos " << +c.pos << " line " << line;
        }
    }
}

// A right channel without values puts every band under intensity, the first
// one too (libmpg123 leaves it alone); band 21 takes band 20's position.
TEST_F(Mp3StereoRules, EmptyRightChannelIsIntensityFromTheFirstBand) {
    s_.version = 1;
    for (u32 b = 0; b < 21; ++b)
        s_.scaleLong[1][b] = b == 20 ? 6 : 0;
    Mp3Stereo(&s_, 0);
    // Position 0 puts everything right, 6 everything left.
    EXPECT_EQ(L(0), 0.0f);
    EXPECT_EQ(R(0), 1.0f);
    EXPECT_EQ(L(Line(19)), 0.0f);
    EXPECT_NEAR(L(Line(21)), 1.0f, 1e-6);
    EXPECT_NEAR(R(Line(21)), 0.0f, 1e-6);
}

// In short blocks each window has its own bound; a window whose top band
// holds right values keeps it, the others give it band 11's position.
TEST_F(Mp3StereoRules, TopShortBandFollowsItsWindow) {
    s_.version = 1;
    Mp3Granule& g = s_.granule[0][1];
    g.windowSwitching = 1;
    g.blockType = 2;
    s_.granule[0][0] = g;
    for (u32 sfb = 0; sfb < 12; ++sfb)
        for (u32 w = 0; w < 3; ++w)
            s_.scaleShort[1][sfb][w] = 0;
    const u32 top = Mp3Bands(&s_).shortBand[12];
    // Window 1 of the top band: a right value at its first line.
    const u32 line1 = (top / 6) * 18 + (top % 6) * 3 + 1;
    s_.spectrum[1][line1] = 0.5f;
    Mp3Stereo(&s_, 0);
    const u32 line0 = line1 - 1, line2 = line1 + 1;
    EXPECT_EQ(L(line0), 0.0f);  // windows 0 and 2: intensity at position 0
    EXPECT_EQ(R(line0), 1.0f);
    EXPECT_EQ(L(line2), 0.0f);
    EXPECT_EQ(L(line1), 1.0f);  // window 1: as coded
    EXPECT_EQ(R(line1), 0.5f);
    EXPECT_EQ(L(line1 + 3), 1.0f);  // the rest of window 1's top band too
}

}  // namespace
