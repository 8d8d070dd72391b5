// The character client's receiving table: every id of the game-server range
// has its handler, and the handlers that rearrange a decoded record hand each
// field to the right argument. Records are built in their decoded form and
// given to the handlers directly; the decoder has tests of its own.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "CharCliAttrib.h"
#include "CharCliContext.h"
#include "CharCliHero.h"
#include "CharCliPlayer.h"

#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeAgent.h"
#include "Fakes/FakeMissionCli.h"
#include "Net/Msg/Msg.h"
#include "Net/Msg/MsgTestPipe.h"
#include "Ov/Char/Char.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Char/Cli/CharCliMsg.h"
#include "TestContext.h"

namespace {

std::string Format(u32 msgId, const void* msg) {
    const std::string head = fr_test::UiLogHead(msgId);
    if (msgId == UI_MSG_CHAR_COMPASS_LIST) {
        const auto* list = static_cast<const CharCompassListMsg*>(msg);
        std::string text = head + " kind " + std::to_string(list->kind) + " value " + std::to_string(list->value);
        for (u32 i = 0; i < 2 * list->count; ++i)
            text += " " + std::to_string(list->knots[i]);
        return text;
    }
    const auto* offers = static_cast<const HeroOffersMsg*>(msg);
    std::string text = head + " value " + std::to_string(offers->value);
    for (u32 i = 0; i < offers->count; ++i) {
        const HeroData& offer = offers->offers[i];
        text += " {" + std::to_string(offer.hero) + " level " + std::to_string(offer.level) + " values";
        for (u32 value : offer.values)
            text += " " + std::to_string(value);
        text += " flags " + std::to_string(offer.flags) + "}";
    }
    return text;
}

std::vector<std::string>& LogLines() {
    static std::vector<std::string> s_lines;
    return s_lines;
}

void OnLog(int, const wchar* text) {
    LogLines().push_back(fr_test::Narrow(text));
}

class CharCliMsgDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        CharCliContextStaticInit();
        PrefInitialize();  // the preference data and the deck mode reach the preferences
        FakeAgentGet() = {};
        FakeAgentViewGet() = {};
        FakeMissionCliGet() = {};
        m_props.Start(0);
        m_context = CharCliGetContext();
        TimeContextSet(1, 1000);  // the thread's clock, stepped
        static const u32 s_ids[] = {UI_MSG_CHAR_COMPASS_LIST, UI_MSG_CHAR_HERO_OFFERS};
        fr_test::UiLogStart(s_ids, 2, Format);
        LogThrottleFlush();
        LogLines().clear();
        LogAddHandler(OnLog);
        FakeCalls().clear();
    }
    void TearDown() override {
        LogRemoveHandler(OnLog);
        fr_test::UiLogStop();
        m_props.Stop();
    }

    static u32 Dispatch(const MsgTestRecord& record) {
        std::vector<u32> words(MSG_MAX_BUFFER_SIZE / 4, 0);
        std::memcpy(words.data(), record.bytes.data(), record.bytes.size());
        return g_charCliMsgHandlers[words[0] - CHARCLI_MSG_RECV_FIRST](words.data(), nullptr);
    }
    static MsgTestRecord Record(u32 id) { return std::move(MsgTestRecord().Dword(id)); }
    static MsgTestRecord& Float(MsgTestRecord& record, float f) { return record.Dword(std::bit_cast<u32>(f)); }
    // A word array field of room elements holding the words.
    static MsgTestRecord& Array(MsgTestRecord& record, const std::vector<u32>& words, u32 room) {
        record.Dword(u32(words.size()));
        for (u32 word : words)
            record.Dword(word);
        return record.Zeros(4 * (room - u32(words.size())));
    }

    TestContext m_props;
    CharCliContext* m_context = nullptr;
};

TEST_F(CharCliMsgDispatch, EveryIdOfTheRangeHasItsHandlerAndTakesAnEmptyRecord) {
    for (u32 id = CHARCLI_MSG_RECV_FIRST; id <= CHARCLI_MSG_RECV_LAST; ++id) {
        const MsgHandler handler = g_charCliMsgHandlers[id - CHARCLI_MSG_RECV_FIRST];
        const bool row = id != 79 && id != 85 && id != 127;
        EXPECT_EQ(handler != MsgRecvNotHandled, row) << "id " << id;
        if (row) {
            EXPECT_EQ(Dispatch(Record(id)), 1u) << "id " << id;
        }
    }
}

TEST_F(CharCliMsgDispatch, AgentEventsAndFloatsTakeKindThenAgent) {
    // An event: kind, agent, value; the sourced one adds the source before the value.
    MsgTestRecord event = Record(CHARCLI_RECV_AGENT_EVENT);
    Dispatch(event.Dword(23).Dword(7).Dword(77));
    EXPECT_EQ(m_context->pendingEffect[0], 77u);
    MsgTestRecord sourced = Record(CHARCLI_RECV_AGENT_EVENT_SOURCED);
    Dispatch(sourced.Dword(20).Dword(7).Dword(9).Dword(5));
    MsgTestRecord fraction = Record(CHARCLI_RECV_AGENT_FLOAT);
    Dispatch(Float(fraction.Dword(17).Dword(7), 0.5f));
    MsgTestRecord valued = Record(CHARCLI_RECV_AGENT_FLOAT_VALUED);
    Dispatch(Float(valued.Dword(18).Dword(7).Dword(3), 0.25f));
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"AvShow 7 event 20 9 5", "AvShow 7 float value 1 f0.5",
                                                     "AvShow 7 float value 2 3 f0.25"}));
}

TEST_F(CharCliMsgDispatch, AttributeListSplitsIntoThreeRunsAndDropsTheRest) {
    MsgTestRecord create = Record(CHARCLI_RECV_ATTRIB_CREATE);
    Dispatch(create.Dword(7).Dword(30).Dword(0));
    // Four words: one attribute (id 3, rank 2, value 4) and a word too many.
    MsgTestRecord all = Record(CHARCLI_RECV_ATTRIB_SET_ALL);
    Dispatch(Array(all.Dword(7), {3, 2, 4, 99}, 48));
    const AttribRecord* record = CharCliAttribGetRecord(7, 3);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->baseValue, 2);
    EXPECT_EQ(record->value, 4);
}

TEST_F(CharCliMsgDispatch, NpcAndPlayerBlocksAreBuiltFromTheirFields) {
    MsgTestRecord npc = Record(CHARCLI_RECV_NPC_DEFINE);
    Dispatch(npc.Dword(4).Dword(10).Dword(11).Dword(12).Dword(13).Dword(14).Dword(15).Dword(16).Str(u"Imp", 8));
    const NpcClass* npcClass = CharCliDirectFind(&m_context->npcClasses, 4);
    ASSERT_NE(npcClass, nullptr);
    // The first byte is word 5; the class keeps no word 7.
    EXPECT_EQ(std::vector<u32>(npcClass->words, npcClass->words + 8),
              (std::vector<u32>{10, 11, 12, 13, 14, 15, 0, 0}));

    // The model list may fill its eight words.
    MsgTestRecord models = Record(CHARCLI_RECV_NPC_MODELS);
    Dispatch(Array(models.Dword(4), {1, 2, 3, 4, 5, 6, 7, 8}, 8));
    EXPECT_EQ(npcClass->modelFiles.Count(), 8u);

    // Player: appearance, a byte, two words; the block keeps the first three
    // and the appearance's slot 3.
    const u32 appearance = CharDataAppearancePack(3, 5) | CharDataAppearancePack(0, 1);
    MsgTestRecord join = Record(CHARCLI_RECV_PLAYER_JOIN);
    Dispatch(join.Dword(2).Dword(6).Dword(appearance).Dword(9).Dword(41).Dword(42).Str(u"Mira", 32));
    const u32* data = CharCliPlayerGetData(2);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<u32>(data, data + 8), (std::vector<u32>{0, 0, 0, appearance, 41, 5, 9, 0}));
    EXPECT_EQ(CharCliPlayerGetAgent(2), 6u);
}

TEST_F(CharCliMsgDispatch, HeroRecordsAndOffers) {
    // The full hero record: no skills; five parts, five colours, a word not used, the name.
    MsgTestRecord data = Record(CHARCLI_RECV_HERO_DATA_FULL);
    data.Dword(3).Dword(12).Dword(1).Dword(2).Dword(3).Dword(4).Dword(0).Dword(1);
    for (u32 word = 21; word <= 31; ++word)
        data.Dword(word);
    Dispatch(data.Str(u"Koss", 32));
    const HeroData* hero = CharCliHeroFindData(3);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->level, 12u);
    EXPECT_EQ(std::vector<u32>(hero->values, hero->values + 4), (std::vector<u32>{1, 2, 3, 4}));
    EXPECT_EQ(hero->parts[0], 21u);
    EXPECT_EQ(hero->colours[4], 30u);
    EXPECT_EQ(std::u16string(hero->name), u"Koss");

    // Each item of the offers becomes an offer at level 20.
    MsgTestRecord offers = Record(CHARCLI_RECV_HERO_OFFERS);
    offers.Dword(9).Dword(2);
    offers.Dword(5).Dword(1).Dword(6).Dword(7).Dword(1);
    offers.Dword(8).Dword(0).Dword(0).Dword(0).Dword(0);
    Dispatch(offers);
    EXPECT_EQ(fr_test::UiLogTake(),
              (std::vector<std::string>{fr_test::UiLogHead(UI_MSG_CHAR_HERO_OFFERS) +
                                        " value 9 {5 level 20 values 1 0 6 7 flags 2} {8 level 20 values 0 0 0 0 "
                                        "flags 0}"}));
}

TEST_F(CharCliMsgDispatch, CompassKnotsAreSignedHalves) {
    MsgTestRecord list = Record(CHARCLI_RECV_COMPASS_LIST);
    Dispatch(Array(list.Dword(2).Dword(8), {0xFFFF0001u, 0x7FFF8000u}, 16));
    EXPECT_EQ(fr_test::UiLogTake(),
              (std::vector<std::string>{fr_test::UiLogHead(UI_MSG_CHAR_COMPASS_LIST) +
                                        " kind 2 value 8 1 -1 -32768 32767"}));
}

TEST_F(CharCliMsgDispatch, SkillBarNeedsACopyForEverySkill) {
    MsgTestRecord uneven = Record(CHARCLI_RECV_SKILL_BAR);
    Array(Array(uneven.Dword(7), {10, 11}, 8), {0}, 8).Dword(0);
    Dispatch(uneven);
    EXPECT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LogLines()[0].find("skill bar of agent 7 with 2 skills and 1 copies dropped"), std::string::npos);
}

}  // namespace
