// Fake of the interaction windows' services (Ov/Ui/Game/Controls/GmInteract.h,
// and GmInteractDialogs.h at the end) for the skill controls:
// GmSkillGetDescription logs "GmSkillGetDescription <skill> <low> <high>
// <concise>" to FakeCalls and answers the skill's (concise) description text
// formatted with the two ranks; ranks, allowed skills and the type name are
// scripted; activation times and quarter seconds are the module's own (its
// shared library OvUiGameInteractBase). The
// skill and item tooltips are empty frames that keep their records.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Fakes/FakeCalls.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"
#include "Ov/Ui/Game/Controls/GmInteractCore.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"

struct FakeGmSkState {
    std::map<u32, u32> ranks;  // agent -> its rank in every skill's attribute
    std::set<u32> disallowed;  // skills GmSkIsSkillAllowed refuses
    TextId typeName = 1;
    std::vector<GmTipSkillRecord> tips;  // the records of the tooltips made
    // The item tooltips made: "ItemTipProc <item> <flags>", "ItemTipCountedProc
    // <item> <count> <flags>", "PvpItemTipProc ...", "PvpUnlockTipProc ...".
    std::vector<std::string> itemTips;
};
FakeGmSkState& FakeGmSk();
void FakeGmSkReset();

// ---- The core actions and the person notifications
// (Ov/Ui/Game/Controls/GmInteractCore.h): world actions by agent (others
// GM_WORLD_ACTION_NONE) and whether the call key is held are scripted; every
// call goes to FakeCalls: "GmCoreActionDoWorldAction <action> <agent>
// <noCall>", "PersonNotifyFriend <type> <name> <character>",
// "PersonNotifyGuildMember <type> <name> <character>".

struct FakeGmCore {
    std::map<u32, u32> worldActions;
    u32 callKeyDown = 0;
};
// Reset it with FakeGmCoreGet() = {}.
FakeGmCore& FakeGmCoreGet();

// ---- The windows the game view's key actions reach
// (Ov/Ui/Game/Controls/GmInteractDialogs.h). Each call goes to calls:
// "GmViewRegisterDevKeys", "GmSkUseHotKey 5 3", "GmHeroCommanderAdd 7",
// "GmHeroCommanderRemove 7", "GmHeroCommanderSync". The developer keys taken
// and the heroes of the commander slots (a hero id 0 leaves a slot free; Find
// and Add answer from them) are scripted.
struct FakeGmDialogs {
    std::vector<std::string> calls;
    std::set<u32> devKeys;
    GmHeroCommander commanders[GM_CONTEXT_HEROES] = {};
};
FakeGmDialogs& FakeGmDialogsGet();
