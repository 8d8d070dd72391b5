// Sound scripts: every instruction on the stepped clock, run pass by pass.
#include <functional>

#include "SndFixture.h"
#include "Tools/SoundScript/SoundScript.h"

namespace snd_test {
namespace {

// A failed assembly is reported with the assembler's message but does not stop the test, because
// EXPECT is not fatal; the caller then goes on with whatever bytes were written.
std::vector<u8> Assemble(const std::string& text) {
    std::vector<u8> file;
    std::string error;
    EXPECT_TRUE(SoundScriptAssemble(text, &file, &error)) << error;
    return file;
}

// The context runs outside any sound; Play still reaches the cache.
class SndScriptTest : public SndTest {
protected:
    // The context was created over the code, so it goes first, then the code, and the engine last.
    // Both pointers stay null in tests that never call Load.
    void TearDown() override {
        if (m_context)
            SndScriptDelete(m_context);
        if (m_code)
            SndScriptCodeFree(m_code);
        SndTest::TearDown();
    }
    // Replaces the script of the previous call, so a context returned earlier dangles as soon as
    // Load runs again. The table tests rely on this: a new context per row means no variable or
    // stack entry carries over from the row before.
    SndScriptContext* Load(const std::string& text, u32 flags = 0) {
        if (m_context)
            SndScriptDelete(m_context);
        if (m_code)
            SndScriptCodeFree(m_code);
        const std::vector<u8> file = Assemble(text);
        m_code = SndScriptCodeBuild(file.data(), (u32)file.size(), u"SndTestFiles/test.scr");
        EXPECT_TRUE(m_code);
        SndPlayInfo info;
        m_context = SndScriptCreate(m_code, info, flags);
        return m_context;
    }
    std::u16string Script(const std::string& name, const std::string& text) {
        return File(name, Assemble(text));
    }

    CSndScriptCode* m_code = nullptr;
    SndScriptContext* m_context = nullptr;
};

// The instruction under test, then a marker that only runs when it was no error.
std::string Checked(const std::string& body) {
    // StoreVar leaves its value on the stack, so the closing Drop is what brings the depth back to
    // what the body left. A label at the end of the body lands on the marker, which lets a forward
    // jump still count as no error.
    return body + "\nPushInt 1\nStoreVar 31\nDrop\n";
}

// Each body runs in a new context and is judged by variable 0, the stack depth and the marker in
// variable 31. In the first row the 5 stays on the stack after StoreVar, PushVar 2 puts a second 5
// above it, and Add leaves 10 as the single entry.
TEST_F(SndScriptTest, StackAndVariableInstructions) {
    Start();
    SndSetMusicState(0, 0);
    // Operands are taken in the order they were pushed: 7 then 5 with Sub gives 2, and 3 then 5
    // with Less gives 1. SetVar and SetKeyedVar want the value first and the key on top. For
    // TestMusicBit, 34 counts as 34 - 32 = 2; bit 2 of the value 4 is set, and the result is the
    // masked value 4, not 1.
    const struct {
        const char* body;
        i32 var0;
        u32 depth;
        // False for an error and also for a script that simply stops before the marker, as with
        // End or a jump past the end.
        bool ok;
    } cases[] = {
        {"PushInt 5\nStoreVar 2\nPushVar 2\nAdd\nStoreVar 0", 10, 1, true},
        {"PushInt 9\nStoreVar 0", 9, 1, true},            // StoreVar keeps the top
        {"PushInt 9\nStoreVar 32", 9, 1, false},          // index past 31 uses 0
        {"PushVar 40\nStoreVar 0", 0, 1, false},
        {"PushInt -5\nStoreVar 0", -5, 1, true},
        {"PushInt 0x80000000\nStoreVar 0", INT32_MIN, 1, true},
        {"Drop", 0, 0, true},                             // empty stack: no error
        {"PushInt 3\nDrop", 0, 0, true},
        {"Pop", 0, 0, false},                             // empty stack: error
        {"PushInt 3\nPop", 0, 0, true},
        {"PushInt 7\nPushInt 5\nAdd\nStoreVar 0", 12, 1, true},
        {"PushInt 0x7FFFFFFF\nPushInt 1\nAdd\nStoreVar 0", INT32_MIN, 1, true},
        {"PushInt 7\nPushInt 5\nSub\nStoreVar 0", 2, 1, true},
        {"PushInt 3\nPushInt 5\nLess\nStoreVar 0", 1, 1, true},
        {"PushInt 5\nPushInt 3\nLess\nStoreVar 0", 0, 1, true},
        {"PushInt 5\nPushInt 5\nEqual\nStoreVar 0", 1, 1, true},
        {"PushInt 5\nPushInt 5\nNotEqual\nStoreVar 0", 0, 1, true},
        {"PushInt 4\nAdd", 0, 0, false},                  // one entry for two operands
        {"Jump skip\nPushInt 1\nStoreVar 0\nskip:", 0, 0, true},
        {"PushInt 0\nJumpIfZero skip\nPushInt 1\nStoreVar 0\nskip:", 0, 0, true},
        {"PushInt 2\nJumpIfZero skip\nPushInt 1\nStoreVar 0\nskip:", 1, 1, true},
        {"PushInt 2\nJumpIfNonZero skip\nPushInt 1\nStoreVar 0\nskip:", 0, 0, true},
        {"JumpIfNonZero 0", 0, 0, false},
        {"Jump 60000", 0, 0, false},                      // past the end: the script stops
        {"End", 0, 0, false},
        {"byte 48", 0, 0, false},                         // no such opcode
        {"PushInt 3\nPushInt 3\nRandom\nStoreVar 0", 3, 1, true},
        {"PushInt 9\nPushInt 1\nRandom\nPushInt 9\nLess\nStoreVar 0", 1, 1, true},
        {"PushInt 5\nStoreVar 0\nDrop\nPushInt 6\nPushInt 7\nPushInt 8\nRandomOther\nStoreVar 1\nDrop", 5, 0, true},
        {"PushInt 42\nPushInt 1000\nSetKeyedVar\nPushInt 1000\nPushKeyedVar\nStoreVar 0", 42, 1, true},
        {"PushInt 1001\nPushKeyedVar\nStoreVar 0", 0, 1, true},
        {"PushInt 6\nPushInt 0x12345\nSetVar\nPushInt 0x12345\nPushVar32\nStoreVar 0", 6, 1, true},
        {"PushInt 7\nSetMusicMode\nPushMusicMode\nStoreVar 0", 7, 1, true},
        {"PushInt 4\nPushInt 0x9735747C\nSetVar\nPushMusicBits\nStoreVar 0", 4, 1, true},
        {"PushInt 4\nPushInt 0x9735747C\nSetVar\nPushInt 34\nTestMusicBit\nStoreVar 0", 4, 1, true},
        {"PushInt 4\nPushInt 0x9735747C\nSetVar\nPushInt 3\nTestMusicBit\nStoreVar 0", 0, 1, true},
        {"PushMusicPlaying\nStoreVar 0", 0, 1, true},
        {"PushImportant\nStoreVar 0", 0, 1, true},
        {"WaitChildren\nPushInt 2\nStoreVar 0", 2, 1, true},  // nothing to wait for
    };
    for (const auto& c : cases) {
        SndScriptContext* context = Load(Checked(c.body));
        // A result of 0 with a pc of -1 means that the script is over. Errors end it the same way,
        // which is why the marker is needed to tell the two apart.
        EXPECT_EQ(SndScriptRun(context), 0u) << c.body;
        EXPECT_EQ(SndScriptGetPc(context), -1) << c.body;
        EXPECT_EQ(SndScriptGetVar(context, 0), c.var0) << c.body;
        EXPECT_EQ(SndScriptStackDepth(context), c.depth) << c.body;
        EXPECT_EQ(SndScriptGetVar(context, 31), c.ok ? 1 : 0) << c.body;
    }
}

// The 33rd push finds the stack full and is dropped without an error: StoreVar still runs and
// stores 32, the last value that fitted. Had the push replaced the top, variable 0 would be 33.
TEST_F(SndScriptTest, PushingOntoAFullStackDoesNothing) {
    Start();
    std::string text;
    for (int i = 1; i <= 33; ++i)
        text += "PushInt " + std::to_string(i) + "\n";
    SndScriptContext* context = Load(text + "StoreVar 0");
    SndScriptRun(context);
    EXPECT_EQ(SndScriptStackDepth(context), SND_SCRIPT_STACK);
    EXPECT_EQ(SndScriptGetVar(context, 0), 32);
}

TEST_F(SndScriptTest, ChildRecordInstructions) {
    Start();
    const struct {
        const char* body;
        // Added with + and not or-ed, so that the Category row can also take something away: its
        // sum is SND_TYPE_EFFECT + SND_FLAG_CATEGORY - 1. Other rows list the flags their
        // instructions bring.
        u32 flags;  // added to the child record's flags
        bool ok;
        // Checks the values behind the flags. Volume takes percent and stores hundredths of a
        // decibel: 50 gives 2000 * log10(0.5), about -602. A first envelope key at a later time is
        // stored as the second one, so the lambdas look at index 1. VolumeMb 5 falls back to
        // -10000 yet lets the script go on, unlike Volume -1.
        std::function<bool(const SndPlayInfo&)> holds;
    } cases[] = {
        {"PushInt 50\nPan", SND_FLAG_PAN, true, [](auto& i) { return i.pan == 0.5f; }},
        {"PushInt 150\nPan", SND_FLAG_PAN, false, [](auto& i) { return i.pan == -1.0f; }},
        {"PushInt 50\nVolume", SND_FLAG_VOLUME, true, [](auto& i) { return i.playVolume == -602; }},
        {"PushInt -1\nVolume", SND_FLAG_VOLUME, false, [](auto& i) { return i.playVolume == -10000; }},
        {"PushInt 150\nPitch", SND_FLAG_PITCH, true, [](auto& i) { return i.pitch == 1.5f; }},
        {"PushInt 10\nPitch", SND_FLAG_PITCH, false, [](auto& i) { return i.pitch == 0.2f; }},
        {"PushInt 1\nMode3d", SND_FLAG_3D | SND_FLAG_MIN_DISTANCE, true, nullptr},
        {"PushInt 2\nMode3d", SND_FLAG_3D | SND_FLAG_MIN_DISTANCE | SND_FLAG_MOVABLE, true, nullptr},
        {"PushInt 3\nMode3d", 0, true, nullptr},
        {"PushInt 0\nPan\nPushInt 2\nMode3d", SND_FLAG_PAN, true, nullptr},
        {"PushInt 0\nLoop", SND_FLAG_LOOPING, true, nullptr},
        {"PushInt 250\nLoop", SND_FLAG_LOOP_TIMED, true, [](auto& i) { return i.loopTime == 250; }},
        {"PushInt 1000\nPushInt -600\nVolumeKey", SND_FLAG_VOLUME_ENVELOPE | SND_FLAG_VOLUME, true,
         [](auto& i) { return i.volumeEnvelope.m_keys.Count() == 2 && i.volumeEnvelope.m_keys[1].value == -600; }},
        {"PushInt 1000\nPushInt 5\nVolumeKey", SND_FLAG_VOLUME_ENVELOPE | SND_FLAG_VOLUME, false,
         [](auto& i) { return i.volumeEnvelope.m_keys[1].value == -10000; }},
        {"PushInt 500\nPushInt -50\nPanKey", SND_FLAG_PAN_ENVELOPE | SND_FLAG_PAN, true,
         [](auto& i) { return i.panEnvelope.m_keys[1].value == -0.5f && i.panEnvelope.m_keys[1].time == 500; }},
        {"PushInt 500\nPushInt 300\nPitchKey", SND_FLAG_PITCH_ENVELOPE | SND_FLAG_PITCH, false,
         [](auto& i) { return i.pitchEnvelope.m_keys[1].value == 0.2f; }},
        {"PushInt -300\nVolumeMb", SND_FLAG_VOLUME, true, [](auto& i) { return i.playVolume == -300; }},
        {"PushInt 5\nVolumeMb", SND_FLAG_VOLUME, true, [](auto& i) { return i.playVolume == -10000; }},
        {"PushInt 0x300A2B5B\nCategory", (u32)SND_FLAG_CATEGORY - 1u, true,
         [](auto& i) { return i.category == 0x300A2B5Bu; }},
        {"Meter", SND_FLAG_METER, true, nullptr},
        {"PushInt 5\nDistance", 0, true, [](auto& i) { return i.distance == 60.0f; }},
    };
    for (const auto& c : cases) {
        SndScriptContext* context = Load(Checked(c.body));
        SndScriptRun(context);
        const SndPlayInfo& info = SndScriptChildInfo(context);
        EXPECT_EQ(info.flags, SND_TYPE_EFFECT + c.flags) << c.body;
        EXPECT_EQ(SndScriptGetVar(context, 31), c.ok ? 1 : 0) << c.body;
        // Rows with nullptr hold an empty std::function, and calling one would throw.
        if (c.holds) {
            EXPECT_TRUE(c.holds(info)) << c.body;
        }
    }
}

// The return value is the number of milliseconds until the script wants to run again. Times of 0,
// below 0 or as long as 400000 end the script and return 1, while 300000 is still accepted.
TEST_F(SndScriptTest, WaitReturnsItsTimeAndStopsOnBadTimes) {
    Start();
    const struct {
        i32 ms;
        u32 result;
        bool stops;
    } cases[] = {{250, 250, false}, {1, 1, false}, {300000, 300000, false},
                 {0, 1, true},      {-5, 1, true}, {400000, 1, true}};
    for (const auto& c : cases) {
        SndScriptContext* context = Load("PushInt " + std::to_string(c.ms) + "\nWait\nEnd");
        EXPECT_EQ(SndScriptRun(context), c.result) << c.ms;
        // PushInt takes one byte for the instruction and four for its operand, and Wait takes one,
        // so a waiting script stands at 5 + 1 = 6, on the instruction after the Wait.
        EXPECT_EQ(SndScriptGetPc(context), c.stops ? -1 : 6) << c.ms;
    }
}

TEST_F(SndScriptTest, ARunExecutesAtMost499Instructions) {
    Start();
    // 497 no-op Drops, then PushInt (498th) and StoreVar (499th) still run.
    const struct {
        int drops;
        // With 498 Drops the PushInt is the 499th instruction and the StoreVar would be the 500th,
        // so variable 0 keeps its 0.
        i32 var0;
    } cases[] = {{497, 5}, {498, 0}};
    for (const auto& c : cases) {
        std::string text;
        for (int i = 0; i < c.drops; ++i)
            text += "Drop\n";
        // The trailing Wait would find 5 on the stack and return 5 if it were reached. The
        // expected 0 therefore also shows that the run ended before it.
        SndScriptContext* context = Load(text + "PushInt 5\nStoreVar 0\nWait");
        EXPECT_EQ(SndScriptRun(context), 0u) << c.drops;
        EXPECT_EQ(SndScriptGetVar(context, 0), c.var0) << c.drops;
        EXPECT_EQ(SndScriptGetPc(context), -1) << c.drops;
    }
    // The limit counts instructions of every kind, not just Drops on an empty stack: 600 pairs
    // make 1200 instructions, so the final StoreVar is far out of reach.
    std::string pairs;
    for (int i = 0; i < 600; ++i)
        pairs += "PushInt 1\nDrop\n";
    SndScriptContext* context = Load(pairs + "PushInt 1\nStoreVar 0");
    EXPECT_EQ(SndScriptRun(context), 0u);
    EXPECT_EQ(SndScriptGetPc(context), -1);
    EXPECT_EQ(SndScriptGetVar(context, 0), 0);
}

TEST_F(SndScriptTest, AnEndlessLoopStopsAfterOneRun) {
    Start();
    // The Drop keeps the stack level over a round. Without it one entry would be left behind each
    // time, and the stack would be full after 32 rounds, long before the limit ends the loop.
    SndScriptContext* context = Load("top:\nPushVar 0\nPushInt 1\nAdd\nStoreVar 0\nDrop\nJump top");
    EXPECT_EQ(SndScriptRun(context), 0u);
    // The script is ended for good and does not continue at the top on the next pass.
    EXPECT_EQ(SndScriptGetPc(context), -1);
    // 499 instructions: 83 whole rounds of six and one more push.
    EXPECT_EQ(SndScriptGetVar(context, 0), 83);
}

TEST_F(SndScriptTest, RandomOtherNeverRepeatsTheLastValue) {
    Start();
    // The last value is pushed first, then b, then a on top. The bounds may come in either order,
    // as 10 and 1 show, and the last value may lie outside them. With 1, 3 and last 2 the results
    // left are 1 and 3.
    const struct {
        i32 a, b, last;
        i32 lo, hi;
    } cases[] = {{1, 2, 1, 2, 2}, {2, 1, 2, 1, 1}, {5, 5, 5, 5, 5}, {1, 3, 2, 1, 3}, {10, 1, 0, 1, 10}};
    for (const auto& c : cases) {
        const std::string text = "PushInt " + std::to_string(c.last) + "\nPushInt " + std::to_string(c.b) +
                                 "\nPushInt " + std::to_string(c.a) + "\nRandomOther\nStoreVar 0";
        SndScriptContext* context = Load(text);
        // The result is random, so one run proves little; a hundred runs would almost surely turn
        // up a forbidden value if it could be drawn.
        for (int round = 0; round < 100; ++round) {
            // A run to the end leaves the pc at -1, so the script must be put back to its start
            // before it can run again.
            SndScriptReset(context);
            SndScriptRun(context);
            const i32 r = SndScriptGetVar(context, 0);
            EXPECT_TRUE(r >= c.lo && r <= c.hi) << text << " gave " << r;
            // When a and b are both 5 and the last value is 5 too, nothing else can be returned
            // and the repeat is allowed. The other rows with equal limits are already pinned to
            // one value by the range check.
            if (c.lo != c.hi) {
                EXPECT_NE(r, c.last) << text;
            }
        }
    }
}

TEST_F(SndScriptTest, BrokenFilesAndInstructions) {
    Start();
    const std::vector<u8> good = Assemble("PushInt 1\nStoreVar 0");
    // Truncated chunk: the code chunk is dropped, only the appended End runs.
    std::vector<u8> truncated(good.begin(), good.end() - 2);
    // Built by hand instead of through Load because the bytes are damaged after assembly. This
    // code and its context are unknown to TearDown and have to be deleted here, the context first.
    CSndScriptCode* code = SndScriptCodeBuild(truncated.data(), (u32)truncated.size(), u"SndTestFiles/t.scr");
    ASSERT_TRUE(code);
    SndPlayInfo info;
    SndScriptContext* context = SndScriptCreate(code, info, 0);
    EXPECT_EQ(SndScriptRun(context), 0u);
    EXPECT_EQ(SndScriptGetVar(context, 0), 0);
    SndScriptDelete(context);
    SndScriptCodeFree(code);
    const u8 notScript[] = {'f', 'f', 'q', 'e', 3, 1, 0, 0, 0, 1, 0, 0, 0, 9};
    // A file that is no script gives null and a log line with its name, whereas the truncated one
    // above still gives code that can be run.
    EXPECT_EQ(SndScriptCodeBuild(notScript, sizeof(notScript), u"x.scr"), nullptr);
    EXPECT_TRUE(Logged("Sound script 'x.scr' is not valid"));

    // An instruction cut off by the end of the code: PushInt with 3 of its 4
    // operand bytes (the appended End is the fourth), then nothing.
    for (const char* text : {"byte 2\nbyte 1\nbyte 0", "byte 9\nbyte 0", "PushVar 0\nbyte 0"}) {
        // The byte lines put raw bytes into the code, so the file around them is well formed and
        // Load's own check passes. Just the last instruction is short, and it has to end the
        // script instead of reading past the code.
        SndScriptContext* cut = Load(text);
        EXPECT_EQ(SndScriptRun(cut), 0u) << text;
        EXPECT_EQ(SndScriptGetPc(cut), -1) << text;
    }
}

TEST_F(SndScriptTest, StringIndexesAndNamesOutsideTheDataFolder) {
    const struct {
        // Two kinds of failure: an index with no string (1 or -1 when there is one string) is an
        // error and stops the script, so nothing is logged and the marker stays 0. A name that
        // leads out of the folder is a valid instruction whose sound is not found: it is logged,
        // no child starts, and the script goes on to the marker.
        const char* text;
        const char* logged;
    } cases[] = {
        {"string a.pcm\nPushInt 1\nPlay", nullptr},
        {"string a.pcm\nPushInt -1\nPlay", nullptr},
        {"string /etc/passwd\nPushInt 0\nPlay", "Sound '/etc/passwd' not found"},
        {"string ../a.pcm\nPushInt 0\nPlay", "Sound '../a.pcm' not found"},
        {"string ..\\b.pcm\nPushInt 0\nPlay", "Sound '..\\b.pcm' not found"},
        {"string C:\\a.pcm\nPushInt 0\nPlay", "Sound 'C:\\a.pcm' not found"},
    };
    Second("a.pcm");
    Start();
    for (const auto& c : cases) {
        // Cleared for each row, so that a match can only come from the script just run.
        LogLines().clear();
        SndScriptContext* context = Load(Checked(c.text));
        EXPECT_EQ(SndScriptRun(context), 0u) << c.text;
        EXPECT_EQ(SndScriptCountChildren(context), 0u) << c.text;
        EXPECT_EQ(SndScriptGetVar(context, 31), c.logged ? 1 : 0) << c.text;
        if (c.logged) {
            EXPECT_TRUE(Logged(c.logged)) << c.text;
        }
    }
}

// Plays a child from a script file; the child's flags show in the device's Play line.
TEST_F(SndScriptTest, PlayJoinsTheScriptFolderAndResetsTheChildRecord) {
    Second("a.pcm");
    const auto script = Script("s.scr", "string a.pcm\nPushInt 50\nVolume\nPushInt 0\nPlay\nPushInt 0\nPlay\n"
                                        "WaitChildren");
    Start();
    HSound handle = SndPlay(script.c_str(), 0);
    Frames(2);
    EXPECT_EQ(Plays(), 2u);
    std::vector<std::string> plays;
    for (const std::string& line : device.log) {
        // rfind with position 0 matches only at the start of the line, so it works as a
        // starts-with test.
        if (line.rfind("Play ", 0) == 0)
            plays.push_back(line);
    }
    // Fatal, because the next lines index both entries.
    ASSERT_EQ(plays.size(), 2u);
    // The first carries the volume; the second starts from the base flags again.
    EXPECT_NE(plays[0].find(" 0x20040081 "), std::string::npos) << plays[0];
    EXPECT_NE(plays[1].find(" 0x20040001 "), std::string::npos) << plays[1];
    // Both children are still playing, so the script is held at WaitChildren and counts as
    // waiting.
    EXPECT_EQ(SndGetStat(SND_STAT_SCRIPT_WAITING), 1u);
    HandleClose(handle);
}

TEST_F(SndScriptTest, LoopZeroLoopsOnlyForAnOwnedScript) {
    Second("a.pcm");
    const auto script = Script("s.scr", "string a.pcm\nPushInt 0\nLoop\nPushInt 0\nPlay\nWaitChildren");
    Start();
    const struct {
        // With SND_FLAG_NO_HANDLE nobody holds the sound to end it later, so its child is expected
        // without the looping flag.
        u32 flags;
        bool loops;
    } cases[] = {{0, true}, {SND_FLAG_NO_HANDLE, false}};
    for (const auto& c : cases) {
        device.Take();
        HSound handle = SndPlay(script.c_str(), c.flags);
        Frames(2);
        // Kept apart from looped, since a child that did not start at all would also leave looped
        // false and pass the second row for the wrong reason.
        bool looped = false, played = false;
        for (const std::string& line : device.log) {
            if (line.rfind("Play ", 0) == 0) {
                played = true;
                // The flags are the first hexadecimal number in the line. Skipping the space
                // before 0x leaves text that stoul reads in base 16, prefix included, up to the
                // next space.
                looped = (std::stoul(line.substr(line.find(" 0x") + 1), nullptr, 16) & SND_FLAG_LOOPING) != 0;
            }
        }
        EXPECT_TRUE(played) << c.flags;
        EXPECT_EQ(looped, c.loops) << c.flags;
        // Ends the script played without a handle as well, which could not be stopped through one.
        SndStopAll(0);
        if (handle)
            HandleClose(handle);
        Frames(1);
    }
}

TEST_F(SndScriptTest, WaitChildrenHoldsTheScriptUntilTheChildEnds) {
    Second("a.pcm");
    const auto script = Script("s.scr", "string a.pcm\nPushInt 0\nPlay\nWaitChildren\nPushInt 4\nCallback");
    // Static because a lambda without captures can still use it and be passed as a plain function.
    // It is set again below since a static is initialised once, even if the test is repeated in
    // the same process.
    static i32 s_called = 0;
    s_called = 0;
    Start();
    // Slot 4 is the number the script pushes before Callback, and 12 is the value handed to the
    // function, so s_called becomes 12 and not 4.
    SndRegisterCallback([](i32 value) { s_called = value; }, 4, 12);
    HSound handle = SndPlay(script.c_str(), 0);
    Frame();
    SndScriptContext* context = SndSoundGetScript(handle);
    ASSERT_TRUE(context);
    const i32 waitPc = SndScriptGetPc(context);
    EXPECT_EQ(SndScriptCountChildren(context), 1u);
    // Runs again every 500 ms at the same instruction.
    for (int i = 0; i < 3; ++i) {
        // Unlike Wait, which moves on before it returns, WaitChildren leaves the pc on itself
        // while a child is active, so every run asks the same question again. The direct
        // SndScriptRun call shows this without waiting for the engine's clock.
        Frames(25);
        EXPECT_EQ(SndScriptGetPc(context), waitPc);
        EXPECT_EQ(SndScriptRun(context), 500u);
        EXPECT_EQ(SndScriptGetPc(context), waitPc);
    }
    EXPECT_EQ(s_called, 0);
    device.EndAll();
    // The script notices the end of its child at its next check, up to 500 ms later, and these
    // frames span that. It then calls back and reaches its end, which ends the sound too.
    Frames(30);
    EXPECT_EQ(s_called, 12);
    EXPECT_FALSE(SndIsActive(handle));
    HandleClose(handle);
}

TEST_F(SndScriptTest, StopEndsTheChildrenAndTheScriptedSound) {
    Second("a.pcm");
    // The loop at the end keeps the script alive by itself, so that only SndStop can be the reason
    // for its end.
    const auto script = Script("s.scr", "string a.pcm\nPushInt 0\nPlay\nPushInt 0\nPlay\ntop:\nPushInt 100\nWait\nJump top");
    Start();
    HSound handle = SndPlay(script.c_str(), 0);
    Frames(2);
    EXPECT_EQ(SndScriptCountChildren(SndSoundGetScript(handle)), 2u);
    SndStop(handle, 0);
    EXPECT_FALSE(SndIsActive(handle));
    EXPECT_EQ(SndGetStat(SND_STAT_SCRIPT_WAITING), 0u);
    // The children's voices go; the cached master stays.
    u32 freed = 0;
    // The log was not emptied since the start of the test, so this counts every voice freed so
    // far, one for each child.
    for (const std::string& line : device.log)
        freed += line.rfind("Free #", 0) == 0 ? 1 : 0;
    EXPECT_EQ(freed, 2u);
    EXPECT_EQ(device.Live(), 1u);
    HandleClose(handle);
}

// A device restart keeps a scripted sound and runs its script again from the
// start; a sound without a script goes.
TEST_F(SndScriptTest, ARestartRunsScriptsAgainFromTheStart) {
    Second("a.pcm");
    Second("b.pcm");
    const auto script = Script("s.scr", "string a.pcm\nPushInt 0\nPlay\ntop:\nPushInt 100\nWait\nJump top");
    Start();
    HSound scripted = SndPlay(script.c_str(), 0);
    HSound plain = SndPlay(u"SndTestFiles/b.pcm", 0);
    Frames(2);
    SndScriptContext* context = SndSoundGetScript(scripted);
    ASSERT_TRUE(context);
    EXPECT_EQ(SndScriptCountChildren(context), 1u);
    // Makes the later check for 0 meaningful: the script has moved before the restart sets it
    // back.
    EXPECT_NE(SndScriptGetPc(context), 0);
    SndSetOutputOption(1);
    EXPECT_TRUE(SndIsActive(scripted));
    EXPECT_FALSE(SndIsActive(plain));
    // The same context pointer is used after the restart, since the sound keeps its context and
    // merely has it reset. Its child is gone at once and comes back when the next frames run the
    // script from the top.
    EXPECT_EQ(SndScriptCountChildren(context), 0u);
    EXPECT_EQ(SndScriptGetPc(context), 0);
    Frames(2);
    EXPECT_EQ(SndScriptCountChildren(context), 1u);
    HandleClose(plain);
    HandleClose(scripted);
}

TEST_F(SndScriptTest, AScriptThatPlaysItselfIsHeldToTheScriptLimit) {
    // Every running copy starts another one per round, so their number can double: 1, 2, 4 and so
    // on, reaching 256 after eight doublings. Forty frames leave plenty of room to hit the limit.
    const auto script = Script("s.scr", "string s.scr\ntop:\nPushInt 0\nPlay\nPushInt 1\nWait\nJump top");
    Start();
    HSound handle = SndPlay(script.c_str(), 0);
    Frames(40);
    EXPECT_EQ(SndGetStat(SND_STAT_SCRIPT_WAITING), SND_MAX_SCRIPTS);
    EXPECT_TRUE(Logged("more than 255 scripts run"));
    // The copies started by scripts have no handle in this test, so all of them are ended
    // together.
    SndStopAll(0);
    EXPECT_EQ(SndGetStat(SND_STAT_SCRIPT_WAITING), 0u);
    HandleClose(handle);
}

TEST_F(SndScriptTest, EachPlayOfAScriptRunsItsOwnContext) {
    const auto script = Script("s.scr", "PushInt 4\nCallback\nPushInt 1000\nWait");
    static i32 s_calls = 0;
    s_calls = 0;
    Start();
    SndRegisterCallback([](i32) { ++s_calls; }, 4, 0);
    HSound first = SndPlay(script.c_str(), 0);
    Frame();
    HSound second = SndPlay(script.c_str(), 0);
    Frames(5);
    // One call per play. The count is still 2 after the scripts wake from their Wait, because they
    // go on behind it instead of starting over.
    EXPECT_EQ(s_calls, 2);
    EXPECT_EQ(SndGetStat(SND_STAT_SCRIPT_WAITING), 2u);
    Frames(60);
    EXPECT_EQ(SndGetStat(SND_STAT_SCRIPT_WAITING), 0u);
    EXPECT_EQ(s_calls, 2);
    HandleClose(first);
    HandleClose(second);
}

TEST_F(SndScriptTest, KeyedVariablesFromTheGame) {
    const auto script = Script("s.scr", "top:\nPushInt 9\nPushKeyedVar\nStoreVar 0\nDrop\nPushInt 20\nWait\nJump top");
    Start();
    HSound handle = SndPlay(script.c_str(), 0);
    Frame();
    SndScriptContext* context = SndSoundGetScript(handle);
    ASSERT_TRUE(context);
    EXPECT_EQ(SndScriptGetVar(context, 0), 0);
    // Key 9 reads as 0 until the game sets it. The script polls it every 20 ms, so the new value
    // shows up in variable 0 on a later round and not at the moment of this call.
    SndSetScriptVar(handle, 9, 33);
    Frames(2);
    EXPECT_EQ(SndScriptGetVar(context, 0), 33);
    SndStop(handle, 0);
    HandleClose(handle);
}

TEST_F(SndScriptTest, EnvironmentPresetPastTheArrayIsIgnored) {
    const auto script = Script("s.scr", "PushInt 40\nSetEnvironment\nPushInt 100\nWait");
    Start();
    HSound handle = SndPlay(script.c_str(), 0);
    Frames(2);
    // The frames after this outlast the Wait of 100, and with no script or child left the sound is
    // over.
    EXPECT_TRUE(Logged("environment preset 40 is past the"));
    Frames(10);
    EXPECT_FALSE(SndIsActive(handle));
    HandleClose(handle);
}

TEST_F(SndScriptTest, FadeTypeAndOcclusionTakeOnlyTheirRanges) {
    Start();
    // Only acceptance is checked, through the marker. The first operand is 100 in every row; what
    // varies is a type of 9, a middle value of 150 and a negative occlusion, each of which stops
    // the script.
    const struct {
        const char* body;
        bool ok;
    } cases[] = {
        {"PushInt 100\nPushInt 50\nPushInt 3\nFadeType", true},
        {"PushInt 100\nPushInt 50\nPushInt 9\nFadeType", false},
        {"PushInt 100\nPushInt 150\nPushInt 1\nFadeType", false},
        {"PushInt 100\nPushInt 40\nFadeOcclusion", true},
        {"PushInt 100\nPushInt -40\nFadeOcclusion", false},
    };
    for (const auto& c : cases) {
        SndScriptContext* context = Load(Checked(c.body));
        SndScriptRun(context);
        EXPECT_EQ(SndScriptGetVar(context, 31), c.ok ? 1 : 0) << c.body;
    }
}

}  // namespace
}  // namespace snd_test
