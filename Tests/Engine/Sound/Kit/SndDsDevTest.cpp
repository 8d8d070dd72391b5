// The DirectSound device's start on the scripted DirectSound: what fails it,
// speaker modes, the short descriptor, hardware voices, the EAX level, the
// listener and its faults.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Base/Services/SvcTestLog.h"
#include "SndDsDevFixture.h"
#include "SndDsDevInt.h"

namespace {

using SndDsDevTest = SndDsDevTestBase;

TEST_F(SndDsDevTest, StartFailsCleanlyWithOneLineSayingWhy) {
    struct Case {
        const char* name;
        void (*script)();
        const char16_t* reason;
    };
    // Each script breaks the start at a different step, so what had been acquired by then differs
    // and all of it must be given back.
    const Case cases[] = {
        {"not available", [] { FakeDsGet().loads = false; }, u"DirectSound is not available"},
        {"no window", [] { SndKitTestCoreGet().window = nullptr; }, u"no window"},
        {"no object", [] { FakeDsGet().createResult = DSERR_NODRIVER; }, u"no DirectSound object"},
        {"no primary buffer", [] { FakeDsGet().primary = false; }, u"no primary buffer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.script();
        SvcLogCapture log;
        EXPECT_EQ(m_device->Initialize(), 0);
        // The total is checked along with the reason, so a second line that repeats the failure in
        // other words would fail the test.
        EXPECT_EQ(log.Total(), 1u);
        EXPECT_EQ(log.Count(c.reason), 1u);
        // Nothing is left held.
        EXPECT_FALSE(FakeDsGet().loaded);
        EXPECT_EQ(FakeDsGet().deviceRefs, 0u);
        for (const auto& buffer : FakeDsGet().buffers)
            EXPECT_FALSE(buffer->alive());
    }
}

TEST_F(SndDsDevTest, AFaultDuringTheStartForgetsWhatWasMade) {
    // The fault comes from a listener call, when the DirectSound object and the primary buffer
    // have already been made.
    FakeDsGet().throwOn = "Listener.SetDistanceFactor";
    SvcLogCapture log;
    EXPECT_EQ(m_device->Initialize(), 0);
    EXPECT_EQ(log.Count(u"DirectSound initialization exception caught", LOG_ERROR), 1u);
    EXPECT_EQ(log.Total(), 1u);
    // Objects in an unknown state are not touched again, not even released.
    FakeDsGet().throwOn.clear();
    // The fault is no longer scripted, so releases would go through if Shutdown tried them. The
    // reference and the live buffer that remain show that it did not.
    m_device->Shutdown();
    EXPECT_EQ(FakeDsGet().deviceRefs, 1u);
    EXPECT_TRUE(FakeDsGet().primaryBuffer->alive());
    EXPECT_TRUE(FakeDsGet().loaded);
}

TEST_F(SndDsDevTest, StartSequence) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(FakeDsGet().window, SndKitTestCoreGet().window);
    EXPECT_EQ(FakeDsGet().cooperativeLevel, (u32)DSSCL_PRIORITY);
    ASSERT_NE(FakeDsGet().primaryBuffer, nullptr);
    EXPECT_EQ(FakeDsGet().descs.front().flags, (u32)(DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D));
    // 176400 bytes a second in blocks of 4 bytes are 44100 frames a second, which is the primary
    // buffer's format and not that of the sounds.
    EXPECT_EQ(FakeDsGet().primaryBuffer->format.avgBytesPerSec, 176400u);
    EXPECT_EQ(FakeDsGet().primaryBuffer->format.blockAlign, 4u);
    EXPECT_EQ(FakeDsGet().primaryBuffer->playFlags, (u32)DSBPLAY_LOOPING);
    // DirectSound takes this factor as metres per unit, so 0.0254 makes one unit an inch.
    EXPECT_EQ(FakeDsGet().distanceFactor, 0.0254f);
    EXPECT_EQ(FakeDsCalls("Listener.SetDistanceFactor"),
              std::vector<std::string>{"Listener.SetDistanceFactor 0.0254 1"});
    // The rolloff at start is deferred; Set3dSettings sets it at once.
    EXPECT_EQ(FakeDsCalls("Listener.SetRolloffFactor"),
              (std::vector<std::string>{"Listener.SetRolloffFactor 1 1", "Listener.SetRolloffFactor 1 0"}));
    EXPECT_FALSE(m_device->HasFailed());
}

TEST_F(SndDsDevTest, WithoutThePriorityLevelThePrimaryFormatStays) {
    FakeDsGet().priorityResult = DSERR_GENERIC;
    ASSERT_TRUE(Start());
    // Level 2 is the priority level and 1 the normal one. DirectSound lets only the priority level
    // or higher set the primary format, so after the fallback SetFormat must not be called, though
    // the primary buffer still loops.
    EXPECT_EQ(FakeDsCalls("SetCooperativeLevel"),
              (std::vector<std::string>{"SetCooperativeLevel 2", "SetCooperativeLevel 1"}));
    EXPECT_TRUE(FakeDsCalls("SetFormat").empty());
    EXPECT_EQ(FakeDsGet().primaryBuffer->playFlags, (u32)DSBPLAY_LOOPING);
}

TEST_F(SndDsDevTest, SpeakerModes) {
    struct Case {
        u32 config;
        i32 mode;
    };
    // Configurations without a mode of their own, such as the two later surround ones, count as
    // mode 0, the same as stereo.
    const Case cases[] = {
        {DSSPEAKER_HEADPHONE, 0}, {DSSPEAKER_MONO, 0},     {DSSPEAKER_QUAD, 1},
        {DSSPEAKER_STEREO, 0},    {DSSPEAKER_SURROUND, 2}, {DSSPEAKER_5POINT1, 3},
        {DSSPEAKER_7POINT1, 4},   {DSSPEAKER_7POINT1_SURROUND, 0}, {DSSPEAKER_5POINT1_SURROUND, 0},
        {0x00050000 | DSSPEAKER_5POINT1, 3},  // the geometry word is not the mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        SetUp();
        FakeDsGet().speakerConfig = c.config;
        ASSERT_TRUE(Start());
        EXPECT_EQ(m_device->GetSpeakerMode(), c.mode);
        EXPECT_TRUE(FakeDsCalls("SetSpeakerConfig").empty());
        m_device->Shutdown();
    }
    SetUp();
    // Option 1 makes the device set the speakers to stereo, yet the mode it reports still comes
    // from the configuration it read, here 5.1 and so 3. With option 0, as in the cases above, the
    // configuration is not written.
    m_device->SetOutputOption(1);
    FakeDsGet().speakerConfig = DSSPEAKER_5POINT1;
    ASSERT_TRUE(Start());
    EXPECT_EQ(FakeDsGet().setSpeakerConfig, (u32)DSSPEAKER_STEREO);
    EXPECT_EQ(m_device->GetSpeakerMode(), 3);
}

TEST_F(SndDsDevTest, ADriverRefusingTheLongDescriptorGetsShortOnes) {
    FakeDsGet().acceptsLongDesc = false;
    FakeDsGet().voices3d = 2;
    ASSERT_TRUE(Start());
    ASSERT_GE(FakeDsGet().descs.size(), 2u);
    // The long form is tried once. After the refusal the short one is used for every later buffer:
    // the primary, the voice trials and the sounds, which is why the loop below begins at 1.
    EXPECT_EQ(FakeDsGet().descs[0].size, DS_BUFFER_DESC_BYTES);
    EXPECT_EQ(FakeDsGet().descs[1].size, DS_BUFFER_DESC_SHORT_BYTES);
    EXPECT_EQ(m_device->GetMax3dChannels(), 2u);
    SndDeviceSound* sound = Make(0);
    ASSERT_NE(sound, nullptr);
    for (size_t i = 1; i < FakeDsGet().descs.size(); ++i)
        EXPECT_EQ(FakeDsGet().descs[i].size, DS_BUFFER_DESC_SHORT_BYTES) << i;
    m_device->Release(sound);

    // A driver that takes the long one again is asked with it at the next start.
    m_device->Shutdown();
    FakeDsGet().acceptsLongDesc = true;
    // Without this the descriptors of the first start, most of them short, would be checked along
    // with the new ones.
    FakeDsGet().descs.clear();
    ASSERT_TRUE(Start());
    for (const DsBufferDesc& desc : FakeDsGet().descs)
        EXPECT_EQ(desc.size, DS_BUFFER_DESC_BYTES);
}

TEST_F(SndDsDevTest, WithoutA3dPrimaryThereIsNoListener) {
    FakeDsGet().primary3d = false;
    // EAX and hardware voices are on offer, so the empty property calls at the end come from the
    // missing listener and not from a poor card.
    FakeDsSupportEax(3);
    FakeDsGet().voices3d = 4;
    ASSERT_TRUE(Start());
    EXPECT_EQ(FakeDsGet().primaryBuffer->flags, (u32)DSBCAPS_PRIMARYBUFFER);
    EXPECT_TRUE(FakeDsCalls("Listener.").empty());

    SndDeviceSound* sound = Make(SND_FLAG_3D | SND_FLAG_PAN);
    ASSERT_NE(sound, nullptr);
    // Without a listener a 3D sound is made as a plain one. With 3D control gone, the pan control
    // it asked for can be kept.
    EXPECT_EQ(Of(sound)->flags & (DSBCAPS_CTRL3D | DSBCAPS_CTRLPAN), (u32)DSBCAPS_CTRLPAN);
    SndPlayInfo info;
    info.flags = SND_FLAG_3D;
    // The play info still says 3D, so Play itself has to leave out the position and distances and
    // just start the buffer.
    m_device->Play(info, DS_MONO_22K, sound);
    m_device->SetPosition(sound, {1, 2, 3});
    m_device->UpdateListener({1, 2, 3}, {0, 1, 0});
    m_device->SetEnvironment(SND_ENVIRONMENT_DEFAULT);
    EXPECT_TRUE(FakeDsCalls("SetPosition").empty());
    EXPECT_TRUE(FakeDsCalls("SetMinDistance").empty());
    EXPECT_TRUE(FakeDsCalls("Listener.").empty());
    EXPECT_TRUE(FakeDsGet().propertySets.empty());
    EXPECT_TRUE(Of(sound)->playing);
    m_device->Release(sound);
}

TEST_F(SndDsDevTest, HardwareVoicesAreCountedAndGivenBack) {
    struct Case {
        u32 voices3d, voices2d;
        u32 expect3d, expect2d;
    };
    // The count stops at 256 even when the card has more voices: 300 and 1 are reported as 256 and
    // 1.
    const Case cases[] = {{0, 0, 0, 0}, {5, 7, 5, 7}, {300, 1, 256, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.voices3d);
        SetUp();
        FakeDsGet().voices3d = c.voices3d;
        FakeDsGet().voices2d = c.voices2d;
        ASSERT_TRUE(Start());
        EXPECT_EQ(m_device->GetMax3dChannels(), c.expect3d);
        EXPECT_EQ(m_device->GetMaxChannels(), c.expect2d);
        u32 trials = 0;
        // Voices are counted by making small buffers until one is refused or the cap is reached.
        // The size of 16 bytes and the position flag tell these trials from the other buffers.
        // Each must be released, or it would hold a voice that sounds need.
        for (const auto& buffer : FakeDsGet().buffers)
            if (buffer->data.size() == 16 && !(buffer->flags & DSBCAPS_PRIMARYBUFFER) &&
                (buffer->flags & DSBCAPS_GETCURRENTPOSITION2)) {
                ++trials;
                EXPECT_FALSE(buffer->alive());
                EXPECT_EQ(buffer->format.avgBytesPerSec, 88200u);
            }
        // In the last case this is 256 + 1 = 257 trials, so the device does not go on past the
        // cap.
        EXPECT_EQ(trials, c.expect3d + c.expect2d);
        EXPECT_EQ(m_device->GetSoundCount(), 0u);
        m_device->Shutdown();
    }
}

TEST_F(SndDsDevTest, EaxLevelAndTheFormOfTheListenerEnvironment) {
    struct Case {
        const char* name;
        i32 supported;
        i32 maxEax;
        bool propertySets;
        i32 level;
        u32 bytes;  // of the environment sent, 0: none
    };
    // Levels 3 to 5 send the same 112-byte EAX 3 record and level 2 the 56-byte one. The maximum
    // lowers what the card offers, and since there is no level 1, a maximum of 1 ends at 0 and
    // nothing is sent.
    const Case cases[] = {
        {"eax 5", 5, 5, true, 5, 112},
        {"eax 4", 4, 5, true, 4, 112},
        {"eax 3", 3, 5, true, 3, 112},
        {"eax 2", 2, 5, true, 2, 56},
        {"none", 0, 5, true, 0, 0},
        {"eax 5 card kept to 3", 5, 3, true, 3, 112},
        {"eax 5 card kept to 2", 5, 2, true, 2, 56},
        {"eax 5 card kept to 1", 5, 1, true, 0, 0},
        {"no property set", 5, 5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        FakeDsSupportEax(c.supported);
        FakeDsGet().voices3d = 1;
        FakeDsGet().hardwarePropertySets = c.propertySets;
        // SetUp has just put the maximum back to 5, and the level is settled in Start, so the
        // case's value has to go between the two.
        m_device->SetMaxEaxLevel(c.maxEax);
        ASSERT_TRUE(Start());
        EXPECT_EQ(m_device->GetEaxLevel(), c.level);
        m_device->SetEnvironment(SND_ENVIRONMENT_DEFAULT);
        const auto& sets = FakeDsGet().propertySets;
        ASSERT_EQ(sets.size(), c.bytes ? 1u : 0u);
        if (c.bytes) {
            EXPECT_EQ(sets[0].data.size(), c.bytes);
            EXPECT_EQ(sets[0].id, EAX_PROPERTY_ALL);
            EXPECT_EQ(sets[0].set, c.bytes == 56 ? EAX20_LISTENER_PROPERTIES : EAX30_LISTENER_PROPERTIES);
        }
        m_device->Shutdown();
    }
}

TEST_F(SndDsDevTest, ASupportBitMissingDropsToTheNextLevel) {
    FakeDsSupportEax(5);
    // EAX 5.0's third effect slot answers only the get bit.
    for (FakeDsSupport& s : FakeDsGet().support)
        if (s.set == EAX50_FX_SLOTS[2])
            s.bits = KSPROPERTY_SUPPORT_GET;
    FakeDsGet().voices3d = 1;
    ASSERT_TRUE(Start());
    // One slot that can be read but not set is enough to lose level 5 as a whole, and level 4 is
    // then taken.
    EXPECT_EQ(m_device->GetEaxLevel(), 4);
}

TEST_F(SndDsDevTest, ARefusedListenerEnvironmentTurnsEaxOffUntilTheNextStart) {
    FakeDsSupportEax(3);
    FakeDsGet().voices3d = 1;
    ASSERT_TRUE(Start());
    FakeDsGet().results["Set"] = DSERR_GENERIC;
    m_device->SetEnvironment(SND_ENVIRONMENT_DEFAULT);
    // The refusal is lifted before the second try, so the single Set call counted below shows that
    // the device no longer asks, not that it was refused again.
    FakeDsGet().results.clear();
    m_device->SetEnvironment(SND_ENVIRONMENT_DEFAULT);
    EXPECT_EQ(FakeDsCalls("PropertySet.Set").size(), 1u);
    EXPECT_TRUE(FakeDsGet().propertySets.empty());
    for (const auto& buffer : FakeDsGet().buffers)
        EXPECT_TRUE(buffer->primary || !buffer->alive());
    EXPECT_EQ(m_device->GetEaxLevel(), 3);  // what the card has

    m_device->Shutdown();
    // The fake's list of calls would otherwise still hold the refused one from before the restart.
    FakeDsGet().calls.clear();
    ASSERT_TRUE(Start());
    m_device->SetEnvironment(SND_ENVIRONMENT_DEFAULT);
    EXPECT_EQ(FakeDsGet().propertySets.size(), 1u);
}

TEST_F(SndDsDevTest, TheListenerIsCommittedOnceAndItsSecondFaultFailsTheDevice) {
    ASSERT_TRUE(Start());
    FakeDsGet().calls.clear();
    SvcLogCapture log;
    m_device->UpdateListener({1, 2, 3}, {0, 1, 0});
    // The name is matched as a prefix, so this one query returns both setters in order. Both are
    // deferred, as the closing 1 says, and the single commit applies them together.
    EXPECT_EQ(FakeDsCalls("Listener.Set"),
              (std::vector<std::string>{"Listener.SetPosition 1 2 3 1", "Listener.SetOrientation 0 1 0 0 0 -1 1"}));
    EXPECT_EQ(FakeDsCalls("Listener.CommitDeferredSettings").size(), 1u);
    EXPECT_EQ(log.Total(), 0u);

    // The process's first fault is only logged; from the second on, each fails.
    FakeDsGet().commitThrows = 3;
    m_device->UpdateListener({1, 2, 3}, {0, 1, 0});
    // The count of faults belongs to the process, not to this test. If an earlier fault has used
    // up the forgiven one, the device fails here already, and the expected number of lines below
    // allows for both.
    const bool failedAfterOne = m_device->HasFailed();
    m_device->UpdateListener({1, 2, 3}, {0, 1, 0});
    EXPECT_TRUE(m_device->HasFailed());
    EXPECT_EQ(log.Count(u"DirectSound initialization exception caught", LOG_ERROR), 2u);
    const size_t unhandled =
        log.Count(u"DsDevice::UpdateListener(): Unhandled exception in CommitDeferredSettings().", LOG_ERROR);
    EXPECT_EQ(unhandled, failedAfterOne ? 2u : 1u);
    // Clearing the failure does not reset the count of faults, so the third fault fails the device
    // at once.
    m_device->ClearFailure();
    EXPECT_FALSE(m_device->HasFailed());
    m_device->UpdateListener({1, 2, 3}, {0, 1, 0});
    EXPECT_TRUE(m_device->HasFailed());
}

TEST_F(SndDsDevTest, TheDriverIsDescribedFromTheDefaultDeviceOnce) {
    // The fake's device list keeps pointers to these, and being static they stay valid after the
    // test body ends.
    static const DsGuid other = {1, 2, 3, {4}}, card = {5, 6, 7, {8}};
    static int context;
    static const std::string longName(60, 'n');
    FakeDsGet().defaultDevice = card;
    // Entries without an id or a context are passed over, so two devices are counted. The fourth
    // is described because its id is that of the default device, and its file name leads to the
    // version data.
    FakeDsGet().devices = {
        {nullptr, "No id", "a.sys", &context},
        {&card, "No context", "a.sys", nullptr},
        {&other, "Other", "other.sys", &context},
        {&card, longName.c_str(), "card.sys", &context},
    };
    DsDriverVersion version = {0x00050001, 0x00020003, true, {}};
    std::snprintf(version.company, sizeof(version.company), "%s", "Maker of cards");
    FakeDsGet().driverVersions["card.sys"] = version;
    // An earlier start in the same process may have done the enumeration already; clearing the
    // mark makes this start do it again.
    DsState().enumerated = false;
    ASSERT_TRUE(Start());
    EXPECT_EQ(FakeDsCalls("DsEnumerate").size(), 1u);
    // The 60-character name is cut to leave room for the closing zero.
    EXPECT_EQ(std::string(m_device->GetDeviceName()), longName.substr(0, SND_DEVICE_NAME_CHARS - 1));
    EXPECT_STREQ(m_device->GetVendorName(), "Maker of cards");
    EXPECT_EQ(DsState().deviceCount, 2);

    // Once per process, and a driver without US English text names no vendor.
    m_device->Shutdown();
    FakeDsGet().calls.clear();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(FakeDsCalls("DsEnumerate").empty());
    EXPECT_STREQ(m_device->GetVendorName(), "Maker of cards");
    m_device->Shutdown();
    FakeDsGet().driverVersions["card.sys"].hasCompany = false;
    // A stale name is planted to show that a driver without a company name overwrites the vendor
    // and does not leave the old text standing.
    std::snprintf(DsState().vendorName, SND_DEVICE_NAME_CHARS, "%s", "stale");
    DsState().enumerated = false;
    ASSERT_TRUE(Start());
    EXPECT_STREQ(m_device->GetVendorName(), "Unknown Vendor");
}

}  // namespace
