// Heroes from the server's messages, with their UI messages and log lines,
// and the player's hero commands as they reach the connection.
#include "CharCliEffectsFixture.h"
#include "CharCliPlayer.h"

#include <cstring>

#include "Engine/Frame/FrUiMsgLog.h"
#include "Fakes/FakeComposite.h"
#include "Fakes/FakeItemCli.h"
#include "Net/Msg/Msg.h"
#include "Ov/Char/Private/CharCliHero.h"
#include "Ov/Const/Const.h"
#include "Ov/Char/Char.h"

// Stands in for MsgConnSend through the linker's symbol wrapping, so requests land in Sent() and
// no connection is needed. The tests play the server by calling the CharCliOn handlers, then
// compare the UI lines, the error lines and the stored hero records. Hero data is looked up by
// hero number and active heroes by agent number, and many cases turn on the difference between the
// two. The name must match the function's mangled signature, or the wrapping no longer takes hold.
extern "C" void __wrap__Z11MsgConnSendP7MsgConnjPKv(MsgConn* conn, u32 bytes, const void* record) {
    const u32* words = (const u32*)record;
    // The byte count can carry the MSGCONN_NEW_BATCH flag, which is masked off before dividing. A
    // 12-byte record gives three words, the first being the message number.
    charcli_test::Sent().emplace_back(words, words + (bytes & ~MSGCONN_NEW_BATCH) / sizeof(u32));
}

namespace {

using namespace charcli_test;
using HeroTest = CharCliEffectsTest;
using Words = std::vector<std::vector<u32>>;

constexpr u32 NO_PARTS[HERO_PARTS] = {};
const u32 VALUES[4] = {1, 2, 3, 4};

// As message 115 hands it over: no appearance.
void Data115(u32 hero, u32 level, u32 skillCount = 0, const u32* skills = nullptr) {
    // The two zeros are the flags and the display word. With no display word the name is not
    // taken, so null can be passed.
    CharCliOnHeroData(hero, level, VALUES, skillCount, skills, 0, 0, NO_PARTS, NO_PARTS, nullptr);
}

// Hero 3 goes through its whole life here, while heroes 5 and 9 and agent 21 supply the refused
// calls in between. Refused calls add no UI message, so both expected lists follow the call order.
TEST_F(HeroTest, ScriptedSequenceWithLogLines) {
    const u32 skills[2] = {61, 62};
    const u32 parts[HERO_PARTS] = {11, 12, 13, 14, 15};
    Data115(3, 10, 2, skills);
    CharCliOnHeroData(5, 20, VALUES, 0, nullptr, 1, 7, parts, parts, u"Koss");
    // Hero 3 is already in the pool, so this is logged and level 10 stays.
    Data115(3, 11);
    CharCliOnHeroActivate(3, 20, 2, 1);
    // Agent 20 already belongs to hero 3, so hero 5 cannot take it. Hero 9 on the next line fails
    // earlier, having no data record.
    CharCliOnHeroActivate(5, 20, 3, 0);
    CharCliOnHeroActivate(9, 21, 3, 0);
    CharCliOnAiMode(20, 2);
    CharCliOnAiTarget(20, 33);
    CharCliOnAiMode(21, 2);  // neither a hero nor a pet: silent
    const MapPoint point = {100.5f, -20, 1, 0};
    CharCliOnHeroMoveToPoint(20, &point);
    CharCliOnHeroMoveToPoint(21, &point);
    // The update replaces the last of the four values: 1 2 3 4 becomes 1 2 3 44.
    CharCliOnHeroUpdate(3, 44);
    CharCliOnHeroUpdate(9, 44);
    // Disabling turns the flags from 0 to 1 and enabling turns them back, as the two UI lines
    // show.
    CharCliOnHeroDisable(3);
    CharCliOnHeroEnable(3);
    CharCliOnHeroDisable(9);
    CharCliOnHeroDeactivate(20);
    // The first call has already taken agent 20 out of the active heroes, so the repeat is an
    // error.
    CharCliOnHeroDeactivate(20);
    HeroData offers[2] = {};
    offers[0].hero = 17;
    CharCliOnHeroOffers(2, offers, 6);

    EXPECT_EQ(TakeUi(),
              (Lines{
                  fr_test::UiLogHead(UIMSG_HERO_DATA_ADD) +
                      " hero 3 agent 0 level 10 flags 0 values 1 2 3 4 skills 61 62 equip 0 parts 0 0 0 0 0 \"\"",
                  fr_test::UiLogHead(UIMSG_HERO_DATA_ADD) +
                      " hero 5 agent 0 level 20 flags 1 values 1 2 3 4 skills equip 7 parts 11 12 13 14 15 "
                      "\"Koss\"",
                  fr_test::UiLogHead(UIMSG_HERO_ACTIVATE) + " hero 3 agent 20 inv 2 ai 1 target 0 point none",
                  fr_test::UiLogHead(UIMSG_HERO_AI_MODE) + " hero 3 agent 20 inv 2 ai 2 target 0 point none",
                  fr_test::UiLogHead(UIMSG_HERO_TARGET) + " hero 3 agent 20 inv 2 ai 2 target 33 point none",
                  fr_test::UiLogHead(UIMSG_HERO_MOVE_POINT) + " agent 20 point 100.5,-20 plane 1",
                  fr_test::UiLogHead(UIMSG_HERO_UPDATE) +
                      " hero 3 agent 20 level 10 flags 0 values 1 2 3 44 skills 61 62 equip 0 parts 0 0 0 0 0 "
                      "\"\"",
                  fr_test::UiLogHead(UIMSG_HERO_DISABLE) +
                      " hero 3 agent 20 level 10 flags 1 values 1 2 3 44 skills 61 62 equip 0 parts 0 0 0 0 0 "
                      "\"\"",
                  fr_test::UiLogHead(UIMSG_HERO_ENABLE) +
                      " hero 3 agent 20 level 10 flags 0 values 1 2 3 44 skills 61 62 equip 0 parts 0 0 0 0 0 "
                      "\"\"",
                  // The record is gone: the UI gets a copy.
                  fr_test::UiLogHead(UIMSG_HERO_DEACTIVATE) + " hero 3 agent 20 inv 2 ai 2 target 33 point 100.5,-20",
                  fr_test::UiLogHead(UI_MSG_CHAR_HERO_OFFERS) + " count 2 first 17 value 6",
              }));
    // Seven refused calls give seven lines in call order. The refused update of hero 9 is the one
    // headed HeroEnable.
    EXPECT_EQ(TakeErrors(), (Lines{
                                "HeroDataAdd (hero 3, level 11): Hero already added",
                                "HeroActivate (hero 5, agent 20, inventoryId 3, aiMode 0): Hero already activated",
                                "HeroActivate (hero 9): Hero not in hero pool",
                                "CommandMoveToPoint (agent 21, point 100.500000, -20.000000): Hero not activated",
                                "HeroEnable (hero 9): Hero not in hero pool",
                                "HeroDisable (hero 9): Hero not in hero pool",
                                "HeroDeactivate (agent 20): Hero not activated",
                            }));
    // Deactivation removes the active entry but keeps the data record in the pool, with its agent
    // set back to 0.
    EXPECT_EQ(CharCliHeroFindData(3)->agent, 0u);
    EXPECT_EQ(CharCliHeroFindData(3)->level, 10u);  // the first record stays
    EXPECT_EQ(CharCliHeroFindActive(20), nullptr);
}

TEST_F(HeroTest, NamesAndSkillCountsFromTheServer) {
    // The name is cut to the record and taken only with a display word.
    CharCliOnHeroData(4, 1, VALUES, 0, nullptr, 0, 1, NO_PARTS, NO_PARTS, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    CharCliOnHeroData(6, 1, VALUES, 0, nullptr, 0, 0, NO_PARTS, NO_PARTS, u"Ignored");
    // Of 26 letters 19 remain, which leaves one place for the terminator in a 20-character field.
    EXPECT_EQ(fr_test::Narrow(CharCliHeroFindData(4)->name), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(CharCliHeroFindData(6)->name[0], 0);

    const u32 skills[9] = {};
    // Nine skills are more than a record takes. The whole hero is refused rather than stored with
    // a shortened list.
    Data115(8, 1, 9, skills);
    EXPECT_EQ(CharCliHeroFindData(8), nullptr);
    Data115(HERO_UNUSED, 1);  // no hero
    EXPECT_EQ(CharCliHeroFindData(HERO_UNUSED), nullptr);
    EXPECT_EQ(TakeErrors(),
              (Lines{"HeroDataAdd (hero 8, level 1): 9 skills", "HeroDataAdd (hero 0, level 1): no hero"}));
}

TEST_F(HeroTest, ForgetLevelDisabledAndReset) {
    // Added out of order on purpose: the pool is walked by ascending hero number, so 2 and 5 come
    // before 7.
    for (u32 hero : {7u, 2u, 5u})
        Data115(hero, 1);
    HeroActivate(7, 40, 0, 0);
    HeroActivate(2, 30, 0, 0);
    // The caller owns the cursor, which must start at 0 for each walk and is therefore reset
    // before the second table.
    u32 iter = 0;
    EXPECT_EQ(CharCliHeroEnumPool(&iter)->hero, 2u);
    EXPECT_EQ(CharCliHeroEnumPool(&iter)->hero, 5u);
    iter = 0;
    // Active heroes come in agent order: 30 is first although 40 was activated before it.
    EXPECT_EQ(CharCliHeroEnumActive(&iter)->agent, 30u);
    EXPECT_EQ(CharCliHeroEnumActive(&iter)->agent, 40u);
    EXPECT_EQ(CharCliHeroEnumActive(&iter), nullptr);

    // The level is set by agent number: agent 40 is hero 7, whose data record changes.
    CharCliHeroSetLevel(40, 15);
    CharCliHeroSetLevel(41, 16);  // no hero: nothing
    EXPECT_EQ(CharCliHeroFindData(7)->level, 15u);

    HeroDisable(5);
    EXPECT_EQ(CharCliHeroIsDisabled(5), 1u);
    // Hero 6 was never added; an unknown hero counts as not disabled.
    EXPECT_EQ(CharCliHeroIsDisabled(6), 0u);

    // Discards the lines from the setup above, so the next comparison sees just what forgetting
    // sends.
    TakeUi();
    CharCliHeroForget(41);  // silent
    // Sends the same UI message as a server deactivation, but an unknown agent passes without an
    // error line.
    CharCliHeroForget(40);
    EXPECT_EQ(TakeUi(),
              (Lines{fr_test::UiLogHead(UIMSG_HERO_DEACTIVATE) + " hero 7 agent 40 inv 0 ai 0 target 0 point none"}));
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(CharCliHeroFindData(7)->agent, 0u);

    // Hero 2 is still active on agent 30 here, so this shows that both the pool and the active
    // table are emptied.
    CharCliReset();
    EXPECT_EQ(CharCliHeroFindData(2), nullptr);
    EXPECT_EQ(CharCliHeroFindActive(30), nullptr);
}

// Copies the float's bit pattern, since Sent() holds raw words. A numeric cast would turn 1.5 into
// 1.
u32 Bits(float value) {
    u32 bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

TEST_F(HeroTest, CommandsByMapKind) {
    FakeMissionCliGet().mapKind = MISSION_MAP_OUTPOST;
    // In an outpost adding and removing return 0 and send a request. On a game map both return 1
    // and send nothing.
    EXPECT_EQ(CharCliHeroAdd(37), 0u);
    EXPECT_EQ(CharCliHeroRemove(38), 0u);
    CharCliAgentFlagPoint(20, MapPoint{1, 2, 0, 0});  // not a game map: nothing
    CharCliAgentSetAiMode(20, 2);
    CharCliAgentSetTarget(20, 0);
    CharCliAgentDropBundle(20);
    // The flag point is missing because it is sent on a game map alone. Target 0 is sent like any
    // other value.
    EXPECT_EQ(Sent(), (Words{{30, 37}, {31, 38}, {21, 20, 2}, {22, 20, 0}, {23, 20}}));
    Sent().clear();

    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    EXPECT_EQ(CharCliHeroAdd(1), 1u);
    EXPECT_EQ(CharCliHeroRemove(1), 1u);
    CharCliAgentFlagPoint(20, MapPoint{1.5f, -2, 3, 0});
    // Both coordinates travel as float bits, followed by the plane; the point's fourth member is
    // not sent.
    EXPECT_EQ(Sent(), (Words{{26, 20, Bits(1.5f), Bits(-2), 3}}));

    // Each death check runs its call in a child process, so the abort leaves this test's state
    // alone. HEROES is one past the last valid hero.
    EXPECT_DEATH(CharCliHeroAdd(HEROES), "hero < HEROES");
    EXPECT_DEATH(CharCliHeroRemove(HERO_UNUSED), "hero != HERO_UNUSED");
    EXPECT_DEATH(CharCliAgentSetAiMode(20, CHAR_AI_MODES), "mode < CHAR_AI_MODES");
}

TEST_F(HeroTest, MercenarySlots) {
    const u32 parts[HERO_PARTS] = {1, 2, 3, 4, 5};
    CharCliOnHeroData(12, 20, VALUES, 0, nullptr, 0, 9, parts, parts, u"Merc");
    FakeCompositeGet().summaryFound = true;
    FakeCompositeGet().summary.appearance = 1;

    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    CharCliHeroMercenarySet(12, 2);
    EXPECT_EQ(CharCliHeroFindData(12)->equipDisplay, 1u);
    // The slot goes out one higher than given, 2 as 3, which keeps 0 free to mean no slot, as the
    // clear below sends.
    EXPECT_EQ(Sent(), (Words{{86, 12, 3}}));
    Sent().clear();

    FakeMissionCliGet().mapKind = MISSION_MAP_OUTPOST;
    CharCliHeroMercenaryClear(12);
    const HeroData* data = CharCliHeroFindData(12);
    EXPECT_EQ(data->flags & HERO_FLAG_DISABLED, (u32)HERO_FLAG_DISABLED);
    EXPECT_EQ(data->equipDisplay, 0u);
    EXPECT_EQ(data->parts[0], 0u);
    EXPECT_EQ(data->colours[4], 0u);
    // In an outpost clearing first sends the request that CharCliHeroRemove sends, then slot word
    // 0.
    EXPECT_EQ(Sent(), (Words{{31, 12}, {86, 12, 0}}));
}

// A mercenary wears what the player has equipped in slots 2 to 6, and the
// player's name.
TEST_F(HeroTest, MercenaryWearsTheOwnEquipment) {
    Data115(12, 20);
    // Must match the number of the player who joins below, since the hero takes that player's
    // name.
    m_context->controlledPlayer = 2;
    const u32 playerData[8] = {};
    CharCliOnPlayerJoin(2, 0, playerData, u"Ayla");
    FakeItemCliItems() = {{100, ItemData{0x55, 0, 2, 0x1234, 0, 0}}, {101, ItemData{0x66, 0, 0, 7, 0, 0}}};
    FakeCompositeGet().summaryFound = true;
    FakeCompositeGet().summary.appearance = 1;

    FakeItemCliInventoryGet() = {};  // no inventory: nothing is copied
    CharCliHeroMercenarySet(12, 0);
    EXPECT_EQ(CharCliHeroFindData(12)->parts[0], 0u);

    FakeItemCliInventoryGet() = {1, {{2, 100}, {4, 101}, {6, 999}}};  // 999 is no item
    CharCliHeroMercenarySet(12, 0);
    const HeroData* data = CharCliHeroFindData(12);
    // Part index is the slot minus 2. Item 100 in slot 2 gives part 0 as 2 << 16 | 0x55 = 0x20055,
    // and item 101 in slot 4 gives part 2. Slots 3 and 5 are empty and item 999 is not found, so
    // those parts stay 0.
    EXPECT_EQ(std::vector<u32>(data->parts, data->parts + HERO_PARTS), (std::vector<u32>{0x20055, 0, 0x66, 0, 0}));
    // The low byte of the item's colour word is kept: 0x1234 becomes 0x34.
    EXPECT_EQ(std::vector<u32>(data->colours, data->colours + HERO_PARTS), (std::vector<u32>{0x34, 0, 7, 0, 0}));
    EXPECT_EQ(std::u16string(data->name), u"Ayla");

    // A costume shown on the player dresses the hero in its pieces for the
    // player's profession (2: pieces of profession row 1).
    ChCliChar controlled(5, CHAR_CLASS_PLAYER_BASE + 2);
    m_context->playerControlledChar = &controlled;
    CharCliOnProfession(5, 2, 0, 0);
    CharCliOnStatVisibility(0x10, 0x10);
    // The item is a piece from row 0, yet the hero must get pieces from row 1, so the profession
    // decides and not the item's own row.
    FakeItemCliItems()[102] = ItemData{ConstCostumeGetBodyItem(1, 3, 0), 0, 1, 9, 0, 0};
    FakeItemCliInventoryGet().equipped[7] = 102;
    CharCliHeroMercenarySet(12, 0);
    // Pairs of hero part and costume piece, whose orders differ. The 0x10000 comes from the
    // costume item's 1 and the 9 from its colour word. The data pointer is still good because the
    // record is changed in place.
    for (const auto& [part, piece] : {std::pair{0u, 3u}, {1u, 1u}, {3u, 0u}, {4u, 2u}}) {
        EXPECT_EQ(data->parts[part], 0x10000 | ConstCostumeGetBodyItem(1, piece, 1)) << part;
        EXPECT_EQ(data->colours[part], 9u) << part;
    }
    EXPECT_EQ(data->parts[2], 0x66u);  // headgear hidden: slot 4 stays
    // The pointer aims at a local object and must be cleared before the test returns. The item
    // fakes are emptied here too, because SetUp does not reset them.
    m_context->playerControlledChar = nullptr;
    FakeItemCliItems().clear();
    FakeItemCliInventoryGet() = {};
}

}  // namespace
