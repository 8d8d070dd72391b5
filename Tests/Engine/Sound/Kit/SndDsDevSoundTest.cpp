// The DirectSound device's sounds on the scripted DirectSound: the buffers it
// asks for, copies into hardware and shared copies, playing, streams' locks,
// the per-sound EAX record, and the driver loss that turns sound off.
#include <gtest/gtest.h>

#include "Base/Services/SvcTestLog.h"
#include "SndDsDevFixture.h"

namespace {

using SndDsDevSoundTest = SndDsDevTestBase;

// Every case of the first table expects these two flags, whatever the sound's own flags and the
// hardware mode.
constexpr u32 BASE = DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME;
constexpr u32 CAPS_3D = DSBCAPS_CTRL3D | DSBCAPS_MUTE3DATMAXDISTANCE;
constexpr u32 STREAM_SW = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_LOCSOFTWARE;
constexpr u32 STREAM_HW = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_LOCHARDWARE;

TEST_F(SndDsDevSoundTest, BuffersAskedForBySoundFlagsModeAndQuality) {
    struct Case {
        const char* name;
        u32 flags;
        i32 hardwareMode, quality;
        u32 caps;
        DsGuid algorithm;
        u32 hardwareSounds;
    };
    // For a 3D sound that is no stream the quality picks the algorithm: 2 gives no virtualization,
    // 3 the default HRTF and 5 none named. Streams follow the hardware mode instead: mode 1 puts a
    // 2D stream in software, mode 0 puts it in hardware, where even quality 0 leaves the HRTF
    // algorithm. A 3D sound gets no pan control even when it asks for it, since DirectSound does
    // not allow both on one buffer.
    const Case cases[] = {
        {"static", 0, 0, 4, BASE | DSBCAPS_LOCSOFTWARE, DS_GUID_NULL, 0},
        {"pan and pitch", SND_FLAG_PAN | SND_FLAG_PITCH, 0, 4,
         BASE | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY, DS_GUID_NULL, 0},
        {"3d low quality", SND_FLAG_3D | SND_FLAG_PAN, 2, 2, BASE | DSBCAPS_LOCSOFTWARE | CAPS_3D,
         DS3DALG_NO_VIRTUALIZATION, 0},
        {"3d quality 3", SND_FLAG_3D, 2, 3, BASE | DSBCAPS_LOCSOFTWARE | CAPS_3D, DS3DALG_HRTF_DEFAULT, 0},
        {"3d above quality 4", SND_FLAG_3D, 2, 5, BASE | DSBCAPS_LOCSOFTWARE | CAPS_3D, DS_GUID_NULL, 0},
        {"software stream", SND_FLAG_STREAMING, 1, 4, BASE | STREAM_SW, DS_GUID_NULL, 0},
        {"hardware stream", SND_FLAG_STREAMING, 0, 4, BASE | STREAM_HW, DS3DALG_HRTF_DEFAULT, 1},
        {"hardware 3d stream keeps its algorithm", SND_FLAG_STREAMING | SND_FLAG_3D, 0, 0, BASE | STREAM_HW | CAPS_3D,
         DS3DALG_HRTF_DEFAULT, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh script and a new start, so SetUp runs again here and Shutdown
        // closes the case. The script and the core's settings must come after SetUp, which resets
        // both.
        SetUp();
        FakeDsGet().voices3d = 4;
        FakeDsGet().voices2d = 4;
        SndKitTestCoreGet().hardwareMode = c.hardwareMode;
        SndKitTestCoreGet().quality = c.quality;
        ASSERT_TRUE(Start());
        // A stream is made without data, as its bytes are written later through Lock; a static
        // sound gets its samples at once.
        SndDeviceSound* sound = c.flags & SND_FLAG_STREAMING
                                    ? m_device->CreateSound(c.flags, DS_MONO_22K, 4096, nullptr)
                                    : Make(c.flags);
        ASSERT_NE(sound, nullptr);
        // Starting the device asks for buffers too, so the sound's own descriptor is the last one
        // recorded, not the first.
        const DsBufferDesc& desc = FakeDsGet().descs.back();
        EXPECT_EQ(desc.flags, c.caps);
        EXPECT_TRUE(desc.algorithm3d == c.algorithm);
        EXPECT_EQ(FakeDsGet().descFormats.back().samplesPerSec, 22050u);
        EXPECT_EQ(m_device->GetSoundCount(), c.hardwareSounds);
        m_device->Release(sound);
        // The fake keeps its record of a buffer after the release, so whether it is still alive
        // can be read here.
        EXPECT_FALSE(Of(sound)->alive());
        EXPECT_EQ(m_device->GetSoundCount(), 0u);
        m_device->Shutdown();
    }
}

TEST_F(SndDsDevSoundTest, StaticDataIsCopiedIn) {
    ASSERT_TRUE(Start());
    SndDeviceSound* sound = Make(0, 32, 0x5A);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(Of(sound)->data, std::vector<u8>(32, 0x5A));
    // The data starts at the front of the buffer and fits in one piece, so the second part is 0
    // bytes long.
    EXPECT_EQ(FakeDsCalls("Unlock").back(), "Unlock 32 0");
    m_device->Release(sound);
}

TEST_F(SndDsDevSoundTest, CreationFailures) {
    ASSERT_TRUE(Start());
    SvcLogCapture log;

    // The buffer already exists when its lock fails, so CreateSound must release it before it
    // returns null.
    FakeDsGet().results["Lock"] = DSERR_GENERIC;
    EXPECT_EQ(Make(0), nullptr);
    EXPECT_FALSE(FakeDsGet().buffers.back()->alive());
    EXPECT_EQ(log.Count(u"DsDev::CreateSound() lock failed 0x80004005", LOG_ERROR), 1u);

    // Assigning the whole map drops the Lock failure scripted above; adding an entry would keep
    // it. A failed unlock is only a debug line, and the sound is still handed out.
    FakeDsGet().results = {{"Unlock", DSERR_GENERIC}};
    SndDeviceSound* kept = Make(0);
    EXPECT_NE(kept, nullptr);
    EXPECT_EQ(log.Count(u"DsDev::CreateSound() unlock failed 0x80004005", LOG_DEBUG), 1u);
    m_device->Release(kept);

    FakeDsGet().results = {{"QueryBuffer8", DSERR_GENERIC}};
    EXPECT_EQ(Make(0), nullptr);
    EXPECT_FALSE(FakeDsGet().buffers.back()->alive());
    // None of the generic errors so far has marked the device as failed. Only the missing driver
    // scripted next does.
    EXPECT_FALSE(m_device->HasFailed());

    FakeDsGet().results = {{"CreateSoundBuffer", DSERR_NODRIVER}};
    EXPECT_EQ(Make(0), nullptr);
    EXPECT_EQ(log.Count(u"DsDevice::CreateSound() failed 0x88780078", LOG_ERROR), 1u);
    EXPECT_TRUE(m_device->HasFailed());
}

TEST_F(SndDsDevSoundTest, CopiesGoToHardwareWhileTheModeAndLimitAllow) {
    struct Case {
        const char* name;
        i32 hardwareMode;
        u32 flags;
        u32 maxHardware;
        bool hardware;  // a hardware copy
        bool shared;    // else a shared software copy; neither: null
    };
    // The mode decides what happens when hardware is not to be had. Mode 0 gives null at the
    // limit, while mode 1 falls back to a software copy that shares the source's data. Mode 2 goes
    // straight to the shared copy, and mode 1 does the same for a 2D sound.
    const Case cases[] = {
        {"all in hardware", 0, 0, 256, true, false},
        {"all in hardware, limit reached", 0, SND_FLAG_3D, 1, false, false},
        {"3d only, a 3d sound", 1, SND_FLAG_3D, 256, true, false},
        {"3d only, a 2d sound", 1, SND_FLAG_PAN, 256, false, true},
        {"3d only, limit reached", 1, SND_FLAG_3D, 1, false, true},
        {"never", 2, SND_FLAG_3D, 256, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        FakeDsGet().voices3d = 8;
        FakeDsGet().voices2d = 8;
        ASSERT_TRUE(Start());
        // The mode and limit are set after the start, so the copies must obey the values of the
        // moment and not those the device was started with.
        SndKitTestCoreGet().hardwareMode = c.hardwareMode;
        m_device->SetMaxHardwareSounds(c.maxHardware);
        SndDeviceSound* source = Make(c.flags, 48, 0x33);
        // One hardware buffer alive already.
        SndDeviceSound* first = m_device->DuplicateSound(source);
        // The first copy takes a hardware buffer unless the mode is 2, or is 1 with a 2D source.
        // Where the limit is 1 this copy uses it up, and that is why the second copy below meets
        // the limit.
        if (c.hardwareMode == 2 || (c.hardwareMode == 1 && !(c.flags & SND_FLAG_3D)))
            EXPECT_EQ(m_device->GetSoundCount(), 0u);
        else
            EXPECT_EQ(m_device->GetSoundCount(), 1u);

        SndDeviceSound* copy = m_device->DuplicateSound(source);
        EXPECT_EQ(copy != nullptr, c.hardware || c.shared);
        if (copy) {
            FakeDsBuffer* b = Of(copy);
            EXPECT_EQ((b->flags & DSBCAPS_LOCHARDWARE) != 0, c.hardware);
            // A shared copy points at the source's data. A hardware copy cannot, so it has a
            // buffer of its own into which the 48 bytes were copied.
            EXPECT_EQ(b->sharedWith != nullptr, c.shared);
            if (c.hardware) {
                EXPECT_EQ(b->flags & DSBCAPS_LOCSOFTWARE, 0u);
                EXPECT_EQ(b->data, std::vector<u8>(48, 0x33));
                EXPECT_TRUE(FakeDsGet().descs.back().algorithm3d == DS_GUID_NULL);
            }
        }
        EXPECT_TRUE(Of(source)->alive());
        const u32 before = m_device->GetSoundCount();
        if (copy)
            m_device->Release(copy);
        // Only hardware copies count as sounds of the device. In the first case the count goes
        // from 2 to 1 when the second copy is released, and to 0 with the first; a shared copy
        // leaves it unchanged.
        EXPECT_EQ(m_device->GetSoundCount(), before - (c.hardware ? 1 : 0));
        if (first)
            m_device->Release(first);
        m_device->Release(source);
        EXPECT_EQ(m_device->GetSoundCount(), 0u);
        m_device->Shutdown();
    }
}

TEST_F(SndDsDevSoundTest, AFailedHardwareCopyLeavesNothingBehind) {
    FakeDsGet().voices3d = 8;
    ASSERT_TRUE(Start());
    // Mode 1 is needed for the fallback this test looks at: mode 0 would return null and not a
    // shared copy.
    SndKitTestCoreGet().hardwareMode = 1;
    SndDeviceSound* source = Make(SND_FLAG_3D);
    // Counts the hardware buffers still alive in the fake. The device's own count is checked apart
    // from this, since a buffer could leak while that count reads 0.
    auto hardwareAlive = [] {
        u32 count = 0;
        for (const auto& buffer : FakeDsGet().buffers)
            count += (buffer->flags & DSBCAPS_LOCHARDWARE) && buffer->alive();
        return count;
    };
    const u32 before = hardwareAlive();
    SvcLogCapture log;
    // The lock comes after the hardware buffer has been made, so the failure strikes a half-made
    // copy, which has to be released and left out of the count.
    FakeDsGet().results["Lock"] = DSERR_GENERIC;
    SndDeviceSound* copy = m_device->DuplicateSound(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(Of(copy)->sharedWith, nullptr);  // the shared copy instead
    EXPECT_EQ(log.Count(u"DsDev::DsLock() failed 0x80004005", LOG_DEBUG), 1u);
    EXPECT_EQ(m_device->GetSoundCount(), 0u);
    EXPECT_EQ(hardwareAlive(), before);

    // The Lock failure is still scripted, so the hardware attempt fails again and the device turns
    // to the shared copy. That one now reports the driver gone, which leaves nothing to return and
    // marks the device as failed.
    FakeDsGet().results["DuplicateSoundBuffer"] = DSERR_NODRIVER;
    EXPECT_EQ(m_device->DuplicateSound(source), nullptr);
    EXPECT_TRUE(m_device->HasFailed());
    m_device->Release(copy);
    m_device->Release(source);
}

TEST_F(SndDsDevSoundTest, PlaySetsVolumePanPitchAndPlace) {
    FakeDsGet().voices3d = 2;
    ASSERT_TRUE(Start());
    // The second and third values are factors on a sound's distance, and the last is the distance
    // of a sound that brings none. The default 100 gives 0.5 x 100 = 50 and 4 x 100 = 400; a
    // sound's own 10 gives 5 and 40.
    m_device->Set3dSettings(1.0f, 0.5f, 4.0f, 100.0f);
    struct Case {
        const char* name;
        u32 flags;
        i32 volume;
        float pan, pitch, distance;
        i32 expectVolume, expectPan;
        u32 expectFrequency;
        float expectMin, expectMax;
        u32 playFlags;
    };
    // Volume is held at DirectSound's lowest, so -20000 becomes -10000. Pan is scaled by 10000:
    // 0.5 gives 5000 and -1 gives -10000. Pitch multiplies the sample rate and drops the fraction:
    // 22050 x 0.75 = 16537.5 becomes 16537. The frequency stays 0 for sounds without the pitch
    // flag.
    const Case cases[] = {
        {"below silence", 0, -20000, 0, 1, 0, -10000, 0, 0, 0, 0, 0},
        {"pan half right", SND_FLAG_PAN, -100, 0.5f, 1, 0, -100, 5000, 0, 0, 0, 0},
        {"pan full left", SND_FLAG_PAN | SND_FLAG_LOOPING, 0, -1, 1, 0, 0, -10000, 0, 0, 0, DSBPLAY_LOOPING},
        {"pitch", SND_FLAG_PITCH | SND_FLAG_LOOP_TIMED, 0, 0, 0.75f, 0, 0, 0, 16537, 0, 0, DSBPLAY_LOOPING},
        {"3d default distance", SND_FLAG_3D, 0, 0, 1, 0, 0, 0, 0, 50, 400, 0},
        {"3d own distance", SND_FLAG_3D | SND_FLAG_MIN_DISTANCE | SND_FLAG_STREAMING, 0, 0, 1, 10, 0, 0, 0, 5, 40,
         DSBPLAY_LOOPING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The streaming flag is kept from the buffer, which is made as a static one, but stays in
        // the play info. The last case thus shows that Play loops a stream although no looping
        // flag is set.
        SndDeviceSound* sound = Make(c.flags & ~SND_FLAG_STREAMING);
        SndPlayInfo info;
        info.flags = c.flags;
        info.finalVolume = c.volume;
        info.pan = c.pan;
        info.pitch = c.pitch;
        info.distance = c.distance;
        info.position = {7, 8, 9};
        m_device->Play(info, DS_MONO_22K, sound);
        FakeDsBuffer* b = Of(sound);
        EXPECT_EQ(b->volume, c.expectVolume);
        EXPECT_EQ(b->pan, c.expectPan);
        EXPECT_EQ(b->frequency, c.expectFrequency);
        EXPECT_EQ(b->minDistance, c.expectMin);
        EXPECT_EQ(b->maxDistance, c.expectMax);
        EXPECT_EQ(b->position[2], c.flags & SND_FLAG_3D ? 9.0f : 0.0f);
        EXPECT_TRUE(b->playing);
        EXPECT_EQ(b->playFlags, c.playFlags);
        EXPECT_EQ(b->refs, 1u);  // the 3D interface was given back
        m_device->Release(sound);
    }
    // Only the two 3D cases set distances. The closing 1 is DirectSound's deferred flag: the
    // change waits until the listener's deferred settings are committed.
    EXPECT_EQ(FakeDsCalls("SetMinDistance"), (std::vector<std::string>{"SetMinDistance 50 1", "SetMinDistance 5 1"}));
}

TEST_F(SndDsDevSoundTest, StreamsLockRestoreAndEnd) {
    // In mode 1 a 2D stream lives in a software buffer, so no hardware voices need to be scripted.
    SndKitTestCoreGet().hardwareMode = 1;
    ASSERT_TRUE(Start());
    SndDeviceSound* stream = m_device->CreateSound(SND_FLAG_STREAMING, DS_MONO_22K, 1000, nullptr);
    ASSERT_NE(stream, nullptr);
    void *part1 = nullptr, *part2 = nullptr;
    u32 bytes1 = 0, bytes2 = 0;
    // One lost lock is recovered from: the device restores the buffer and locks a second time.
    FakeDsGet().lostLocks = 1;
    // The 300 bytes from offset 900 run past the end of the 1000-byte buffer, so they come in two
    // parts: 100 up to the end and 200 from the start.
    ASSERT_TRUE(m_device->Lock(stream, 900, 300, &part1, &bytes1, &part2, &bytes2));
    EXPECT_EQ(FakeDsCalls("Restore").size(), 1u);
    EXPECT_EQ(bytes1, 100u);
    EXPECT_EQ(bytes2, 200u);
    m_device->Unlock(stream, part1, bytes1, part2, bytes2, 300);
    EXPECT_EQ(FakeDsCalls("Unlock").back(), "Unlock 100 200");

    // With two losses in a row the second attempt fails as well, and Lock gives up instead of
    // trying on.
    FakeDsGet().lostLocks = 2;
    EXPECT_FALSE(m_device->Lock(stream, 0, 10, &part1, &bytes1, nullptr, nullptr));

    SndPlayInfo info;
    info.flags = SND_FLAG_STREAMING;
    m_device->Play(info, DS_MONO_22K, stream);
    EXPECT_EQ(Of(stream)->playFlags, (u32)DSBPLAY_LOOPING);
    Of(stream)->playCursor = 640;
    u32 position = 0;
    EXPECT_TRUE(m_device->GetPlayPosition(stream, &position));
    EXPECT_EQ(position, 640u);
    // The end of a stream does not stop the buffer. It drops the looping and lets the sound run
    // out, so IsPlaying still holds.
    m_device->EndPlayback(stream);
    EXPECT_EQ(Of(stream)->playFlags, 0u);
    EXPECT_TRUE(m_device->IsPlaying(stream));
    FakeDsGet().results["GetCurrentPosition"] = DSERR_GENERIC;
    EXPECT_FALSE(m_device->GetPlayPosition(stream, &position));
    m_device->Release(stream);
}

TEST_F(SndDsDevSoundTest, TheDriverGoneTurnsTheDeviceFailed) {
    struct Case {
        const char* call;
        void (*act)(CSoundDevice* device, SndDeviceSound* sound);
    };
    // Each action runs twice, first with a generic error and then with the driver gone. Only the
    // second may fail the device, while IsPlaying must answer false both times.
    const Case cases[] = {
        {"Play", [](CSoundDevice* d, SndDeviceSound* s) { d->Play(SndPlayInfo{}, DS_MONO_22K, s); }},
        {"GetStatus", [](CSoundDevice* d, SndDeviceSound* s) { EXPECT_FALSE(d->IsPlaying(s)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        SetUp();
        ASSERT_TRUE(Start());
        SndDeviceSound* sound = Make(0);
        FakeDsGet().results[c.call] = DSERR_GENERIC;
        c.act(m_device, sound);
        EXPECT_FALSE(m_device->HasFailed());
        FakeDsGet().results[c.call] = DSERR_NODRIVER;
        c.act(m_device, sound);
        EXPECT_TRUE(m_device->HasFailed());
        m_device->ClearFailure();
        m_device->Release(sound);
        m_device->Shutdown();
    }
}

TEST_F(SndDsDevSoundTest, ListenerEnvironmentRecords) {
    // These fields are moved off their defaults, so that a field put in the wrong place in the
    // record shows up.
    SndEnvironment env = SND_ENVIRONMENT_DEFAULT;
    env.roomEffectLF = -300;
    env.reflectionsPan[1] = 0.5f;
    env.echoTime = 0.2f;
    env.airAbsorptionHF = -7;
    env.roomRolloffFactor = 2;

    FakeDsSupportEax(3);
    FakeDsGet().voices3d = 1;
    ASSERT_TRUE(Start());
    m_device->SetEnvironment(env);
    auto calls = PropertyCalls(EAX30_LISTENER_PROPERTIES);
    ASSERT_EQ(calls.size(), 1u);
    const auto p3 = Record<Eax3ListenerProps>(calls[0]);
    EXPECT_EQ(p3.environment, 0u);
    EXPECT_EQ(p3.environmentSize, 7.5f);
    EXPECT_EQ(p3.room, env.roomEffect);
    EXPECT_EQ(p3.roomLF, -300);
    EXPECT_EQ(p3.decayTime, env.decayTime);
    EXPECT_EQ(p3.reflectionsPan[1], 0.5f);
    EXPECT_EQ(p3.reverbPan[0], env.reverbPan[0]);
    EXPECT_EQ(p3.echoTime, 0.2f);
    // The environment holds this as an integer, and the record carries it as a float.
    EXPECT_EQ(p3.airAbsorptionHF, -7.0f);
    EXPECT_EQ(p3.hfReference, 5000.0f);
    EXPECT_EQ(p3.lfReference, 250.0f);
    EXPECT_EQ(p3.roomRolloffFactor, 2.0f);
    EXPECT_EQ(p3.flags, 0x20u);

    // The EAX level is found at the start, so level 2 needs a full restart. SetUp also clears the
    // fake's records, which is why one call is expected again.
    m_device->Shutdown();
    SetUp();
    FakeDsSupportEax(2);
    FakeDsGet().voices3d = 1;
    ASSERT_TRUE(Start());
    m_device->SetEnvironment(env);
    calls = PropertyCalls(EAX20_LISTENER_PROPERTIES);
    ASSERT_EQ(calls.size(), 1u);
    // Level 2 sends a record of another layout, to another property set. Size, room and rolloff
    // must still arrive in it with the same values.
    const auto p2 = Record<Eax2ListenerProps>(calls[0]);
    EXPECT_EQ(p2.room, env.roomEffect);
    EXPECT_EQ(p2.roomHF, env.roomEffectHF);
    EXPECT_EQ(p2.reverb, env.reverb);
    EXPECT_EQ(p2.environmentSize, 7.5f);
    EXPECT_EQ(p2.environmentDiffusion, env.environmentDiffusion);
    EXPECT_EQ(p2.airAbsorptionHF, -7.0f);
    EXPECT_EQ(p2.roomRolloffFactor, 2.0f);
    EXPECT_EQ(p2.flags, 0x20u);
}

TEST_F(SndDsDevSoundTest, SoundEnvironmentOnlyForHardware3dBuffers) {
    SndSoundEnvironment env = SND_SOUND_ENVIRONMENT_DEFAULT;
    env.direct = -100;
    env.occlusion = -2000;
    env.exclusion = -50;
    env.roomRolloff = 3;
    env.occlusionRoomRatio = 9;  // not read: constants stand in its place

    for (const i32 level : {2, 3}) {
        SCOPED_TRACE(level);
        SetUp();
        FakeDsSupportEax(level);
        FakeDsGet().voices3d = 4;
        ASSERT_TRUE(Start());
        SndKitTestCoreGet().hardwareMode = 1;
        SndDeviceSound* source = Make(SND_FLAG_3D);
        SndDeviceSound* copy = m_device->DuplicateSound(source);
        // The source made by Make is in software even in mode 1; only its duplicate is a hardware
        // 3D buffer, so only the duplicate can take the record.
        m_device->SetSoundEnvironment(source, env);  // software: nothing
        EXPECT_TRUE(FakeDsGet().propertySets.empty());
        m_device->SetSoundEnvironment(copy, env);
        ASSERT_EQ(FakeDsGet().propertySets.size(), 1u);
        const FakeDsPropertyCall& call = FakeDsGet().propertySets[0];
        // The two levels fill the record differently. The rolloff of 3 reaches the level 2 record
        // but is written as 0 at level 3, and the constants for the room ratio (0.5 and 1.5) and
        // for air absorption (0 and 1) differ as well.
        if (level == 2) {
            EXPECT_TRUE(call.set == EAX20_BUFFER_PROPERTIES);
            const auto p = Record<Eax2BufferProps>(call);
            EXPECT_EQ(p.direct, -100);
            EXPECT_EQ(p.occlusion, -2000);
            EXPECT_EQ(p.occlusionRoomRatio, 0.5f);
            EXPECT_EQ(p.roomRolloffFactor, 3.0f);
            EXPECT_EQ(p.airAbsorptionFactor, 0.0f);
            EXPECT_EQ(p.flags, 7u);
        } else {
            EXPECT_TRUE(call.set == EAX30_BUFFER_PROPERTIES);
            const auto p = Record<Eax3BufferProps>(call);
            EXPECT_EQ(p.direct, -100);
            EXPECT_EQ(p.exclusion, -50);
            EXPECT_EQ(p.occlusionRoomRatio, 1.5f);
            EXPECT_EQ(p.occlusionDirectRatio, 1.0f);
            EXPECT_EQ(p.roomRolloffFactor, 0.0f);
            EXPECT_EQ(p.airAbsorptionFactor, 1.0f);
            EXPECT_EQ(p.flags, 7u);
        }
        EXPECT_EQ(Of(copy)->refs, 1u);  // the property set was given back

        // A refusal of a sound's record changes nothing else.
        FakeDsGet().results["Set"] = DSERR_GENERIC;
        // The fake does not record the refused call, so the count of 2 is made of the first call
        // and the one after the refusal. A refused listener record, by contrast, stops all later
        // ones until a restart.
        m_device->SetSoundEnvironment(copy, env);
        FakeDsGet().results.clear();
        m_device->SetSoundEnvironment(copy, env);
        EXPECT_EQ(FakeDsGet().propertySets.size(), 2u);
        m_device->Release(copy);
        m_device->Release(source);
        m_device->Shutdown();
    }
}

}  // namespace
