// The chat log behind the network client, against the loopback auth server:
// scripted whispers and notices, and the chat lines and UI messages they give
// compared with golden logs. Each step ends with a notice "-- <step>" from
// the server, which the log shows as its own chat line; the golden log keeps
// only its label, so it reads as the script that made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "Fakes/FakeCalls.h"
#include "FriendPeerSteps.h"
#include "FriendUiLog.h"
#include "Ov/Net/Cli/GcPeerGolden.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Pref/Pref.h"

namespace {

using namespace GcScenario;
using fr_test::Narrow;
using fr_test::UiLog;

const u8 GUID_PEST[16] = {0xE5, 1};

std::string Format(u32 msgId, const void* msg) {
    if (msgId == UI_MSG_PROMOTION_WARNING)
        return fr_test::UiLogWords(msgId, msg, 3);
    return friend_test::Format(msgId, msg);
}

void OnChatLog(int, const wchar* text) {
    const std::string line = Narrow(text);
    if (line.rfind("Chat:", 0) == 0)
        UiLog().push_back("log: " + line);
}

// What the chat log posts itself: the login screen's cue.
void OnLoginState(const EventInfo* info, const void* data) {
    EventPostHeader header;
    if (info->bytes < sizeof(header) + sizeof(u32))
        return;
    std::memcpy(&header, data, sizeof(header));
    if (header.type != NET_EVENT_LOGIN_STATE)
        return;
    u32 state;
    std::memcpy(&state, (const u8*)data + sizeof(header), sizeof(state));
    UiLog().push_back("net event 43 {" + std::to_string(state) + "}");
}

// The account server's chat events and the friend list's answers take the
// way the client's own take; the test sees every event first.
void Relay(u32 type, const void* data, u32 bytes) {
    OnNetEvent(type, data, bytes);
    if (type == NET_EVENT_FRIEND || type == NET_EVENT_WHISPER || type == NET_EVENT_NOTICE)
        EventPost(s_context, 0, type, data, bytes);
}

void Create(const EventInfo*, const void*) {
    CreateBase();
    GcNetSetEventProc(Relay);
    StartOnPeer();
    PrefInitialize();
    PrefSetChatFilterLevel(0);
    static constexpr u32 IDS[] = {UI_MSG_COMM_LINE, UI_MSG_PROMOTION_WARNING};
    fr_test::UiLogStart(IDS, arrsize(IDS), Format);
    LogAddHandler(OnChatLog);
    EventRegisterHandler(EVENT_POSTED, OnLoginState, 0);
    FriendInit();
    ChatInit();
    ChatWhispersSetReady();
}

void End() {
    ChatShutdown();
    FriendShutdown();
    EventUnregisterHandler(EVENT_POSTED, OnLoginState);
    LogRemoveHandler(OnChatLog);
    fr_test::UiLogStop();
    NetGameClientShutdown();
}

u32 s_sounds;

// The step's notice, and the wait until its chat line shows; the sounds that
// played since the last step go before it.
void Step(const std::string& label) {
    const std::u16string text = u"-- " + std::u16string(label.begin(), label.end());
    CHECK(s_peer->SendAuth({{13, 0, 0, (uintptr_t)text.c_str(), (uintptr_t)u""}}));
    const std::string want = "-- " + label;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        bool seen = false;
        OnContext([&] {
            // Events the chat log posted itself may follow the marker's line.
            auto& log = UiLog();
            auto marker = std::find_if(log.rbegin(), log.rend(),
                                       [&](const std::string& line) { return line.find(want) != std::string::npos; });
            if (marker == log.rend())
                return;
            seen = true;
            auto at = log.erase(std::next(marker).base());
            u32 sounds = 0;
            for (const std::string& call : FakeCalls())
                sounds += call.rfind("SndPlay ", 0) == 0;
            if (sounds != s_sounds)
                at = std::next(log.insert(at, "whisper sounds: " + std::to_string(sounds - s_sounds)));
            s_sounds = sounds;
            log.insert(at, want);
        });
        if (seen)
            return;
        if (std::chrono::steady_clock::now() > end) {
            CHECK(!"step handled");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void Whisper(const char16_t* name, const char16_t* text) {
    CHECK(s_peer->SendAuth({{12, 3, (uintptr_t)name, (uintptr_t)text}}));
}

void Notice(u32 type, u32 value, const char16_t* text, const char16_t* text2) {
    CHECK(s_peer->SendAuth({{13, type, value, (uintptr_t)text, (uintptr_t)text2}}));
}

void RunScenario(void (*scenario)()) {
    // The player's filter file, in a data folder of the scenario's own.
    std::string dir = std::string(std::getenv("OV_TEST_ROOT")) + "/chatpeerXXXXXX";
    CHECK(mkdtemp(dir.data()));
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
    std::filesystem::create_directories(dir + "/Orvane");
    std::ofstream(dir + "/Orvane/ChatFilter.ini") << "[ChatFilter]\nevil = Suppress\nbad = Censor\n";
    RunOnPeer(Create, scenario, End);
}

#define EXPECT_CHAT_SCENARIO(scenario) EXPECT_SCENARIO_CHILD(120, RunScenario(scenario))

//----------------------------------------------------------------------------
void Whispers() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    Step("login");

    OnContext([] { FriendAdd(u"Pest", u"Pest", FRIEND_CATEGORY_IGNORED); });
    Answer(0, GUID_PEST, u"Pest");
    Step("Pest is ignored");

    Whisper(u"Pest", u"hello");
    Step("a whisper from an ignored sender shows nothing");

    Whisper(u"badguy", u"bad news");
    Step("a censored sender: the name as it came, the text censored, the sound");

    Whisper(u"badguy", u"again");
    Step("the same sender within three minutes: no sound");

    Whisper(u"Mira", u"so evil");
    Whisper(u"evil twin", u"hello");
    Step("a suppressed text or sender shows nothing and plays nothing");

    CheckGolden("Whispers");
}

TEST(ChatPeer, Whispers) {
    EXPECT_CHAT_SCENARIO(Whispers);
}

void Notices() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    Step("login");

    Notice(118, 5, u"Mira", u"");
    Step("notice 118: text 1917 with the name, then text 1646");

    Notice(2, 0, u"Bo", u"");
    Step("notice 2: text 1646");

    Notice(231, 7, u"", u"");
    Step("notice 231: the promotion warning, then text 83574");

    Notice(123, 0, u"", u"");
    // The cue is posted behind the notice: the marker waits for it.
    CHECK(WaitOnContext([] {
        return std::find(UiLog().begin(), UiLog().end(), "net event 43 {0}") != UiLog().end();
    }));
    Step("notice 123: the login screen's cue, then text 1294");

    Notice(44, 2, u"x", u"y");
    Step("notice 44: text 1268");

    CheckGolden("Notices");
}

TEST(ChatPeer, Notices) {
    EXPECT_CHAT_SCENARIO(Notices);
}

}  // namespace
