// The friend list behind the network client, against the loopback auth
// server: the list's requests as the server decodes them, scripted answers
// and reports, and the UI messages they give compared with golden logs. Each
// step ends with a notice "-- <step>" from the server, so a log reads as the
// script that made it; the list's log lines are in it as "log: ...".
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "FriendPeerSteps.h"
#include "FriendUiLog.h"
#include "Ov/Net/Cli/GcPeerGolden.h"
#include "Ov/Net/Cli/GcPeerSession.h"

namespace {

using namespace GcScenario;
using fr_test::UiLog;
using fr_test::Narrow;

const u8 GUID_A[16] = {0xA1, 1};
const u8 GUID_B[16] = {0xB2, 1};
const u8 GUID_D[16] = {0xD4, 1};
const u8 GUID_F[16] = {0xF6, 1};
const u8 GUID_ZERO[16] = {};

// On the context's thread, in order with the UI messages.
void OnFriendLog(int, const wchar* text) {
    const std::string line = Narrow(text);
    if (line.rfind("Friend:", 0) == 0)
        UiLog().push_back("log: " + line);
}

// The server's notices mark the end of a step.
void OnMarker(const EventInfo* info, const void* data) {
    EventPostHeader header;
    if (info->bytes < sizeof(header) + sizeof(NetNoticeEvent))
        return;
    std::memcpy(&header, data, sizeof(header));
    if (header.type != NET_EVENT_NOTICE)
        return;
    NetNoticeEvent notice;
    std::memcpy(&notice, (const u8*)data + sizeof(header), sizeof(notice));
    UiLog().push_back(Narrow(notice.text));
}

// The test catches the net events first; those of the friend list and the
// notices then take the way the client's own take without a catch.
void Relay(u32 type, const void* data, u32 bytes) {
    OnNetEvent(type, data, bytes);
    if (type == NET_EVENT_FRIEND || type == NET_EVENT_FRIEND_RENAME || type == NET_EVENT_FRIEND_STATUS ||
        type == NET_EVENT_FRIEND_INFO || type == NET_EVENT_NOTICE)
        EventPost(s_context, 0, type, data, bytes);
}

void Create(const EventInfo*, const void*) {
    CreateBase();
    GcNetSetEventProc(Relay);
    StartOnPeer();
    friend_test::UiLogStart();
    LogAddHandler(OnFriendLog);
    EventRegisterHandler(EVENT_POSTED, OnMarker, 0);
    FriendInit();
}

void End() {
    FriendShutdown();
    EventUnregisterHandler(EVENT_POSTED, OnMarker);
    LogRemoveHandler(OnFriendLog);
    fr_test::UiLogStop();
    NetGameClientShutdown();
}

// The step's notice from the server, and the wait until the client has
// handled everything before it.
void Step(const std::string& label) {
    const std::u16string text = u"-- " + std::u16string(label.begin(), label.end());
    CHECK(s_peer->SendAuth({{13, 0, 0, (uintptr_t)text.c_str(), (uintptr_t)u""}}));
    const std::string want = "-- " + label;
    WaitForLastLine(want);
}

void Note(const std::string& line) {
    OnContext([&] { UiLog().push_back(line); });
}

std::string Hex(u8 byte) {
    char text[4];
    std::snprintf(text, sizeof(text), "%02x", byte);
    return text;
}

// The list as the client keeps it, and the requests as the server read them.
void NoteState() {
    OnContext([] {
        u32 cursor = 0;
        while (const FriendRecord* record = FriendEnum(&cursor))
            UiLog().push_back("list " + friend_test::Describe(record));
        std::string counts = "counts";
        for (u32 category = 0; category < FRIEND_CATEGORIES; ++category)
            counts += " " + std::to_string(FriendGetCategoryCount(category));
        UiLog().push_back(counts);
        UiLog().push_back(std::string("ignored by character name \"Dee\": ") +
                                  (FriendIsIgnored(u"Dee") ? "yes" : "no") + ", by friend name \"Deedee\": " +
                                  (FriendIsIgnored(u"Deedee") ? "yes" : "no"));
    });
    for (const ServerPeerFriendRequest& r : s_peer->Seen().friendRequests) {
        std::string line = "c2s " + std::to_string(r.msgId) + " word " + std::to_string(r.word) + " guid " +
                           Hex(r.friendId[0]);
        if (!r.characterName.empty())
            line += " \"" + Narrow(r.characterName.c_str()) + "\"";
        if (!r.name.empty())
            line += " \"" + Narrow(r.name.c_str()) + "\"";
        Note(line);
    }
}

void RunScenario(void (*scenario)()) {
    RunOnPeer(Create, scenario, End);
}

#define EXPECT_FRIEND_SCENARIO(scenario) EXPECT_SCENARIO_CHILD(120, RunScenario(scenario))

//----------------------------------------------------------------------------
void Friends() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    Step("login");

    OnContext([] { FriendAdd(u"Aria Quill", u"Aria", FRIEND_CATEGORY_FRIEND); });
    Answer(0, GUID_A, u"Aria");
    Step("friend add: the entry, then the result with the character name");

    OnContext([] {
        FriendAdd(u"Bo", u"Bo", FRIEND_CATEGORY_LOCAL);
        FriendAdd(u"Cy Char", u"Cy", FRIEND_CATEGORY_LOCAL_2);
        const FriendRecord* again = FriendAdd(u"Other", u"Bo", FRIEND_CATEGORY_LOCAL);
        UiLog().push_back("local Bo again: #" + std::to_string(again->friendId));
    });
    Step("local friends: made at once, a known name returned");

    OnContext([] { FriendAdd(u"Dee", u"Dee", FRIEND_CATEGORY_IGNORED); });
    Answer(0, GUID_D, u"Dee");
    Step("ignore");

    OnContext([] {
        FriendRemove(3);
        FriendAdd(u"Eve", u"Eve", FRIEND_CATEGORY_LOCAL);
    });
    Step("id reuse: the local entry 3 goes, the next takes id 3");

    CHECK(s_peer->SendFriendStatus(2, GUID_A, u"Aria", u"Aria Alt"));
    CHECK(s_peer->SendFriendStatus(9, GUID_D, u"Dee", u""));
    CHECK(s_peer->SendFriendStatus(1, GUID_F, u"Nobody", u""));
    Step("status reports: 9 stored as 4, an unknown name changes nothing");

    OnContext([] { FriendAdd(u"Zed", u"Zed", FRIEND_CATEGORY_FRIEND); });
    Answer(36, GUID_ZERO, u"");
    Step("refused: the notice on channel 7");

    OnContext([] { FriendAdd(u"Fay", u"Fay", 7); });
    Answer(0, GUID_F, u"Fay");
    Step("category word outside 0..2 for an unknown name");

    OnContext([] { FriendRemove(1); });
    Answer(0, GUID_A, u"Aria");
    Step("removal by the server; its result for the name now unknown changes nothing");

    OnContext([] { FriendRename(4, u"Deedee"); });
    Answer(0, GUID_D, u"Deedee", NET_EVENT_FRIEND_RENAME);
    Step("rename");

    CHECK(s_peer->SendFriendWord(u"Deedee", 77, 5, 1, 2));
    Step("word report");

    OnContext([] { FriendSetCategory(2, FRIEND_CATEGORY_FRIEND); });
    Answer(0, GUID_B, u"Bo");
    Step("a local entry becomes the server's");

    NoteState();
    CheckGolden("Friends");
}

TEST(FriendPeer, FollowsTheServer) {
    EXPECT_FRIEND_SCENARIO(Friends);
}

}  // namespace
