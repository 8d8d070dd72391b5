// The guild client behind the network client, against the loopback game
// server: scripted guild messages sent at chosen moments, the client's
// requests as the server decoded them, and the UI messages compared with
// golden logs. Each step ends with an account text "-- <step>", so a log
// reads as the script that made it; the client's log lines about dropped
// messages are in it as "log: ...", the test's own readings as plain lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeCommCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Net/Msg/Msg.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Guild/Cli/GuildCli.h"
#include "Ov/Net/Cli/GcPeerGolden.h"
#include "Ov/Net/Cli/GcPeerSession.h"

namespace {

using namespace GcScenario;
using namespace fr_test;
using Message = std::vector<uintptr_t>;

// Time subtracts this from the roster's times, so a scenario that prints members calls FreezeClock
// first.
u32 s_startMs;    // the context's milliseconds when the clock was frozen
u32 s_steppedMs;  // how far the steps took it since

// Null and empty text stay apart in the logs: null prints as a bare word, empty text as a pair of
// quotes.
std::string Quote(const wchar* text) {
    return text ? "\"" + Narrow(text) + "\"" : "null";
}

// The first byte is enough to tell the test's GUIDs apart, since s_guid gives each one a different
// first byte and zeros after it.
std::string Guid(const u8* guid) {
    return guid ? "guid " + std::to_string(guid[0]) : "guid null";
}

std::string Cape(const GuildCape& cape) {
    std::string text = "cape";
    for (const u32 value : cape.values)
        text += " " + std::to_string(value);
    return text;
}

// To the nearest tenth of a second: a loaded machine nudges the frozen clock
// on by a millisecond or two when a pass is slow to come, and the roster's
// times are the test's whole steps.
std::string Time(u32 ms) {
    // Adding 50 before the integer division rounds to the nearest hundred: 1002 ms after the start
    // gives 1052 / 100 * 100 = 1000, and 1960 gives 2000. A time of 0 is kept apart as "0", since
    // it is no offset from the start.
    return ms ? "start+" + std::to_string((ms - s_startMs + 50) / 100 * 100) : "0";
}

std::string Describe(const GuildClient::Guild& guild) {
    char flags[16];
    std::snprintf(flags, sizeof(flags), "0x%X", guild.flags);
    return Quote(guild.name) + " " + Quote(guild.tag) + " " + Guid(guild.guid) + " level " +
           std::to_string(guild.featureLevel) + " faction " + std::to_string(guild.faction) + "/" +
           std::to_string(guild.factionPoints) + " status " + std::to_string(guild.status1) + "/" +
           std::to_string(guild.status2) + "/" + std::to_string(guild.status3) + " kind " +
           std::to_string(guild.statusKind) + " flags " + flags + " " + Cape(guild.cape);
}

std::string Describe(const GuildCliAllianceEntry* entry) {
    return "{guild " + std::to_string(entry->guildId) + ", value " + std::to_string(entry->value) + ", rank " +
           std::to_string(entry->allianceRank) + ", " + Guid(entry->guid) + "}";
}

// Turns a UI message into its log line. The id decides which type the payload is cast to, so a
// case must match what the client posts under that id. An id that is listed in Create but has no
// case here logs its head alone.
std::string Format(u32 msgId, const void* msg) {
    const std::string head = UiLogHead(msgId);
    switch (msgId) {
        // Step builds this same text to know when the client is done; if the two forms differ, its
        // wait does not end with a match.
        case UI_MSG_ACCOUNT_TEXT: return head + " \"" + Narrow((const wchar*)msg) + "\"";
        case UI_MSG_GUILD_ALLIANCE_SHOWN: return head + " " + Describe(((const GuildCliUiEntry*)msg)->entry);
        case UI_MSG_GUILD_SET: {
            const auto* set = (const GuildCliUiGuildSet*)msg;
            return head + " {" + Quote(set->name) + ", " + Quote(set->tag) + ", " + Cape(set->cape) + "}";
        }
        case UI_MSG_GUILD_FULL:
        case UI_MSG_GUILD_SHORT: {
            const auto* guild = (const GuildCliUiGuild*)msg;
            return head + " {" + std::to_string(guild->guildId) + ", " + Describe(*guild->guild) + "}";
        }
        case UI_MSG_GUILD_EVENT: {
            const GuildCliEvent* event = ((const GuildCliUiEvent*)msg)->event;
            return head + " {index " + std::to_string(event->index) + ", time " + std::to_string(event->time) +
                   ", " + Quote(event->text) + "}";
        }
        case UI_MSG_GUILD_INVITE_ADDED: {
            const GuildCliInvite* invite = ((const GuildCliUiInvite*)msg)->invite;
            return head + " {slot " + std::to_string(invite->slot) + ", kind " + std::to_string(invite->kind) +
                   ", " + Quote(invite->guildName) + " " + Quote(invite->tag) + " by " + Quote(invite->inviter) +
                   ", " + std::to_string(invite->valueA) + "/" + std::to_string(invite->valueB) + ", " +
                   Guid(invite->guid) + "}";
        }
        case UI_MSG_GUILD_MEMBER_ADDED: return head + " {" + Quote(((const GuildCliUiMemberName*)msg)->name) + "}";
        case UI_MSG_GUILD_MEMBER_UPDATED: {
            const auto* updated = (const GuildCliUiMemberUpdated*)msg;
            // The previous time goes through Time like the roster's own, so the golden log holds
            // offsets and not the machine's clock.
            return head + " {" + Quote(updated->name) + ", " + Time(updated->previousUpdated) + ", " +
                   std::to_string(updated->previousValue3) + "}";
        }
        case UI_MSG_GUILD_ANNOUNCEMENT: {
            const auto* announcement = (const GuildCliUiAnnouncement*)msg;
            return head + " {" + Quote(announcement->text) + ", " + Quote(announcement->author) + "}";
        }
        case UI_MSG_GUILD_ALLIANCE_GONE:
        case UI_MSG_GUILD_RANK:
        case UI_MSG_GUILD_STATUS1:
        case UI_MSG_GUILD_STATUS2:
        case UI_MSG_GUILD_STATUS3:
        case UI_MSG_GUILD_INVITE_REMOVED:
        case UI_MSG_GUILD_MEMBER_REMOVED:
        case UI_MSG_GUILD_HALL_MAP: return UiLogWords(msgId, msg, 1);
        case UI_MSG_GUILD_FACTION:
        case UI_MSG_GUILD_FEATURE_LEVEL:
        case UI_MSG_GUILD_RESULT: return UiLogWords(msgId, msg, 2);
        default: return head;
    }
}

// On the context's thread, in order with the UI messages.
void OnGuildLog(int, const wchar* text) {
    const std::string line = Narrow(text);
    // rfind with position 0 tests for a prefix. Lines of other modules are left out, so they
    // cannot disturb the golden logs.
    if (line.rfind("GuildCli:", 0) == 0 || line.rfind("Guild:", 0) == 0)
        UiLog().push_back("log: " + line);
}

// Runs before the scenario. The UI log and the log handler start after the client, so what happens
// during start-up is not part of a scenario's log.
void Create(const EventInfo*, const void*) {
    CreateBase();
    StartOnPeer();
    // A message must be in this list to be logged, and needs a case in Format if its payload
    // matters.
    static constexpr u32 IDS[] = {
        UI_MSG_ACCOUNT_TEXT,
        UI_MSG_GUILD_ALLIANCE_SHOWN,
        UI_MSG_GUILD_ALLIANCE_GONE,
        UI_MSG_GUILD_ALLIANCE_CLEARED,
        UI_MSG_GUILD_SET,
        UI_MSG_GUILD_LEFT,
        UI_MSG_GUILD_HELD_LOCATIONS,
        UI_MSG_GUILD_DATA_READY,
        UI_MSG_GUILD_RANK,
        UI_MSG_GUILD_FULL,
        UI_MSG_GUILD_SHORT,
        UI_MSG_GUILD_STATUS3,
        UI_MSG_GUILD_EVENT,
        UI_MSG_GUILD_FACTION,
        UI_MSG_GUILD_INVITE_ADDED,
        UI_MSG_GUILD_INVITE_REMOVED,
        UI_MSG_GUILD_FEATURE_LEVEL,
        UI_MSG_GUILD_MEMBER_ADDED,
        UI_MSG_GUILD_MEMBER_REMOVED,
        UI_MSG_GUILD_MEMBER_UPDATED,
        UI_MSG_GUILD_HALL_MAP,
        UI_MSG_GUILD_ANNOUNCEMENT,
        UI_MSG_GUILD_STATUS1,
        UI_MSG_GUILD_STATUS2,
        UI_MSG_GUILD_RESULT,
        UI_MSG_GUILD_CAPE_CHANGED,
    };
    UiLogStart(IDS, std::size(IDS), Format);
    LogAddHandler(OnGuildLog);
    FakeMissionCliGet().charName = u"Peer Tester";
}

// The log handler goes first and the client last, so nothing the shutdown posts or logs ends up in
// the UI log.
void End() {
    LogRemoveHandler(OnGuildLog);
    UiLogStop();
    NetGameClientShutdown();
}

// Sends the messages, then the step's text, and waits until the client has
// handled them all.
void Step(const std::string& label, const std::vector<Message>& messages) {
    OnContext([] { LogThrottleFlush(); });  // one source line logs several drops
    for (const Message& message : messages)
        CHECK(s_peer->SendGame(message));
    // Widens the label one char at a time, which is right for ASCII labels only.
    const std::u16string text = u"-- " + std::u16string(label.begin(), label.end());
    // The text travels on the same channel behind the step's messages. Once its line is in the
    // log, the messages before it have been handled and their lines stand above it.
    CHECK(s_peer->SendGame({ACCOUNTCLI_S2C_TEXT, (uintptr_t)text.c_str()}));
    const std::string want = fr_test::UiLogHead(UI_MSG_ACCOUNT_TEXT) + " \"-- " + label + "\"";
    WaitForLastLine(want);
}

// A reading of the test's own, taken on the context's thread, between the
// client's lines.
template <class F>
void Note(F read) {
    // The reading runs on the context's thread, where the client's getters can be called, and its
    // line is added after the reading returns. A reading may therefore replace the log's contents
    // itself, as the event count in Roster does.
    OnContext([&] { UiLog().push_back(read()); });
}

void RunScenario(void (*scenario)()) {
    RunOnPeer(Create, scenario, End);
}

#define EXPECT_GUILD_SCENARIO(scenario) EXPECT_SCENARIO_CHILD(120, RunScenario(scenario))

// The context's clock frozen, so that the roster's times hold still.
void FreezeClock() {
    // Freezing comes before reading the start. The other way round, the clock could run on between
    // the two and every offset would carry the difference.
    FreezeContextClock();
    OnContext([] { s_startMs = TimeGetMs(); });
    s_steppedMs = 0;
}

// Steps to the start plus every step so far: the times the roster shows are
// the steps', whatever a loaded machine's passes make of a frozen clock.
void StepClock(u32 ms) {
    // The target is counted from the start and not from the current reading, so small nudges do
    // not add up. With a start of 5000 and a clock nudged to 5002, a step of 1000 aims at 6000 and
    // moves the clock by 998.
    s_steppedMs += ms;
    const u32 target = s_startMs + s_steppedMs;
    u32 now = 0;
    OnContext([&] { now = TimeGetMs(); });
    // The signed difference stays right when the millisecond counter wraps, and is negative when
    // the clock is already past the target; then there is nothing to step.
    if ((i32)(target - now) > 0)
        ExeTimeTestStep(target - now);
    // The context may see the step a little later, so its clock is polled. The limit is taken from
    // steady_clock because the context's own clock is the one standing still.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    while (now != target && std::chrono::steady_clock::now() < end)
        OnContext([&] { now = TimeGetMs(); });
}

//----------------------------------------------------------------------------
// Messages in the argument form; a GUID is named by its first byte.
struct Guids {
    // Indices run from 0 to 7. The object lives as long as the program, so the addresses that
    // messages hold stay valid.
    u8 bytes[8][GUILD_GUID_BYTES] = {};
    Guids() {
        for (u8 g = 0; g < 8; ++g)
            bytes[g][0] = g;
    }
    // A message carries pointers as plain integers, so the GUID's address is given in that form.
    uintptr_t operator[](u8 g) const { return (uintptr_t)bytes[g]; }
};
const Guids s_guid;

// A full record with fixed values for whatever the scenarios do not vary, so that two log lines
// differ just in the arguments. The field order is the message's own; texts go as pointers, and
// the callers pass literals.
Message Full(u32 id, u8 guid, const char16_t* name, const char16_t* tag, u32 level, u32 faction, u32 points,
             u32 flagByte = 0) {
    return {GUILDCLI_S2C_GUILD_FULL, id, s_guid[guid], (uintptr_t)name, (uintptr_t)tag, level, 2, 1, 2, 3, 4, 5,
            600, 7, faction, points, 30, 20, 10, flagByte};
}

// The short form lacks the value that follows the level in the full one, and the three values
// before the flag byte. The rest is in the same order.
Message Short(u32 id, u8 guid, const char16_t* name, const char16_t* tag, u32 level, u32 faction, u32 points,
              u32 flagByte = 0) {
    return {GUILDCLI_S2C_GUILD_SHORT, id, s_guid[guid], (uintptr_t)name, (uintptr_t)tag, level, 1, 2, 3, 4, 5, 600,
            7, faction, points, flagByte};
}

// The guild's record has to arrive first: the client drops an own guild it has no record of, as
// the Dropped scenario shows. Steps that need both send Full before SetOwn.
Message SetOwn(u32 id, u8 guid, u32 rank) {
    return {GUILDCLI_S2C_GUILD_SET, id, s_guid[guid], rank};
}

std::string Getters(GuildId id) {
    // Preset to 0, so that the line is well defined for a guild the client does not know.
    u32 faction = 0, points = 0;
    GuildCliGetFaction(id, &faction, &points);
    const GuildCape* cape = GuildCliGetCape(id);
    return "guild " + std::to_string(id) + ": " + Quote(GuildCliGetName(id)) + " " + Quote(GuildCliGetTag(id)) +
           " level " + std::to_string(GuildCliGetFeatureLevel(id)) + " " + (cape ? Cape(*cape) : "cape null") +
           " faction " + std::to_string(faction) + "/" + std::to_string(points) + " status " +
           std::to_string(GuildCliGetStatus1(id)) + "/" + std::to_string(GuildCliGetStatus2(id)) + "/" +
           std::to_string(GuildCliGetStatus3(id)) + " kind " + std::to_string(GuildCliGetStatusKind(id)) +
           " alliance " + std::to_string(GuildCliIsInAlliance(id)) + " A " +
           std::to_string(GuildCliHasServerFlagA(id));
}

std::string OwnLine() {
    return "own: guild " + std::to_string(GuildCliGetPlayerGuildId()) + " " + Guid(GuildCliGetPlayerGuildGuid()) +
           " rank " + std::to_string(GuildCliGetPlayerRank()) + " character " +
           Quote(GuildCliGetPlayerCharName()) + " hall " + std::to_string(GuildCliGetGuildHallMap()) +
           " high mark " + std::to_string(GuildCliGetHighMark()) + " ready " +
           std::to_string(GuildCliIsDataReady()) + " flag B guild " + std::to_string(GuildCliGetServerFlagBGuild());
}

// Follows one guild's record from its first message to the data reset. A changed step or label
// changes the log, so the golden file "Records" has to change with it.
void Records() {
    ConnectGame();
    // The same record is read at level 19 and again at 20, so the log holds the tag and the cape
    // on both sides of that step.
    Step("full record, a 5-character tag, level 19",
         {Full(3, 1, u"Alpha", u"ALPHA", 19, 1, 100, 1)});
    Note([] { return Getters(3); });
    Step("level 20", {{GUILDCLI_S2C_FEATURE_LEVEL, 3, 20}});
    Note([] { return Getters(3); });
    Step("short record, another GUID on id 3", {Short(3, 2, u"Beta", u"BT", 20, 2, 50, 2)});
    Note([] { return Getters(3); });
    // No record with id 9 is sent, so this logs what the getters give for an unknown guild.
    Note([] { return Getters(9); });
    Step("guild 4, then the own guild 3 at rank 4",
         {Full(4, 4, u"Delta", u"DL", 50, 0, 5), SetOwn(3, 2, 4), {GUILDCLI_S2C_RANK, 5}});
    Note(OwnLine);
    // The hall map is sent once, at level 20. The readings at 39 and 40 come from the same stored
    // value, so a change between them is due to the level.
    Step("hall map at level 20, 39, 40", {{GUILDCLI_S2C_HALL_MAP, 12}});
    Note(OwnLine);
    Step("level 39", {{GUILDCLI_S2C_FEATURE_LEVEL, 3, 39}});
    Note(OwnLine);
    Step("level 40", {{GUILDCLI_S2C_FEATURE_LEVEL, 3, 40}});
    Note(OwnLine);
    Step("own guild's statuses and faction",
         {{GUILDCLI_S2C_STATUS1, 3, 11}, {GUILDCLI_S2C_STATUS2, 3, 12}, {GUILDCLI_S2C_STATUS3, 3, 13},
          {GUILDCLI_S2C_FACTION, 3, 1, 77}});
    Step("another guild's, silent",
         {{GUILDCLI_S2C_STATUS1, 4, 21}, {GUILDCLI_S2C_STATUS2, 4, 22}, {GUILDCLI_S2C_STATUS3, 4, 23},
          {GUILDCLI_S2C_FACTION, 4, 3, 88}});
    // The guild 4 messages post no UI message, so the readings are what shows that the values
    // arrived.
    Note([] { return Getters(0); });
    Note([] { return Getters(4); });
    // The order covers a first mark, a lower one, zero, and a mark above zero after that.
    for (const u32 mark : {5u, 3u, 0u, 2u}) {
        Step("high mark " + std::to_string(mark), {{GUILDCLI_S2C_HIGH_MARK, mark}});
        Note(OwnLine);
    }
    Step("announcement", {{GUILDCLI_S2C_ANNOUNCEMENT, (uintptr_t)u"Meet at noon", (uintptr_t)u"Chief"}});
    Step("empty announcement", {{GUILDCLI_S2C_ANNOUNCEMENT, (uintptr_t)u"", (uintptr_t)u"Chief"}});
    // The announcements also go to the chat. Reading the fake after both steps shows what the
    // empty text added there and which author is kept.
    Note([] {
        std::string line = "chat lines:";
        for (const FakeCommCli::Line& chat : FakeCommCliGet().lines)
            line += " " + std::to_string(chat.commType) + " \"" + Narrow(chat.codedText.c_str()) + "\"";
        return line + "; author " + Quote(GuildCliGetAnnouncementAuthor());
    });
    Step("ready, result, 308",
         {{GUILDCLI_S2C_DATA_READY}, {GUILDCLI_S2C_RESULT, 77, 4}, {GUILDCLI_S2C_308}});
    Step("left", {{GUILDCLI_S2C_GUILD_LEFT}});
    Note(OwnLine);
    // Mark 9 is set just before the reset, so that the reset meets a value other than zero.
    Step("data reset", {{GUILDCLI_S2C_HIGH_MARK, 9}, {GUILDCLI_S2C_DATA_RESET}});
    Note(OwnLine);
    CheckGolden("Records");
}

TEST(GuildCliPeer, RecordsAndOwnGuild) {
    EXPECT_GUILD_SCENARIO(Records);
}

//----------------------------------------------------------------------------
std::string Wide(const u8* at) {
    std::u16string text;
    // Copies each unit out because the field's bytes need not be aligned for char16_t. The comma
    // makes the copied unit the loop's condition, so the text ends at its zero unit, which the
    // record must contain.
    for (char16_t unit; std::memcpy(&unit, at, 2), unit; at += 2)
        text += unit;
    return Quote(text.c_str());
}

// A request as the server decoded it.
std::string Request(const std::vector<u8>& record) {
    // The words start as zero and the copy is limited to the record's size, so a record of two
    // words leaves the third at 0 and is not read past its end.
    u32 words[3] = {};
    std::memcpy(words, record.data(), std::min<size_t>(record.size(), sizeof(words)));
    const u32 id = words[0];
    std::string line = "c2s " + std::to_string(id) + " {" + std::to_string(words[1]);
    // The message id and the request's number take the first 8 bytes; the offsets below count from
    // here.
    const u8* fields = record.data() + 8;
    u32 kind = 0;
    switch (id) {
        // The name field is 64 bytes, 32 units with its terminator, and the kind follows it.
        case 181:
            std::memcpy(&kind, fields + 64, 4);
            line += ", " + Wide(fields) + ", kind " + std::to_string(kind);
            break;
        // These two name an invitation by its 16-byte GUID, with the kind right after it.
        case 182:
        case 183:
            std::memcpy(&kind, fields + 16, 4);
            line += ", " + Guid(fields) + ", kind " + std::to_string(kind);
            break;
        case 185: line += ", " + std::to_string(words[2]); break;
        case 187:
        case 188: break;
        // Here the kind comes first, in the third word, so the name starts 4 bytes further on.
        case 191: line += ", kind " + std::to_string(words[2]) + ", " + Wide(fields + 4); break;
        default: line += ", " + Wide(fields); break;
    }
    return line + "}";
}

// Makes requests at rank 4 and at rank 5. Each call has its own number as first argument, which
// identifies it in the log; a number that is missing there is a request the client refused.
void Requests() {
    ConnectGame();
    Step("own guild 3 at rank 4, an invitation in slot 1",
         {Full(3, 1, u"Alpha", u"AL", 40, 0, 0), SetOwn(3, 1, 4),
          {GUILDCLI_S2C_INVITE_ADD, s_guid[5], (uintptr_t)u"Echo", (uintptr_t)u"EC", (uintptr_t)u"Host", 1, 2, 1}});
    OnContext([] {
        GuildCliInviteGuild(11, u"Other Guild");
        GuildCliRequest180(12, u"Someone");
        GuildCliRequest179(13, u"Someone");
        GuildCliRequest185(14, 4);
        GuildCliInviteMember(15, u"New Member");
        GuildCliInviteGuest(16, u"A Guest");
        GuildCliRequest184(17, u"Name184");
        GuildCliRequest186(18, u"Name186");
        GuildCliRequest189(19, u"Name189");
        GuildCliSetAnnouncement(20, u"Be kind");
        GuildCliRequest191Guild(21, u"Some Guild");
        GuildCliRequest191Member(22, u"Some Member");
        GuildCliInviteAccept(23, 1);
        GuildCliInviteDecline(24, 1);
        // The step above filled slot 1 alone, so this accepts an invitation that does not exist.
        GuildCliInviteAccept(25, 2);
        GuildCliRequest187(26);
        GuildCliAllianceLeave(27);  // the own guild leads: nothing
        // A name longer than its field goes cut, with its end.
        GuildCliInviteMember(28, u"A name of thirty-two characters.");
    });
    Step("rank 5", {{GUILDCLI_S2C_RANK, 5}});
    // Repeats the calls numbered 11 and 12 with the same names at rank 5, so any difference in the
    // log comes from the rank.
    OnContext([] {
        GuildCliInviteGuild(31, u"Other Guild");
        GuildCliRequest180(32, u"Someone");
    });
    // Guild 4 enters the alliance at rank 3, the leader's. Leaving is then asked again, after call
    // 27 did nothing while the own guild led.
    Step("another guild leads", {Full(4, 4, u"Delta", u"DL", 40, 0, 0), {GUILDCLI_S2C_ALLIANCE_ADD, 4, s_guid[4], 3, 0}});
    OnContext([] {
        GuildCliAllianceLeave(33);
        // The connection gathers what it sends until the frame's flush.
        MsgConnFlush(GcGameGetConn());
    });
    // Refused calls do not reach the server, so the number waited for is below the number of calls
    // made. A change to the calls above may need a new number here.
    CHECK(s_peer->WaitFor([](const ServerPeerSeen& seen) { return seen.guildRequests.size() >= 15; }, WAIT_MS));
    const ServerPeerSeen seen = s_peer->Seen();
    // Works on a copy of what the server saw and adds the requests in the order of their arrival.
    for (const std::vector<u8>& record : seen.guildRequests)
        Note([&] { return Request(record); });
    CheckGolden("Requests");
}

TEST(GuildCliPeer, RequestsAndRankRefusals) {
    EXPECT_GUILD_SCENARIO(Requests);
}

//----------------------------------------------------------------------------
std::string AllianceLine() {
    std::string line = "alliance:";
    // Null starts the walk, each entry leads to the next, and null ends it. The list must not
    // change on the way, which holds because a reading runs on the context's thread.
    for (const GuildCliAllianceEntry* entry = GuildCliEnumAlliance(nullptr); entry;
         entry = GuildCliEnumAlliance(entry))
        line += " " + Describe(entry);
    u32 faction = 0, points = 0;
    GuildCliGetAllianceFaction(&faction, &points);
    return line + "; leader " + std::to_string(GuildCliGetAllianceLeader()) + ", player leads " +
           std::to_string(GuildCliIsPlayerAllianceLeader()) + ", faction " + std::to_string(faction) + "/" +
           std::to_string(points) + ", rank of 0: " + std::to_string(GuildCliGetAllianceRank(0)) + ", of 5: " +
           std::to_string(GuildCliGetAllianceRank(5)) + ", in alliance 4/5/6: " +
           std::to_string(GuildCliIsInAlliance(4)) + std::to_string(GuildCliIsInAlliance(5)) +
           std::to_string(GuildCliIsInAlliance(6));
}

void Alliance() {
    ConnectGame();
    Step("no own entry", {});
    Note(AllianceLine);
    // The points 10, 20, 40 and 80 have a different sum for every choice of guilds, 30 being
    // guilds 3 and 4 alone, so a total in the log names the guilds in it.
    Step("guilds 3 to 6, own guild 3 at rank 5",
         {Full(3, 1, u"Own", u"OW", 40, 1, 10), Full(4, 2, u"Second", u"SE", 40, 1, 20),
          Full(5, 3, u"Leader", u"LE", 40, 2, 40), Full(6, 4, u"Rank One", u"R1", 40, 1, 80), SetOwn(3, 1, 5)});
    Note(AllianceLine);
    Step("an alliance invitation, then guild 4 at rank 2",
         {{GUILDCLI_S2C_INVITE_ADD, s_guid[6], (uintptr_t)u"Inviting", (uintptr_t)u"IN", (uintptr_t)u"Host", 1, 2, 0},
          {GUILDCLI_S2C_ALLIANCE_ADD, 4, s_guid[2], 2, 9}});
    // The ranks arrive as 2, 1, 3, so the order the walk gives can be told from the order of
    // arrival.
    Step("guild 6 at rank 1", {{GUILDCLI_S2C_ALLIANCE_ADD, 6, s_guid[4], 1, 0}});
    Note(AllianceLine);
    Step("guild 5 enters at rank 3", {{GUILDCLI_S2C_ALLIANCE_ADD, 5, s_guid[3], 3, 0}});
    Note(AllianceLine);
    // The value goes from 9 to 10, so the reading shows what a second message for a guild already
    // listed does to its entry.
    Step("guild 4 again", {{GUILDCLI_S2C_ALLIANCE_ADD, 4, s_guid[2], 2, 10}});
    Note(AllianceLine);
    Step("guild 9 has no record", {{GUILDCLI_S2C_ALLIANCE_ADD, 9, s_guid[7], 2, 0}});
    // The removal names the guild by GUID and not by id: s_guid[3] belongs to guild 5.
    Step("the leader leaves", {{GUILDCLI_S2C_ALLIANCE_REMOVE, s_guid[3]}});
    Note(AllianceLine);
    Step("a record upsert for guild 4 keeps its alliance bit", {Short(4, 2, u"Second", u"SE", 40, 1, 25)});
    Note(AllianceLine);
    Step("the own guild leaves", {{GUILDCLI_S2C_ALLIANCE_REMOVE, s_guid[1]}});
    Note(AllianceLine);
    // Without messages the step just writes its label, a heading for the direct call that follows.
    Step("a map change, then the own record again", {});
    OnContext([] { GuildCliClearGuildIds(); });
    Note(AllianceLine);
    // The own guild's GUID comes back under id 7 instead of 3. The readings before and after show
    // how the alliance entry, which has lost its guild id, takes up the new one.
    Step("own record", {Full(7, 1, u"Own", u"OW", 40, 1, 10)});
    Note(AllianceLine);
    CheckGolden("Alliance");
}

TEST(GuildCliPeer, Alliance) {
    EXPECT_GUILD_SCENARIO(Alliance);
}

//----------------------------------------------------------------------------
Message Invite(u8 guid, const char16_t* name, u32 kind) {
    return {GUILDCLI_S2C_INVITE_ADD, s_guid[guid], (uintptr_t)name, (uintptr_t)u"TAG", (uintptr_t)u"Host", 1, 2, kind};
}

Message Member(const char16_t* name, const char16_t* charName, u32 rank, u32 value3) {
    // The message puts value3 before the rank, the reverse of this function's parameters.
    return {GUILDCLI_S2C_MEMBER_ADD, (uintptr_t)name, (uintptr_t)charName, (uintptr_t)u"Third", (uintptr_t)u"Note",
            99, 1, 2, value3, rank};
}

// Each invitation is shown as slot:guild/kind, followed by the counts of kinds 0, 1 and 2, so the
// list and the counts can be checked against each other.
std::string InvitesLine() {
    std::string line = "invitations:";
    u32 cursor = 0;
    while (const GuildCliInvite* invite = GuildCliEnumInvites(&cursor))
        line += " " + std::to_string(invite->slot) + ":" + Narrow(invite->guildName) + "/" + std::to_string(invite->kind);
    return line + "; counts " + std::to_string(GuildCliGetInviteCount(0)) + "/" +
           std::to_string(GuildCliGetInviteCount(1)) + "/" + std::to_string(GuildCliGetInviteCount(2));
}

std::string MembersLine() {
    std::string line = "members:";
    u32 cursor = 0;
    // The slot is printed with each member, so a removed one shows as a gap or as a reused number.
    while (const GuildCliMember* member = GuildCliEnumMembers(&cursor)) {
        line += " " + std::to_string(member->slot) + ":" + Narrow(member->name) + "(" + Narrow(member->charName) +
                ", " + Narrow(member->note) + ", rank " + std::to_string(member->rank) + ", " +
                std::to_string(member->value1) + "/" + std::to_string(member->value2) + "/" +
                std::to_string(member->value3) + ", " + Time(member->updated) + ")";
    }
    return line + "; senior " + std::to_string(GuildCliCountSeniorMembers());
}

void Roster() {
    ConnectGame();
    FreezeClock();
    Step("three invitations", {Invite(1, u"One", 0), Invite(2, u"Two", 1), Invite(3, u"Three", 2)});
    // A removal has to match the GUID and the kind. The second one has the GUID of "One" but kind
    // 1 where that invitation has kind 0, so it removes nothing.
    Step("remove slot 3, one that matches nothing, then two more",
         {{GUILDCLI_S2C_INVITE_REMOVE, s_guid[3], 2}, {GUILDCLI_S2C_INVITE_REMOVE, s_guid[1], 1},
          Invite(4, u"Four", 2), Invite(5, u"Five", 2)});
    Note(InvitesLine);
    Step("own guild set: membership invitations go silently",
         {Full(3, 1, u"Own", u"OW", 40, 1, 10), SetOwn(3, 1, 5)});
    Note(InvitesLine);
    Step("members, one without a character name",
         {Member(u"Ann", u"", 3, 30), Member(u"Bob", u"Bobby", 3, 31), Member(u"Cid", u"Cid", 1, 32)});
    // Moves the clock on, so that Bob's update gets a later time than the entries made in the step
    // before.
    StepClock(1000);
    Step("Bob again at rank 4", {Member(u"Bob", u"Robert", 4, 41)});
    Note(MembersLine);
    StepClock(1000);
    // The rank, values, name and note messages name no member; the commit does. Zed is not in the
    // roster, so the next step commits for Ann and the readings show what became of the staged
    // data.
    Step("staged for Ann, committed first for an unknown name",
         {{GUILDCLI_S2C_MEMBER_RANK, 5},
          {GUILDCLI_S2C_MEMBER_VALUES, 7, 8},
          {GUILDCLI_S2C_MEMBER_NAME, (uintptr_t)u"Annie"},
          {GUILDCLI_S2C_MEMBER_NOTE, 0, (uintptr_t)u"First note"},
          {GUILDCLI_S2C_MEMBER_NOTE, 0, (uintptr_t)u"Second note"},
          {GUILDCLI_S2C_MEMBER_COMMIT, (uintptr_t)u"Zed"}});
    Note(MembersLine);
    Step("the commit for Ann", {{GUILDCLI_S2C_MEMBER_COMMIT, (uintptr_t)u"Ann"}});
    Note(MembersLine);
    Step("a commit with nothing staged", {{GUILDCLI_S2C_MEMBER_COMMIT, (uintptr_t)u"Ann"}});
    Step("remove Cid and one not there", {{GUILDCLI_S2C_MEMBER_REMOVE, (uintptr_t)u"Cid"},
                                          {GUILDCLI_S2C_MEMBER_REMOVE, (uintptr_t)u"Nobody"}});
    Note(MembersLine);
    Step("two events", {{GUILDCLI_S2C_EVENT, 100, (uintptr_t)u"First"}, {GUILDCLI_S2C_EVENT, 200, (uintptr_t)u"Second"}});
    Note([] {
        // Events count from 0, so with two of them index 1 is the last and index 2 is the first
        // that gives null.
        return "event 1: " + Quote(GuildCliGetEvent(1)->text) + ", event 2: " +
               (GuildCliGetEvent(2) ? "present" : "null");
    });
    // The history keeps the newest GUILDCLI_EVENT_CAP; the step's lines are
    // counted, not kept.
    std::vector<std::u16string> texts;
    std::vector<Message> events;
    // Sends one event fewer than the cap. With the two already there that makes one too many: for
    // 4096 it is 4095 + 2 = 4097, so "First" drops out, "Second" becomes event 0 and "E4094" the
    // last.
    for (u32 n = 0; n + 1 < GUILDCLI_EVENT_CAP; ++n) {
        const std::string text = "E" + std::to_string(n);
        texts.emplace_back(text.begin(), text.end());
    }
    // The pointers are taken in a second loop, once the vector has stopped growing. Growth moves
    // the strings, and short ones keep their characters inside the object, so earlier pointers
    // would dangle.
    for (u32 n = 0; n < texts.size(); ++n)
        events.push_back({GUILDCLI_S2C_EVENT, 300 + n, (uintptr_t)texts[n].c_str()});
    std::vector<std::string> before;
    // Sets the log so far aside, so that the thousands of event lines can be counted and then
    // thrown away.
    OnContext([&] { before = UiLogTake(); });
    Step("events up to one past the cap", events);
    Note([&] {
        const std::vector<std::string> lines = UiLogTake();
        // Puts the earlier lines back. Note adds the summary after this returns, so it follows
        // them in the log.
        UiLog() = before;
        const GuildCliEvent* first = GuildCliGetEvent(0);
        const GuildCliEvent* last = GuildCliGetEvent(GUILDCLI_EVENT_CAP - 1);
        return std::to_string(lines.size()) + " lines, the last " + lines.back() + "; event 0: " +
               Quote(first->text) + " index " + std::to_string(first->index) + ", event 4095: " +
               Quote(last->text) + " index " + std::to_string(last->index) + ", event 4096: " +
               (GuildCliGetEvent(GUILDCLI_EVENT_CAP) ? "present" : "null");
    });
    Step("left: roster and events go, invitations stay", {{GUILDCLI_S2C_GUILD_LEFT}});
    Note(MembersLine);
    Note(InvitesLine);
    Note([] { return std::string("event 0: ") + (GuildCliGetEvent(0) ? "present" : "null"); });
    CheckGolden("Roster");
}

TEST(GuildCliPeer, InvitationsMembersAndEvents) {
    EXPECT_GUILD_SCENARIO(Roster);
}

//----------------------------------------------------------------------------
Message Held(u32 mapId, u32 side, const char16_t* name) {
    return {GUILDCLI_S2C_HELD_LOCATION, mapId, 9, side, 44, (uintptr_t)name, (uintptr_t)u"HTAG5", 1, 2, 3, 4, 5, 600, 7};
}

std::string HeldLine() {
    std::string line = "held:";
    // Map 15 is in no message; it lies between two maps that are, so it shows the answer for a
    // missing id.
    for (const u32 mapId : {10u, 15u, 20u, 30u, 40u}) {
        const GuildCliHeldLocation* held = GuildCliFindHeldLocation(mapId);
        line += " " + std::to_string(mapId) + "=" +
                (held ? Narrow(held->guildName) + "/" + Narrow(held->tag) + "/side " + std::to_string(held->side)
                      : "null");
    }
    return line + "; end byte " + std::to_string(GuildCliGetHeldLocationEndByte());
}

void HeldLocations() {
    ConnectGame();
    // The locations arrive as 30, 10, 20, so finding them must not depend on their being sent in
    // the order of their ids.
    Step("three locations, then the end", {Held(30, 0, u"Thirty"), Held(10, 1, u"Ten"), Held(20, 0, u"Twenty"),
                                           {GUILDCLI_S2C_HELD_LOCATIONS_DONE, 7, 2}});
    Note(HeldLine);
    Step("a side above 1", {Held(50, 2, u"Fifty")});
    Note(HeldLine);
    // Once 40 arrives, the reading shows whether 10, 20 and 30 are still found beside it.
    Step("a record after the end starts a new list", {Held(40, 1, u"Forty")});
    Note(HeldLine);
    Step("its end", {{GUILDCLI_S2C_HELD_LOCATIONS_DONE, 8, 3}});
    Note(HeldLine);
    Step("the guild state's reset keeps the list", {{GUILDCLI_S2C_DATA_RESET}});
    Note(HeldLine);
    CheckGolden("HeldLocations");
}

TEST(GuildCliPeer, HeldLocations) {
    EXPECT_GUILD_SCENARIO(HeldLocations);
}

//----------------------------------------------------------------------------
void Dropped() {
    // Guild 3 is the one record the client has, so the messages for guild 8 have nothing to apply
    // to. The last three carry a rank or kind one above the highest that the other scenarios use.
    ConnectGame();
    Step("guild 3", {Full(3, 1, u"Alpha", u"AL", 40, 1, 10)});
    const std::vector<std::pair<std::string, Message>> steps = {
        {"own guild 8", SetOwn(8, 1, 5)},
        {"status 1 of guild 8", {GUILDCLI_S2C_STATUS1, 8, 1}},
        {"status 2 of guild 8", {GUILDCLI_S2C_STATUS2, 8, 1}},
        {"status 3 of guild 8", {GUILDCLI_S2C_STATUS3, 8, 1}},
        {"faction of guild 8", {GUILDCLI_S2C_FACTION, 8, 1, 5}},
        {"level of guild 8", {GUILDCLI_S2C_FEATURE_LEVEL, 8, 5}},
        {"member of rank 6", Member(u"Ann", u"", 6, 0)},
        {"staged rank 6", {GUILDCLI_S2C_MEMBER_RANK, 6}},
        {"invitation of kind 3", Invite(2, u"Two", 3)},
    };
    // Each message has a step of its own, so the line about its drop stands right above its label.
    for (const auto& [label, message] : steps)
        Step(label, {message});
    // A message that can be applied, from level 40 to 41, shows that the client still works after
    // the drops. The readings below would show anything a dropped message had left behind.
    Step("then guild 3's level", {{GUILDCLI_S2C_FEATURE_LEVEL, 3, 41}});
    Note(OwnLine);
    Note([] { return Getters(3); });
    Note(MembersLine);
    Note(InvitesLine);
    CheckGolden("Dropped");
}

TEST(GuildCliPeer, MessagesTheClientCannotApplyAreDropped) {
    EXPECT_GUILD_SCENARIO(Dropped);
}

}  // namespace
