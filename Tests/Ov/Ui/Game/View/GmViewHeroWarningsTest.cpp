// What the heroes say in the chat log as the view opens on a map and as a
// hero joins, with the fakes of the clients: their unspent attribute points
// against the second value, and on an explorable map an empty skill bar and
// no weapon, each naming the key bound to its window, or the action itself;
// the guide hero's line where the map binds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Base/Rtl/RtlTime.h"
#include "Fakes/FakeAgentView.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeCommCli.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeItemCli.h"
#include "Fakes/FakeMap.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeText.h"
#include "FrInputFixture.h"
#include "GmViewRows.h"
#include "Ov/Char/Char.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace gm_view_hero_warnings_test {

const bool s_rowsRegistered = (GmViewTestRegisterRows(), true);

constexpr u32 HERO = 3, AGENT = 64, INVENTORY = 12;
constexpr u32 SWORD = 101;
constexpr u32 KEY_K = 20, KEY_I = 21;  // raw keys bound in the cases that bind them

std::string Ascii(const std::u16string& text) {
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? (char)c : '#';
    return out;
}

// One hero as the server described it.
struct Hero {
    i32 unspent = 0;
    u32 second = 0;
    bool skill = true;
    bool weapon = true;
    bool ownName = false;
};

class GmViewHeroWarnings : public frtest::FrInput {
protected:
    void SetUp() override {
        FrInput::SetUp();
        TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
        FakeTextReset();
        PrefInitialize();
        FakeMissionCliGet() = {};
        FakeMapGet() = {};
        FakeAgentViewGet() = {};
        FakeCharCliGet() = {};
        FakeGmDialogsGet() = {};
        FakeItemCliInventoryGet() = {};
        FakeCommCliGet() = {};
        m_screen = FrameCreate(0, 0, 1, FrameDefProc, nullptr, nullptr);
        FramePlace(m_screen, {0, 0}, {1024, 768});
    }
    void TearDown() override {
        FrameDestroy(m_screen);
        FrInput::TearDown();
    }
    // The keys bound: K to the skills window and I to the inventory, or none.
    void BindKeys(bool bound) {
        u32 remap[KEYS];
        for (u32 key = 0; key < KEYS; ++key)
            remap[key] = key;
        if (bound) {
            remap[KEY_K] = GM_KEY_DECK_BUILDER;
            remap[KEY_I] = GM_KEY_INVENTORY;
        }
        FrameSetKeyRemap(KEYS, remap);
    }
    void Describe(const Hero& hero) {
        FakeCharCli& chars = FakeCharCliGet();
        chars.heroes = {{HERO, AGENT, INVENTORY, 0, {}, 0}};
        chars.agentNames[AGENT] = u"Koss";
        if (hero.ownName)
            chars.heroOwnNames[HERO] = u"Mira";
        chars.attribPoints[AGENT] = {hero.unspent, hero.second};
        if (hero.skill)
            chars.hotKeySkills[{AGENT, 5}] = 1002;
        FakeItemCliInventoryGet().owner = INVENTORY;
        if (hero.weapon)
            FakeItemCliInventoryGet().equipped[0] = SWORD;
    }
    void Open() {
        if (const FrameId view = FrameGetChild(m_screen, CONTROL_GAME_VIEW))
            FrameDestroy(view);
        FakeCommCliGet() = {};
        FrameCreate(m_screen, FRAME_STYLE_FILL_PARENT, CONTROL_GAME_VIEW, GmViewProc, nullptr, nullptr);
    }
    std::vector<std::string> Chat() const {
        std::vector<std::string> lines;
        for (const FakeCommCli::Line& line : FakeCommCliGet().lines)
            lines.push_back(std::to_string(line.commType) + " " + Ascii(line.codedText));
        return lines;
    }
    FrameId m_screen = 0;
};

// The name of the key K, of the inventory key I and of the two actions, as
// the key table gives them.
std::string Name(u32 key) {
    return Ascii(ConstKeyGetName(key));
}

TEST_F(GmViewHeroWarnings, EachHeroSaysWhatIsLeftUndoneForIt) {
    const std::string points = "11 #1643[10:#8[7:Koss]][11:#56362[1:12][10:" + Name(KEY_K) + "]]";
    const struct {
        const char* what;
        Hero hero;
        u32 mapKind;
        bool keys;
        std::vector<std::string> said;
    } cases[] = {
        {"all done", {}, MISSION_MAP_GAME, true, {}},
        {"points below 10", {9, 0}, MISSION_MAP_GAME, true, {}},
        {"10 points, half the second value", {10, 20}, MISSION_MAP_GAME, true, {}},
        {"10 points, over half", {10, 19}, MISSION_MAP_GAME, true,
         {"11 #1643[10:#8[7:Koss]][11:#56362[1:10][10:" + Name(KEY_K) + "]]"}},
        {"12 points", {12, 0}, MISSION_MAP_GAME, true, {points}},
        {"12 points, no key bound", {12, 0}, MISSION_MAP_GAME, false,
         {"11 #1643[10:#8[7:Koss]][11:#56362[1:12][10:" + Name(GM_KEY_DECK_BUILDER) + "]]"}},
        {"its own name", {12, 0, true, true, true}, MISSION_MAP_GAME, true,
         {"11 #1643[10:#8[7:Mira]][11:#56362[1:12][10:" + Name(KEY_K) + "]]"}},
        {"an empty bar", {0, 0, false, true}, MISSION_MAP_GAME, true,
         {"11 #1643[10:#8[7:Koss]][11:#56560[10:" + Name(KEY_K) + "]]"}},
        {"no weapon", {0, 0, true, false}, MISSION_MAP_GAME, true,
         {"11 #1643[10:#8[7:Koss]][11:#56561[10:" + Name(KEY_I) + "]]"}},
        {"nothing, no key bound", {12, 0, false, false}, MISSION_MAP_GAME, false,
         {"11 #1643[10:#8[7:Koss]][11:#56362[1:12][10:" + Name(GM_KEY_DECK_BUILDER) + "]]",
          "11 #1643[10:#8[7:Koss]][11:#56560[10:" + Name(GM_KEY_DECK_BUILDER) + "]]",
          "11 #1643[10:#8[7:Koss]][11:#56561[10:" + Name(GM_KEY_INVENTORY) + "]]"}},
        // In an outpost the bar and the weapon can wait.
        {"nothing, in an outpost", {12, 0, false, false}, MISSION_MAP_OUTPOST, true, {points}},
    };
    for (const auto& c : cases) {
        FakeCharCliGet() = {};
        FakeItemCliInventoryGet() = {};
        FakeMissionCliGet().mapKind = c.mapKind;
        BindKeys(c.keys);
        Describe(c.hero);
        Open();
        EXPECT_EQ(Chat(), c.said) << c.what;
    }
}

// A hero whose attributes the server has not sent yet has no points to
// spend; the guide hero speaks for the map that binds it, also as it joins.
TEST_F(GmViewHeroWarnings, AJoiningHeroAndTheGuideSpeakTooAndAHeroWithoutAttributesDoesNot) {
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
    BindKeys(true);
    Describe({});
    FakeCharCliGet().attribPoints.clear();
    Open();
    EXPECT_EQ(Chat(), std::vector<std::string>{});

    FakeCharCliGet().attribPoints[AGENT] = {15, 4};
    HeroActive joined = {HERO, AGENT, INVENTORY, 0, {}, 0};
    FrameBroadcastMessage(UI_MSG_HERO_ACTIVATED, &joined, nullptr);
    EXPECT_EQ(Chat(), (std::vector<std::string>{"11 #1643[10:#8[7:Koss]][11:#56362[1:15][10:" + Name(KEY_K) + "]]"}));

    constexpr u32 GUIDE = 16, BINDING_MAP = 0x40000;
    const std::string guide = "10 #82876[10:#82779]";
    joined.hero = GUIDE;
    FakeCharCliGet().heroes[0].hero = GUIDE;
    FakeCharCliGet().attribPoints.clear();
    for (u32 flags : {0u, BINDING_MAP}) {
        FakeMissionCliGet().mapFlags = flags;
        Open();
        FrameBroadcastMessage(UI_MSG_HERO_ACTIVATED, &joined, nullptr);
        const std::vector<std::string> said = flags ? std::vector<std::string>{guide, guide} : std::vector<std::string>{};
        EXPECT_EQ(Chat(), said) << flags;
    }
    FrameBroadcastMessage(UI_MSG_HERO_ACTIVATED, nullptr, nullptr);
}

}  // namespace gm_view_hero_warnings_test
