// The audio kit's device on the scripted kit: its start (driver matching,
// speaker modes, mixing buffers, outputs), the modes and records of its
// sounds, how it plays them, and the sharing of one kit sound by copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Base/Rtl/RtlMath.h"
#include "Fakes/FakeFmod.h"
#include "Base/Services/SvcTestLog.h"
#include "Engine/Sound/SndFmodDev.h"
#include "SndKitTestCore.h"

namespace {

// The rates agree with each other: 22050 samples a second at 2 bytes per block make 44100 bytes a
// second. The pitch test multiplies this 22050.
constexpr SndFormat MONO_22K = {SND_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};

// The device is one object reached through SndGetFmodDevice, so what a test leaves in it is met by
// the next. The table tests therefore call SetUp again for each case and, where a start succeeded,
// shut the device down before the following one.
class SndFmodDevTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Replacing the whole fake drops scripted errors, recorded calls, sounds and channels.
        // Cases have to script the fakes after this, or their values are lost.
        FakeFmodGet() = {};
        SndKitTestCoreGet() = {};
        // Both entries differ only in name, so the second matches the primary and becomes the real
        // device.
        FakeFmodGet().drivers = {{"Primary Sound Driver", 0x100, 100, 48000, 2}, {"Card", 0x100, 100, 48000, 2}};
        // The limit and the output option are held by the device and not by the fakes, so
        // resetting the fakes does not undo what an earlier case chose.
        m_device->SetMaxEaxLevel(3);
        m_device->SetOutputOption(0);
    }
    // Runs also after a failed start and after a test that has already shut the device down, so
    // Shutdown has to accept both.
    void TearDown() override { m_device->Shutdown(); }

    bool Start() {
        const bool started = m_device->Initialize() != 0;
        // The 3D settings go to a running kit only, which is why they follow a successful start.
        if (started)
            m_device->Set3dSettings(1.0f, 0.15f, 15.0f, 600.0f);
        return started;
    }
    // The filler byte 7 tells copied data from the zeros of a stream. The vector ends with this
    // call, so later checks read the bytes the kit holds.
    SndDeviceSound* Make(u32 flags, u32 bytes = 64) {
        std::vector<u8> pcm(bytes, 7);
        return m_device->CreateSound(flags, MONO_22K, bytes, pcm.data());
    }
    // Needs at least one successful play since the last reset, as back() on an empty list is
    // undefined. The fake keeps ownership of the channel.
    FmodChannel* LastChannel() { return FakeFmodGet().channels.back().get(); }

    CSoundDevice* m_device = SndGetFmodDevice();
};

TEST_F(SndFmodDevTest, StartFailsCleanlyWithoutKitOrWindow) {
    SvcLogCapture log;
    FakeFmodGet().results["FmodSystemCreate"] = FMOD_ERR_NOT_AVAILABLE;
    EXPECT_EQ(m_device->Initialize(), 0);
    EXPECT_EQ(log.Count(u"Unable to initialize FMod.", LOG_ERROR), 1u);
    EXPECT_EQ(log.Total(), 1u);

    // The settings that follow a start do not reach a kit that is not there.
    m_device->Set3dSettings(1.0f, 0.15f, 15.0f, 600.0f);
    EXPECT_TRUE(FakeFmodCalls("FmodSystemSet3dSettings").empty());

    // SetUp would bring the window back, so only the kit is reset here. That removes the scripted
    // create error and leaves the missing window as the sole cause of failure.
    SndKitTestCoreGet().window = nullptr;
    FakeFmodGet() = {};
    EXPECT_EQ(m_device->Initialize(), 0);
    // Without a window the start gives up before its first kit call.
    EXPECT_TRUE(FakeFmodGet().calls.empty());
    // The same capture is still open, so this counts the message of both failed starts.
    EXPECT_EQ(log.Count(u"Unable to initialize FMod.", LOG_ERROR), 2u);
}

TEST_F(SndFmodDevTest, EveryRefusedStartStepFailsAndReleasesTheKit) {
    for (const char* step :
         {"FmodSystemSetSoftwareChannels", "FmodSystemGetDriverCaps", "FmodSystemInit", "FmodSystemGetHardwareChannels"}) {
        SCOPED_TRACE(step);
        // Clears the error scripted for the previous step, so exactly one step fails in each
        // round.
        SetUp();
        SvcLogCapture log;
        FakeFmodGet().results[step] = FMOD_ERR_FAILED;
        EXPECT_EQ(m_device->Initialize(), 0);
        EXPECT_EQ(log.Count(u"Unable to initialize FMod.", LOG_ERROR), 1u);
        // These steps come after the kit system has been created, so a failing start has to
        // release it again.
        EXPECT_FALSE(FakeFmodGet().created);
    }
}

TEST_F(SndFmodDevTest, TheRealDeviceIsTheFirstDriverMatchingThePrimary) {
    struct Case {
        const char* name;
        std::vector<FakeFmodDriver> drivers;
        i32 maxEax;
        const char* device;
        i32 eaxInUse;
    };
    // In the first case "Other" drops out because it reports 44100 where the primary has 48000;
    // "Card" and "Later" both match and the earlier wins. The EAX level is the lower of card and
    // limit: 4 with limit 3 gives 3, 4 with limit 5 stays 4. Without a primary the comparison is
    // against zeros, which only the "Null" driver meets. A primary never counts as its own match.
    const std::vector<Case> cases = {
        {"eax 4 card, in use up to the limit",
         {{"Primary Sound Driver", 0x400, 100, 48000, 5}, {"Other", 0x400, 100, 44100, 5}, {"Card", 0x400, 100, 48000, 5},
          {"Later", 0x400, 100, 48000, 5}},
         3, "Card", 3},
        {"eax 4 card, higher limit", {{"Primary Sound Driver", 0x600, 8000, 48000, 2}, {"Card", 0x600, 8000, 48000, 2}},
         5, "Card", 4},
        {"eax 2 card", {{"Primary Sound Driver", 0x102, 0, 0, 2}, {"Card", 0x102, 0, 0, 2}}, 5, "Card", 2},
        {"no primary, a driver reporting nothing matches", {{"Null", 0, 0, 0, 2}}, 3, "Null", 0},
        {"no primary, a real driver does not", {{"Card", 0x100, 100, 48000, 2}}, 3, "Unknown Device", 0},
        {"primary alone", {{"Primary Sound Driver", 0x100, 100, 48000, 2}}, 3, "Unknown Device", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        FakeFmodGet().drivers = c.drivers;
        m_device->SetMaxEaxLevel(c.maxEax);
        ASSERT_TRUE(Start());
        EXPECT_STREQ(m_device->GetDeviceName(), c.device);
        EXPECT_STREQ(m_device->GetVendorName(), "Unknown Vendor");
        EXPECT_EQ(m_device->GetEaxLevel(), c.eaxInUse);
        m_device->Shutdown();
    }
}

TEST_F(SndFmodDevTest, SpeakerModesAndTheStereoOption) {
    struct Case {
        i32 controlPanel;
        i32 forceStereo;
        i32 speakerMode;  // reported
        i32 kitMode;      // set on the kit
    };
    // The stereo option changes only what the kit is told: the last case still reports 4 for 7.1
    // speakers but sets kit mode 2.
    const Case cases[] = {
        {FMOD_SPEAKER_MODE_STEREO, 0, 0, 2}, {FMOD_SPEAKER_MODE_QUAD, 0, 0, 3},   {FMOD_SPEAKER_MODE_SURROUND, 0, 2, 4},
        {FMOD_SPEAKER_MODE_5POINT1, 0, 3, 5}, {FMOD_SPEAKER_MODE_7POINT1, 0, 4, 6}, {FMOD_SPEAKER_MODE_7POINT1, 1, 4, 2},
    };
    for (const Case& c : cases) {
        // Adds the option as a last digit, so the two 7.1 cases have different traces.
        SCOPED_TRACE(c.controlPanel * 10 + c.forceStereo);
        SetUp();
        FakeFmodGet().drivers[0].speakerMode = c.controlPanel;
        m_device->SetOutputOption(c.forceStereo);
        ASSERT_TRUE(Start());
        EXPECT_EQ(m_device->GetSpeakerMode(), c.speakerMode);
        EXPECT_EQ(FakeFmodGet().speakerMode, c.kitMode);
        m_device->Shutdown();
    }
}

TEST_F(SndFmodDevTest, MixingBuffersAndOutputs) {
    struct Case {
        const char* name;
        u32 caps;
        i32 fastbuf, winmm, asio, quality;
        i32 buffers, output;
    };
    // Quality 0 and 1 give 8 buffers, 2 gives 6 and 3 gives 4. Fast buffers lower quality 0 from 8
    // to 4. An emulated driver or WinMM forces 10 and overrides fast buffers, and WinMM also beats
    // ASIO. ASIO alone keeps the count of its quality, here 6.
    const Case cases[] = {
        {"quality 0", 0, 0, 0, 0, 0, 8, -1},
        {"quality 1", 0, 0, 0, 0, 1, 8, -1},
        {"quality 2", 0, 0, 0, 0, 2, 6, -1},
        {"quality 3", 0, 0, 0, 0, 3, 4, -1},
        {"fast buffers", 0, 1, 0, 0, 0, 4, -1},
        {"emulated driver", FMOD_CAPS_EMULATED, 1, 0, 0, 4, 10, -1},
        {"winmm over fast buffers", 0, 1, 1, 0, 4, 10, FMOD_OUTPUT_WINMM},
        {"winmm over asio", 0, 0, 1, 1, 0, 10, FMOD_OUTPUT_WINMM},
        {"asio", 0, 0, 0, 1, 2, 6, FMOD_OUTPUT_ASIO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A lone primary is enough to start, and its caps decide whether the driver counts as
        // emulated.
        FakeFmodGet().drivers = {{"Primary Sound Driver", c.caps, 0, 0, 2}};
        SndKitTestCoreGet().quality = c.quality;
        SndKitTestCoreGet().vars = {{SND_VAR_FAST_BUFFER, c.fastbuf}, {SND_VAR_WINMM, c.winmm}, {SND_VAR_ASIO, c.asio}};
        ASSERT_TRUE(Start());
        EXPECT_EQ(FakeFmodGet().dspSamples, 1024u);
        EXPECT_EQ(FakeFmodGet().dspBuffers, c.buffers);
        EXPECT_EQ(FakeFmodGet().output, c.output);
        EXPECT_EQ(FakeFmodGet().softwareChannels, 128);
        EXPECT_EQ(FakeFmodGet().initChannels, 128);
        m_device->Shutdown();
    }
}

TEST_F(SndFmodDevTest, StartReadsChannelsAndDescribesTheDriverOnce) {
    FakeFmodGet().hardware2d = 16;
    FakeFmodGet().hardware3d = 32;
    ASSERT_TRUE(Start());
    EXPECT_EQ(m_device->GetMaxChannels(), 16u);
    EXPECT_EQ(m_device->GetMax3dChannels(), 32u);
    EXPECT_FALSE(m_device->HasFailed());
    EXPECT_EQ(m_device->GetSoundCount(), 0u);
    // Only three values reach the kit here. The distance settings, 0.15, 15 and 600, are applied
    // to each 3D channel when it plays.
    EXPECT_EQ(FakeFmodCalls("FmodSystemSet3dSettings"), std::vector<std::string>{"FmodSystemSet3dSettings 1 0.0254 1"});
    m_device->Shutdown();

    // The description went out with this process's first start.
    FakeFmodGet().calls.clear();
    // The calls were cleared after the shutdown, so the list holds this second start alone.
    ASSERT_TRUE(Start());
    const auto& calls = FakeFmodGet().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "FmodSystemGetDriver"), 0);
}

TEST_F(SndFmodDevTest, SoundModesAndTheirRecord) {
    struct Case {
        u32 flags;
        u32 mode;
    };
    // Looping replaces the lowest bit 1 with 2. For 3D the sum is real addition: 0x1849 + 0x80008
    // is 0x81851, where the 8 already set carries into 0x10, so one bit is swapped for another and
    // an "or" would give a different mode. Pan and pitch leave the mode alone.
    const Case cases[] = {
        {0, 0x1849},
        {SND_FLAG_LOOPING, 0x184A},
        {SND_FLAG_LOOP_TIMED, 0x184A},
        {SND_FLAG_3D, 0x1849 + 0x80008},
        {SND_FLAG_3D | SND_FLAG_LOOPING, 0x184A + 0x80008},
        {SND_FLAG_PAN | SND_FLAG_PITCH, 0x1849},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        SndDeviceSound* sound = Make(c.flags, 40);
        ASSERT_NE(sound, nullptr);
        const FmodSound& kit = *FakeFmodGet().sounds.back();
        EXPECT_EQ(kit.mode, c.mode);
        EXPECT_EQ(kit.info.size, 108);
        EXPECT_EQ(kit.info.length, 40u);
        EXPECT_EQ(kit.info.channels, 1);
        EXPECT_EQ(kit.info.defaultFrequency, 22050);
        EXPECT_EQ(kit.info.format, FMOD_SOUND_FORMAT_PCM16);
        EXPECT_EQ(kit.data, std::vector<u8>(40, 7));
        m_device->Release(sound);
    }
}

TEST_F(SndFmodDevTest, StreamsComeFromTheZeroBufferAndAreBounded) {
    ASSERT_TRUE(Start());
    SvcLogCapture log;
    SndDeviceSound* stream =
        m_device->CreateSound(SND_FLAG_STREAMING, MONO_22K, SND_FMOD_STREAM_BYTES_MAX, nullptr);
    ASSERT_NE(stream, nullptr);
    // A stream gets the looping mode although no loop flag was passed, since its buffer is used as
    // a ring.
    EXPECT_EQ(FakeFmodGet().sounds.back()->mode, 0x184Au);
    EXPECT_EQ(FakeFmodGet().sounds.back()->data, std::vector<u8>(SND_FMOD_STREAM_BYTES_MAX, 0));

    // A ring written to and released leaves the next stream silent.
    void *part1 = nullptr, *part2 = nullptr;
    u32 bytes1 = 0, bytes2 = 0;
    // The range wraps: 4 bytes remain before the end of the ring, and the other 8 start again at
    // its first byte, which is why part2 equals the start of the data.
    ASSERT_TRUE(m_device->Lock(stream, SND_FMOD_STREAM_BYTES_MAX - 4, 12, &part1, &bytes1, &part2, &bytes2));
    EXPECT_EQ(bytes1, 4u);
    EXPECT_EQ(bytes2, 8u);
    EXPECT_EQ(part2, FakeFmodGet().sounds.back()->data.data());
    m_device->Unlock(stream, part1, bytes1, part2, bytes2, 12);
    EXPECT_EQ(FakeFmodCalls("FmodSoundUnlock"), std::vector<std::string>{"FmodSoundUnlock 4 8"});
    m_device->Release(stream);
    SndDeviceSound* next = m_device->CreateSound(SND_FLAG_STREAMING, MONO_22K, 16, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(FakeFmodGet().sounds.back()->data, std::vector<u8>(16, 0));
    m_device->Release(next);

    const size_t made = FakeFmodGet().sounds.size();
    // One byte over the bound is refused before the kit is asked, so the number of kit sounds does
    // not change.
    EXPECT_EQ(m_device->CreateSound(SND_FLAG_STREAMING, MONO_22K, SND_FMOD_STREAM_BYTES_MAX + 1, nullptr), nullptr);
    EXPECT_EQ(FakeFmodGet().sounds.size(), made);
    EXPECT_EQ(log.Count(u"1411201", LOG_ERROR), 1u);

    FakeFmodGet().results["FmodSystemCreateSound"] = FMOD_ERR_FAILED;
    EXPECT_EQ(Make(0), nullptr);
}

TEST_F(SndFmodDevTest, PlaySetsTheChannelUpBeforeUnpausing) {
    ASSERT_TRUE(Start());
    struct Case {
        const char* name;
        u32 flags;
        i32 volume;
        float expectVolume;
        i32 loopCount;
    };
    // Volumes are hundredths of a decibel, limited to -10000 to 0 and turned into a factor by
    // 10^(v / 2000): -2000 gives 0.1, -20000 is held at -10000 and gives 0.00001, and 300 is held
    // at 0 and gives 1. Looping sounds and streams repeat forever.
    const Case cases[] = {
        {"above full volume", 0, 300, 1.0f, FAKE_FMOD_DEFAULT_LOOP_COUNT},
        {"below silence", SND_FLAG_LOOPING, -20000, 1e-5f, FMOD_LOOP_COUNT_FOREVER},
        {"a tenth", SND_FLAG_STREAMING, -2000, 0.1f, FMOD_LOOP_COUNT_FOREVER},
        {"timed loop keeps the kit's count", SND_FLAG_LOOP_TIMED, 0, 1.0f, FAKE_FMOD_DEFAULT_LOOP_COUNT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SndDeviceSound* sound = Make(c.flags);
        SndPlayInfo info;
        info.flags = c.flags;
        info.finalVolume = c.volume;
        FakeFmodGet().calls.clear();
        m_device->Play(info, MONO_22K, sound);
        const FmodChannel& channel = *LastChannel();
        // The tolerance scales with the expected value; a fixed 0.0001 would also accept plain
        // silence for 0.00001.
        EXPECT_NEAR(channel.volume, c.expectVolume, c.expectVolume * 1e-4f);
        EXPECT_EQ(channel.loopCount, c.loopCount);
        EXPECT_FALSE(channel.paused);
        // The channel starts paused (the final 1) and is unpaused as the very last call, so
        // nothing is heard with the kit's default volume or loop count.
        EXPECT_EQ(FakeFmodGet().calls.front(), "FmodSystemPlaySound -1 1");
        EXPECT_EQ(FakeFmodGet().calls.back(), "FmodChannelSetPaused 0");
        m_device->Release(sound);
    }
}

TEST_F(SndFmodDevTest, PlayPlacesPansAndPitches) {
    ASSERT_TRUE(Start());
    // The second and third values are factors on a sound's distance and the fourth is the distance
    // used when a sound names none: 100 * 0.5 gives the minimum 50, 100 * 4 the maximum 400.
    m_device->Set3dSettings(2.0f, 0.5f, 4.0f, 100.0f);
    SndDeviceSound* sound = Make(SND_FLAG_3D);
    SndPlayInfo info;
    info.flags = SND_FLAG_3D | SND_FLAG_PAN | SND_FLAG_PITCH;
    info.pan = -0.25f;
    info.pitch = 1.5f;
    info.position = {1, 2, 3};
    m_device->Play(info, MONO_22K, sound);
    FmodChannel* channel = LastChannel();
    EXPECT_EQ(channel->pan, -0.25f);
    // 22050 * 1.5, the format's rate times the pitch.
    EXPECT_EQ(channel->frequency, 33075.0f);
    EXPECT_EQ(channel->minDistance, 50.0f);
    EXPECT_EQ(channel->maxDistance, 400.0f);
    EXPECT_EQ(channel->position.z, 3.0f);
    EXPECT_EQ(FakeFmodGet().rolloffScale, 2.0f);

    // The flags decide which fields count. Pan and pitch stay filled in but are now ignored, while
    // the sound's own distance 10 replaces the default 100, giving 5 and 40.
    info.flags = SND_FLAG_3D | SND_FLAG_MIN_DISTANCE;
    info.distance = 10;
    m_device->Play(info, MONO_22K, sound);
    EXPECT_EQ(LastChannel()->minDistance, 5.0f);
    EXPECT_EQ(LastChannel()->maxDistance, 40.0f);
    EXPECT_EQ(LastChannel()->frequency, 0.0f);  // no pitch asked

    // Later changes go to the channel of the last play.
    m_device->SetPosition(sound, {4, 5, 6});
    m_device->SetPan(sound, 1);
    m_device->SetFrequency(sound, 11025);
    m_device->EndPlayback(sound);
    EXPECT_EQ(LastChannel()->position.x, 4.0f);
    EXPECT_EQ(LastChannel()->pan, 1.0f);
    EXPECT_EQ(LastChannel()->frequency, 11025.0f);
    // Ending playback only takes the repeats away; the current pass runs on, so the sound still
    // reports playing.
    EXPECT_EQ(LastChannel()->loopCount, 0);
    EXPECT_TRUE(m_device->IsPlaying(sound));
    LastChannel()->playPosition = 96;
    u32 position = 0;
    EXPECT_TRUE(m_device->GetPlayPosition(sound, &position));
    EXPECT_EQ(position, 96u);

    m_device->UpdateListener({1, 2, 3}, {0, 1, 0});
    EXPECT_EQ(FakeFmodGet().listener[0].y, 2.0f);
    EXPECT_EQ(FakeFmodGet().listener[2].y, 1.0f);
    // The caller passes position and facing only. The up vector is worked out by the device, and
    // facing along +y yields a z of -1.
    EXPECT_EQ(FakeFmodGet().listener[3].z, -1.0f);
    m_device->Update();
    EXPECT_EQ(FakeFmodGet().updates, 1u);
    m_device->Release(sound);
}

TEST_F(SndFmodDevTest, AFailedPlayLeavesNoChannel) {
    ASSERT_TRUE(Start());
    SndDeviceSound* sound = Make(0);
    FakeFmodGet().results["FmodSystemPlaySound"] = FMOD_ERR_FAILED;
    m_device->Play(SndPlayInfo{}, MONO_22K, sound);
    u32 position = 5;
    // With no channel from the failed play there is no position to report, and the release below
    // has to cope with that too.
    EXPECT_FALSE(m_device->GetPlayPosition(sound, &position));
    EXPECT_TRUE(FakeFmodGet().channels.empty());
    m_device->Release(sound);
}

TEST_F(SndFmodDevTest, CopiesShareOneKitSoundUntilTheLastGoes) {
    ASSERT_TRUE(Start());
    SndDeviceSound* original = Make(0);
    SndDeviceSound* copy = m_device->DuplicateSound(original);
    ASSERT_NE(copy, original);
    EXPECT_EQ(FakeFmodGet().sounds.size(), 1u);
    // The fake keeps released sounds in its list, so this reference can still be read after the
    // last release.
    const FmodSound& kit = *FakeFmodGet().sounds[0];

    u32 position = 1;
    EXPECT_FALSE(m_device->GetPlayPosition(copy, &position));  // never played
    m_device->Play(SndPlayInfo{}, MONO_22K, copy);
    FmodChannel* channel = LastChannel();

    // The original now has two references and needs both releases to go. The copy is a separate
    // handle with its own count, and it alone then keeps the kit sound alive.
    m_device->AddRef(original);
    m_device->Release(original);
    m_device->Release(original);
    EXPECT_FALSE(kit.released);
    EXPECT_FALSE(channel->stopped);
    m_device->Release(copy);
    EXPECT_TRUE(kit.released);
    EXPECT_TRUE(channel->stopped);  // a handle that goes stops its channel
}

}  // namespace
