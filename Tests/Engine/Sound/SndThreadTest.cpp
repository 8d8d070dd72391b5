// Decode tasks, streams and room acoustics, with passes run by the test.
#include "SndFixture.h"

namespace snd_test {
namespace {

TEST(SndTrimHeader, ReadsTrimsAndRefusesNothing) {
    // A header needs 11 bytes, so 10 are refused even with the right first letters, and the last
    // row is long enough but fails on its third letter. Data without a header reports trims and an
    // audio offset of 0, which treats all of it as audio.
    const struct {
        std::vector<u8> bytes;
        bool header;
        u32 leading;
        u32 trailing;
    } cases[] = {
        {WithTrims({}, 100, 200), true, 100, 200},  // 11 bytes: no audio, still a header
        {WithTrims({0}, 100, 200), true, 100, 200},
        {WithTrims({0}, -5, 7), true, 0, 7},  // negative trims count as 0
        {WithTrims({0}, 3, -1), true, 3, 0},
        {{'A', 'M', 'P', 1, 0, 0, 0, 1, 0, 0}, false, 0, 0},  // 10 bytes
        {{'A', 'M', 'X', 1, 0, 0, 0, 1, 0, 0, 0, 0}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SndTrim trim;
        EXPECT_EQ(SndReadTrimHeader(c.bytes.data(), (u32)c.bytes.size(), &trim), c.header);
        EXPECT_EQ(trim.leading, c.leading);
        EXPECT_EQ(trim.trailing, c.trailing);
        EXPECT_EQ(trim.audioOffset, c.header ? 11u : 0u);
    }
}

TEST(SndShouldStream, BySizeTrimsAndLooping) {
    // One byte over the limit. The first two rows use the same buffer and differ only in the
    // length passed: 262144 bytes are decoded whole, 262145 are streamed.
    std::vector<u8> plain(262145, 0);
    std::vector<u8> trimmed = WithTrims(std::vector<u8>(262145, 0), 10, 0);
    std::vector<u8> zeroTrims = WithTrims(std::vector<u8>(262145, 0), 0, 0);
    const struct {
        const std::vector<u8>* data;
        u32 bytes;
        // Looping and timed looping keep trimmed data out of streaming, however large it is. A
        // header whose trims are both 0 has nothing to cut and does not count as trimmed.
        u32 flags;
        bool stream;
    } cases[] = {
        {&plain, 262144, 0, false},
        {&plain, 262145, 0, true},
        {&plain, 262145, SND_FLAG_LOOPING, true},
        {&trimmed, (u32)trimmed.size(), 0, true},
        {&trimmed, (u32)trimmed.size(), SND_FLAG_LOOPING, false},
        {&trimmed, (u32)trimmed.size(), SND_FLAG_LOOP_TIMED, false},
        {&zeroTrims, (u32)zeroTrims.size(), SND_FLAG_LOOPING, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SndShouldStream(c.data->data(), c.bytes, c.flags), c.stream) << c.bytes << " " << c.flags;
}

TEST_F(SndTest, WholeDecodeLosesExactlyTheTrims) {
    const struct {
        i32 leading;
        i32 trailing;
        // Trims are counted in 16-bit samples, so 1000 and 500 remove 1500 * 2 = 3000 of the
        // 400000 bytes. A negative trim removes nothing. 150000 + 50000 samples are exactly 400000
        // bytes, and a sound with nothing left is refused.
        u32 bytes;  // 0: refused
    } cases[] = {
        {1, 1, 400000 - 4},
        {1000, 500, 400000 - 2 * 1500},  // samples of 16 bits
        {1001, 3, 400000 - 2 * 1004},    // mono: every sample is a whole block
        {-40, 10, 400000 - 20},
        {150000, 50000, 0},              // longer than the sound
    };
    Start();
    u32 n = 0;
    for (const auto& c : cases) {
        // A new file name for each row, so that no row is served from the sound cached by the one
        // before.
        const auto name =
            File("t" + std::to_string(n++) + ".pcm", WithTrims(TestAudio(8000, 1, WAVE_DATA, 400000), c.leading, c.trailing));
        device.Take();
        HSound handle = SndPlay(name.c_str(), SND_FLAG_LOOPING);  // a looping sound with trims decodes whole
        Frames(2);
        const std::vector<std::string> log = device.Take();
        if (c.bytes) {
            ASSERT_FALSE(log.empty());
            const std::string tail = " " + std::to_string(c.bytes) + " data";
            // Only the end of the line is compared, because the sound's number changes from row to
            // row. The min keeps the start position from wrapping below zero when the line is
            // shorter than the tail.
            EXPECT_EQ(log[0].substr(log[0].size() - std::min(log[0].size(), tail.size())), tail) << log[0];
        } else {
            // A refused sound reaches the device with nothing at all, but its handle exists and
            // still has to be closed.
            EXPECT_TRUE(log.empty());
            EXPECT_FALSE(SndIsActive(handle));
            EXPECT_TRUE(Logged("Sound not played: trims of " + std::to_string(c.leading) + " and " +
                               std::to_string(c.trailing) + " samples are longer than its 400000 bytes"));
        }
        HandleClose(handle);
    }
}

TEST_F(SndTest, StereoTrimsRoundDownToWholeFrames) {
    Start();
    // Trims count single samples, not stereo frames. Cutting the 6 bytes of three samples would
    // start playback on the second channel and swap the two sides, hence the rounding to whole
    // frames.
    const auto name = File("t.pcm", WithTrims(TestAudio(8000, 2, WAVE_DATA, 400000), 3, 5));
    HSound handle = SndPlay(name.c_str(), SND_FLAG_LOOPING);
    Frames(2);
    // 6 and 10 bytes of a 4-byte block: 4 and 8.
    EXPECT_EQ(device.log.at(0), "CreateSound #1 " + std::to_string(400000 - 12) + " data");
    HandleClose(handle);
}

class SndStreamTest : public SndTest {
protected:
    // 2304 bytes, the unit in which the ring is refilled. The mono size is meant here; a stereo
    // chunk is twice as long, which the trim test allows for by multiplying with the channels.
    static constexpr u32 CHUNK = 1152 * 2;  // mono, 16 bits
    static constexpr u32 RING = CHUNK * SND_STREAM_CHUNKS;
};

TEST_F(SndStreamTest, LargeDataStreamsThroughARing) {
    const auto name = File("long.pcm", TestAudio(8000, 1, WAVE_DATA, 400000));
    Start();
    HSound handle = SndPlay(name.c_str(), 0);
    Frames(2);
    // The whole ring is filled before Play, so playback cannot overtake the data. A stream plays
    // its own device sound #1 directly, with no separate voice made from a cached one.
    EXPECT_EQ(device.Take(), (std::vector<std::string>{"CreateSound #1 " + std::to_string(RING) + " ring",
                                                       "Lock #1 0 " + std::to_string(RING),
                                                       "Unlock #1 " + std::to_string(RING), "Play #1 0x60040000 -193"}));
    EXPECT_EQ(SndGetStat(SND_STAT_STREAMS), 1u);
    EXPECT_EQ(SndGetStat(SND_STAT_SOUNDS), 0u);
    // Only the ring counts as cache memory, not the 400000 bytes of the decoded sound.
    EXPECT_EQ(SndGetStat(SND_STAT_CACHE_BYTES), RING);

    // After the first fill the write position is back at 0, so the free space is the play position
    // minus the write position. At 2 * 2304 + 32 = 4640 it is 4640 bytes; less the 32 kept clear,
    // two whole chunks fit and 4608 bytes are written. At 4740 just 132 are free again. The last
    // row starts at 4608 and rounds the free space down to whole chunks in the same way.
    const struct {
        u32 play;
        std::vector<std::string> log;
    } steps[] = {
        {CHUNK + 32, {}},  // not more than a chunk and 32 bytes free
        {2 * CHUNK + 32, {"Lock #1 0 4608", "Unlock #1 4608"}},
        {2 * CHUNK + 32 + 100, {}},
        {RING - 100, {"Lock #1 4608 " + std::to_string(RING - 100 - 4608 - 32 - (RING - 100 - 4608 - 32) % CHUNK),
                      "Unlock #1 " + std::to_string(RING - 100 - 4608 - 32 - (RING - 100 - 4608 - 32) % CHUNK)}},
    };
    for (const auto& step : steps) {
        device.playPosition = step.play;
        Frame();
        EXPECT_EQ(device.Take(), step.log) << step.play;
    }
    HandleClose(handle);
}

TEST_F(SndStreamTest, StreamEndsWithItsData) {
    // One chunk more than the ring holds: the first fill takes the ring's length and leaves a
    // single chunk of data for the next refill.
    const auto name = File("long.pcm", TestAudio(8000, 1, WAVE_DATA, RING + CHUNK));
    Start();
    HSound handle = SndPlay(name.c_str(), 0);
    Frames(2);
    device.Take();
    // The last chunk of data goes in, but the ring is not at its end yet.
    device.playPosition = RING - 32;
    Frame();
    const std::string rest = std::to_string(RING - CHUNK);
    EXPECT_EQ(device.Take(), (std::vector<std::string>{"Lock #1 0 " + rest, "Unlock #1 " + rest}));
    // Free space now runs from RING - CHUNK over the end of the ring to CHUNK, two chunks in all.
    // Less the 32 bytes kept clear, one whole chunk fits. It brings the writing to the end of the
    // ring, and only then is the device told to play out and stop.
    device.playPosition = CHUNK;  // wrapped
    Frame();
    EXPECT_EQ(device.Take(), (std::vector<std::string>{"Lock #1 " + rest + " 2304", "Unlock #1 2304",
                                                       "EndPlayback #1"}));
    device.EndAll();
    Frames(3);
    EXPECT_FALSE(SndIsActive(handle));
    // A finished stream gives its ring back, unlike a sound decoded whole, which stays cached
    // after its voice ends.
    EXPECT_EQ(SndGetStat(SND_STAT_STREAMS), 0u);
    EXPECT_EQ(SndGetStat(SND_STAT_CACHE_BYTES), 0u);
    HandleClose(handle);
}

// The test audio's PCM from byte from to byte to, then silence up to bytes.
std::vector<u8> PcmThenSilence(u32 from, u32 to, u32 bytes) {
    std::vector<u8> out(bytes, 0);
    // Each byte depends on its position, so audio shifted by a few samples does not compare equal;
    // a range from 2 starts with 14. The pattern repeats every 256 bytes. When from equals to,
    // nothing is copied and the result is all silence.
    for (u32 i = from; i < to && i - from < bytes; ++i)
        out[i - from] = (u8)(i * 7);
    return out;
}

TEST_F(SndStreamTest, StreamsLoseTheirTrims) {
    // Shorter than the ring, so that the first fill holds it all, and long enough to stream.
    constexpr u32 BYTES = 300000;
    const struct {
        u16 channels;
        i32 leading, trailing;  // samples of 16 bits
        // For 1000 and 500 samples the range starts at 2000 and ends 1000 bytes before the end. In
        // the stereo row 3 and 5 samples are 6 and 10 bytes, rounded down to 4 and 8. In the last
        // three rows the trims cover all 150000 samples, so a ring of silence plays and the log
        // says why.
        u32 from, to;           // the bytes of PCM played; from == to: silence
        const char* logged;
    } cases[] = {
        {1, 0, 0, 0, BYTES, nullptr},
        {1, 1, 1, 2, BYTES - 2, nullptr},
        {1, 1000, 500, 2000, BYTES - 1000, nullptr},
        {1, 4000, 0, 8000, BYTES, nullptr},  // more than a decoded frame
        {1, -40, 10, 0, BYTES - 20, nullptr},
        {2, 3, 5, 4, BYTES - 8, nullptr},  // whole frames of 4 bytes
        {1, BYTES / 2, 0, 0, 0, "plays nothing: trims of 150000 and 0 samples are longer than its 300000 bytes"},
        {1, 100000, 50000, 0, 0, "plays nothing"},
        {1, 0, BYTES / 2, 0, 0, "plays nothing"},
    };
    Start();
    u32 n = 0;
    for (const auto& c : cases) {
        const auto name = File("s" + std::to_string(n++) + ".pcm",
                               WithTrims(TestAudio(8000, c.channels, WAVE_DATA, BYTES), c.leading, c.trailing));
        LogLines().clear();
        device.streamed.clear();
        HSound handle = SndPlay(name.c_str(), 0);
        Frames(2);
        const u32 ring = CHUNK * c.channels * SND_STREAM_CHUNKS;
        // Checked before the contents, and fatal: a wrong length would make the comparison below
        // say little.
        ASSERT_EQ(device.streamed.size(), ring) << c.leading << " " << c.trailing;
        EXPECT_TRUE(device.streamed == PcmThenSilence(c.from, c.to, ring)) << c.leading << " " << c.trailing;
        // Reading front() in the failure message is fine, because the message is built only when
        // the check fails, and then there is at least one line.
        if (c.logged)
            EXPECT_TRUE(Logged(c.logged)) << c.leading << " " << c.trailing;
        else
            EXPECT_TRUE(LogLines().empty()) << LogLines().front();
        HandleClose(handle);
        Frames(2);
    }
}

// The end of a stream is not known in advance, so the trailing samples have to be held back until
// it is reached, and no more than the ring's length can be. RING / 2 samples are RING bytes. That
// is already more than the 300000 bytes of audio, so what decides is the ring and not the sound's
// length. The largest value also checks that doubling it does not wrap into a small number.
TEST_F(SndStreamTest, TrailingTrimsPastTheRingAreRefused) {
    const struct {
        i32 trailing;
        bool plays;
    } cases[] = {
        {(i32)(RING / 2), true},  // the longest that may be held back
        {(i32)(RING / 2 + 1), false},
        {0x7FFFFFFF, false},
    };
    Start();
    u32 n = 0;
    for (const auto& c : cases) {
        const auto name =
            File("r" + std::to_string(n++) + ".pcm", WithTrims(TestAudio(8000, 1, WAVE_DATA, 300000), 0, c.trailing));
        LogLines().clear();
        device.Take();
        HSound handle = SndPlay(name.c_str(), 0);
        Frames(2);
        EXPECT_EQ(Plays(), c.plays ? 1u : 0u) << c.trailing;
        EXPECT_EQ(Logged("not played: its trailing trim of " + std::to_string(c.trailing) + " samples is longer"),
                  !c.plays)
            << c.trailing;
        HandleClose(handle);
        Frames(2);
    }
}

TEST_F(SndStreamTest, LoopingStreamsLoseTheTrimsOfEveryPass) {
    const auto music = [](i32 leading, i32 trailing) {
        return WithTrims(TestAudio(8000, 1, WAVE_DATA, 3000), leading, trailing);
    };
    Start();
    SndPlayInfo info;
    info.flags = (u32)SND_FLAG_LOOPING | (u32)SND_TYPE_MUSIC;
    // 3000 bytes are far below the streaming limit, yet music goes through a ring here. The trims
    // of 100 and 200 samples leave bytes 200 to 2600, so a pass is 2400 bytes long.
    HMusic loop = SndMusicPlay(File("loop.pcm", music(100, 200)).c_str(), info);
    Frames(2);
    ASSERT_EQ(device.streamed.size(), RING);
    const std::vector<u8> pass = PcmThenSilence(200, 2600, 2400);
    // Passes follow each other without a gap or any trimmed sample in between. The last one may be
    // cut off by the end of the ring, so only the part that fits is compared.
    for (u32 at = 0; at < RING; at += (u32)pass.size()) {
        const u32 n = std::min<u32>((u32)pass.size(), RING - at);
        ASSERT_TRUE(std::equal(pass.begin(), pass.begin() + n, device.streamed.begin() + at)) << at;
    }
    HandleClose(loop);
    SndMusicDeleteAll();
    Frames(2);

    // Trims that leave nothing: silence, said once, and the loop does not spin.
    device.streamed.clear();
    LogLines().clear();
    // 1000 + 600 samples are 3200 bytes, more than the 3000 there are, so a pass yields nothing.
    // Starting over until the ring is full would not finish; the ring gets silence instead, and
    // the count below shows that later passes do not log again.
    loop = SndMusicPlay(File("empty.pcm", music(1000, 600)).c_str(), info);
    Frames(4);
    EXPECT_TRUE(device.streamed == std::vector<u8>(RING, 0));
    EXPECT_EQ(std::count_if(LogLines().begin(), LogLines().end(),
                            [](const std::string& line) { return line.find("plays nothing") != std::string::npos; }),
              1);
    HandleClose(loop);
}

TEST_F(SndTest, BadAudioGivesNoSound) {
    const auto name = File("bad.pcm", std::vector<u8>(100, 0x55));
    Start();
    HSound handle = SndPlay(name.c_str(), 0);
    Frames(2);
    // The play call gives a handle before the data is read, so bad data shows up as a sound that
    // is no longer active.
    EXPECT_FALSE(SndIsActive(handle));
    EXPECT_EQ(Plays(), 0u);
    HandleClose(handle);
}

// --- room acoustics ----------------------------------------------------------

TEST_F(SndTest, EnvironmentsBlendByVolume) {
    SndLoadEnvironments(File("env.ini", ProfileText("[hall]\nRoomEffect = -500\nDecayTime = 50\nReverbPan = 0.5, -2, 0\n"
                                                    "[cave]\nRoomEffect = -200\nReflections = 900\n"))
                            .c_str());
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 8000));
    Start();
    ASSERT_EQ(SndGetEnvironmentCount(), 2u);
    HSound hall = SndPlay(name.c_str(), SND_FLAG_LOOPING);
    HSound cave = SndPlay(name.c_str(), SND_FLAG_LOOPING);
    // The weight of a preset follows the volume of its sound. At 0 the cave adds nothing, so the
    // result is the hall alone: its room effect of -500, and the default reflections instead of
    // the cave's 900.
    SndSetVolume(cave, 0.0f);
    SndAddEnvironmentSound(SndHandleGetSound(hall), 0);
    SndAddEnvironmentSound(SndHandleGetSound(cave), 1);
    // Presets are numbered from 0 in the order of the file, so 0 and 1 exist here.
    SndAddEnvironmentSound(SndHandleGetSound(cave), 7);  // past the presets: ignored
    EXPECT_TRUE(Logged("environment preset 7"));
    Frame();
    const SndEnvironment& env = device.environment;
    EXPECT_EQ(env.roomEffect, -500);
    EXPECT_EQ(env.reflections, SND_ENVIRONMENT_DEFAULT.reflections);
    // Values outside their range are brought to its edge: a decay time of 50 becomes 20.1 and a
    // pan of -2 becomes -1. The echo time is not in the file and keeps its default.
    EXPECT_NEAR(env.decayTime, 20.1f, 1e-3f);  // clamped
    EXPECT_NEAR(env.reverbPan[0], 0.5f, 1e-3f);
    EXPECT_NEAR(env.reverbPan[1], -1.0f, 1e-3f);
    EXPECT_NEAR(env.echoTime, SND_ENVIRONMENT_DEFAULT.echoTime, 1e-3f);
    HandleClose(hall);
    HandleClose(cave);
}

TEST_F(SndTest, UnreadableEnvironmentFileIsLogged) {
    SndLoadEnvironments(u"SndTestFiles/none.ini");
    EXPECT_TRUE(Logged("Sound: Failed to load eax init file SndTestFiles/none.ini"));
    EXPECT_EQ(SndGetEnvironmentCount(), 0u);
}

u32 s_rays;
// Reports every line as blocked halfway. The query is a plain function, so its count lives in a
// variable outside it.
u32 CountRay(const Vec3*, const Vec3*, u32, float* fraction, float) {
    ++s_rays;
    *fraction = 0.5f;
    return 1;
}

TEST_F(SndTest, OcclusionRaysOnlyFromQuality3) {
    SndLoadCategories(File("c.ini", ProfileText("[default]\nMinSounds = 8\nMaxSounds = 8\nEffects = -300\n")).c_str());
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 8000));
    SndSetLineOfSight(CountRay);
    // Below quality 3 no line of sight is asked for. At 3 the five sounds are all due, but one
    // update asks for three of them, so the cost of a frame stays bounded.
    const struct {
        i32 quality;
        u32 rays;
    } cases[] = {{2, 0}, {3, 3}};
    for (const auto& c : cases) {
        SndSetQuality(c.quality);
        Start();
        std::vector<HSound> handles;
        for (u32 i = 0; i < 5; ++i) {
            const Vec3 at = {1000.0f + (float)i, 0, 0};
            handles.push_back(SndPlay3d(name.c_str(), SND_FLAG_LOOPING, &at, 0));
        }
        Frame();
        TimeContextAdvance(2100);  // every sound is due for a check
        // Set after the frame that started the sounds, so rays cast during the start are not
        // counted.
        s_rays = 0;
        Frame();
        EXPECT_EQ(s_rays, c.rays) << c.quality;  // at most 3 in one update
        // The room value comes from the category's Effects and is the same at both qualities, with
        // or without rays.
        EXPECT_EQ(device.soundEnvironment.room, -300);
        for (HSound handle : handles)
            HandleClose(handle);
        SndShutdown();
        SndLoadCategories(File("c.ini", ProfileText("[default]\nMinSounds = 8\nMaxSounds = 8\nEffects = -300\n")).c_str());
    }
    // The query is shared by the whole engine, so it is taken out again before another test could
    // call it.
    SndSetLineOfSight(nullptr);
}

}  // namespace
}  // namespace snd_test

namespace snd_test {
namespace {

TEST_F(SndTest, RealDecodeThreadStartsAndStops) {
    // The other tests run the decode passes themselves; this one lets Start create the thread.
    // Manual mode has to be restored at the end, or later tests would race with a real thread.
    SndThreadSetManual(false);
    Start();
    EXPECT_TRUE(SndThreadIsRunning());
    SndShutdown();
    // The shutdown does not return before the thread is gone.
    EXPECT_FALSE(SndThreadIsRunning());
    SndThreadSetManual(true);
}

}  // namespace
}  // namespace snd_test

namespace snd_test {
namespace {

// The map hands its query over while a map exists and takes it back after.
TEST_F(SndTest, MapLineOfSightOccludes) {
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 8000));
    // A blocked line occludes at a fraction of 0.5 but not at 0.8, where the obstacle is close to
    // the far end. Without a map no query is registered, so the blocked setting of the last row
    // has no effect and no call is made.
    const struct {
        u32 created;
        u32 blocked;
        float fraction;
        bool occluded;
    } cases[] = {{1, 1, 0.5f, true}, {1, 1, 0.8f, false}, {1, 0, 1.0f, false}, {0, 1, 0.5f, false}};
    for (const auto& c : cases) {
        // The fake map and its call list outlive a round, so both are reset before the values of
        // this row go in.
        FakeMapGet() = {};
        FakeMapGet().created = c.created;
        FakeMapGet().sightBlocked = c.blocked;
        FakeMapGet().sightFraction = c.fraction;
        FakeCalls().clear();
        SndSetLineOfSight(c.created ? MapQueryLineOfSight : nullptr);
        SndSetQuality(3);
        Start();
        const Vec3 at = {1000, 0, 0};
        HSound handle = SndPlay3d(name.c_str(), SND_FLAG_LOOPING, &at, 0);
        // Starts the sound without moving the clock. The 100 ms after it and the three frames of
        // 100 ms give the check time to come due, and exactly one query is expected in all of it.
        Frame(0);
        TimeContextAdvance(100);
        Frames(3, 100);
        EXPECT_EQ(FakeCalls().size(), c.created ? 1u : 0u);
        if (c.created) {
            // Fixes the direction of the query as well as its flags: from the listener's side to
            // the sound, not the other way round.
            EXPECT_EQ(FakeCalls()[0], "MapQueryLineOfSight 0,0,-120 -> 1000,0,0 flags 0x1c");
        }
        EXPECT_EQ(device.soundEnvironment.occlusion < 0, c.occluded) << c.fraction;
        HandleClose(handle);
        SndShutdown();
    }
    // Without this, later tests would go on asking the fake map.
    SndSetLineOfSight(nullptr);
}

}  // namespace
}  // namespace snd_test
