// The UI messages of the party: its members known to the friends list, the
// party window rebuilt, the party battle and search dialogs, the redirect
// window; and the commanders of the player's heroes and pets.
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/Frame.h"
#include "Ov/Char/Char.h"
#include "Ov/Friend/Friend.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

// One pet commander for the player and one for each of the GM_CONTEXT_HEROES hero slots.
constexpr u32 PET_COMMANDERS = 1 + GM_CONTEXT_HEROES;
// The agent number itself travels in the message pointer; the receiver must not treat it as an
// address.
constexpr u32 COMMANDER_MSG_AGENT = 85;  // a commander's message 85: the agent it commands
// A pet commander's message 85 with an out word: whether it commands that pet.
constexpr u32 PET_COMMANDER_MSG_HAS_PET = 85;

constexpr u32 MAP_FLAG_PARTY_QUEUE = 0x80000;
constexpr i32 REDIRECT_LAYER = 2;

// A player of a party who is not the player's own character joins the
// friends list's party list.
void KnowPlayer(u32 playerId) {
    // An agent of 0 is never taken for the player's own. Without that test a player with no agent
    // would match a controlled agent of 0 and be left out of the friends list.
    const u32 agent = CharCliPlayerGetAgent(playerId);
    if (agent && agent == CharCliAgentGetControlled())
        return;
    // A player whose name is null or empty is skipped. Otherwise the one name serves as both name
    // arguments of FriendAdd.
    const wchar* name = CharCliPlayerGetName(playerId);
    if (name && *name)
        FriendAdd(name, name, FRIEND_CATEGORY_LOCAL);
}

// An open party window is made anew for the party as it is now; a closed one
// stays closed.
void ReopenPartyWindow(FrameId view) {
    if (!FrameGetChild(view, GM_WINDOW_PARTY_MAIN))
        return;
    // The order matters: 0 takes the window down and 1 shows it again, so swapping the calls would
    // leave the party window closed.
    GmViewShowPartyWindow(view, 0);
    GmViewShowPartyWindow(view, 1);
}

// Runs when the own party is set as a whole: every listed player is made known, then the window
// and the hero commanders follow the new party.
void OnOwnPartySet(FrameId view, u32, const void* msg, void*) {
    PartyUiOwnSet set{};
    if (!view || !GmViewRead(msg, &set))
        return;
    // The count is read once, before the loop. A null row is passed over and the rest are still
    // handled.
    for (u32 n = 0, count = PartyCliGetPlayerCount(set.partyIndex); n < count; ++n) {
        if (const PartyPlayer* player = PartyCliGetPlayer(set.partyIndex, n))
            KnowPlayer(player->playerId);
    }
    ReopenPartyWindow(view);
    // Reached even when the party window is closed, because ReopenPartyWindow then returns only
    // from itself.
    GmHeroCommanderSync();
}

// Only a word of 0 acts here, by closing the battle dialog for the leader. OnQueued is the handler
// that opens it.
void OnLocked(FrameId view, u32, const void* msg, void*) {
    u32 locked = 0;
    if (view && GmViewRead(msg, &locked) && !locked && PartyCliIsLeader())
        GmViewOpenDialog(view, DLG_PARTY_BATTLE, 0, nullptr);
}

void OnHeroAdded(FrameId, u32, const void* msg, void*) {
    PartyUiHero added{};
    if (!GmViewRead(msg, &added))
        return;
    if (!added.row) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a hero added without its record: dropped");
        return;
    }
    // Heroes that other players brought into the party get no commander here.
    if (added.row->ownerPlayerId == MissionCliGetPlayerId())
        GmHeroCommanderAdd(added.row->heroNumber);
}

void OnHeroRemoved(FrameId, u32, const void* msg, void*) {
    u32 words[4] = {};  // {party, agent, owner, hero}
    // The read is tested first, so the owner in words[2] is compared only once the message has
    // filled it.
    if (!GmViewRead(msg, &words) || words[2] != MissionCliGetPlayerId())
        return;
    // The close must go out before the removal: OnHeroCommanderClose finds the dialog through
    // GmHeroCommanderFind, and with the commander already removed it would log an error and leave
    // the dialog open.
    FrameBroadcastMessage(UI_MSG_HERO_COMMANDER_CLOSE, &words[3], nullptr);
    GmHeroCommanderRemove(words[3]);
}

void OnPlayerAdded(FrameId, u32, const void* msg, void*) {
    PartyUiPlayer added{};
    if (!GmViewRead(msg, &added))
        return;
    if (!added.row) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a party player added without its record: dropped");
        return;
    }
    // A single added player only goes to the friends list; the party window is not rebuilt from
    // here.
    KnowPlayer(added.row->playerId);
}

void OnServerNotice(FrameId view, u32, const void*, void*) {
    if (!view)
        return;
    ReopenPartyWindow(view);
    const u32 shown = PrefGetFlag(GM_VIEW_PREF_FLAG_PARTY_SHOWN) ? 1 : 0;
    // The stored preference is applied after the rebuild, so it has the last word on whether the
    // party window shows.
    GmViewSetVisibility(view, GM_WINDOW_PARTY_MAIN, shown, GM_SHOW_TYPE_LAYOUT);
    GmViewOpenDialog(view, DLG_MAP_WINDOW, 1, nullptr);
}

void OnRedirect(FrameId view, u32, const void*, void*) {
    const GmWindowRow* row = GmViewFindWindow(GM_WINDOW_REDIRECT);
    // All of this is checked before the old window is destroyed, so a dropped message leaves the
    // view as it was.
    if (!view || !row || !row->proc) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a party redirect without its window: dropped");
        return;
    }
    // An earlier redirect window goes first, since the new one takes the same code under the same
    // view.
    GmViewDestroyChild(view, GM_WINDOW_REDIRECT);
    const FrameId redirect = GmViewMakeWindow(view, *row, 0, nullptr, true);
    FrameSubclass(redirect, UiCtlTipProc, 0);
    FrameSetLayer(redirect, REDIRECT_LAYER);
    FrameApplyForm(view, u"GmView-Popup");
}

// The message's word says hidden: nonzero hides the party window, 0 shows it and may also bring up
// the battle dialog.
void OnQueued(FrameId view, u32, const void* msg, void*) {
    u32 hidden = 0;
    if (!view || !GmViewRead(msg, &hidden))
        return;
    // On other maps the party window's visibility is left alone. The battle dialog below does not
    // depend on this test.
    if (MissionCliGetMapKind() == MISSION_MAP_OUTPOST && (MissionCliGetMapFlags() & MAP_FLAG_PARTY_QUEUE))
        GmViewSetVisibility(view, GM_WINDOW_PARTY_MAIN, hidden ? 0 : 1, GM_SHOW_TYPE_LAYOUT);
    if (!hidden && PartyCliIsLocked() && PartyCliIsLeader())
        GmViewOpenDialog(view, DLG_PARTY_BATTLE, 1, nullptr);
}

// ---- The commanders.

// The agent of the player's hero in the own party, 0 for none.
u32 HeroAgent(u32 heroId) {
    const u32 player = MissionCliGetPlayerId();
    for (u32 n = 0, count = PartyCliGetHeroCount(PARTY_OWN); n < count; ++n) {
        const PartyHero* row = PartyCliGetHero(PARTY_OWN, n);
        // The hero number alone is not enough: a row with the same number but another owner is
        // passed over. A matching row whose agentId is 0 gives the same answer as no row.
        if (row && row->heroNumber == heroId && row->ownerPlayerId == player)
            return row->agentId;
    }
    return 0;
}

// Turns the hero number in a message into its commander, for the close, open and toggle handlers.
// A failed read returns null silently, while a hero without a usable slot is logged.
const GmHeroCommander* Commander(const void* msg) {
    u32 hero = 0;
    if (!GmViewRead(msg, &hero))
        return nullptr;
    const GmHeroCommander* commander = GmHeroCommanderFind(hero);
    // The callers pass slotIndex straight to GmViewOpenDialog as the dialog number, so it must
    // stay below DLG_AGENT_COMMANDERS or another dialog would be opened or closed.
    if (!commander || commander->slotIndex >= DLG_AGENT_COMMANDERS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a hero without a commander slot: dropped");
        return nullptr;
    }
    return commander;
}

void OpenHeroCommander(FrameId view, const GmHeroCommander& commander) {
    // The agent is looked up before the dialog is opened, so no commander appears without an agent
    // to command.
    const u32 agent = HeroAgent(commander.heroId);
    if (!agent) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a commander of a hero the party does not list: dropped");
        return;
    }
    if (const FrameId frame = GmViewOpenDialog(view, commander.slotIndex, 1, nullptr))
        FrameSendMessage(frame, COMMANDER_MSG_AGENT, (const void*)(unsigned_ptr)agent, nullptr);
}

void OnHeroCommanderClose(FrameId view, u32, const void* msg, void*) {
    // Without a view Commander is not called at all, so nothing is logged either.
    if (const GmHeroCommander* commander = view ? Commander(msg) : nullptr)
        GmViewOpenDialog(view, commander->slotIndex, 0, nullptr);
}

void OnHeroCommanderOpen(FrameId view, u32, const void* msg, void*) {
    if (const GmHeroCommander* commander = view ? Commander(msg) : nullptr)
        OpenHeroCommander(view, *commander);
}

void OnHeroCommanderToggle(FrameId view, u32, const void* msg, void*) {
    const GmHeroCommander* commander = view ? Commander(msg) : nullptr;
    if (!commander)
        return;
    // The child frame itself tells whether the commander is open. Closing needs no agent, so it
    // also works for a hero the party no longer lists.
    if (FrameGetChild(view, GmWindowDialogCode(commander->slotIndex)))
        GmViewOpenDialog(view, commander->slotIndex, 0, nullptr);
    else
        OpenHeroCommander(view, *commander);
}

// The pet commanders that command the pet close.
void ClosePetCommanders(FrameId view, u32 pet) {
    // The dialog numbers must run without a gap from DLG_PET_COMMANDER_PLAYER, the heroes'
    // following the player's, or the loop would miss some.
    for (u32 n = 0; n < PET_COMMANDERS; ++n) {
        const u32 dialog = DLG_PET_COMMANDER_PLAYER + n;
        const FrameId frame = FrameGetChild(view, GmWindowDialogCode(dialog));
        // Reset for each dialog, so a commander that is not open or does not answer counts as not
        // commanding the pet.
        u32 commands = 0;
        if (frame)
            FrameSendMessage(frame, PET_COMMANDER_MSG_HAS_PET, (const void*)(unsigned_ptr)pet, &commands);
        if (commands)
            GmViewOpenDialog(view, dialog, 0, nullptr);
    }
}

// The pet commander of an owner: the player's for the controlled agent,
// else that of the hero's commander slot; GM_FLOATING_DIALOGS for none.
u32 PetCommanderOf(u32 owner) {
    // The test for 0 keeps an unknown owner from matching when no agent is controlled.
    if (owner && owner == CharCliAgentGetControlled())
        return DLG_PET_COMMANDER_PLAYER;
    if (const HeroActive* hero = owner ? CharCliHeroFindByAgent(owner) : nullptr) {
        // The slot picks the dialog: slot 2 gives DLG_PET_COMMANDER_HERO_FIRST + 2. A slot of
        // GM_CONTEXT_HEROES or more would run past the pet commanders and counts as none.
        if (const GmHeroCommander* commander = GmHeroCommanderFind(hero->hero);
            commander && commander->slotIndex < GM_CONTEXT_HEROES)
            return DLG_PET_COMMANDER_HERO_FIRST + commander->slotIndex;
    }
    return GM_FLOATING_DIALOGS;
}

void OpenPetCommander(FrameId view, u32 owner) {
    const u32 dialog = PetCommanderOf(owner);
    // An owner of 0, which PetOwner returns when nobody owns the pet, also ends here.
    if (dialog == GM_FLOATING_DIALOGS) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a pet commander of an agent that has none: dropped");
        return;
    }
    // The commander is told the owner's agent and not the pet's, although ClosePetCommanders later
    // asks it about the pet.
    if (const FrameId frame = GmViewOpenDialog(view, dialog, 1, nullptr))
        FrameSendMessage(frame, COMMANDER_MSG_AGENT, (const void*)(unsigned_ptr)owner, nullptr);
}

// The owner among the player's character and heroes of the pet; 0 for none.
u32 PetOwner(u32 pet) {
    const u32 player = CharCliAgentGetControlled();
    if (player && CharCliPetFindByOwner(player) == pet)
        return player;
    // CharCliHeroEnum keeps its place in this word, so it must start at 0 and be left alone
    // between calls.
    u32 iterator = 0;
    while (const HeroActive* hero = CharCliHeroEnum(&iterator)) {
        if (hero->agent && CharCliPetFindByOwner(hero->agent) == pet)
            return hero->agent;
    }
    return 0;
}

void OnPetCommanderToggle(FrameId view, u32, const void* msg, void*) {
    u32 pet = 0;
    if (!view || !GmViewRead(msg, &pet))
        return;
    // The first word asks about the pet and the second takes the answer. It starts at 0, so
    // silence means that no commander is open.
    u32 ask[2] = {pet, 0};
    FrameBroadcastMessage(UI_MSG_PET_COMMANDER_IS_OPEN, ask, &ask[1]);
    if (ask[1])
        ClosePetCommanders(view, pet);
    else
        OpenPetCommander(view, PetOwner(pet));
}

// The short handlers stand in the table itself. As everywhere here, a message's word is used only
// after GmViewRead has succeeded.
const GmViewUiMsgRow PARTY_ROWS[] = {
    {PARTY_UI_OWN_SET, OnOwnPartySet},
    {PARTY_UI_LOCKED, OnLocked},
    {PARTY_UI_HERO_ADD, OnHeroAdded},
    {PARTY_UI_HERO_REMOVE, OnHeroRemoved},
    {PARTY_UI_PLAYER_ADD, OnPlayerAdded},
    {PARTY_UI_MEMBERSHIP_LOCK,
     [](FrameId view, u32, const void* msg, void*) {
         // Only a nonzero word closes the search dialog; 0 does nothing.
         u32 set = 0;
         if (view && GmViewRead(msg, &set) && set)
             GmViewOpenDialog(view, DLG_PARTY_SEARCH, 0, nullptr);
     }},
    {PARTY_UI_SERVER_NOTICE, OnServerNotice},
    {PARTY_UI_REDIRECT, OnRedirect},
    {PARTY_UI_QUEUED, OnQueued},
    {UI_MSG_PARTY_BATTLE_SHOW,
     [](FrameId view, u32, const void* msg, void*) {
         // Only the leader's battle dialog follows this message; any nonzero word opens it and 0
         // closes it.
         u32 shown = 0;
         if (view && GmViewRead(msg, &shown) && PartyCliIsLeader())
             GmViewOpenDialog(view, DLG_PARTY_BATTLE, shown ? 1 : 0, nullptr);
     }},
    {UI_MSG_PARTY_SEARCH_TOGGLE,
     [](FrameId view, u32, const void*, void*) {
         if (view)
             GmViewToggleDialog(view, DLG_PARTY_SEARCH, nullptr);
     }},
    {UI_MSG_HERO_COMMANDER_CLOSE, OnHeroCommanderClose},
    {UI_MSG_HERO_COMMANDER_OPEN, OnHeroCommanderOpen},
    {UI_MSG_HERO_COMMANDER_TOGGLE, OnHeroCommanderToggle},
    {UI_MSG_PET_COMMANDER_CLOSE,
     [](FrameId view, u32, const void* msg, void*) {
         u32 pet = 0;
         if (view && GmViewRead(msg, &pet))
             ClosePetCommanders(view, pet);
     }},
    {UI_MSG_PET_COMMANDER_OPEN,
     [](FrameId view, u32, const void* msg, void*) {
         // This message carries the owner's agent, while the close and toggle messages carry the
         // pet's.
         u32 owner = 0;
         if (view && GmViewRead(msg, &owner))
             OpenPetCommander(view, owner);
     }},
    {UI_MSG_PET_COMMANDER_TOGGLE, OnPetCommanderToggle},
};

}  // namespace

// The span points into a static table, so it stays valid after the call.
std::span<const GmViewUiMsgRow> GmViewUiMsgPartyRows() {
    return PARTY_ROWS;
}
