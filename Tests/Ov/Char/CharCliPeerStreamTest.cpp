// Scripted game-server streams through the character client: the loopback
// game server sends character messages, the receiving table hands them to
// the receivers of the live context, and golden logs hold what followed.
// Each step ends with a view text "-- <step>" (message 51), so a log reads as
// the script that made it; the client's error lines are in it as "log: ...",
// the test's own readings of the context as plain lines.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "CharCliEffectsFixture.h"
#include "CharCliUiFixture.h"
#include "CharCliUiFormat.h"
#include "CharMsgSendPeerInit.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeFriendCli.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Net/Cli/GcPeerGolden.h"
#include "Ov/Net/Cli/GcPeerSession.h"

namespace {

using namespace GcScenario;
using fr_test::Narrow;
using fr_test::UiLog;
// The argument form: an array is its count and a pointer to its items.
using Message = std::vector<uintptr_t>;

constexpr u32 AGENT = 7;

// The character messages of each group, in the form their tests print them.
std::string Format(u32 msgId, const void* msg) {
    switch (msgId) {
    case CHAR_UI_ATTRIB_HIDDEN:
    case CHAR_UI_ATTRIB_POINTS:
    case CHAR_UI_ATTRIB_EXTRA:
    case CHAR_UI_ATTRIB_RECORD:
    case CHAR_UI_PROFESSION: return char_format::AttribMsg(msgId, msg);
    case UI_MSG_ADRENALINE_GAIN:
    case UI_MSG_ADRENALINE:
    case UI_MSG_HOTKEY_FLAG:
    case UI_MSG_PENDING_USE:
    case UI_MSG_HOTKEY_CURRENT:
    case UI_MSG_RECHARGE:
    case UI_MSG_SKILL_BAR: return char_format::SkillMsg(msgId, msg);
    case CHAR_UI_QUEST_ADD:
    case CHAR_UI_QUEST_DESC:
    case CHAR_UI_QUEST_MARKER:
    case CHAR_UI_QUEST_REMOVE:
    case CHAR_UI_QUEST_ACTIVE:
    case CHAR_UI_QUEST_MARKER_INIT:
    case CHAR_UI_OBJECTIVE_ADD:
    case CHAR_UI_OBJECTIVE_DONE:
    case CHAR_UI_OBJECTIVE_TEXT: return char_format::QuestMsg(msgId, msg);
    case CHAR_UI_MAP_MARKED:
    case CHAR_UI_MARKER:
    case CHAR_UI_MAP_BITS:
    case CHAR_UI_MAP_BIT: return char_format::MapMsg(msgId, msg);
    case UI_MSG_CHAR_BUFF_SOURCE_ADD:
    case UI_MSG_CHAR_BUFF_SOURCE_REMOVE:
    case UI_MSG_CHAR_BUFF_TARGET_ADD:
    case UI_MSG_CHAR_BUFF_TARGET_EXTEND:
    case UI_MSG_CHAR_BUFF_TARGET_REMOVE:
    case UIMSG_HERO_ACTIVATE:
    case UIMSG_HERO_DATA_ADD:
    case UIMSG_HERO_AI_MODE:
    case UIMSG_HERO_DEACTIVATE:
    case UIMSG_HERO_DISABLE:
    case UIMSG_HERO_ENABLE:
    case UIMSG_HERO_UPDATE:
    case UIMSG_HERO_TARGET:
    case UI_MSG_CHAR_HERO_OFFERS:
        return charcli_test::Format(msgId, msg);
    default: return char_test::Format(msgId, msg);
    }
}

// The client's own lines, on the context's thread, in order with the UI
// messages; the throttle is flushed before each step.
void OnCharLog(int severity, const wchar* text) {
    const std::string line = Narrow(text);
    // The archive's complaints of the start-up are not the client's.
    if (severity == LOG_ERROR && line.rfind("File:", 0) != 0 && line.rfind("Log:", 0) != 0)
        UiLog().push_back("log: " + line);
}

void Create(const EventInfo*, const void*) {
    CreateBase();
    StartOnPeer();
    static constexpr u32 IDS[] = {
        UI_MSG_CHAR_VIEW_TEXT,
        CHAR_UI_ATTRIB_HIDDEN,
        CHAR_UI_ATTRIB_POINTS,
        CHAR_UI_ATTRIB_EXTRA,
        CHAR_UI_ATTRIB_RECORD,
        CHAR_UI_PROFESSION,
        UI_MSG_ADRENALINE_GAIN,
        UI_MSG_ADRENALINE,
        UI_MSG_HOTKEY_FLAG,
        UI_MSG_PENDING_USE,
        UI_MSG_HOTKEY_CURRENT,
        UI_MSG_RECHARGE,
        UI_MSG_SKILL_BAR,
        CHAR_UI_QUEST_ADD,
        CHAR_UI_QUEST_DESC,
        CHAR_UI_QUEST_MARKER,
        CHAR_UI_QUEST_REMOVE,
        CHAR_UI_QUEST_ACTIVE,
        CHAR_UI_QUEST_MARKER_INIT,
        CHAR_UI_OBJECTIVE_ADD,
        CHAR_UI_OBJECTIVE_DONE,
        CHAR_UI_OBJECTIVE_TEXT,
        CHAR_UI_MAP_MARKED,
        CHAR_UI_MAP_BITS,
        CHAR_UI_MAP_BIT,
        UI_MSG_CHAR_BUFF_SOURCE_ADD,
        UI_MSG_CHAR_BUFF_SOURCE_REMOVE,
        UI_MSG_CHAR_BUFF_TARGET_ADD,
        UI_MSG_CHAR_BUFF_TARGET_EXTEND,
        UI_MSG_CHAR_BUFF_TARGET_REMOVE,
        UIMSG_HERO_ACTIVATE,
        UIMSG_HERO_DATA_ADD,
        UIMSG_HERO_AI_MODE,
        UIMSG_HERO_DEACTIVATE,
        UIMSG_HERO_DISABLE,
        UIMSG_HERO_ENABLE,
        UIMSG_HERO_UPDATE,
        UIMSG_HERO_TARGET,
        UI_MSG_CHAR_HERO_OFFERS,
        UI_MSG_COMM_LINE,
        UI_MSG_CHAR_AGENT_CHAT,
        UI_MSG_CHAR_NAMED_CHAT,
        UI_MSG_CHAR_PLAYER_CHAT_ALT,
        UI_MSG_CHAR_HINT,
        UI_MSG_CHAR_HINT_CLOSE,
        UI_MSG_CHAR_INT_LIST_OFFER,
        UI_MSG_CHAR_VENDOR_REPLY,
        UI_MSG_CHAR_VENDOR_RESULT,
        UI_MSG_CHAR_VENDOR_CLOSE,
        UI_MSG_CHAR_VENDOR_UNLOCK,
        UI_MSG_CHAR_VENDOR_BALANCE,
        UI_MSG_CHAR_STAT,
        UI_MSG_CHAR_STAT_VISIBILITY,
        CHAR_UI_MARKER,
    };
    fr_test::UiLogStart(IDS, std::size(IDS), Format);
    LogAddHandler(OnCharLog);
}

void End() {
    LogRemoveHandler(OnCharLog);
    fr_test::UiLogStop();
    NetGameClientShutdown();
}

// Sends the messages, then the step's text, and waits until the client has
// handled them all.
void Step(const std::string& label, const std::vector<Message>& messages) {
    CHECK(label.size() < 60);  // the view text holds 63 characters
    OnContext([] { LogThrottleFlush(); });  // one source line logs several drops
    for (const Message& message : messages)
        CHECK(s_peer->SendGame(message));
    const std::u16string text = u"-- " + std::u16string(label.begin(), label.end());
    CHECK(s_peer->SendGame({CHARCLI_RECV_VIEW_TEXT, (uintptr_t)text.c_str()}));
    const std::string want = fr_test::UiLogHead(UI_MSG_CHAR_VIEW_TEXT) + " \"-- " + label + "\"";
    WaitForLastLine(want);
}

// A reading of the test's own, taken on the context's thread, between the
// client's lines.
template <class F>
void Note(F read) {
    OnContext([&] { UiLog().push_back(read()); });
}

// The agent fake's lines since the last look, one log line each.
void NoteAgentCalls() {
    OnContext([] {
        for (const std::string& call : FakeCalls())
            UiLog().push_back("agent: " + call);
        FakeCalls().clear();
    });
}

// The requests the server decoded since the last look, after a flush.
size_t s_requestsSeen;
void NoteRequests(size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        OnContext([] {
            NetGameClientSetFlushInterval(0);
            NetGameClientFlush();
        });
        if (s_peer->WaitFor([&](const ServerPeerSeen& seen) { return seen.charMsgs.size() >= s_requestsSeen + count; },
                            20))
            break;
        if (std::chrono::steady_clock::now() > end) {
            CHECK(!"requests seen");
            return;
        }
    }
    const ServerPeerSeen seen = s_peer->Seen();
    for (; s_requestsSeen < seen.charMsgs.size(); ++s_requestsSeen) {
        const ServerPeerCharMsg& msg = seen.charMsgs[s_requestsSeen];
        Note([&] { return "c2s " + std::to_string(msg.msgId) + " " + msg.fields; });
    }
}

// A float field in the argument form: its bits.
uintptr_t Float(float value) {
    return std::bit_cast<u32>(value);
}

u32 s_startMs;  // the context's milliseconds when its clock was frozen

std::string Since(u32 ms) {
    return "start+" + std::to_string(ms - s_startMs);
}

void Start() {
    ConnectGame();
    OnContext([] {
        FakeCalls().clear();
        UiLog().clear();
    });
}

#define EXPECT_STREAM(scenario) EXPECT_SCENARIO_CHILD(120, RunOnPeer(Create, scenario, End))

//----------------------------------------------------------------------------
// Attributes: the player's raise held until the server's acknowledgement,
// the server's whole distribution and a points message below the pending
// costs.
std::string Attribs() {
    if (!CharCliAttribHasState(AGENT))
        return "attributes: none";
    std::string out = "attributes: points " + std::to_string(CharCliAttribGetPointsAvail(AGENT)) + " extra " +
                      std::to_string(CharCliAttribGetExtra(AGENT)) + " |";
    u32 it = 0;
    while (const AttribRecord* r = CharCliAttribEnum(AGENT, &it))
        out += " " + std::to_string(r->id) + ":" + std::to_string(r->baseValue) + "/" + std::to_string(r->value) +
               "-" + std::to_string(r->refundCost) + "+" + std::to_string(r->raiseCost);
    out += " | pending";
    for (const AttribState& state : CharCliGetContext()->attribStore) {
        if (state.agent == AGENT) {
            for (const AttribMod& mod : state.mods)
                out += " {" + std::to_string(mod.sequence) + ", " + std::to_string(mod.attrib) + ", " +
                       std::to_string(mod.baseDelta) + ", " + std::to_string(mod.pointsDelta) + "}";
        }
    }
    return out;
}

void Attributes() {
    Start();
    Step("creation with 10 points, warrior and ranger", {{CHARCLI_RECV_ATTRIB_CREATE, AGENT, 10, 3},
                                                         {CHARCLI_RECV_PROFESSION, AGENT, 1, 2, 0}});
    Step("attribute 18 at rank 3", {{CHARCLI_RECV_ATTRIB_SET, AGENT, 18, 3, 3}});
    Note(Attribs);
    OnContext([] { CharCliAttribRequestIncrease(AGENT, 18); });
    NoteRequests(1);
    Step("the player raised 18", {});
    Note(Attribs);
    Step("the server's rank, then its acknowledgement", {{CHARCLI_RECV_ATTRIB_SET, AGENT, 18, 4, 4},
                                                         {CHARCLI_RECV_ATTRIB_ACK, AGENT, 0}});
    Note(Attribs);
    OnContext([] { CharCliAttribRequestIncrease(AGENT, 18); });
    NoteRequests(1);
    static const u32 setAll[] = {17, 18, 2, 5, 2, 6};  // ids, ranks, values
    Step("set-all while a raise is pending: 17 at 2, 18 at 5 (6)",
         {{CHARCLI_RECV_ATTRIB_SET_ALL, AGENT, 6, (uintptr_t)setAll}});
    Note(Attribs);
    OnContext([] {
        CharCliAttribRequestIncrease(AGENT, 17);
        CharCliAttribRequestIncrease(AGENT, 17);
    });
    NoteRequests(2);
    Step("two raises of 17 pending", {});
    Note(Attribs);
    Step("points 2, below the pending costs", {{CHARCLI_RECV_ATTRIB_POINTS_AVAIL, AGENT, 2}});
    Note(Attribs);
    Step("attribute 51; an acknowledgement out of order",
         {{CHARCLI_RECV_ATTRIB_SET, AGENT, 51, 1, 1}, {CHARCLI_RECV_ATTRIB_ACK, AGENT, 9}});
    Note(Attribs);
    CheckGolden("Attributes");
}

TEST(CharCliPeerStream, Attributes) {
    EXPECT_STREAM(Attributes);
}


//----------------------------------------------------------------------------
// Skill bars: a reload that keeps what the skills had, the recharges at the
// ends of the range and the drain of a use.
std::string Bar() {
    const HotKeyState* bar = CharCliSkillBarFind(AGENT);
    if (!bar)
        return "bar: none";
    std::string out = "bar:";
    for (const HotKeySlot& slot : bar->hotKey) {
        if (!slot.skill)
            continue;
        out += " " + std::to_string(slot.skill) + "/" + std::to_string(slot.copy) + " adr " +
               std::to_string(slot.adrenaline) + "/" + std::to_string(slot.adrenalineShown) + " " +
               (slot.rechargeEnd == CHAR_RECHARGE_READY  ? std::string("ready")
                : slot.rechargeEnd == CHAR_RECHARGE_HELD ? std::string("held")
                                                         : "now+" + std::to_string((i32)(slot.rechargeEnd - TimeGetMs()))) +
               ";";
    }
    return out + " catch-ups queued " + std::to_string(CharCliGetContext()->skillAdrenalineUpdateArray.Count());
}

void RunViewCallbacks() {
    OnContext([] { FakeAgentViewRunCallbacks(); });
}

void Skills() {
    Start();
    s_startMs = FreezeContextClock();  // the times in the dumps hold still
    OnContext([] {
        FakeConstSkills()[301].adrenaline = 100;
        FakeConstSkills()[302].adrenaline = 50;
        FakeConstSkills()[303].adrenaline = 0;
    });
    static const u32 skills[] = {301, 302, 303, 301};
    static const u32 copies[] = {0, 0, 0, 1};
    Step("bar of four, 301 twice", {{CHARCLI_RECV_SKILL_BAR, AGENT, 4, (uintptr_t)skills, 4, (uintptr_t)copies, 1}});
    Step("gain 40: the views' call-back is queued", {{CHARCLI_RECV_ADRENALINE_GAIN, AGENT, 40}});
    NoteAgentCalls();
    Note(Bar);
    RunViewCallbacks();
    Step("the views caught up", {});
    Note(Bar);
    Step("adrenaline of 302 set to 45, 301/1 recharges 5 s", {{CHARCLI_RECV_ADRENALINE_SET, AGENT, 302, 0, 45},
                                                              {CHARCLI_RECV_RECHARGE_START, AGENT, 301, 1, 5}});
    Note(Bar);
    static const u32 moved[] = {303, 301, 302, 301};
    static const u32 movedCopies[] = {0, 1, 0, 0};
    Step("reload with reset 0, the skills moved",
         {{CHARCLI_RECV_SKILL_BAR, AGENT, 4, (uintptr_t)moved, 4, (uintptr_t)movedCopies, 0}});
    Note(Bar);
    Step("recharges of 0 s and of 0xFFFFFFFF s", {{CHARCLI_RECV_RECHARGE_START, AGENT, 301, 1, 0},
                                                  {CHARCLI_RECV_RECHARGE_START, AGENT, 303, 0, 0xFFFFFFFF}});
    Note(Bar);
    Step("302 held", {{CHARCLI_RECV_RECHARGE_HOLD, AGENT, 302, 0}});
    Note(Bar);
    Step("gain 40, caught up", {{CHARCLI_RECV_ADRENALINE_GAIN, AGENT, 40}});
    RunViewCallbacks();
    NoteAgentCalls();
    Note(Bar);
    Step("301/0 used: 25 drained from the others", {{CHARCLI_RECV_ADRENALINE_USE, AGENT, 301, 0}});
    Note(Bar);
    static const u32 two[] = {301, 302};
    static const u32 one[] = {0};
    Step("a bar with fewer copies than skills; skill 0 used",
         {{CHARCLI_RECV_SKILL_BAR, AGENT, 2, (uintptr_t)two, 1, (uintptr_t)one, 1},
          {CHARCLI_RECV_ADRENALINE_USE, AGENT, 0, 0}});
    Note(Bar);
    CheckGolden("Skills");
}

TEST(CharCliPeerStream, Skills) {
    EXPECT_STREAM(Skills);
}

//----------------------------------------------------------------------------
// Effects on agents and the heroes, with the lines the receivers log.
std::string Buffs() {
    std::string out = "buffs:";
    for (const BuffState& state : CharCliGetContext()->buffStates) {
        out += " agent " + std::to_string(state.agent) + " {";
        for (const BuffSource& source : state.sources)
            out += " source " + std::to_string(source.buffId) + ":" + std::to_string(source.skill) + " on " +
                   std::to_string(source.targetAgent);
        for (const BuffTarget& target : state.targets)
            out += charcli_test::Fmt(" target %u:%u from %u %gs at %s", target.buffId, target.skill,
                                     target.sourceAgent, target.duration,
                                     target.startTime ? Since(target.startTime).c_str() : "0");
        out += " }";
    }
    return out;
}

std::string Heroes() {
    const ChCliHero& heroes = CharCliGetContext()->heroTable;
    std::string out = "heroes:";
    for (const HeroActive& hero : heroes.active)
        out += " [" + charcli_test::ActiveText(hero) + "]";
    for (const HeroData& hero : heroes.pool)
        out += " [" + charcli_test::DataText(hero) + "]";
    return out;
}

void BuffsAndHeroes() {
    Start();
    s_startMs = FreezeContextClock();  // the times in the dumps hold still
    Step("agent 8 puts 40 on agent 7", {{CHARCLI_RECV_BUFF_TARGET_ADD, AGENT, 8, 300, 1, 40},
                                        {CHARCLI_RECV_BUFF_SOURCE_ADD, AGENT, 8, 300, 1, 40}});
    Step("a timed effect 41 of 10 s, extended to 20 s",
         {{CHARCLI_RECV_BUFF_TARGET_ADD_TIMED, AGENT, 301, 2, 41, Float(10)},
          {CHARCLI_RECV_BUFF_TARGET_EXTEND_TIMED, AGENT, 5, 41, Float(20)}});
    Note(Buffs);
    Step("40 again on each side; 40 extended though not timed",
         {{CHARCLI_RECV_BUFF_TARGET_ADD, AGENT, 8, 300, 1, 40}, {CHARCLI_RECV_BUFF_SOURCE_ADD, AGENT, 8, 300, 1, 40},
          {CHARCLI_RECV_BUFF_TARGET_EXTEND_TIMED, AGENT, 5, 40, Float(5)}});
    Step("40 removed twice on each side", {{CHARCLI_RECV_BUFF_TARGET_REMOVE, AGENT, 40},
                                           {CHARCLI_RECV_BUFF_SOURCE_REMOVE, 8, 40},
                                           {CHARCLI_RECV_BUFF_TARGET_REMOVE, AGENT, 40},
                                           {CHARCLI_RECV_BUFF_SOURCE_REMOVE, 8, 40}});
    Step("an agent without effects", {{CHARCLI_RECV_BUFF_TARGET_REMOVE, 9, 41},
                                      {CHARCLI_RECV_BUFF_SOURCE_REMOVE, 9, 41},
                                      {CHARCLI_RECV_BUFF_TARGET_EXTEND_TIMED, 9, 5, 41, Float(5)}});
    Note(Buffs);
    static const u32 heroSkills[] = {11, 12};
    Step("hero 3's data, activated as agent 9",
         {{CHARCLI_RECV_HERO_DATA, 3, 10, 1, 2, 3, 4, 2, (uintptr_t)heroSkills, 0, 0},
          {CHARCLI_RECV_HERO_ACTIVATE, 3, 9, 100, 1}});
    Note(Heroes);
    Step("updated, disabled, enabled", {{CHARCLI_RECV_HERO_UPDATE, 3, 7}, {CHARCLI_RECV_HERO_DISABLE, 3},
                                        {CHARCLI_RECV_HERO_ENABLE, 3}});
    Note(Heroes);
    Step("hero 3 again, hero 4 unknown", {{CHARCLI_RECV_HERO_DATA, 3, 10, 1, 2, 3, 4, 0, (uintptr_t)heroSkills, 0, 0},
                                          {CHARCLI_RECV_HERO_ACTIVATE, 4, 10, 101, 1}, {CHARCLI_RECV_HERO_DISABLE, 4},
                                          {CHARCLI_RECV_HERO_ENABLE, 4}});
    Step("agent 9 deactivated twice", {{CHARCLI_RECV_HERO_DEACTIVATE, 9}, {CHARCLI_RECV_HERO_DEACTIVATE, 9}});
    Note(Heroes);
    CheckGolden("BuffsAndHeroes");
}

TEST(CharCliPeerStream, BuffsAndHeroes) {
    EXPECT_STREAM(BuffsAndHeroes);
}

//----------------------------------------------------------------------------
// The quest log and the objectives.
std::string Wide(const wchar* text) {
    return text ? "\"" + Narrow(text) + "\"" : "null";
}

std::string Quests() {
    const CharCliContext* context = CharCliGetContext();
    std::string out = "quests: active " + std::to_string(context->activeChallenge) + ";";
    for (const Challenge& quest : context->challengeSortArray)
        out += " " + std::to_string(quest.quest) + " flags " + std::to_string(quest.flags) + " " + Wide(quest.name) +
               " " + Wide(quest.name2) + " " + Wide(quest.name3) + " value " + std::to_string(quest.value) + " at " +
               char_format::Point(quest.marker) + " map " + std::to_string(quest.mapId) + " " +
               Wide(quest.description) + " " + Wide(quest.objectiveText) + ";";
    out += " done";
    for (u32 quest = 0; quest < 64; ++quest) {
        if (context->doneChallengeBits.TestBit(quest))
            out += " " + std::to_string(quest);
    }
    out += "; objectives";
    for (const Objective& objective : context->objectives)
        out += " {" + std::to_string(objective.id) + ", " + std::to_string(objective.value) + ", " +
               Wide(objective.text) + "}";
    return out;
}

Message QuestAdd(u32 quest, u32 flags) {
    return {CHARCLI_RECV_QUEST_ADD, quest, Float(10), Float(20), 3, 12, flags, (uintptr_t)u"One", (uintptr_t)u"Two",
            (uintptr_t)u"Three", 9};
}

void QuestLog() {
    Start();
    Step("quest 5 added at (10, 20) on map 12", {QuestAdd(5, 2)});
    Step("quest 6 made; 5 made again",
         {{CHARCLI_RECV_QUEST_CREATE, 6, 0, (uintptr_t)u"Six", (uintptr_t)u"", (uintptr_t)u"", 1},
          {CHARCLI_RECV_QUEST_CREATE, 5, 4, (uintptr_t)u"Five", (uintptr_t)u"B", (uintptr_t)u"C", 2}});
    Step("quest 6's description", {{CHARCLI_RECV_QUEST_DESC, 6, (uintptr_t)u"Find it", (uintptr_t)u"Bring it"}});
    Note(Quests);
    Step("6 removed, 5 done, 6 removed again", {{CHARCLI_RECV_QUEST_REMOVE, 6}, {CHARCLI_RECV_QUEST_DONE, 5},
                                                {CHARCLI_RECV_QUEST_REMOVE, 6}});
    Note(Quests);
    Step("objective 2 added twice, then 1", {{CHARCLI_RECV_OBJECTIVE_ADD, 2, 0, (uintptr_t)u"Reach the gate"},
                                             {CHARCLI_RECV_OBJECTIVE_ADD, 2, 5, (uintptr_t)u"Other"},
                                             {CHARCLI_RECV_OBJECTIVE_ADD, 1, 4, (uintptr_t)u"Talk"}});
    Step("objective 2 done and renamed; 3 is not there", {{CHARCLI_RECV_OBJECTIVE_DONE, 2},
                                                          {CHARCLI_RECV_OBJECTIVE_TEXT, 2, (uintptr_t)u"Gate reached"},
                                                          {CHARCLI_RECV_OBJECTIVE_DONE, 3},
                                                          {CHARCLI_RECV_OBJECTIVE_TEXT, 3, (uintptr_t)u"None"}});
    Note(Quests);
    Step("a description for quest 9; quest 7 made with bit 0",
         {{CHARCLI_RECV_QUEST_DESC, 9, (uintptr_t)u"x", (uintptr_t)u"y"},
          {CHARCLI_RECV_QUEST_CREATE, 7, 1, (uintptr_t)u"S", (uintptr_t)u"", (uintptr_t)u"", 1}});
    Note(Quests);
    CheckGolden("QuestLog");
}

TEST(CharCliPeerStream, QuestsAndObjectives) {
    EXPECT_STREAM(QuestLog);
}

//----------------------------------------------------------------------------
// The explored map from its coded bands, and the marks of explored cells.
std::string MapDump() {
    const CharCliContext* context = CharCliGetContext();
    std::string out = "map " + std::to_string(context->mapDims.x) + " x " + std::to_string(context->mapDims.y) +
                      ", " + std::to_string(context->mapBits.Count()) + " words:";
    for (u32 i = 0; i < context->mapBits.Count(); ++i) {
        if (context->mapBits[i])
            out += charcli_test::Fmt(" [%u] 0x%X", i, context->mapBits[i]);
    }
    return out;
}

void ExploredMap() {
    Start();
    Step("a mark before any map", {{CHARCLI_RECV_MAP_MARK, 0, 0}});
    Note(MapDump);
    // Band 0: 255, 10, 3, 18; band 1: runs of 0 zeros, 6 ones and 26 zeros.
    static const u8 bands[12] = {4, 0, 255, 10, 3, 18, 3, 0, 0, 5, 25};
    Step("a 64 x 40 map of two bands", {{CHARCLI_RECV_MAP_INIT_BEGIN, 64, 40, 11},
                                        {CHARCLI_RECV_MAP_INIT_DATA, 3, (uintptr_t)bands}});
    Note(MapDump);
    Step("marks at (0, 0) and at (63, 39)", {{CHARCLI_RECV_MAP_MARK, 0, 0}, {CHARCLI_RECV_MAP_MARK, 63, 39}});
    Note(MapDump);
    Step("marks at (64, 0) and (0, 40)", {{CHARCLI_RECV_MAP_MARK, 64, 0}, {CHARCLI_RECV_MAP_MARK, 0, 40}});
    Note(MapDump);
    Step("markers 3 and 5000", {{CHARCLI_RECV_MARKER_DEFINE, 3, Float(1), Float(2), 0, 7, 8, 9, (uintptr_t)u"Gate"},
                                {CHARCLI_RECV_MARKER_DEFINE, 5000, Float(1), Float(2), 0, 7, 8, 9, (uintptr_t)u"Far"}});
    Note([] {
        std::string out = "markers:";
        for (const Marker& marker : CharCliGetContext()->markers) {
            if (marker.id)
                out += " " + std::to_string(marker.id) + " at " + char_format::Point(marker.point) + " " +
                       Wide(marker.name);
        }
        return out + "; table " + std::to_string(CharCliGetContext()->markers.Count());
    });
    CheckGolden("ExploredMap");
}

TEST(CharCliPeerStream, ExploredMap) {
    EXPECT_STREAM(ExploredMap);
}

//----------------------------------------------------------------------------
// The statistics: changes wait for the agent views and publish once.
std::string Stats() {
    const CharCliContext* context = CharCliGetContext();
    std::string out = "stats (value/shown):";
    for (u32 i = 0; i < CHAR_STATS; ++i)
        out += " " + std::to_string(context->stat[i].value) + "/" + std::to_string(CharCliGetStat(i));
    return out + "; pending " + std::to_string(context->pendingStat);
}

void Statistics() {
    Start();
    static const std::vector<uintptr_t> stats = {CHARCLI_RECV_STATS, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    Step("all fifteen", {stats});
    Step("stat 3 up by 4, then by 6", {{CHARCLI_RECV_STAT_ADD, 3, 4}, {CHARCLI_RECV_STAT_ADD, 3, 6}});
    NoteAgentCalls();
    Note(Stats);
    RunViewCallbacks();
    Step("the views' call-back ran", {});
    Note(Stats);
    Step("stat 15", {{CHARCLI_RECV_STAT_ADD, 15, 1}});
    Note(Stats);
    CheckGolden("Statistics");
}

TEST(CharCliPeerStream, Statistics) {
    EXPECT_STREAM(Statistics);
}

//----------------------------------------------------------------------------
// Coded text in fragments, the chat line that takes it and an ignored sender.
std::string Pending() {
    const TGrowArray<wchar>& text = CharCliGetContext()->pendingCodedText;
    return "pending text: " + std::to_string(text.Count()) + " units";
}

void CodedText() {
    Start();
    OnContext([] { FakeFriendIgnored() = {u"Pest"}; });
    Step("\"ab\" and \"cd\", then agent 4's chat", {{CHARCLI_RECV_CODED_TEXT_APPEND, (uintptr_t)u"\x100" u"ab"},
                                                    {CHARCLI_RECV_CODED_TEXT_APPEND, (uintptr_t)u"cd"},
                                                    {CHARCLI_RECV_AGENT_CHAT, 4, 2, (uintptr_t)u"Mira"}});
    Note(Pending);
    Step("\"spam\" from the ignored Pest", {{CHARCLI_RECV_CODED_TEXT_APPEND, (uintptr_t)u"\x100" u"spam"},
                                            {CHARCLI_RECV_NAMED_CHAT, 1, (uintptr_t)u"Pest", (uintptr_t)u"TAG"}});
    Note(Pending);
    Step("a chat line with no text", {{CHARCLI_RECV_AGENT_CHAT, 4, 2, (uintptr_t)u"Mira"}});
    Step("\"bad\", not a coded string", {{CHARCLI_RECV_CODED_TEXT_APPEND, (uintptr_t)u"bad"},
                                         {CHARCLI_RECV_AGENT_CHAT, 4, 2, (uintptr_t)u"Mira"}});
    Note(Pending);
    CheckGolden("CodedText");
}

TEST(CharCliPeerStream, CodedTextAndIgnoredSenders) {
    EXPECT_STREAM(CodedText);
}

//----------------------------------------------------------------------------
// The vendor dialog's replies and the hints.
void Vendor() {
    Start();
    static const u32 quoteWords[] = {50, 1, 2};
    static const u32 items[] = {100, 101};
    static const u32 listWords[] = {1, 2};
    static const u32 flagged[] = {0x80000005, 6};
    Step("opened by agent 31, replies 1 and 2", {{CHARCLI_RECV_VENDOR_OPEN, 31}, {CHARCLI_RECV_VENDOR_REPLY, 1, 7},
                                                 {CHARCLI_RECV_VENDOR_REPLY, 2, 8}});
    Step("a quote, items, a price, a state", {{CHARCLI_RECV_INT_LIST_APPEND, 3, (uintptr_t)quoteWords},
                                              {CHARCLI_RECV_VENDOR_QUOTE, 3, (uintptr_t)u"deal"},
                                              {CHARCLI_RECV_VENDOR_ITEMS, 4, 9, 2, (uintptr_t)items},
                                              {CHARCLI_RECV_VENDOR_PRICE, 5, 11, 12},
                                              {CHARCLI_RECV_VENDOR_STATE, 6, 13}});
    Step("a list, flags and costs", {{CHARCLI_RECV_INT_LIST_APPEND, 2, (uintptr_t)listWords},
                                     {CHARCLI_RECV_VENDOR_LIST, 7, 3},
                                     {CHARCLI_RECV_INT_LIST_APPEND, 2, (uintptr_t)flagged},
                                     {CHARCLI_RECV_VENDOR_FLAGS, 10}, {CHARCLI_RECV_VENDOR_COST, 12, 1, 2, 3},
                                     {CHARCLI_RECV_VENDOR_COST, 13, 1, 2, 3}, {CHARCLI_RECV_VENDOR_COST, 14, 1, 2, 3}});
    Step("result, unlock, balance, close", {{CHARCLI_RECV_VENDOR_RESULT, 1, 2}, {CHARCLI_RECV_VENDOR_UNLOCK, 4, 5},
                                            {CHARCLI_RECV_VENDOR_BALANCE, 6, 7}, {CHARCLI_RECV_VENDOR_CLOSE, 3}});
    Step("opened again by agent 32", {{CHARCLI_RECV_VENDOR_OPEN, 32}, {CHARCLI_RECV_VENDOR_REPLY, 1, 0}});
    Step("a quote without its words", {{CHARCLI_RECV_VENDOR_QUOTE, 3, (uintptr_t)u"deal"}});
    Note([] { return "word list: " + std::to_string(CharCliGetContext()->accumIntList[0].Count()) + " words"; });
    Step("a hint of 3 s, then closed",
         {{CHARCLI_RECV_HINT, 44, (uintptr_t)u"A", (uintptr_t)u"B", (uintptr_t)u"", 3, 1, 2, 3, 5},
          {CHARCLI_RECV_HINT_CLOSE, 44}});
    Step("a hint with the client's bit",
         {{CHARCLI_RECV_HINT, UI_MSG_ACCOUNT_FEATURE, (uintptr_t)u"A", (uintptr_t)u"", (uintptr_t)u"", 3, 0, 0, 0, 0}});
    CheckGolden("Vendor");
}

TEST(CharCliPeerStream, VendorRepliesAndHints) {
    EXPECT_STREAM(Vendor);
}

//----------------------------------------------------------------------------
// Values past the tables the client grows: logged and dropped, nothing
// stored lost.
std::string Tables() {
    const CharCliContext* context = CharCliGetContext();
    std::string out = "agent pools " + std::to_string(context->agentPools.Count()) + ", titles " +
                      std::to_string(context->titles.Count());
    if (context->titles.Count() > 3)
        out += ", title 3 " + Wide(context->titles[3].names[0]) + " value " + std::to_string(context->titles[3].data[1]);
    return out;
}

Message Title(u32 title, const char16_t* name) {
    return {CHARCLI_RECV_TITLE_DEFINE, title, 1, 2, 3, 4, 5, 6, 7, 8, 9, (uintptr_t)name, (uintptr_t)u""};
}

void Dropped() {
    Start();
    Step("agent 7's gauge, title 3", {{CHARCLI_RECV_AGENT_GAUGE, AGENT, 1, 2}, Title(3, u"Hero")});
    Note(Tables);
    Step("agent 70000's gauge, title 5000, equipment slot 9",
         {{CHARCLI_RECV_AGENT_GAUGE, 70000, 1, 2}, Title(5000, u"Far"), {CHARCLI_RECV_EQUIP_SLOT, AGENT, 9, 500}});
    Note(Tables);
    CheckGolden("Dropped");
}

TEST(CharCliPeerStream, ValuesPastTheTablesAreDropped) {
    EXPECT_STREAM(Dropped);
}

}  // namespace
