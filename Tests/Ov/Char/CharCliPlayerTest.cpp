// The account name record, the player and class tables with their queries,
// and the coded texts, chat lines, hints, dialogs and word lists.
#include "CharCliUiFixture.h"

#include <memory>

#include "Base/Rtl/RtlStr.h"
#include "Engine/Frame/FrUiMsgLog.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Mission/MissionClock.h"

namespace {

using char_test::CharCliUiTest;

// Eight zero words for joins in which the look and the flags of the player do not matter.
const u32 NO_DATA[8] = {};

TEST_F(CharCliUiTest, AccountNameRecord) {
    const u32 values[6] = {1, 2, 3, 4, 5, 6};
    const u32 others[6] = {9, 9, 9, 9, 9, 9};
    // Renaming before the record exists, and a second record, are dropped.
    CharCliOnAcctNameDataName(u"early");
    // The first record wins. Each later message carries the whole record as it stands after the
    // change, so the rename still shows the values 1 to 6.
    CharCliOnAcctNameDataCreate(u"Acct", values);
    CharCliOnAcctNameDataCreate(u"Other", others);
    CharCliOnAcctNameDataName(u"Renamed");
    CharCliOnAcctNameDataValues(others);
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(UI_MSG_CHAR_ACCT_NAME_CREATE) + " \"Acct\" [1 2 3 4 5 6]",
                     fr_test::UiLogHead(UI_MSG_CHAR_ACCT_NAME_NAME) + " \"Renamed\" [1 2 3 4 5 6]",
                     fr_test::UiLogHead(UI_MSG_CHAR_ACCT_NAME_VALUES) + " \"Renamed\" [9 9 9 9 9 9]"}));
    // Stops the test before a null record would be read on the next line.
    ASSERT_TRUE(CharCliGetAcctNameData());
    EXPECT_EQ(0, StrCmp(CharCliGetAcctNameData()->name, u"Renamed"));
}

TEST_F(CharCliUiTest, PlayersJoinAndLeaveKeepingTheirNames) {
    // A name can arrive without a join: player 3 gets a record with a name, which the name query
    // below can already read.
    CharCliOnPlayerName(3, u"Ana");
    u32 data[8] = {0, 0, 7, 0, 0x800, 0, 0, 0};
    CharCliOnPlayerJoin(5, 42, data, u"Bo");
    EXPECT_EQ(CharCliPlayerGetAgent(5), 42u);
    EXPECT_EQ(CharCliPlayerGetData(5)[4], 0x808u);  // joined bit added
    // The simulation view gets the flags word with the joined bit already in it: 0x800 | 0x8 =
    // 0x808, or 2056.
    EXPECT_EQ(FakeCalls().back(), "AvShow 42 appearance 0 2056");
    EXPECT_EQ(fr_test::Narrow(CharCliPlayerGetName(3)), "?2729[7:Ana]");
    // The search compares the plain name, not the coded display text that CharCliPlayerGetName
    // builds around it.
    EXPECT_EQ(CharCliPlayerFindByName(u"Bo"), 5u);
    EXPECT_EQ(CharCliPlayerFindByName(u"Nobody"), 0u);
    EXPECT_EQ(CharCliPlayerFindByName(nullptr), 0u);

    // The second argument holds the bits to set, the third those to clear: 0 becomes 6, then 6
    // without 4 and with 1 becomes 3. The message carries the player, the cleared bits and the new
    // value.
    CharCliOnPlayerFlags(5, 0x6, 0x0);
    CharCliOnPlayerFlags(5, 0x1, 0x4);
    EXPECT_EQ(CharCliPlayerGetValue(5), 0x3u);
    // The second argument is a bit number and not a mask: 3 has bit 1 set and bit 2 clear,
    // although a mask of 2 would have matched.
    EXPECT_EQ(CharCliPlayerTestFlag(5, 1), 1u);
    EXPECT_EQ(CharCliPlayerTestFlag(5, 2), 0u);

    // Leaving clears the agent and the flags but keeps the name, so texts that mention the player
    // can still be built. No flags message goes out for it.
    CharCliOnPlayerRemove(5);
    EXPECT_EQ(CharCliPlayerGetAgent(5), 0u);
    EXPECT_EQ(CharCliPlayerGetValue(5), 0u);
    EXPECT_EQ(fr_test::Narrow(CharCliPlayerGetName(5)), "?2729[7:Bo]");
    EXPECT_EQ(fr_test::Narrow(CharCliPlayerGetRawName(5)), "Bo");
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_CHAR_PLAYER_FLAGS) + " {5, 0, 6}",
                                           fr_test::UiLogHead(UI_MSG_CHAR_PLAYER_FLAGS) + " {5, 4, 3}"}));

    // Past the table the queries answer none; past the cap the server is ignored.
    EXPECT_EQ(CharCliPlayerGetName(99), nullptr);
    EXPECT_EQ(CharCliPlayerGetName(CHAR_CLASS_PLAYER_BASE + 5), nullptr);  // from a server text
    EXPECT_EQ(CharCliPlayerGetValue(99), 0u);
    // These three numbers lie at or above the limit. They must be refused before the table grows,
    // so the count stays at six, for players 0 to 5.
    CharCliOnPlayerName(CHARCLI_TABLE_LIMIT, u"Far");
    CharCliOnPlayerJoin(CHARCLI_TABLE_LIMIT + 1, 1, data, u"Far");
    CharCliOnPlayerFlags(0xFFFF0000, 1, 0);
    EXPECT_EQ(m_context->playerRecords.Count(), 6u);
    EXPECT_TRUE(fr_test::UiLogTake().empty());
}

// Zero is the answer for a name that was not found, so record 0 is passed over even when its name
// matches.
TEST_F(CharCliUiTest, FindByNameNeverMatchesPlayerZero) {
    CharCliOnPlayerName(0, u"Zero");
    EXPECT_EQ(CharCliPlayerFindByName(u"Zero"), 0u);
    // The same name on a later record is still found, so the search goes on past record 0.
    CharCliOnPlayerName(2, u"Zero");
    EXPECT_EQ(CharCliPlayerFindByName(u"Zero"), 2u);
}

TEST_F(CharCliUiTest, OwnPlayerNameOverride) {
    CharCliOnPlayerName(4, u"Me");
    // The override applies to the player the mission client names as its own, so the id has to be
    // set before the name is read.
    FakeMissionCliGet().playerId = 4;
    CharCliOnPlayerNameOverride(u"Disguised");
    // The override is laid over the name when it is read. The stored name is not touched and comes
    // back once the override is gone.
    EXPECT_EQ(fr_test::Narrow(CharCliPlayerGetName(4)), "Disguised");
    CharCliOnPlayerNameOverride(u"");
    EXPECT_EQ(fr_test::Narrow(CharCliPlayerGetName(4)), "?2729[7:Me]");
    EXPECT_EQ(CharCliGetPlayerNameOverride(), nullptr);
}

TEST_F(CharCliUiTest, ControlledAgentComesFromTheMissionClient) {
    EXPECT_EQ(CharCliAgentGetControlled(), 0u);
    // The query just reads: it does not grow the table for a player that has no record yet.
    EXPECT_EQ(m_context->playerRecords.Count(), 0u);
    CharCliOnPlayerJoin(2, 77, NO_DATA, u"Me");
    FakeMissionCliGet().playerId = 2;
    // The answer joins two sources, the player id of the mission client and the agent that the
    // join stored in that player's record.
    EXPECT_EQ(CharCliAgentGetControlled(), 77u);
}

TEST_F(CharCliUiTest, NpcClassesBelowTheCap) {
    const u32 block[8] = {1, 2, 3, 4, 5, 6, 0, 8};
    CharCliOnNpcDefine(3, block, u"Wolf");
    const u32 models[3] = {10, 11, 12};
    CharCliOnNpcModels(3, 3, models);
    // Defining class 3 grows the table to four records, 0 to 3; the numbers below it exist without
    // a definition.
    ASSERT_EQ(m_context->npcClasses.Count(), 4u);
    const NpcClass& wolf = m_context->npcClasses[3];
    EXPECT_EQ(wolf.words[5], 6u);
    EXPECT_EQ(wolf.words[7], 0u);  // the last word is cleared
    EXPECT_EQ(wolf.modelFiles.Count(), 3u);
    // Neither call may grow the table. Class 5 would be a valid number, so its model count of 9
    // has to be checked before room is made for it.
    CharCliOnNpcDefine(CHARCLI_TABLE_LIMIT, block, u"Far");
    CharCliOnNpcModels(5, 9, models);  // more models than a class holds
    EXPECT_EQ(m_context->npcClasses.Count(), 4u);
}

TEST_F(CharCliUiTest, ClassRecordsAreFoundOnlyInsideTheirTables) {
    const u32 block[8] = {1, 2, 3, 4, 5, 6, 0, 8};
    CharCliOnNpcDefine(3, block, u"Wolf");
    CharCliOnPlayerJoin(2, 77, NO_DATA, u"Me");
    // A class id is a base, which picks the table, plus the number of the record in it.
    const u32* wolf = CharCliClassFindRecord(CHAR_CLASS_MONSTER_BASE + 3);
    ASSERT_TRUE(wolf);
    // The named word indexes point into the defined block: the model file is its first word, the
    // flags its fifth.
    EXPECT_EQ(wolf[CHAR_CLASS_WORD_MODEL_FILE], 1u);
    EXPECT_EQ(wolf[CHAR_CLASS_WORD_FLAGS], 5u);
    // For a valid id both lookups give the same pointer. They differ on a bad one: this Find
    // answers null, while Get stops the program.
    EXPECT_EQ(CharCliClassFindRecord(CHAR_CLASS_PLAYER_BASE + 2), CharCliClassGetRecord(CHAR_CLASS_PLAYER_BASE + 2));
    // The first two ids are one past the end of their tables, which hold monsters 0 to 3 and
    // players 0 to 2. The others have no table behind their base.
    for (const u32 id : {CHAR_CLASS_MONSTER_BASE + 4, CHAR_CLASS_PLAYER_BASE + 3, 0x10000000u | 1, 0u, 0xFFFFFFFFu})
        EXPECT_FALSE(CharCliClassFindRecord(id)) << std::hex << id;
}

TEST_F(CharCliUiTest, CodedTextFragmentsJoinIntoOneChatLine) {
    CharCliOnPlayerName(2, u"Ana");
    // The literal is split because a hex escape takes in all hex digits that follow it: written in
    // one piece, the a and b would become part of the character number.
    CharCliOnCodedTextAppend(u"\x100" u"ab");
    CharCliOnCodedTextAppend(u"cd");
    // Takes the two waiting fragments as one text and puts a coded text chosen by the sender's
    // look behind it, here text 11. The buffer is empty afterwards.
    CharCliOnPlayerChat(2, 6);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_COMM_LINE) + " channel 6 \"?abcd?11\" player 0"});
    EXPECT_EQ(m_context->pendingCodedText.Count(), 0u);

    // Slot 6 of the sender's look picks text 10; the alternative line appends nothing.
    u32 data[8] = {};
    // The look is packed into word 3 of the join data, so the player has to join with it before
    // the chat line is handled.
    data[3] = CharDataAppearancePack(6, 1);
    CharCliOnPlayerJoin(3, 0, data, u"Bo");
    CharCliOnCodedTextAppend(u"\x100" u"x");
    CharCliOnPlayerChat(3, 1);
    CharCliOnCodedTextAppend(u"\x100" u"y");
    CharCliOnPlayerChatAlt(3, 1);
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(UI_MSG_COMM_LINE) + " channel 1 \"?x?10\" player 0",
                     fr_test::UiLogHead(UI_MSG_CHAR_PLAYER_CHAT_ALT) + " channel 1 \"?y\" player 3"}));
}

TEST_F(CharCliUiTest, IgnoredOrMalformedChatIsDropped) {
    CharCliOnPlayerName(2, u"Pest");
    FakeFriendIgnored().push_back(u"Pest");
    CharCliOnCodedTextAppend(u"\x100" u"spam");
    CharCliOnPlayerChat(2, 6);
    // A dropped line must use up its text all the same, or "spam" would stand in front of the next
    // chat line.
    EXPECT_EQ(m_context->pendingCodedText.Count(), 0u);
    CharCliOnCodedTextAppend(u"\x100" u"spam");
    // This line brings its sender's name along instead of a player number, and that name is
    // checked against the ignore list too.
    CharCliOnNamedChat(u"Pest", u"tag", 1);
    EXPECT_TRUE(fr_test::UiLogTake().empty());

    // A text that is not well formed is never shown; the next one is.
    CharCliOnCodedTextAppend(u"bad");
    CharCliOnAgentChat(9, u"Npc", 3);
    // A malformed text is thrown away with its line and does not wait for more fragments.
    EXPECT_EQ(m_context->pendingCodedText.Count(), 0u);
    CharCliOnNamedChat(u"Friend", u"t", 1);  // an empty text is checked here
    CharCliOnCodedTextAppend(u"\x100" u"hi");
    // The text arrives as just "hi", which shows that none of the dropped lines left anything
    // behind.
    CharCliOnAgentChat(9, u"Npc", 3);
    EXPECT_EQ(fr_test::UiLogTake(), Lines{fr_test::UiLogHead(UI_MSG_CHAR_AGENT_CHAT) + " 3 \"?hi\" \"Npc\" agent 9"});
}

TEST_F(CharCliUiTest, HintsAndTexts) {
    // The 3 comes out as a time of 3500 ms, placed behind the three values 20, 30 and 40.
    CharCliOnHint(7, u"a", u"b", u"c", 3, 20, 30, 40, 50);
    // An id with the client bit is refused here, so the log holds a single hint line.
    CharCliOnHint(7 | UiMsgHint::HINT_ID_BIT_CLIENT, u"a", u"b", u"c", 3, 0, 0, 0, 0);
    CharCliOnHintClose(7);
    CharCliOnTimedMessage(u"", u"hello", 2, 5);
    CharCliOnViewText(u"view");
    EXPECT_EQ(fr_test::UiLogTake(),
              (Lines{fr_test::UiLogHead(UI_MSG_CHAR_HINT) + " hint 7 \"a\" \"b\" \"c\" [20 30 40] 3500 ms 50",
                     fr_test::UiLogHead(UI_MSG_CHAR_HINT_CLOSE) + " {7}",
                     fr_test::UiLogHead(MISSION_UI_SCREEN_MESSAGE) + " null \"hello\" 2 -1 5",
                     fr_test::UiLogHead(UI_MSG_CHAR_VIEW_TEXT) + " \"view\""}));
}

TEST_F(CharCliUiTest, DialogTextIsShownOnceWithTheDialog) {
    // Fragments are joined until a dialog opens; the text itself names no dialog.
    CharCliOnDialogTextAppend(u"Hel");
    CharCliOnDialogTextAppend(u"lo");
    CharCliOnDialogOpen(12);
    // The first opening took the text, so the second one, with no new fragments, carries null
    // rather than the old "Hello".
    CharCliOnDialogOpen(12);
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_CHAR_DIALOG_OPEN) + " 1 agent 12 \"Hello\"",
                                           fr_test::UiLogHead(UI_MSG_CHAR_DIALOG_OPEN) + " 1 agent 12 null"}));
}

TEST_F(CharCliUiTest, WordListsAreOfferedAndEmptied) {
    const u32 words[3] = {1, 2, 3};
    // The two appends build one list, [1 2] and then 3, which the offer sends and empties.
    CharCliOnIntListAppend(2, words);
    CharCliOnIntListAppend(1, words + 2);
    CharCliOnIntListOffer(9);
    // Unequal lists are dropped and kept; once even they go out together.
    CharCliOnIntListAppendSel(0, 2, words);
    // The first argument picks the list. The lists now hold [1 2] and [1], so the offer after this
    // sends nothing; the later append makes the second one [1 3].
    CharCliOnIntListAppendSel(1, 1, words);
    CharCliOnIntListPairOffer(4);
    CharCliOnIntListAppendSel(1, 1, words + 2);
    CharCliOnIntListPairOffer(4);
    // This fills the second list of the skill offer and the next line the first, hence [1] before
    // [2] in the message.
    CharCliOnIntListAppend2(1, words + 1);
    CharCliOnIntListAppend(1, words);
    CharCliOnSkillOffer(8);
    // The offer just before emptied both lists, so this one goes out with nothing in them. An
    // empty list does not hold back the message.
    CharCliOnSkillListOffer();
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_CHAR_INT_LIST_OFFER) + " 9 [1 2 3]",
                                           fr_test::UiLogHead(UI_MSG_CHAR_INT_LIST_PAIR_OFFER) + " 4 [1 2] [1 3]",
                                           fr_test::UiLogHead(UI_MSG_CHAR_SKILL_OFFER) + " 8 [1] [2]",
                                           fr_test::UiLogHead(UI_MSG_CHAR_SKILL_LIST_OFFER) + " 0 [] []"}));
}

TEST_F(CharCliUiTest, HenchmenAndRemovedAgents) {
    CharCliOnHenchmanAdd(8);
    CharCliOnHenchmanAdd(3);
    // A henchman already in the list is neither stored nor announced again, so one removal is
    // enough to take agent 8 out.
    CharCliOnHenchmanAdd(8);
    CharCliOnAgentRemove(8);
    // The agent is no longer in the list, so the second removal sends no message.
    CharCliOnAgentRemove(8);
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_CHAR_HENCHMAN_ADD) + " {8}",
                                           fr_test::UiLogHead(UI_MSG_CHAR_HENCHMAN_ADD) + " {3}",
                                           fr_test::UiLogHead(UI_MSG_CHAR_HENCHMAN_REMOVE) + " {8}"}));
    ASSERT_EQ(m_context->henchmanAgents.Count(), 1u);
    EXPECT_EQ(m_context->henchmanAgents[0], 3u);
}

}  // namespace

namespace {

// Gives the agent queries what they read: agents with a character behind them and the classes
// those characters refer to.
class CharCliAgentQueryTest : public char_test::CharCliUiTest {
protected:
    // Links the agent to its character through rec.object, which is how the queries get from an
    // agent id to the character. The returned pointer is borrowed; m_chars owns the object.
    ChCliChar* AddChar(u32 agent, CharClassId classId, u32 team = 0) {
        m_chars.push_back(std::make_unique<ChCliChar>(agent, classId));
        ChCliChar* ch = m_chars.back().get();
        FakeAgentRec rec;
        rec.id = agent;
        rec.object = ch;
        rec.teamToken = team;
        FakeAgentGet().agents.push_back(rec);
        return ch;
    }
    // Word 2 is set to 100 plus the class number, so a test can tell whose data came back: class 2
    // reads 102. The flags go into word 4.
    void DefineClass(u32 number, u32 flags, const wchar* name) {
        u32 block[8] = {0, 0, 100 + number, 0, flags, 0, 0, 0};
        CharCliOnNpcDefine(number, block, name);
    }

    std::vector<std::unique_ptr<ChCliChar>> m_chars;
};

TEST_F(CharCliAgentQueryTest, NamesInTheirOrder) {
    DefineClass(1, 0, u"Wolf");
    DefineClass(2, 0, u"Bear");
    ChCliChar* wolf = AddChar(10, CHAR_CLASS_MONSTER_BASE + 1);
    wolf->displayClassId = CHAR_CLASS_MONSTER_BASE + 2;
    // A display class changes the class data but not the name.
    EXPECT_EQ(fr_test::Narrow(CharCliAgentGetName(10)), "Wolf");
    // Word 2 gives the source away: 102 is the display class, 101 the class the character was
    // created with.
    EXPECT_EQ(CharCliAgentGetClassData(10)[2], 102u);
    EXPECT_EQ(CharCliAgentGetBaseClassData(10)[2], 101u);
    // A name the server sent wins, even an empty one.
    CharCliDirectGrow(&m_context->agentRecords, 10, CHARCLI_AGENT_LIMIT)->name = StrDup(u"");
    EXPECT_EQ(fr_test::Narrow(CharCliAgentGetName(10)), "");
    // A player's agent shows the display name; the own one its override.
    CharCliOnPlayerJoin(4, 11, NO_DATA, u"Me");
    // The number in the class id, 4, leads to the player record and its name, not to an NPC class.
    AddChar(11, CHAR_CLASS_PLAYER_BASE + 4);
    EXPECT_EQ(fr_test::Narrow(CharCliAgentGetName(11)), "?2729[7:Me]");
    // Player 4 now counts as the own player, so the same query turns to the override.
    FakeMissionCliGet().playerId = 4;
    CharCliOnPlayerNameOverride(u"Mask");
    EXPECT_EQ(fr_test::Narrow(CharCliAgentGetName(11)), "Mask");
    // An agent the simulation does not know reads text 3.
    EXPECT_EQ(fr_test::Narrow(CharCliAgentGetName(99)), "?3");
}

TEST_F(CharCliAgentQueryTest, ModelsEquipmentAndBundles) {
    DefineClass(1, 0, u"Wolf");
    const u32 models[3] = {50, 51, 52};
    CharCliOnNpcModels(1, 3, models);
    ChCliChar* wolf = AddChar(10, CHAR_CLASS_MONSTER_BASE + 1);
    wolf->eventValue13 = 2;
    std::vector<u32> shown;
    u32 index = 0, file = 0;
    // Both variables carry the walk and start at zero; a return of 0 ends it. With eventValue13 at
    // 2 the model at index 1, file 51, is skipped without ending the walk.
    while (CharCliAgentEnumModels(10, &index, &file))
        shown.push_back(file);
    EXPECT_EQ(shown, (std::vector<u32>{50, 52}));

    // Each slot holds 200 plus its own index, so an item number tells which slot was read.
    for (u32 i = 0; i < CHAR_EQUIP_SLOTS; ++i)
        wolf->equip[i] = 200 + i;
    // The slot asked for is mapped and not used as the index: 3 reads equip[4] and 5 reads
    // equip[3], while 8 reads equip[8].
    EXPECT_EQ(CharCliAgentGetEquipItem(10, 3), 204u);
    EXPECT_EQ(CharCliAgentGetEquipItem(10, 5), 203u);
    EXPECT_EQ(CharCliAgentGetEquipItem(10, 8), 208u);
    EXPECT_EQ(CharCliAgentGetBundle(10), 0u);
    // With this weapon kind the item in equip[0] counts as the bundle; before it was set the same
    // item was there but the answer was 0.
    wolf->weaponKind = 6;
    EXPECT_EQ(CharCliAgentGetBundle(10), 200u);
    // An unknown agent gives 0 here, whereas CharCliAgentGetEquipItem stops the program for it.
    EXPECT_EQ(CharCliAgentGetBundle(99), 0u);
}

TEST_F(CharCliAgentQueryTest, RelationToThePlayersTeam) {
    // On the own team the class flags decide the relation, and 0x300 gives 6 where 0x100 alone
    // gives 5. For the rows of other teams the team token decides: flag 0x10 with team 5 gives 3,
    // not 1.
    struct Case {
        u32 classFlags;
        u32 team;
        u32 relation;
    };
    const u32 own = 77;
    const Case cases[] = {
        {0x10, own, 1},  {0x20, own, 1},       {0, own, 4},          {0x100, own, 5},
        {0x300, own, 6}, {0, 0x616E696D, 2},  {0, 0x6E6F6E63, 6},  {0, 0x6E6F6E6E, 6}, {0x10, 5, 3},
    };
    // Relations are measured against this token, so it has to be set before the first query.
    m_context->playerTeamToken = own;
    // The number serves as agent and as class, so each case gets its own class and no flags carry
    // over from the one before.
    u32 agent = 20;
    for (const Case& c : cases) {
        DefineClass(agent, c.classFlags, u"npc");
        AddChar(agent, CHAR_CLASS_MONSTER_BASE + agent, c.team);
        EXPECT_EQ(CharCliAgentGetRelation(agent), c.relation) << "flags " << c.classFlags << " team " << c.team;
        ++agent;
    }
    CharCliOnPlayerJoin(3, 40, NO_DATA, u"Ally");
    AddChar(40, CHAR_CLASS_PLAYER_BASE + 3, own);
    // A player on the own team gets 1 even with all data words zero, while an NPC without class
    // flags gets 4 there.
    EXPECT_EQ(CharCliAgentGetRelation(40), 1u);
    EXPECT_GE(m_context->agentRecords.Count(), 41u);
}

using CharCliAgentQueryDeathTest = CharCliAgentQueryTest;

TEST_F(CharCliAgentQueryDeathTest, BrokenCallersAreFatal) {
    // A death test runs its statement in a child process and matches the text it prints on dying,
    // so the context of this test stays usable for the next line.
    EXPECT_DEATH(CharCliAgentGetEquipItem(99, 0), "result");
    // The raw name query wants a plain player number. A class id stops the program here, while
    // CharCliPlayerGetName answers null for one.
    EXPECT_DEATH(CharCliPlayerGetRawName(CHAR_CLASS_PLAYER_BASE + 1), "playerId & CHAR_CLASS_BASE_MASK");
    EXPECT_DEATH(CharCliClassGetRecord(UI_MSG_ACCOUNT_FEATURE), "baseClass");
    EXPECT_DEATH(CharCliGetStat(15), "stat < arrsize");
}

}  // namespace

namespace {

using char_test::CharCliUiTest;

TEST_F(CharCliUiTest, NoticesRewardsAndPreloads) {
    // The second argument picks the message and with it what is sent: kind 0 gives {5, 1, 1}, kind
    // 2 passes the 9 on, kind 4 carries no data.
    CharCliOnAgentNotice(5, 0, 3);
    CharCliOnAgentNotice(5, 2, 9);
    CharCliOnAgentNotice(5, 4, 0);
    CharCliOnAgentNotice(5, 6, 0);  // no notice of that kind
    // A zero third argument leaves the item block out and the message carries null; with 7, 8 and
    // 9 the block reads 4 7 9 8.
    CharCliOnRewardNotice(6, 1, 0, 8, 0);
    CharCliOnRewardNotice(6, 1, 7, 8, 9);
    const u32 first[4] = {1, 2, 3, 4};
    CharCliOnRewardListAppend(first);
    CharCliOnRewardListAppend(first);
    CharCliOnRewardList(2, u"won");
    // The first list message took both entries, so this one goes out with a count of 0 and just
    // its text.
    CharCliOnRewardList(2, u"again");
    CharCliOnProgressValue(2, 9);
    EXPECT_EQ(
        fr_test::UiLogTake(),
        (Lines{fr_test::UiLogHead(UI_MSG_CHAR_AGENT_NOTICE0) + " {5, 1, 1}",
               fr_test::UiLogHead(UI_MSG_CHAR_AGENT_NOTICE2) + " {5, 9}", fr_test::UiLogHead(UI_MSG_CHAR_AGENT_NOTICE4),
               fr_test::UiLogHead(UI_MSG_CHAR_REWARD_NOTICE) + " 0 null 1 2",
               fr_test::UiLogHead(UI_MSG_CHAR_REWARD_NOTICE) + " 1 [4 7 9 8] 1 2",
               fr_test::UiLogHead(UI_MSG_CHAR_REWARD_LIST) + " 2 2 [1 2 3 4 0 0 0 0] \"won\"",
               fr_test::UiLogHead(UI_MSG_CHAR_REWARD_LIST) + " 2 0 [] \"again\"",
               fr_test::UiLogHead(UI_MSG_CHAR_SCREEN_EFFECT) + " 9 f0.4"}));

    // Drops earlier download requests so that the indexes below start with this test's own.
    FakeDownloadGet() = {};
    CharCliOnFilePreload(30);
    CharCliOnFilePreload(10);
    // File 30 was asked for already, so no third request is made.
    CharCliOnFilePreload(30);
    ASSERT_EQ(FakeDownloadGet().requests.size(), 2u);
    EXPECT_EQ(FakeDownloadGet().requests[1].baseIds, std::vector<u32>{10});
    EXPECT_EQ(FakeDownloadGet().requests[1].flags, 20u);
    // The ids are not kept in the order they came: 10 stands in front although 30 was asked for
    // first.
    EXPECT_EQ(m_context->preloadFileIds[0], 10u);

    CharCliOnPartyValue(3, 42);
    EXPECT_EQ(FakeCalls().back(), "PartyCliSetMemberAgent 3 42");
}

}  // namespace

namespace {

using char_test::CharCliUiTest;

TEST_F(CharCliUiTest, PlayerLinksMoveBetweenLists) {
    // Gives players 1 to 4 their records first, so links among them have a target and player 9 is
    // the one past the table.
    for (u32 player = 1; player <= 4; ++player)
        CharCliOnPlayerName(player, u"p");
    CharCliOnPlayerLink(2, 1);
    CharCliOnPlayerLink(3, 1);
    CharCliOnPlayerLink(3, 1);  // unchanged
    // Moves player 3 from the list of 1 to the list of 4 and announces it a second time.
    CharCliOnPlayerLink(3, 4);
    // The old link is still undone: player 2 leaves the list of 1 although the new target has no
    // list to join.
    CharCliOnPlayerLink(2, 9);  // to a player past the table: stored, not announced
    EXPECT_EQ(fr_test::UiLogTake(), (Lines{fr_test::UiLogHead(UI_MSG_CHAR_PLAYER_LINK) + " 2",
                                           fr_test::UiLogHead(UI_MSG_CHAR_PLAYER_LINK) + " 3",
                                           fr_test::UiLogHead(UI_MSG_CHAR_PLAYER_LINK) + " 3"}));
    u32 count = 0;
    // The query follows the link and returns the list of the player linked to, not the player's
    // own: 3 is linked to 4, whose list is {3}.
    const u32* linked = CharCliPlayerGetLinkedList(3, &count);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(linked[0], 3u);
    // Player 2 is linked to 9, which has no record, so there is no list to return.
    EXPECT_EQ(CharCliPlayerGetLinkedList(2, &count), nullptr);
    EXPECT_EQ(m_context->playerRecords[1].linkList.players.Count(), 0u);
}

}  // namespace
