// The DirectSound device on the scripted DirectSound, started with the
// script a test gives.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Engine/Sound/SndDsDev.h"
#include "Fakes/FakeDirectSound.h"
#include "SndKitTestCore.h"

// The fields must agree with each other: one 16-bit channel makes a 2-byte frame, and 22050 frames
// of 2 bytes make 44100 bytes a second.
constexpr SndFormat DS_MONO_22K = {SND_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};

class SndDsDevTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        // The device is one object that the tests share, so limits and a failure left by an
        // earlier test are put back here. Tests that loop over cases call this again for each
        // case, before they script the fake.
        FakeDsReset();
        SndKitTestCoreGet() = {};
        m_device->SetMaxEaxLevel(5);
        m_device->SetMaxHardwareSounds(256);
        m_device->SetOutputOption(0);
        m_device->ClearFailure();
    }
    void TearDown() override { m_device->Shutdown(); }

    // The distance settings follow only a successful start; a test that needs others calls
    // Set3dSettings again.
    bool Start() {
        const bool started = m_device->Initialize() != 0;
        if (started)
            m_device->Set3dSettings(1.0f, 0.15f, 15.0f, 600.0f);
        return started;
    }
    SndDeviceSound* Make(u32 flags, u32 bytes = 64, u8 fill = 7) {
        std::vector<u8> pcm(bytes, fill);
        return m_device->CreateSound(flags, DS_MONO_22K, bytes, pcm.data());
    }
    static FakeDsBuffer* Of(SndDeviceSound* sound) { return FakeDsBufferOf(sound); }
    // The records of the property calls of one set.
    static std::vector<FakeDsPropertyCall> PropertyCalls(const DsGuid& set) {
        std::vector<FakeDsPropertyCall> out;
        for (const auto& call : FakeDsGet().propertySets)
            if (call.set == set)
                out.push_back(call);
        return out;
    }
    template <class T>
    static T Record(const FakeDsPropertyCall& call) {
        T record;
        // A wrong size fails the test without ending it, so the copy takes the smaller of the two
        // sizes.
        EXPECT_EQ(call.data.size(), sizeof(T));
        std::memcpy(&record, call.data.data(), std::min(sizeof(T), call.data.size()));
        return record;
    }

    CSoundDevice* m_device = SndGetDsDevice();
};
