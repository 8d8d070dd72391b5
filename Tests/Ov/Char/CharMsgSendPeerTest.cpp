// The character client's requests at the loopback game server: every sender,
// and the cases where a sender cuts, fills in or orders what it was given.
// Each line of the golden log holds the id, the record size the sender passed
// to the connection, the fields as the server decoded them and their wire
// bytes after the 2-byte id. The fatal assertions that guard the senders'
// callers are death tests of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "CharMsgSend.h"
#include "GoldenText.h"
#include "Net/Msg/Msg.h"
#include "Ov/Net/Cli/GcPeerSession.h"

// The records the character senders hand to the connection: the link passes
// every call of MsgConnSend through here (see the test's CMakeLists).
extern "C" void __real__Z11MsgConnSendP7MsgConnjPKv(MsgConn* conn, u32 bytes, const void* record);

namespace {

// One record as a sender handed it to MsgConnSend, kept so that Senders can compare it with what
// the server decoded.
struct Passed {
    u32 msgId;
    u32 bytes;
};
// Guards s_capturing and s_passed together. It is not recursive, so it must not be held while a
// sender runs: the wrapper below takes it too.
std::mutex s_passedLock;
// True only around the calls under test, so that records passed while connecting or flushing do
// not enter the list.
bool s_capturing;
// Grows in the order of the calls, and nothing here clears it. Senders relies on record i
// belonging to case i.
std::vector<Passed> s_passed;

}  // namespace

// With the linker's wrap option, calls to MsgConnSend arrive here and the __real_ name reaches the
// actual function. Both names spell out the mangled signature, so a changed parameter type in
// MsgConnSend needs both names changed as well.
extern "C" void __wrap__Z11MsgConnSendP7MsgConnjPKv(MsgConn* conn, u32 bytes, const void* record) {
    {
        // The inner block ends the lock before the real send, which therefore never runs with it
        // held.
        std::lock_guard<std::mutex> lock(s_passedLock);
        // A record starts with its message id as a u32. The size argument can also carry the
        // MSGCONN_NEW_BATCH bit, which is masked off here so that the plain size can be compared
        // with the server's record.
        if (s_capturing)
            s_passed.push_back({*(const u32*)record, bytes & ~MSGCONN_NEW_BATCH});
    }
    // The size goes on unmasked, so the connection still sees the batch bit.
    __real__Z11MsgConnSendP7MsgConnjPKv(conn, bytes, record);
}

namespace {

using namespace GcScenario;

// A sender call with fixed arguments. The label goes into the golden log, so rewording one changes
// the expected text.
struct Case {
    const char* label;
    std::function<void()> send;
};

// Twenty entries, four more than the message takes, so the cut at 16 shows. Value n is 100 + id n,
// which makes a swapped or shifted array visible.
const u32 s_attribIds[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
const u32 s_attribValues[20] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110,
                                111, 112, 113, 114, 115, 116, 117, 118, 119, 120};
// Ten skills against the eight that a skill bar message takes: 309 and 310 must not appear in the
// log.
const u32 s_skills[10] = {301, 302, 303, 304, 305, 306, 307, 308, 309, 310};
// The vendor transactions give the first two (501, 502) and receive the next three from s_items +
// 2 (503 to 505), so a mix-up of the two sides shows.
const u32 s_items[6] = {501, 502, 503, 504, 505, 506};
const u8 s_quantities[3] = {5, 250, 7};
// Each knot is packed into one word, the first coordinate in the low 16 bits and the second in the
// high 16. For (-1, 300) that is 0xFFFF below 0x012C, giving 0x012CFFFF; the negative values show
// that a sign does not spill into the other half.
const CharMsgKnot s_knots[3] = {{1, 2}, {-1, 300}, {0x1234, -2}};
const u32 s_design[CHARMSG_GUILD_TABARD_VALUES] = {1, 2, 3, 4, 5, 0x1234, 7};
// The zero in the middle shows that the data is copied by its length and does not end at a zero
// byte.
const u8 s_prefs[5] = {0xDE, 0xAD, 0x00, 0xBE, 0xEF};

// Values are chosen so that each field of a record shows which argument
// filled it.
const std::vector<Case> s_cases = {
    {"attribute down", [] { CharMsgSendAttribDecrease(7, 2, 9); }},
    {"attribute up", [] { CharMsgSendAttribIncrease(7, 3, 9); }},
    {"set all with 20 attributes: the first 16 of each array",
     [] { CharMsgSendAttribSet(7, 20, s_attribIds, s_attribValues); }},
    {"set all with 0: two empty arrays", [] { CharMsgSendAttribSet(7, 0, nullptr, nullptr); }},
    {"quest log", [] { CharMsgSendQuestLogCommand(73); }},
    {"quest tracker", [] { CharMsgSendQuestTrackerCommand(74); }},
    {"no active quest: id alone", [] { CharMsgSendQuestClearActive(); }},
    {"active quest without marker", [] { CharMsgSendQuestSetActive(80, 1); }},
    {"AI mode", [] { CharMsgSendAgentAiMode(21, 2); }},
    {"agent target", [] { CharMsgSendAgentTarget(21, 22); }},
    {"hero drops bundle", [] { CharMsgSendAgentDropBundle(23); }},
    {"drop gold", [] { CharMsgSendDropGold(24); }},
    {"hot-key request", [] { CharMsgSendHotKeyRequest(21, 5); }},
    {"hero flag", [] { CharMsgSendHeroFlag(21, 1.5f, -2.25f, 3); }},
    {"party flag", [] { CharMsgSendPartyFlag(100.0f, 0.5f, 1); }},
    {"hero skill use", [] { CharMsgSendHeroSkillUse(21, 330, 1, 40); }},
    {"hero skill cancel", [] { CharMsgSendHeroSkillCancel(21, 330, 1); }},
    {"hero add: the high bytes stay off the wire", [] { CharMsgSendHeroAdd(0x10025); }},
    {"hero remove", [] { CharMsgSendHeroRemove(37); }},
    {"game-view byte: the low byte goes", [] { CharMsgSendGameViewByte(0x1FF); }},
    {"effect window 33", [] { CharMsgSendEffectWindow33(21, 33); }},
    {"effect window 34", [] { CharMsgSendEffectWindow34(21, 34); }},
    {"announce (type 3, value 0x12345678): type as the byte first, then the word",
     [] { CharMsgSendAnnounce(3, 0x12345678); }},
    {"skill monitor", [] { CharMsgSendSkillMonitor(21, 36); }},
    {"weapon bar", [] { CharMsgSendWeaponBar(21, 1, 2); }},
    {"world action 0", [] { CharMsgSendWorldAction0(40, 1); }},
    {"own skill of type 14", [] { CharMsgSendSkillUseType14(330, 0, 40, 1); }},
    {"controlled character's command: id alone", [] { CharMsgSendCharCommand(); }},
    {"effect window 41", [] { CharMsgSendEffectWindow41(41); }},
    {"drop item", [] { CharMsgSendDropItem(42); }},
    {"compass drawing of knots (1, 2), (-1, 300), (0x1234, -2): 0x00020001, 0x012CFFFF, 0xFFFE1234",
     [] { CharMsgSendCompassDraw(9, 3, s_knots); }},
    {"game-view map command", [] { CharMsgSendGameViewMap(44, 1); }},
    {"drop bundle: id alone", [] { CharMsgSendDropBundle(); }},
    {"game view 47", [] { CharMsgSendGameView47(47); }},
    {"item command", [] { CharMsgSendItemCommand(48); }},
    {"item command on an agent (agent, item)", [] { CharMsgSendItemAgentCommand(21, 49); }},
    {"weapon set", [] { CharMsgSendWeaponSetSelect(2); }},
    {"world action 1", [] { CharMsgSendWorldAction1(40); }},
    {"guild service with 6 items: 4 go, selection after value",
     [] { CharMsgSendGuildServiceRequest(2, 52, 6, s_items); }},
    {"guild faction", [] { CharMsgSendGuildFactionRequest(1, 2, 3); }},
    {"guild registration: name cut to 31, tag to 5",
     [] { CharMsgSendGuildRegister(54, u"An Overly Long Guild Name For Its Field", u"TAGTAGTAG"); }},
    {"guild tabard", [] { CharMsgSendGuildTabard(56, s_design); }},
    {"world action 2", [] { CharMsgSendWorldAction2(40, 0); }},
    {"dialog choice", [] { CharMsgSendDialogChoice(59); }},
    {"skill placing", [] { CharMsgSendSkillPlacing(60); }},
    {"keyboard movement", [] { CharMsgSendMoveDirection(10.0f, 20.0f, 1, 0.5f, -0.5f, 6); }},
    {"move to a point", [] { CharMsgSendMoveToPoint(-10.0f, 20.5f, 0); }},
    {"world action 3", [] { CharMsgSendWorldAction3(40, 1); }},
    {"facing", [] { CharMsgSendFacing(64, 65); }},
    {"template command on an agent", [] { CharMsgSendAgentTemplate(21, 65); }},
    {"game-view command on an agent", [] { CharMsgSendGameViewAgent(21); }},
    {"map window", [] { CharMsgSendMapWindow(67); }},
    {"game view 68", [] { CharMsgSendGameView68(68); }},
    {"preference bytes (5)", [] { CharMsgSendPrefData(sizeof(s_prefs), s_prefs); }},
    {"own skill of another type", [] { CharMsgSendSkillUse(331, 2, 40, 0); }},
    {"position report", [] { CharMsgSendPositionReport(1.0f, 2.0f, 3); }},
    {"move to a point on the map", [] { CharMsgSendMoveToPointFar(-1.0f, -2.0f, 4); }},
    {"game-view command on a target, 73", [] { CharMsgSendGameViewTarget73(40); }},
    {"vendor transaction without quantity lists: 74",
     [] { CharMsgSendVendorTransact(1, 100, 2, s_items, nullptr, 200, 3, s_items + 2, nullptr); }},
    {"vendor transaction, give list only: 77, receive quantities 1",
     [] { CharMsgSendVendorTransact(1, 100, 2, s_items, s_quantities, 200, 3, s_items + 2, nullptr); }},
    {"vendor transaction, receive list only: 77, give quantities 1",
     [] { CharMsgSendVendorTransact(1, 100, 2, s_items, nullptr, 200, 3, s_items + 2, s_quantities); }},
    {"trade vendor", [] { CharMsgSendTradeVendorCommand(75); }},
    {"vendor trade, flag 7 stored as 1",
     [] { CharMsgSendVendorTrade(2, 7, 100, 1, s_items, 200, 0, nullptr); }},
    {"vendor trade, flag 0", [] { CharMsgSendVendorTrade(2, 0, 100, 0, nullptr, 200, 1, s_items); }},
    {"account name", [] { CharMsgSendAcctName(1, u"Mira Peer"); }},
    {"inventory command", [] { CharMsgSendInventoryCommand(1, 0x202, 3); }},
    {"inventory command on an agent", [] { CharMsgSendInventoryAgentCommand(21, 1, 0x202, 3); }},
    {"world action 5", [] { CharMsgSendWorldAction5(40, 1); }},
    {"game-view command on a target, 82", [] { CharMsgSendGameViewTarget82(40, 82); }},
    {"dialog command", [] { CharMsgSendDialogCommand(83); }},
    {"list command", [] { CharMsgSendListCommand(85); }},
    {"mercenary hero in slot 2", [] { CharMsgSendHeroMercenary(37, 3); }},
    {"equipment visibility", [] { CharMsgSendEquipmentVisibility(1, 0xF); }},
    {"title 88", [] { CharMsgSendTitle88(12); }},
    {"title 89: id alone", [] { CharMsgSendTitle89(); }},
    {"skill capture: id alone", [] { CharMsgSendSkillCapture(); }},
    {"skill capture choice", [] { CharMsgSendSkillCaptureChoice(330); }},
    {"skill on a hot key", [] { CharMsgSendSkillBarSetHotKey(21, 4, 330, 0); }},
    {"skill bar with 10 skills: 8 go", [] { CharMsgSendSkillBarLoad(21, 10, s_skills); }},
    {"swap hot keys", [] { CharMsgSendSkillBarSwapHotKeys(21, 330, 0, 331, 1); }},
    {"move to an empty hot key", [] { CharMsgSendSkillBarMoveToHotKey(21, 330, 0, 7); }},
    {"character creation", [] { CharMsgSendCharCreateCommand(1, 2); }},
    {"vote (name, vote)", [] { CharMsgSendVote(u"Peer Tester", 5); }},
    {"selection", [] { CharMsgSendSelectReport(21, 22); }},
};

// Puts a space before each byte, so the result can follow the byte count directly; no bytes give
// an empty string.
std::string Hex(const std::vector<u8>& bytes) {
    std::string text;
    // Room for the space, two hex digits and the terminating zero.
    char byte[4];
    for (const u8 b : bytes) {
        std::snprintf(byte, sizeof(byte), " %02x", b);
        text += byte;
    }
    return text;
}

void Create(const EventInfo*, const void*) {
    CreateBase();
    StartOnPeer();
}

void End() {
    NetGameClientShutdown();
}

// Flushes and waits in turns until the server has seen at least count messages, or WAIT_MS has
// passed. More than count also returns true, so the caller has to check the exact number.
bool WaitCharMsgs(size_t count) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    for (;;) {
        OnContext([] {
            NetGameClientSetFlushInterval(0);
            NetGameClientFlush();
        });
        if (s_peer->WaitFor([&](const ServerPeerSeen& seen) { return seen.charMsgs.size() >= count; }, 20))
            return true;
        // Checked after the wait, so the server's state is looked at at least once, however late
        // the call is.
        if (std::chrono::steady_clock::now() > end)
            return false;
    }
}

// Sends the cases one at a time, waits for the server, then pairs case, passed record and decoded
// message by index. The pairing holds only if each case passes exactly one record and the order is
// kept, which the checks in the loop confirm before the text is compared.
void Senders() {
    ConnectGame();
    // The length of s_passed before each case. If case 4 passed two records, entry 5 would be 6
    // and the check against its index would fail.
    std::vector<size_t> passedBefore;
    for (const Case& c : s_cases) {
        {
            // This lock ends before the sender is called; held any longer, it would deadlock in
            // the wrapper.
            std::lock_guard<std::mutex> lock(s_passedLock);
            passedBefore.push_back(s_passed.size());
            s_capturing = true;
        }
        // Capturing is switched off right after this, so OnContext has to return only once the
        // sender has run.
        OnContext(c.send);
        std::lock_guard<std::mutex> lock(s_passedLock);
        s_capturing = false;
    }
    CHECK(WaitCharMsgs(s_cases.size()));
    const ServerPeerSeen seen = s_peer->Seen();
    std::vector<Passed> passedAll;
    {
        std::lock_guard<std::mutex> lock(s_passedLock);
        passedAll = s_passed;
    }
    // The wait above accepts surplus messages; this demands the exact count on both sides, which
    // also covers a second record from the last case.
    CHECK(passedAll.size() == s_cases.size() && seen.charMsgs.size() == s_cases.size());
    std::string text;
    // Stops at the shortest of the three lists, so a wrong count cannot lead to a read past an
    // end.
    for (size_t i = 0; i < s_cases.size() && i < passedAll.size() && i < seen.charMsgs.size(); ++i) {
        // One record per sender call, and the server decoded what was passed.
        CHECK(passedBefore[i] == i);
        const Passed& passed = passedAll[i];
        const ServerPeerCharMsg& msg = seen.charMsgs[i];
        // The passed size must equal that of the decoded record, not the number of wire bytes,
        // which is logged separately.
        CHECK(passed.msgId == msg.msgId && passed.bytes == msg.record.size());
        text += std::string("-- ") + s_cases[i].label + "\n";
        // A message without fields logs "no fields", and an empty wire part reads "0 bytes" with
        // nothing after it.
        text += std::to_string(msg.msgId) + ": passed " + std::to_string(passed.bytes) + " bytes | " +
                (msg.fields.empty() ? "no fields" : msg.fields) + " | wire after the id: " +
                std::to_string(msg.wire.size()) + (msg.wire.size() == 1 ? " byte" : " bytes") + Hex(msg.wire) +
                "\n";
    }
    CHECK(GoldenTextMatches("Senders", text));
}

TEST(CharMsgSendPeer, EverySenderReachesTheServer) {
    EXPECT_SCENARIO_CHILD(120, RunOnPeer(Create, Senders, End));
}

// The callers' broken preconditions stop the program before anything is
// sent.
TEST(CharMsgSendDeathTest, CapacitiesOfTheCallers) {
    // Each array has one element more than its limit, so an oversized count still names existing
    // elements and the assertion is what ends the call. The literal 17 used below is past the
    // limit only while CHAR_MAX_TRANSACT_ITEM_COUNT is at most 16.
    const u32 items[CHAR_MAX_TRANSACT_ITEM_COUNT + 1] = {};
    const CharMsgKnot knots[CHARMSG_COMPASS_KNOTS_MAX + 1] = {};
    const u8 bytes[CHARMSG_PREF_DATA_MAX + 1] = {};
    // The second argument is a regular expression matched against the dying process's error
    // output, hence the escaped parentheses. Renaming a variable in the asserted condition breaks
    // the match.
    EXPECT_DEATH(CharMsgSendCompassDraw(1, CHARMSG_COMPASS_KNOTS_MAX + 1, knots),
                 "knotCount <= arrsize\\(message.knotData\\)");
    EXPECT_DEATH(CharMsgSendPrefData(sizeof(bytes), bytes), "bytes <= sizeof\\(message.data\\)");
    EXPECT_DEATH(CharMsgSendVendorTransact(0, 0, 17, items, nullptr, 0, 0, nullptr, nullptr),
                 "giveItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT");
    // The give side is empty here, so its own check passes and the receive check is the one
    // reached.
    EXPECT_DEATH(CharMsgSendVendorTransact(0, 0, 0, nullptr, nullptr, 0, 17, items, bytes),
                 "recvItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT");
    EXPECT_DEATH(CharMsgSendVendorTrade(0, 1, 0, 17, items, 0, 0, nullptr),
                 "giveItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT");
    EXPECT_DEATH(CharMsgSendVendorTrade(0, 1, 0, 0, nullptr, 0, 17, items),
                 "recvItemCount <= CHAR_MAX_TRANSACT_ITEM_COUNT");
}

// Without a game connection a request is dropped, not a crash.
TEST(CharMsgSend, WithoutAConnectionNothingIsSent) {
    {
        std::lock_guard<std::mutex> lock(s_passedLock);
        // Capturing is on although no game was connected, so a record that got as far as
        // MsgConnSend would be listed.
        s_capturing = true;
    }
    CharMsgSendDropBundle();
    CharMsgSendAttribSet(7, 2, s_attribIds, s_attribValues);
    // Taken only after both senders have returned, since the wrapper would need the same lock.
    std::lock_guard<std::mutex> lock(s_passedLock);
    s_capturing = false;
    // Proves that the senders stop before MsgConnSend, rather than that the connection discards
    // the record. It needs a list that no earlier test in the same process has filled.
    EXPECT_TRUE(s_passed.empty());
}

}  // namespace
