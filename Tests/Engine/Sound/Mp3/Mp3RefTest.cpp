// The decoder against libmpg123 on clips that sox and lame make at test time:
// every sampling rate, channel mode, CRC, VBR and free format.
#include <gtest/gtest.h>

#include "Tests/Engine/Sound/Mp3/Mp3TestUtil.h"

namespace {

enum : u32 {
    SHOWS_SHORT = 1,  // short blocks
    SHOWS_MS = 2,     // middle/side stereo
    SHOWS_CRC = 4,
    SHOWS_VBR = 8,    // more than one bitrate
    SHOWS_CLAMP = 16,  // samples beyond the 16-bit range
};

struct RefCase {
    const char* name;
    u32 rate;
    u32 channels;
    const char* synth;
    const char* lame;
    u32 shows;
};

// Sines, sweeps, noise and clicks (a low square wave gives short blocks).
const RefCase kCases[] = {
    {"m1_44k_joint_sine", 44100, 2, "0.5 sine 440 sine 660", "-m j -b 128", SHOWS_MS},
    {"m1_44k_stereo_loud", 44100, 2, "0.5 square 220 square 330 gain 3", "-m s -b 256", SHOWS_CLAMP},
    {"m1_48k_stereo_sweep", 48000, 2, "0.5 sine 60-15000 sine 15000-60", "-m s -b 192", 0},
    {"m1_32k_mono_noise", 32000, 1, "0.5 whitenoise vol 0.5", "-m m -b 64", 0},
    {"m1_44k_joint_clicks", 44100, 2, "0.5 square 7 square 11 vol 0.6", "-m j -b 96", SHOWS_SHORT|SHOWS_MS},
    {"m1_44k_crc_vbr", 44100, 2, "0.5 pinknoise sine 300-3000 vol 0.6", "-m j -p -V 2", SHOWS_CRC|SHOWS_VBR},
    {"m2_22k_joint_sweep", 22050, 2, "0.5 sine 100-9000 sine 2000", "-m j -b 64", SHOWS_MS},
    {"m2_24k_mono_clicks", 24000, 1, "0.5 square 9 vol 0.6", "-m m -b 32", SHOWS_SHORT},
    {"m2_16k_stereo_noise", 16000, 2, "0.5 whitenoise brownnoise vol 0.45", "-m s -b 48 -p", SHOWS_CRC},
    {"m25_11k_mono_sine", 11025, 1, "0.5 sine 1000", "-m m -b 24", 0},
    {"m25_12k_joint_clicks", 12000, 2, "0.5 square 5 sine 500-4000 vol 0.7", "-m j -b 32", SHOWS_SHORT|SHOWS_MS},
    {"m25_8k_stereo_sweep", 8000, 2, "0.5 sine 100-3800 whitenoise vol 0.3", "-m s -b 16 -V 4", SHOWS_VBR},
    {"m25_8k_mono_clicks", 8000, 1, "0.5 square 3 vol 0.8", "-m m -b 8", SHOWS_SHORT},
};

class Mp3Ref : public ::testing::TestWithParam<RefCase> {
protected:
    static void SetUpTestSuite() { Mp3Startup(); }
};

TEST_P(Mp3Ref, MatchesLibmpg123) {
    if (!mp3test::HaveEncoders())
        GTEST_SKIP() << "sox or lame is not installed: the clips cannot be made";
    const RefCase& c = GetParam();
    const std::vector<u8> file = mp3test::MakeClip(c.name, c.rate, c.channels, c.synth, c.lame);
    ASSERT_FALSE(file.empty()) << "sox or lame failed for " << c.name;
    const mp3test::Pcm ref = mp3test::Reference(file);
    const mp3test::Pcm ours = mp3test::Decode(file);
    ASSERT_EQ(ours.rate, c.rate);
    EXPECT_EQ(ours.rate, ref.rate);
    EXPECT_EQ(ours.channels, ref.channels);
    EXPECT_EQ(ours.channels, c.channels == 1 || std::string(c.lame).find("-m m") != std::string::npos ? 1u : 2u);
    ASSERT_EQ(ours.samples.size(), ref.samples.size());
    ASSERT_GT(ours.samples.size(), 0u);
    const mp3test::Diff d = mp3test::Compare(ours, ref);
    EXPECT_GT(d.compared, ours.samples.size() / 2);
    EXPECT_LE(d.rms, 0.35);
    EXPECT_LE(d.largest, 1.0);
    if (c.shows & SHOWS_SHORT) {
        EXPECT_GT(ours.shortGranules, 0u);
    }
    if (c.shows & SHOWS_MS) {
        EXPECT_GT(ours.middleSideFrames, 0u);
    }
    if (c.shows & SHOWS_CRC) {
        EXPECT_GT(ours.crcFrames, 0u);
    }
    if (c.shows & SHOWS_VBR) {
        EXPECT_GT(__builtin_popcount(ours.bitrates), 1);
    }
    // Beyond the range, ours holds the limit and never wraps.
    u32 clamped = 0;
    for (size_t i = 0; i < ref.samples.size(); ++i) {
        if (ref.samples[i] >= 32767.5f || ref.samples[i] <= -32768.5f) {
            ++clamped;
            EXPECT_EQ(ours.samples[i], ref.samples[i] > 0 ? 32767.0f : -32768.0f) << i;
        }
    }
    if (c.shows & SHOWS_CLAMP) {
        EXPECT_GT(clamped, 100u);
    }
    std::printf("%s: rms %.3f, largest %.3f LSB over %zu samples\n", c.name, d.rms, d.largest, d.compared);
}

// Free-format frames carry no bitrate, so this decoder finds no main data in
// them; libmpg123 still decodes the clip, which shows the file is sound.
TEST(Mp3RefFree, FreeFormatGivesNoSamples) {
    if (!mp3test::HaveEncoders())
        GTEST_SKIP() << "sox or lame is not installed: the clips cannot be made";
    Mp3Startup();
    const std::vector<u8> file = mp3test::MakeClip("free", 44100, 2, "0.3 sine 440", "--freeformat -b 128");
    ASSERT_FALSE(file.empty());
    EXPECT_GT(mp3test::Reference(file).samples.size(), 0u);
    u32 frames = 99;
    const mp3test::Pcm ours = mp3test::Decode(file, &frames);
    EXPECT_EQ(frames, 0u);
    EXPECT_TRUE(ours.samples.empty());
}

// lame's info frame leads the file: "Info" for a constant bitrate, "Xing" for
// a variable one. It is skipped as libmpg123 skips it (gapless off), so the
// samples are those of the same encoding without it, in the reference's count.
TEST(Mp3RefInfo, InfoFrameIsSkipped) {
    if (!mp3test::HaveEncoders())
        GTEST_SKIP() << "sox or lame is not installed: the clips cannot be made";
    Mp3Startup();
    const struct {
        const char* name;
        u32 rate;
        u32 channels;
        const char* lame;
        const char* tag;
    } cases[] = {
        {"info_cbr", 44100, 2, "-m j -b 192", "Info"},
        {"info_vbr", 44100, 2, "-m j -V 2", "Xing"},
        {"info_m2_mono", 22050, 1, "-m m -b 96", "Info"},
        {"info_crc", 44100, 2, "-m j -b 128 -p", "Info"},
    };
    for (const auto& c : cases) {
        const std::string synth = "0.4 sine 200-4000 square 9 vol 0.5";
        const std::vector<u8> tagged = mp3test::MakeClip(c.name, c.rate, c.channels, synth, c.lame, true);
        const std::vector<u8> plain =
            mp3test::MakeClip(std::string(c.name) + "_plain", c.rate, c.channels, synth, c.lame);
        ASSERT_FALSE(tagged.empty() || plain.empty()) << c.name;
        ASSERT_NE(std::string(tagged.begin(), tagged.begin() + 64).find(c.tag), std::string::npos) << c.name;
        const mp3test::Pcm ours = mp3test::Decode(tagged);
        const mp3test::Pcm ref = mp3test::Reference(tagged);
        ASSERT_GT(ours.samples.size(), 0u) << c.name;
        EXPECT_EQ(ours.samples.size(), ref.samples.size()) << c.name;
        EXPECT_EQ(ours.samples, mp3test::Decode(plain).samples) << c.name;
        EXPECT_LE(mp3test::Compare(ours, ref).largest, 1.0) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, Mp3Ref, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RefCase>& p) { return std::string(p.param.name); });

}  // namespace
