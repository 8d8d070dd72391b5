// The skill list on the frame system: the eight groupings over the shared
// skill table, entry copies and their keys, what the owner hears, and two
// lists that follow the same preferences and the same memory of open groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlScroll.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeSkillTable.h"
#include "Fakes/FakeText.h"
#include "GmCtlFixture.h"
#include "Ov/Const/Const.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmControls.h"

namespace {

// Drives skill lists through frame messages and checks them by walking the frames they build: a
// list holds a page of group frames, and a group holds its entry frames. Child codes serve as keys
// at both levels, which is how the helpers find groups and entries. Sort method, view and the
// memory of open groups live outside the lists, so the fixture resets them around each test. Some
// tests skip the frames and call the grouping function directly on table records.
constexpr u32 PLAYER = 100, HERO = 200;

// The value itself travels in the pointer parameter. This suits messages that take a plain number;
// a message that takes a record needs its address, as in Add.
void Send(FrameId id, u32 msgId, u32 value) {
    FrameSendMessage(id, msgId, (const void*)(unsigned_ptr)value, nullptr);
}
// The answer starts zeroed, so a message that leaves it untouched reads as 0, an empty entry or no
// frame.
template <class T>
T Ask(FrameId id, u32 msgId, u32 value = 0) {
    T answer = {};
    FrameSendMessage(id, msgId, (const void*)(unsigned_ptr)value, &answer);
    return answer;
}

// Gives each test the same start: sort method 0, the row view, no remembered group states, a
// player agent, one hero and the fake skill table.
class GmCtlSkListTest : public gmctltest::GmCtl {
protected:
    void SetUp() override {
        GmCtl::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInitialize();
        PrefSetValue(PREF_VALUE_SKILL_LIST_SORT, 0);
        PrefSetValue(PREF_VALUE_SKILL_LIST_VIEW, SKILL_LIST_VIEW_ROWS);
        // Open and closed groups are remembered outside any list, so without this a group closed
        // in one test could start closed in the next.
        SkillListContextReset();
        FakeCharCliGet() = {};
        FakeMissionCliGet() = {};
        FakeCharCliGet().controlledAgent = PLAYER;
        HeroActive hero = {};
        hero.hero = 0;
        hero.agent = HERO;
        FakeCharCliGet().heroes = {hero};
        FakeSkillTableInstall();
        FakeGmSkReset();
    }
    void TearDown() override {
        SkillListContextReset();
        FakeCharCliGet() = {};
        FakeConstSkills().clear();
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 0);
        GmCtl::TearDown();
    }
    // Lists share one owner, so each takes a fresh child code; tests with two lists depend on the
    // codes being different.
    FrameId List(u32 styles = 0) {
        const FrameId list = FrameCreate(m_owner, styles, m_nextCode++, GmCtlSkListProc, nullptr, nullptr);
        FramePlace(list, {0, 0}, {300, 500});
        return list;
    }
    static void Add(FrameId list, u32 skillId, u32 flags = 0) {
        const GmSkListEntry entry = {skillId, flags};
        FrameSendMessage(list, GM_SK_LIST_MSG_ADD, &entry, nullptr);
    }
    // Group frames are not direct children of the list: they sit on the page of its scrolling
    // view, and the view has to be asked for that page.
    static FrameId Groups(FrameId list) {
        return Ask<FrameId>(FrameGetChild(list, GM_SK_LIST_CHILD_GROUPS), CTL_VIEW_MSG_GET_PAGE);
    }
    // The group keys in their order.
    static std::vector<u32> Keys(FrameId list) {
        std::vector<u32> keys;
        const FrameId groups = Groups(list);
        for (FrameId g = FrameEnumChild(groups, FRAME_ENUM_FIRST_CHILD, 0); g;
             g = FrameEnumChild(groups, FRAME_ENUM_NEXT_CHILD, g))
            keys.push_back(FrameGetChildCode(g));
        return keys;
    }
    // Gives 0 when the list has no group with this key, which tests use to see that an emptied
    // group is gone.
    static FrameId Group(FrameId list, u32 key) { return CtlFrameListGetItemFrameId(Groups(list), key); }
    // An entry's code is the skill id plus its copy index shifted left by 16, so the second copy
    // of skill 7 reads as 0x10007.
    static std::vector<u32> EntryKeys(FrameId group) {
        std::vector<u32> keys;
        const FrameId entries = FrameGetChild(group, GM_SK_GROUP_CHILD_ENTRIES);
        for (FrameId e = FrameEnumChild(entries, FRAME_ENUM_FIRST_CHILD, 0); e;
             e = FrameEnumChild(entries, FRAME_ENUM_NEXT_CHILD, e))
            keys.push_back(FrameGetChildCode(e));
        // Names decide the order, and these are not decoded yet.
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    static bool Open(FrameId group) {
        return FrameIsShown(FrameGetChild(group, GM_SK_GROUP_CHILD_ENTRIES));
    }
};

// Bits 8 to 15 of value13 are a code into the energy table, not the cost itself: 0x0A00 would look
// up code 10. The code must lie inside the table, because the result is dereferenced at once.
u32 Energy(u32 skillId) {
    return *ConstSkillGetEnergy(ConstSkillGet(skillId)->value13 >> 8 & 0xFF);
}

// The key tells groups apart while the sort code places them. They may differ: attribute 3 keeps
// key 3 but sorts at 0, ahead of titles at 1 and skills with neither at 2.
TEST_F(GmCtlSkListTest, EachSortMethodGroupsTheTableByItsKeyAndCode) {
    struct Case {
        u32 method, skill;
        u32 key, sortCode;
    };
    // Type keys pack several fields. Adding 8 << 8 to this base gives 0x4000080B, while the axe
    // attack's key works out as 0x10E0B.
    const u32 typeBase = (4u << 28) + 11;
    // In method 2 the high part keeps the kinds of cost apart: 0 for no cost, 0x10000 plus
    // strikes, 0x20000 plus energy. Six strikes therefore never share a group with six energy, and
    // adrenaline sorts before energy. In method 5 a recharge of INT_MAX lands behind every real
    // time.
    const Case cases[] = {
        {0, FAKE_SKILL_ENCHANTMENT, 3, 0},
        {0, FAKE_SKILL_TITLE, 7 + CHAR_ATTRIBS + 1, 1},
        {0, FAKE_SKILL_SPECIAL, CHAR_ATTRIB_NONE, 2},
        {1, FAKE_SKILL_HEX, 0, 0},
        {2, FAKE_SKILL_ENCHANTMENT, 0x20000 + Energy(FAKE_SKILL_ENCHANTMENT), 0x20000 + Energy(FAKE_SKILL_ENCHANTMENT)},
        {2, FAKE_SKILL_ADRENALINE, 0x10000 + 6, 0x10000 + 6},  // 150 / 25 strikes
        {2, FAKE_SKILL_AXE_ATTACK, 0x10000 + 1, 0x10000 + 1},  // 6 rounds up to a strike
        {2, FAKE_SKILL_SPECIAL, 0, 0},
        {3, FAKE_SKILL_SPECIAL, 1, 1},
        {3, FAKE_SKILL_SPECIAL_ELITE, 0, 0},
        {4, FAKE_SKILL_HEX, 0, 0},
        {5, FAKE_SKILL_UPKEEP, 0, 0},
        {5, FAKE_SKILL_SACRIFICE, (u32)INT_MAX, (u32)INT_MAX},
        {5, FAKE_SKILL_ENCHANTMENT, 10, 10},
        {6, FAKE_SKILL_SPECIAL, typeBase + (8 << 8), 0},
        {6, FAKE_SKILL_ENCHANTMENT, typeBase + (6 << 8), 0},
        {6, FAKE_SKILL_AXE_ATTACK, (0x1u << 16) + (14 << 8) + 11, 0},
        {7, FAKE_SKILL_HEX, 750, 750},
    };
    for (const Case& c : cases) {
        const GmSkListGroupInfo info = GmCtlSkListGroupOf(c.method, *ConstSkillGet(c.skill), 0);
        EXPECT_EQ(info.key, c.key) << "method " << c.method << " skill " << c.skill;
        EXPECT_EQ(info.sortCode, c.sortCode) << "method " << c.method << " skill " << c.skill;
        EXPECT_TRUE(info.label) << "method " << c.method << " skill " << c.skill;
    }
}

// Out-of-range table values must fall into an existing catch-all group instead of making up a key
// of their own.
TEST_F(GmCtlSkListTest, BrokenTableValuesGroupAsNone) {
    // A copy is changed, so the shared table keeps its values.
    SkillData skill = *ConstSkillGet(FAKE_SKILL_HEX);
    skill.attribute = 60;
    // Attribute and title are both spoiled, since a usable title would still supply a key once the
    // attribute is rejected.
    skill.title = 49;
    EXPECT_EQ(GmCtlSkListGroupOf(0, skill, 0).key, CHAR_ATTRIB_NONE);
    skill.chapter = 9;
    EXPECT_EQ(GmCtlSkListGroupOf(1, skill, 0).key, 0u);
    skill.timeA = -1;
    EXPECT_EQ(GmCtlSkListGroupOf(7, skill, 0).key, 0u);
}

// With a user, skills of the first profession sort at 1, of the second at 2 and of others at 3.
// Without one, the profession number is the sort code.
TEST_F(GmCtlSkListTest, ProfessionGroupsFollowTheUser) {
    SkillData skill = *ConstSkillGet(FAKE_SKILL_HEX);
    skill.profession = 4;
    // The agent's professions are 4 and 2, so skill profession 4 becomes 1, 2 stays 2 and 7
    // becomes 3.
    FakeCharCliGet().professions[PLAYER] = {4, 2};
    EXPECT_EQ(GmCtlSkListGroupOf(4, skill, 0).sortCode, 4u);
    EXPECT_EQ(GmCtlSkListGroupOf(4, skill, PLAYER).sortCode, 1u);
    skill.profession = 2;
    EXPECT_EQ(GmCtlSkListGroupOf(4, skill, PLAYER).sortCode, 2u);
    skill.profession = 7;
    EXPECT_EQ(GmCtlSkListGroupOf(4, skill, PLAYER).sortCode, 3u);
}

TEST_F(GmCtlSkListTest, EveryGroupingPlacesAllTwentySkills) {
    const FrameId list = List();
    // Ids start at 1 because 0 is not a skill and the list would drop it.
    for (u32 id = 1; id <= FAKE_SKILL_COUNT; ++id)
        Add(list, id);
    // The list is filled once and only the preference changes, so each round checks that existing
    // entries are moved into new groups without loss.
    for (u32 method = 0; method < SKILL_LIST_SORT_METHODS; ++method) {
        PrefSetValue(PREF_VALUE_SKILL_LIST_SORT, method);
        u32 total = 0;
        std::vector<u32> codes;
        for (u32 key : Keys(list)) {
            total += (u32)EntryKeys(Group(list, key)).size();
            codes.push_back(Ask<u32>(Group(list, key), GM_SK_GROUP_MSG_GET_SORT_CODE));
        }
        EXPECT_EQ(total, FAKE_SKILL_COUNT) << "method " << method;
        // Neighbouring groups may share a sort code, as type groups do, so this asks only that
        // codes never fall.
        EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end())) << "method " << method;
        // The total alone would miss one skill lost and another doubled; counting copies of each
        // id catches that.
        for (u32 id = 1; id <= FAKE_SKILL_COUNT; ++id)
            EXPECT_EQ(Ask<u32>(list, GM_SK_LIST_MSG_COPIES, id), 1u) << "method " << method << " skill " << id;
    }
    // By attribute: attributes first, then the title, then the rest.
    PrefSetValue(PREF_VALUE_SKILL_LIST_SORT, 0);
    const std::vector<u32> keys = Keys(list);
    EXPECT_EQ(keys.back(), CHAR_ATTRIB_NONE);
    EXPECT_EQ(keys[keys.size() - 2], 7 + CHAR_ATTRIBS + 1);
}

// Removal takes the highest copy index first, so the keys of the remaining copies do not shift.
TEST_F(GmCtlSkListTest, CopiesOfASkillAreKeyedByIndexAndLeaveLastFirst) {
    const FrameId list = List();
    for (int i = 0; i < 3; ++i)
        Add(list, FAKE_SKILL_HEX);
    // Key 12 is the hex's attribute, valid as a group key because the fixture sets sort method 0.
    const FrameId group = Group(list, 12);
    ASSERT_TRUE(group);
    EXPECT_EQ(EntryKeys(group), (std::vector<u32>{7, 0x10007, 0x20007}));
    EXPECT_EQ(Ask<u32>(list, GM_SK_LIST_MSG_COPIES, FAKE_SKILL_HEX), 3u);
    Send(list, GM_SK_LIST_MSG_REMOVE, FAKE_SKILL_HEX);
    EXPECT_EQ(EntryKeys(group), (std::vector<u32>{7, 0x10007}));
    Send(list, GM_SK_LIST_MSG_REMOVE, FAKE_SKILL_HEX);
    Send(list, GM_SK_LIST_MSG_REMOVE, FAKE_SKILL_HEX);
    // The group goes with its last entry, so the frame id held in group must not be used from here
    // on.
    EXPECT_FALSE(Group(list, 12));
    EXPECT_EQ(Ask<u32>(list, GM_SK_LIST_MSG_IS_EMPTY), 1u);
    // A skill that is not there is logged and left.
    Send(list, GM_SK_LIST_MSG_REMOVE, FAKE_SKILL_HEX);
    EXPECT_EQ(Ask<u32>(list, GM_SK_LIST_MSG_IS_EMPTY), 1u);
}

TEST_F(GmCtlSkListTest, EntriesFromOutsideWithUnknownSkillsAreDropped) {
    const FrameId list = List();
    // GM_SK_LIST_SKILL_IDS is the first id past the accepted range, so this tries the lower edge,
    // the upper edge and the largest value.
    for (u32 id : {0u, GM_SK_LIST_SKILL_IDS, 0xFFFFFFFFu})
        Add(list, id);
    EXPECT_EQ(Ask<u32>(list, GM_SK_LIST_MSG_IS_EMPTY), 1u);
    Add(list, FAKE_SKILL_SPELL);
    EXPECT_EQ(Ask<u32>(list, GM_SK_LIST_MSG_IS_EMPTY), 0u);
}

TEST_F(GmCtlSkListTest, SelectingShowsTheSkillOnTheCardAndTellsTheOwner) {
    const FrameId list = List();
    // The first entry of an empty list selects its group, and the group its
    // first entry.
    Add(list, FAKE_SKILL_HEX, GM_SK_ENTRY_FLAG_TAG_A | 0x100);
    EXPECT_EQ(Take(), (frtest::Log{"notify 9 0"}));
    Add(list, FAKE_SKILL_ENCHANTMENT);
    Send(list, GM_SK_LIST_MSG_SELECT, FAKE_SKILL_HEX);
    // One empty log covers two steps: adding to a list that already has a selection, and selecting
    // the skill that is already selected.
    EXPECT_EQ(Take(), frtest::Log{});
    const GmSkListEntry selected = Ask<GmSkListEntry>(list, GM_SK_LIST_MSG_GET_SELECTION);
    EXPECT_EQ(selected.skillId, FAKE_SKILL_HEX);
    // The selection gives back the flags as they were added, including 0x100 beside the tag bit.
    EXPECT_EQ(selected.flags, (u32)(GM_SK_ENTRY_FLAG_TAG_A | 0x100));
    // Another group's entry takes the one selection of the list: the old
    // group lets its entry go, then the new one is told.
    Send(list, GM_SK_LIST_MSG_SELECT, FAKE_SKILL_ENCHANTMENT);
    EXPECT_EQ(Ask<GmSkListEntry>(list, GM_SK_LIST_MSG_GET_SELECTION).skillId, FAKE_SKILL_ENCHANTMENT);
    EXPECT_EQ(Ask<GmSkListEntry>(Group(list, 12), GM_SK_GROUP_MSG_GET_SELECTION).skillId, 0u);
    // The owner hears twice for one change, once as the old group lets go and once as the new
    // group selects, so a handler should expect to run for both.
    EXPECT_EQ(Take(), (frtest::Log{"notify 9 0", "notify 9 0"}));
}

// Tag A puts a tag line in place of the stats, while tag B leaves the stats showing. A recharge of
// 0 or of INT_MAX gets no icon.
TEST_F(GmCtlSkListTest, RowsShowATagLineOrTheStatsThatApply) {
    struct Case {
        u32 skill, flags;
        bool tag, cost, recharge;
    };
    const Case cases[] = {
        {FAKE_SKILL_HEX, GM_SK_ENTRY_FLAG_TAG_A | GM_SK_ENTRY_FLAG_DESATURATED, true, false, false},
        {FAKE_SKILL_HEX, GM_SK_ENTRY_FLAG_TAG_B, false, true, true},
        {FAKE_SKILL_SACRIFICE, 0, false, true, false},  // recharges never: no recharge icon
        {FAKE_SKILL_UPKEEP, 0, false, true, false},     // recharge 0
    };
    for (const Case& c : cases) {
        const FrameId list = List();
        Add(list, c.skill, c.flags);
        const FrameId group = Group(list, ConstSkillGet(c.skill)->attribute);
        ASSERT_TRUE(group) << c.skill;
        const FrameId entry =
            FrameEnumChild(FrameGetChild(group, GM_SK_GROUP_CHILD_ENTRIES), FRAME_ENUM_FIRST_CHILD, 0);
        // Parts that do not apply are not created at all, so a missing child, not a hidden one, is
        // what is checked.
        EXPECT_EQ(FrameGetChild(entry, GM_SK_ENTRY_CHILD_TAG) != 0, c.tag) << c.skill << " " << c.flags;
        EXPECT_EQ(FrameGetChild(entry, GM_SK_ENTRY_CHILD_STAT_COST) != 0, c.cost) << c.skill << " " << c.flags;
        EXPECT_EQ(FrameGetChild(entry, GM_SK_ENTRY_CHILD_STAT_RECHARGE) != 0, c.recharge) << c.skill;
        EXPECT_TRUE(FrameGetChild(entry, GM_SK_ENTRY_CHILD_NAME));
        // The row height stays 26 whether the entry carries a tag line or stats.
        EXPECT_EQ(FrameMeasureUnbounded(entry).y, 26);
        FrameDestroy(list);
    }
}

TEST_F(GmCtlSkListTest, TheDeckBuildersAttributeGroupsStartClosed) {
    const FrameId list = List(0x1100);
    // Preference type and user are set before any skill is added, so the groups are created under
    // the deck defaults.
    Send(list, GM_SK_LIST_MSG_SET_PREF_TYPE, GM_CTL_SKILL_LIST_PREF_DECK);
    Send(list, GM_SK_LIST_MSG_SET_USER, PLAYER);
    Add(list, FAKE_SKILL_HEX);
    Add(list, FAKE_SKILL_TITLE);
    Add(list, FAKE_SKILL_SPECIAL);
    // The default depends on preference type, sort method and group key: attribute 12 starts
    // closed, while the title group and the group without attribute start open.
    EXPECT_EQ(SkillListContextDefaultExpanded(GM_CTL_SKILL_LIST_PREF_DECK, 0, 12), false);
    EXPECT_FALSE(Open(Group(list, 12)));
    EXPECT_TRUE(Open(Group(list, 7 + CHAR_ATTRIBS + 1)));
    EXPECT_TRUE(Open(Group(list, CHAR_ATTRIB_NONE)));
    EXPECT_FALSE(FrameGetChild(list, GM_SK_LIST_CHILD_CARD));
}

TEST_F(GmCtlSkListTest, TwoListsFollowTheSortPreferenceAndKeepTheirSelections) {
    const FrameId a = List();
    const FrameId b = List();
    for (u32 id = 1; id <= FAKE_SKILL_COUNT; ++id) {
        Add(a, id);
        Add(b, id);
    }
    Send(a, GM_SK_LIST_MSG_SELECT, FAKE_SKILL_HEX);
    Send(b, GM_SK_LIST_MSG_SELECT, FAKE_SKILL_TITLE);
    // Choosing in one list's sort menu stores the preference for all.
    FrameNotifyParent(FrameGetChild(a, GM_SK_LIST_CHILD_MENU_SORT), GM_SK_MENU_NOTIFY_SORT, 3, nullptr);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SKILL_LIST_SORT), 3u);
    // Both lists regroup although only the first one's menu sent the choice, and only keys 0 and 1
    // remain.
    EXPECT_EQ(Keys(a), (std::vector<u32>{0, 1}));
    EXPECT_EQ(Keys(b), (std::vector<u32>{0, 1}));
    // Regrouping moves the entries to other groups, yet each list keeps its own selection.
    EXPECT_EQ(Ask<GmSkListEntry>(a, GM_SK_LIST_MSG_GET_SELECTION).skillId, FAKE_SKILL_HEX);
    EXPECT_EQ(Ask<GmSkListEntry>(b, GM_SK_LIST_MSG_GET_SELECTION).skillId, FAKE_SKILL_TITLE);
    FrameNotifyParent(FrameGetChild(b, GM_SK_LIST_CHILD_MENU_VIEW), GM_SK_MENU_NOTIFY_VIEW, 0, nullptr);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_SKILL_LIST_VIEW), 0u);
    const FrameId entry = FrameEnumChild(FrameGetChild(Group(a, 1), GM_SK_GROUP_CHILD_ENTRIES),
                                         FRAME_ENUM_FIRST_CHILD, 0);
    // The view was chosen in b but is measured on an entry of a, so the width of 84 shows that a
    // followed the preference too.
    EXPECT_EQ(FrameMeasureUnbounded(entry).x, 84);
}

// The open state is remembered by user, preference type, sort method and group key, so the same
// group can be closed for the hero and open for the player.
TEST_F(GmCtlSkListTest, AGroupClosedForAHeroStaysClosedForThatHeroOnly) {
    const FrameId heroList = List();
    const FrameId playerList = List();
    for (FrameId list : {heroList, playerList}) {
        Send(list, GM_SK_LIST_MSG_SET_PREF_TYPE, 0);
        Add(list, FAKE_SKILL_HEX);
    }
    // Here the users are set after the skills are added, so the lists already have groups when
    // their user changes.
    Send(heroList, GM_SK_LIST_MSG_SET_USER, HERO);
    Send(playerList, GM_SK_LIST_MSG_SET_USER, PLAYER);
    // The hero list's group header is clicked.
    FrameNotifyParent(Group(heroList, 12), GM_SK_GROUP_NOTIFY_TOGGLE, 0, nullptr);
    EXPECT_FALSE(Open(Group(heroList, 12)));
    EXPECT_TRUE(Open(Group(playerList, 12)));
    EXPECT_FALSE(SkillListContextIsExpanded(HERO, 0, 0, 12));
    // A list that shows the hero later reads the same state.
    Send(playerList, GM_SK_LIST_MSG_SET_USER, HERO);
    // The group was open in this list a moment ago; changing the user replaces that with what is
    // remembered for the hero.
    EXPECT_FALSE(Open(Group(playerList, 12)));
}

}  // namespace
