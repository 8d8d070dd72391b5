// Crafted record files played back into the frame system: a record that the
// frames cannot use is dropped with a log line, never an assertion, and the
// playback runs to its end. The pool runs once a process, so each case is a
// child.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameTree.h"
#include "Fakes/FakeGrDevice.h"
#include "Fakes/FakeOsInput.h"

namespace {

using Bytes = std::vector<u8>;

void PutU32(Bytes* out, u32 value) {
    for (u32 i = 0; i < 4; ++i)
        out->push_back((u8)(value >> (8 * i)));
}

void PutF32(Bytes* out, float value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    PutU32(out, bits);
}

// One record; variable-size ids get their u16 count.
Bytes Rec(u32 id, const Bytes& payload, bool variable = false) {
    Bytes out{(u8)id};
    if (variable) {
        out.push_back((u8)payload.size());
        out.push_back((u8)(payload.size() >> 8));
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Bytes Words(std::initializer_list<u32> words) {
    Bytes out;
    for (u32 word : words)
        PutU32(&out, word);
    return out;
}

Bytes Mouse(u32 id, u32 button, float x, float y, u32 buttons) {
    Bytes out = Words({button, 0});
    PutF32(&out, x);
    PutF32(&out, y);
    PutU32(&out, buttons);
    PutU32(&out, 0);
    return Rec(id, out);
}

Bytes TickAndFrame() {
    Bytes out = Rec(EVENT_TICK, Words({16}));
    const Bytes frame = Rec(EVENT_FRAME, Words({16}));
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

// The header, the start, an 800 x 600 window at 96 DPI and a first frame,
// then the case's records and a last frame.
Bytes File(const std::vector<Bytes>& records) {
    Bytes out = Words({EVENT_FILE_MAGIC, ProgramGetBuild()});
    const u64 fileTime = ExeTimeGetFileTime();
    std::vector<Bytes> all = {Rec(EVENT_START, Words({(u32)fileTime, (u32)(fileTime >> 32), 1000, 0}), true),
                              Rec(EVENT_DPI, Words({96, 96})), Rec(EVENT_SIZE, Words({800, 600})), TickAndFrame()};
    all.insert(all.end(), records.begin(), records.end());
    all.push_back(TickAndFrame());
    for (const Bytes& record : all)
        out.insert(out.end(), record.begin(), record.end());
    return out;
}

std::vector<std::u16string> s_errorLines;

void CaptureLog(int severity, const wchar* text) {
    if (severity == LOG_ERROR)
        s_errorLines.push_back(text);
}

bool Logged(const std::u16string& text) {
    for (const std::u16string& line : s_errorLines) {
        if (line.find(text) != std::u16string::npos)
            return true;
    }
    return false;
}

u32 s_framesPlayed;

void CountFrame(const EventInfo*, const void*) {
    ++s_framesPlayed;
}

// A focused frame over the whole window that takes every mouse button.
void CreateFocusedPanel(const EventInfo*, const void*) {
    FrameSystemInit(FakeGrDeviceHandle());
    EventRegisterHandler(EVENT_FRAME, CountFrame, 1);
    const FrameId panel = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
    FramePlace(panel, {0, 0}, {1024, 768});
    FrameSetMouseFlags(panel, FRAME_MOUSE_LEFT | FRAME_MOUSE_MIDDLE | FRAME_MOUSE_RIGHT | FRAME_MOUSE_HOVER, 0);
    FrameRegisterChars(panel, 0);
    FrameSetFocus(panel);
}

struct ReplayCase {
    const char* name;
    std::vector<Bytes> records;
    const char16_t* log;
};

void PlayCase(const ReplayCase& c) {
    alarm(60);
    ExeTimeTestSetManual(true);
    const std::string path = std::string(std::getenv("HOME")) + "/" + std::to_string(getpid()) + "-replay.rec";
    const Bytes bytes = File(c.records);
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    LogAddHandler(CaptureLog);
    const std::u16string name(path.begin(), path.end());
    if (!EventContextCreatePlayback(CreateFocusedPanel, name.c_str()))
        _exit(2);
    ExeRun();
    const bool ok = s_framesPlayed == 2 && !EventPlaybackFailed() && Logged(c.log);
    if (!ok) {
        std::fprintf(stderr, "%u frames, %zu error lines\n", s_framesPlayed, s_errorLines.size());
        for (const std::u16string& line : s_errorLines)
            std::fprintf(stderr, "  %s\n", std::string(line.begin(), line.end()).c_str());
    }
    std::fflush(stderr);
    _exit(ok ? 0 : 1);
}

}  // namespace

TEST(FrReplay, RecordsTheFramesCannotUseAreDroppedWithALogLine) {
    Bytes clauses = Words({0, 3, 3, 1, 0, 2, 6, 12, 18});
    clauses.insert(clauses.end(), 18, 0);
    const ReplayCase cases[] = {
        {"relative motion with no button held", {Mouse(EVENT_MOUSE_RELATIVE, EVENT_BUTTON_NONE, 0.1f, 0.1f, 0)},
         u"Frame: relative mouse motion with no button held dropped"},
        {"press of a held button",
         {Mouse(EVENT_BUTTON_DOWN, 0, 0.5f, 0.5f, 1), Mouse(EVENT_BUTTON_DOWN, 0, 0.5f, 0.5f, 1),
          Mouse(EVENT_BUTTON_UP, 0, 0.5f, 0.5f, 0)},
         u"Frame: press of held mouse button 0 dropped"},
        {"more composition clauses than their bytes hold", {Rec(EVENT_IME_COMPOSITION, clauses, true)},
         u"Frame: composition of 6 + 12 bytes (2 clauses)"},
        {"empty post", {Rec(EVENT_POSTED, {}, true)}, u"Event: empty record 36 skipped"},
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(PlayCase(c), ::testing::ExitedWithCode(0), "");
    }
}

namespace {

u32 s_typed;

void CountTyped(const EventInfo*, const void*) {
    ++s_typed;
}

void CreateCountingTyped(const EventInfo* info, const void* data) {
    CreateFocusedPanel(info, data);
    EventRegisterHandler(EVENT_KEY_DOWN, CountTyped, 1);
    EventRegisterHandler(EVENT_CHAR, CountTyped, 1);
}

// Forty recorded frames, while the window itself reports a key, a character
// and then its close.
void PlayWithLiveInput() {
    alarm(60);
    ExeTimeTestSetManual(true);
    FakeOsInput* live = FakeOsInputInstall();
    live->pumpScript = {{1, OS_WM_KEYDOWN, OS_KEY_A, 0, nullptr}, {1, OS_WM_CHAR, 'a', 0, nullptr}};
    live->quitAtEnd = true;
    const std::string path = std::string(std::getenv("HOME")) + "/" + std::to_string(getpid()) + "-live.rec";
    const Bytes bytes = File(std::vector<Bytes>(38, TickAndFrame()));
    std::ofstream(path, std::ios::binary).write((const char*)bytes.data(), (std::streamsize)bytes.size());
    const std::u16string name(path.begin(), path.end());
    if (!EventContextCreatePlayback(CreateCountingTyped, name.c_str()))
        _exit(2);
    ExeRun();
    std::fprintf(stderr, "%u frames, %u typed\n", s_framesPlayed, s_typed);
    std::fflush(stderr);
    _exit(s_typed == 0 && s_framesPlayed < 40 ? 0 : 1);
}

}  // namespace

// A replay's input is the recording's: what the live window reports between
// the recorded events (a pointer resting on it, a key) never reaches the
// game, but closing the window still ends the replay.
TEST(FrReplay, TheWindowsOwnInputIsDroppedButItsCloseEndsThePlayback) {
    EXPECT_EXIT(PlayWithLiveInput(), ::testing::ExitedWithCode(0), "");
}
