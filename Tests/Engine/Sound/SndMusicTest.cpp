// Music: the queue in which only the first plays, its stops and fades, and
// scripts that start and fade it.
#include <algorithm>

#include "Fakes/FakeMusicPlugin.h"
#include "SndFixture.h"
#include "Tools/SoundScript/SoundScript.h"

namespace snd_test {
namespace {

// Runs music through the sound layer and judges the result from what a fake device recorded.
// Pieces differ in sample rate, so the rate of the playing device sound tells which piece, or
// whether the plug-in's 8,000 Hz stream, is heard. Tests advance time with Frames at 20 ms a
// frame, since starts, fades and releases take effect as frames run. The plug-in tests add a
// scripted set of exports whose answers and call record sit in one shared object, which has to be
// set up before the sound layer initializes and loads the library.
class SndMusicTest : public SndTest {
protected:
    // Three seconds of music at a rate that names it in the device's record.
    std::u16string Piece(const std::string& name, u32 rate) {
        // The size is in bytes: 16-bit mono takes two bytes a sample, so 8000 Hz for three seconds
        // is 8000 * 2 * 3 = 48,000.
        return File(name, TestAudio(rate, 1, WAVE_SILENCE, rate * 2 * 3));
    }
    HMusic Queue(const std::u16string& name, u32 flags) {
        SndPlayInfo info;
        info.flags = flags | SND_TYPE_MUSIC;
        return SndMusicPlay(name.c_str(), info);
    }
    // The rate of the sound that the device played last, 0 when none.
    u32 PlayingRate() {
        // The walk goes up by id and a later match overwrites an earlier one, so while an old
        // piece fades under a new one this gives the new one's rate.
        u32 rate = 0;
        for (const auto& [id, sound] : device.sounds) {
            // A released sound stays in the map with a reference count of 0, so the playing flag
            // alone would also count sounds that the layer has let go.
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

// The first piece keeps playing while two more queue behind it. When it ends, the last one queued
// takes over and the one between is dropped, so a caller can't count on each queued piece being
// heard.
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
    // Ending the device's voices stands for the first piece running out, which is what lets the
    // queue move on.
    device.EndAll();
    Frames(30);
    EXPECT_EQ(PlayingRate(), 22050u);
    EXPECT_EQ(PlayingCount(), 1u);
    EXPECT_EQ(SndMusicCount(), 1u);
    EXPECT_FALSE(SndMusicIsActive(a));
    EXPECT_FALSE(SndMusicIsActive(b));
    EXPECT_TRUE(SndMusicIsActive(c));
    // The handles outlive their music: those of a and b are closed here although both pieces are
    // already inactive.
    for (HMusic m : {a, b, c})
        HandleClose(m);
}

// The same two pieces are played with and without SND_FLAG_QUEUE. With it the first plays on
// untouched; without it the second starts at once and the first turns inactive while its voice is
// still fading.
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
        // Taken before the second piece starts, because afterwards the last sound made could be
        // the second's and the volume checks would read the wrong voice.
        const u32 voice = LastSound();
        ASSERT_TRUE(device.sounds.at(voice).playing);
        device.Take();
        HMusic b = Queue(second, c.flags);
        Frames(25);  // half a second
        EXPECT_EQ(PlayingRate(), c.fades ? 22050u : 8000u) << c.flags;
        // The handle reports the music inactive from the start of its fade, not from the release
        // of its voice, so inactive doesn't mean silent.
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
        // Clears both pieces so that the next case starts with an empty queue and its first piece
        // plays immediately.
        SndStopAll(0);
        Frames(2);
        HandleClose(a);
        HandleClose(b);
    }
}

// The script starts the music, waits 200 ms and asks for a 10,000 ms fade. The test reads the fade
// time in force, then measures how long the voice really lives.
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
    // LastSound gives 0 when no sound was made, and looking up id 0 in the next line would then
    // throw.
    ASSERT_TRUE(voice);
    EXPECT_TRUE(device.sounds.at(voice).playing);
    // With the 5 frames before, 13 frames of 20 ms make 260 ms, which is past the script's 200 ms
    // wait.
    Frames(8);  // the Wait ends and FadeMusic runs
    EXPECT_EQ(SndMusicCurrentFadeMs(), 3500u);
    const u32 start = TimeGetMs();
    // The time limit keeps a voice that isn't released from hanging the test; the upper bound
    // below then fails instead.
    while (device.sounds.at(voice).refs && TimeGetMs() - start < 10000)
        Frame();
    // The fade steps every 50 ms, so the voice goes within one step after 3500 ms.
    EXPECT_GE(TimeGetMs() - start, 3400u);
    // The clock starts a little after the fade does, so the lower bound allows for less than 3500
    // ms and the upper one for the last fade step.
    EXPECT_LE(TimeGetMs() - start, 3600u);
    Frames(30);
    // WaitChildren holds the script until its music is gone, so the script's own handle turns
    // inactive after the voice is released.
    EXPECT_FALSE(SndIsActive(handle));
    HandleClose(handle);
}

// Music that fails to open or holds no audio must leave the queue by itself; otherwise it would
// stay at the head and block what is queued behind it.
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
        // Emptied for each case so that a message from the case before can't satisfy this one's
        // check.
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

// Closing the handle is enough to end music. The 60 frames make 1200 ms, longer than a 1000 ms
// fade, after which the device holds no live sound.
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

namespace snd_test {
namespace {

// The plug-in's exports for the shared fake: what they answer and what they
// were asked.
struct PluginScript {
    i32 initializeResult = 1;
    i32 startResult = 1;
    i32 formatResult = 1;
    u32 dataLeft = 0;     // bytes GetData still gives
    u32 dataStep = 1000;  // at most this many per call
    i32 volume = -700;

    // Filled by Initialize, Destroy, Start and Stop in call order. The other exports leave no
    // entry, so the expected lists stay short and exact.
    std::vector<std::string> calls;
    i32 block[6] = {};
};
// Shared by all the exports, because they are plain functions with no argument that could carry a
// test's own state.
PluginScript s_plugin;

i32 Initialize() {
    s_plugin.calls.push_back("Initialize");
    return s_plugin.initializeResult;
}
void Destroy() {
    s_plugin.calls.push_back("Destroy");
}
void SetLogging() {}
i32 Start(const i32* block) {
    s_plugin.calls.push_back("Start");
    std::copy(block, block + 6, s_plugin.block);
    return s_plugin.startResult;
}
void Stop() {
    s_plugin.calls.push_back("Stop");
}
// The format is filled in even when the result reports failure, so a caller has to go by the
// result: 8000 samples of 2 bytes give the 16,000 bytes a second.
i32 GetFormat(SndFormat* format) {
    *format = {SND_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};
    return s_plugin.formatResult;
}
u32 GetData(void* buffer, u32 bytes) {
    // A call may give less than was asked although more is left: 4000 asked with 5000 left and a
    // step of 300 gives 300, so the caller has to ask again.
    const u32 n = std::min({bytes, s_plugin.dataLeft, s_plugin.dataStep});
    std::memset(buffer, 0x11, n);
    s_plugin.dataLeft -= n;
    return n;
}
i32 GetVolume(u32) {
    return s_plugin.volume;
}

// The library in folder "Plug" with every export but the one named.
void Install(const std::string& missing = "") {
    FakeMusicPlugin& fake = FakeMusicPluginGet();
    // A fresh fake also sets the load and unload counts back, which LoadStates compares for each
    // case.
    fake = {};
    fake.hasPath = true;
    fake.path = u"Plug";
    fake.loads = true;
    fake.exports = {{"ArtistryInitialize", (void*)Initialize}, {"ArtistryDestroy", (void*)Destroy},
                    {"ArtistrySetLogging", (void*)SetLogging}, {"ArtistryStart", (void*)Start},
                    {"ArtistryStop", (void*)Stop},             {"ArtistryGetFormat", (void*)GetFormat},
                    {"ArtistryGetData", (void*)GetData},       {"ArtistryGetVolume", (void*)GetVolume}};
    fake.exports.erase(missing);
}

class SndPluginTest : public SndMusicTest {
protected:
    void SetUp() override {
        SndMusicTest::SetUp();
        s_plugin = {};
        Install();
    }
    // The fake is emptied so that a later test which installs no plug-in doesn't find this one.
    void TearDown() override {
        SndMusicTest::TearDown();
        FakeMusicPluginGet() = {};
    }
};

// State 0 means no plug-in is configured, 1 that loading failed and 2 that it is ready. A missing
// export stops the load before Initialize, yet Destroy is still called if the library has it.
TEST_F(SndPluginTest, LoadStates) {
    const struct {
        const char* name;
        bool hasPath, loads;
        const char* missing;
        i32 initialize;
        u32 state;
        std::vector<std::string> calls;
    } cases[] = {
        {"no settings value", false, true, "", 1, 0, {}},
        {"library does not load", true, false, "", 1, 1, {}},
        {"an export is missing", true, true, "ArtistryGetVolume", 1, 1, {"Destroy"}},
        {"no destroy export", true, true, "ArtistryDestroy", 1, 1, {}},
        {"initialize fails", true, true, "", 0, 1, {"Initialize", "Destroy"}},
        {"ready", true, true, "", 1, 2, {"Initialize"}},
    };
    for (const auto& c : cases) {
        s_plugin = {};
        Install(c.missing);
        FakeMusicPlugin& fake = FakeMusicPluginGet();
        fake.hasPath = c.hasPath;
        fake.loads = c.loads;
        s_plugin.initializeResult = c.initialize;
        SndInitialize(1);
        EXPECT_EQ(SndGetMusicPluginState(), c.state) << c.name;
        EXPECT_EQ(s_plugin.calls, c.calls) << c.name;
        EXPECT_EQ(fake.loadedPath, c.hasPath ? u"Plug/tc_Orvane.dll" : u"") << c.name;
        // A library that loaded is freed again, whatever else failed.
        EXPECT_EQ(fake.unloadCount, c.hasPath && c.loads && c.state == 1 ? 1u : 0u) << c.name;
        SndShutdown();
        // Across initialize and shutdown the loads and unloads balance: a failed load is undone at
        // once, a ready library at shutdown.
        EXPECT_EQ(fake.unloadCount, fake.loadCount) << c.name;
        // Unloading leaves state 1 for the options dialogs.
        EXPECT_EQ(SndGetMusicPluginState(), c.state == 1 ? 1u : 0u) << c.name;
    }
    FakeMusicPluginGet() = {};
    SndInitialize(1);
    EXPECT_EQ(SndGetMusicPluginState(), (u32)SND_MUSIC_PLUGIN_NONE);
}

// Starting a stream gives a new token and makes the earlier one stale. Calls with a stale token
// get nothing and change nothing, so music that was replaced can't read or stop its successor's
// stream.
TEST_F(SndPluginTest, TokensKeepStaleCallersOut) {
    SndInitialize(1);
    const i32 block[6] = {1, 2, 3, 4, 5, 6};
    const u32 first = SndPluginStart(block);
    const u32 second = SndPluginStart(block);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(SndGetMusicPluginState(), 3u);
    s_plugin.dataLeft = 5000;
    s_plugin.dataStep = 300;
    u8 buffer[4000];
    SndFormat format;
    EXPECT_EQ(SndPluginGetData(first, buffer, sizeof(buffer)), 0u);
    EXPECT_FALSE(SndPluginGetFormat(first, &format));
    EXPECT_EQ(SndPluginGetVolume(first), 0);
    SndPluginStop(first);
    EXPECT_EQ(SndGetMusicPluginState(), 3u);
    // Asked until full, or until the plug-in has nothing more.
    EXPECT_EQ(SndPluginGetData(second, buffer, sizeof(buffer)), 4000u);
    EXPECT_EQ(SndPluginGetData(second, buffer, sizeof(buffer)), 1000u);
    EXPECT_EQ(SndPluginGetData(second, buffer, sizeof(buffer)), 0u);
    EXPECT_TRUE(SndPluginGetFormat(second, &format));
    EXPECT_EQ(SndPluginGetVolume(second), -700);
    SndPluginStop(second);
    EXPECT_EQ(SndGetMusicPluginState(), 2u);
    // Neither the second start nor the stale stop reached the plug-in's Stop; the one call came
    // from the current token.
    EXPECT_EQ(std::count(s_plugin.calls.begin(), s_plugin.calls.end(), "Stop"), 1);
    s_plugin.startResult = 0;
    // A refused start gives 0 instead of a token.
    EXPECT_EQ(SndPluginStart(block), 0u);
}

// The piece names a 22,050 Hz file, but the plug-in's 8000 Hz stream plays in its place. The block
// handed to Start carries the music state, the context and the three values set beforehand, so
// those calls must come before the music starts.
TEST_F(SndPluginTest, MusicPlaysThePluginStream) {
    const auto name = Piece("m.pcm", 22050);
    Start();
    SndSetMusicState(7, 0);
    SndSetMusicContext(9);
    SndMusicSetValues(4, 5, 6);
    s_plugin.dataLeft = 1u << 30;
    HMusic music = Queue(name, 0);  // no SND_FLAG_MUSIC_FILE: the plug-in may play
    Frames(3);
    EXPECT_EQ(std::vector<i32>(s_plugin.block, s_plugin.block + 6), (std::vector<i32>{1, 7, 9, 4, 5, 6}));
    // Four seconds of 8,000 Hz mono 16-bit audio, refilled in hundredths.
    const std::vector<std::string> log = device.Take();
    ASSERT_GE(log.size(), 4u);
    // Four seconds at 16,000 bytes a second make 64,000 bytes.
    EXPECT_EQ(log[0], "CreateSound #1 64000 ring");
    EXPECT_EQ(log[2], "Unlock #1 64000");
    EXPECT_EQ(log[3].substr(0, 19), "Play #1 0x40040083 ");
    EXPECT_EQ(PlayingRate(), 8000u);
    EXPECT_EQ(SndGetMusicPluginState(), 3u);
    // A hundredth of the ring is 640 bytes. The position 1952 lies 32 bytes into the fourth, so
    // the three whole ones behind it, 1920 bytes, are refilled and the one being played is left
    // alone.
    device.playPosition = 640 * 3 + 32;
    Frames(10);
    EXPECT_EQ(device.Take(), (std::vector<std::string>{"Lock #1 0 1920", "Unlock #1 1920"}));
    HandleClose(music);
    Frames(30);
    EXPECT_EQ(std::count(s_plugin.calls.begin(), s_plugin.calls.end(), "Stop"), 1);
    EXPECT_EQ(SndGetMusicPluginState(), 2u);
    EXPECT_EQ(SndMusicCount(), 0u);
}

// A plug-in that accepts the start but gives no format ends the music, without falling back to the
// file. One that gives a format but no data keeps its voice, and the music lasts until that voice
// ends.
TEST_F(SndPluginTest, APluginWithoutAudioEndsItsMusic) {
    const auto name = Piece("m.pcm", 22050);
    Start();
    // Without a format there is no stream.
    s_plugin.formatResult = 0;
    HMusic music = Queue(name, 0);
    Frames(30);
    EXPECT_EQ(SndMusicCount(), 0u);
    EXPECT_FALSE(SndMusicIsActive(music));
    HandleClose(music);
    EXPECT_EQ(PlayingCount(), 0u);

    // Without data the ring is silent; the music ends with the voice.
    s_plugin.formatResult = 1;
    s_plugin.dataLeft = 0;
    music = Queue(name, 0);
    Frames(3);
    EXPECT_EQ(PlayingRate(), 8000u);
    device.Take();
    device.playPosition = 640 * 3 + 32;
    Frames(10);
    EXPECT_EQ(device.Take(), (std::vector<std::string>{"Lock #1 0 1920", "Unlock #1 1920"}));
    device.EndAll();
    Frames(30);
    EXPECT_EQ(SndMusicCount(), 0u);
    EXPECT_FALSE(SndMusicIsActive(music));
    HandleClose(music);
}

// PlayMusic goes to the plug-in, while a plain Play in the same script plays the named file. The
// rates tell them apart: 8000 Hz during the wait, 22,050 Hz after StopMusic.
TEST_F(SndPluginTest, ScriptPlayOfMusicPlaysTheFile) {
    Piece("m.pcm", 22050);
    std::vector<u8> script;
    std::string error;
    ASSERT_TRUE(SoundScriptAssemble("string m.pcm\nPushInt 0\nPushInt 0\nPushInt 0\nPushInt 0\nPlayMusic\n"
                                    "PushInt 200\nWait\nStopMusic\nPushInt 0\nPlay\nWaitChildren",
                                    &script, &error))
        << error;
    const auto name = File("s.scr", script);
    Start();
    s_plugin.dataLeft = 1u << 30;
    HSound handle = SndPlay(name.c_str(), 0);
    Frames(5);
    EXPECT_EQ(PlayingRate(), 8000u);
    // The Play after PlayMusic keeps type 3 and goes to the file.
    Frames(40);
    EXPECT_EQ(PlayingRate(), 22050u);
    EXPECT_EQ(std::count(s_plugin.calls.begin(), s_plugin.calls.end(), "Start"), 1);
    EXPECT_EQ(std::count(s_plugin.calls.begin(), s_plugin.calls.end(), "Stop"), 1);
    SndStop(handle, 0);
    HandleClose(handle);
}

}  // namespace
}  // namespace snd_test
