// The device's start-up, formats, handles and their counts, and values from
// data that OpenAL would refuse.
#include "OpenALTestUtil.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The tests drive the device through its public calls, then read the outcome back from OpenAL's
// own state, from the device's counts and members, and from captured log lines. The fixture's
// loopback device lets a test render sound on demand instead of waiting for an output. Tests that
// need another start-up fetch the device themselves and choose the output before Initialize. Most
// sounds are made, played and released within one test, so the counts of sounds, references and
// pooled buffers can be checked exactly.
class OpenALDevTest : public OpenALLoopTest {};

// Plays a mono 16-bit sound with a full set of play values. The flags say which of the values a
// case is about, so one helper serves the pitch, distance and position cases.
void PlayWith(COpenALDevice* dev, SndDeviceSound* sound, u32 flags, float pitch, float distance, Vec3 position) {
    SndPlayInfo info;
    info.flags = flags;
    info.pitch = pitch;
    info.distance = distance;
    info.position = position;
    dev->Play(info, OaFormat(1, 16), sound);
}

TEST_F(OpenALDevTest, DescribesItself) {
    EXPECT_STRNE(m_dev->GetDeviceName(), "");
    EXPECT_STREQ(m_dev->GetVendorName(), "OpenAL Community");
    EXPECT_EQ(m_dev->GetMaxChannels(), 28u);
    EXPECT_EQ(m_dev->GetMax3dChannels(), 28u);
    EXPECT_EQ(m_dev->GetSpeakerMode(), 0);
    EXPECT_FALSE(m_dev->HasFailed());
    EXPECT_EQ(m_dev->GetSoundCount(), 0u);
}

// In a process of its own, whose device has never started: the names are
// the defaults before a start and stay so after a failed one.
TEST(OpenALNamesDeathTest, UnknownUntilAStartSucceeds) {
    // The check runs in the child process of the death test, where a failed EXPECT would not reach
    // the parent. Each step therefore folds its result into ok, and the exit code carries the
    // verdict. The changed environment variable and output choice end with the child.
    auto check = [] {
        COpenALDevice* dev = OpenALGetDevice();
        bool ok = std::string(dev->GetDeviceName()) == "Unknown Device" &&
                  std::string(dev->GetVendorName()) == "Unknown Vendor";
        // No output the library knows: the start fails.
        setenv("ALSOFT_DRIVERS", "ov-no-such-output", 1);
        // Loopback must be off before Initialize, so that the start goes through the output
        // drivers that the variable names.
        OpenALSetLoopback(false);
        ok = ok && dev->Initialize() == 0;
        // The failed start must leave both names as they were, not empty or half filled.
        ok = ok && std::string(dev->GetDeviceName()) == "Unknown Device" &&
             std::string(dev->GetVendorName()) == "Unknown Vendor";
        std::exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

TEST(OpenALNames, LibraryNamesAreCutToTheBuffer) {
    // The buffer also holds the terminator, so SND_DEVICE_NAME_CHARS - 1 characters is the longest
    // name that fits whole. The cases sit at that length, one above it and 300 above it.
    const std::string cut(SND_DEVICE_NAME_CHARS - 1, 'n');
    const std::string oneOver = cut + "x", farOver = cut + std::string(300, 'x');
    const struct {
        const char* fromLibrary;
        std::string kept;
    } cases[] = {
        {nullptr, "Unknown Device"},  // no answer keeps the name held
        {"", ""},
        {"No Output", "No Output"},
        {cut.c_str(), cut},
        {oneOver.c_str(), cut},
        {farOver.c_str(), cut},
    };
    for (const auto& c : cases) {
        // Every case starts from the same held name. That shows null leaving it alone while an
        // empty string replaces it, and that a shorter name such as "No Output" leaves no remains
        // of the longer one.
        char name[SND_DEVICE_NAME_CHARS] = "Unknown Device";
        OpenALTakeName(name, c.fromLibrary);
        EXPECT_EQ(std::string(name), c.kept) << (c.fromLibrary ? c.fromLibrary : "(none)");
    }
}

TEST_F(OpenALDevTest, FormatsWithoutAnOpenALFormatAreRefused) {
    const struct {
        u16 channels, bits;
        const char16_t* message;
    } cases[] = {
        {6, 16, u"COpenALDevice::CreateSound() failed (unsupported channel count 6)"},
        {0, 16, u"COpenALDevice::CreateSound() failed (unsupported channel count 0)"},
        {2, 24, u"COpenALDevice::CreateSound() failed (unsupported bitrate 24)"},
        {1, 32, u"COpenALDevice::CreateSound() failed (unsupported bitrate 32)"},
        {1, 0, u"COpenALDevice::CreateSound() failed (unsupported bitrate 0)"},
    };
    const std::vector<u8> data(4800);
    for (const auto& c : cases) {
        // The format is refused the same way with and without sample data, so a caller that passes
        // no data gets null and a log line too.
        for (const void* bytes : {(const void*)data.data(), (const void*)nullptr}) {
            // A capture for each call, so that the count of one belongs to this call alone.
            SvcLogCapture log;
            EXPECT_EQ(m_dev->CreateSound(0, OaFormat(c.channels, c.bits), 4800, bytes), nullptr);
            EXPECT_EQ(log.Count(c.message, LOG_ERROR), 1u) << c.channels << " " << c.bits;
        }
    }
    // None of the refused sounds may stay in the count.
    EXPECT_EQ(m_dev->GetSoundCount(), 0u);
}

TEST_F(OpenALDevTest, StaticSoundsKeepTheirFormatInOneBuffer) {
    const struct {
        u16 channels, bits;
        u32 rate;
    } cases[] = {{1, 8, 11025}, {1, 16, 22050}, {2, 8, 44100}, {2, 16, 48000}};
    // 4800 bytes are whole frames in all four formats, whose frames take 1, 2, 2 and 4 bytes.
    // OpenAL refuses a size that ends inside a frame.
    const std::vector<u8> data(4800, 0x80);
    for (const auto& c : cases) {
        SndDeviceSound* sound = m_dev->CreateSound(0, OaFormat(c.channels, c.bits, c.rate), 4800, data.data());
        ASSERT_NE(sound, nullptr);
        // The name is kept aside because the sound can't be asked for it after its release, when
        // the test checks that the buffer is gone.
        const u32 buffer = OpenALSourceOf(sound)->m_staticBuffer->m_buffer;
        ALint channels = 0, bits = 0, rate = 0, size = 0;
        alGetBufferi(buffer, AL_CHANNELS, &channels);
        alGetBufferi(buffer, AL_BITS, &bits);
        alGetBufferi(buffer, AL_FREQUENCY, &rate);
        alGetBufferi(buffer, AL_SIZE, &size);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(rate, (ALint)c.rate);
        EXPECT_EQ(size, 4800);
        // Creating a sound only fills its buffer. Sources are limited in number, so one is made
        // when a call first needs it.
        EXPECT_EQ(AlSource(sound), OPENAL_INVALID_NAME) << "no source before it is needed";
        m_dev->Release(sound);
        EXPECT_FALSE(alIsBuffer(buffer));
    }
}

TEST_F(OpenALDevTest, DataTheLibraryRefusesGivesNoSound) {
    // Sizes and rates come from sound files.
    const struct {
        u16 channels;
        u32 bytes, rate;
    } cases[] = {{2, 4803, OA_RATE}, {1, 4801, OA_RATE}, {1, 4800, 0}, {1, 0x80000000u, OA_RATE}};
    const std::vector<u8> data(4804);
    for (const auto& c : cases) {
        SvcLogCapture log;
        EXPECT_EQ(m_dev->CreateSound(0, OaFormat(c.channels, 16, c.rate), c.bytes, data.data()), nullptr) << c.bytes;
        // 0xa003 is AL_INVALID_VALUE.
        EXPECT_EQ(log.Count(u"COpenALDevice::CreateSound() alBufferData failed 0xa003", LOG_ERROR), 1u) << c.bytes;
    }
    EXPECT_EQ(m_dev->GetSoundCount(), 0u);
    // OpenAL keeps an error until it is read. One left behind here would be blamed on the next
    // call that checks.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(OpenALDevTest, DuplicatesShareTheBufferUntilTheLastReference) {
    SndDeviceSound* original = m_dev->CreateSound(0, OaFormat(1, 16), OA_RATE, OaSine(440, OA_RATE / 2).data());
    ASSERT_NE(original, nullptr);
    SndDeviceSound* copy = m_dev->DuplicateSound(original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(m_dev->GetSoundCount(), 2u);
    COpenALStaticBuffer* shared = OpenALSourceOf(original)->m_staticBuffer;
    EXPECT_EQ(OpenALSourceOf(copy)->m_staticBuffer, shared);
    // Two counts are at work: each sound has its own references, and the shared buffer counts the
    // sounds that use it. AddRef below raises only the first kind.
    EXPECT_EQ(shared->m_refCount, 2u);
    const u32 buffer = shared->m_buffer;

    // An added reference keeps the sound counted until the last release.
    m_dev->AddRef(original);
    Play(original);
    // The original now has two references. The first release leaves both sounds counted, the
    // second removes the original even though it is playing, and the buffer lives on for the copy.
    m_dev->Release(original);
    EXPECT_EQ(m_dev->GetSoundCount(), 2u);
    m_dev->Release(original);
    EXPECT_EQ(m_dev->GetSoundCount(), 1u);
    EXPECT_TRUE(alIsBuffer(buffer));

    Play(copy);
    EXPECT_EQ(OpenALSourceOf(copy)->m_staticBuffer->m_refCount, 1u);
    // The copy must still sound at 440 Hz, which shows that its samples outlived the sound they
    // were created with.
    EXPECT_NEAR(OaPeak(OaChannel(Render(8192), 0), 400, 480), 440, 2);
    m_dev->Release(copy);
    EXPECT_EQ(m_dev->GetSoundCount(), 0u);
    EXPECT_FALSE(alIsBuffer(buffer));
}

TEST_F(OpenALDevTest, EaxLevelIsAtLeastThreeWithEfxAndNoneWithoutIt) {
    const struct {
        // Level 0 turns effects off. Any other limit gives at least 3, so 1 becomes 3, while 4 and
        // 5 are kept.
        i32 maxLevel, level;
    } cases[] = {{0, 0}, {1, 3}, {3, 3}, {4, 4}, {5, 5}};
    for (const auto& c : cases) {
        // The limit takes effect at a start, so each case needs a new one.
        Restart(c.maxLevel);
        EXPECT_EQ(m_dev->GetEaxLevel(), c.level) << c.maxLevel;
        EXPECT_EQ(m_dev->m_efx, c.maxLevel != 0);
        EXPECT_EQ(m_dev->m_efxFunctions == nullptr, c.maxLevel == 0) << "no entry point looked up at level 0";
    }
}

TEST_F(OpenALDevTest, TheSourceLimitIsLoggedAndTheSoundStaysSilent) {
    // OpenAL Soft makes 256 sources by default; playing more is not an error
    // of the device.
    SndDeviceSound* original = MakeStatic(OaSine(440, 441));
    std::vector<SndDeviceSound*> copies;
    SvcLogCapture log;
    u32 silent = 0;
    // 300 copies exceed the 256 sources, so some find none left. The test asks for at least one
    // silent copy and not for an exact number, since the limit is a setting of the library.
    for (u32 i = 0; i < 300; ++i) {
        copies.push_back(m_dev->DuplicateSound(original));
        Play(copies.back());
        silent += AlSource(copies.back()) == OPENAL_INVALID_NAME;
    }
    EXPECT_GT(silent, 0u);
    // 0xa005 is AL_OUT_OF_MEMORY.
    EXPECT_GE(log.Count(u"COpenALDevice::CSource::Duplicate() alGenSources failed 0xa005", LOG_ERROR), 1u);
    for (SndDeviceSound* copy : copies) {
        // A sound without a source must report that it isn't playing and must still take a release
        // like the others.
        EXPECT_EQ(m_dev->IsPlaying(copy), AlSource(copy) != OPENAL_INVALID_NAME);
        m_dev->Release(copy);
    }
}

TEST_F(OpenALDevTest, ValuesOpenALWouldRefuseAreSkippedWithALogLine) {
    // Positions, distances and pitches reach the device from map and script data.
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // The lambdas capture nothing, so that they convert to plain function pointers; the device,
    // the sound and the bad value come in as arguments.
    const struct {
        const char* what;
        void (*act)(COpenALDevice* dev, SndDeviceSound* sound, float bad);
        float bad;
    } cases[] = {
        {"position", [](COpenALDevice* dev, SndDeviceSound* s, float v) { dev->SetPosition(s, {0, v, 0}); }, nan},
        {"pan", [](COpenALDevice* dev, SndDeviceSound* s, float v) { dev->SetPan(s, v); }, inf},
        {"listener", [](COpenALDevice* dev, SndDeviceSound*, float v) { dev->UpdateListener({v, 0, 0}, {0, 1, 0}); },
         -inf},
        {"listener", [](COpenALDevice* dev, SndDeviceSound*, float v) { dev->UpdateListener({0, 0, 0}, {0, v, 0}); },
         nan},
        {"pitch", [](COpenALDevice* dev, SndDeviceSound* s, float v) { PlayWith(dev, s, SND_FLAG_PITCH, v, 0, {}); },
         -1},
        {"distance",
         [](COpenALDevice* dev, SndDeviceSound* s, float v) {
             PlayWith(dev, s, SND_FLAG_3D | SND_FLAG_MIN_DISTANCE, 1, v, {});
         },
         -5},
        {"position",
         [](COpenALDevice* dev, SndDeviceSound* s, float v) { PlayWith(dev, s, SND_FLAG_3D, 1, 0, {v, 0, 0}); }, nan},
    };
    for (const auto& c : cases) {
        SndDeviceSound* sound = MakeStatic(OaSine(440, 441));
        SvcLogCapture log;
        c.act(m_dev, sound, c.bad);
        // Each case holds one bad value among good ones. Exactly one line shows that the bad one
        // was caught and that the others raised no complaint.
        EXPECT_EQ(log.Count(u"value out of range, ignored", LOG_ERROR), 1u) << c.what;
        EXPECT_EQ(alGetError(), AL_NO_ERROR) << c.what;
        Drop(sound);
    }
    // Huge volumes give an infinite gain.
    SndDeviceSound* sound = MakeStatic(OaSine(440, 441));
    // Volume counts hundredths of a decibel, so the gain would be 10^(2147483647 / 2000), far
    // beyond what a float can hold. Only the absence of an OpenAL error is checked, not a log
    // line.
    m_dev->SetVolume(sound, 0x7fffffff);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(OpenALDevTest, ListenerTakesPositionAndFrontWithUpAlongZ) {
    m_dev->UpdateListener({1, 2, 3}, {0, 1, 0});
    ALfloat position[3] = {}, orientation[6] = {};
    alGetListenerfv(AL_POSITION, position);
    alGetListenerfv(AL_ORIENTATION, orientation);
    EXPECT_EQ(std::vector<float>(position, position + 3), (std::vector<float>{1, 2, 3}));
    // OpenAL gives the orientation as six numbers, first the front vector, then the up vector. The
    // caller passes only the front; the up vector (0, 0, 1) comes from the device.
    EXPECT_EQ(std::vector<float>(orientation, orientation + 6), (std::vector<float>{0, 1, 0, 0, 0, 1}));
    ALint model = 0;
    model = alGetInteger(AL_DISTANCE_MODEL);
    EXPECT_EQ(model, AL_INVERSE_DISTANCE_CLAMPED);
}

TEST_F(OpenALDevTest, ShutdownDeletesThePool) {
    SndDeviceSound* stream = MakeStream(8000);
    void *part1 = nullptr, *part2 = nullptr;
    u32 size1 = 0, size2 = 0;
    // 2000 bytes from offset 7000 run over the end of the 8000-byte ring, so the lock gives two
    // parts of 1000 bytes. Writing both yields the two buffers expected in the pool below.
    ASSERT_TRUE(m_dev->Lock(stream, 7000, 2000, &part1, &size1, &part2, &size2));
    m_dev->Unlock(stream, part1, size1, part2, size2, 2000);
    // Dropping a stream hands its buffers to the device's pool instead of deleting them.
    Drop(stream);
    EXPECT_EQ(m_dev->m_queuedBuffers.size(), 2u);
    m_dev->Shutdown();
    EXPECT_TRUE(m_dev->m_queuedBuffers.empty());
    // The index by name must empty together with the list: after a new start OpenAL may give out
    // the same names again, and an old entry would then match a wrong buffer.
    EXPECT_TRUE(m_dev->m_queuedByName.empty());
    // It starts again with an empty pool.
    Start(5);
    EXPECT_TRUE(m_dev->m_queuedBuffers.empty());
}

// The default device, on OpenAL Soft's null output (ALSOFT_DRIVERS=null).
TEST(OpenALDefaultDeviceTest, StartsPlaysAndStops) {
    COpenALDevice* dev = OpenALGetDevice();
    // This test needs a true output, so it turns loopback off and does without the fixture.
    OpenALSetLoopback(false);
    dev->SetMaxEaxLevel(5);
    ASSERT_EQ(dev->Initialize(), 1);
    EXPECT_STREQ(dev->GetDeviceName(), alcGetString((ALCdevice*)dev->m_device, ALC_DEVICE_SPECIFIER));
    EXPECT_GE(dev->GetEaxLevel(), 3);
    const std::vector<i16> pcm = OaSine(440, OA_RATE);
    // The size is in bytes, two for each 16-bit sample.
    SndDeviceSound* sound = dev->CreateSound(0, OaFormat(1, 16), (u32)pcm.size() * 2, pcm.data());
    ASSERT_NE(sound, nullptr);
    SndPlayInfo info;
    // This output runs on its own clock, not by Render. A loop keeps the sound playing however
    // long the test takes to reach the check.
    info.flags = SND_FLAG_LOOPING;
    dev->Play(info, OaFormat(1, 16), sound);
    EXPECT_TRUE(dev->IsPlaying(sound));
    dev->SetEnvironment(SND_ENVIRONMENT_DEFAULT);
    dev->Release(sound);
    EXPECT_EQ(dev->GetSoundCount(), 0u);
    dev->Shutdown();
}

}  // namespace
