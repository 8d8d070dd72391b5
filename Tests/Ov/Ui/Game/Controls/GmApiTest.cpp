// The in-game interface's entry points: the list preferences' value tables,
// how the map shows a location, the camera placement and settings, the skill
// descriptions' rank ranges and the skill icon cache behind the game screen.
#include "Ov/Ui/Game/Controls/GmApi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeConstTables.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeGmView.h"
#include "Fakes/FakeGrScene.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakePartyCli.h"
#include "Ov/Const/Const.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/Private/GmCtlTextureCache.h"

namespace {

using Pairs = std::vector<std::pair<u32, u32>>;

// Reads one list preference's table back as pairs of client value and stored code, in table order.
// Table and count start as a bogus pointer and 99, so a preference without a list passes only if
// the call writes both outputs itself: count 0 and a null table.
Pairs Range(u32 pref) {
    const PrefMapping* table = reinterpret_cast<const PrefMapping*>(1);
    u32 count = 99;
    GmApiPrefValueRange(pref, &table, &count);
    Pairs pairs;
    for (u32 i = 0; i < count; ++i)
        pairs.emplace_back(table[i].clientValue, table[i].storedCode);
    if (!count) {
        EXPECT_EQ(table, nullptr);
    }
    return pairs;
}

TEST(GmApiPrefValueRange, TablesOfTheListPreferences) {
    // The pairs are compared as vectors, so their order counts as well as their values. In the
    // sort method's table client value 3 is stored as code 7, and the values 4 to 7 are each
    // stored one lower, as 3 to 6; swapping the two columns would fail there.
    const std::vector<std::pair<u32, Pairs>> cases = {
        {PREF_VALUE_AUTO_TOURN_PARTY_SORT, {{1, 0}, {0, 1}}},
        {PREF_VALUE_SKILL_LIST_FILTER_RARITY, {{2, 2}, {0, 0}, {1, 1}}},
        {PREF_VALUE_SKILL_LIST_SORT_METHOD, {{0, 0}, {1, 1}, {2, 2}, {3, 7}, {4, 3}, {5, 4}, {6, 5}, {7, 6}}},
        {PREF_VALUE_SKILL_LIST_VIEW_MODE, {{2, 2}, {0, 0}, {1, 1}}},
        {PREF_VALUE_PREGAME_SCENE, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        // The login method's table is the login screen's; others have none.
        {PREF_VALUE_LAST_LOGIN_METHOD, {}},
        {PREF_VALUE_CAMERA_FOV, {}},
        {0xFFFFFFFF, {}},
    };
    for (const auto& [pref, pairs] : cases)
        EXPECT_EQ(Range(pref), pairs) << "preference " << pref;
}

class GmApiMapTest : public ::testing::Test {
protected:
    static constexpr u32 MAP = 200;
    static constexpr u32 MAP_TYPE = 3;
    // The character and map fakes are shared by the whole test program, so they are emptied before
    // and after each test; a bit or map left behind would change what the next one sees.
    void SetUp() override {
        FakeCharCliGet() = {};
        FakeConstMaps().clear();
    }
    void TearDown() override {
        FakeCharCliGet() = {};
        FakeConstMaps().clear();
    }
    // A map of the region with the flags and the requirement.
    static void Map(u32 region, u32 flags, u32 requirement) {
        MissionClientData data{};
        data.words[CONST_MISSION_WORD_WORLD] = region;
        data.words[CONST_MISSION_WORD_TYPE] = MAP_TYPE;
        data.words[CONST_MISSION_WORD_FLAGS] = flags;
        // The requirement has no named word index here. Its value is the number of the bit looked
        // up in doneQuestBits.
        data.words[14] = requirement;
        FakeConstMaps()[MAP] = data;
    }
};

// A map is hidden only when everything holds at once: region 4 or 5, flag 0x100, a requirement
// that is not 1453, its bit not set, and the map not reached. Each visible case breaks one of
// these and gets back the type stored in the map's own data.
TEST_F(GmApiMapTest, HiddenUntilTheRequirementIsMet) {
    struct Case {
        const char* what;
        u32 region, flags, requirement;
        bool met, visited;
        u32 type;
    };
    const Case cases[] = {
        {"region 4, requirement not met", 4, 0x100, 40, false, false, GM_MAP_LOCATION_HIDDEN},
        {"region 5, requirement not met", 5, 0x100, 40, false, false, GM_MAP_LOCATION_HIDDEN},
        {"requirement met", 4, 0x100, 40, true, false, MAP_TYPE},
        {"map already reached", 4, 0x100, 40, false, true, MAP_TYPE},
        {"other region", 3, 0x100, 40, false, false, MAP_TYPE},
        {"without the flag", 4, 0x400, 40, false, false, MAP_TYPE},
        {"requirement 1453 is none", 4, 0x100, 1453, false, false, MAP_TYPE},
        // The requirement lies past the bit set's words: not met.
        {"requirement beyond the words", 5, 0x100, 5000, false, false, GM_MAP_LOCATION_HIDDEN},
    };
    for (const Case& c : cases) {
        // Bits set for one case would otherwise still count in the next, since the fake outlives
        // the loop pass.
        FakeCharCliGet() = {};
        Map(c.region, c.flags, c.requirement);
        // An unmet case sets the neighbouring bit 41 instead of none, so requirement 40 must be
        // judged by its own bit and not by whether the set is empty. For requirement 5000 this
        // also leaves the set far too short to hold the bit.
        FakeCharCliGet().doneQuestBits.SetBit(c.met ? c.requirement : 41);
        if (c.visited)
            FakeCharCliGet().mapLocBits[1].SetBit(MAP);
        EXPECT_EQ(GmApiGetMapLocationType(MAP), c.type) << c.what;
    }
}

// The gate needs bits 116, 117 and 118, each found in either of the two sets. A bit held twice
// does not stand in for another: {116, 117} with {117} still lacks 118.
TEST_F(GmApiMapTest, GateShownOnceItsThreeMapsAreKnown) {
    struct Case {
        const char* what;
        std::vector<u32> primary, second;
        u32 type;
    };
    const Case cases[] = {
        {"all three in the first set", {116, 117, 118}, {}, GM_MAP_LOCATION_REACHED},
        {"spread over both sets", {116}, {117, 118}, GM_MAP_LOCATION_REACHED},
        {"one missing", {116, 117}, {117}, GM_MAP_LOCATION_HIDDEN},
        {"none", {}, {}, GM_MAP_LOCATION_HIDDEN},
    };
    for (const Case& c : cases) {
        FakeCharCliGet() = {};
        for (u32 bit : c.primary)
            FakeCharCliGet().mapLocBitsAlt[0].SetBit(bit);
        for (u32 bit : c.second)
            FakeCharCliGet().mapLocBitsAlt[1].SetBit(bit);
        EXPECT_EQ(GmApiGetMapLocationType(GM_MAP_LOCATION_GATE), c.type) << c.what;
    }
    // A set of fewer than 4 words cannot hold the bits: its other bits count for nothing.
    FakeCharCliGet() = {};
    // Three full words cover bits 0 to 95, while 116 to 118 lie in the fourth word (116 / 32 = 3).
    // Both sets are cut short, so neither can supply the bits.
    const u32 three[3] = {~0u, ~0u, ~0u};
    FakeCharCliGet().mapLocBitsAlt[0].SetBytes(three, sizeof(three));
    FakeCharCliGet().mapLocBitsAlt[1].SetBytes(three, sizeof(three));
    EXPECT_EQ(GmApiGetMapLocationType(GM_MAP_LOCATION_GATE), GM_MAP_LOCATION_HIDDEN);
}

TEST_F(GmApiMapTest, MapOutsideTheTableIsHidden) {
    // CONST_MAP_IDS is the first id past the table, so this is the tightest check of the bound.
    EXPECT_EQ(GmApiGetMapLocationType(CONST_MAP_IDS), GM_MAP_LOCATION_HIDDEN);
}

// The eye sits 400 units behind the target along the yaw, tilted by the pitch. At yaw 0 that is
// 400 * cos(0.224), about 390, back along x and 400 * sin(0.224), about 88.9, along z, so the eye
// is near (-290, 200, -138.9) for a target of (100, 200, -50).
TEST(GmApiCamera, PlacementAroundTheGroundPoint) {
    FakeMapGet() = {};
    FakeMapGet().altitude = 30;
    const float pitch = 0.224f;
    struct Case {
        float yaw, dx, dy;
    };
    for (const Case& c : {Case{0, 1, 0}, Case{1.5707964f, 0, 1}, Case{3.1415927f, -1, 0}}) {
        Vec3 eye{}, target{};
        GmApiGetCameraPlacement({100, 200}, c.yaw, &eye, &target);
        EXPECT_FLOAT_EQ(target.x, 100);
        EXPECT_FLOAT_EQ(target.y, 200);
        EXPECT_FLOAT_EQ(target.z, -50);
        EXPECT_NEAR(eye.x, 100 - 400 * c.dx * std::cos(pitch), 1e-3) << c.yaw;
        EXPECT_NEAR(eye.y, 200 - 400 * c.dy * std::cos(pitch), 1e-3) << c.yaw;
        EXPECT_NEAR(eye.z, -50 - 400 * std::sin(pitch), 1e-3) << c.yaw;
    }
    // 400 units from the target whatever the yaw.
    Vec3 eye{}, target{};
    GmApiGetCameraPlacement({-7, 3}, 0.8f, &eye, &target);
    EXPECT_NEAR(std::hypot(eye.x - target.x, eye.y - target.y, eye.z - target.z), 400, 1e-3);
    // The altitude set above must not reach later tests through the shared fake.
    FakeMapGet() = {};
}

// Both setters pass their value on unchanged, one camera call each. The call log is shared, so it
// is emptied first to hold just these two entries.
TEST(GmApiCamera, SettingsGoToTheGameCamera) {
    FakeCalls().clear();
    GmSetCameraFov(75);
    GmSetCameraRotateSpeed(1.5f);
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"GmCamSetFov 75", "GmCamSetRotationSpeed 1.5"}));
    FakeCalls().clear();
}

TEST(GmApiSkillDescription, RanksUpToTwelveOrFifteenForATitleSkill) {
    FakeConstSkills().clear();
    SkillData plain{};
    plain.title = CHAR_TITLE_NONE;
    // Copied from the plain skill so that the title is the only difference that can move the upper
    // rank from 12 to 15.
    SkillData titled = plain;
    titled.title = 5;
    FakeConstSkills()[10] = plain;
    FakeConstSkills()[11] = titled;
    FakeCalls().clear();
    for (const auto& [skill, concise] : std::vector<std::pair<u32, u32>>{{10, 1}, {10, 0}, {11, 1}})
        GmApiGetSkillDescription(skill, concise);
    // Each entry reads skill, lowest rank, highest rank, concise flag. The concise flag passes
    // through and has no effect on the range.
    EXPECT_EQ(FakeCalls(), (std::vector<std::string>{"GmSkillGetDescription 10 0 12 1",
                                                     "GmSkillGetDescription 10 0 12 0",
                                                     "GmSkillGetDescription 11 0 15 1"}));
    FakeCalls().clear();
    // An id from outside the table gives text 0, never a description.
    EXPECT_EQ(std::u16string(GmApiGetSkillDescription(CONST_SKILLS, 1)), std::u16string(TextFromId(0)));
    FakeConstSkills().clear();
}

// The cache is counted: the first AddRef creates it and the last Release deletes it. The count
// here goes 1, 2, 1, 0, so the pointer must survive the first Release and be null after the
// second.
TEST(GmApiSkillIcons, TheGameScreensCache) {
    FakeGrSceneReset();
    using Controls::SkillImage::s_iconTextureCache;
    GmApiSkillIconCacheAddRef();
    // An assertion that stops the test, because the lines below read through this pointer.
    ASSERT_NE(s_iconTextureCache, nullptr);
    // The repeated id shares one entry, which is why three ids give a count of 2. Preloading takes
    // no reference on an icon, and a count of 0 goes with a null list.
    const u32 ids[] = {0x600001, 0x600002, 0x600001};
    GmApiSkillIconPreload(3, ids);
    GmApiSkillIconPreload(0, nullptr);
    EXPECT_EQ(s_iconTextureCache->Count(), 2u);
    EXPECT_EQ(s_iconTextureCache->ReferenceCount(0x600001), 0u);
    // Within the bound a trim keeps every preloaded icon.
    GmApiSkillIconCacheTrim();
    EXPECT_EQ(s_iconTextureCache->Count(), 2u);
    GmApiSkillIconCacheAddRef();
    GmApiSkillIconCacheRelease();
    EXPECT_NE(s_iconTextureCache, nullptr);
    GmApiSkillIconCacheRelease();
    EXPECT_EQ(s_iconTextureCache, nullptr);
}

}  // namespace

namespace {

// Player 1 is the own, on agent 10; player 2 shares the party; agent 20 is
// the party's hero, 21 its henchman, 30 a stranger's character, 31 a monster.
class GmApiOwnParty : public ::testing::Test {
protected:
    // The own player is linked both ways, player 1 to agent 10 and back, so lookups from either
    // side agree. Player 3, who stands behind agent 30, is in no party entry, and agent 31 has no
    // record at all.
    void SetUp() override {
        FakeMissionCliGet() = {};
        FakeMissionCliGet().playerId = 1;
        FakeCharCliGet() = {};
        FakeCharCliGet().controlledAgent = 10;
        FakeCharCliGet().playerAgents[1] = 10;
        FakeAgentViewGet() = {};
        FakeAgentViewGet().chars[10].playerId = 1;
        FakeAgentViewGet().chars[30].playerId = 3;
        FakePartyCliGet() = {};
        FakePartyCliGet().playerPartyId = 4;
        FakePartyCliGet().parties[4] = {{1, 0, 0, 10}, {2, 0, 0, 0}};
        FakePartyCliGet().heroOwners[4][20] = 1;
        FakePartyCliGet().henchmen[4] = {21};
    }
};

TEST_F(GmApiOwnParty, OthersCountOnlyWhileTheOwnCharacterIsDown) {
    for (bool down : {false, true}) {
        SCOPED_TRACE(down);
        // Flag 0x10 on the own agent marks the character as down. Only the party's others, player
        // 2 and agents 20 and 21, change their answer with it; the own character always counts and
        // strangers never do.
        FakeAgentViewGet().chars[10].flags = down ? 0x10 : 0;
        EXPECT_EQ(GmApiIsOwnPartyPlayer(0), 0u);
        EXPECT_EQ(GmApiIsOwnPartyPlayer(1), 1u);
        EXPECT_EQ(GmApiIsOwnPartyPlayer(2), down ? 1u : 0u);
        EXPECT_EQ(GmApiIsOwnPartyPlayer(3), 0u);
        EXPECT_EQ(GmApiIsOwnPartyAgent(0), 0u);
        EXPECT_EQ(GmApiIsOwnPartyAgent(10), 1u);
        EXPECT_EQ(GmApiIsOwnPartyAgent(20), down ? 1u : 0u);
        EXPECT_EQ(GmApiIsOwnPartyAgent(21), down ? 1u : 0u);
        EXPECT_EQ(GmApiIsOwnPartyAgent(30), 0u);
        EXPECT_EQ(GmApiIsOwnPartyAgent(31), 0u);
    }
    // An observer may look at anyone; a player without a number at no player.
    FakeMissionCliGet().observer = true;
    EXPECT_EQ(GmApiIsOwnPartyAgent(31), 1u);
    EXPECT_EQ(GmApiIsOwnPartyPlayer(3), 1u);
    // The observer flag goes off first, since it would answer 1 for any player. The character is
    // still down from the loop's last pass, so the 0 below comes from the missing player number
    // alone.
    FakeMissionCliGet().observer = false;
    FakeMissionCliGet().playerId = 0;
    EXPECT_EQ(GmApiIsOwnPartyPlayer(1), 0u);
}

}  // namespace
