// Record and replay end to end: SDL input (keys, text, mouse, a virtual
// gamepad) drives a frame tree for 300 frames of a recording game context;
// a playback context then replays the file, and the frames and handlers see
// the same messages. The pool runs once a process, so each run is a child.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeGrDevice.h"
#include "FrLocal.h"
#include "Tests/Base/Os/Input/SdlTestInput.h"

namespace {

constexpr u32 FRAMES = 300;
constexpr u32 BIT_BEFORE = 3;  // the replay signals it before it reaches its record
constexpr u32 BIT_AFTER = 4;   // the replay waits at its record until it is signalled
constexpr u32 FRAME_BIT_BEFORE = 100;
constexpr u32 FRAME_BIT_AFTER = 200;

std::vector<std::string> s_log;
std::atomic<u32> s_frames{0};
bool s_live;
int s_padDevice = -1;
std::atomic<EventContext*> s_context{nullptr};

std::string Hex(const void* data, u32 bytes) {
    std::string out;
    char digits[3];
    for (u32 i = 0; i < bytes; ++i) {
        std::snprintf(digits, sizeof(digits), "%02x", ((const u8*)data)[i]);
        out += digits;
    }
    return out;
}

int EditProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_KEY_ACTION:
        case FRAME_MSG_KEY_UP: {
            const auto* k = (const FrameMsgKey*)msg;
            s_log.push_back("msg " + std::to_string(hdr->msgId) + " " + std::to_string(k->key) + " " +
                            std::to_string(k->repeat) + " " + std::to_string(k->modifiers));
            break;
        }
        case FRAME_MSG_KEY_CHAR:
            s_log.push_back("char " + std::to_string(((const FrameMsgKeyChar*)msg)->character));
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// Input as the event handlers receive it, with the frame it came in.
void LogEvent(const EventInfo* info, const void* data) {
    s_log.push_back(std::to_string(s_frames.load()) + " e" + std::to_string(info->id) + " " +
                    Hex(data, info->bytes));
}

// The input layer has opened the pad by the next pass.
void SetPad(Sint16 leftX, Uint8 buttonA) {
    SDL_Joystick* pad = SdlTestPadJoystick(s_padDevice);
    if (!pad) {
        std::fprintf(stderr, "virtual pad not open: %s\n", SDL_GetError());
        return;
    }
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, leftX);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, buttonA);
}

// The live script: input pushed at a frame reaches the frames at the next pass.
void LiveInput(u32 frame) {
    switch (frame) {
        case 5: SdlTestWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600); break;
        case 10: SdlTestKey(true, SDL_SCANCODE_W); SdlTestText("w"); SdlTestKey(false, SDL_SCANCODE_W); break;
        case 20: SdlTestMotion(100, 200); SdlTestButton(true, SDL_BUTTON_LEFT, 100, 200); break;
        case 21: SdlTestMotion(140, 260); break;
        case 22: SdlTestButton(false, SDL_BUTTON_LEFT, 140, 260); SdlTestWheel(-1); break;
        case 30: s_padDevice = SdlTestAttachPad(); break;
        case 40: SetPad(32767, 1); break;
        case 50: SetPad(0, 0); break;
        case 150: SdlTestKey(true, SDL_SCANCODE_LSHIFT); SdlTestKey(true, SDL_SCANCODE_Q); SdlTestText("Q"); break;
        case 151: SdlTestKey(false, SDL_SCANCODE_Q); SdlTestKey(false, SDL_SCANCODE_LSHIFT); break;
        case 250: SdlTestText("z"); break;
        default: break;
    }
}

void OnFrame(const EventInfo*, const void*) {
    const u32 frame = ++s_frames;
    if (s_live) {
        LiveInput(frame);
        if (frame == FRAME_BIT_BEFORE)
            EventSignalWaitBit(EventContextGetActive(), BIT_BEFORE);
        if (frame == FRAME_BIT_AFTER)
            EventSignalWaitBit(EventContextGetActive(), BIT_AFTER);
        if (frame == FRAMES)
            EventPostQuit();
        // The next pass sees 16 ms more.
        ExeTimeTestStep(16);
    } else if (frame == FRAME_BIT_BEFORE - 10) {
        EventSignalWaitBit(EventContextGetActive(), BIT_BEFORE);
    }
}

void OnCreate(const EventInfo*, const void*) {
    s_context = EventContextGetActive();
    EventSetFrameRate(0);
    if (s_live) {
        // SDL's video belongs to the thread that pumps it: the context's worker.
        if (!SdlTestOpenWindow(800, 600))
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
    }
    FrameSystemInit(FakeGrDeviceHandle());
    EventRegisterHandler(EVENT_FRAME, OnFrame, 1);
    for (u32 id : std::initializer_list<u32>{EVENT_CHAR, EVENT_DIVERGE, EVENT_PAD_CONNECTED, EVENT_PAD_DISCONNECTED, EVENT_PAD_AXIS,
                   EVENT_PAD_BUTTON_DOWN, EVENT_PAD_BUTTON_UP, EVENT_KEY_DOWN, EVENT_KEY_UP, EVENT_BUTTON_DOWN,
                   EVENT_MOUSE_MOVE, EVENT_BUTTON_UP, EVENT_WHEEL, EVENT_SIZE, EVENT_DPI, EVENT_POSTED})
        EventRegisterHandler(id, LogEvent, 1);
    u32 identity[KEYS];
    for (u32 i = 0; i < KEYS; ++i)
        identity[i] = i;
    FrameSetKeyRemap(KEYS, identity);
    const FrameId edit = FrameCreate(0, 0, 1, EditProc, nullptr, nullptr);
    // Laid out with a size of its own, so that the first layout keeps it visible and focused.
    FramePlace(edit, {10, 10}, {200, 40});
    FrameRegisterChars(edit, 0);
    FrameSetFocus(edit);
}

void WriteLog(const std::string& path) {
    std::ofstream out(path);
    for (const std::string& line : s_log)
        out << line << '\n';
}

std::vector<std::string> ReadLog(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void RunLive(const std::string& record, const std::string& log) {
    alarm(60);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ExeTimeTestSetManual(true);
    s_live = true;
    const std::u16string name(record.begin(), record.end());
    if (!EventContextCreate(OnCreate, 0, nullptr, name.c_str()))
        _exit(2);
    ExeRun();
    WriteLog(log);
    _exit(s_frames == FRAMES ? 0 : 3);
}

void RunReplay(const std::string& record, const std::string& log) {
    alarm(60);
    ExeTimeTestSetManual(true);
    s_live = false;
    const std::u16string name(record.begin(), record.end());
    if (!EventContextCreatePlayback(OnCreate, name.c_str()))
        _exit(2);
    std::atomic<u32> framesAtSignal{0};
    std::thread loader([&] {
        // The replay stops at the wait point's record until the load it marks completes.
        while (s_frames < FRAME_BIT_AFTER)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        framesAtSignal = s_frames.load();
        EventSignalWaitBit(s_context, BIT_AFTER);
    });
    ExeRun();
    loader.join();
    WriteLog(log);
    _exit(s_frames == FRAMES && framesAtSignal == FRAME_BIT_AFTER && !EventPlaybackFailed() ? 0 : 3);
}

}  // namespace

TEST(FrRecord, ReplayOfARecordedRunGivesTheSameMessages) {
    // A death test's child may run the binary afresh, with a home folder of its
    // own: the parent's folder reaches both children through the environment.
    if (!std::getenv("OV_FR_RECORD_DIR"))
        setenv("OV_FR_RECORD_DIR", std::getenv("HOME"), 1);
    const std::string dir = std::string(std::getenv("OV_FR_RECORD_DIR")) + "/record";
    const std::string record = dir + "-run.rec", live = dir + "-live.log", replay = dir + "-replay.log";
    EXPECT_EXIT(RunLive(record, live), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunReplay(record, replay), ::testing::ExitedWithCode(0), "");
    const std::vector<std::string> liveLog = ReadLog(live), replayLog = ReadLog(replay);
    EXPECT_EQ(liveLog, replayLog);
    // Every kind of input made it into the run, and the focus frame heard the keys.
    for (const char* part : {"msg 32 ", "msg 34 ", "char 119", "char 81", "char 122", " e3 ", " e26 ", " e27 ", " e30 ", " e32 ", " e33 ", " e34 ", " e11 ", " e13 ", " e14 ",
                             " e15 "}) {
        bool found = false;
        for (const std::string& line : liveLog)
            found = found || line.find(part) != std::string::npos;
        EXPECT_TRUE(found) << part;
    }
    for (const std::string& path : {record, live, replay})
        std::remove(path.c_str());
}
