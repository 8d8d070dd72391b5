// Music: the queue in which only the first plays, its stops and fades, and
// scripts that start and fade it.
#include "SndFixture.h"
#include "Tools/SoundScript/SoundScript.h"

namespace snd_test {
namespace {

class SndMusicTest : public SndTest {
protected:
    // Three seconds of music at a rate that names it in the device's record.
    std::u16string Piece(const std::string& name, u32 rate) {
        return File(name, TestAudio(rate, 1, WAVE_SILENCE, rate * 2 * 3));
    }
    HMusic Queue(const std::u16string& name, u32 flags) {
        SndPlayInfo info;
        info.flags = flags | SND_TYPE_MUSIC;
        return SndMusicPlay(name.c_str(), info);
    }
    // The rate of the sound that the device played last, 0 when none.
    u32 PlayingRate() {
        u32 rate = 0;
        for (const auto& [id, sound] : device.sounds) {
            if (sound.playing && sound.refs)
                rate = sound.format.samplesPerSec;
        }
        return rate;
    }
    u32 PlayingCount() {
        u32 n = 0;
        for (const auto& [id, sound] : device.sounds)
            n += sound.playing && sound.refs ? 1 : 0;
        return n;
    }
    // The last device sound made.
    u32 LastSound() const { return device.sounds.empty() ? 0 : device.sounds.rbegin()->first; }
};

TEST_F(SndMusicTest, TheNewestQueuedMusicWins) {
    const auto first = Piece("m1.pcm", 8000), second = Piece("m2.pcm", 11025), third = Piece("m3.pcm", 22050);
    Start();
    HMusic a = Queue(first, 0);
    Frames(3);
    EXPECT_EQ(PlayingRate(), 8000u);
    HMusic b = Queue(second, SND_FLAG_QUEUE);
    HMusic c = Queue(third, SND_FLAG_QUEUE);
    Frames(3);
    EXPECT_EQ(SndMusicCount(), 3u);
    EXPECT_EQ(PlayingRate(), 8000u);  // queued music waits
    device.EndAll();
    Frames(30);
    EXPECT_EQ(PlayingRate(), 22050u);
    EXPECT_EQ(PlayingCount(), 1u);
    EXPECT_EQ(SndMusicCount(), 1u);
    EXPECT_FALSE(SndMusicIsActive(a));
    EXPECT_FALSE(SndMusicIsActive(b));
    EXPECT_TRUE(SndMusicIsActive(c));
    for (HMusic m : {a, b, c})
        HandleClose(m);
}

TEST_F(SndMusicTest, WithoutQueueTheCurrentMusicFadesOverItsFadeTime) {
    const auto first = Piece("m1.pcm", 8000), second = Piece("m2.pcm", 22050);
    Start();
    const struct {
        u32 flags;
        bool fades;
    } cases[] = {{SND_FLAG_QUEUE, false}, {0, true}};
    for (const auto& c : cases) {
        HMusic a = Queue(first, 0);
        Frames(3);
        const u32 voice = LastSound();
        ASSERT_TRUE(device.sounds.at(voice).playing);
        device.Take();
        HMusic b = Queue(second, c.flags);
        Frames(25);  // half a second
        EXPECT_EQ(PlayingRate(), c.fades ? 22050u : 8000u) << c.flags;
        EXPECT_EQ(SndMusicIsActive(a), !c.fades) << c.flags;
        if (c.fades) {
            // Half way through the 1000 ms fade, still audible, not yet free.
            EXPECT_GT(device.volumes.at(voice), SND_VOLUME_SILENT);
            EXPECT_LT(device.volumes.at(voice), -400);
            EXPECT_GT(device.sounds.at(voice).refs, 0u);
            // Silent at 1000 ms; the finished fade goes at the next sweep.
            Frames(25);
            EXPECT_EQ(device.volumes.at(voice), SND_VOLUME_SILENT);
            Frames(10);
            EXPECT_EQ(device.sounds.at(voice).refs, 0u);
        }
        SndStopAll(0);
        Frames(2);
        HandleClose(a);
        HandleClose(b);
    }
}

TEST_F(SndMusicTest, ScriptFadeMusicIsCappedAt3500Ms) {
    Piece("m.pcm", 8000);
    std::vector<u8> script;
    std::string error;
    ASSERT_TRUE(SoundScriptAssemble("string m.pcm\nPushInt 0\nPushInt 1\nPushInt 2\nPushInt 3\nPlayMusic\n"
                                    "PushInt 200\nWait\nPushInt 10000\nFadeMusic\nWaitChildren",
                                    &script, &error))
        << error;
    const auto name = File("s.scr", script);
    Start();
    HSound handle = SndPlay(name.c_str(), 0);
    Frames(5);
    const u32 voice = LastSound();
    ASSERT_TRUE(voice);
    EXPECT_TRUE(device.sounds.at(voice).playing);
    Frames(8);  // the Wait ends and FadeMusic runs
    EXPECT_EQ(SndMusicCurrentFadeMs(), 3500u);
    const u32 start = TimeGetMs();
    while (device.sounds.at(voice).refs && TimeGetMs() - start < 10000)
        Frame();
    // The fade steps every 50 ms, so the voice goes within one step after 3500 ms.
    EXPECT_GE(TimeGetMs() - start, 3400u);
    EXPECT_LE(TimeGetMs() - start, 3600u);
    Frames(30);
    EXPECT_FALSE(SndIsActive(handle));
    HandleClose(handle);
}

TEST_F(SndMusicTest, MusicThatCannotPlayEnds) {
    std::vector<u8> script;
    std::string error;
    ASSERT_TRUE(SoundScriptAssemble("End", &script, &error));
    const auto scriptName = File("s.scr", script);
    Start();
    const struct {
        std::u16string name;
        const char* logged;
    } cases[] = {
        {u"SndTestFiles/none.pcm", "Music 'SndTestFiles/none.pcm' failed to open"},
        {u"../m.pcm", "Music '../m.pcm' failed to open"},
        {u"/m.pcm", "Music '/m.pcm' failed to open"},
        {scriptName, nullptr},  // a script holds no audio
    };
    for (const auto& c : cases) {
        LogLines().clear();
        HMusic music = Queue(c.name, 0);
        Frames(4);
        EXPECT_FALSE(SndMusicIsActive(music));
        EXPECT_EQ(SndMusicCount(), 0u);
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.logged;
        }
        HandleClose(music);
    }
    EXPECT_EQ(SndGetMusicPluginState(), (u32)SND_MUSIC_PLUGIN_NONE);
}

TEST_F(SndMusicTest, ClosingTheHandleStopsTheMusic) {
    const auto name = Piece("m.pcm", 8000);
    Start();
    HMusic music = Queue(name, 0);
    Frames(3);
    EXPECT_EQ(PlayingCount(), 1u);
    HandleClose(music);
    Frames(60);
    EXPECT_EQ(SndMusicCount(), 0u);
    EXPECT_EQ(device.Live(), 0u);
}

}  // namespace
}  // namespace snd_test
