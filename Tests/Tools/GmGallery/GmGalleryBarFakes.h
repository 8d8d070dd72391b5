// The gallery's skill bars in the character client's fake: the player's
// eight skills with a recharge at half, a pending use, an activation and half
// an adrenaline charge, and a hero's four with one disabled, on a game map,
// for the program and its golden test alike.
#pragma once

#include "Fakes/FakeCharCli.h"
#include "Fakes/FakeMissionCli.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Tools/GmGallery/GmGallery.h"

inline void GmGalleryScriptBars() {
    FakeCharCli& fake = FakeCharCliGet();
    fake.controlledAgent = GM_GALLERY_PLAYER_AGENT;
    fake.heroes = {{1, GM_GALLERY_HERO_AGENT, 0, 0, {}, 0}};
    const u32 player = GM_GALLERY_PLAYER_AGENT, hero = GM_GALLERY_HERO_AGENT;
    const u32 skills[GM_SKILL_BAR_HOTKEYS] = {7, 9, 3, 2, 20, 5, 11, 10};
    for (u32 k = 0; k < GM_SKILL_BAR_HOTKEYS; ++k)
        fake.hotKeySkills[{player, k}] = skills[k];
    fake.recharges[{player, 1}] = 2500;  // half of skill 9's 5 s
    fake.pendingHotKeys.insert({player, 2});
    fake.activeHotKeys.insert({player, 3});
    fake.adrenaline[{player, 4}] = 75;  // half of skill 20's 150
    const u32 heroSkills[4] = {10, 8, 11, 18};
    for (u32 k = 0; k < 4; ++k)
        fake.hotKeySkills[{hero, k}] = heroSkills[k];
    fake.disabledHotKeys.insert({hero, 1});
    FakeMissionCliGet().mapKind = MISSION_MAP_GAME;
}
