// The skill lists' memory of open groups: per character and hero, by list,
// sort method and group, following the attribute points spent.
#include <gtest/gtest.h>

#include "Base/Rtl/RtlHash.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeMissionCli.h"
#include "GmCtlFixture.h"
#include "Ov/Const/Const.h"

namespace {

using frtest::Log;

// Runs the skill list context functions over faked character and mission clients and checks two
// things after each step: what they answer for a group, and which notices they log. The fixture
// gives the player and two heroes agents of their own; a test sets attribute points in the fake,
// calls a toggle or refresh, then reads the log. Take() hands over the notices since the last call
// and empties the log, so each expectation covers only the steps just before it. A notice reads
// agent, list, sort method, group, then 1 for open or 0 for closed.
constexpr u32 PLAYER = 100, HERO_0 = 200, HERO_5 = 205, STRANGER = 300;
// In the notices DECK prints as 1 and BY_ATTRIB as 0, so "expanded 100 1 0 8 = 1" is the player's
// deck list, sorted by attribute, group 8, now open.
constexpr u32 DECK = GM_CTL_SKILL_LIST_PREF_DECK, BY_ATTRIB = SKILL_LIST_SORT_BY_ATTRIBUTE;

HeroActive Hero(u32 index, u32 agent) {
    HeroActive hero = {};
    hero.hero = index;
    hero.agent = agent;
    return hero;
}

// Changes the fake's record only. The context hears nothing of it until a test calls one of the
// refresh functions.
void SetPoints(u32 agent, u32 attrib, i32 level) {
    FakeCharCliGet().attribs[{agent, attrib}] = {attrib, level, level, 0, 0};
}

class SkillListContextTest : public gmctltest::GmCtl {
protected:
    // The context's memory lives outside the fixture, so it is reset on both sides of a test;
    // otherwise a group toggled in one test would still be open or closed in the next.
    void SetUp() override {
        GmCtl::SetUp();
        SkillListContextReset();
        FakeCharCliGet() = {};
        FakeMissionCliGet() = {};
        FakeCharCliGet().controlledAgent = PLAYER;
        FakeCharCliGet().heroes = {Hero(0, HERO_0), Hero(5, HERO_5)};
    }
    void TearDown() override {
        SkillListContextReset();
        FakeCharCliGet() = {};
        GmCtl::TearDown();
    }
};

TEST(HashKey12, HashesTheTwelveKeyBytesOverTheDwordTable) {
    struct Case {
        u32 key[3];
        u32 hash;
    };
    // Worked out by hand from the table, byte by byte in memory order.
    const Case cases[] = {
        {{0, 0, 0}, 0xA8DC341C},
        {{1, 0, 7}, 0xC2C72B72},
        {{1, 0, 50}, 0x67D710BF},
        {{4, 7, 0xFFFFFFFF}, 0xB83EB861},
    };
    // The second and third keys differ in a single byte, 7 against 50, yet must give unrelated
    // hashes.
    for (const Case& c : cases)
        EXPECT_EQ(HashKey12(c.key), c.hash) << c.key[0] << " " << c.key[1] << " " << c.key[2];
}

TEST(SkillListContextDefault, OnlyTheDeckBuildersAttributeGroupsStartClosed) {
    struct Case {
        u32 prefType, sortMethod, groupKey;
        bool expanded;
    };
    // Closed needs all three at once: the deck list, sorting by attribute, and a group up to 50.
    // Group 51 is the first past that range and starts open, as does group 3 under sort method 1
    // or in list 0.
    const Case cases[] = {
        {DECK, BY_ATTRIB, 0, false},   {DECK, BY_ATTRIB, 50, false}, {DECK, BY_ATTRIB, 51, true},
        {DECK, BY_ATTRIB, 0xFFFF, true}, {DECK, 1, 3, true},         {0, BY_ATTRIB, 3, true},
        {2, BY_ATTRIB, 50, true},      {4, 7, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkillListContextDefaultExpanded(c.prefType, c.sortMethod, c.groupKey), c.expanded)
            << c.prefType << " " << c.sortMethod << " " << c.groupKey;
}

TEST_F(SkillListContextTest, AGroupToggledForOneHeroStaysApartFromThePlayersAndOtherHeroes) {
    // A first toggle flips the default: this group starts open, so it closes and logs 0. The deck
    // group further down starts closed, so its first toggle logs 1.
    SkillListContextToggle(HERO_5, 2, 3, 17);
    EXPECT_EQ(Take(), Log({"expanded 205 2 3 17 = 0"}));
    EXPECT_FALSE(SkillListContextIsExpanded(HERO_5, 2, 3, 17));
    EXPECT_TRUE(SkillListContextIsExpanded(HERO_0, 2, 3, 17));
    EXPECT_TRUE(SkillListContextIsExpanded(PLAYER, 2, 3, 17));
    EXPECT_TRUE(SkillListContextIsExpanded(HERO_5, 2, 4, 17));  // another sort method
    EXPECT_TRUE(SkillListContextIsExpanded(HERO_5, 1, 3, 17));  // another list

    SkillListContextToggle(PLAYER, DECK, BY_ATTRIB, 8);
    EXPECT_EQ(Take(), Log({"expanded 100 1 0 8 = 1"}));
    EXPECT_TRUE(SkillListContextIsExpanded(PLAYER, DECK, BY_ATTRIB, 8));
    EXPECT_FALSE(SkillListContextIsExpanded(HERO_0, DECK, BY_ATTRIB, 8));

    // With the toggles forgotten, both groups fall back to their defaults, which are the opposite
    // of what was just set.
    SkillListContextReset();
    EXPECT_TRUE(SkillListContextIsExpanded(HERO_5, 2, 3, 17));
    EXPECT_FALSE(SkillListContextIsExpanded(PLAYER, DECK, BY_ATTRIB, 8));
}

TEST_F(SkillListContextTest, NoAgentAndTheMemorylessListAreAlwaysOpenAndKeepNothing) {
    // Group 3 of the deck list would start closed for a real agent, so the open answer comes from
    // agent 0 itself and not from the default.
    EXPECT_TRUE(SkillListContextIsExpanded(0, DECK, BY_ATTRIB, 3));
    SkillListContextToggle(0, 2, 0, 1);
    SkillListContextToggle(PLAYER, GM_CTL_SKILL_LIST_PREF_NONE, 0, 1);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(SkillListContextIsExpanded(PLAYER, GM_CTL_SKILL_LIST_PREF_NONE, 0, 1));
    EXPECT_TRUE(SkillListContextIsExpanded(PLAYER, 2, 0, 1));
}

TEST_F(SkillListContextTest, AgentsWithoutMemoryAreLoggedAndLeftAlone) {
    FakeCharCliGet().heroes.push_back(Hero(38, 238));  // past the users kept
    SkillListContextToggle(238, 2, 0, 1);
    SkillListContextToggle(STRANGER, 2, 0, 1);
    SetPoints(238, 4, 3);
    SkillListContextRefreshAttribute(238, 4);
    SkillListContextRefreshAttribute(STRANGER, 4);
    // This pass also meets hero 38, who has 3 points in attribute 4, and must still log nothing
    // for it.
    SkillListContextRefreshAll();  // the player and heroes 0 and 5 have no points
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(SkillListContextIsExpanded(238, 2, 0, 1));
    // An agent without memory still gets the defaults, unlike agent 0: closed here in spite of its
    // 3 points, because the opening could not be recorded.
    EXPECT_FALSE(SkillListContextIsExpanded(238, DECK, BY_ATTRIB, 4));
}

TEST_F(SkillListContextTest, AnAttributeGroupOpensWithItsFirstPointAndClosesWithItsLast) {
    SetPoints(PLAYER, 17, 1);
    SkillListContextRefreshAttribute(PLAYER, 17);
    EXPECT_EQ(Take(), Log({"expanded 100 1 0 17 = 1"}));
    EXPECT_TRUE(SkillListContextIsExpanded(PLAYER, DECK, BY_ATTRIB, 17));

    SetPoints(PLAYER, 17, 4);  // more points: nothing changes
    SkillListContextRefreshAttribute(PLAYER, 17);
    EXPECT_TRUE(Take().empty());

    SetPoints(PLAYER, 17, 0);
    SkillListContextRefreshAttribute(PLAYER, 17);
    EXPECT_EQ(Take(), Log({"expanded 100 1 0 17 = 0"}));
    EXPECT_FALSE(SkillListContextIsExpanded(PLAYER, DECK, BY_ATTRIB, 17));

    // A record-less attribute without points stays as the default shows it.
    SkillListContextRefreshAttribute(PLAYER, 18);
    EXPECT_TRUE(Take().empty());
}

TEST_F(SkillListContextTest, AHandToggleHoldsUntilThePointsCrossZero) {
    SkillListContextToggle(HERO_0, DECK, BY_ATTRIB, 33);
    EXPECT_EQ(Take(), Log({"expanded 200 1 0 33 = 1"}));
    SkillListContextRefreshAttribute(HERO_0, 33);  // still no points: the hand state holds
    EXPECT_TRUE(SkillListContextIsExpanded(HERO_0, DECK, BY_ATTRIB, 33));

    SetPoints(HERO_0, 33, 2);
    // The crossing from 0 to 2 points is remembered even though it logs nothing. That is why the
    // refresh after the next toggle, still at 2 points, leaves the hand-closed group closed.
    SkillListContextRefreshAttribute(HERO_0, 33);  // opened already: no notice
    SkillListContextToggle(HERO_0, DECK, BY_ATTRIB, 33);
    EXPECT_EQ(Take(), Log({"expanded 200 1 0 33 = 0"}));
    SkillListContextRefreshAttribute(HERO_0, 33);
    EXPECT_FALSE(SkillListContextIsExpanded(HERO_0, DECK, BY_ATTRIB, 33));

    SetPoints(HERO_0, 33, 0);
    SkillListContextRefreshAttribute(HERO_0, 33);
    EXPECT_TRUE(Take().empty());  // closed by hand, closed by the points
    // Opening again here shows that the silent refresh at 0 points was remembered too; otherwise 2
    // to 1 would count as no crossing.
    SetPoints(HERO_0, 33, 1);
    SkillListContextRefreshAttribute(HERO_0, 33);
    EXPECT_EQ(Take(), Log({"expanded 200 1 0 33 = 1"}));
}

TEST_F(SkillListContextTest, RefreshingEveryoneGoesFromTheHighestAttributeDownPlayerFirst) {
    SetPoints(PLAYER, 0, 1);
    SetPoints(PLAYER, 50, 1);
    SetPoints(HERO_5, 40, 12);
    SetPoints(HERO_0, 35, 1);
    SkillListContextRefreshAll();
    // For the player 50 comes before 0, and the heroes follow in list order, whatever order the
    // points were set in.
    EXPECT_EQ(Take(), Log({"expanded 100 1 0 50 = 1", "expanded 100 1 0 0 = 1", "expanded 200 1 0 35 = 1",
                           "expanded 205 1 0 40 = 1"}));
    // The points went back to zero while nobody listened: the group closes.
    SetPoints(PLAYER, 50, 0);
    SkillListContextRefreshAll();
    EXPECT_EQ(Take(), Log({"expanded 100 1 0 50 = 0"}));
}

TEST_F(SkillListContextTest, APlayerTakingAnAgentRefreshesOnlyForTheCurrentPlayer) {
    FakeMissionCliGet().playerId = 7;
    SetPoints(HERO_0, 12, 3);
    const SkillListPlayerAgent other = {HERO_0, 8};
    SkillListContextRefreshPlayer(&other);
    EXPECT_TRUE(Take().empty());
    const SkillListPlayerAgent mine = {HERO_0, 7};
    // Same agent and points as before; only the player number, 7 instead of 8, now matches the
    // mission client's.
    SkillListContextRefreshPlayer(&mine);
    EXPECT_EQ(Take(), Log({"expanded 200 1 0 12 = 1"}));
}

TEST_F(SkillListContextTest, AnAttributePastTheTableIsDropped) {
    // The fake does hold 5 points under this index, so the silence comes from the range check and
    // not from a lack of points.
    SetPoints(PLAYER, CHAR_ATTRIBS, 5);
    SkillListContextRefreshAttribute(PLAYER, CHAR_ATTRIBS);
    SkillListContextRefreshAttribute(PLAYER, 0xFFFFFFFF);
    EXPECT_TRUE(Take().empty());
}

}  // namespace
