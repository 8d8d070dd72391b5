// The hero commander slots over the party's and the character client's fakes:
// which slot a hero takes and keeps, the heroes' places among the player's
// own, the titles rewritten and the windows asked back, and the party lists
// that are dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeGmView.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakePartyCli.h"
#include "FrInputFixture.h"
#include "Ov/Param/Param.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"

namespace {

constexpr u32 PLAYER = 3, OTHER_PLAYER = 4;
constexpr u32 FREE = 0;

std::vector<std::string>& Heard() {
    static std::vector<std::string> s_heard;
    return s_heard;
}

int ListenerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == UI_MSG_HERO_COMMANDER_RETITLE)
        Heard().push_back("retitle agent " + std::to_string(*(const u32*)msg));
    else if (hdr->msgId == UI_MSG_HERO_COMMANDER_OPEN)
        Heard().push_back("open hero " + std::to_string(*(const u32*)msg));
    return FrameDefProc(hdr, msg, out);
}

class GmHeroCommander : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        ParamSetFlag(PARAM_FLAG_PREFRESETLOCAL, 1);
        PrefInitialize();
        FakeGmContext() = {};
        FakeMissionCliGet() = {};
        FakeMissionCliGet().playerId = PLAYER;
        FakePartyCliGet() = {};
        FakeCharCliGet() = {};
        Heard().clear();
        const FrameId listener = FrameCreate(0, 0, 1, ListenerProc, nullptr, nullptr);
        FrameRegisterMessage(listener, UI_MSG_HERO_COMMANDER_RETITLE);
        FrameRegisterMessage(listener, UI_MSG_HERO_COMMANDER_OPEN);
    }
    // The own party's heroes in party order, the player's unless told, each
    // with an activated record (agent = hero id * 10).
    static void Party(std::vector<u32> heroes, std::vector<u32> othersHeroes = {}) {
        std::vector<PartyHero>& rows = FakePartyCliGet().heroes[PARTY_OWN];
        rows.clear();
        FakeCharCliGet().heroes.clear();
        for (u32 hero : heroes) {
            rows.push_back({hero * 10, PLAYER, hero, {}, 0});
            FakeCharCliGet().heroes.push_back({hero, hero * 10, 0, 0, {}, 0});
        }
        for (u32 hero : othersHeroes)
            rows.insert(rows.begin() + (rows.empty() ? 0 : 1), {hero * 10, OTHER_PLAYER, hero, {}, 0});
    }
    // The hero of each slot, and each slot's roster index (-1 for a free one).
    static std::vector<u32> Slots() {
        std::vector<u32> slots;
        for (u32 slot = 0; slot < GM_CONTEXT_HEROES; ++slot) {
            const ::GmHeroCommander* commander = GmHeroCommanderGetBySlot(slot);
            slots.push_back(commander ? commander->heroId : FREE);
        }
        return slots;
    }
    static std::vector<u32> Roster() {
        std::vector<u32> roster;
        for (u32 slot = 0; slot < GM_CONTEXT_HEROES; ++slot) {
            const ::GmHeroCommander* commander = GmHeroCommanderGetBySlot(slot);
            roster.push_back(commander ? commander->rosterIndex : (u32)-1);
        }
        return roster;
    }
};

constexpr u32 NONE = (u32)-1;

TEST_F(GmHeroCommander, AFreedSlotIsTakenFirstAndPlacesCloseUp) {
    // Each step changes the party, then adds or removes a hero; the slots and
    // the places among the player's heroes follow.
    struct Step {
        std::vector<u32> party;
        bool add;
        u32 hero;
        std::vector<u32> slots, roster;
        std::vector<std::string> heard;
    };
    const Step steps[] = {
        {{50}, true, 50, {50, 0, 0, 0, 0, 0, 0}, {0, NONE, NONE, NONE, NONE, NONE, NONE}, {}},
        {{50, 20}, true, 20, {50, 20, 0, 0, 0, 0, 0}, {0, 1, NONE, NONE, NONE, NONE, NONE}, {}},
        {{50, 20, 30}, true, 30, {50, 20, 30, 0, 0, 0, 0}, {0, 1, 2, NONE, NONE, NONE, NONE}, {}},
        // The hero of slot 1 leaves: slot 1 is free, the hero after it moves
        // up and its window rewrites its title; the one before is untouched.
        {{50, 30}, false, 20, {50, 0, 30, 0, 0, 0, 0}, {0, NONE, 1, NONE, NONE, NONE, NONE}, {"retitle agent 300"}},
        // The next hero takes slot 1, not slot 3.
        {{50, 30, 10}, true, 10, {50, 10, 30, 0, 0, 0, 0}, {0, 2, 1, NONE, NONE, NONE, NONE}, {}},
        // Adding a hero again keeps its slot; removing one without a slot
        // changes nothing.
        {{50, 30, 10}, true, 30, {50, 10, 30, 0, 0, 0, 0}, {0, 2, 1, NONE, NONE, NONE, NONE}, {}},
        {{50, 30, 10}, false, 77, {50, 10, 30, 0, 0, 0, 0}, {0, 2, 1, NONE, NONE, NONE, NONE}, {}},
        // The first hero leaves: both others move up.
        {{30, 10}, false, 50, {0, 10, 30, 0, 0, 0, 0}, {NONE, 1, 0, NONE, NONE, NONE, NONE},
         {"retitle agent 100", "retitle agent 300"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE((step.add ? "add " : "remove ") + std::to_string(step.hero));
        Party(step.party, {90});  // another player's hero counts for nobody
        Heard().clear();
        if (step.add) {
            const ::GmHeroCommander* commander = GmHeroCommanderAdd(step.hero);
            ASSERT_TRUE(commander);
            EXPECT_EQ(commander, GmHeroCommanderFind(step.hero));
        } else {
            GmHeroCommanderRemove(step.hero);
            EXPECT_FALSE(GmHeroCommanderFind(step.hero));
        }
        EXPECT_EQ(Slots(), step.slots);
        EXPECT_EQ(Roster(), step.roster);
        EXPECT_EQ(Heard(), step.heard);
    }
    // The records stay sorted by hero id, and the walk goes in slot order.
    const GmContext& context = FakeGmContext();
    ASSERT_EQ(context.heroCommanders.Count(), 2u);
    EXPECT_EQ(context.heroCommanders[0].heroId, 10u);
    EXPECT_EQ(context.heroCommanders[1].heroId, 30u);
    std::vector<u32> walked;
    u32 index = 0;
    while (const ::GmHeroCommander* commander = GmHeroCommanderEnum(&index))
        walked.push_back(commander->slotIndex);
    EXPECT_EQ(walked, (std::vector<u32>{1, 2}));
    EXPECT_EQ(index, GM_CONTEXT_HEROES);
    EXPECT_FALSE(GmHeroCommanderGetBySlot(GM_CONTEXT_HEROES));
}

TEST_F(GmHeroCommander, SyncKeepsTheStayingHeroesSlotsAndAsksTheOpenWindowsBack) {
    Party({10, 20, 30});
    for (u32 hero : {10, 20, 30})
        GmHeroCommanderAdd(hero);
    // Slot 2's window (preference 56) and slot 4's (98) were open.
    for (PrefId pref : {54, 55, 56, 97, 98, 99, 100})
        PrefSetWindowVisible(pref, pref == 56 || pref == 98);
    Heard().clear();
    // 10 and 20 leave, 30 stays and 40 to 60 join.
    Party({30, 40, 50, 60});
    GmHeroCommanderSync();
    EXPECT_EQ(Slots(), (std::vector<u32>{40, 50, 30, 60, 0, 0, 0}));
    EXPECT_EQ(Roster(), (std::vector<u32>{1, 2, 0, 3, NONE, NONE, NONE}));
    EXPECT_EQ(Heard(), std::vector<std::string>{"open hero 30"});
    // A fifth hero lands in slot 4, whose window was open too.
    Heard().clear();
    Party({30, 40, 50, 60, 70});
    GmHeroCommanderSync();
    EXPECT_EQ(Slots(), (std::vector<u32>{40, 50, 30, 60, 70, 0, 0}));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"open hero 30", "open hero 70"}));
    // No heroes: every slot is free.
    Party({});
    GmHeroCommanderSync();
    EXPECT_EQ(Slots(), std::vector<u32>(GM_CONTEXT_HEROES, FREE));
    EXPECT_EQ(FakeGmContext().heroCommanders.Count(), 0u);
}

TEST_F(GmHeroCommander, PartyListsBeyondTheSlotsAreDropped) {
    // Eight heroes of the player: the eighth gets no slot.
    Party({11, 12, 13, 14, 15, 16, 17, 18});
    GmHeroCommanderSync();
    EXPECT_EQ(Slots(), (std::vector<u32>{11, 12, 13, 14, 15, 16, 17}));
    EXPECT_FALSE(GmHeroCommanderAdd(18));
    EXPECT_FALSE(GmHeroCommanderFind(18));
    // A hero that joins while a departed one still holds the last slot.
    Party({11, 12, 13, 14, 15, 16, 19});
    EXPECT_FALSE(GmHeroCommanderAdd(19));
    EXPECT_EQ(Slots(), (std::vector<u32>{11, 12, 13, 14, 15, 16, 17}));
    // A hero the party does not list as the player's gets no record, nor
    // does a row without a hero id.
    FakeGmContext() = {};
    Party({11}, {19});
    FakePartyCliGet().heroes[PARTY_OWN].push_back({0, PLAYER, 0, {}, 0});
    EXPECT_FALSE(GmHeroCommanderAdd(19));
    EXPECT_FALSE(GmHeroCommanderAdd(0));
    EXPECT_FALSE(GmHeroCommanderAdd(25));
    GmHeroCommanderSync();
    EXPECT_EQ(Slots(), (std::vector<u32>{11, 0, 0, 0, 0, 0, 0}));
    // A hero that moves up without an activated record keeps its old title.
    Party({11, 12});
    GmHeroCommanderAdd(12);
    FakeCharCliGet().heroes.clear();
    Heard().clear();
    GmHeroCommanderRemove(11);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(GmHeroCommanderFind(12)->rosterIndex, 0u);
}

}  // namespace
