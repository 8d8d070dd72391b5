// Static sounds through the loopback capture: pitch, volume, pan, distance
// and the end of playback.
#include "OpenALTestUtil.h"

namespace {

// The tests play generated sine tones and check them twice where they can: in the properties of
// the OpenAL source and in the rendered mix, by its peak frequency or its level. Time passes only
// when Render is called, so ends of sounds and play positions come out exact to the frame. Each
// measured case makes a new sound and drops it before the next, because a sound still playing
// would add to the next mix.
class OpenALPlayTest : public OpenALLoopTest {};

TEST_F(OpenALPlayTest, SinePlaysAtItsFrequency) {
    SndDeviceSound* sound = MakeStatic(OaSine(440, OA_RATE));
    Play(sound);
    // Half of the one-second sound is rendered, so the tone fills the whole window. Without a pan
    // it must appear in both channels.
    const std::vector<float> mix = Render(OA_RATE / 2);
    for (u32 channel = 0; channel < 2; ++channel)
        EXPECT_NEAR(OaPeak(OaChannel(mix, channel), 400, 480), 440.0, 2.0) << channel;
}

TEST_F(OpenALPlayTest, SetFrequencyChangesPitchByTheRatioToTheBaseRate) {
    // Rendered at twice its rate, 440 Hz data sounds at 880 Hz; at half, 220.
    const struct {
        u32 dataRate, playRate;
        double heard;
    } cases[] = {{OA_RATE, OA_RATE * 2, 880}, {OA_RATE, OA_RATE / 2, 220}, {OA_RATE / 2, OA_RATE / 2, 440}};
    for (const auto& c : cases) {
        SndDeviceSound* sound = MakeStatic(OaSine(440, c.dataRate, 1, 0.5, c.dataRate), 1, c.dataRate);
        // Set before Play, which must not put the pitch back. The factor is the play rate over the
        // data rate, so doubling the rate gives 2.0. The call also gives the sound its source,
        // which is read before it plays.
        m_dev->SetFrequency(sound, c.playRate);
        ALfloat pitch = 0;
        alGetSourcef(AlSource(sound), AL_PITCH, &pitch);
        EXPECT_FLOAT_EQ(pitch, (float)c.playRate / (float)c.dataRate);
        Play(sound);
        const std::vector<float> mix = Render(OA_RATE / 4);
        EXPECT_NEAR(OaPeak(OaChannel(mix, 0), c.heard - 40, c.heard + 40), c.heard, 2.0) << c.playRate;
        Drop(sound);
    }
}

TEST_F(OpenALPlayTest, VolumeInHundredthsOfADecibel) {
    const std::vector<i16> pcm = OaSine(440, OA_RATE);
    const struct {
        i32 volume;
        // -602 is a gain of 10^(-602 / 2000), about 0.5, and -2000 is 0.1.
        double db;
    } cases[] = {{-602, -6.02}, {-2000, -20.0}};
    SndDeviceSound* full = MakeStatic(pcm);
    Play(full, 0, 0);
    // The full level is taken over the same frames as the cases, and the sound is dropped so that
    // it doesn't add to them.
    const double fullRms = OaRms(OaChannel(Render(8192), 0, 2048));
    Drop(full);
    for (const auto& c : cases) {
        SndDeviceSound* sound = MakeStatic(pcm);
        Play(sound, 0, c.volume);
        const double rms = OaRms(OaChannel(Render(8192), 0, 2048));
        EXPECT_NEAR(OaDb(rms, fullRms), c.db, 0.5) << c.volume;
        Drop(sound);
    }
}

TEST_F(OpenALPlayTest, PanMovesTheSoundAcrossThirtyDegrees) {
    const struct {
        // Full pan turns the sound by 30 degrees on a circle of radius 1: x is the sine, 0.5, and
        // z the cosine, 0.866. The distance to the listener stays 1, so panning doesn't attenuate.
        float pan;
        float x, z;
        double leftOverRightDb;  // sign only
    } cases[] = {{-1, -0.5f, 0.866f, 1}, {0, 0, 1, 0}, {1, 0.5f, 0.866f, -1}};
    for (const auto& c : cases) {
        SndDeviceSound* sound = MakeStatic(OaSine(440, OA_RATE / 2));
        Play(sound, SND_FLAG_PAN, 0, c.pan);
        // 9 is no expected coordinate, so a read that writes nothing fails the test.
        ALfloat x = 9, y = 9, z = 9;
        alGetSource3f(AlSource(sound), AL_POSITION, &x, &y, &z);
        EXPECT_NEAR(x, c.x, 0.01) << c.pan;
        EXPECT_NEAR(y, 0, 1e-6) << c.pan;
        EXPECT_NEAR(z, c.z, 0.01) << c.pan;
        const std::vector<float> mix = Render(8192);
        const double db = OaDb(OaRms(OaChannel(mix, 0, 2048)), OaRms(OaChannel(mix, 1, 2048)));
        if (c.leftOverRightDb > 0)
            EXPECT_GT(db, 3.0) << c.pan;
        else if (c.leftOverRightDb < 0)
            EXPECT_LT(db, -3.0) << c.pan;
        else
            EXPECT_NEAR(db, 0, 0.1) << c.pan;
        Drop(sound);
    }
}

TEST_F(OpenALPlayTest, ThreeDimensionalDistancesComeFromTheSettings) {
    // The middle two values are factors on a base distance: 0.5 x 100 = 50 is the reference and 4
    // x 100 = 400 the maximum. A sound with SND_FLAG_MIN_DISTANCE puts its own distance in place
    // of the 100, so 30 gives 15 and 120. The first value is the rolloff.
    m_dev->Set3dSettings(2.0f, 0.5f, 4.0f, 100.0f);
    const struct {
        u32 flags;
        float distance;
        float reference, max;
    } cases[] = {{SND_FLAG_3D, 0, 50, 400}, {SND_FLAG_3D | SND_FLAG_MIN_DISTANCE, 30, 15, 120}};
    for (const auto& c : cases) {
        SndDeviceSound* sound = MakeStatic(OaSine(440, 4410));
        SndPlayInfo info;
        info.flags = c.flags;
        info.distance = c.distance;
        // Three different coordinates, so that a swapped axis shows.
        info.position = {1, 2, 3};
        m_dev->Play(info, OaFormat(1, 16), sound);
        const u32 name = AlSource(sound);
        ALfloat reference = 0, max = 0, rolloff = 0, x = 0, y = 0, z = 0;
        ALint relative = -1;
        alGetSourcef(name, AL_REFERENCE_DISTANCE, &reference);
        alGetSourcef(name, AL_MAX_DISTANCE, &max);
        alGetSourcef(name, AL_ROLLOFF_FACTOR, &rolloff);
        alGetSource3f(name, AL_POSITION, &x, &y, &z);
        alGetSourcei(name, AL_SOURCE_RELATIVE, &relative);
        EXPECT_FLOAT_EQ(reference, c.reference);
        EXPECT_FLOAT_EQ(max, c.max);
        EXPECT_FLOAT_EQ(rolloff, 2.0f);
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 2);
        EXPECT_EQ(z, 3);
        EXPECT_EQ(relative, AL_FALSE);
        Drop(sound);
    }
}

TEST_F(OpenALPlayTest, DistanceAttenuatesAsTheInverseClampedModel) {
    // Reference distance 0.15 x 600 = 90: at twice that the gain halves; past
    // 15 x 600 it stops falling.
    const std::vector<i16> pcm = OaSine(440, OA_RATE / 2);
    // Uses a new sound for each distance and measures it from its start, so that only the distance
    // differs between levels.
    auto levelAt = [&](float distance) {
        SndDeviceSound* sound = MakeStatic(pcm);
        SndPlayInfo info;
        info.flags = SND_FLAG_3D;
        info.position = {0, 0, -distance};
        m_dev->Play(info, OaFormat(1, 16), sound);
        const double rms = OaRms(OaChannel(Render(8192), 0, 2048));
        Drop(sound);
        return rms;
    };
    const double atReference = levelAt(90);
    EXPECT_NEAR(OaDb(levelAt(180), atReference), -6.02, 0.3);
    // Both distances lie at or beyond the maximum of 9000, where the gain is 90 / 9000 = 0.01.
    // Without the clamp 20000 would be about 7 dB quieter.
    EXPECT_NEAR(OaDb(levelAt(20000), levelAt(9000)), 0, 0.1);
}

TEST_F(OpenALPlayTest, SoundsWithoutThreeDimensionsSitAtTheListener) {
    SndDeviceSound* sound = MakeStatic(OaSine(440, 4410));
    Play(sound);
    // Starts as AL_FALSE, so that only a true answer from the source passes.
    ALint relative = 0;
    alGetSourcei(AlSource(sound), AL_SOURCE_RELATIVE, &relative);
    EXPECT_EQ(relative, AL_TRUE);
}

TEST_F(OpenALPlayTest, OneShotEndsAndLoopsPlayOn) {
    const struct {
        u32 flags;
        bool loops;
    } cases[] = {{0, false},
                 {SND_FLAG_LOOPING, true},
                 {SND_FLAG_LOOP_TIMED, true},
                 {SND_FLAG_LOOPING | SND_FLAG_STREAMING, false}};
    for (const auto& c : cases) {
        SndDeviceSound* sound = MakeStatic(OaSine(440, 4410));  // 0.1 s
        EXPECT_FALSE(m_dev->IsPlaying(sound)) << "before any source";
        Play(sound, c.flags);
        EXPECT_TRUE(m_dev->IsPlaying(sound)) << c.flags;
        ALint looping = -1;
        alGetSourcei(AlSource(sound), AL_LOOPING, &looping);
        EXPECT_EQ(looping, c.loops ? AL_TRUE : AL_FALSE) << c.flags;
        const std::vector<float> mix = Render(OA_RATE / 4);
        EXPECT_EQ(m_dev->IsPlaying(sound), c.loops) << c.flags;
        // The sound has 4410 frames and 11025 are rendered. From frame 8000 on only a loop can
        // still be heard, and a one-shot must leave exact silence.
        const double tail = OaRms(OaChannel(mix, 0, 8000));
        if (c.loops)
            EXPECT_GT(tail, 0.05) << c.flags;
        else
            EXPECT_EQ(tail, 0) << c.flags;
        Drop(sound);
    }
}

TEST_F(OpenALPlayTest, EndPlaybackLetsAStaticSoundPlayOut) {
    SndDeviceSound* sound = MakeStatic(OaSine(440, 4410));
    Play(sound);
    Render(1000);
    // After 1000 of 4410 frames the sound must go on instead of stopping. The 4000 frames rendered
    // next carry it past its end.
    m_dev->EndPlayback(sound);
    EXPECT_TRUE(m_dev->IsPlaying(sound));
    Render(4000);
    EXPECT_FALSE(m_dev->IsPlaying(sound));
}

TEST_F(OpenALPlayTest, PlayPositionOfAStaticSoundIsItsByteOffset) {
    SndDeviceSound* sound = MakeStatic(OaSine(440, OA_RATE));
    // A value other than the expected 0, to show that the call writes a position even for a sound
    // that hasn't played.
    u32 position = 99;
    EXPECT_TRUE(m_dev->GetPlayPosition(sound, &position));
    EXPECT_EQ(position, 0u);
    Play(sound);
    Render(1000);
    EXPECT_TRUE(m_dev->GetPlayPosition(sound, &position));
    // 1000 frames of mono 16-bit data are 2000 bytes.
    EXPECT_EQ(position, 2000u);
}

}  // namespace
