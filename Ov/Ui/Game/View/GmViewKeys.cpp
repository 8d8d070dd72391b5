// The game view's key actions: the keys it registers for, the checks that
// run before an action is dispatched, the actions themselves and the
// releases of the keys it holds.
#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlArray.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrameGamepad.h"
#include "Engine/Frame/FrameInput.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Chat/Chat.h"
#include "Ov/Cinematic/CinematicCli.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/Manifest/MissionManifest.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Net/Cli/NetGameClient.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Game/Cam/GmCam.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"
#include "Ov/Ui/Game/View/Gm.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"
#include "Ov/Ui/Game/Walk/GmWalk.h"

namespace {

// Modifier bits as the event context reports them.
constexpr u32 KEY_MOD_CTRL = 0x2;
constexpr u32 KEY_MOD_SHIFT = 0x4;  // reverses a cycling direction

// The keys must also arrive with a modifier held: Reversed reads Shift and ChatInput reads Ctrl
// from the same key messages.
constexpr u32 KEY_FLAGS = FRAME_KEY_ANY_MODIFIERS;

// The game master's raw key that holds the concise skill descriptions.
constexpr u32 DEV_KEY_CONCISE = 68;
// The flags the key is registered with while it is held. GmViewKeyUp unregisters it with these and
// registers it again with DEV_KEY_FLAGS.
constexpr u32 DEV_KEY_HOLD_FLAGS = 5;
constexpr u32 DEV_KEY_FLAGS = 41;

constexpr PrefId PREF_FLAG_CONCISE_SKILLS = 50;

// The shown status bit of a character that is down.
constexpr u32 CHAR_STATE_DOWN = 0x10;

// The HUD children the actions command.
enum : u32 {
    CHILD_CHAT = 13,
    CHILD_MOBILE_MENU_BUTTON = 94,
    CHILD_START_MENU_BAR = 122,
    CHILD_WEAPON_BAR = 126,
};

// Control messages of those children.
enum : u32 {
    // The numbers repeat between children: 85 selects a weapon set, closes the chat or activates
    // the party window. A message is therefore only right when sent to its own child.
    WEAPON_BAR_MSG_SELECT = 85,  // the set
    WEAPON_BAR_MSG_CYCLE = 86,   // 1 the next set, 0 the previous
    CHAT_MSG_CLOSE = 85,
    CHAT_MSG_OPEN_INPUT = 86,
    CHAT_MSG_IS_OPEN = 87,  // out: whether it is open
    CHAT_MSG_HIDE = 88,
    CHAT_MSG_ACTIVATE = 89,
    CHAT_MSG_WHISPER = 90,  // the name
    COMPASS_MSG_COMMAND = 89,
    COMPASS_MSG_CANCEL_ALL = 90,
    INVENTORY_MSG_BAG = 87,
    PARTY_WINDOW_MSG_ACTIVATE = 85,
    START_MENU_BAR_MSG_OPEN = 96,
    MOBILE_MENU_BUTTON_MSG_OPEN = 97,
};
// The compass's party command of the cancel key: every flag is taken back.
constexpr u32 COMPASS_COMMAND_CANCEL = 8;

// The template dialogs' kinds of keys 209 to 213.
enum : u32 {
    // The values run in the order of the template keys. RangedAction adds the key's index to the
    // first one, so the third key, index 2, gives 2 + 2 = 4, TEMPLATE_MANAGE.
    TEMPLATE_LOAD_EQUIP = 2,
    TEMPLATE_LOAD_SKILL = 3,
    TEMPLATE_MANAGE = 4,
    TEMPLATE_SAVE_EQUIP = 5,
    TEMPLATE_SAVE_SKILL = 6,
};
constexpr u32 TEMPLATE_MANAGE_WHICH = 2;

// Target filters of the agent views' cycling.
constexpr u32 FILTER_FOES_EXPLORABLE = 0x2008;
constexpr u32 FILTER_FOES = 0x2000001;
constexpr u32 FILTER_SECOND = 0x1000600;
constexpr u32 FILTER_THIRD_OBSERVING = 0x8000093;
constexpr u32 FILTER_THIRD_EXPLORABLE = 0xA000093;
constexpr u32 FILTER_THIRD = 0xA0;
// Highlight set A's masks (set B's are the foes).
constexpr u32 HIGHLIGHT_A = 0x6A0;
// Each highlight mask is the matching FILTER_THIRD mask with 0x600 added, as in 0xA0 | 0x600 =
// 0x6A0. A change to one set normally needs the same change in the other.
constexpr u32 HIGHLIGHT_A_OBSERVING = 0x8000693;
constexpr u32 HIGHLIGHT_A_EXPLORABLE = 0xA000693;

// The party selection's members, in the order the keys walk them.
struct PartyEntry {
    // Says which kind of number id is. A player id of 5 and an agent 5 can be different members,
    // so a search has to compare both fields.
    u32 kind;  // PARTY_MEMBER_*
    u32 id;    // the player id or the agent
};

// Both ends are included: a single key is written twice, and a range whose last is below its first
// registers nothing.
struct KeyRange {
    u32 first;
    u32 last;
};
// Registered only while playing. A key needs a range here or in KEYS_ALWAYS as well as a row in
// Dispatch or RangedAction. The skill ranges span 8, 24 and 32 keys, and RangedAction splits the
// same keys by GM_VIEW_HOT_KEYS, so they must change together.
constexpr KeyRange KEYS_PLAYING[] = {
    {CONST_KEY_ACTION_CANCEL, CONST_KEY_ACTION_CANCEL}, {GM_KEY_CALL_TARGET, GM_KEY_CALL_TARGET},
    {GM_KEY_WEAPON_SET_1, GM_KEY_WEAPON_SET_1 + 3}, {GM_KEY_BAG_1, GM_KEY_BAG_1 + 3},
    {GM_KEY_DROP_BUNDLE, GM_KEY_DROP_BUNDLE}, {GM_KEY_WEAPON_SET_CYCLE, GM_KEY_WEAPON_SET_CYCLE},
    {GM_KEY_WEAPON_PREV, GM_KEY_WEAPON_PREV}, {GM_KEY_WEAPON_NEXT, GM_KEY_WEAPON_NEXT},
    {GM_KEY_DECK_BUILDER, GM_KEY_DECK_BUILDER}, {GM_KEY_ATTRIBUTES, GM_KEY_INVENTORY},
    {GM_KEY_OBSERVE, GM_KEY_OBSERVE}, {GM_KEY_PARTY_MINIONS, GM_KEY_PARTY_MINIONS}, {GM_KEY_QUEST, GM_KEY_QUEST},
    {GM_KEY_PARTY_NEXT, GM_KEY_PARTY_PREV}, {GM_KEY_INV_AGGREGATE, GM_KEY_INV_AGGREGATE},
    {GM_KEY_CAMERA_FOCUS, GM_KEY_CAMERA_FOCUS}, {GM_KEY_SKILL_1, GM_KEY_SKILL_1 + 7},
    {GM_KEY_HERO1_SKILL_1, GM_KEY_HERO1_SKILL_1 + 23}, {GM_KEY_HERO4_SKILL_1, GM_KEY_HERO4_SKILL_1 + 31},
};
// Registered while observing too. A range between two named keys, such as GM_KEY_FRIENDS to
// GM_KEY_GUILD, depends on their numeric order and takes in whatever key is numbered between them.
constexpr KeyRange KEYS_ALWAYS[] = {
    {GM_KEY_INTERACT, GM_KEY_INTERACT}, {GM_KEY_PAD_CANCEL, GM_KEY_PAD_CANCEL}, {GM_KEY_FREE_LOOK, GM_KEY_FREE_LOOK},
    {GM_KEY_ZOOM_IN, GM_KEY_ZOOM_OUT}, {GM_KEY_CLOSE_DIALOGS, GM_KEY_CLOSE_DIALOGS},
    {GM_KEY_GAMEPAD_CURSOR, GM_KEY_GAMEPAD_CURSOR}, {GM_KEY_INVENTORY_PAD, GM_KEY_INVENTORY_PAD},
    {GM_KEY_WORLD_MAP, GM_KEY_WORLD_MAP}, {GM_KEY_FRIENDS, GM_KEY_GUILD}, {GM_KEY_HELP_GUIDE, GM_KEY_HELP_GUIDE},
    {GM_KEY_OBSERVE, GM_KEY_OBSERVE}, {GM_KEY_PARTY, GM_KEY_PARTY}, {GM_KEY_SCORE_CHART, GM_KEY_SCORE_CHART},
    {GM_KEY_MAP_WINDOW, GM_KEY_MAP_WINDOW}, {GM_KEY_PARTY_WINDOW, GM_KEY_PARTY_WINDOW}, {GM_KEY_MENU, GM_KEY_MENU},
    {GM_KEY_TEMPLATE_FIRST, GM_KEY_TEMPLATE_FIRST + 4}, {GM_KEY_LOOK_BACK, GM_KEY_LOOK_BACK},
    {GM_KEY_SUPPRESS_ACTIONS, GM_KEY_SUPPRESS_ACTIONS}, {GM_KEY_PVP_ITEMS, GM_KEY_PVP_ITEMS},
    {GM_KEY_CHAT, GM_KEY_CHAT}, {GM_KEY_CHAT_REPLY, GM_KEY_CHAT_REPLY}, {GM_KEY_CHAT_TOGGLE, GM_KEY_CHAT_TOGGLE},
    {GM_KEY_HIGHLIGHT_A, GM_KEY_HIGHLIGHT_A}, {GM_KEY_CALL, GM_KEY_CALL},
    {GM_KEY_HIGHLIGHT_TOGGLE, GM_KEY_HIGHLIGHT_TOGGLE}, {GM_KEY_PARTY_SLOT_1, GM_KEY_PARTY_SLOT_1 + 7},
    {GM_KEY_PARTY_SLOT_9, GM_KEY_PARTY_SLOT_9 + 3}, {GM_KEY_FOE_FIRST, GM_KEY_FOE_FIRST},
    {GM_KEY_GROUP3_FIRST, GM_KEY_GROUP3_FIRST}, {GM_KEY_GROUP2_FIRST, GM_KEY_GROUP2_FIRST},
    {GM_KEY_FOE_NEXT, GM_KEY_FOE_NEXT}, {GM_KEY_CLEAR_TARGET, GM_KEY_CLEAR_TARGET},
    {GM_KEY_FOE_PREV, GM_KEY_FOE_PREV}, {GM_KEY_GROUP2_NEXT, GM_KEY_GROUP2_PREV},
    {GM_KEY_SELECT_MARKED, GM_KEY_TARGET_SELF}, {GM_KEY_SMART_FOE, GM_KEY_SMART_FOE},
    {GM_KEY_FOE_STEP_NEXT, GM_KEY_FOE_STEP_PREV}, {CONST_KEY_COMMAND_HENCHMEN, CONST_KEY_COMMAND_HERO3},
    {CONST_KEY_COMMAND_HERO4, CONST_KEY_COMMAND_HERO7}, {CONST_KEY_COMMAND_PARTY_CANCEL, GM_KEY_COMMANDER_1 + 2},
    {GM_KEY_COMMANDER_4, GM_KEY_COMMANDER_4 + 3}, {GM_KEY_PET_COMMANDER, GM_KEY_HERO_PET_1 + 2},
    {GM_KEY_HERO_PET_4, GM_KEY_HERO_PET_4 + 3},
};

void Register(FrameId view, const KeyRange* ranges, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        for (u32 key = ranges[i].first; key <= ranges[i].last; ++key)
            FrameRegisterKey(view, key, KEY_FLAGS);
    }
}

bool Outpost() {
    return MissionCliGetMapKind() == MISSION_MAP_OUTPOST;
}

// Shift turns both keys of a pair round. The next key passes !Reversed as its direction and the
// previous key passes Reversed, so with Shift held next goes back and previous goes forward.
bool Reversed(const FrameMsgKey& key) {
    return (key.modifiers & KEY_MOD_SHIFT) != 0;
}

// The value travels in the pointer itself. The child has to read it as a number and must not
// follow it; a value of 0 arrives as a null pointer.
int Send(FrameId view, u32 child, u32 msgId, u32 value) {
    return GmViewSendToChild(view, child, msgId, (const void*)(unsigned_ptr)value);
}

u32 FoesFilter() {
    return GmViewIsExplorable() ? FILTER_FOES_EXPLORABLE : FILTER_FOES;
}

u32 ThirdFilter() {
    // Observing matters only in an explorable area, so that test comes second.
    // GmViewApplyHighlights chooses among its masks in the same order.
    if (!GmViewIsExplorable())
        return FILTER_THIRD;
    return GmViewGetState().observing ? FILTER_THIRD_OBSERVING : FILTER_THIRD_EXPLORABLE;
}

void CycleTarget(u32 filter, bool forward) {
    if (forward)
        AvTargetNext(filter);
    else
        AvTargetPrev(filter);
}

// A selection made by a key, which must not interact with the agent.
void Select(u32 msgId, u32 id) {
    const UiMsgGameSelect select = {UiMsgGameSelect::FLAG_NO_INTERACT, id};
    FrameBroadcastMessage(msgId, &select, nullptr);
}

// The agent of the player's hero with that hero id, 0 for none.
u32 HeroAgent(u32 heroId) {
    // Searches only the heroes the enumeration yields. The callers take 0 to mean that the hero
    // has no agent to act on.
    u32 iterator = 0;
    while (const HeroActive* hero = CharCliHeroEnum(&iterator)) {
        if (hero->hero == heroId)
            return hero->agent;
    }
    return 0;
}

void TogglePetCommander(u32 owner) {
    // Zero is accepted so that callers can pass on a failed lookup, such as HeroAgent's, without a
    // test of their own.
    if (!owner)
        return;
    if (const u32 pet = CharCliPetFindByOwner(owner))
        FrameBroadcastMessage(UI_MSG_PET_COMMANDER_TOGGLE, &pet, nullptr);
}

void ToggleHeroCommander(u32 slot) {
    if (const GmHeroCommander* commander = GmHeroCommanderGetBySlot(slot))
        FrameBroadcastMessage(UI_MSG_HERO_COMMANDER_TOGGLE, &commander->heroId, nullptr);
}

void ToggleHeroPetCommander(u32 slot) {
    // The chain runs from slot to hero id to agent to pet. Where a step finds nothing, the key has
    // no effect.
    if (const GmHeroCommander* commander = GmHeroCommanderGetBySlot(slot))
        TogglePetCommander(HeroAgent(commander->heroId));
}

void Interact(u32 call) {
    GmViewInteract(AvGetTarget(), call, 0);
}

void ToggleHeld(u32 flag, bool held, PrefId pref) {
    GmViewState& state = GmViewGetState();
    // While the key is held the flag is the opposite of the preference, and on release it is the
    // preference again. With the preference on, a press clears the flag and the release sets it.
    // The old flag isn't read, so a repeated press doesn't flip it back.
    const bool on = held ? !PrefGetFlag(pref) : PrefGetFlag(pref) != 0;
    state.flags = on ? state.flags | flag : state.flags & ~flag;
    GmViewApplyHighlights();
}

void FlipHighlights() {
    GmViewState& state = GmViewGetState();
    // Read before the flip below, because the old state decides the branch. Leaving the toggle
    // sets both highlights.
    const bool wasSet = (state.flags & GM_VIEW_FLAG_HIGHLIGHT_TOGGLE) != 0;
    state.flags ^= GM_VIEW_FLAG_HIGHLIGHT_TOGGLE;
    if (wasSet) {
        state.flags |= GM_VIEW_FLAG_HIGHLIGHT_A | GM_VIEW_FLAG_HIGHLIGHT_B;
    } else {
        // Entering the toggle only clears. With preference A off and B on, A goes out and B stays
        // as it was; a flag that was already clear is not set by its preference.
        if (!PrefGetFlag(GM_VIEW_PREF_FLAG_HIGHLIGHT_A))
            state.flags &= ~GM_VIEW_FLAG_HIGHLIGHT_A;
        if (!PrefGetFlag(GM_VIEW_PREF_FLAG_HIGHLIGHT_B))
            state.flags &= ~GM_VIEW_FLAG_HIGHLIGHT_B;
    }
    GmViewApplyHighlights();
}

// Tries three sources in turn. From a manual target that passes the foe filter it steps to the
// next foe; otherwise it takes the automatic target if that one is a foe, and at last the nearest
// foe. A manual target that is no foe doesn't stop the search.
void SmartFoeTarget() {
    const u32 foes = FoesFilter();
    const u32 manual = AvGetManualTarget();
    if (manual && AvMatchFilter(manual, foes)) {
        AvTargetNext(foes);
        return;
    }
    const u32 automatic = AvGetAutoTarget();
    if (automatic && AvMatchFilter(automatic, foes)) {
        AvSetTarget(automatic);
        return;
    }
    AvTargetNearest(foes);
}

void FocusCamera() {
    u32 target = AvGetManualTarget();
    // Without a manual target the automatic one is made the target too, so that the camera and the
    // target agree. If there is neither, 0 goes to both calls.
    if (!target) {
        target = AvGetAutoTarget();
        AvSetTarget(target);
    }
    GmCamSetFocusAgent(target);
}

// One press undoes one thing: the world map, then the target, the carried bundle, the open dialogs
// and last the current action. Each step that finds something to undo ends the press.
void PadCancel(FrameId view) {
    const u32 map = GmViewGetWorldMapState(view);
    if (map == GM_WORLD_MAP_SHOWN || map == GM_WORLD_MAP_COVERING) {
        GmViewShowWorldMap(view, 0);
        return;
    }
    if (AvGetManualTarget()) {
        AvClearTarget();
        return;
    }
    if (CharCliDropBundle())
        return;
    // The action is cancelled only if no dialog went away. Passing true leaves the party minions
    // dialog open, and an open one doesn't count as something closed.
    if (!GmViewCloseAllDialogs(view, true))
        GmViewCancelAction(view);
}

void OpenBag(FrameId view, u32 bag) {
    // With the inventory already open the key does nothing; it doesn't switch to another bag.
    if (FrameGetChild(view, GmWindowDialogCode(DLG_INVENTORY)) || MissionCliIsMapCampaign5())
        return;
    if (const FrameId inventory = GmViewOpenDialog(view, DLG_INVENTORY, 1, 0))
        FrameSendMessage(inventory, INVENTORY_MSG_BAG, (const void*)(unsigned_ptr)bag, nullptr);
}

void ChatInput(FrameId view, const FrameMsgKey& key) {
    // Without Ctrl the chat is activated and its input opened. With Ctrl the key starts a whisper
    // to the targeted player, and does nothing if the target is not a player.
    if (!(key.modifiers & KEY_MOD_CTRL)) {
        Send(view, CHILD_CHAT, CHAT_MSG_ACTIVATE, 0);
        Send(view, CHILD_CHAT, CHAT_MSG_OPEN_INPUT, 0);
        return;
    }
    const FrameId chat = FrameGetChild(view, CHILD_CHAT);
    const u32 target = AvGetTarget();
    if (!chat || !target || !AvCharIsPlayer(target))
        return;
    if (const wchar* name = CharCliPlayerGetName(AvCharGetPlayerId(target)))
        FrameSendMessage(chat, CHAT_MSG_WHISPER, name, nullptr);
}

void ChatToggle(FrameId view) {
    const FrameId chat = FrameGetChild(view, CHILD_CHAT);
    if (!chat)
        return;
    u32 open = 0;
    FrameSendMessage(chat, CHAT_MSG_IS_OPEN, nullptr, &open);
    FrameSendMessage(chat, open ? CHAT_MSG_HIDE : CHAT_MSG_CLOSE, nullptr, nullptr);
}

void ChatReply(FrameId view) {
    const FrameId chat = FrameGetChild(view, CHILD_CHAT);
    if (!chat)
        return;
    FrameSendMessage(chat, CHAT_MSG_ACTIVATE, nullptr, nullptr);
    FrameSendMessage(chat, CHAT_MSG_WHISPER, ChatEditGetLastWhisperName(), nullptr);
}

// Kinds 2 and 5 belong to PvP characters only; an open dialog of the kind
// closes, any other opens.
void TemplateDialog(u32 kind) {
    const bool pvp = CharCliIsPvpCharacter() != 0;
    if ((kind == TEMPLATE_LOAD_EQUIP || kind == TEMPLATE_SAVE_EQUIP) && !pvp)
        return;
    // The second word is both part of the question and the place for the answer. It stays 0 unless
    // a receiver reports an open dialog of this kind.
    u32 ask[2] = {kind, 0};
    FrameBroadcastMessage(UI_MSG_TEMPLATE_IS_OPEN, ask, &ask[1]);
    if (ask[1]) {
        FrameBroadcastMessage(UI_MSG_TEMPLATE_CLOSE, &kind, nullptr);
        return;
    }
    const u32 agent = CharCliAgentGetControlled();
    switch (kind) {
        case TEMPLATE_LOAD_EQUIP:
        case TEMPLATE_LOAD_SKILL: {
            // The first word tells equipment, 1, from skills, 0, which lets both load kinds share
            // a case. The save record below is built the same way.
            const u32 load[2] = {kind == TEMPLATE_LOAD_EQUIP ? 1u : 0u, agent};
            FrameBroadcastMessage(UI_MSG_TEMPLATE_LOAD, load, nullptr);
            break;
        }
        case TEMPLATE_MANAGE: {
            const u32 which = TEMPLATE_MANAGE_WHICH;
            FrameBroadcastMessage(UI_MSG_TEMPLATE_MANAGE, &which, nullptr);
            break;
        }
        // RangedAction passes kinds 2 to 6 only, so the two save kinds are what is left here. A
        // new kind needs its own case above this one.
        default: {
            const u32 save[2] = {kind == TEMPLATE_SAVE_EQUIP ? 1u : 0u, agent};
            FrameBroadcastMessage(UI_MSG_TEMPLATE_SAVE, save, nullptr);
            break;
        }
    }
}

void MarkedPlayer() {
    const PartyPlayer* player = PartyCliGetMarkedPlayer(0);
    // A marked player may have no agent, which reads as 0; there is nothing to select then.
    if (player && player->agent)
        Select(UI_MSG_GAME_SELECT, player->agent);
}

void TargetSelf() {
    const u32 agent = CharCliAgentGetControlled();
    if (agent && AvValidate(agent))
        AvSetTarget(agent);
}

// The keys that reach a range of rows: the row's index, or false.
bool InRange(u32 key, u32 first, u32 count, u32* index) {
    // The end is excluded: with first 100 and count 4, key 103 gives index 3 and key 104 fails. On
    // failure the index is left untouched.
    if (key < first || key >= first + count)
        return false;
    *index = key - first;
    return true;
}

// The rows that stand for a numbered row each (slots, hot keys, bags).
bool RangedAction(FrameId view, u32 key) {
    // Families whose keys lie in two blocks are joined by an offset: the first key of the second
    // party slot block gives 8 + 0. For hero skills, with eight hot keys each, index 10 in the
    // second block gives roster index 3 + 10 / 8 = 4 and hot key 10 % 8 = 2.
    u32 n = 0;
    if (InRange(key, GM_KEY_WEAPON_SET_1, 4, &n))
        Send(view, CHILD_WEAPON_BAR, WEAPON_BAR_MSG_SELECT, n);
    else if (InRange(key, GM_KEY_PARTY_SLOT_1, 8, &n))
        GmViewSelectPartySlot(n);
    else if (InRange(key, GM_KEY_PARTY_SLOT_9, 4, &n))
        GmViewSelectPartySlot(8 + n);
    else if (InRange(key, GM_KEY_SKILL_1, GM_VIEW_HOT_KEYS, &n)) {
        // No controlled agent means nobody to use the skill, but the key still counts as taken.
        if (const u32 agent = CharCliAgentGetControlled())
            GmSkUseHotKey(agent, n);
    } else if (InRange(key, GM_KEY_BAG_1, 4, &n))
        OpenBag(view, n);
    else if (InRange(key, GM_KEY_TEMPLATE_FIRST, 5, &n))
        TemplateDialog(TEMPLATE_LOAD_EQUIP + n);
    else if (InRange(key, GM_KEY_COMMANDER_1, 3, &n))
        ToggleHeroCommander(n);
    else if (InRange(key, GM_KEY_COMMANDER_4, 4, &n))
        ToggleHeroCommander(3 + n);
    else if (InRange(key, GM_KEY_HERO_PET_1, 3, &n))
        ToggleHeroPetCommander(n);
    else if (InRange(key, GM_KEY_HERO_PET_4, 4, &n))
        ToggleHeroPetCommander(3 + n);
    else if (InRange(key, GM_KEY_HERO1_SKILL_1, 3 * GM_VIEW_HOT_KEYS, &n))
        GmViewUseHeroSkill(n / GM_VIEW_HOT_KEYS, n % GM_VIEW_HOT_KEYS);
    else if (InRange(key, GM_KEY_HERO4_SKILL_1, 4 * GM_VIEW_HOT_KEYS, &n))
        GmViewUseHeroSkill(3 + n / GM_VIEW_HOT_KEYS, n % GM_VIEW_HOT_KEYS);
    else
        return false;
    // True means that a range owns the key, not that something happened.
    return true;
}

// The action table; false for a key no row takes.
bool Dispatch(FrameId view, const FrameMsgKey& msg) {
    const u32 key = msg.key;
    switch (key) {
        // A row returns true even if its action found nothing to do, so a key with a row is not
        // passed on.
        case GM_KEY_INTERACT: Interact(0); return true;
        case GM_KEY_CALL_TARGET: Interact(1); return true;
        case GM_KEY_CLOSE_DIALOGS: GmViewCloseAllDialogs(view, false); return true;
        case GM_KEY_WEAPON_SET_CYCLE:
            Send(view, CHILD_WEAPON_BAR, WEAPON_BAR_MSG_CYCLE, Reversed(msg) ? 0 : 1);
            return true;
        case GM_KEY_WEAPON_NEXT: Send(view, CHILD_WEAPON_BAR, WEAPON_BAR_MSG_CYCLE, 1); return true;
        case GM_KEY_WEAPON_PREV: Send(view, CHILD_WEAPON_BAR, WEAPON_BAR_MSG_CYCLE, 0); return true;
        case GM_KEY_CHAT: ChatInput(view, msg); return true;
        case GM_KEY_CHAT_TOGGLE: ChatToggle(view); return true;
        case GM_KEY_CHAT_REPLY: ChatReply(view); return true;
        // This is a held key: the press is handled here and the release in GmViewKeyUp. The same
        // goes for GM_KEY_CALL, GM_KEY_LOOK_BACK, GM_KEY_FREE_LOOK and GM_KEY_SUPPRESS_ACTIONS. A
        // new held key needs both halves, or its state stays on after the release.
        case GM_KEY_HIGHLIGHT_A: ToggleHeld(GM_VIEW_FLAG_HIGHLIGHT_A, true, GM_VIEW_PREF_FLAG_HIGHLIGHT_A); return true;
        case GM_KEY_CALL: ToggleHeld(GM_VIEW_FLAG_HIGHLIGHT_B, true, GM_VIEW_PREF_FLAG_HIGHLIGHT_B); return true;
        case GM_KEY_HIGHLIGHT_TOGGLE: FlipHighlights(); return true;
        case GM_KEY_ATTRIBUTES: GmViewToggleDialog(view, DLG_ATTRIBUTES, 0); return true;
        case GM_KEY_INVENTORY:
        case GM_KEY_INVENTORY_PAD: GmViewToggleDialog(view, DLG_INVENTORY, 0); return true;
        case GM_KEY_INV_AGGREGATE:
            GmViewToggleDialog(view, GcPlatformIsSteamDeck() ? DLG_INVENTORY : DLG_INV_AGGREGATE, 0);
            return true;
        case GM_KEY_QUEST: GmViewToggleDialog(view, DLG_QUEST, 0); return true;
        case GM_KEY_DECK_BUILDER: GmViewToggleDialog(view, DLG_DECK_BUILDER, 0); return true;
        case GM_KEY_MAP_WINDOW: GmViewToggleDialog(view, DLG_MAP_WINDOW, 0); return true;
        case GM_KEY_FRIENDS: GmViewToggleDialog(view, DLG_FRIENDS, 0); return true;
        case GM_KEY_GUILD: GmViewToggleDialog(view, DLG_GUILD, 0); return true;
        case GM_KEY_SCORE_CHART: GmViewToggleDialog(view, DLG_SCORE_CHART, 0); return true;
        case GM_KEY_HELP_GUIDE: GmViewToggleDialog(view, DLG_HELP_GUIDE, 0); return true;
        case GM_KEY_PARTY_MINIONS: GmViewToggleDialog(view, DLG_PARTY_MINIONS, 0); return true;
        case GM_KEY_PARTY:
            // On a map that is neither explorable nor an outpost the key is taken without effect.
            if (GmViewIsExplorable())
                GmViewToggleParty(view);
            else if (Outpost())
                GmViewToggleDialog(view, DLG_PARTY_SEARCH, 0);
            return true;
        case GM_KEY_OBSERVE:
            if (GmViewIsPlaying())
                GmViewToggleDialog(view, DLG_OBSERVE_SELECT, 0);
            else
                GmViewOpenExitPrompt(view);
            return true;
        case GM_KEY_PVP_ITEMS:
            if (CharCliIsPvpCharacter() && Outpost())
                GmViewToggleDialog(view, DLG_PVP_ITEM_CREATE, 0);
            return true;
        case GM_KEY_LOOK_BACK: GmCamSetReverse(1); return true;
        case GM_KEY_FREE_LOOK: GmCamSetFreeLook(1); return true;
        case GM_KEY_ZOOM_IN: GmCamZoom(1); return true;
        case GM_KEY_ZOOM_OUT: GmCamZoom(-1); return true;
        case GM_KEY_CAMERA_FOCUS: FocusCamera(); return true;
        case GM_KEY_FOE_FIRST: AvTargetNearest(FoesFilter()); return true;
        case GM_KEY_FOE_NEXT: CycleTarget(FoesFilter(), !Reversed(msg)); return true;
        case GM_KEY_FOE_PREV: CycleTarget(FoesFilter(), Reversed(msg)); return true;
        case GM_KEY_FOE_STEP_NEXT: AvTargetRight(FoesFilter()); return true;
        case GM_KEY_FOE_STEP_PREV: AvTargetLeft(FoesFilter()); return true;
        case GM_KEY_SMART_FOE: SmartFoeTarget(); return true;
        case GM_KEY_GROUP2_FIRST: AvTargetNearest(FILTER_SECOND); return true;
        case GM_KEY_GROUP2_NEXT: CycleTarget(FILTER_SECOND, !Reversed(msg)); return true;
        case GM_KEY_GROUP2_PREV: CycleTarget(FILTER_SECOND, Reversed(msg)); return true;
        case GM_KEY_GROUP3_FIRST: AvTargetNearest(ThirdFilter()); return true;
        case GM_KEY_CLEAR_TARGET: AvSetTarget(0); return true;
        case GM_KEY_TARGET_SELF: TargetSelf(); return true;
        case GM_KEY_SELECT_MARKED: MarkedPlayer(); return true;
        case GM_KEY_PARTY_NEXT: GmViewCyclePartySelection(!Reversed(msg)); return true;
        case GM_KEY_PARTY_PREV: GmViewCyclePartySelection(Reversed(msg)); return true;
        case CONST_KEY_ACTION_CANCEL: GmViewCancelAction(view); return true;
        case GM_KEY_PAD_CANCEL: PadCancel(view); return true;
        case GM_KEY_DROP_BUNDLE: CharCliDropBundle(); return true;
        // The flag lasts until the key is released. GmViewUseHeroSkill reads it and sends the hot
        // key instead of using the skill.
        case GM_KEY_SUPPRESS_ACTIONS: GmViewGetState().flags |= GM_VIEW_FLAG_NO_ACTIONS; return true;
        case CONST_KEY_COMMAND_HENCHMEN:
        case CONST_KEY_COMMAND_HERO1:
        case CONST_KEY_COMMAND_HERO2:
        case CONST_KEY_COMMAND_HERO3:
        case CONST_KEY_COMMAND_HERO4:
        case CONST_KEY_COMMAND_HERO5:
        case CONST_KEY_COMMAND_HERO6:
        case CONST_KEY_COMMAND_HERO7:
        case CONST_KEY_COMMAND_PARTY_CANCEL: GmViewCommandParty(view, key); return true;
        case GM_KEY_PET_COMMANDER: TogglePetCommander(CharCliAgentGetControlled()); return true;
        case GM_KEY_MENU:
            Send(view, CHILD_START_MENU_BAR, START_MENU_BAR_MSG_OPEN, 0);
            Send(view, CHILD_MOBILE_MENU_BUTTON, MOBILE_MENU_BUTTON_MSG_OPEN, 0);
            return true;
        case GM_KEY_PARTY_WINDOW:
            if (!GmViewGetState().visibility[GM_WINDOW_PARTY_MAIN])
                Send(view, GM_WINDOW_PARTY_MAIN, PARTY_WINDOW_MSG_ACTIVATE, 0);
            return true;
        case GM_KEY_GAMEPAD_CURSOR: FrameGamepadToggleCursor(); return true;
        default: return RangedAction(view, key);
    }
}

// Items of the start menu share a key; it passes while one of them can be used.
bool StartMenuPasses(u32 key) {
    u32 index = 0;
    u32 item = StartMenuItemFromKey(key, &index);
    // A key that belongs to no start menu item is not held back by the menu.
    if (item >= START_MENU_ITEMS)
        return true;
    // The index carries the search on to the key's next item, so the item already found is tested
    // first. False is returned only when the key has items and none of them can be used.
    for (; item < START_MENU_ITEMS; item = StartMenuItemFromKey(key, &index)) {
        if (StartMenuItemIsUsable(item))
            return true;
    }
    return false;
}

// The party's players, heroes, henchmen and minions, in that order.
void GatherParty(TGrowArray<PartyEntry>* out) {
    // The order of these four loops is the order in which the party keys walk the members. The
    // lists are read afresh on each call.
    for (u32 n = 0, count = PartyCliGetPlayerCount(PARTY_OWN); n < count; ++n) {
        const PartyPlayer* row = PartyCliGetPlayer(PARTY_OWN, n);
        ASSERTMSG(row, "slot");
        out->Add({PARTY_MEMBER_PLAYER, row->playerId});
    }
    for (u32 n = 0, count = PartyCliGetHeroCount(PARTY_OWN); n < count; ++n) {
        const PartyHero* row = PartyCliGetHero(PARTY_OWN, n);
        ASSERTMSG(row, "slot");
        out->Add({PARTY_MEMBER_AGENT, row->agentId});
    }
    for (u32 n = 0, count = PartyCliGetHenchmanCount(PARTY_OWN); n < count; ++n) {
        const PartyHenchman* row = PartyCliGetHenchman(PARTY_OWN, n);
        ASSERTMSG(row, "slot");
        out->Add({PARTY_MEMBER_AGENT, row->agentId});
    }
    for (u32 n = 0, count = PartyCliGetMinionCount(PARTY_OWN); n < count; ++n) {
        // A minion's row is the agent id itself, not a record.
        const u32* row = PartyCliGetMinion(PARTY_OWN, n);
        ASSERTMSG(row, "slot");
        out->Add({PARTY_MEMBER_AGENT, *row});
    }
}

u32 EntryAgent(const PartyEntry& entry) {
    // A player's agent is looked up only when needed, since the entry holds the player id. The
    // caller has to validate the result.
    return entry.kind == PARTY_MEMBER_PLAYER ? CharCliPlayerGetAgent(entry.id) : entry.id;
}

}  // namespace

// ---- Registration and the pressed and released orders.

void GmViewRegisterKeys(FrameId view) {
    // The playing state, the game master right and the camera mode are read once, at registration.
    // GmViewKeyDown tests them again on each press.
    if (GmViewIsPlaying()) {
        Register(view, KEYS_PLAYING, arrsize(KEYS_PLAYING));
        GmWalkRegisterKeys(view);
    }
    Register(view, KEYS_ALWAYS, arrsize(KEYS_ALWAYS));
    if (MissionCliIsGameMaster())
        GmViewRegisterDevKeys(view);
    if (GmCamGetMode(GM_CAM_MODE_FREE_FLY))
        GmCamDevRegisterKeys(view);
}

// The order of the checks is the rule here: developer keys, the free camera, cinematics, the start
// menu, the world map, walking and then the action table. A key that is blocked returns 1 like one
// that is handled; 0 comes only from a key that reaches the table and has no row.
int GmViewKeyDown(FrameId view, const FrameMsgKey& msg) {
    const u32 key = msg.key;
    if (MissionCliIsGameMaster() && GmViewDevKey(view, key, msg.modifiers))
        return 1;
    // Kept for the walking check further down: while the free camera flies, the movement keys must
    // not walk the character.
    const bool devCamera = GmCamGetMode(GM_CAM_MODE_FREE_FLY) != 0;
    if (devCamera) {
        u32 handled = 0;
        GmCamDevKeyDown(key, &handled);
        if (handled)
            return 1;
    }
    // A cinematic swallows the remaining keys. The developer keys and the free camera have had
    // their turn by now.
    if (CinematicCliIsPlaying())
        return 1;
    if (!StartMenuPasses(key))
        return 1;
    // Comes before the check for a covering map, or the key could not close the map it had opened.
    if (key == GM_KEY_WORLD_MAP) {
        GmViewToggleWorldMap(view);
        return 1;
    }
    // The pad's cancel key gets through because PadCancel is what takes the covering map away.
    if (GmViewGetWorldMapState(view) == GM_WORLD_MAP_COVERING && key != GM_KEY_PAD_CANCEL)
        return 1;
    if (GmViewIsPlaying() && !devCamera) {
        u32 handled = 0;
        GmWalkKeyDown(key, &handled);
        if (handled) {
            // A key the walk code takes also ends a conversation with an agent, so the interaction
            // dialogs close with it.
            GmViewCloseInteractionDialogs(view);
            return 1;
        }
    }
    return Dispatch(view, msg) ? 1 : 0;
}

int GmViewKeyUp(FrameId view, const FrameMsgKey& msg) {
    GmViewState& state = GmViewGetState();
    const u32 key = msg.key;
    // Without the held flag a release of this raw key goes on to the ordinary handling below. The
    // block clears the flag, so a second release can't flip the preference again.
    if (key == DEV_KEY_CONCISE && (state.flags & GM_VIEW_FLAG_CONCISE_HELD) && MissionCliIsGameMaster()) {
        LogMsg(LOG_DEBUG, u"Disengaging quick-toggle of concise skill descriptions.");
        PrefSetFlag(PREF_FLAG_CONCISE_SKILLS, !PrefGetFlag(PREF_FLAG_CONCISE_SKILLS));
        state.flags &= ~GM_VIEW_FLAG_CONCISE_HELD;
        FrameUnregisterKey(view, DEV_KEY_CONCISE, DEV_KEY_HOLD_FLAGS);
        FrameRegisterKey(view, DEV_KEY_CONCISE, DEV_KEY_FLAGS);
        return 1;
    }
    // Releases skip the checks that GmViewKeyDown makes. A key pressed before a cinematic or a
    // covering map still gets its release, and its flag or camera state doesn't stick.
    int taken = 1;
    switch (key) {
        case GM_KEY_HIGHLIGHT_A: ToggleHeld(GM_VIEW_FLAG_HIGHLIGHT_A, false, GM_VIEW_PREF_FLAG_HIGHLIGHT_A); break;
        case GM_KEY_CALL: ToggleHeld(GM_VIEW_FLAG_HIGHLIGHT_B, false, GM_VIEW_PREF_FLAG_HIGHLIGHT_B); break;
        case GM_KEY_LOOK_BACK: GmCamSetReverse(0); break;
        case GM_KEY_FREE_LOOK: GmCamSetFreeLook(0); break;
        case GM_KEY_SUPPRESS_ACTIONS: state.flags &= ~GM_VIEW_FLAG_NO_ACTIONS; break;
        default: taken = 0; break;
    }
    // The camera and, while playing, the walk code hear of the release even if the switch has
    // taken it. The results are joined, so one taker is enough.
    u32 handled = 0;
    GmCamDevKeyUp(key, &handled);
    taken |= handled;
    if (GmViewIsPlaying()) {
        handled = 0;
        GmWalkKeyUp(key, &handled);
        taken |= handled;
    }
    return taken;
}

void GmViewApplyHighlights() {
    const GmViewState& state = GmViewGetState();
    const bool explorable = GmViewIsExplorable();
    // The mask is rebuilt from the flags each time and is 0 when both are off. Outside an
    // explorable area both flags give 0x2000001 | 0x6A0 = 0x20006A1. It also depends on the map
    // and on observing, so it has to be applied again when either changes.
    u32 mask = 0;
    if (state.flags & GM_VIEW_FLAG_HIGHLIGHT_B)
        mask |= FoesFilter();
    if (state.flags & GM_VIEW_FLAG_HIGHLIGHT_A)
        mask |= !explorable ? HIGHLIGHT_A : state.observing ? HIGHLIGHT_A_OBSERVING : HIGHLIGHT_A_EXPLORABLE;
    AvSetFilterA(mask);
}

// ---- The commands behind the rows.

void GmViewCommandParty(FrameId view, u32 key) {
    // The compass numbers its commands 0 for the henchmen, 1 to 7 for the heroes and 8 for taking
    // back the flags.
    u32 command = 0;
    switch (key) {
        case CONST_KEY_COMMAND_HENCHMEN: command = 0; break;
        case CONST_KEY_COMMAND_HERO1:
        case CONST_KEY_COMMAND_HERO2:
        // Hero keys lie in two runs, each counted from its own first key: HERO3 gives 1 + 2 = 3
        // and HERO5 gives 4 + 1 = 5. The keys within a run must stay consecutive.
        case CONST_KEY_COMMAND_HERO3: command = 1 + key - CONST_KEY_COMMAND_HERO1; break;
        case CONST_KEY_COMMAND_HERO4:
        case CONST_KEY_COMMAND_HERO5:
        case CONST_KEY_COMMAND_HERO6:
        case CONST_KEY_COMMAND_HERO7: command = 4 + key - CONST_KEY_COMMAND_HERO4; break;
        case CONST_KEY_ACTION_CANCEL: command = COMPASS_COMMAND_CANCEL; break;
        // Has a compass message of its own, so it returns before the common send below.
        case CONST_KEY_COMMAND_PARTY_CANCEL: Send(view, GM_WINDOW_COMPASS, COMPASS_MSG_CANCEL_ALL, 0); return;
        default:
            ErrFatalf("key == CONST_KEY_COMMAND_HENCHMEN || key == CONST_KEY_COMMAND_HERO1 || key == "
                      "CONST_KEY_COMMAND_HERO2 || key == CONST_KEY_COMMAND_HERO3 || key == CONST_KEY_COMMAND_HERO4 || "
                      "key == CONST_KEY_COMMAND_HERO5 || key == CONST_KEY_COMMAND_HERO6 || key == "
                      "CONST_KEY_COMMAND_HERO7 || key == CONST_KEY_ACTION_CANCEL || key == "
                      "CONST_KEY_COMMAND_PARTY_CANCEL");
            return;
    }
    Send(view, GM_WINDOW_COMPASS, COMPASS_MSG_COMMAND, command);
}

void GmViewUseHeroSkill(u32 rosterIndex, u32 hotKey) {
    u32 index = 0;
    const GmHeroCommander* commander = nullptr;
    // The search is by roster index, unlike the commander toggles, which go by slot. The loop has
    // no body and ends at the match or at null.
    while ((commander = GmHeroCommanderEnum(&index)) && commander->rosterIndex != rosterIndex) {
    }
    // CHAR_HEROES as a hero id marks a commander without a usable hero.
    if (!commander || commander->heroId == CHAR_HEROES)
        return;
    const u32 agent = HeroAgent(commander->heroId);
    if (!agent)
        return;
    u32 skill = 0;
    CharCliSkillBarGetHotKey(agent, hotKey, &skill, nullptr);
    if (!skill)
        return;
    // Tested before the explorable check, so a hot key can be sent from an outpost too. The skill
    // itself is not used.
    if (GmViewGetState().flags & GM_VIEW_FLAG_NO_ACTIONS) {
        CharCliSkillBarSendHotKey(agent, hotKey);
        return;
    }
    if (!GmViewIsExplorable())
        return;
    // Pressing the key of an active hot key cancels it; otherwise the skill is used on the current
    // target.
    if (CharCliSkillBarIsHotKeyActive(agent, hotKey))
        CharCliHeroSkillCancel(agent, hotKey);
    else
        CharCliHeroSkillUse(agent, hotKey, AvGetTarget());
}

bool GmViewCloseAllDialogs(FrameId view, bool cancelling) {
    bool closed = false;
    for (u32 dialog = 0; dialog < GM_FLOATING_DIALOGS; ++dialog) {
        // The trade dialog is never closed from here, and the party minions dialog stays open when
        // the call comes from a cancel.
        if (dialog == DLG_TRADE || (cancelling && dialog == DLG_PARTY_MINIONS))
            continue;
        const FrameId frame = FrameGetChild(view, GmWindowDialogCode(dialog));
        if (!frame)
            continue;
        if (cancelling)
            FrameReleaseGamepadFocus(frame);
        // The dialog or its chrome may refuse.
        FrameClose(frame);
        // Asked only after the close, because a refused one leaves the frame valid. PadCancel
        // depends on this: if all dialogs refuse, it goes on to cancel the action.
        if (!FrameIsValid(frame))
            closed = true;
    }
    // The chat is told in any case, but it doesn't count towards the result.
    Send(view, CHILD_CHAT, CHAT_MSG_CLOSE, 0);
    return closed;
}

void GmViewCancelAction(FrameId view) {
    // The character client sends nothing for a character that is down.
    CharCliSendMsg40();
    CharCliSendPositionReport();
    GmWalkStopKeys();
    // The same compass command that GmViewCommandParty sends for this key, so cancelling an action
    // also takes back the party's flags.
    Send(view, GM_WINDOW_COMPASS, COMPASS_MSG_COMMAND, COMPASS_COMMAND_CANCEL);
}

void GmViewSelectPartySlot(u32 slot) {
    // A slot without a member is ignored. Players are selected by player id and other members by
    // agent, each with its own message.
    const PartyMember* member = PartyCliGetMember(PARTY_OWN, slot);
    if (!member)
        return;
    if (member->kind == PARTY_MEMBER_PLAYER)
        Select(UI_MSG_GAME_SELECT_PLAYER, member->id);
    else if (member->kind == PARTY_MEMBER_AGENT)
        Select(UI_MSG_GAME_SELECT, member->id);
}

void GmViewCyclePartySelection(bool forward) {
    TGrowArray<PartyEntry> members;
    GatherParty(&members);
    const u32 count = members.Count();
    if (!count)
        return;
    const u32 controlled = CharCliAgentGetControlled();
    // A character that is down, or no controlled agent at all, starts from the agent being viewed
    // instead of the target.
    const bool down = !controlled || (AvCharGetFlags(controlled) & CHAR_STATE_DOWN);
    const u32 start = down ? AvGetViewAgent() : AvGetTarget();
    const bool byPlayer = start && AvCharIsPlayer(start);
    const u32 startId = byPlayer ? AvCharGetPlayerId(start) : start;
    // Count means that the start is not in the party. Forward then begins at the first member,
    // since 4 + 1 >= 4 wraps to 0, and backward at the last, 4 - 1 = 3.
    u32 position = count;
    for (u32 i = 0; i < count; ++i) {
        // The kind is compared as well as the id, so a player id can't match an agent with the
        // same number.
        if (members[i].id == startId && (members[i].kind == PARTY_MEMBER_PLAYER) == byPlayer) {
            position = i;
            break;
        }
    }
    u32 at = position;
    for (u32 step = 0; step < count; ++step) {
        at = forward ? (at + 1 >= count ? 0 : at + 1) : (at == 0 ? count - 1 : at - 1);
        // A full round has found nobody else. A party of one that is already the target ends here
        // without a new selection. If the start was not in the party, the step count ends the
        // loop.
        if (at == position)
            return;
        const PartyEntry& entry = members[at];
        // Members whose agent doesn't validate are passed over. While the character is down they
        // are accepted as they come.
        if (!down && !AvValidate(EntryAgent(entry)))
            continue;
        if (entry.kind == PARTY_MEMBER_PLAYER)
            Select(UI_MSG_GAME_SELECT_PLAYER, entry.id);
        else
            Select(UI_MSG_GAME_SELECT, entry.id);
        return;
    }
}
