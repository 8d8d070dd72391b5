// Room acoustics: the listener record as the EAX reverb effect of slot 0,
// the sound record as low-pass filters, heard through the loopback capture.
#include "OpenALTestUtil.h"

#include <functional>

namespace {

// These tests set reverb and filter records on the device and check them in two ways: by reading
// the parameters of its OpenAL effect, and by measuring the level of rendered sound. The helpers
// build on each other: Hear plays and captures one sound, LevelWith measures its steady part, and
// ReverbTail measures what is left after it ended. Levels are compared with a baseline taken under
// the same conditions, so the order matters: the baseline comes before the record under test, and
// an old room tail must die away before a new one is measured.
class OpenALEfxTest : public OpenALLoopTest {
protected:
    float EffectParam(ALenum param) {
        // Effect calls belong to an extension, so their entry points are looked up at run time.
        auto get = reinterpret_cast<LPALGETEFFECTF>(alGetProcAddress("alGetEffectf"));
        // No expected value is negative, so -1 can't pass for an answer if the call writes
        // nothing.
        float value = -1;
        get(m_dev->m_effect, param, &value);
        return value;
    }
    // The room's tail of earlier sounds dies away (decay times stay under 6 s
    // in these tests: 60 dB each).
    void Settle() { Render(OA_RATE * 12); }
    // Plays pcm in front of the listener at the reference distance (3D) or
    // at the listener, gives it the set-up, and renders frames.
    std::vector<float> Hear(const std::vector<i16>& pcm, u32 flags, u32 frames,
                            const std::function<void(SndDeviceSound*)>& setUp) {
        SndDeviceSound* sound = MakeStatic(pcm);
        SndPlayInfo info;
        info.flags = flags;
        // At the default reference distance of 90 a 3D sound is not attenuated, so its level can
        // be compared directly.
        info.position = {0, 0, -90};
        m_dev->Play(info, OaFormat(1, 16), sound);
        // The set-up runs after Play, when the sound has its source, and before Render, so that it
        // holds from the first captured frame.
        setUp(sound);
        std::vector<float> mix = Render(frames);
        Drop(sound);
        return mix;
    }
    // The tail of a 50 ms burst, from 100 ms to 300 ms after it ended, in
    // both channels (the reverb's pan leans right).
    double ReverbTail(bool threeD, const std::function<void(SndDeviceSound*)>& setUp = [](SndDeviceSound*) {}) {
        // The tail of an earlier burst would otherwise be measured as part of this one.
        Settle();
        const std::vector<float> mix =
            Hear(OaSine(1000, 2205, 1, 0.9), threeD ? (u32)SND_FLAG_3D : 0u, 2205 + 13230, setUp);
        // The burst lasts 2205 frames and 15435 are rendered. Measuring starts at frame 6615,
        // which leaves 8820 frames, or 200 ms, with nothing but the room in them.
        return OaRms(OaChannel(mix, 0, 2205 + 4410)) + OaRms(OaChannel(mix, 1, 2205 + 4410));
    }
    // dB of a level against another; silence counts as -300 dB.
    static double Db(double level, double against) { return level > 0 ? OaDb(level, against) : -300; }
    // The steady level of a 440 Hz sound with the set-up.
    double LevelWith(const std::function<void(SndDeviceSound*)>& setUp, u32 flags = (u32)SND_FLAG_3D) {
        // The first 2048 frames are left out, so that the start of the sound doesn't count. The
        // sound is longer than the 8192 frames rendered, so the rest is steady. There is no Settle
        // here: the tests that use this set no room that could ring on.
        return OaRms(OaChannel(Hear(OaSine(440, OA_RATE / 2), flags, 8192, setUp), 0, 2048));
    }
};

TEST_F(OpenALEfxTest, EnvironmentFieldsMapToTheReverbEffect) {
    // Levels are in hundredths of a decibel and become gains by 10^(level / 2000), so -1000 gives
    // 0.316228 and 200 gives 1.258925. Rows with an empty change check the default record. The air
    // absorption row passes both clamps: -500 is raised to -100, which gives 0.891251, and the
    // effect's own minimum lifts that to 0.892.
    const struct {
        const char* what;
        void (*change)(SndEnvironment& env);
        ALenum param;
        float expected;
    } cases[] = {
        {"room", [](SndEnvironment&) {}, AL_EAXREVERB_GAIN, 0.316228f},
        {"room HF", [](SndEnvironment&) {}, AL_EAXREVERB_GAINHF, 0.891251f},
        {"room LF", [](SndEnvironment&) {}, AL_EAXREVERB_GAINLF, 1.0f},
        {"decay", [](SndEnvironment&) {}, AL_EAXREVERB_DECAY_TIME, 1.49f},
        {"decay HF", [](SndEnvironment&) {}, AL_EAXREVERB_DECAY_HFRATIO, 0.83f},
        {"reflections", [](SndEnvironment&) {}, AL_EAXREVERB_REFLECTIONS_GAIN, 0.050003f},
        {"reflections delay", [](SndEnvironment&) {}, AL_EAXREVERB_REFLECTIONS_DELAY, 0.007f},
        {"reverb", [](SndEnvironment&) {}, AL_EAXREVERB_LATE_REVERB_GAIN, 1.258925f},
        {"reverb delay", [](SndEnvironment&) {}, AL_EAXREVERB_LATE_REVERB_DELAY, 0.011f},
        {"air absorption", [](SndEnvironment&) {}, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, 0.994260f},
        {"HF reference", [](SndEnvironment&) {}, AL_EAXREVERB_HFREFERENCE, 5000.0f},
        {"LF reference", [](SndEnvironment&) {}, AL_EAXREVERB_LFREFERENCE, 250.0f},
        {"density from size 7.5", [](SndEnvironment&) {}, AL_EAXREVERB_DENSITY, 1.0f},
        {"diffusion", [](SndEnvironment& e) { e.environmentDiffusion = 0.6f; }, AL_EAXREVERB_DIFFUSION, 0.6f},
        {"echo", [](SndEnvironment& e) { e.echoTime = 0.1f; }, AL_EAXREVERB_ECHO_TIME, 0.1f},
        {"echo depth", [](SndEnvironment& e) { e.echoDepth = 0.3f; }, AL_EAXREVERB_ECHO_DEPTH, 0.3f},
        {"modulation", [](SndEnvironment& e) { e.modulationTime = 2; }, AL_EAXREVERB_MODULATION_TIME, 2},
        {"modulation depth", [](SndEnvironment& e) { e.modulationDepth = 0.4f; }, AL_EAXREVERB_MODULATION_DEPTH,
         0.4f},
        {"room rolloff", [](SndEnvironment& e) { e.roomRolloffFactor = 2.5f; }, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR,
         2.5f},
        // The decay LF ratio stops at 1.9.
        {"decay LF 1.5", [](SndEnvironment& e) { e.decayLFRatio = 1.5f; }, AL_EAXREVERB_DECAY_LFRATIO, 1.5f},
        {"decay LF 1.95", [](SndEnvironment& e) { e.decayLFRatio = 1.95f; }, AL_EAXREVERB_DECAY_LFRATIO, 1.9f},
        {"decay LF 2", [](SndEnvironment& e) { e.decayLFRatio = 2; }, AL_EAXREVERB_DECAY_LFRATIO, 1.9f},
        // Fields are clamped to the record's limits, then to the effect's.
        {"room above 0", [](SndEnvironment& e) { e.roomEffect = 500; }, AL_EAXREVERB_GAIN, 1.0f},
        {"reflections delay 1", [](SndEnvironment& e) { e.reflectionsDelay = 1; }, AL_EAXREVERB_REFLECTIONS_DELAY,
         0.3f},
        {"decay 50", [](SndEnvironment& e) { e.decayTime = 50; }, AL_EAXREVERB_DECAY_TIME, 20.0f},
        {"decay 0", [](SndEnvironment& e) { e.decayTime = 0; }, AL_EAXREVERB_DECAY_TIME, 0.1f},
        {"reverb 3000", [](SndEnvironment& e) { e.reverb = 3000; }, AL_EAXREVERB_LATE_REVERB_GAIN, 10.0f},
        {"air absorption -100", [](SndEnvironment& e) { e.airAbsorptionHF = -500; },
         AL_EAXREVERB_AIR_ABSORPTION_GAINHF, 0.892f},
    };
    for (const auto& c : cases) {
        // A new copy of the default for each case, so that no change carries over to the next.
        SndEnvironment env = SND_ENVIRONMENT_DEFAULT;
        c.change(env);
        m_dev->SetEnvironment(env);
        EXPECT_NEAR(EffectParam(c.param), c.expected, 1e-5) << c.what;
    }
    // The decay limit is an integer parameter and needs the integer getter.
    auto getInt = reinterpret_cast<LPALGETEFFECTI>(alGetProcAddress("alGetEffecti"));
    ALint limit = -1;
    getInt(m_dev->m_effect, AL_EAXREVERB_DECAY_HFLIMIT, &limit);
    EXPECT_EQ(limit, AL_TRUE);
}

TEST_F(OpenALEfxTest, TheRoomIsHeardAfterTheSoundEnds) {
    // This has to be measured before the first SetEnvironment. The result must be exactly zero,
    // since without an effect nothing is mixed once the sound has ended.
    const double dry = ReverbTail(false);
    EXPECT_EQ(dry, 0) << "slot 0 holds no effect before an environment";
    m_dev->SetEnvironment(SND_ENVIRONMENT_DEFAULT);
    const double room = ReverbTail(false);
    EXPECT_GT(room, 1e-3);
    EXPECT_GT(ReverbTail(true), 1e-3) << "3D sounds send to the room too";
    SndEnvironment none = SND_ENVIRONMENT_DEFAULT;
    // -10000 is -100 dB, a gain of 0.00001.
    none.roomEffect = -10000;
    m_dev->SetEnvironment(none);
    // A thousandth of the earlier level is 60 dB less. The 12 seconds rendered first keep the old
    // room's tail out of this.
    EXPECT_LT(ReverbTail(false), room / 1000);
}

TEST_F(OpenALEfxTest, WithoutEfxEnvironmentsAreIgnored) {
    Restart(0);
    m_dev->SetEnvironment(SND_ENVIRONMENT_DEFAULT);
    EXPECT_EQ(ReverbTail(false), 0);
    SndSoundEnvironment occluded = SND_SOUND_ENVIRONMENT_DEFAULT;
    // With effects on, this record would filter the sound. Here the level must stay within 0.01 dB
    // of the one without a record.
    occluded.occlusion = -10000;
    const double open = LevelWith([](SndDeviceSound*) {});
    EXPECT_NEAR(OaDb(LevelWith([&](SndDeviceSound* s) { m_dev->SetSoundEnvironment(s, occluded); }), open), 0, 0.01);
}

TEST_F(OpenALEfxTest, SoundRecordsFilterTheDirectPath) {
    const double open = LevelWith([](SndDeviceSound*) {});
    // The low-frequency ratio of 1 makes occlusion and obstruction act on low tones as fully as on
    // high ones; the 440 Hz test tone would otherwise be cut less. The lower bound of -1000 also
    // admits complete silence, which Db gives as -300. Exclusion concerns only the send to the
    // room, so the direct level must not move.
    const struct {
        const char* what;
        void (*change)(SndSoundEnvironment& env);
        double lo, hi;  // dB against no record
    } cases[] = {
        {"default record", [](SndSoundEnvironment&) {}, -0.1, 0.1},
        {"direct -6 dB", [](SndSoundEnvironment& e) { e.direct = -602; }, -6.5, -5.5},
        {"direct above 0 stays at unity", [](SndSoundEnvironment& e) { e.direct = 1000; }, -0.1, 0.1},
        {"occluded", [](SndSoundEnvironment& e) { e.occlusion = -10000, e.occlusionLFRatio = 1; }, -1000, -60},
        {"obstructed", [](SndSoundEnvironment& e) { e.obstruction = -10000, e.obstructionLFRatio = 1; }, -1000, -60},
        {"exclusion leaves the direct path", [](SndSoundEnvironment& e) { e.exclusion = -10000; }, -0.1, 0.1},
        {"clamped below -10000", [](SndSoundEnvironment& e) { e.direct = -50000; }, -1000, -60},
    };
    for (const auto& c : cases) {
        SndSoundEnvironment env = SND_SOUND_ENVIRONMENT_DEFAULT;
        c.change(env);
        const double db = Db(LevelWith([&](SndDeviceSound* s) { m_dev->SetSoundEnvironment(s, env); }), open);
        EXPECT_GE(db, c.lo) << c.what;
        EXPECT_LE(db, c.hi) << c.what;
    }
}

TEST_F(OpenALEfxTest, TwoDimensionalSoundsAreLeftAlone) {
    const double open = LevelWith([](SndDeviceSound*) {}, 0);
    SndSoundEnvironment occluded = SND_SOUND_ENVIRONMENT_DEFAULT;
    // Either field at -10000 would all but silence a 3D sound. Both are set, so that a record
    // applied by mistake can't be missed.
    occluded.occlusion = -10000;
    occluded.direct = -10000;
    const double level = LevelWith([&](SndDeviceSound* s) { m_dev->SetSoundEnvironment(s, occluded); }, 0);
    EXPECT_NEAR(OaDb(level, open), 0, 0.01);
}

TEST_F(OpenALEfxTest, SoundRecordsFilterTheSendToTheRoom) {
    // The room must be set before the baseline, because the tail is all that is measured here.
    m_dev->SetEnvironment(SND_ENVIRONMENT_DEFAULT);
    // The tails are of 3D sounds, since sound records have no effect on others.
    const double open = ReverbTail(true);
    // Decibels against a silent baseline would mean nothing, so the test stops here if there is no
    // tail.
    ASSERT_GT(open, 0);
    // Three fields reach the send: room scales it, exclusion cuts it alone, and occlusion cuts it
    // along with the direct path. -602 is -6.02 dB, about half the amplitude.
    const struct {
        const char* what;
        void (*change)(SndSoundEnvironment& env);
        double lo, hi;
    } cases[] = {
        {"room -6 dB", [](SndSoundEnvironment& e) { e.room = -602; }, -6.5, -5.5},
        {"excluded", [](SndSoundEnvironment& e) { e.exclusion = -10000, e.exclusionLFRatio = 1; }, -1000, -60},
        {"occluded", [](SndSoundEnvironment& e) { e.occlusion = -10000, e.occlusionLFRatio = 1; }, -1000, -60},
    };
    for (const auto& c : cases) {
        SndSoundEnvironment env = SND_SOUND_ENVIRONMENT_DEFAULT;
        c.change(env);
        // The record is in place before the burst is rendered, so the whole burst enters the room
        // filtered.
        const double db = Db(ReverbTail(true, [&](SndDeviceSound* sound) { m_dev->SetSoundEnvironment(sound, env); }),
                             open);
        EXPECT_GE(db, c.lo) << c.what;
        EXPECT_LE(db, c.hi) << c.what;
    }
}

}  // namespace
