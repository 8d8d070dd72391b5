// Skill bars drawn for real on the OpenGL ES 3 device (Mesa's surfaceless
// llvmpipe) with the data set's art over the synthetic skill table and the
// character client's fake: the player's bar on a game map (locked, with a
// recharge, a pending use, an activation, half an adrenaline charge, a skill
// not allowed there and an empty slot), the same bar in an outpost
// (unlocked), and a hero's bar standing at the right edge with a disabled
// skill; held against golden pictures (OV_WRITE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include <vector>

#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeGmInteract.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeSkillTable.h"
#include "Ov/Char/Char.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Tests/Engine/Controls/CtlPictureFixture.h"
#include "Tests/Ov/Ui/UiPictureBackdrop.h"
#include "Tests/Ov/Ui/UiPictureScene.h"

namespace {

using namespace ctlpicture;

enum : u32 { CODE_BACKDROP = 1, CODE_BAR = 10, CODE_CAPTURE = 9000 };
constexpr u32 PLAYER = 5, HERO = 9;
constexpr u32 BAR_STYLES = SKILL_SLOT_STYLE_USABLE | SKILL_BAR_STYLE_BACKGROUND;

void FillBars() {
    FakeCharCli& fake = FakeCharCliGet();
    fake = {};
    fake.controlledAgent = PLAYER;
    fake.heroes.push_back({1, HERO, 0, 0, {}, 0});
    const u32 player[8] = {FAKE_SKILL_HEX,    FAKE_SKILL_SPELL, FAKE_SKILL_ENCHANTMENT, FAKE_SKILL_SPECIAL_ELITE,
                           FAKE_SKILL_ADRENALINE, FAKE_SKILL_CHAIN, FAKE_SKILL_WEAPON_SPELL, 0};
    for (u32 k = 0; k < 8; ++k) {
        if (player[k])
            fake.hotKeySkills[{PLAYER, k}] = player[k];
    }
    fake.recharges[{PLAYER, 1}] = 2500;  // half of its 5 s
    fake.pendingHotKeys.insert({PLAYER, 2});
    fake.activeHotKeys.insert({PLAYER, 3});
    fake.adrenaline[{PLAYER, 4}] = 100;
    FakeGmSk().disallowed.insert(FAKE_SKILL_CHAIN);
    const u32 hero[4] = {FAKE_SKILL_SPELL_ELITE, FAKE_SKILL_HEX_ELITE, FAKE_SKILL_LEAD_ATTACK, FAKE_SKILL_UPKEEP};
    for (u32 k = 0; k < 4; ++k)
        fake.hotKeySkills[{HERO, k}] = hero[k];
    fake.disabledHotKeys.insert({HERO, 1});
}

FrameId Bar(u32 code, u32 agent, u32 mapKind, FramePoint pos, FramePoint dims) {
    FakeMissionCliGet().mapKind = mapKind;
    const FrameId bar = FrameCreate(0, BAR_STYLES, code, GmSkBarProc, nullptr, nullptr);
    FramePlace(bar, pos, dims);
    FrameSendMessage(bar, SKILL_BAR_MSG_SET_AGENT, (const void*)(unsigned_ptr)agent, nullptr);
    return bar;
}

TEST(GmSkBarPicture, LockedUnlockedAndHeroBarsMatchTheGoldenPictures) {
    FakeSkillTableInstall();
    FakeGmSkReset();
    PrefInitialize();
    FillBars();
    uipicture::Scene scene;
    ASSERT_TRUE(scene.Start());
    UiPictureBackdrop(CODE_BACKDROP, 0xFF3A5A38);
    // Both wide bars low on the screen (the bottom edge); the hero's bar tall
    // at the right.
    Bar(CODE_BAR, PLAYER, MISSION_MAP_GAME, {24, 24}, {416, 52});
    Bar(CODE_BAR + 1, PLAYER, MISSION_MAP_OUTPOST, {24, 104}, {416, 52});
    Bar(CODE_BAR + 2, HERO, MISSION_MAP_GAME, {WIDTH - 80.0f, 24}, {52, 416});
    MakeCaptureFrame(CODE_CAPTURE);
    const std::vector<u32> pixels = DrawAndCapture();
    scene.Close();
    ExpectGoldenPart(pixels, 0, 0, 464, 180, "GmSkBarLockedUnlocked.ppm");
    ExpectGoldenPart(pixels, WIDTH - 120, 0, 120, 464, "GmSkBarHero.ppm");
    FakeCharCliGet() = {};
    FakeMissionCliGet() = {};
    FakeGmSkReset();
}

}  // namespace
