// The skills and heroes on the map road, read from the messages it makes:
// the bars, skills, attributes and heroes at the map's start; a skill's use
// on a game map answered with its activation, completion, recharge and
// energy, as the skill table times them; the heroes' commands; the bar
// edits an outpost takes and a game map refuses; and the gates.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Ov/Const/Const.h"
#include "Tools/ServerPeer/ServerPeer.h"

// A namespace of its own: the test sources are compiled together.
namespace peer_skill {

const u8 ADDRESS[24] = {2, 0, 0x1F, 0x90, 127, 0, 0, 1};
constexpr u32 PLAYER = 1, HERO = 64, READY_AT = 1000;
// The character's level, which the character list gives the road; the
// hero's is the world's.
constexpr u32 PLAYER_LEVEL = 17, HERO_LEVEL = 20;

u32 Bits(float value) {
    return std::bit_cast<u32>(value);
}

// The first player skills of the table with an activation and a recharge,
// and without an activation but with a recharge: whatever the table's rows
// are, the answers follow them.
u32 FindSkill(bool activation) {
    for (u32 id = 1; id < CONST_SKILLS; ++id) {
        const SkillData* s = ConstSkillGet(id);
        if (s && s->player && (s->timeA > 0) == activation && s->timeA <= 5 && s->recharge >= 1 &&
            s->recharge <= 60 && (s->value13 >> 8 & 0xFF) < CONST_SKILL_ENERGIES)
            return id;
    }
    return 0;
}
const u32 SLOW = FindSkill(true), QUICK = FindSkill(false);

u32 ActivationMs(u32 skill) {
    return u32(std::lround(ConstSkillGet(skill)->timeA * 1000.0f));
}
u32 RechargeMs(u32 skill) {
    return ConstSkillGet(skill)->recharge * 1000;
}

std::string WorldText() {
    const std::string slow = std::to_string(SLOW), quick = std::to_string(QUICK);
    return "henchman = party 4 agent 30 name \"Edda Flint\" values 1 3\n"
           "skillbar = " + slow + " " + quick + " 0 " + slow + "\n"
           "skill = " + slow + " copies 2\n"
           "skill = " + quick + "\n"
           "attribute = 13 rank 12 value 13\n"
           "attribute = 2 rank 3\n"
           "hero = 1 party 4 agent 64 class 0x20000006 profession 1 secondary 0 level 20 name \"Aldric Vane\" bar " +
           slow + " " + quick + "\n"
           "map = 1 file 0x20001 spawn 0 0 facing 0 district 1 kind 0\n"
           "gate = 100 -50 200 50 to 2\n"
           "map = 2 file 0x20002 spawn 0 0 facing 0 district 1 kind 1 game 5\n";
}

struct Road {
    std::shared_ptr<DemoWorld> world = std::make_shared<DemoWorld>();
    std::unique_ptr<ServerPeerRoad> road;

    explicit Road(u32 mapId) {
        std::string error;
        EXPECT_TRUE(DemoWorldParse(WorldText(), world.get(), &error)) << error;
        road = std::make_unique<ServerPeerRoad>(world, *DemoWorldFindMap(*world, mapId), ServerPeerScript{},
                                                u"Aria Quill", ADDRESS);
        const u8 id[16] = {7};
        road->UseCharacter(id, 3, 5, PLAYER_LEVEL, {});
        road->Ready(READY_AT);
        road->TakeLines();
    }
    std::vector<ServerPeerMsg> Send(std::vector<u32> words, u64 now) {
        words.resize(8);
        return road->Answer(words.data(), now);
    }
};

// The messages of a skill's answer, without the ticks and walks between them.
std::vector<std::vector<u32>> Skilled(const std::vector<ServerPeerMsg>& msgs) {
    static const u32 IDS[] = {100, 104, 105, 162, 218, 226, 228, 229, 230, 0x1A5};
    std::vector<std::vector<u32>> out;
    for (const ServerPeerMsg& msg : msgs) {
        if (std::find(std::begin(IDS), std::end(IDS), msg.Id()) == std::end(IDS))
            continue;
        std::vector<u32> words;
        // A bar's and an order's further words point at what they hold.
        const bool held = msg.Id() == 218 || msg.Id() == 0x1A5;
        for (size_t i = 0; i < msg.args.size() && (!held || i < 2); ++i)
            words.push_back(msg.Word(i));
        out.push_back(words);
    }
    return out;
}

std::vector<u32> Held(const ServerPeerMsg& msg, size_t at) {
    const u32* words = (const u32*)msg.args[at + 1];
    return std::vector<u32>(words, words + msg.Word(at));
}

bool Logged(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

TEST(ServerPeerSkill, TheTableHasTheSkillsTheTestsUse) {
    ASSERT_NE(SLOW, 0u);
    ASSERT_NE(QUICK, 0u);
}

// The player's professions, level, attributes, known skills and bar, the
// hero's agent, party row, data, level and bar, in the map's start.
TEST(ServerPeerSkill, SkillsAndHeroesAtTheStart) {
    Road town(1);
    auto world = town.world;
    ServerPeerRoad road(world, *DemoWorldFindMap(*world, 1), ServerPeerScript{}, u"Aria Quill", ADDRESS);
    const u8 id[16] = {7};
    road.UseCharacter(id, 3, 5, PLAYER_LEVEL, {});
    const std::vector<ServerPeerMsg> msgs = road.Ready(0);
    std::vector<const ServerPeerMsg*> of[0x200];
    for (const ServerPeerMsg& msg : msgs)
        of[msg.Id()].push_back(&msg);
    ASSERT_EQ(of[183].size(), 2u);
    EXPECT_EQ((std::vector<u32>{of[183][0]->Word(1), of[183][0]->Word(2), of[183][0]->Word(3)}),
              (std::vector<u32>{PLAYER, 3, 5}));
    EXPECT_EQ((std::vector<u32>{of[183][1]->Word(1), of[183][1]->Word(2)}), (std::vector<u32>{HERO, 1}));
    ASSERT_EQ(of[58].size(), 1u);
    EXPECT_EQ(Held(*of[58][0], 2), (std::vector<u32>{13, 2, 12, 3, 13, 3}));  // ids, ranks, values
    ASSERT_EQ(of[220].size(), 2u);
    EXPECT_EQ((std::vector<u32>{of[220][0]->Word(1), of[220][0]->Word(2)}), (std::vector<u32>{SLOW, 2}));
    // The hero: its agent beside the spawn with its name, its party row, its
    // data with its skills, its activation.
    const auto hero = std::find_if(of[0x20].begin(), of[0x20].end(), [](auto* m) { return m->Word(1) == HERO; });
    ASSERT_NE(hero, of[0x20].end());
    EXPECT_EQ((*hero)->Word(2), 0x20000006u);
    EXPECT_LT(std::hypot((*hero)->Float(5), (*hero)->Float(6)), 200.0f);
    // Its name is the hero table's name text, coded as the client takes an
    // agent's name.
    ASSERT_EQ(of[155].size(), 1u);
    EXPECT_EQ(of[155][0]->Word(1), HERO);
    EXPECT_EQ(std::u16string((const char16_t*)of[155][0]->args[2]),
              ServerPeerCodedText(ConstHeroGetClientData(1)->nameText));
    ASSERT_EQ(of[0x1C2].size(), 1u);
    EXPECT_EQ((std::vector<u32>{of[0x1C2][0]->Word(1), of[0x1C2][0]->Word(3), of[0x1C2][0]->Word(4)}),
              (std::vector<u32>{4, HERO, 1}));
    ASSERT_EQ(of[115].size(), 1u);
    EXPECT_EQ(Held(*of[115][0], 7), (std::vector<u32>{SLOW, QUICK}));
    ASSERT_EQ(of[114].size(), 1u);
    EXPECT_EQ((std::vector<u32>{of[114][0]->Word(1), of[114][0]->Word(2)}), (std::vector<u32>{1, HERO}));
    // The levels as agent events: the player's, and the hero's of the kind
    // that sets a hero's level too, which only an active hero takes.
    ASSERT_EQ(of[159].size(), 2u);
    EXPECT_EQ((std::vector<u32>{of[159][0]->Word(1), of[159][0]->Word(2), of[159][0]->Word(3)}),
              (std::vector<u32>{36, PLAYER, PLAYER_LEVEL}));
    EXPECT_EQ((std::vector<u32>{of[159][1]->Word(1), of[159][1]->Word(2), of[159][1]->Word(3)}),
              (std::vector<u32>{37, HERO, HERO_LEVEL}));
    EXPECT_GT(of[159][1], of[114][0]);
    // Both bars, loaded afresh: a skill that stands twice is its second copy.
    ASSERT_EQ(of[218].size(), 2u);
    EXPECT_EQ(of[218][0]->Word(1), PLAYER);
    EXPECT_EQ(Held(*of[218][0], 2), (std::vector<u32>{SLOW, QUICK, 0, SLOW, 0, 0, 0, 0}));
    EXPECT_EQ(Held(*of[218][0], 4), (std::vector<u32>{0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(of[218][0]->Word(6), 1u);
    EXPECT_EQ(of[218][1]->Word(1), HERO);
    // All of it before the map ready.
    EXPECT_EQ(msgs.back().Id(), 0x18Eu);
}

// Without a character's level the player's goes untold; a hero past the
// hero table, whose name text the road cannot look up, stands unnamed.
TEST(ServerPeerSkill, NoLevelOrNameToTell) {
    Road town(1);
    auto world = town.world;
    world->heroes[0].hero = CHAR_HEROES;
    ServerPeerRoad road(world, *DemoWorldFindMap(*world, 1), ServerPeerScript{}, u"Aria Quill", ADDRESS);
    const u8 id[16] = {7};
    road.UseCharacter(id, 3, 5, 0, {});
    std::vector<std::vector<u32>> events;
    u32 names = 0, heroAgents = 0;
    for (const ServerPeerMsg& msg : road.Ready(0)) {
        if (msg.Id() == 159)
            events.push_back({msg.Word(1), msg.Word(2), msg.Word(3)});
        names += msg.Id() == 155;
        heroAgents += msg.Id() == 0x20 && msg.Word(1) == HERO;
    }
    EXPECT_EQ(events, (std::vector<std::vector<u32>>{{37, HERO, HERO_LEVEL}}));
    EXPECT_EQ(names, 0u);
    EXPECT_EQ(heroAgents, 1u);
}

// On the game map a use is answered as the table times it: the energy, the
// activation, after its time the completion and the recharge, after that
// the recharge's end. A use while it recharges, one while another skill
// activates, one of a skill not on the bar and one in an outpost are
// refused, and the client's pending use ends.
TEST(ServerPeerSkill, UseOnAGameMap) {
    ASSERT_TRUE(SLOW && QUICK);
    Road harbour(2);
    const u64 t = READY_AT + 100;
    const std::vector<std::vector<u32>> used = Skilled(harbour.Send({70, SLOW, 0, 0, 0}, t));
    ASSERT_FALSE(used.empty());
    EXPECT_EQ(used.back(), (std::vector<u32>{104, PLAYER, SLOW, 0}));
    const SkillData& slow = *ConstSkillGet(SLOW);
    if (used.size() == 2) {
        EXPECT_EQ(used[0][0], 162u);
        EXPECT_EQ(used[0][1], 52u);
        EXPECT_LT(std::bit_cast<float>(used[0][3]), 0.0f);
    }
    EXPECT_TRUE(Logged(harbour.road->TakeLines(), "client 70 skill " + std::to_string(SLOW) + " copy 0 target 0: activation " +
                                                      std::to_string(ActivationMs(SLOW)) + " ms, recharge " +
                                                      std::to_string(slow.recharge) + " s"));
    // Another use while it activates, and the same skill's second copy.
    EXPECT_EQ(Skilled(harbour.Send({70, QUICK, 0, 0, 0}, t + 1))[0], (std::vector<u32>{226, PLAYER, QUICK, 0}));
    EXPECT_TRUE(Logged(harbour.road->TakeLines(), "refused: the agent is activating a skill"));
    EXPECT_TRUE(Skilled(harbour.road->Advance(t + ActivationMs(SLOW) - 1)).empty());
    EXPECT_EQ(Skilled(harbour.road->Advance(t + ActivationMs(SLOW))),
              (std::vector<std::vector<u32>>{{105, PLAYER},
                                             {226, PLAYER, SLOW, 0},
                                             {229, PLAYER, SLOW, 0, slow.recharge}}));
    const u64 done = t + ActivationMs(SLOW);
    EXPECT_EQ(Skilled(harbour.Send({70, SLOW, 0, 0, 0}, done + 1))[0], (std::vector<u32>{226, PLAYER, SLOW, 0}));
    EXPECT_TRUE(Logged(harbour.road->TakeLines(), "refused: recharging"));
    // The copy on hot key 4 is a skill of its own: it activates meanwhile.
    EXPECT_EQ(Skilled(harbour.Send({70, SLOW, 1, 0, 0}, done + 2)).back(), (std::vector<u32>{104, PLAYER, SLOW, 1}));
    // The recharge's end falls due at its time, which the road's next due names.
    EXPECT_LE(harbour.road->NextDue(), done + RechargeMs(SLOW));
    const std::vector<std::vector<u32>> later = Skilled(harbour.road->Advance(done + RechargeMs(SLOW)));
    EXPECT_NE(std::find(later.begin(), later.end(), std::vector<u32>{230, PLAYER, SLOW, 0}), later.end());

    // No activation: completion and recharge at once. Type 14's message is
    // answered alike.
    Road quick(2);
    EXPECT_EQ(Skilled(quick.Send({39, QUICK, 0, 9, 0}, t)).back(),
              (std::vector<u32>{229, PLAYER, QUICK, 0, ConstSkillGet(QUICK)->recharge}));
    // Refusals, each ending the pending use.
    const struct {
        u32 map;
        std::vector<u32> use;
        const char* why;
    } refused[] = {
        {1, {70, SLOW, 0}, "not on a game map"},
        {2, {70, SLOW, 2}, "not on the agent's bar"},
        {2, {70, 0, 0}, "not on the agent's bar"},
        {2, {70, CONST_SKILLS + 5, 0}, "not on the agent's bar"},
    };
    for (const auto& c : refused) {
        Road road(c.map);
        EXPECT_EQ(Skilled(road.Send(c.use, t)), (std::vector<std::vector<u32>>{{226, PLAYER, c.use[1], c.use[2]}}))
            << c.why;
        EXPECT_TRUE(Logged(road.road->TakeLines(), std::string("refused: ") + c.why)) << c.why;
    }
}

// In the outpost an edit changes the bar the road keeps (and tells the peer
// to keep it); a refused one, and any on the game map, gets the bar back as
// the road keeps it, which the client's copy takes again.
TEST(ServerPeerSkill, BarEdits) {
    ASSERT_TRUE(SLOW && QUICK);
    const struct {
        u32 map;
        std::vector<u32> edit;
        std::vector<u32> skills, copies;  // the bar afterwards; empty: as it was, and sent back
        const char* line;
    } cases[] = {
        {1, {94, PLAYER, SLOW, 0, QUICK, 0}, {QUICK, SLOW, 0, SLOW, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0}, "taken"},
        {1, {95, PLAYER, SLOW, 1, 7}, {SLOW, QUICK, 0, 0, 0, 0, 0, SLOW}, {0, 0, 0, 0, 0, 0, 0, 1}, "taken"},
        {1, {92, PLAYER, 2, QUICK + 0, 0}, {}, {}, "refused: that copy is on another hot key"},
        {1, {92, PLAYER, 2, 0, 0}, {SLOW, QUICK, 0, SLOW, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0}, "taken"},
        {1, {92, PLAYER, 1, 0, 0}, {SLOW, 0, 0, SLOW, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 0}, "taken"},
        {1, {92, PLAYER, 8, QUICK, 0}, {}, {}, "refused: no such hot key or skill"},
        {1, {94, HERO, SLOW, 0, QUICK, 0}, {QUICK, SLOW, 0, 0, 0, 0, 0, 0}, {}, "taken"},
        {1, {94, PLAYER, SLOW, 0, QUICK, 1}, {}, {}, "refused: a skill that is not on the bar"},
        {1, {95, PLAYER, SLOW, 0, 1}, {}, {}, "refused: a skill that is not on the bar, or a hot key that is not empty"},
        {1, {94, 30, SLOW, 0, QUICK, 0}, {}, {}, "refused: no bar of the agent"},
        {2, {94, PLAYER, SLOW, 0, QUICK, 0}, {}, {}, "refused: not in an outpost"},
        {2, {92, PLAYER, 2, QUICK, 1}, {}, {}, "refused: not in an outpost"},
        {2, {95, HERO, SLOW, 0, 5}, {}, {}, "refused: not in an outpost"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.map) + " " + std::to_string(c.edit[0]) + " " + c.line);
        Road road(c.map);
        const std::vector<ServerPeerMsg> answer = road.Send(c.edit, READY_AT + 10);
        EXPECT_TRUE(Logged(road.road->TakeLines(), "client " + std::to_string(c.edit[0]) + " agent " +
                                                       std::to_string(c.edit[1])));
        const std::vector<DemoStateBar> bars = road.road->Bars();
        ASSERT_EQ(bars.size(), 2u);
        const DemoStateBar& bar = bars[c.edit[1] == HERO ? 1 : 0];
        EXPECT_EQ(bar.character[0], 7);
        EXPECT_EQ(bars[1].hero, 1u);
        if (c.skills.empty()) {
            EXPECT_FALSE(road.road->BarsChanged());
            if (c.edit[1] == 30) {
                EXPECT_TRUE(answer.empty());
                continue;
            }
            ASSERT_EQ(answer.size(), 1u);
            EXPECT_EQ(answer[0].Id(), 218u);
            EXPECT_EQ(answer[0].Word(1), c.edit[1]);
            EXPECT_EQ(Held(answer[0], 2), std::vector<u32>(bar.skills, bar.skills + 8));
            EXPECT_EQ(answer[0].Word(6), 0u);  // the slots' states stay
            continue;
        }
        EXPECT_TRUE(answer.empty());
        EXPECT_TRUE(road.road->BarsChanged());
        EXPECT_FALSE(road.road->BarsChanged());
        EXPECT_EQ(std::vector<u32>(bar.skills, bar.skills + 8), c.skills);
        if (!c.copies.empty()) {
            EXPECT_EQ(std::vector<u32>(bar.copies, bar.copies + 8), c.copies);
        }
    }
}

// A kept bar of the character replaces the world's; another character's
// does not, nor one of skills past the table.
TEST(ServerPeerSkill, KeptBarsOfTheCharacter) {
    Road town(1);
    DemoStateBar mine{{7}, 1, {QUICK, 0, 0, 0, 0, 0, 0, 0}, {}};
    DemoStateBar others{{8}, 0, {QUICK, QUICK, 0, 0, 0, 0, 0, 0}, {0, 1}};
    DemoStateBar past{{7}, 0, {QUICK, CONST_SKILLS, 0, 0, 0, 0, 0, 0}, {}};
    const u8 id[16] = {7};
    town.road->UseCharacter(id, 3, 5, PLAYER_LEVEL, {others, mine, past});
    const std::vector<DemoStateBar> bars = town.road->Bars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].skills[0], SLOW);
    EXPECT_EQ(bars[1].skills[0], QUICK);
    EXPECT_EQ(bars[1].skills[1], 0u);
}

// 25 toggles a hero's hot key; 28 has the hero use a skill, shown pending
// first; 29 cancels its activation. Commands for an agent that is no hero,
// a cancel of nothing and a use in an outpost are refused.
TEST(ServerPeerSkill, HeroCommands) {
    ASSERT_TRUE(SLOW && QUICK);
    Road harbour(2);
    const u64 t = READY_AT + 10;
    EXPECT_EQ(Skilled(harbour.Send({25, HERO, 1}, t)), (std::vector<std::vector<u32>>{{100, HERO, 1, 1}}));
    EXPECT_EQ(Skilled(harbour.Send({25, HERO, 1}, t)), (std::vector<std::vector<u32>>{{100, HERO, 1, 0}}));
    EXPECT_EQ(Skilled(harbour.Send({28, HERO, SLOW, 0, 12}, t)),
              (std::vector<std::vector<u32>>{{228, HERO, SLOW, 0}, {104, HERO, SLOW, 0}}));
    EXPECT_EQ(Skilled(harbour.Send({29, HERO, SLOW, 0}, t + 1)),
              (std::vector<std::vector<u32>>{{105, HERO}, {226, HERO, SLOW, 0}}));
    // Cancelled: no completion or recharge falls due.
    EXPECT_TRUE(Skilled(harbour.road->Advance(t + ActivationMs(SLOW) + RechargeMs(SLOW))).empty());
    EXPECT_TRUE(Skilled(harbour.Send({29, HERO, SLOW, 0}, t + 2)).empty());
    EXPECT_TRUE(Skilled(harbour.Send({25, HERO, 8}, t + 2)).empty());
    EXPECT_TRUE(Skilled(harbour.Send({28, PLAYER, SLOW, 0, 0}, t + 2)).empty());
    EXPECT_TRUE(Skilled(harbour.Send({25, 30, 0}, t + 2)).empty());
    const std::vector<std::string> lines = harbour.road->TakeLines();
    for (const char* line : {"client 25 agent 64 hot key 1 disabled", "client 25 agent 64 hot key 1 enabled",
                             "client 28 agent 64 skill", "client 29 agent 64 skill", "refused: not activating it",
                             "client 25 agent 64 hot key 8 refused", "client 28 agent 1 refused: no hero",
                             "client 25 agent 30 refused: no hero"})
        EXPECT_TRUE(Logged(lines, line)) << line;
    // A hero's use runs its course: pending, then completion and recharge.
    EXPECT_EQ(Skilled(harbour.Send({28, HERO, QUICK, 0, 0}, t + 3)),
              (std::vector<std::vector<u32>>{{228, HERO, QUICK, 0},
                                             {226, HERO, QUICK, 0},
                                             {229, HERO, QUICK, 0, ConstSkillGet(QUICK)->recharge}}));
    Road town(1);
    EXPECT_TRUE(Skilled(town.Send({28, HERO, SLOW, 0, 0}, t)).empty());
    EXPECT_TRUE(Logged(town.road->TakeLines(), "refused: not on a game map"));
}

// The player walks into the town's gate: the connect order to its map,
// once, on the tick that finds the player inside; walking out and in again
// sends it again.
TEST(ServerPeerSkill, GateSendsTheConnectOrder) {
    Road town(1);
    std::vector<std::vector<u32>> orders;
    const auto walk = [&](float x, float y, u64 from, u64 to) {
        town.Send({62, Bits(x), Bits(y), 0}, from);
        for (u64 at = from; at <= to; at += SERVER_PEER_TICK_MS) {
            for (const std::vector<u32>& m : Skilled(town.road->Advance(at))) {
                if (m[0] == 0x1A5)
                    orders.push_back(m);
            }
        }
    };
    walk(150, 0, READY_AT, READY_AT + 2000);
    ASSERT_EQ(orders.size(), 1u);
    const std::vector<std::string> lines = town.road->TakeLines();
    EXPECT_TRUE(Logged(lines, "gate to map 2 at (")) << (lines.empty() ? "" : lines.back());
    walk(0, 0, READY_AT + 2000, READY_AT + 4000);
    walk(150, 0, READY_AT + 4000, READY_AT + 6000);
    EXPECT_EQ(orders.size(), 2u);
    // The order names the gate's map, a game map (no outpost flag).
    Road again(1);
    const ServerPeerMsg order = again.road->ConnectOrder(2);
    EXPECT_EQ((std::vector<u32>{order.Word(2), order.Word(4), order.Word(5)}), (std::vector<u32>{5, 2, 0}));
}

}  // namespace peer_skill
