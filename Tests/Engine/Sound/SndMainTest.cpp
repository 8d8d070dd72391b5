// The sound system: volumes, quality, listener, load scale, start-up and
// failures; the null and mute devices and the registry of device kinds.
#include "Engine/Sound/OpenAL/OpenAL.h"
#include "Engine/Sound/SndDsDev.h"
#include "Engine/Sound/SndFmodDev.h"
#include "SndFixture.h"

namespace snd_test {
namespace {

TEST(SndVolume, LinearToMillibels) {
    const struct {
        float linear;
        i32 millibels;
    } cases[] = {
        {1.0f, 0}, {0.8f, -193}, {0.5f, -602}, {0.1f, -2000}, {0.01f, -4000}, {0.0099f, -10000}, {0.0f, -10000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SndLinearToMb(c.linear), c.millibels) << c.linear;
}

// Volumes outside 0 to 1 are clamped. 0.005 lies in range yet reads back as 0, in line with the
// table above, where 0.0099 is already at the floor.
TEST_F(SndTest, TypeVolumesClampAndReadBack) {
    const struct {
        float set;
        float read;
    } cases[] = {{0.8f, 0.8f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {-1.0f, 0.0f}, {0.005f, 0.0f}};
    for (const auto& c : cases) {
        SndSetTypeVolume(SND_TYPE_EFFECT, c.set);
        EXPECT_NEAR(SndGetTypeVolume(SND_TYPE_EFFECT), c.read, 0.001f) << c.set;
    }
}

// Each step up allows more sounds and updates more often. Levels out of range take the nearest
// end: 7 acts as 4 and -1 as 0.
TEST_F(SndTest, QualityPresetsAndMaxSounds) {
    Start();
    const struct {
        i32 set;
        i32 quality;
        u32 maxSounds;
        u32 updatePeriod;
    } cases[] = {
        {0, 0, 28, 80}, {1, 1, 36, 60}, {2, 2, 44, 40}, {3, 3, 60, 30}, {4, 4, 92, 20}, {7, 4, 92, 20}, {-1, 0, 28, 80},
    };
    for (const auto& c : cases) {
        SndSetQuality(c.set);
        EXPECT_EQ(SndGetQuality(), c.quality) << c.set;
        EXPECT_EQ(SndGetMaxSounds(), c.maxSounds) << c.set;
        EXPECT_EQ(SndGetUpdatePeriod(), c.updatePeriod) << c.set;
    }
}

// A change counts once the squared move passes 576, which is 24 units, or the cosine of the turn
// falls below 0.9781, about 12 degrees. The first case stays under both limits at once and leaves
// the listener where it was.
TEST_F(SndTest, ListenerKeepsSmallMovesAndTurns) {
    Start();
    const Vec3 origin = {0, 0, 0}, ahead = {0, 1, 0};
    const float turn5 = 5 * 3.14159265f / 180, turn15 = 15 * 3.14159265f / 180;
    const struct {
        Vec3 position;
        Vec3 forward;
        bool taken;
    } cases[] = {
        {{20, 0, 0}, {std::sin(turn5), std::cos(turn5), 0}, false},  // 400 < 576 and cos 5 > 0.9781
        {{30, 0, 0}, {0, 1, 0}, true},                                // 900 > 576
        {{0, 0, 0}, {std::sin(turn15), std::cos(turn15), 0}, true},  // cos 15 < 0.9781
    };
    for (const auto& c : cases) {
        // Puts the listener back at the origin for each case. After the second case this is itself
        // a move of 30 units, 900 against 576, so it is taken.
        SndSetListener(&origin, &ahead);
        const Vec3 start = SndGetListenerPosition();
        ASSERT_EQ(start.x, 0);
        SndSetListener(&c.position, &c.forward);
        EXPECT_EQ(SndGetListenerPosition().x, c.taken ? c.position.x : 0) << c.position.x;
    }
}

TEST_F(SndTest, ElapsedIsCappedAt200ms) {
    Start();
    Frame(20);
    // With the 20 ms that Frame added after its update, 1,000 ms lie between the two updates, and
    // only 200 of them count.
    TimeContextAdvance(980);
    SndUpdate();
    EXPECT_EQ(SndGetElapsed(), 200u);
}

TEST_F(SndTest, LoadScaleFallsUnderLoadAndRisesSlowly) {
    const auto loop = File("loop.pcm", TestAudio(8000, 1, WAVE_SILENCE, 1600));
    // Raises the default category's limits to 100, above the 44 sounds of quality 2, so that the
    // overall maximum is what the test reaches.
    SndLoadCategories(File("cat.ini", ProfileText("[default]\nMinSounds = 100\nMaxSounds = 100\n")).c_str());
    Start();
    std::vector<HSound> handles;
    // Fills every slot. Each file lasts only 0.1 s, 1,600 bytes at 16,000 a second, so looping is
    // what keeps the layer full through the updates below.
    for (u32 i = 0; i < SndGetMaxSounds(); ++i)
        handles.push_back(SndPlay(loop.c_str(), SND_FLAG_LOOPING));
    Frame(20);  // the first update counts no time
    EXPECT_EQ(SndGetStat(SND_STAT_SOUNDS), SndGetMaxSounds());
    Frame(20);
    // At full load the scale falls by 0.5 per second: 20 ms take 0.01 and leave 0.99. The capped
    // 200 ms below then take 0.1 and leave 0.89.
    EXPECT_FLOAT_EQ(SndGetLoadScale(), 1.0f - 0.5f * 0.02f);
    TimeContextAdvance(1000);  // counts as 200 ms
    SndUpdate();
    EXPECT_NEAR(SndGetLoadScale(), 0.99f - 0.5f * 0.2f, 1e-5f);
    for (HSound handle : handles)
        HandleClose(handle);
    Frame(20);
    const float low = SndGetLoadScale();
    // The recovery is far slower than the fall, 0.03 per second. 1,020 ms have passed since the
    // last update, again counted as 200, so the scale gains 0.006.
    TimeContextAdvance(1000);
    SndUpdate();
    EXPECT_NEAR(SndGetLoadScale(), low + 0.03f * 0.2f, 1e-5f);
}

// Without a device SndPlay still returns a handle that must be closed, but its sound is never
// active. Only SND_FLAG_NO_HANDLE gives null. The recording device gets no call after start-up.
TEST_F(SndTest, NosoundStartsNothing) {
    const auto name = Second("a.pcm");
    SndSetDeviceChoice(SND_DEVICE_NONE);
    Start();
    EXPECT_TRUE(SndIsNullDevice());
    EXPECT_FALSE(SndThreadIsRunning());
    HSound handle = SndPlay(name.c_str(), 0);
    ASSERT_TRUE(handle);
    EXPECT_FALSE(SndIsActive(handle));
    EXPECT_EQ(SndPlay(name.c_str(), SND_FLAG_NO_HANDLE), nullptr);
    HandleClose(handle);
    EXPECT_TRUE(device.log.empty());
}

// Covers both ways to lose sound: Initialize returning 0, and HasFailed turning true while
// running. Each ends on the null device with its own log line.
TEST_F(SndTest, FailuresShutSoundOff) {
    device.initializeResult = 0;
    Start();
    EXPECT_TRUE(Logged("Sound failed to init"));
    EXPECT_TRUE(SndIsNullDevice());

    // A failed start is not final: the next one asks the device again and leaves the null device.
    device.initializeResult = 1;
    Start();
    EXPECT_FALSE(SndIsNullDevice());
    device.failed = true;
    Frame();
    EXPECT_TRUE(Logged("A serious sound error occurred, turning off sound."));
    EXPECT_TRUE(SndIsNullDevice());
    EXPECT_FALSE(SndThreadIsRunning());
}

TEST_F(SndTest, AbsentLayersFallBackToOpenAl) {
    for (i32 choice : {SND_DEVICE_DEFAULT, SND_DEVICE_FMOD, SND_DEVICE_DSOUND}) {
        // Cleared for each choice, so the count of exactly one "using OpenAL" line belongs to this
        // start alone.
        LogLines().clear();
        SndSetDeviceChoice(choice);
        Start();
        EXPECT_EQ(SndGetDevice(), &device) << choice;
        u32 lines = 0;
        for (const std::string& line : LogLines())
            lines += line.find("using OpenAL") != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1u) << choice;
        SndShutdown();
    }
}

// A changed option restarts the device, and the order matters: the option is set between Shutdown
// and Initialize, so the new start runs with it. Setting the same value again causes no restart.
TEST_F(SndTest, RestartOnChangedSetting) {
    Start();
    device.Take();
    SndSetOutputOption(1);
    EXPECT_EQ(device.Take(), (std::vector<std::string>{"Shutdown", "SetOutputOption 1", "Initialize"}));
    SndSetOutputOption(1);
    EXPECT_TRUE(device.Take().empty());
}

TEST_F(SndTest, ResetSettings) {
    Start();
    // Values other than the defaults, so that the reset has something to undo.
    SndSetQuality(4);
    SndSetGlobalFocus(true);
    SndSetTypeVolume(SND_TYPE_MUSIC, 0.2f);
    SndResetSettings();
    EXPECT_EQ(SndGetQuality(), 2);
    EXPECT_FALSE(SndGetGlobalFocus());
    EXPECT_TRUE(SndGetEaxEnabled());  // the choice is OpenAL
    EXPECT_NEAR(SndGetTypeVolume(SND_TYPE_MUSIC), 0.8f, 0.001f);
}

// A variable that was never set reads as 0. The second argument of SndSetMusicState can be read
// back through the variable SND_VAR_MUSIC_BITS, the first only through SndGetMusicMode.
TEST_F(SndTest, VariablesAndCallbacks) {
    EXPECT_EQ(SndGetVar(0x12345678), 0);
    SndSetVar(0x12345678, 7);
    EXPECT_EQ(SndGetVar(0x12345678), 7);
    SndSetMusicState(2, 5);
    EXPECT_EQ(SndGetMusicMode(), 2);
    EXPECT_EQ(SndGetVar(SND_VAR_MUSIC_BITS), 5);
    SndUnregisterCallback(0x1);  // never registered: nothing happens
}

// --- devices -----------------------------------------------------------------

TEST(SndNullDevice, AnswersNothing) {
    // The null device has to take null sounds, because its own CreateSound returns nothing else.
    // Its Initialize gives 0, the same answer as a device that failed to start.
    CSoundDevice* null = SndGetNullDevice();
    const SndFormat format = {SND_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    const u8 pcm[4] = {};
    EXPECT_EQ(null->CreateSound(0, format, sizeof(pcm), pcm), nullptr);
    SndPlayInfo info;
    null->Play(info, format, nullptr);
    EXPECT_FALSE(null->IsPlaying(nullptr));
    EXPECT_EQ(null->Initialize(), 0);
    EXPECT_STREQ(null->GetDeviceName(), "Unknown Device");
    EXPECT_STREQ(null->GetVendorName(), "Unknown Vendor");
}

TEST(SndDeviceRegistry, HoldsEveryKindInChoiceOrder) {
    const struct {
        i32 kind;
        CSoundDevice* device;
        i32 fallback;
    } rows[] = {
        {SND_DEVICE_FMOD, SndGetFmodDevice(), SND_DEVICE_OPENAL},
        {SND_DEVICE_DSOUND, SndGetDsDevice(), SND_DEVICE_OPENAL},
        {SND_DEVICE_MUTE, SndGetMuteDevice(), 0},
        {SND_DEVICE_NONE, SndGetNullDevice(), 0},
        {SND_DEVICE_OPENAL, SndGetOpenALDevice(), 0},
    };
    // Fails the build when a kind is added without a row here.
    static_assert(std::size(rows) == SND_DEVICE_KINDS);
    for (const auto& row : rows) {
        // Kinds count from 1 and rows from 0, hence the step down by one.
        const SndDeviceOps* ops = SndGetDeviceRegistry().Get(row.kind - 1);
        ASSERT_NE(ops, nullptr) << row.kind;
        EXPECT_EQ(ops->version, SND_DEVICE_VERSION) << row.kind;
        EXPECT_EQ(ops->device(), row.device) << row.kind;
        EXPECT_EQ(ops->fallback, row.fallback) << row.kind;
    }
}

// Scripted rows, one recording device per kind; the kinds whose device was asked for.
CRecordingDevice s_kindDevices[SND_DEVICE_KINDS];
std::vector<i32> s_askedKinds;

// One function per kind. The row holds a plain function pointer that takes no arguments, so the
// kind has to be part of the function itself.
template <i32 Kind>
CSoundDevice* ScriptedKindDevice() {
    s_askedKinds.push_back(Kind);
    return &s_kindDevices[Kind - 1];
}

// The lookup tries the kind itself, then OpenAL, then mute, and asks only the device it settles
// on. With FMOD and OpenAL both refused, a request for FMOD leaves just SND_DEVICE_MUTE in
// s_askedKinds. The scripted rows all have fallback 0, so these steps do not come from the rows.
TEST_F(SndTest, RefusedRowIsNeverAskedAndItsKindTakesOpenAlThenMute) {
    struct Case {
        const char* name;
        std::vector<i32> refused;
        i32 kind;
        i32 taken;  // 0: no device
    };
    const Case cases[] = {
        {"every row stands", {}, SND_DEVICE_DSOUND, SND_DEVICE_DSOUND},
        {"another row refused", {SND_DEVICE_FMOD}, SND_DEVICE_DSOUND, SND_DEVICE_DSOUND},
        {"DirectSound refused", {SND_DEVICE_DSOUND}, SND_DEVICE_DSOUND, SND_DEVICE_OPENAL},
        {"OpenAL refused", {SND_DEVICE_OPENAL}, SND_DEVICE_OPENAL, SND_DEVICE_MUTE},
        {"the audio kit and OpenAL refused", {SND_DEVICE_FMOD, SND_DEVICE_OPENAL}, SND_DEVICE_FMOD, SND_DEVICE_MUTE},
        {"all refused", {1, 2, 3, 4, 5}, SND_DEVICE_NONE, 0},
    };
    CSoundDevice* (*const devices[])() = {ScriptedKindDevice<1>, ScriptedKindDevice<2>, ScriptedKindDevice<3>,
                                          ScriptedKindDevice<4>, ScriptedKindDevice<5>};
    static_assert(std::size(devices) == SND_DEVICE_KINDS);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SndDeviceOps rows[SND_DEVICE_KINDS];
        const SndDeviceOps* pointers[SND_DEVICE_KINDS];
        for (u32 i = 0; i < SND_DEVICE_KINDS; ++i) {
            rows[i] = {SND_DEVICE_VERSION, "Scripted", devices[i], 0};
            pointers[i] = &rows[i];
        }
        // A version one too high gets a row refused. This must happen before the registry below is
        // built, since that is when the refusals are logged.
        for (i32 kind : c.refused)
            rows[kind - 1].version = SND_DEVICE_VERSION + 1;
        LogLines().clear();
        const SndDeviceRegistry registry("Sound", SND_DEVICE_VERSION, pointers);
        u32 refusals = 0;
        for (const std::string& line : LogLines())
            refusals += line.find("Sound back end 'Scripted' was built for contract version") != std::string::npos;
        EXPECT_EQ(refusals, c.refused.size());
        // Cleared after the registry is built, so only the lookup's own request is counted.
        s_askedKinds.clear();
        EXPECT_EQ(SndDeviceOfKind(registry, c.kind), c.taken ? &s_kindDevices[c.taken - 1] : nullptr);
        EXPECT_EQ(s_askedKinds, c.taken ? std::vector<i32>{c.taken} : std::vector<i32>{});
    }
}

TEST_F(SndTest, MuteSoundsEndInRealTime) {
    // Puts the mute device in the OpenAL slot, replacing the recording device from SetUp, whose
    // sounds would never end by themselves.
    SndSetChoiceDevice(SND_DEVICE_OPENAL, SndGetMuteDevice());
    const auto once = Second("once.pcm");
    const auto loop = Second("loop.pcm");
    Start();
    HSound oneShot = SndPlay(once.c_str(), 0);
    HSound looping = SndPlay(loop.c_str(), SND_FLAG_LOOPING);
    // Two frames of 0 ms get both sounds decoded and playing before any time counts.
    Frame(0);
    Frame(0);
    ASSERT_TRUE(SndIsActive(oneShot));
    // The check of finished sounds comes before the device's update in each frame.
    for (u32 i = 0; i < 10; ++i) {
        TimeContextAdvance(100);
        SndUpdate();
    }
    EXPECT_TRUE(SndIsActive(oneShot)) << "ended before one second";
    // The tenth update checked the sound at 900 ms and only then moved it on to 1,000. The update
    // after this step is the first to find it finished.
    TimeContextAdvance(20);
    SndUpdate();
    EXPECT_FALSE(SndIsActive(oneShot)) << "still playing after one second";
    EXPECT_TRUE(SndIsActive(looping));
    HandleClose(oneShot);
    HandleClose(looping);
}

TEST_F(SndTest, MuteLoopWrapsAndLockGrows) {
    CSoundDevice* mute = SndGetMuteDevice();
    SndSetChoiceDevice(SND_DEVICE_OPENAL, mute);
    Start();
    const SndFormat format = {SND_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    SndDeviceSound* sound = mute->CreateSound(SND_FLAG_LOOPING, format, 176400, nullptr);
    SndPlayInfo info;
    mute->Play(info, format, sound);
    for (u32 i = 0; i < 8; ++i)
        Frame(200);  // the first update counts no time
    u32 position = 0;
    ASSERT_TRUE(mute->GetPlayPosition(sound, &position));
    // Seven of the eight updates count 200 ms each, 1,400 in all. That wraps to 400 ms, or 70,560
    // of the loop's 176,400 bytes.
    EXPECT_EQ(position, 176400u * 4 / 10);  // 1.4 s into a 1 s loop
    EXPECT_TRUE(mute->IsPlaying(sound));
    mute->Release(sound);

    EXPECT_EQ(SndMuteGetScratchBytes(), 4410000u);
    // The second part and its size start out non-zero, so the checks below prove that Lock writes
    // both.
    void *part1 = nullptr, *part2 = this;
    u32 bytes1 = 0, bytes2 = 7;
    ASSERT_TRUE(mute->Lock(nullptr, 0, 5000000, &part1, &bytes1, &part2, &bytes2));
    // The scratch memory grows to the request plus 4,096 bytes, not to the next multiple of 4,096,
    // which would be 5,001,216.
    EXPECT_EQ(SndMuteGetScratchBytes(), 5004096u);
    EXPECT_EQ(bytes1, 5000000u);
    EXPECT_EQ(part2, nullptr);
    EXPECT_EQ(bytes2, 0u);
    mute->Unlock(nullptr, part1, bytes1, nullptr, 0, bytes1);
}

}  // namespace
}  // namespace snd_test

namespace snd_test {
namespace {

// In hardware mode the limit is the smaller of the device's 3D voices and the quality's 44: 32 in
// the first case, 44 in the second. With only 20 channels the mode becomes 1 and the limit 28.
TEST_F(SndTest, HardwareModeSetsMaxSounds) {
    const struct {
        u32 channels;
        u32 channels3d;
        bool hardware;
        i32 mode;
        u32 maxSounds;
    } cases[] = {
        {64, 32, true, 0, 32},   // the device's 3D voices, below the quality's 44
        {64, 64, true, 0, 44},
        {20, 64, true, 1, 28},   // too few voices
        {64, 32, false, 2, 44},  // software
    };
    for (const auto& c : cases) {
        // Set before Start, so the counts hold whether they are read at start-up or when hardware
        // mode is switched on.
        device.maxChannels = c.channels;
        device.max3dChannels = c.channels3d;
        Start();
        SndSetHardware3d(c.hardware);
        EXPECT_EQ(SndGetHardwareMode(), c.mode) << c.channels;
        EXPECT_EQ(SndGetMaxSounds(), c.maxSounds) << c.channels;
        // TearDown does not reset this setting, so it is switched off here before the next case or
        // test.
        SndSetHardware3d(false);
        SndShutdown();
    }
}

}  // namespace
}  // namespace snd_test
