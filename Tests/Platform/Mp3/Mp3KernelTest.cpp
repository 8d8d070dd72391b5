// The kernels against the sums of ISO/IEC 11172-3 computed in double, and
// the SSE windowing against the portable one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Base/Rtl/RtlRandom.h"
#include "Platform/Mp3/Mp3Kernels.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class Mp3Kernel : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Mp3KernelStartup(); }
    float Random(float scale) { return (random.GetFloat() * 2 - 1) * scale; }
    CRandom random;
};

TEST(Mp3Probe, ReportsSseNever3dNow) {
    EXPECT_TRUE(Mp3KernelProbe() & MP3_CPU_SSE);
    EXPECT_FALSE(Mp3KernelProbe() & MP3_CPU_3DNOW);
}

// Long blocks: x[i] = sum X[k] cos(pi/72 (2i + 19)(2k + 1)), windowed, with
// the first half added to the overlap and the second half kept; calls in a
// row check the overlap hand-over, and a random window shows that every
// output takes its own window tap.
TEST_F(Mp3Kernel, LongImdctMatchesDefinition) {
    random.Seed(7);
    for (bool sine : {true, false}) {
        float window[36];
        for (int i = 0; i < 36; ++i)
            window[i] = sine ? (float)std::sin((i + 0.5) * kPi / 36) : Random(1);
        float overlap[18] = {};
        double refOverlap[18] = {};
        float last = 0;  // the scale of the block whose half is in the overlap
        for (int round = 0; round < 32; ++round) {
            const float scale = round % 4 == 3 ? 30000.0f : 1000.0f;
            float in[18];
            for (float& v : in)
                v = Random(scale);
            float out[18];
            Mp3ImdctLong(in, window, overlap, out);
            const double tolerance = 2e-6 * std::max(scale, last);
            last = scale;
            for (int i = 0; i < 36; ++i) {
                double x = 0;
                for (int k = 0; k < 18; ++k)
                    x += in[k] * std::cos(kPi / 72 * (2 * i + 19) * (2 * k + 1));
                x *= window[i];
                if (i < 18) {
                    ASSERT_NEAR(out[i], x + refOverlap[i], tolerance) << sine << " " << round << " " << i;
                } else {
                    refOverlap[i - 18] = x;
                    ASSERT_NEAR(overlap[i - 18], x, tolerance) << sine << " " << round << " " << i;
                }
            }
        }
    }
}

// Band scaling covers exactly its lines, whatever the count's remainder by 4.
TEST_F(Mp3Kernel, ScaleLinesTouchesOnlyItsBand) {
    random.Seed(13);
    for (u32 count = 0; count <= 9; ++count) {
        float lines[16];
        for (float& v : lines)
            v = Random(100);
        const std::vector<float> before(lines, lines + 16);
        Mp3ScaleLines(lines + 1, count, 0.375f);
        for (u32 i = 0; i < 16; ++i)
            EXPECT_EQ(lines[i], i >= 1 && i <= count ? before[i] * 0.375f : before[i]) << count << " " << i;
    }
}

// Short blocks: three 12-point transforms of in[3k + w], each windowed by
// sin((i + 0.5) pi/12) and laid at 6 + 6w.
TEST_F(Mp3Kernel, ShortImdctMatchesDefinition) {
    random.Seed(11);
    float in[18];
    for (float& v : in)
        v = Random(1000);
    float overlap[18];
    for (float& v : overlap)
        v = Random(10);
    const std::vector<float> before(overlap, overlap + 18);
    float out[18];
    Mp3ImdctShort(in, overlap, out);
    double z[36] = {};
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 12; ++i) {
            double x = 0;
            for (int k = 0; k < 6; ++k)
                x += in[3 * k + w] * std::cos(kPi / 24 * (2 * i + 7) * (2 * k + 1));
            z[6 + 6 * w + i] += x * std::sin((i + 0.5) * kPi / 12);
        }
    for (int i = 0; i < 18; ++i) {
        EXPECT_NEAR(out[i], z[i] + before[i], 1e-3) << i;
        EXPECT_NEAR(overlap[i], z[18 + i], 1e-3) << i;
    }
}

// Matrixing writes V[i] = sum S[k] cos((16 + i)(2k + 1) pi/64) at the ring
// slot and leaves the other slots alone.
TEST_F(Mp3Kernel, MatrixMatchesDefinition) {
    random.Seed(3);
    alignas(16) float synth[MP3_SYNTH_RING] = {};
    for (u32 ring = 0; ring < 16; ++ring)
        for (float scale : {1.0f, 30000.0f}) {
            std::vector<float> before(synth, synth + MP3_SYNTH_RING);
            float in[32];
            for (float& v : in)
                v = Random(scale);
            Mp3Matrix(in, synth, ring);
            for (int i = 0; i < 64; ++i) {
                double v = 0;
                for (int k = 0; k < 32; ++k)
                    v += in[k] * std::cos((16 + i) * (2 * k + 1) * kPi / 64);
                ASSERT_NEAR(synth[ring * 64 + i], v, 1e-5 * scale) << ring << " " << i;
            }
            for (u32 at = 0; at < MP3_SYNTH_RING; ++at) {
                if (at / 64 != ring) {
                    ASSERT_EQ(synth[at], before[at]) << ring << " " << at;
                }
            }
        }
}

// The two windowing forms give the same samples, including clamping, for
// every ring position and output stride, on a ring that Mp3Matrix wrote and
// a random window with the mirror symmetry of the real one.
TEST_F(Mp3Kernel, SseWindowingEqualsPortable) {
    random.Seed(5);
    alignas(16) float window[512];
    for (int i = 0; i <= 256; ++i) {
        const float w = Random(40000);
        window[i] = (i / 64) & 1 ? -w : w;
        if (i > 0 && i < 256)
            window[512 - i] = ((512 - i) / 64) & 1 ? -w : w;
    }
    alignas(16) float synth[MP3_SYNTH_RING];
    for (float scale : {0.01f, 0.1f, 1.0f, 5.0f}) {
        for (u32 slot = 0; slot < 16; ++slot) {
            float in[32];
            for (float& v : in)
                v = Random(scale);
            Mp3Matrix(in, synth, slot);
        }
        for (u32 ring = 0; ring < 16; ++ring)
            for (u32 stride : {1u, 2u}) {
                i16 a[64] = {};
                i16 b[64] = {};
                Mp3WindowPortable(window, synth, ring, a, stride);
                Mp3WindowSse(window, synth, ring, b, stride);
                for (int j = 0; j < 64; ++j)
                    ASSERT_EQ(a[j], b[j]) << scale << " ring " << ring << " stride " << stride << " at " << j;
            }
    }
}

// Windowing sums V of the newest vector's first half, the next one's second
// half and so on, rounded to nearest and clamped.
TEST_F(Mp3Kernel, WindowingMatchesDefinition) {
    random.Seed(9);
    alignas(16) float window[512];
    for (float& w : window)
        w = Random(2000);
    alignas(16) float synth[MP3_SYNTH_RING];
    for (float& v : synth)
        v = Random(1);
    for (u32 ring : {0u, 9u}) {
        i16 out[32];
        Mp3WindowPortable(window, synth, ring, out, 1);
        for (int j = 0; j < 32; ++j) {
            double sum = 0;
            for (u32 n = 0; n < 16; ++n)
                sum += synth[((ring + n) & 15) * 64 + (n & 1) * 32 + j] * (double)window[32 * n + j];
            const double expected = std::fmax(-32768.0, std::fmin(32767.0, std::nearbyint(sum)));
            EXPECT_NEAR(out[j], expected, 1.0) << ring << " " << j;
        }
    }
    alignas(16) float loud[MP3_SYNTH_RING];
    for (float& v : loud)
        v = 1000;
    alignas(16) float ones[512];
    for (float& w : ones)
        w = 1;
    i16 out[32];
    Mp3WindowPortable(ones, loud, 0, out, 1);
    EXPECT_EQ(out[0], 16000);
    for (float& v : loud)
        v = 3000;
    Mp3WindowPortable(ones, loud, 0, out, 1);
    EXPECT_EQ(out[31], 32767);
    for (float& v : loud)
        v = -3000;
    Mp3WindowPortable(ones, loud, 0, out, 1);
    EXPECT_EQ(out[31], -32768);
}

// Whole vectors and the tail alike alternate left and right.
TEST(Mp3Interleave, AlternatesChannels) {
    for (u32 count : {0u, 5u, 8u, 21u}) {
        i16 left[21], right[21], out[44];
        for (u32 i = 0; i < 21; ++i) {
            left[i] = (i16)(100 + i);
            right[i] = (i16)(-100 - (i16)i);
        }
        std::fill(out, out + 44, (i16)7);
        Mp3Interleave(left, right, count, out);
        for (u32 i = 0; i < count; ++i) {
            ASSERT_EQ(out[2 * i], left[i]) << count << " " << i;
            ASSERT_EQ(out[2 * i + 1], right[i]) << count << " " << i;
        }
        ASSERT_EQ(out[2 * count], 7) << count;
    }
}

// Subbands 1 and 3 of a group of four have their odd samples negated.
TEST(Mp3Transpose18, TimeOrderWithFrequencyInversion) {
    alignas(16) float rows[4 * 20] = {};
    for (u32 k = 0; k < 4; ++k)
        for (u32 i = 0; i < 18; ++i)
            rows[k * 20 + i] = (float)(100 * k + i + 1);
    float out[18 * 32];
    std::fill(out, out + 18 * 32, 0.5f);
    Mp3Transpose18(rows, out + 4);
    for (u32 i = 0; i < 18; ++i)
        for (u32 sb = 0; sb < 32; ++sb) {
            const u32 k = sb - 4;
            const float expected = sb < 4 || sb >= 8 ? 0.5f : (k & i & 1 ? -1.0f : 1.0f) * rows[k * 20 + i];
            ASSERT_EQ(out[i * 32 + sb], expected) << i << " " << sb;
        }
}

// Two subbands at once give exactly what two single calls give.
TEST_F(Mp3Kernel, PairedLongImdctEqualsSingle) {
    random.Seed(12);
    float window[36];
    for (float& w : window)
        w = Random(1);
    for (float scale : {1.0f, 30000.0f}) {
        float in[36], overlap[36];
        for (float& v : in)
            v = Random(scale);
        for (float& v : overlap)
            v = Random(scale);
        float single[36], pair[36];
        float lapSingle[36], lapPair[36];
        std::copy(overlap, overlap + 36, lapSingle);
        std::copy(overlap, overlap + 36, lapPair);
        Mp3ImdctLong(in, window, lapSingle, single);
        Mp3ImdctLong(in + 18, window, lapSingle + 18, single + 18);
        Mp3ImdctLong2(in, window, lapPair, pair, pair + 18);
        for (int i = 0; i < 36; ++i) {
            ASSERT_EQ(pair[i], single[i]) << scale << " " << i;
            ASSERT_EQ(lapPair[i], lapSingle[i]) << scale << " " << i;
        }
    }
}

}  // namespace
