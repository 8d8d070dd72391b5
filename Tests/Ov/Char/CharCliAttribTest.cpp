// The attribute store: the player's changes held until the server confirms
// them, the server's values and points, the costs and the shown list that
// follows the professions; the requests the changes send.
#include <gtest/gtest.h>

#include "CharCliUiFormat.h"

#include <string>
#include <vector>

#include "CharCliContext.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "FrUiMsgLog.h"

#include "Base/Rtl/RtlProp.h"
#include "Net/Msg/Msg.h"
#include "TestContext.h"

namespace {

// The requests as they reach the connection: id, agent and the two words after.
std::vector<std::string> s_sent;

}  // namespace

extern "C" void __wrap__Z11MsgConnSendP7MsgConnjPKv(MsgConn*, u32, const void* record) {
    const u32* words = (const u32*)record;
    s_sent.push_back(std::to_string(words[0]) + " {" + std::to_string(words[1]) + ", " + std::to_string(words[2]) +
                     ", " + std::to_string(words[3]) + "}");
}

namespace {

constexpr u32 AGENT = 7;
// Profession 1's attributes are 17 (its primary) to 21, profession 2's 22 to
// 25 with 23 its primary; 26 belongs to no profession.
constexpr u32 WARRIOR = 1, RANGER = 2;

using char_format::AttribMsg;

// The agent's state in one line: points, extra, every shown record and the
// pending changes.
std::string Dump(u32 agent) {
    std::string out = "pts " + std::to_string(CharCliAttribGetPointsAvail(agent)) + " extra " +
                      std::to_string(CharCliAttribGetExtra(agent)) + " |";
    u32 it = 0;
    while (const AttribRecord* r = CharCliAttribEnum(agent, &it)) {
        out += " " + std::to_string(r->id) + ":" + std::to_string(r->baseValue) + "/" + std::to_string(r->value) +
               "-" + std::to_string(r->refundCost) + "+" + std::to_string(r->raiseCost);
    }
    out += " |";
    for (const AttribState& state : CharCliGetContext()->attribStore) {
        if (state.agent != agent)
            continue;
        for (const AttribMod& mod : state.mods)
            out += " " + std::to_string(mod.sequence) + ":" + std::to_string(mod.attrib) + "," +
                   std::to_string(mod.baseDelta) + "," + std::to_string(mod.pointsDelta);
    }
    return out;
}

class CharCliAttribTest : public ::testing::Test {
protected:
    void SetUp() override {
        CharCliContextStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE);
        FakeMissionCliGet() = {};
        FakeNetGameClientGet().gameConn = (MsgConn*)&m_conn;
        static const u32 ids[] = {CHAR_UI_ATTRIB_HIDDEN, CHAR_UI_ATTRIB_POINTS, CHAR_UI_ATTRIB_EXTRA,
                                  CHAR_UI_ATTRIB_RECORD, CHAR_UI_PROFESSION};
        fr_test::UiLogStart(ids, (u32)std::size(ids), AttribMsg);
        s_sent.clear();
    }
    void TearDown() override {
        fr_test::UiLogStop();
        FakeNetGameClientGet().gameConn = nullptr;
        m_props.Stop();
    }

    // An agent with points whose professions are known and whose shown list
    // the server filled.
    void MakeVanguard(u32 points) {
        CharCliOnAttribMsg55(AGENT, points, 0);
        CharCliOnProfession(AGENT, WARRIOR, RANGER, 0);
        fr_test::UiLogTake();
    }

    TestContext m_props;
    u32 m_conn = 0;  // stands for the game connection, which the wrap never reads
};

TEST_F(CharCliAttribTest, RaiseAckAndSetAll) {
    CharCliOnAttribMsg55(AGENT, 10, 3);
    CharCliOnProfession(AGENT, WARRIOR, RANGER, 0);
    CharCliOnAttribMsg59(AGENT, 18, 3, 3);
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{
                                        // In the order of the profession's list.
                                        fr_test::UiLogHead(CHAR_UI_PROFESSION) + " {7, 1, 2}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 20 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 21 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 17 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 19 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 18 0/0 -0 +1}",
                                        // The ranger's primary attribute 23 is not the warrior's.
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 25 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 22 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 24 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 18 3/3 -3 +4}",
                                    }));

    // The raise shows at once and goes out with sequence 0.
    CharCliAttribIncrease(AGENT, 18);
    EXPECT_EQ(fr_test::UiLogTake(),
              (std::vector<std::string>{fr_test::UiLogHead(CHAR_UI_ATTRIB_POINTS) + " {7, 6}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 18 4/4 -4 +5}"}));
    EXPECT_EQ(s_sent, std::vector<std::string>{"15 {7, 0, 18}"});

    // The server's own values come before its acknowledgement; the pending
    // change rides on them until the acknowledgement takes it back.
    CharCliOnAttribMsg56(AGENT, 6);
    CharCliOnAttribMsg59(AGENT, 18, 4, 4);
    EXPECT_EQ(Dump(AGENT), "pts 2 extra 3 | 17:0/0-0+1 18:5/5-5+6 19:0/0-0+1 20:0/0-0+1 21:0/0-0+1 22:0/0-0+1 "
                           "24:0/0-0+1 25:0/0-0+1 | 0:18,1,-4");
    fr_test::UiLogTake();
    CharCliOnAttribMsg54(AGENT, 0);
    EXPECT_EQ(fr_test::UiLogTake(), std::vector<std::string>{fr_test::UiLogHead(CHAR_UI_ATTRIB_POINTS) + " {7, 6}"});
    EXPECT_EQ(Dump(AGENT), "pts 6 extra 3 | 17:0/0-0+1 18:4/4-4+5 19:0/0-0+1 20:0/0-0+1 21:0/0-0+1 22:0/0-0+1 "
                           "24:0/0-0+1 25:0/0-0+1 |");

    // The sequence given back is taken again; a set-all discards the pending
    // change and the acknowledgement that follows it is dropped.
    s_sent.clear();
    CharCliAttribDecrease(AGENT, 18);
    EXPECT_EQ(s_sent, std::vector<std::string>{"14 {7, 0, 18}"});
    EXPECT_EQ(CharCliAttribGetPointsAvail(AGENT), 10);
    fr_test::UiLogTake();
    const u32 words[] = {19, 18, 2, 5, 2, 6};
    CharCliOnAttribMsg58(AGENT, (u32)std::size(words), words);
    CharCliOnAttribMsg54(AGENT, 0);
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_POINTS) + " {7, 6}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 19 2/2 -2 +3}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 18 5/6 -5 +6}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 20 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 21 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 17 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 25 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 22 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 24 0/0 -0 +1}",
                                    }));
    EXPECT_EQ(Dump(AGENT), "pts 6 extra 3 | 17:0/0-0+1 18:5/6-5+6 19:2/2-2+3 20:0/0-0+1 21:0/0-0+1 22:0/0-0+1 "
                           "24:0/0-0+1 25:0/0-0+1 |");
    EXPECT_EQ(CharCliGetContext()->attribStore[0].freeSequences.Count(), 1u);

    // A send-set goes out whole and leaves the store as it is.
    s_sent.clear();
    const u32 ids[] = {17, 18}, values[] = {1, 2};
    CharCliAttribSendSet(AGENT, 2, ids, values);
    EXPECT_EQ(s_sent, std::vector<std::string>{"16 {7, 2, 17}"});
    EXPECT_EQ(CharCliAttribGetRecord(AGENT, 17)->baseValue, 0);
}

TEST_F(CharCliAttribTest, PointsBelowThePendingCostsClampThem) {
    MakeVanguard(7);
    CharCliOnAttribMsg59(AGENT, 17, 2, 2);
    CharCliAttribIncrease(AGENT, 17);  // costs 3
    CharCliAttribIncrease(AGENT, 17);  // costs 4: exactly the points left
    EXPECT_EQ(CharCliAttribGetPointsAvail(AGENT), 0);
    CharCliAttribIncrease(AGENT, 17);  // nothing left for 5
    EXPECT_EQ(s_sent, (std::vector<std::string>{"15 {7, 0, 17}", "15 {7, 1, 17}"}));
    fr_test::UiLogTake();

    // 5 points cannot pay 3 + 4: the second change is cut to 2 and the shown
    // points stay at 0. The UI hears the server's number.
    CharCliOnAttribMsg56(AGENT, 5);
    EXPECT_EQ(fr_test::UiLogTake(), std::vector<std::string>{fr_test::UiLogHead(CHAR_UI_ATTRIB_POINTS) + " {7, 5}"});
    EXPECT_EQ(Dump(AGENT).substr(0, 6), "pts 0 ");
    EXPECT_NE(Dump(AGENT).find("| 0:17,1,-3 1:17,1,-2"), std::string::npos);

    // Taking both back returns exactly what was kept.
    CharCliOnAttribMsg54(AGENT, 0);
    CharCliOnAttribMsg54(AGENT, 1);
    EXPECT_EQ(CharCliAttribGetPointsAvail(AGENT), 5);
    EXPECT_EQ(CharCliAttribGetRecord(AGENT, 17)->baseValue, 2);
}

TEST_F(CharCliAttribTest, CostsAndLimitsOfOneRank) {
    MakeVanguard(200);
    const struct {
        u32 attrib, rank;
        i32 refund, raise;
    } cases[] = {
        {18, 0, 0, 1},    // lowering rank 0 is impossible
        {18, 1, 1, 2},    {18, 8, 9, 11}, {18, 11, 16, 20},
        {18, 12, 20, -1},  // the top rank
        {17, 3, 3, 4},    // the warrior's own primary attribute
        {23, 3, 3, -1},   // the ranger's primary: only a primary ranger raises it
        {29, 3, 3, -1},   // a profession the agent does not have
        {26, 3, 3, -1},   // no profession
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.attrib) + " at " + std::to_string(c.rank));
        CharCliOnAttribMsg59(AGENT, c.attrib, c.rank, c.rank);
        const AttribRecord* record = CharCliAttribGetRecord(AGENT, c.attrib);
        EXPECT_EQ(record->refundCost, c.refund);
        EXPECT_EQ(record->raiseCost, c.raise);
    }

    // Lowering rank 8 refunds 9, rank 1 refunds 1; rank 0 stays.
    CharCliOnAttribMsg59(AGENT, 18, 8, 8);
    CharCliOnAttribMsg59(AGENT, 19, 1, 1);
    s_sent.clear();
    CharCliAttribDecrease(AGENT, 18);
    CharCliAttribDecrease(AGENT, 19);
    CharCliAttribDecrease(AGENT, 19);
    EXPECT_EQ(CharCliAttribGetPointsAvail(AGENT), 210);
    EXPECT_EQ(s_sent.size(), 2u);

    // A raise the server already counted cannot carry the rank past 12.
    CharCliOnAttribMsg59(AGENT, 20, 11, 11);
    CharCliAttribIncrease(AGENT, 20);
    CharCliOnAttribMsg59(AGENT, 20, 12, 12);
    EXPECT_EQ(CharCliAttribGetRecord(AGENT, 20)->baseValue, 12);
    for (u32 sequence : {0u, 1u, 2u})
        CharCliOnAttribMsg54(AGENT, sequence);
    EXPECT_EQ(CharCliGetContext()->attribStore[0].mods.Count(), 0u);
    EXPECT_EQ(CharCliAttribGetRecord(AGENT, 20)->baseValue, 12);
    EXPECT_EQ(CharCliAttribGetRecord(AGENT, 20)->raiseCost, -1);
}

TEST_F(CharCliAttribTest, ShownListFollowsProfessionsAndChapters) {
    // Professions never reported: the refresh skips profession 11 and hides
    // an unset attribute.
    CharCliOnAttribMsg55(AGENT, 0, 0);
    CharCliOnAttribMsg59(AGENT, 18, 0, 0);
    CharCliOnAttribMsg59(AGENT, 19, 1, 1);
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 18 0/0 -0 +-1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_HIDDEN) + " {7, 18}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 19 1/1 -1 +-1}",
                                    }));

    // The controlled character sees only the chapters open to the account:
    // profession 7 comes with chapter 2.
    ChCliChar controlled(AGENT, CHAR_CLASS_PLAYER_BASE);
    controlled.m_agent = AGENT;
    CharCliGetContext()->playerControlledChar = &controlled;
    FakeMissionCliGet().pveChapterMask = 0x1;
    CharCliOnProfession(AGENT, 7, WARRIOR, 0);
    // Records already shown keep their costs until the server's next value.
    EXPECT_EQ(Dump(AGENT), "pts 0 extra 0 | 18:0/0-0+1 19:1/1-1+-1 20:0/0-0+1 21:0/0-0+1 |");

    // As a PvP character it follows the PvP mask; a profession change hides
    // the unset attributes of the old one and keeps a set one.
    fr_test::UiLogTake();
    CharCliOnProfession(AGENT, 7, 0, CHAR_PROFESSION_FLAG_PVP);
    EXPECT_EQ(Dump(AGENT), "pts 0 extra 0 | 19:1/1-1+-1 29:0/0-0+1 30:0/0-0+1 31:0/0-0+1 35:0/0-0+1 |");
    EXPECT_EQ(fr_test::UiLogTake(), (std::vector<std::string>{
                                        fr_test::UiLogHead(CHAR_UI_PROFESSION) + " {7, 7, 0}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_HIDDEN) + " {7, 21}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_HIDDEN) + " {7, 20}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_HIDDEN) + " {7, 18}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 31 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 35 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 29 0/0 -0 +1}",
                                        fr_test::UiLogHead(CHAR_UI_ATTRIB_RECORD) + " {7, 30 0/0 -0 +1}",
                                    }));
    CharCliGetContext()->playerControlledChar = nullptr;

    // A profession message for an agent without attributes only stores it,
    // and tells the agent's view, which the windows that name it read.
    CharCliOnProfession(AGENT + 1, WARRIOR, RANGER, 0);
    EXPECT_EQ(CharCliProfessionGetPrimary(AGENT + 1), WARRIOR);
    u32 primary = 0, secondary = 0;
    AvCharGetProfessions(AGENT + 1, &primary, &secondary);
    EXPECT_EQ((std::vector<u32>{primary, secondary}), (std::vector<u32>{WARRIOR, RANGER}));
}

TEST_F(CharCliAttribTest, BrokenServerMessagesAreDropped) {
    MakeVanguard(10);
    CharCliOnAttribMsg59(AGENT, 18, 3, 3);
    CharCliAttribIncrease(AGENT, 18);
    fr_test::UiLogTake();
    const std::string before = Dump(AGENT);
    static const u32 badId[] = {18, 51, 4, 4, 4, 4};
    static const u32 badRank[] = {18, 19, 4, 13, 4, 13};
    const struct {
        const char* label;
        void (*send)();
    } cases[] = {
        {"second creation", [] { CharCliOnAttribMsg55(AGENT, 50, 50); }},
        {"ack not the oldest", [] { CharCliOnAttribMsg54(AGENT, 5); }},
        {"attribute 51", [] { CharCliOnAttribMsg59(AGENT, 51, 1, 1); }},
        {"rank 13", [] { CharCliOnAttribMsg59(AGENT, 18, 13, 13); }},
        {"set-all with attribute 51", [] { CharCliOnAttribMsg58(AGENT, 6, badId); }},
        {"set-all with rank 13", [] { CharCliOnAttribMsg58(AGENT, 6, badRank); }},
        {"points of an unknown agent", [] { CharCliOnAttribMsg56(AGENT + 1, 5); }},
        {"extra of an unknown agent", [] { CharCliOnAttribMsg57(AGENT + 1, 5); }},
        {"value of an unknown agent", [] { CharCliOnAttribMsg59(AGENT + 1, 18, 1, 1); }},
        {"ack of an unknown agent", [] { CharCliOnAttribMsg54(AGENT + 1, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.send();
        EXPECT_EQ(Dump(AGENT), before);
        EXPECT_TRUE(fr_test::UiLogTake().empty());
        EXPECT_FALSE(CharCliAttribHasState(AGENT + 1));
    }

    // Four words set one attribute; the last word is not used.
    const u32 four[] = {20, 2, 2, 99};
    CharCliOnAttribMsg58(AGENT, 4, four);
    EXPECT_EQ(CharCliAttribGetRecord(AGENT, 20)->value, 2);

    CharCliOnAttribMsg57(AGENT, 9);
    CharCliAttribRemove(AGENT);
    EXPECT_FALSE(CharCliAttribHasState(AGENT));
}

TEST_F(CharCliAttribTest, StatesStaySortedByAgent) {
    for (u32 agent : {30u, 10u, 20u})
        CharCliOnAttribMsg55(agent, agent, 0);
    CharCliAttribRemove(20);
    CharCliOnAttribMsg55(5, 5, 0);
    std::vector<u32> agents;
    for (const AttribState& state : CharCliGetContext()->attribStore)
        agents.push_back(state.agent);
    EXPECT_EQ(agents, (std::vector<u32>{5, 10, 30}));
    EXPECT_EQ(CharCliAttribGetPointsAvail(30), 30);

    // A map change forgets every state.
    CharCliReset();
    EXPECT_FALSE(CharCliAttribHasState(10));
}

using CharCliAttribDeathTest = CharCliAttribTest;

TEST_F(CharCliAttribDeathTest, PlayerChangesNeedAState) {
    EXPECT_DEATH(CharCliAttribIncrease(AGENT, 18), "attribState");
    CharCliOnAttribMsg55(AGENT, 0, 0);
    EXPECT_DEATH(CharCliAttribDecrease(AGENT, 51), "attrib < arrsize");
}

}  // namespace
