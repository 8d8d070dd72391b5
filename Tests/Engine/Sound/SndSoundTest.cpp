// Sounds and categories: ids, the category file, voice limits, eviction,
// 3D starts and envelopes.
#include "SndFixture.h"

namespace snd_test {
namespace {

// Case makes no difference, and the hyphen, space and digit in "mu-sic 1" are skipped, so
// different spellings share one id. Seven base-23 digits come to less than 3404825447 and fit in
// 32 bits; an eighth would not.
TEST(SndCategoryIds, NamesReadAsBase23) {
    const struct {
        const char16_t* name;
        u32 id;
    } cases[] = {
        {u"default", 0xD2FA8D3F}, {u"music", 0x300A2B5B}, {u"MUSIC", 0x300A2B5B}, {u"mu-sic 1", 0x300A2B5B},
        {u"dev", SND_VAR_DEV},    {u"asio", SND_VAR_ASIO}, {u"winmm", SND_VAR_WINMM}, {u"", 0x30000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SndCategoryId(c.name), c.id);
}

class SndCategoryTest : public SndTest {
protected:
    void Load(const std::string& text) {
        SndLoadCategories(File("categories.ini", ProfileText(text)).c_str());
    }
    // Also gives an entry for a name that no section mentions; the tests below use that to look at
    // the values such a category starts with.
    SndCategory* Find(const char16_t* name) { return SndCategoryFind(SndCategoryId(name)); }
};

TEST_F(SndCategoryTest, LimitsFollowTheLoadScale) {
    Load("[effects]\nMinSounds = 4\nMaxSounds = 8\n");
    SndCategory* effects = Find(u"effects");
    EXPECT_EQ(effects->limit, 8);
    // The target is minimum + (maximum - minimum) * scale, so 0.75 gives 4 + 4 * 0.75 = 7. The
    // steps depend on their order: each is compared with the limit the step before left behind,
    // and a difference of 1 is ignored so that the limit does not flutter.
    const struct {
        float scale;
        i32 limit;
    } steps[] = {
        {0.75f, 8},  // 7: a move of 1 is not taken
        {0.5f, 6},   // a move of 2 is
        {0.4f, 6},   // 5.6 is 6
        {0.1f, 4},   // 4.4 is 4
        {1.0f, 8},
    };
    for (const auto& step : steps) {
        SndCategoryUpdateLimits(step.scale);
        EXPECT_EQ(effects->limit, step.limit) << step.scale;
    }
}

TEST_F(SndCategoryTest, FileValuesMuteSoloAndLaterCategories) {
    Load("[loud]\nVolume = -500\nEffects = -300\nSoundType = 2\n3DMode = 1\n"
         "[quiet]\nMute = 1\n"
         "[lead]\nSolo = 1\nMinSounds = 2\nMaxSounds = 2\n"
         "[toolongname]\nMaxSounds = 3\n");
    const SndCategory* loud = Find(u"loud");
    EXPECT_EQ(loud->volume, -500);
    EXPECT_EQ(loud->effects, -300);
    EXPECT_EQ(loud->soundType, 2u);
    EXPECT_EQ(loud->mode3d, 1u);
    EXPECT_STREQ(loud->name, "loud");
    // Solo in one category silences those without it, even when their own section sets no Mute.
    // The limits are read after an update so that all sections have been taken into account.
    SndCategoryUpdateLimits(1.0f);
    EXPECT_EQ(loud->limit, 0);  // another category is solo
    EXPECT_EQ(Find(u"quiet")->limit, 0);
    EXPECT_EQ(Find(u"lead")->limit, 2);
    EXPECT_TRUE(Logged("Category name 'toolongname' is longer than seven characters"));
    // Named by no section: the file was read, so it gets nothing.
    SndCategory* later = SndCategoryFind(SndCategoryId(u"default"));
    EXPECT_EQ(later->maxSounds, 0);
    EXPECT_EQ(later->limit, 0);
}

TEST_F(SndCategoryTest, DefaultsModeForMissingFiles) {
    for (const char16_t* name : {u"", u"SndTestFiles/none.ini"}) {
        // Categories left from the round before would be found again with their old values, so
        // each round starts with none.
        SndCategoryDeleteAll();
        LogLines().clear();
        SndLoadCategories(name);
        const SndCategory* category = Find(u"default");
        // With no file read, an unlisted category gets usable limits. This differs from a file
        // that was read but does not name it, where the maximum is 0 and nothing can play.
        EXPECT_EQ(category->minSounds, 4);
        EXPECT_EQ(category->limit, 8);
        EXPECT_EQ(category->maxSounds, 12);
        EXPECT_EQ(Logged("Sound: Failed to load category init file"), name[0] != 0);
    }
}

TEST_F(SndCategoryTest, BadValuesComeIntoRange) {
    Load("[odd]\nSoundType = 9\nVolume = 5000\nMaxSounds = -3\n");
    const SndCategory* odd = Find(u"odd");
    // A sound type of 9 becomes 0, not the nearest valid type. A positive volume and a negative
    // count also end at 0.
    EXPECT_EQ(odd->soundType, 0u);
    EXPECT_EQ(odd->volume, 0);
    EXPECT_EQ(odd->maxSounds, 0);
}

// --- sounds --------------------------------------------------------------------

TEST_F(SndTest, OneShotPlaysAndEnds) {
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_DATA, 1000));
    Start();
    HSound handle = SndPlay(name.c_str(), SND_TYPE_EFFECT);
    EXPECT_TRUE(SndIsActive(handle));
    Frame();
    // #1 is the decoded sound kept in the cache and #2 the voice made from it. A single frame is
    // enough to decode and play, since the decode pass is run by the test and not by a thread.
    EXPECT_EQ(device.Take(), (std::vector<std::string>{"CreateSound #1 1000 data", "Play #2 0x20040001 -193"}));
    Frame();
    EXPECT_TRUE(SndIsActive(handle));
    device.EndAll();
    Frame();
    EXPECT_FALSE(SndIsActive(handle));
    // The end of the voice is noticed in the frame after it. Only #2 is freed; #1 stays for the
    // next play.
    EXPECT_EQ(device.Take(), (std::vector<std::string>{"Free #2"}));
    HandleClose(handle);
}

TEST_F(SndTest, FinalVolumeAddsTypeOwnAndCategoryVolumes) {
    SndLoadCategories(File("c.ini", ProfileText("[default]\nVolume = -100\nMaxSounds = 8\n")).c_str());
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 8000));
    Start();
    HSound handle = SndPlay(name.c_str(), SND_TYPE_EFFECT);
    Frame();
    device.Take();
    SndSetVolume(handle, 0.5f);  // -602
    // Volumes are in hundredths of a decibel, so they add up: -193 for the type, -602 for half
    // volume and -100 for the category make -895. Index 2 is the voice's number on the device.
    EXPECT_EQ(device.volumes[2], -193 - 602 - 100);
    SndSetActive(false);
    EXPECT_EQ(device.volumes[2], SND_VOLUME_SILENT);
    SndSetGlobalFocus(true);
    // Losing focus silences the voice unless global focus is on. The repeated call applies the new
    // setting, and the full volume comes back.
    SndSetActive(false);
    EXPECT_EQ(device.volumes[2], -193 - 602 - 100);
    HandleClose(handle);

    // A volume set while the sound waits for its data is the one it starts at.
    const auto other = File("b.pcm", TestAudio(8000, 1, WAVE_SILENCE, 8000));
    HSound early = SndPlay(other.c_str(), SND_TYPE_EFFECT);
    SndSetVolume(early, 0.5f);
    device.Take();
    Frames(2);
    const std::vector<std::string> log = device.Take();
    bool heard = false;
    for (const std::string& line : log)
        heard |= line.rfind("Play ", 0) == 0 && line.find(" " + std::to_string(-193 - 602 - 100)) != std::string::npos;
    EXPECT_TRUE(heard) << ::testing::PrintToString(log);
    HandleClose(early);
}

TEST_F(SndTest, EvictionAt255LiveSounds) {
    // The category limits lie above 255, so the total for all sounds is what is reached first.
    SndLoadCategories(File("c.ini", ProfileText("[default]\nMinSounds = 300\nMaxSounds = 300\n")).c_str());
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 8000));
    const struct {
        // Background sounds give way to dialog: one of them ends and 254 stay active. Looping ones
        // do not, so the dialog is refused. The total is 255 either way, which is why the active
        // handles are counted as well.
        u32 othersFlags;
        bool starts;
    } cases[] = {{SND_TYPE_BACKGROUND, true}, {SND_FLAG_LOOPING, false}};
    for (const auto& c : cases) {
        Start();
        std::vector<HSound> others;
        for (u32 i = 0; i < 255; ++i)
            others.push_back(SndPlay(name.c_str(), c.othersFlags));
        Frame();
        ASSERT_EQ(SndGetStat(SND_STAT_SOUNDS), 255u);
        HSound dialog = SndPlay(name.c_str(), SND_TYPE_DIALOG);
        Frame();
        EXPECT_EQ(SndIsActive(dialog), c.starts) << c.othersFlags;
        EXPECT_EQ(SndGetStat(SND_STAT_SOUNDS), 255u);
        u32 active = 0;
        for (HSound other : others)
            active += SndIsActive(other) ? 1 : 0;
        EXPECT_EQ(active, c.starts ? 254u : 255u);
        for (HSound other : others)
            HandleClose(other);
        HandleClose(dialog);
        SndShutdown();
        // The shutdown ends the setup of this round, so the limits are loaded again before the
        // next Start.
        SndLoadCategories(File("c.ini", ProfileText("[default]\nMinSounds = 300\nMaxSounds = 300\n")).c_str());
    }
}

TEST_F(SndTest, CategoryLimitRefusesStarts) {
    SndLoadCategories(File("c.ini", ProfileText("[default]\nMinSounds = 2\nMaxSounds = 2\n")).c_str());
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 8000));
    Start();
    HSound handles[3];
    for (HSound& handle : handles)
        handle = SndPlay(name.c_str(), 0);
    Frame();
    EXPECT_TRUE(SndIsActive(handles[0]));
    EXPECT_TRUE(SndIsActive(handles[1]));
    EXPECT_FALSE(SndIsActive(handles[2]));
    for (HSound handle : handles)
        HandleClose(handle);
}

TEST_F(SndTest, StereoPlayedIn3dPlaysUnpositioned) {
    const auto stereo = File("s.pcm", TestAudio(8000, 2, WAVE_SILENCE, 8000));
    Start();
    const Vec3 at = {100, 0, 0};
    HSound handle = SndPlay3d(stereo.c_str(), SND_FLAG_MOVABLE, &at, 0);
    Frame();
    const std::vector<std::string> log = device.Take();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "Play #2 0x20040000 -193");  // neither 3D nor movable
    HandleClose(handle);
}

TEST_F(SndTest, Looping3dStartsVirtualAndNearestAreHeard) {
    SndLoadCategories(File("c.ini", ProfileText("[default]\nMinSounds = 1\nMaxSounds = 1\n")).c_str());
    const auto mono = File("m.pcm", TestAudio(8000, 1, WAVE_SILENCE, 8000));
    Start();
    // Distances from the listener, still at the origin here, are 500, 100 and 20000. With room for
    // one voice, b is heard first.
    const Vec3 far = {500, 0, 0}, near = {100, 0, 0}, outside = {20000, 0, 0};
    HSound a = SndPlay3d(mono.c_str(), SND_FLAG_LOOPING, &far, 0);
    HSound b = SndPlay3d(mono.c_str(), SND_FLAG_LOOPING, &near, 0);
    HSound c = SndPlay3d(mono.c_str(), SND_FLAG_LOOPING, &outside, 0);
    Frame(0);  // the data arrives: all start virtual, then the first evaluation runs
    // Only the nearest fits the limit of 1; the third is out of range.
    EXPECT_EQ(device.Take(), (std::vector<std::string>{"CreateSound #1 8000 data", "Play #2 0x40410 -193"}));
    const Vec3 there = {500, 0, 0}, ahead = {0, 1, 0};
    SndSetListener(&there, &ahead);
    // The listener now stands at a, with b 400 away, so the voice changes hands once the next
    // evaluation is due. The new voice starts before the old one is freed.
    Frame(200);
    Frame(200);
    EXPECT_EQ(device.Take(), (std::vector<std::string>{"Play #3 0x40410 -193", "Free #2"}));
    // A looping sound without a voice is still active; it goes on virtually and can get a voice
    // later.
    EXPECT_TRUE(SndIsActive(a) && SndIsActive(b) && SndIsActive(c));
    HandleClose(a);
    HandleClose(b);
    HandleClose(c);
}

TEST_F(SndTest, DetachLetsOneShotsPlayOnAndClosingEndsLoops) {
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 8000));
    Start();
    HSound once = SndPlay(name.c_str(), 0);
    HSound loop = SndPlay(name.c_str(), SND_FLAG_LOOPING);
    Frame();
    HandleClose(once);
    HandleClose(loop);
    // A one-shot ends by itself, so it may outlive its handle. A loop would have nobody left to
    // stop it and ends with the handle.
    EXPECT_EQ(SndGetStat(SND_STAT_SOUNDS), 1u);  // the one-shot plays on
    device.EndAll();
    Frame();
    EXPECT_EQ(SndGetStat(SND_STAT_SOUNDS), 0u);
}

TEST_F(SndTest, StopWithFadeHandsTheVoiceToAFade) {
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 8000));
    Start();
    HSound handle = SndPlay(name.c_str(), 0);
    Frame(0);
    device.Take();
    SndStop(handle, 1000);
    EXPECT_FALSE(SndIsActive(handle));
    // The sound is over for its owner at once, but its voice is not freed yet.
    EXPECT_TRUE(device.Take().empty());  // the fade holds the voice
    // Seven frames of 200 ms are 1400 ms, enough to pass the end of the 1000 ms fade. The volume
    // reaches silence before the voice is freed, so there is no audible cut.
    for (u32 i = 0; i < 7; ++i)
        Frame(200);
    EXPECT_EQ(device.volumes[2], SND_VOLUME_SILENT);
    EXPECT_EQ(device.Take(), (std::vector<std::string>{"Free #2"}));
    HandleClose(handle);
}

// --- envelopes --------------------------------------------------------------

TEST(SndEnvelope, ValuesBetweenKeys) {
    SndEnvelope<i32> volume;
    EXPECT_TRUE(SndEnvelopeAddKey(&volume, -1000, 100));  // preceded by {-1000, 0}
    EXPECT_TRUE(SndEnvelopeAddKey(&volume, 0, 300));
    EXPECT_FALSE(SndEnvelopeAddKey(&volume, 5, 200));  // earlier than the last key
    ASSERT_EQ(volume.m_keys.Count(), 3u);
    // Steps are added to the time so far: 0, 100, 150, 199, 200, 300 and 800. Between the keys at
    // 100 and 300 the value rises by 1000 in 200 ms, or 5 per ms, so 150 gives -1000 + 50 * 5 =
    // -750 and 199 gives -505. Past the last key its value is held.
    const struct {
        u32 step;
        i32 value;
    } steps[] = {{0, -1000}, {100, -1000}, {50, -750}, {49, -505}, {1, -500}, {100, 0}, {500, 0}};
    for (const auto& s : steps)
        EXPECT_EQ(SndEnvelopeAdvance(&volume, s.step), s.value) << volume.accumulated;
    EXPECT_EQ(volume.cursor, 2u);

    SndEnvelope<float> pitch;
    // A first key at time 0 needs no key before it. A quarter of the way from 1.0 to 2.0 is 1.25.
    SndEnvelopeAddKey(&pitch, 1.0f, 0);
    SndEnvelopeAddKey(&pitch, 2.0f, 100);
    EXPECT_FLOAT_EQ(SndEnvelopeAdvance(&pitch, 25), 1.25f);
}

}  // namespace
}  // namespace snd_test
