// The gadget client driven by its messages in decoded form: the gadget
// table, the records of gadget agents and the view calls they make, the
// dialog text, and the map's props.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fakes/FakeAgent.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "FrUiMsgLog.h"
#include "MsgClientTestKit.h"
#include "Ov/Char/Char.h"
#include "Ov/Gadget/GadgetCli.h"
#include "Ov/Gadget/GadgetMsgTable.h"
#include "TestContext.h"

namespace {

using namespace msg_test;

constexpr u32 NAME_CHARS = 32;
constexpr u32 TEXT_CHARS = 122;
constexpr u32 TEAM = 0x52454431;

// A string field at its full size in the record's words.
void PutText(Words* words, const std::u16string& text, u32 chars) {
    std::vector<char16_t> field(chars, 0);
    std::copy(text.begin(), text.begin() + std::min<size_t>(text.size(), chars - 1), field.begin());
    for (u32 i = 0; i < chars; i += 2)
        words->push_back(u32(field[i]) | u32(field[i + 1]) << 16);
}

// Long texts by their length.
std::string FormatUi(u32 msgId, const void* msg) {
    const auto* m = static_cast<const GadgetTextMsg*>(msg);
    std::string text = "null";
    if (m->text) {
        const size_t length = std::char_traits<char16_t>::length(m->text);
        text = length > 64 ? std::to_string(length) + " characters" : "\"" + fr_test::Narrow(m->text) + "\"";
    }
    return fr_test::UiLogHead(msgId) + " {" + std::to_string(m->zero) + ", " + std::to_string(m->agent) + ", " +
           text + "}";
}

class GadgetCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeAgentGet() = {};
        FakeAgentViewGet() = {};
        FakeMapGet() = {};
        FakeMapGet().created = 1;
        FakeMissionCliGet() = {};
        FakeCalls().clear();
        m_props.Start(PROP_FLAG_INTERACTIVE);
        static const u32 ids[] = {GADGET_UI_AGENT_TEXT, UI_MSG_CHAR_DIALOG_OPEN};
        fr_test::UiLogStart(ids, 2, FormatUi);
        LogThrottleFlush();
        ErrorLines().clear();
        LogAddHandler(OnLog);
        // The slot's first use registers both gadget kinds.
        GadgetEntry entry;
        EXPECT_FALSE(GadgetCliGetGadget(0, &entry));
        EXPECT_EQ((Lines{"AgentRegisterDef 2", "AgentRegisterDef 3"}), TakeCalls());
    }
    void TearDown() override {
        // The records go with their agents.
        for (const FakeAgentRec& rec : std::vector<FakeAgentRec>(FakeAgentGet().agents))
            if (rec.notify)
                FakeAgentDestroy(rec.id);
        LogRemoveHandler(OnLog);
        fr_test::UiLogStop();
        m_props.Stop();
        FakeAgentGet() = {};
    }

    static u32 Dispatch(const Words& fields) {
        Words words(MSG_MAX_BUFFER_SIZE / 4, 0);
        std::copy(fields.begin(), fields.end(), words.begin());
        return g_gadgetMsgHandlers[words[0] - GADGET_MSG_RECV_FIRST](words.data(), nullptr);
    }
    static void SetGadget(u32 index, u32 model, u32 flags, u32 scale, const std::u16string& name = u"") {
        Words words = {GADGET_MSG_GADGET_SET, index, model, flags, scale};
        PutText(&words, name, NAME_CHARS);
        EXPECT_EQ(1u, Dispatch(words));
    }
    static void Text(u32 id, const std::u16string& text, Words before = {}, const Words& after = {}) {
        Words words = {id};
        words.insert(words.end(), before.begin(), before.end());
        PutText(&words, text, id == GADGET_MSG_SET_NAME ? NAME_CHARS : TEXT_CHARS);
        words.insert(words.end(), after.begin(), after.end());
        EXPECT_EQ(1u, Dispatch(words));
    }
    // A gadget agent of the table's index, made by the simulation.
    static void AddGadget(u32 agent, u32 index) {
        FakeAgentRec rec;
        rec.id = agent;
        rec.definition = OV_AGENTDEF_GADGET;
        FakeAgentCreate(rec, index);
    }
    static Lines TakeCalls() {
        Lines lines;
        lines.swap(FakeCalls());
        return lines;
    }
    static Lines TakeUi() { return fr_test::UiLogTake(); }

    TestContext m_props;
};

TEST_F(GadgetCliTest, TableEntriesGrowAndTheNoViewMessageReplacesTheFlags) {
    SetGadget(2, 5000, 0x6, 250, u"Chest");
    GadgetEntry entry;
    ASSERT_TRUE(GadgetCliGetGadget(2, &entry));
    EXPECT_EQ(5000u, entry.modelFileId);
    EXPECT_EQ(0x6u, entry.flags);
    EXPECT_EQ(250u, entry.scalePercent);
    EXPECT_EQ(u"Chest", std::u16string(entry.name));
    // The entries before it exist, zero.
    ASSERT_TRUE(GadgetCliGetGadget(0, &entry));
    EXPECT_EQ(0u, entry.modelFileId);
    EXPECT_EQ(nullptr, entry.name);
    EXPECT_FALSE(GadgetCliGetGadget(3, &entry));

    // A later entry keeps the earlier ones; an empty name keeps the old one.
    SetGadget(40, 6000, 0x2, 100);
    SetGadget(2, 5001, 0x6, 100);
    ASSERT_TRUE(GadgetCliGetGadget(2, &entry));
    EXPECT_EQ(5001u, entry.modelFileId);
    EXPECT_EQ(u"Chest", std::u16string(entry.name));

    EXPECT_EQ(1u, Dispatch({GADGET_MSG_GADGET_NO_VIEW, 2}));
    ASSERT_TRUE(GadgetCliGetGadget(2, &entry));
    EXPECT_EQ(GADGET_FLAG_NO_VIEW, entry.flags);
    EXPECT_TRUE(TakeErrorLines().empty());

    // An index at the table's limit is dropped; the one below it is taken.
    SetGadget(GADGET_TABLE_MAX, 1, 0, 100);
    EXPECT_EQ(1u, Dispatch({GADGET_MSG_GADGET_NO_VIEW, 0xFFFFFFFF}));
    EXPECT_EQ(2u, TakeErrorLines().size());
    EXPECT_FALSE(GadgetCliGetGadget(GADGET_TABLE_MAX, &entry));
    SetGadget(GADGET_TABLE_MAX - 1, 1, 0, 100);
    EXPECT_TRUE(GadgetCliGetGadget(GADGET_TABLE_MAX - 1, &entry));
}

TEST_F(GadgetCliTest, AgentsGetAViewUnlessTheirEntrySaysNone) {
    SetGadget(0, 5000, 0x6, 100, u"Lever");
    SetGadget(1, 5001, GADGET_FLAG_NO_VIEW, 100);
    TakeCalls();
    AddGadget(10, 0);
    AddGadget(11, 1);
    // An index past the table: a record without a view, logged.
    AddGadget(12, 9);
    EXPECT_EQ((Lines{"AvGadgetCreate 10 0"}), TakeCalls());
    EXPECT_EQ(1u, TakeErrorLines().size());

    // The state reaches the view; bit 5 reaches the views even without one.
    const struct {
        u32 agent;
        u32 state;
        Lines calls;
    } cases[] = {
        {10, 0x21, {"AvGadgetActivate 10 0x21", "AvGadgetSetUntargetable 10 1"}},
        {10, 0x20, {"AvGadgetDeactivate 10 0x20"}},
        {10, 0x0, {"AvGadgetDeactivate 10 0x0", "AvGadgetSetUntargetable 10 0"}},
        {11, 0x21, {"AvGadgetSetUntargetable 11 1"}},
        {12, 0x1, {}},
        {99, 0x21, {}},  // no such agent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.agent);
        Dispatch({GADGET_MSG_SET_STATE, c.agent, c.state});
        EXPECT_EQ(c.calls, TakeCalls());
        EXPECT_EQ(c.agent == 99 ? 0 : c.state, GadgetCliGetState(c.agent));
    }

    // Colour and launch only for a gadget with a view; launching clears bit 0.
    Dispatch({GADGET_MSG_SET_STATE, 10, 0x3});
    TakeCalls();
    Dispatch({GADGET_MSG_SET_COLOR, 10, 4});
    Dispatch({GADGET_MSG_SET_COLOR, 11, 4});
    Dispatch({GADGET_MSG_LAUNCH, 10});
    Dispatch({GADGET_MSG_LAUNCH, 11});
    EXPECT_EQ((Lines{"AvGadgetSetColor 10 4", "AvGadgetLaunch 10"}), TakeCalls());
    EXPECT_EQ(0x2u, GadgetCliGetState(10));

    FakeAgentDestroy(10);
    FakeAgentDestroy(11);
    EXPECT_EQ((Lines{"AvGadgetDestroy 10"}), TakeCalls());
}

TEST_F(GadgetCliTest, NamesTeamsAndOtherAgents) {
    SetGadget(0, 5000, 0x6, 100, u"Lever");
    AddGadget(10, 0);
    AddGadget(11, 0);
    FakeAgentRec npc;
    npc.id = 20;
    FakeAgentGet().agents.push_back(npc);
    TakeCalls();

    EXPECT_EQ(u"Lever", std::u16string(GadgetCliAgentGetName(10)));
    Text(GADGET_MSG_SET_NAME, u"Old lever", {10});
    Text(GADGET_MSG_SET_NAME, u"", {11});
    Text(GADGET_MSG_SET_NAME, u"Nobody", {20});
    EXPECT_EQ(u"Old lever", std::u16string(GadgetCliAgentGetName(10)));
    EXPECT_EQ(u"Lever", std::u16string(GadgetCliAgentGetName(11)));
    EXPECT_EQ(nullptr, GadgetCliAgentGetName(20));

    // A team the mission client does not know is dropped with a log line.
    FakeMissionCliGet().teams[TEAM] = {7};
    Dispatch({GADGET_MSG_SET_TEAM, 10, TEAM});
    Dispatch({GADGET_MSG_SET_TEAM, 10, TEAM + 1});
    Dispatch({GADGET_MSG_SET_TEAM, 20, TEAM});
    Dispatch({GADGET_MSG_SET_STATE, 20, 0x21});
    EXPECT_EQ((Lines{"AvGadgetSetTeam 10 0x52454431"}), TakeCalls());
    EXPECT_EQ(1u, TakeErrorLines().size());
}

TEST_F(GadgetCliTest, DialogTextGathersUntilItIsShown) {
    Text(GADGET_MSG_TEXT_APPEND, u"ab");
    Text(GADGET_MSG_TEXT_APPEND, u"cd");
    Text(GADGET_MSG_TEXT_APPEND, u"ef");
    Dispatch({GADGET_MSG_DIALOG_SHOW, 10});
    // Without text the dialog gets none.
    Dispatch({GADGET_MSG_DIALOG_SHOW, 11});
    EXPECT_EQ((Lines{fr_test::UiLogHead(UI_MSG_CHAR_DIALOG_OPEN) + " {0, 10, \"abcdef\"}",
                     fr_test::UiLogHead(UI_MSG_CHAR_DIALOG_OPEN) + " {0, 11, null}"}),
              TakeUi());

    // The buffer stops at its cap, logged.
    const std::u16string line(TEXT_CHARS - 1, u'x');
    for (u32 i = 0; i < GADGET_TEXT_MAX / line.size() + 2; ++i)
        Text(GADGET_MSG_TEXT_APPEND, line);
    EXPECT_FALSE(TakeErrorLines().empty());
    Dispatch({GADGET_MSG_DIALOG_SHOW, 10});
    EXPECT_EQ(Lines{fr_test::UiLogHead(UI_MSG_CHAR_DIALOG_OPEN) + " {0, 10, 4096 characters}"}, TakeUi());

    // The line of an agent and the dialog option pass through.
    Text(GADGET_MSG_AGENT_TEXT, u"Hello", {10});
    Text(GADGET_MSG_DIALOG_OPTION, u"Open", {2}, {0x12345, 0x1FFFF});
    EXPECT_EQ(Lines{fr_test::UiLogHead(GADGET_UI_AGENT_TEXT) + " {0, 10, \"Hello\"}"}, TakeUi());
    EXPECT_EQ((Lines{"CharCliPostDialogOption 2 Open 74565 65535"}), TakeCalls());
}

TEST_F(GadgetCliTest, PropAnimationsColoursAndBlockers) {
    const struct {
        Words message;
        Lines calls;
    } cases[] = {
        // Bits 0 and 1 of the flags give play flags 3 and 4.
        {{GADGET_MSG_PROP_ANIMATE, 4, 1, 3}, {"MapPropPlaySequence 4 0x35e6ae29 7"}},
        {{GADGET_MSG_PROP_ANIMATE, 4, 25, 0}, {"MapPropPlaySequence 4 0x4312f307 0"}},
        {{GADGET_MSG_PROP_ANIMATE, 4, 2, 1}, {"MapPropPlaySequence 4 0x3d1f8a72 3"}},
        {{GADGET_MSG_PROP_ANIMATE, 4, 2, 2}, {"MapPropPlaySequence 4 0x3d1f8a72 4"}},
        {{GADGET_MSG_PROP_ANIMATE, 4, 26, 3}, {}},  // no such animation: dropped
        {{GADGET_MSG_PROP_COLOR, 4, 0}, {"MapPropResetTexture 4 1", "MapPropResetTexture 4 2"}},
        {{GADGET_MSG_PROP_BLOCKERS, 4, 0x4, 0x6},
         {"MapSetPropMapEnabled 4 1 0", "MapSetSightPlacementState 4 1", "MapSetPropMapEnabled 4 2 1",
          "MapSetSightPlacementState 4 2"}},
        {{GADGET_MSG_PROP_BLOCKERS, 4, 0xFF, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message[2]);
        EXPECT_EQ(1u, Dispatch(c.message));
        EXPECT_EQ(c.calls, TakeCalls());
    }
    EXPECT_EQ(1u, TakeErrorLines().size());
    Dispatch({GADGET_MSG_PROP_COLOR, 4, 3});
    const Lines calls = TakeCalls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(0u, calls[0].rfind("MapPropSetColorAdjust 4 ", 0));

    // Without a map the props' messages are dropped with a log line.
    FakeMapGet().created = 0;
    Dispatch({GADGET_MSG_PROP_ANIMATE, 4, 1, 3});
    Dispatch({GADGET_MSG_PROP_BLOCKERS, 4, 1, 1});
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(2u, TakeErrorLines().size());
}

}  // namespace
