// The DirectSound device under the sound system, on the scripted DirectSound:
// a driver lost while a sound is made turns sound off.
#include <gtest/gtest.h>

#include "Engine/Sound/SndDsDev.h"
#include "Fakes/FakeDirectSound.h"
#include "SndFixture.h"

namespace {

using snd_test::Logged;

class SndDsDevSystemTest : public snd_test::SndTest {
protected:
    void SetUp() override {
        SndTest::SetUp();
        FakeDsReset();
        SndSetWindow(&m_window);
        SndSetDeviceChoice(SND_DEVICE_DSOUND);
    }
    void TearDown() override {
        SndTest::TearDown();
        SndSetWindow(nullptr);
        SndGetDsDevice()->ClearFailure();
    }
    int m_window = 0;
};

TEST_F(SndDsDevSystemTest, TheDriverGoneTurnsSoundOff) {
    const auto once = Second("once.pcm");
    Start();
    ASSERT_EQ(SndGetDevice(), SndGetDsDevice());
    EXPECT_FALSE(Logged("using OpenAL"));

    FakeDsGet().results["CreateSoundBuffer"] = DSERR_NODRIVER;
    HSound sound = SndPlay(once.c_str(), 0);
    Frame();
    Frame();
    EXPECT_TRUE(Logged("DsDevice::CreateSound() failed 0x88780078"));
    EXPECT_TRUE(Logged("A serious sound error occurred, turning off sound."));
    EXPECT_TRUE(SndIsNullDevice());
    EXPECT_EQ(FakeDsGet().deviceRefs, 0u);  // the device was shut down
    if (sound)
        HandleClose(sound);
}

TEST_F(SndDsDevSystemTest, WithoutDirectSoundOpenAlPlays) {
    FakeDsGet().loads = false;
    Start();
    EXPECT_EQ(SndGetDevice(), &device);
    EXPECT_TRUE(Logged("Sound: DirectSound is not available; using OpenAL"));
}

}  // namespace
