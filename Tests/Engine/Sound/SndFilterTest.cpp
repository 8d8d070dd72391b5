// The level meter: its smoothing, its ring and what a sound reads from it.
#include "SndFixture.h"

namespace snd_test {
namespace {

constexpr SndFormat MONO_8K = {SND_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
constexpr u32 WINDOW = 8;  // samples per millisecond

// The level after each window of a run of windows of one peak.
std::vector<float> Levels(CSndFilter* filter, i16 peak, u32 windows) {
    std::vector<float> levels;
    std::vector<i16> samples(WINDOW, peak);
    SndFilterSetStep(filter, 0);  // reads give the current level
    for (u32 i = 0; i < windows; ++i) {
        SndFilterProcess(filter, samples.data(), WINDOW * 2);
        levels.push_back(SndFilterRead(filter));
    }
    return levels;
}

class SndFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_filter = SndFilterCreate(0);
        SndFilterInit(m_filter, MONO_8K, 4000);
    }
    void TearDown() override { SndFilterRelease(m_filter); }
    CSndFilter* m_filter = nullptr;
};

TEST_F(SndFilterTest, SilenceStaysAtZero) {
    for (float level : Levels(m_filter, 0, 500))
        ASSERT_EQ(level, 0.0f);
}

TEST_F(SndFilterTest, FullScaleRisesSmoothlyToTheCeiling) {
    // A window's level is written when the next window begins.
    const std::vector<float> levels = Levels(m_filter, -32768, 400);
    float previous = 0, previousStep = 0;
    for (u32 i = 1; i < levels.size(); ++i) {
        const float step = levels[i] - previous;
        if (levels[i] < 0.4f) {
            ASSERT_LE(step - previousStep, 0.00009f + 1e-7f) << i;  // velocity grows by at most 0.00009
        }
        previousStep = step;
        previous = levels[i];
    }
    EXPECT_GT(levels[50], 0.0f);
    EXPECT_LT(levels[50], 0.4f);
    EXPECT_FLOAT_EQ(levels.back(), 0.4f);
}

TEST_F(SndFilterTest, FallIsGentlerThanRise) {
    Levels(m_filter, 32767, 400);
    const std::vector<float> levels = Levels(m_filter, 0, 50);
    for (u32 i = 1; i < levels.size(); ++i) {
        const float fallNow = levels[i - 1] - levels[i];
        ASSERT_LE(fallNow, 0.00004f * (float)(i + 1) + 1e-6f) << i;
    }
    EXPECT_LT(levels.back(), 0.4f);
}

TEST_F(SndFilterTest, ReadsFollowTheRingFromWindow200) {
    std::vector<i16> loud(WINDOW * 300, 32767);
    SndFilterProcess(m_filter, loud.data(), (u32)loud.size() * 2);
    SndFilterSetStep(m_filter, 10);
    const float at200 = SndFilterRead(m_filter);
    const float at210 = SndFilterRead(m_filter);
    EXPECT_GT(at200, 0.0f);
    EXPECT_GE(at210, at200);
    // The reader never passes the writer: past it, the level reads 0.
    SndFilterSetStep(m_filter, 1000);
    SndFilterRead(m_filter);
    EXPECT_EQ(SndFilterRead(m_filter), 0.0f);
    SndFilterRewind(m_filter);
    EXPECT_EQ(SndFilterRead(m_filter), at200);
}

TEST_F(SndFilterTest, ReadStep0GivesTheLastLevel) {
    Levels(m_filter, 32767, 20);
    SndFilterSetStep(m_filter, 0);
    const float level = SndFilterRead(m_filter);
    EXPECT_GT(level, 0.0f);
    EXPECT_EQ(SndFilterRead(m_filter), level);
}

TEST_F(SndTest, SquareWaveMeters04) {
    const auto name = File("square.pcm", TestAudio(8000, 1, WAVE_SQUARE, 8000 * 2 * 2));
    Start();
    HSound metered = SndPlay(name.c_str(), SND_FLAG_METER);
    HSound plain = SndPlay(File("plain.pcm", TestAudio(8000, 1, WAVE_SQUARE, 16000)).c_str(), 0);
    Frames(3, 50);
    EXPECT_FLOAT_EQ(SndGetLevel(metered), 0.4f);
    EXPECT_EQ(SndGetLevel(plain), 0.0f);  // not metered
    HandleClose(metered);
    HandleClose(plain);
}

}  // namespace
}  // namespace snd_test
