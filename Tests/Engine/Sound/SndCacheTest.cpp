// The data cache: entries per file and variant, unique plays, missing and
// refused names, deferred loads, failed duplicates and the byte limit.
#include "SndFixture.h"

namespace snd_test {
namespace {

u32 Creates(const std::vector<std::string>& log) {
    u32 n = 0;
    for (const std::string& line : log)
        n += line.rfind("CreateSound", 0) == 0 ? 1 : 0;
    return n;
}

TEST_F(SndTest, EachVariantHasItsEntry) {
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 800));
    Start();
    const Vec3 at = {10, 0, 0};
    HSound flat = SndPlay(name.c_str(), 0);
    HSound placed = SndPlay3d(name.c_str(), 0, &at, 0);
    HSound again = SndPlay(name.c_str(), 0);
    Frame();
    EXPECT_EQ(Creates(device.log), 2u);  // one master per variant
    EXPECT_EQ(Plays(), 3u);
    EXPECT_EQ(SndGetStat(SND_STAT_CACHE_BYTES), 1600u);
    HandleClose(flat);
    HandleClose(placed);
    HandleClose(again);
}

TEST_F(SndTest, UniqueMakesNoSecondSound) {
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 800));
    Start();
    HSound first = SndPlay(name.c_str(), SND_FLAG_UNIQUE);
    HSound second = SndPlay(name.c_str(), SND_FLAG_UNIQUE);
    EXPECT_TRUE(SndIsActive(first));
    EXPECT_FALSE(SndIsActive(second));
    Frame();
    device.EndAll();
    Frame();
    HSound third = SndPlay(name.c_str(), SND_FLAG_UNIQUE);  // the first one ended
    EXPECT_TRUE(SndIsActive(third));
    for (HSound handle : {first, second, third})
        HandleClose(handle);
}

TEST_F(SndTest, NamesOutsideTheDataFolderAreNotFound) {
    const auto inside = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 800));
    Start();
    const struct {
        const char16_t* name;
        const char* logged;
    } cases[] = {
        {u"/etc/passwd", "Sound '/etc/passwd' not found"},
        {u"../a.pcm", "Sound '../a.pcm' not found"},
        {u"SndTestFiles/../../a.pcm", "Sound 'SndTestFiles/../../a.pcm' not found"},
        {u"SndTestFiles\\..\\x.pcm", "not found"},
        {u"SndTestFiles/none.pcm", "Sound 'SndTestFiles/none.pcm' not found"},
    };
    for (const auto& c : cases) {
        LogLines().clear();
        HSound handle = SndPlay(c.name, 0);
        Frame();
        EXPECT_FALSE(SndIsActive(handle)) << c.logged;
        EXPECT_TRUE(Logged(c.logged)) << c.logged;
        // The entry stays invalid: no second message, no second open.
        LogLines().clear();
        HSound again = SndPlay(c.name, 0);
        EXPECT_FALSE(SndIsActive(again));
        EXPECT_TRUE(LogLines().empty());
        HandleClose(handle);
        HandleClose(again);
    }
    HSound fine = SndPlay(inside.c_str(), 0);
    EXPECT_TRUE(SndIsActive(fine));
    HandleClose(fine);
}

TEST_F(SndTest, FilesStillArrivingKeepTheirSoundsWaiting) {
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 800));
    Start();
    FakeArchiveSetReading(true);
    HSound handle = SndPlay(name.c_str(), 0);
    Frames(3);
    EXPECT_TRUE(SndIsActive(handle));
    EXPECT_EQ(Plays(), 0u);
    FakeArchiveSetReading(false);
    Frames(2);
    EXPECT_EQ(Plays(), 1u);
    HandleClose(handle);
}

TEST_F(SndTest, SkippedDeferrableSoundReopensOnTheNextPlay) {
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 800));
    Start();
    SndSetTypeVolume(SND_TYPE_BACKGROUND, 0.005f);  // silent: not worth decoding
    HSound quiet = SndPlay(name.c_str(), SND_TYPE_BACKGROUND);
    Frame();
    EXPECT_FALSE(SndIsActive(quiet));
    EXPECT_EQ(Creates(device.log), 0u);
    SndSetTypeVolume(SND_TYPE_BACKGROUND, 0.8f);
    HSound heard = SndPlay(name.c_str(), SND_TYPE_BACKGROUND);
    Frames(2);
    EXPECT_TRUE(SndIsActive(heard));
    EXPECT_EQ(Plays(), 1u);
    // Music is never deferred, whatever its volume.
    SndSetTypeVolume(SND_TYPE_MUSIC, 0.0f);
    const auto music = File("m.pcm", TestAudio(8000, 1, WAVE_SILENCE, 800));
    HSound tune = SndPlay(music.c_str(), SND_TYPE_MUSIC);
    Frames(2);
    EXPECT_TRUE(SndIsActive(tune));
    for (HSound handle : {quiet, heard, tune})
        HandleClose(handle);
}

TEST_F(SndTest, FailedDuplicateGivesUpTheMaster) {
    const auto name = File("a.pcm", TestAudio(8000, 1, WAVE_SILENCE, 800));
    Start();
    device.duplicateFails = true;
    HSound handle = SndPlay(name.c_str(), 0);
    Frames(3, 200);  // the finished decode is swept after 166 ms
    EXPECT_FALSE(SndIsActive(handle));
    EXPECT_EQ(SndGetStat(SND_STAT_CACHE_BYTES), 0u);
    EXPECT_EQ(device.Live(), 0u);
    HandleClose(handle);
}

TEST_F(SndTest, EmptyScriptFilesEndAtOnce) {
    // A chunk file of type 8 with one empty chunk: the code is the appended End.
    std::vector<u8> script = {'f', 'f', 'q', 'e', 8, 1, 0, 0, 0, 0, 0, 0, 0};
    const auto name = File("s.snd", script);
    Start();
    HSound handle = SndPlay(name.c_str(), 0);
    Frame();
    EXPECT_FALSE(SndIsActive(handle));
    EXPECT_EQ(SndGetStat(SND_STAT_CACHE_BYTES), 1u);
    HandleClose(handle);
}

TEST_F(SndTest, TrimDropsIdleEntriesOldestFirst) {
    constexpr u32 MIB = 1u << 20;
    Start();
    ASSERT_EQ(SndCacheGetLimit(), 16 * MIB);  // the OpenAL choice
    std::vector<HSound> handles;
    for (u32 i = 0; i < 5; ++i) {
        const auto name = File("big" + std::to_string(i) + ".pcm", TestAudio(44100, 2, WAVE_SILENCE, 4 * MIB));
        handles.push_back(SndPlay(name.c_str(), i == 0 ? (u32)SND_FLAG_LOOPING : 0u));
        Frame();
    }
    ASSERT_EQ(SndGetStat(SND_STAT_SOUNDS), 5u);
    EXPECT_EQ(SndGetStat(SND_STAT_CACHE_BYTES), 20 * MIB);  // every entry in use
    for (u32 i = 1; i < 5; ++i) {
        device.sounds.at(2 * i + 2).playing = false;  // the voice of entry i
        Frame();                                      // its entry idles
    }
    // The looping entry is in use; of the idle ones the two oldest go.
    EXPECT_EQ(SndGetStat(SND_STAT_CACHE_BYTES), 12 * MIB);
    device.Take();
    // Entries 3 and 0 kept their data; entry 1 was dropped and decodes again.
    for (u32 i : {3, 0, 1}) {
        const auto name = Wide(std::string(FOLDER) + "/big" + std::to_string(i) + ".pcm");
        handles.push_back(SndPlay(name.c_str(), 0));
        Frames(2);
        EXPECT_EQ(Creates(device.Take()), i == 1 ? 1u : 0u) << i;
    }
    EXPECT_EQ(SndGetStat(SND_STAT_CACHE_BYTES), 12 * MIB);  // entry 4 made room
    for (HSound handle : handles)
        HandleClose(handle);
}

}  // namespace
}  // namespace snd_test
