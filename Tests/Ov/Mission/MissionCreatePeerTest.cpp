// Character creation against the loopback auth and game server through the
// mission client: the play request for creation leads to a game
// server that prepares the creation agent, the agent's profession comes back
// into the creation context, and the character is made from the name, the
// packed appearance and the mode bits; a creation the player leaves is told
// to the game screen as a game left. What the server reports is not
// trusted: a summary larger than its record is dropped with a log line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Mission/MissionSummary.h"
#include "Ov/Net/Cli/GcPeerSession.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Tools/DemoWorld/DemoWorld.h"

namespace {

using namespace GcScenario;

constexpr u32 S2C_CHAR_CREATED = 392;
constexpr u32 S2C_CHAR_CREATE_FAILED = 395;
constexpr u32 START_MAP = 148;  // the peer's start map of a created character

CrContext* s_creation;

std::string Format(u32 msgId, const void* msg) {
    switch (msgId) {
        case MISSION_UI_CHAR_CREATED: {
            const auto& created = *(const MissionUiCharCreated*)msg;
            std::string line = fr_test::UiLogHead(msgId) + " \"" + fr_test::Narrow(created.name) + "\" map " +
                               std::to_string(created.startMap) + " summary";
            for (u32 i = 0; i < created.summaryBytes; ++i)
                line += " " + std::to_string(created.summary[i]);
            return line;
        }
        case CHAR_UI_PROFESSION:
            return fr_test::UiLogWords(msgId, msg, 3);
        case MISSION_UI_CHAR_CREATE_FAILED:
        case MISSION_UI_GAME_LEFT:
        case MISSION_UI_CONNECT_RESULT:
            return fr_test::UiLogWords(msgId, msg, 1);
        default:
            return fr_test::UiLogHead(msgId);
    }
}

// The creation frame's answer to the character client's profession report.
int CreationProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == CHAR_UI_PROFESSION) {
        const auto* profession = (const CharUiProfessionMsg*)msg;
        if (s_creation && profession->agent == CharCliAgentGetControlled())
            s_creation->OnProfessionChanged(profession->primary);
        return 1;
    }
    return FrameDefProc(hdr, msg, out);
}

// The client posts its net events to the context, where the mission client
// hears them too; the scenario keeps a copy.
void OnNetPosted(const EventInfo*, const void* data) {
    const auto* header = (const EventPostHeader*)data;
    if (header->type != TYPE_RUN)
        OnNetEvent(header->type, header + 1, header->bytes);
}

void Create(const EventInfo*, const void*) {
    EventRegisterHandler(EVENT_POSTED, OnPosted, 0);
    EventRegisterHandler(EVENT_POSTED, OnNetPosted, 0);
    StartOnPeer();
    PrefInitialize();
    static constexpr u32 IDS[] = {
        MISSION_UI_CHAR_CREATE_READY, MISSION_UI_CHAR_CREATED, MISSION_UI_CHAR_CREATE_FAILED, CHAR_UI_PROFESSION,
        MISSION_UI_CONNECT_RESULT,    CR_MSG_PROFESSION,       MISSION_UI_GAME_LEFT};
    fr_test::UiLogStart(IDS, std::size(IDS), Format);
    FrameRegisterMessage(FrameCreate(0, 0, 0, CreationProc, nullptr, nullptr), CHAR_UI_PROFESSION);
    MissionCliGameInit();
}

void End() {
    delete s_creation;
    s_creation = nullptr;
    MissionCliGameShutdown();
    fr_test::UiLogStop();
    NetGameClientShutdown();
}

std::vector<std::string> UiLines() {
    std::vector<std::string> lines;
    OnContext([&] { lines = fr_test::UiLog(); });
    return lines;
}

u32 CountLines(const std::string& prefix) {
    u32 count = 0;
    for (const std::string& line : UiLines())
        count += line.rfind(prefix, 0) == 0;
    return count;
}

// Waits, bounded, flushing the client between looks, until the UI log holds want.
bool WaitForLine(const std::string& want) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        bool seen = false;
        OnContext([&] {
            NetGameClientSetFlushInterval(0);
            NetGameClientFlush();
            for (const std::string& line : fr_test::UiLog())
                seen = seen || line == want;
        });
        if (seen)
            return true;
        if (std::chrono::steady_clock::now() > end) {
            std::fprintf(stderr, "no UI line \"%s\"\n", want.c_str());
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

ServerPeerCreateRequest WaitForRequest(size_t index) {
    CHECK(s_peer->WaitFor([index](const ServerPeerSeen& seen) { return seen.createRequests.size() > index; },
                          WAIT_MS));
    const ServerPeerSeen seen = s_peer->Seen();
    return index < seen.createRequests.size() ? seen.createRequests[index] : ServerPeerCreateRequest{};
}

std::string SummaryText(const std::vector<u8>& bytes) {
    std::string text = " summary";
    for (const u8 byte : bytes)
        text += " " + std::to_string(byte);
    return text;
}

void Creation() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);

    // A PvP character: the auth server names the game server that prepares it.
    OnContext([] { MissionCliRequestCharCreate(1); });
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CHAR_CREATE_READY)));
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {0}"));
    CHECK(WaitForRequest(0).msgId == 138);
    {
        const ServerPeerSeen seen = s_peer->Seen();
        CHECK(seen.createPlays == std::vector<u32>{1});
        CHECK(seen.gamePreamble.size() == 16 && seen.gamePreamble[3] == MISSION_PLAY_MODE_CHAR_CREATE);
    }

    // The creation agent's profession reaches the context, which then allows Create again.
    OnContext([] {
        s_creation = new CrContext(0);
        s_creation->Start(true);
        s_creation->RequestProfession(3);
    });
    CHECK(WaitForLine("0x20000006"));
    const ServerPeerCreateRequest profession = WaitForRequest(1);
    CHECK(profession.msgId == 96 && profession.words == (std::vector<u32>{0, 3}));
    bool applied = false;
    u32 appearance = 0;
    OnContext([&] {
        applied = s_creation->GetProfession() == 3 && !s_creation->IsRequestPending();
        appearance = s_creation->GetAppearance();
    });
    CHECK(applied);
    CHECK(appearance != 0);

    // The character: name, packed appearance, a word of 0 and the mode bits.
    OnContext([&] {
        const u32 value[2] = {appearance, 0};
        MissionCliCreateCharacter(u"Testa Name", value, 5);
    });
    std::vector<u8> summary(8, 0);
    std::memcpy(summary.data(), &appearance, sizeof(appearance));
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CHAR_CREATED) + " \"Testa Name\" map " + std::to_string(START_MAP) +
                      SummaryText(summary)));
    const ServerPeerCreateRequest character = WaitForRequest(2);
    CHECK(character.msgId == 139 && character.name == u"Testa Name");
    CHECK(character.words == (std::vector<u32>{appearance, 0, 5}));

    // A name longer than its field goes cut to 19 characters and its terminator.
    OnContext([&] {
        const u32 value[2] = {appearance, 0};
        MissionCliCreateCharacter(u"Testa Name Longer Than Twenty", value, 0);
    });
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CHAR_CREATED) + " \"Testa Name Longer T\" map " +
                      std::to_string(START_MAP) + SummaryText(summary)));
    CHECK(WaitForRequest(3).name == u"Testa Name Longer T");

    // A server's summary past the record's 64 bytes is dropped with a log
    // line; 64 bytes still go through.
    const u8 id[16] = {0xC9};
    const std::u16string name = u"Server Made";
    const std::vector<u8> big(65, 7);
    CHECK(s_peer->SendGame({S2C_CHAR_CREATED, (uintptr_t)id, (uintptr_t)name.c_str(), START_MAP, big.size(),
                            (uintptr_t)big.data()}));
    CHECK(WaitLogged(u"a created character with 65 summary bytes (at most 64) is dropped"));
    CHECK(s_peer->SendGame({S2C_CHAR_CREATED, (uintptr_t)id, (uintptr_t)name.c_str(), START_MAP, 64,
                            (uintptr_t)big.data()}));
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CHAR_CREATED) + " \"Server Made\" map " +
                      std::to_string(START_MAP) + SummaryText(std::vector<u8>(64, 7))));
    CHECK(CountLines(fr_test::UiLogHead(MISSION_UI_CHAR_CREATED) + " \"Server Made\"") == 1);

    // A refusal carries the server's code.
    CHECK(s_peer->SendGame({S2C_CHAR_CREATE_FAILED, 31}));
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CHAR_CREATE_FAILED) + " {31}"));
    CHECK(CountLines(fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT)) == 1);

    // The game screen learns when the creation's game server goes away.
    s_peer->DisconnectGame();
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_GAME_LEFT) + " {7}"));

    // The next login lists the new character as it was made: its appearance
    // on its start map, not the look of a demo character.
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN, 2) == NET_SUCCESS);
    bool listed = false;
    OnContext([&] {
        CharacterInfo info;
        for (u32 i = 0; NetGameClientGetCharacter(i, &info); ++i) {
            MissionCharSummary made{};
            if (std::u16string(info.characterName) == u"Testa Name")
                listed = MissionCliUnpackCharSummary(info.summaryBytes, info.summary, &made, nullptr) &&
                         made.appearance == appearance && made.map == START_MAP && made.level == 1;
        }
    });
    CHECK(listed);
}

// Creation asked for again while the first creation's connection is up: the
// loss of the old connection is not reported as the new one's.
void CreationAgain() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    OnContext([] { MissionCliRequestCharCreate(0); });
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CHAR_CREATE_READY)));
    OnContext([] {
        fr_test::UiLog().clear();
        MissionCliRequestCharCreate(1);
    });
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CHAR_CREATE_READY)));
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {0}"));
    CHECK(CountLines(fr_test::UiLogHead(MISSION_UI_GAME_LEFT)) == 0);
    CHECK(s_peer->Seen().createPlays == (std::vector<u32>{0, 1}));
    CHECK(s_peer->Seen().gameSessions == 2);
}

// The player leaves creation: the game screen learns that the game was
// left, once and only after the leave has been handled, and the next
// creation connects as the first did.
void CreationLeft() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    OnContext([] { MissionCliRequestCharCreate(1); });
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CHAR_CREATE_READY)));
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {0}"));
    size_t linesAtOnce = 1;
    OnContext([&] {
        fr_test::UiLog().clear();
        MissionCliOnLeave();
        linesAtOnce = fr_test::UiLog().size();
    });
    CHECK(linesAtOnce == 0);
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_GAME_LEFT) + " {0}"));

    // Leaving again, with no creation, tells nothing.
    OnContext([] { MissionCliOnLeave(); });
    OnContext([] {
        fr_test::UiLog().clear();
        MissionCliRequestCharCreate(0);
    });
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CHAR_CREATE_READY)));
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {0}"));
    CHECK(CountLines(fr_test::UiLogHead(MISSION_UI_GAME_LEFT)) == 0);
    CHECK(s_peer->Seen().gameSessions == 2);
}

// Leaving before the creation's server is known drops the attempt: its
// cancelled result tells the game screen nothing, nothing connects and no
// game was left.
void CreationLeftBeforeItsServer() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    OnContext([] {
        fr_test::UiLog().clear();
        MissionCliRequestCharCreate(1);
        MissionCliOnLeave();
        MissionCliRequestCharCreate(0);
    });
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {0}"));
    CHECK(CountLines(fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {" + std::to_string(NET_ERR_USER_CANCELED) +
                     "}") == 0);
    CHECK(CountLines(fr_test::UiLogHead(MISSION_UI_CHAR_CREATE_READY)) == 1);
    CHECK(CountLines(fr_test::UiLogHead(MISSION_UI_GAME_LEFT)) == 0);
    CHECK(s_peer->Seen().gameSessions == 1);
}

constexpr u32 PLAY_REFUSED = 13;

// The auth server names no game server: the game screen gets the code, and
// nothing connects.
void CreationRefused() {
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    OnContext([] { MissionCliRequestCharCreate(0); });
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {" + std::to_string(PLAY_REFUSED) + "}"));
    CHECK(CountLines(fr_test::UiLogHead(MISSION_UI_CHAR_CREATE_READY)) == 0);
    CHECK(s_peer->Seen().gameSessions == 0);
}

void RunRefused() {
    LogAddHandler(OnLog);
    ExeInitialize();
    ServerPeerScript script;
    script.createPlayResult = PLAY_REFUSED;
    ServerPeer peer(script);
    s_peer = &peer;
    CHECK(peer.AuthPort() && peer.GamePort());
    Run(Create, CreationRefused, End);
}

// On the demo world, which has no ground for the start map yet, a created
// character starts on the world's first map: its card and its play both
// name the town square.
void CreationOnTheWorld() {
    constexpr u32 TOWN = 1;
    Login();
    CHECK(WaitResult(NET_EVENT_LOGIN) == NET_SUCCESS);
    OnContext([] { MissionCliRequestCharCreate(0); });
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CHAR_CREATE_READY)));
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CONNECT_RESULT) + " {0}"));
    CHECK(WaitForRequest(0).msgId == 138);
    const u32 appearance = CharCliAppearancePack(CHAR_APPEARANCE_PROFESSION, 1);
    OnContext([&] {
        const u32 value[2] = {appearance, 0};
        MissionCliCreateCharacter(u"Tam Rook", value, 0);
    });
    std::vector<u8> summary(8, 0);
    std::memcpy(summary.data(), &appearance, sizeof(appearance));
    CHECK(WaitForLine(fr_test::UiLogHead(MISSION_UI_CHAR_CREATED) + " \"Tam Rook\" map " + std::to_string(TOWN) +
                      SummaryText(summary)));
    OnContext([] { NetGameClientCharacterSelect(u"Tam Rook"); });
    CHECK(WaitResult(NET_EVENT_CHARACTER_SELECT) == NET_SUCCESS);
    OnContext([] { NetGameClientPlayDefault(); });
    // The creation's own play request came first.
    CHECK(WaitResult(NET_EVENT_PLAY, 2) == NET_SUCCESS);
    CHECK(s_peer->Seen().playedMaps == std::vector<u32>{TOWN});
}

void RunOnTheWorld() {
    LogAddHandler(OnLog);
    ExeInitialize();
    ServerPeerScript script;
    auto world = std::make_shared<DemoWorld>();
    std::string error;
    CHECK(DemoWorldRead(OV_SOURCE_DIR "/Tools/DemoWorld/DemoWorld.txt", world.get(), &error));
    script.world = world;
    ServerPeer peer(script);
    s_peer = &peer;
    CHECK(peer.AuthPort() && peer.GamePort());
    Run(Create, CreationOnTheWorld, End);
}

TEST(MissionCreatePeer, CreationReachesTheGameServerAndComesBack) {
    EXPECT_SCENARIO_CHILD(120, RunOnPeer(Create, Creation, End));
}

TEST(MissionCreatePeer, ASecondCreationReplacesTheFirstConnection) {
    EXPECT_SCENARIO_CHILD(120, RunOnPeer(Create, CreationAgain, End));
}

TEST(MissionCreatePeer, LeavingCreationTellsTheGameScreenAfterwards) {
    EXPECT_SCENARIO_CHILD(120, RunOnPeer(Create, CreationLeft, End));
}

TEST(MissionCreatePeer, LeavingBeforeTheServerIsKnownDropsTheAttempt) {
    EXPECT_SCENARIO_CHILD(120, RunOnPeer(Create, CreationLeftBeforeItsServer, End));
}

TEST(MissionCreatePeer, ARefusedPlayRequestReachesTheGameScreen) {
    EXPECT_SCENARIO_CHILD(120, RunRefused());
}

TEST(MissionCreatePeer, ACreatedCharacterPlaysTheMapItsCardNames) {
    EXPECT_SCENARIO_CHILD(120, RunOnTheWorld());
}

}  // namespace
