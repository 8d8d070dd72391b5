// The whole sound layer on the OpenAL device, heard through the loopback
// device on the stepped clock with the decode passes run by the test: MP3s
// made by sox and lame against libmpg123's decode of the same file.
#include <filesystem>
#include <fstream>

#include "OpenAL/OpenALTestUtil.h"
#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Sound/Sound.h"
#include "Mp3/Mp3TestUtil.h"
#include "SndInt.h"
#include "SndLoopbackAlign.h"
#include "TestContext.h"

namespace {

constexpr u32 FRAME_MS = 20;
constexpr u32 FRAME_SAMPLES = OA_RATE * FRAME_MS / 1000;

// One channel of libmpg123's decode.
std::vector<float> ReferenceChannel(const mp3test::Pcm& pcm, u32 channel) {
    std::vector<float> out;
    for (size_t i = channel; i < pcm.samples.size(); i += pcm.channels)
        out.push_back(pcm.samples[i]);
    return out;
}

class SndLoopbackTest : public ::testing::Test {
protected:
    static constexpr const char* FOLDER = "SndLoopbackFiles";

    void SetUp() override {
        if (!mp3test::HaveEncoders())
            GTEST_SKIP() << "sox and lame are needed";
        m_props.Start(PROP_FLAG_INTERACTIVE);
        TimeUseContextClock();
        TimeContextSet(1, 1000);
        SndThreadSetManual(true);
        OpenALSetLoopback(true);
        SndSetDeviceChoice(SND_DEVICE_OPENAL);
        for (u32 type = 0; type < SND_NUM_TYPES; ++type)
            SndSetTypeVolume(type, 1.0f);
        SndInitialize(1);
        std::filesystem::create_directories(FOLDER);
    }
    void TearDown() override {
        if (!m_props.Get())
            return;
        SndShutdown();
        OpenALSetLoopback(false);
        SndThreadSetManual(false);
        SndSetDeviceChoice(SND_DEVICE_DEFAULT);
        for (u32 type = 0; type < SND_NUM_TYPES; ++type)
            SndSetTypeVolume(type, 0.8f);
        m_props.Stop();
        std::filesystem::remove_all(FOLDER);
    }

    // Puts the file in the data folder; the name as the sound layer takes it.
    static std::u16string Put(const std::string& name, const std::vector<u8>& bytes) {
        const std::string path = std::string(FOLDER) + "/" + name;
        std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
        return std::u16string(path.begin(), path.end());
    }

    static void Decode() {
        for (u32 pass = 0; pass < 1000 && SndThreadRunPass() == 1; ++pass) {
        }
    }

    // Frames of 20 ms until the sound ends or maxMs pass (or, with untilHeard,
    // until a frame holds some of it): the mix heard while it was active.
    std::vector<float> Capture(HSound sound, u32 maxMs, bool untilHeard = false) {
        std::vector<float> mix;
        for (u32 ms = 0; ms < maxMs; ms += FRAME_MS) {
            if (untilHeard && !mix.empty() && OaRms(mix) > 0)
                break;
            Decode();
            SndUpdate();
            Decode();
            if (!SndIsActive(sound))
                break;
            m_mostStreams = std::max(m_mostStreams, SndGetStat(SND_STAT_STREAMS));
            mix.resize(mix.size() + FRAME_SAMPLES * 2);
            OpenALRender(mix.data() + mix.size() - FRAME_SAMPLES * 2, FRAME_SAMPLES);
            TimeContextAdvance(FRAME_MS);
        }
        return mix;
    }

    u32 m_mostStreams = 0;

private:
    TestContext m_props;
};

TEST_F(SndLoopbackTest, PlayedMp3SoundsAtItsPitchAndFollowsTheReferenceDecode) {
    const std::vector<u8> file = mp3test::MakeClip("loop440", 44100, 1, "1 sine 440 vol 0.5", "-b 128");
    ASSERT_FALSE(file.empty());
    HSound sound = SndPlay(Put("a440.mp3", file).c_str(), 0);
    ASSERT_NE(sound, nullptr);
    // Room for a late start: under load the file thread has begun it more
    // than a second in, and the capture ends when the sound does.
    const std::vector<float> mix = Capture(sound, 10000);
    HandleCloseSafe(sound);
    const mp3test::Pcm reference = mp3test::Reference(file);
    ASSERT_EQ(reference.channels, 1u);
    const std::vector<float> expected = ReferenceChannel(reference, 0);
    for (u32 channel = 0; channel < 2; ++channel) {
        const std::vector<float> heard = OaChannel(mix, channel);
        const Alignment at = Align(heard, expected);
        // OpenAL Soft's stereo pan of a centred source shifts the right
        // channel's phase by a few samples, either way; the left is the
        // file's own and places the sound.
        EXPECT_GE(at.correlation, channel == 0 ? 0.999 : 0.99) << channel;
        if (channel == 0) {
            // The file is read on its own thread, so the start moves from run
            // to run; the end follows the last sample within a frame.
            EXPECT_GE(at.lag, 0);
            EXPECT_GE((i64)heard.size(), at.lag + (i64)expected.size());
            EXPECT_LE((i64)heard.size(), at.lag + (i64)(expected.size() + FRAME_SAMPLES));
        }
        const size_t from = (size_t)std::max<i64>(at.lag, 0) + 4410;
        EXPECT_NEAR(OaPeak(OaChannel(mix, channel, from, from + OA_RATE / 2), 400, 480), 440.0, 2.0) << channel;
    }
}

TEST_F(SndLoopbackTest, SoundVolumeScalesTheMixInDecibels) {
    const std::vector<u8> file = mp3test::MakeClip("loopvol", 44100, 1, "1 sine 440 vol 0.5", "-b 128");
    ASSERT_FALSE(file.empty());
    const std::u16string name = Put("v440.mp3", file);
    const struct {
        float volume;
        double db;
    } cases[] = {{1.0f, 0}, {0.5f, -6.02}, {0.25f, -12.04}};
    double fullRms = 0;
    for (const auto& c : cases) {
        HSound sound = SndPlay(name.c_str(), 0);
        ASSERT_NE(sound, nullptr);
        // The file is read on its own thread: the volume goes to the sound
        // once it plays.
        ASSERT_FALSE(Capture(sound, 3000, true).empty());
        SndSetVolume(sound, c.volume);
        const std::vector<float> mix = Capture(sound, 3000);
        HandleCloseSafe(sound);
        ASSERT_GT(mix.size(), 2u * (4410 + OA_RATE / 4)) << c.volume;
        const double rms = OaRms(OaChannel(mix, 0, 4410, 4410 + OA_RATE / 4));
        if (c.volume == 1.0f)
            fullRms = rms;
        ASSERT_GT(fullRms, 0);
        EXPECT_NEAR(OaDb(rms, fullRms), c.db, 0.5) << c.volume;
    }
}

TEST_F(SndLoopbackTest, Mp3PastTheWholeDecodeLimitStreamsWithoutGaps) {
    // One byte over the whole-decode limit: the layer streams it through the
    // device's ring, refilled on the decode passes.
    std::vector<u8> file = mp3test::MakeClip("loopstream", 44100, 2, "20 sine 440 vol 0.5", "-b 128 -m j");
    ASSERT_GT(file.size(), 262145u);
    file.resize(262145);
    ASSERT_GT(file.size(), SND_WHOLE_DECODE_MAX_BYTES);
    HSound sound = SndPlay(Put("stream.mp3", file).c_str(), SND_TYPE_MUSIC);
    ASSERT_NE(sound, nullptr);
    const std::vector<float> mix = Capture(sound, 30000);
    EXPECT_EQ(m_mostStreams, 1u);
    HandleCloseSafe(sound);
    const mp3test::Pcm reference = mp3test::Reference(file);
    ASSERT_EQ(reference.channels, 2u);
    const std::vector<float> expected = ReferenceChannel(reference, 0);
    ASSERT_GT(expected.size(), (size_t)OA_RATE * 15);
    const std::vector<float> heard = OaChannel(mix, 0);
    const Alignment at = Align(heard, expected);
    EXPECT_GE(at.correlation, 0.999);
    ASSERT_GE(at.lag, 0);
    EXPECT_GE((i64)heard.size(), at.lag + (i64)expected.size());
    // A gap or a repeated chunk anywhere breaks the sine of its window.
    const size_t window = 4410, start = (size_t)at.lag + window, end = (size_t)at.lag + expected.size() - window;
    for (size_t from = start; from + window <= end; from += window) {
        const double residual = OaSineResidual(OaChannel(mix, 0, from, from + window), 440);
        ASSERT_LT(residual, 0.05) << "at frame " << from;
    }
    // Once the data ran out, the ring's silence plays out and the sound ends.
    EXPECT_LT(heard.size(), at.lag + expected.size() + SND_STREAM_CHUNKS * 1152 + 8 * FRAME_SAMPLES);
}

}  // namespace



