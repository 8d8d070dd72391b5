// The character client's context: made and destroyed with the property
// context, emptied between maps with what lasts the session kept.
#include <gtest/gtest.h>

#include <cmath>

#include "CharCliContext.h"

#include "Base/Rtl/RtlHandle.h"
#include "Base/Rtl/RtlProp.h"
#include "Base/Rtl/RtlStr.h"
#include "TestContext.h"

namespace {

// A sound handle whose object tells when its last handle is closed.
class ProbeSound : public CHandleObject {
public:
    // The counter is borrowed, so it must live until the last handle is closed.
    explicit ProbeSound(int* released) : m_released(released) {}
    // Runs when the handle system destroys the object, which makes a missing or doubled release
    // visible as a wrong count.
    ~ProbeSound() override { ++*m_released; }

private:
    int* m_released;
};

// The returned handle is the only one to the probe. Once it is stored in a context's sound list,
// that list decides when the probe dies.
HSound MakeSound(int* released) {
    return HandleCreate(new ProbeSound(released), "HSound", 0, nullptr, nullptr);
}

// Stricter than a plain infinity test: negative infinity is refused, and so is NaN.
bool IsNone(float value) {
    return std::isinf(value) && value > 0;
}

class CharCliContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The client context is made along with the property context, so the static set-up comes
        // first and the pointer can be fetched only after Start.
        CharCliContextStaticInit();
        m_props.Start(PROP_FLAG_INTERACTIVE);
        m_context = CharCliGetContext();
    }
    void TearDown() override {
        // One test has already called Stop in its body, so Stop has to accept a second call.
        m_props.Stop();
    }

    TestContext m_props;
    int m_released = 0;  // sounds released; outlives the test body
    // Belongs to the property context and must not be used after Stop.
    CharCliContext* m_context = nullptr;
};

TEST_F(CharCliContextTest, PropertyContextMakesAndDestroysIt) {
    EXPECT_EQ(m_props.Get()->slot[PROP_SLOT_CHAR], m_context);

    // A context made without its slot objects has no character client.
    PropContext* bare = PropContextCreate(PROP_FLAG_NO_CREATE);
    EXPECT_EQ(bare->slot[PROP_SLOT_CHAR], nullptr);
    PropContextDestroy(bare);

    // Destroying the property context releases what the client held.
    int released = 0;
    // A local counter is enough here because Stop closes the sound before the test body ends.
    m_context->sounds.Add(MakeSound(&released));
    m_props.Stop();
    EXPECT_EQ(released, 1);
}

TEST_F(CharCliContextTest, CreationSetsPointsAndGrowthSteps) {
    const CharCliContext& c = *m_context;
    // An unset point has positive infinity in both coordinates, while its plane is a plain 0.
    EXPECT_TRUE(IsNone(c.flagPoint.x) && IsNone(c.flagPoint.y));
    EXPECT_EQ(c.flagPoint.plane, 0u);
    EXPECT_TRUE(IsNone(c.moveTarget.x) && IsNone(c.moveTarget.y));
    EXPECT_EQ(c.acctNameData, nullptr);
    EXPECT_EQ(c.playerControlledChar, nullptr);
    EXPECT_EQ(c.moveTargetSequence, 0u);
    // The last entry is read to show that the zeroing covers the whole array.
    EXPECT_EQ(c.stat[CHAR_STATS - 1].shownValue, 0u);
    EXPECT_EQ(c.effectValueB, 0u);
    EXPECT_EQ(c.moraleTable.SlotCount(), MORALE_SLOTS);
    EXPECT_TRUE(c.charList.Empty());

    // Steps by which each array grows. The member's name is kept beside the numbers so that a
    // failure in the shared loop says which array is wrong.
    const struct {
        const char* member;
        u32 chunk, step;
    } steps[] = {
        {"pendingCodedText", c.pendingCodedText.Chunk(), 128},
        {"pendingDialogText", c.pendingDialogText.Chunk(), 128},
        {"accumIntList[0]", c.accumIntList[0].Chunk(), 64},
        {"accumIntList[1]", c.accumIntList[1].Chunk(), 64},
        {"pendingRewardList", c.pendingRewardList.Chunk(), 8},
        {"scoreList", c.scoreList.Chunk(), 64},
        {"agentPools", c.agentPools.Chunk(), 4},
        {"displays", c.displays.Chunk(), 21},
        {"attribStore", c.attribStore.Chunk(), 1},
        {"noteList", c.noteList.Chunk(), 32},
        {"buffStates", c.buffStates.Chunk(), 7},
        {"doneChallengeBits", c.doneChallengeBits.Chunk(), 64},
        {"challengeSortArray", c.challengeSortArray.Chunk(), 4},
        {"preloadFileIds", c.preloadFileIds.Chunk(), 64},
        {"objectives", c.objectives.Chunk(), 21},
        {"henchmanAgents", c.henchmanAgents.Chunk(), 64},
        {"heroTable.active", c.heroTable.active.Chunk(), 7},
        {"heroTable.pool", c.heroTable.pool.Chunk(), 1},
        {"mapBits", c.mapBits.Chunk(), 64},
        {"agentValues", c.agentValues.Chunk(), 32},
        {"mapLocBitsAlt[1]", c.mapLocBitsAlt[1].Chunk(), 64},
        {"observer.teams", c.observer.teams.Chunk(), 32},
        {"petTable", c.petTable.Chunk(), 9},
        {"professionSortArray", c.professionSortArray.Chunk(), 12},
        {"scoreData.teams", c.scoreData.teams.Chunk(), 16},
        {"skillAdrenalineUpdateArray", c.skillAdrenalineUpdateArray.Chunk(), 64},
        {"hotKeyStates", c.hotKeyStates.Chunk(), 1},
        {"m_inventoryCountSortArray", c.skillInventory.m_inventoryCountSortArray.Chunk(), 32},
        {"sounds", c.sounds.Chunk(), 64},
        {"agentRecords", c.agentRecords.Chunk(), 4},
        {"markers", c.markers.Chunk(), 6},
        {"npcClasses", c.npcClasses.Chunk(), 5},
        {"playerRecords", c.playerRecords.Chunk(), 3},
        {"titles", c.titles.Chunk(), 5},
        {"titleTracks", c.titleTracks.Chunk(), 21},
        {"unlockBits", c.unlockBits.Chunk(), 64},
    };
    for (const auto& s : steps)
        EXPECT_EQ(s.chunk, s.step) << s.member;
}

// Records made in a table start zeroed, with their own tables' steps.
TEST_F(CharCliContextTest, NewRecordsCarryTheirSteps) {
    // Arrays inside a record need their steps set when the record is made; zeroed memory alone
    // would leave them without the values checked here.
    const AttribState* attrib = m_context->attribStore.New();
    EXPECT_EQ(attrib->mods.Chunk(), 16u);
    EXPECT_EQ(attrib->shownAttribs.Chunk(), 64u);
    EXPECT_EQ(attrib->attrib[CHAR_ATTRIBS - 1].raiseCost, 0);
    const BuffState* buff = m_context->buffStates.New();
    EXPECT_EQ(buff->sources.Chunk(), 16u);
    EXPECT_EQ(buff->targets.Chunk(), 10u);
    const HotKeyState* bar = m_context->hotKeyStates.New();
    EXPECT_EQ(bar->pendingUses.Chunk(), 32u);
    // The selected hot key starts at its own "none" value, which the constructor of the record has
    // to supply.
    EXPECT_EQ(bar->currentHotKey, CHAR_HOTKEY_NONE);
    EXPECT_EQ(m_context->scoreData.teams.New()->Chunk(), 21u);
    // Asking for index 2 makes records 0 to 2 and returns the last, whose nested list must have
    // its step as well.
    const PlayerRecord* player = CharCliDirectGrow(&m_context->playerRecords, 2, CHARCLI_TABLE_LIMIT);
    EXPECT_EQ(player->linkList.players.Chunk(), 64u);
}

TEST_F(CharCliContextTest, DirectTableGrowsToTheIndex) {
    TGrowArray<Marker>* markers = &m_context->markers;
    // Finding never creates: an index past the end gives null, even on an empty table.
    EXPECT_EQ(CharCliDirectFind(markers, 0), nullptr);

    // Index 9 in an empty table makes ten records, 0 to 9. The loop below checks that the nine
    // skipped ones are zeroed too, since a reader may reach them before they are filled.
    Marker* marker = CharCliDirectGrow(markers, 9, CHARCLI_TABLE_LIMIT);
    EXPECT_EQ(markers->Count(), 10u);
    EXPECT_EQ(marker, CharCliDirectFind(markers, 9));
    EXPECT_EQ(CharCliDirectFind(markers, 10), nullptr);
    for (const Marker& m : *markers)
        EXPECT_TRUE(m.id == 0 && m.name == nullptr && m.point.x == 0);

    // A lower index finds the record in place; nothing moves or shrinks.
    marker->id = 9;
    EXPECT_EQ(CharCliDirectGrow(markers, 3, CHARCLI_TABLE_LIMIT), CharCliDirectFind(markers, 3));
    // Growing to a lower index must not cut the table back to four records, which would lose
    // record 9.
    EXPECT_EQ(markers->Count(), 10u);
    EXPECT_EQ((*markers)[9].id, 9u);

    // An index equal to the limit is the first one refused. The death test runs the call in a
    // child process, so the table of this process stays as it was.
    EXPECT_DEATH(CharCliDirectGrow(&m_context->agentPools, CHARCLI_AGENT_LIMIT, CHARCLI_AGENT_LIMIT),
                 "index < limit");
}

TEST_F(CharCliContextTest, StrReplace) {
    // Has to start as null, because the replace function treats what it finds as text it owns.
    wchar* owned = nullptr;
    CharCliStrReplace(&owned, u"first name");
    EXPECT_EQ(std::u16string(owned), u"first name");
    CharCliStrReplace(&owned, u"x");
    EXPECT_EQ(std::u16string(owned), u"x");
    // Source and old text are the same memory here, so the copy must be finished before the old
    // text is freed.
    CharCliStrReplace(&owned, owned);  // its own text
    EXPECT_EQ(std::u16string(owned), u"x");
    // Empty text is stored as null, so an owner needs to test only the pointer. It also leaves
    // nothing for this test to free.
    CharCliStrReplace(&owned, u"");
    EXPECT_EQ(owned, nullptr);
    CharCliStrReplace(&owned, nullptr);
    EXPECT_EQ(owned, nullptr);
}

// Every member holds something, its records owning memory where they can.
void Fill(CharCliContext* c, ChCliChar* ch, int* released) {
    // The context takes over both the block and the name inside it, and a reset has to free the
    // two of them.
    c->acctNameData = new AcctNameData{StrDup(u"account"), {1, 2, 3, 4, 5, 6}, 0};
    // The length of 3 counts the terminator after the two letters.
    c->pendingCodedText.Append(u"ab", 3);
    c->pendingDialogText.Append(u"cd", 3);
    c->accumIntList[0].Add(1);
    c->accumIntList[1].Add(2);
    c->accumMapInitData.SetCountExact(40);
    c->accumMapInitDims = {64, 40};
    c->accumMapInitOffset = 12;
    c->pendingRewardList.Add({{1, 2, 3, 4}});
    c->scoreList.Add(7);
    // Growing to index 5 also makes the five records before it, so the reset has empty records to
    // clear as well as a used one.
    CharCliDirectGrow(&c->agentPools, 5, CHARCLI_AGENT_LIMIT)->effectFlags = 0x10;
    c->displays.Add({5, 6, CHAR_CLASS_MONSTER_BASE + 1});
    c->flagPoint = {1, 2, 3, 4};
    AttribState* attrib = c->attribStore.New();
    attrib->agent = 5;
    attrib->mods.Add({0, 1, 1, -1});
    attrib->shownAttribs.Add(1);
    // The list links the caller's object without owning it; ch lives on the test's stack and must
    // not be deleted by a reset.
    c->charList.Link(ch);
    c->noteList.Add({1, StrDup(u"note")});
    BuffState* buff = c->buffStates.New();
    buff->sources.Add({1, 2, 3, 4});
    buff->targets.Add({1, 2, 3, 0, 1.5f, 100});
    c->doneChallengeBits.SetBit(73);
    c->activeChallenge = 73;
    // Together with the line above this hands five separately allocated strings to one record.
    // Missing any of them in the clean-up would show up as a leak.
    c->challengeSortArray.Add({73, 1, StrDup(u"a"), StrDup(u"b"), StrDup(u"c"), 1, CharPointNone(), CHAR_MAP_NONE,
                               StrDup(u"d"), StrDup(u"e")});
    c->clientFlags = CHAR_CLIENT_FLAG_SYNTH;
    c->preloadFileIds.Add(100);
    // Each word gets its index plus one, so that a word surviving the reset can be told from the
    // others: word 2 holds 3.
    for (u32 i = 0; i < CHAR_PENDING_EFFECT_WORDS; ++i)
        c->pendingEffect[i] = i + 1;
    c->objectives.Add({1, StrDup(u"objective"), 0});
    c->henchmanAgents.Add(8);
    c->heroTable.active.Add({1, 8, 0, 0, CharPointNone(), 0});
    c->heroTable.pool.Add({});
    c->mapBits.SetBit(100);
    c->mapDims = {64, 40};
    c->agentValues.Add({5, 1});
    c->mapLocBits[0].SetBit(1);
    c->mapLocBits[1].SetBit(2);
    c->mapLocBitsAlt[0].SetBit(3);
    c->mapLocBitsAlt[1].SetBit(4);
    // The node is allocated here and the test never frees it, so emptying the table has to.
    c->mapLocBitsExtra.SetBit(5);
    auto* morale = new MoraleNode{};
    morale->agent = 5;
    morale->morale = 10;
    c->moraleTable.Add(morale);
    c->agentEventValue10 = 1;
    c->observer.teams.Add({1.0f, 0x41424344});
    c->observer.timerBits = 1;
    c->observer.followedAgent = 5;
    c->pendingStat = 1;
    c->controlledPlayer = 2;
    c->playerControlledChar = ch;
    c->partyMode = 1;
    c->contextWord124 = 1;
    c->contextWord125 = 1;
    CharCliStrReplace(&c->playerNameOverride, u"override");
    c->moveTarget = {1, 2};
    c->moveTargetSequence = 3;
    c->moveTargetPtr = ch;
    c->agentEvent64 = 5;
    c->playerTeamToken = 0x41424344;
    c->petTable.Add({9, 5, StrDup(u"pet"), {1, 2}, 1, 0});
    c->professionSortArray.Add({5, 1, 2, 4, 1});
    // Two teams with only the second filled: the reset test can then check both the number of
    // teams and the contents of an inner array.
    c->scoreData.teams.SetCount(2);
    c->scoreData.teams[1].Add({{1, 2, 3}});
    c->scoreData.m_timeSliceCount = 1;
    c->skillAdrenalineUpdateArray.Add(5);
    c->hotKeyStates.New()->pendingUses.Add({0x10000, 1});
    c->skillInventory.ownedSkillBits.SetBit(10);
    c->skillInventory.skillBitsAlt.SetBit(11);
    c->skillInventory.m_inventoryCountSortArray.Add({10, 2});
    // Two sounds, so a reset that closed just the first would leave the release count at 1.
    c->sounds.Add(MakeSound(released));
    c->sounds.Add(MakeSound(released));
    // Every stat gets nonzero values, because the check after the reset reads the first and the
    // last of them.
    for (CharStat& stat : c->stat)
        stat = {3, 2};
    c->statA = c->statB = c->statC = 1;
    // Differs from the three stats above, since this one is expected to survive the reset.
    c->statD = 7;
    c->statVisBits = 0xFF;
    CharCliStrReplace(&CharCliDirectGrow(&c->agentRecords, 5, CHARCLI_AGENT_LIMIT)->name, u"agent");
    CharCliStrReplace(&CharCliDirectGrow(&c->markers, 2, CHARCLI_TABLE_LIMIT)->name, u"marker");
    NpcClass* npc = CharCliDirectGrow(&c->npcClasses, 1, CHARCLI_TABLE_LIMIT);
    CharCliStrReplace(&npc->name, u"npc");
    // Gives the class record an allocated array besides its name, so freeing the strings alone is
    // not enough.
    npc->modelFiles.SetCountExact(NPC_CLASS_MODEL_FILES);
    PlayerRecord* player = CharCliDirectGrow(&c->playerRecords, 2, CHARCLI_TABLE_LIMIT);
    CharCliStrReplace(&player->displayName, u"Player");
    CharCliStrReplace(&player->rawName, u"player");
    player->linkList.players.Add(3);
    Title* title = CharCliDirectGrow(&c->titles, 4, CHARCLI_TABLE_LIMIT);
    CharCliStrReplace(&title->names[0], u"one");
    CharCliStrReplace(&title->names[1], u"two");
    TitleTrack* track = CharCliDirectGrow(&c->titleTracks, 1, CHARCLI_TABLE_LIMIT);
    // The pointer from the grow call is used at once. A further growth of the same table could
    // move its records, so it should not be held across one.
    track->id = 6;
    track->max = 100;
    CharCliStrReplace(&track->name, u"track");  // kept by a reset
    c->unlockBits.SetBit(40);
    c->effectValueA = c->effectValueB = 1;
}

TEST_F(CharCliContextTest, ResetKeepsWhatLastsTheSession) {
    ChCliChar ch(0, CHAR_CLASS_PLAYER_BASE);  // links itself into charList
    // Refers to the fixture's counter and not a local, because the sounds of the second Fill are
    // closed in TearDown, when the locals of this body are gone.
    int& released = m_released;
    CharCliContext* c = m_context;
    Fill(c, &ch, &released);
    CharCliReset();

    // Emptied, with what the records owned freed.
    EXPECT_EQ(c->acctNameData, nullptr);
    // Counts and plain words are brought to one number each so that a single loop can check them
    // for 0. Index 2 of pendingEffect is left out because it is kept; the morale table has no
    // count in use here, so its head stands in for one.
    const struct {
        const char* member;
        u32 count;
    } emptied[] = {
        {"pendingCodedText", c->pendingCodedText.Count()},
        {"pendingDialogText", c->pendingDialogText.Count()},
        {"accumIntList[0]", c->accumIntList[0].Count()},
        {"accumIntList[1]", c->accumIntList[1].Count()},
        {"accumMapInitData", c->accumMapInitData.Count()},
        {"accumMapInitDims.x", c->accumMapInitDims.x},
        {"accumMapInitDims.y", c->accumMapInitDims.y},
        {"accumMapInitOffset", c->accumMapInitOffset},
        {"pendingRewardList", c->pendingRewardList.Count()},
        {"scoreList", c->scoreList.Count()},
        {"agentPools", c->agentPools.Count()},
        {"displays", c->displays.Count()},
        {"attribStore", c->attribStore.Count()},
        {"noteList", c->noteList.Count()},
        {"buffStates", c->buffStates.Count()},
        {"challengeSortArray", c->challengeSortArray.Count()},
        {"preloadFileIds", c->preloadFileIds.Count()},
        {"objectives", c->objectives.Count()},
        {"henchmanAgents", c->henchmanAgents.Count()},
        {"heroTable.active", c->heroTable.active.Count()},
        {"heroTable.pool", c->heroTable.pool.Count()},
        {"agentValues", c->agentValues.Count()},
        {"moraleTable", c->moraleTable.Head() ? 1u : 0u},
        {"petTable", c->petTable.Count()},
        {"professionSortArray", c->professionSortArray.Count()},
        {"skillAdrenalineUpdateArray", c->skillAdrenalineUpdateArray.Count()},
        {"hotKeyStates", c->hotKeyStates.Count()},
        {"ownedSkillBits", c->skillInventory.ownedSkillBits.Count()},
        {"skillBitsAlt", c->skillInventory.skillBitsAlt.Count()},
        {"m_inventoryCountSortArray", c->skillInventory.m_inventoryCountSortArray.Count()},
        {"sounds", c->sounds.Count()},
        {"agentRecords", c->agentRecords.Count()},
        {"markers", c->markers.Count()},
        {"npcClasses", c->npcClasses.Count()},
        {"playerRecords", c->playerRecords.Count()},
        {"titles", c->titles.Count()},
        {"observer.teams", c->observer.teams.Count()},
        {"observer.timerBits", c->observer.timerBits},
        {"observer.followedAgent", c->observer.followedAgent},
        {"activeChallenge", c->activeChallenge},
        {"clientFlags", c->clientFlags},
        {"pendingEffect[0]", c->pendingEffect[0]},
        {"pendingEffect[1]", c->pendingEffect[1]},
        {"pendingEffect[3]", c->pendingEffect[3]},
        {"pendingEffect[4]", c->pendingEffect[4]},
        {"agentEventValue10", c->agentEventValue10},
        {"pendingStat", c->pendingStat},
        {"controlledPlayer", c->controlledPlayer},
        {"partyMode", c->partyMode},
        {"contextWord124", c->contextWord124},
        {"contextWord125", c->contextWord125},
        {"moveTargetSequence", c->moveTargetSequence},
        {"agentEvent64", c->agentEvent64},
        {"playerTeamToken", c->playerTeamToken},
        {"stat[0].value", c->stat[0].value},
        {"stat[14].shownValue", c->stat[CHAR_STATS - 1].shownValue},
        {"statA", c->statA},
        {"statB", c->statB},
        {"statC", c->statC},
        {"statVisBits", c->statVisBits},
        {"effectValueA", c->effectValueA},
        {"effectValueB", c->effectValueB},
    };
    for (const auto& e : emptied)
        EXPECT_EQ(e.count, 0u) << e.member;
    // Both handles were the last ones to their probes, so emptying the list must have destroyed
    // two objects.
    EXPECT_EQ(released, 2);
    // The reset forgets which character is controlled but leaves the character itself alone:
    // further down it is still the head of charList.
    EXPECT_EQ(c->playerControlledChar, nullptr);
    EXPECT_EQ(c->playerNameOverride, nullptr);
    EXPECT_EQ(c->moveTargetPtr, nullptr);
    // The two points go back to "none" as at creation. Zeroes would be wrong, since 0,0 is a real
    // position.
    EXPECT_TRUE(IsNone(c->flagPoint.x) && IsNone(c->flagPoint.y));
    EXPECT_TRUE(IsNone(c->moveTarget.x) && IsNone(c->moveTarget.y));

    // Kept.
    EXPECT_TRUE(c->doneChallengeBits.TestBit(73));
    EXPECT_TRUE(c->mapBits.TestBit(100));
    EXPECT_EQ(c->mapDims.x, 64u);
    EXPECT_EQ(c->mapDims.y, 40u);
    EXPECT_TRUE(c->mapLocBits[0].TestBit(1));
    EXPECT_TRUE(c->mapLocBits[1].TestBit(2));
    EXPECT_TRUE(c->mapLocBitsAlt[0].TestBit(3));
    EXPECT_TRUE(c->mapLocBitsAlt[1].TestBit(4));
    EXPECT_TRUE(c->mapLocBitsExtra.TestBit(5));
    // The reads below index team 1 and its first entry, so a wrong count has to end the test here.
    ASSERT_EQ(c->scoreData.teams.Count(), 2u);
    EXPECT_EQ(c->scoreData.teams[1][0].values[2], 3u);
    EXPECT_EQ(c->scoreData.m_timeSliceCount, 1u);
    // Two tracks, because growing to index 1 also made an unused track 0.
    ASSERT_EQ(c->titleTracks.Count(), 2u);
    EXPECT_EQ(std::u16string(c->titleTracks[1].name), u"track");
    EXPECT_TRUE(c->unlockBits.TestBit(40));
    EXPECT_EQ(c->statD, 7u);
    // The value Fill gave it, 2 + 1. The neighbouring words 0, 1, 3 and 4 were checked as cleared,
    // so this one must be skipped singly and not the whole array.
    EXPECT_EQ(c->pendingEffect[2], 3u);
    // The object is still alive at this point, so its link has to stay.
    EXPECT_EQ(c->charList.Head(), &ch);

    // A second reset of an empty context is harmless; the next map fills it
    // again and the destruction frees the rest (the leak check's part).
    CharCliReset();
    // Fill overwrites acctNameData without freeing the old block, so each refill needs a reset
    // before it. What is added here is released when TearDown stops the property context.
    Fill(c, &ch, &released);
}

}  // namespace
