// Recording fake of the in-game interface's entry points
// (Ov/Ui/Game/Controls/GmApi.h): its calls go to FakeCalls
// ("GmSetCameraFov 75", "GmSetCameraRotateSpeed 1.5", "GmApiSkillIconCacheAddRef",
// "GmApiSkillIconPreload 2: 7 9", "GmApiGetSkillDescription 345 1"). A skill
// description is the literal "Description of skill 345 (concise)" or
// "(full)"; the camera placement has the ground point as target and the eye
// 400 units back along the yaw; map location types come from
// FakeGmApiMapLocationType (0 for other maps). The list preferences' value
// tables are the real ones. The player's skill bar row is a plain frame that
// records its create style and the agent it is told.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "Fakes/FakeCalls.h"
#include "Ov/Ui/Game/Controls/GmApi.h"

std::map<u32, u32>& FakeGmApiMapLocationType();

// The kit's gold and item helpers (Ov/Ui/Game/Controls/GmControls.h): the
// dialogs and moves go to FakeCalls ("GmGoldDlgOpen <code> <title> <prompt>",
// "GmSplitDlgOpen <code> <title> <prompt> <item>", "GmItemMove <item>
// <quantity> <bag> <slot>"); GmItemGetAgentInventory answers by agent from
// FakeGmAgentInventories, 0 for the others.
std::map<u32, u32>& FakeGmAgentInventories();

// The agents and players GmApiIsOwnPartyAgent and GmApiIsOwnPartyPlayer
// accept; no other.
std::set<u32>& FakeGmApiOwnPartyAgents();
std::set<u32>& FakeGmApiOwnPartyPlayers();

// The start menu's items as the game view's keys meet them: the items of each
// key action in table order (StartMenuItemFromKey) and the usable ones.
// Reset it with FakeGmApiStartMenu() = {}.
struct FakeGmStartMenu {
    std::map<u32, std::vector<u32>> items;
    std::set<u32> usable;
};
FakeGmStartMenu& FakeGmApiStartMenu();
// StartMenuItemGetText(item) is the text of this id plus the item.
constexpr u32 FAKE_START_MENU_TEXT_FIRST = 990000;
