// One slot of a skill bar: the skill on one hot key of one agent's bar and
// all the character client knows of it, shown through a skill image; a click
// uses it, a drag moves it, a drop from a skill list puts a skill there.
#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstring>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTimer.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Ov/Char/Char.h"
#include "Ov/Comm/CommMsg.h"
#include "Ov/Const/Const.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmInteract.h"
#include "Ov/Ui/Game/Controls/GmInteractCore.h"
#include "Ov/Ui/Game/Controls/GmInteractDialogs.h"

// A namespace of its own: the module's sources are compiled together.
namespace gmskslot {

constexpr u32 IMAGE_STYLES = 0x2080;
constexpr u32 DARKENER_STYLES = 0x80;
constexpr u32 DARKENER_COLOR = 0xA0000000;
constexpr u32 DARKENER_MATERIAL_FLAGS = 0x20003E0;
constexpr i32 DARKENER_LAYER = 2;
// The slot is clicked, hovered (its highlight and tooltip) and dropped on.
constexpr u32 SLOT_MOUSE_FLAGS = FRAME_MOUSE_LEFT | FRAME_MOUSE_DROP | FRAME_MOUSE_HOVER;
constexpr u32 SLOT_GAMEPAD_FLAGS = 0x30;
constexpr u32 PRIMARY_BUTTON = 0;
// Hint elements map onto hot keys from here: the slot of hot key 2 answers element 8.
constexpr u32 HINT_ELEMENT_FIRST = 6;
// One past the last hot key, so it can't be mistaken for an index found on the bar.
constexpr u32 NO_HOT_KEY = GM_SKILL_BAR_HOTKEYS;

// Used twice: OnCreate registers the frame for each entry, and SlotProc passes a broadcast to
// OnUiMessage only if it is listed here. A new message needs an entry here as well as its case
// there.
const u32 UI_MESSAGES[] = {
    UI_MSG_ADRENALINE_GAIN, UI_MSG_ADRENALINE, UI_MSG_HOTKEY_FLAG, UI_MSG_PENDING_USE, UI_MSG_HOTKEY_CURRENT,
    UI_MSG_RECHARGE, UI_MSG_SKILL_BAR, PREF_UI_MSG_FLAG, UI_MSG_DECK_BUILDER_AGENT, UI_MSG_HINT_ELEMENT,
};

// State of one slot frame. OnCreate allocates it and stores it in the frame's param, and
// FRAME_MSG_DESTROY frees it. skillId and copy are a cache of what the client's bar holds on
// hotKey; the rest is set by the frame's own messages.
struct Slot {
    FrameId frameId = 0;
    u32 styles = 0;
    // 0 until SKILL_SLOT_MSG_SET_AGENT names an agent; the slot then reads as empty.
    u32 agentId = 0;
    u32 hotKey = 0;
    // The flag UpdateDarkener last applied, kept so that a repeated broadcast changes nothing.
    u32 darkened = 0;
    u32 skillId = 0;
    // Which copy of the skill sits here, counted from 0. A bar may hold a skill more than once,
    // and messages about it name the copy too.
    u32 copy = 0;
    // Both mode fields start one past their valid range, which keeps RefreshTipPlacement idle
    // until SKILL_SLOT_MSG_SET_MODE has given real values.
    u32 modeEdge = SKILL_BAR_MODE_EDGES;
    u32 modeType = SKILL_BAR_MODE_TYPES;
};

// Valid only between create and destroy; SlotProc handles those two messages without calling it.
Slot* Rec(const FrameMsgHdr* hdr) {
    Slot* slot = (Slot*)*hdr->param;
    ASSERTMSG(slot, "ptr");
    return slot;
}

bool InOutpost() {
    return MissionCliGetMapKind() == MISSION_MAP_OUTPOST;
}
bool InGameMap() {
    return MissionCliGetMapKind() == MISSION_MAP_GAME;
}
bool IsHeroBar(const Slot& slot) {
    return slot.agentId && CharCliHeroFindByAgent(slot.agentId);
}

// Does nothing while the slot has no image child, so callers need not check for one.
void Send(const Slot& slot, u32 msgId, const void* msg) {
    if (const FrameId image = FrameGetChild(slot.frameId, SKILL_SLOT_CHILD_IMAGE))
        FrameSendMessage(image, msgId, msg, nullptr);
}
// The number itself travels in the pointer argument; it is not an address and must not be
// dereferenced by the receiver.
void SendValue(const Slot& slot, u32 msgId, u32 value) {
    Send(slot, msgId, (const void*)(unsigned_ptr)value);
}

// Clears both outputs first, so a slot without an agent yields skill 0, copy 0, the same as an
// empty hot key.
void ReadHotKey(const Slot& slot, u32* skill, u32* copy) {
    *skill = *copy = 0;
    if (slot.agentId)
        CharCliSkillBarGetHotKey(slot.agentId, slot.hotKey, skill, copy);
}

// The client's bar changes only by its own broadcasts, which the slot follows;
// one that disagrees came from a message the slot never heard, and it is
// read again rather than trusted.
void CheckCache(Slot& slot) {
    u32 skill, copy;
    ReadHotKey(slot, &skill, &copy);
    if (skill == slot.skillId && copy == slot.copy)
        return;
    LogMsgA(LOG_PERF, "Skill slot %u of agent %u held skill %u copy %u, the bar has %u copy %u: read again",
            slot.hotKey, slot.agentId, slot.skillId, slot.copy, skill, copy);
    slot.skillId = skill;
    slot.copy = copy;
}

// Returns {remaining, total} in seconds from the client's milliseconds. With 2500 left on a skill
// whose table recharge is 8, the pair is {2.5, 8}; {0, 0} means no recharge is running.
GmCtlSkillImageTime RechargePair(const Slot& slot) {
    if (!slot.skillId)
        return {0, 0};
    const u32 left = CharCliSkillBarGetRecharge(slot.agentId, slot.hotKey);
    if (!left)
        return {0, 0};
    // This marker has to be caught before the division below, which would turn it into an ordinary
    // number of seconds.
    if (left == CHAR_RECHARGE_LEFT_HELD)
        return {INFINITY, INFINITY};
    const float remaining = (float)left / 1000.0f;
    const SkillData* data = ConstSkillGet(slot.skillId);
    // Without a table recharge the time left serves as the total. The total is also never below
    // the remainder: 12 seconds left on a recharge of 8 gives {12, 12}.
    const float total = data && data->recharge != GM_SKILL_NO_RECHARGE ? (float)data->recharge : remaining;
    return {remaining, std::max(total, remaining)};
}

// The image gets a null charge for an empty slot, for a skill the table lacks and anywhere but in
// a game map. Otherwise it gets the hot key's current value beside the low 16 bits of the skill's
// adrenaline word.
void RefreshAdrenaline(const Slot& slot) {
    const SkillData* data = slot.skillId ? ConstSkillGet(slot.skillId) : nullptr;
    if (!data || !InGameMap()) {
        Send(slot, GM_CTL_SKILL_IMAGE_MSG_CHARGE, nullptr);
        return;
    }
    const GmCtlSkillImageCharge charge = {CharCliSkillBarGetHotKeyData(slot.agentId, slot.hotKey),
                                          data->adrenaline & 0xFFFF};
    Send(slot, GM_CTL_SKILL_IMAGE_MSG_CHARGE, &charge);
}

void RefreshRecharge(const Slot& slot) {
    const GmCtlSkillImageTime pair = RechargePair(slot);
    Send(slot, GM_CTL_SKILL_IMAGE_MSG_RECHARGE, &pair);
}

// An empty slot is never disabled, whatever flag its hot key carries.
bool IsDisabled(const Slot& slot) {
    return slot.skillId && CharCliSkillBarTestHotKeyFlag(slot.agentId, slot.hotKey);
}

// The tip record is filled from the slot's state at the moment of the call, so this has to run
// again whenever the skill, the hot key's flag or the preference changes.
// SKILL_SLOT_STYLE_ALWAYS_TIP overrides the preference that hides tips.
void RefreshTip(const Slot& slot) {
    if (!slot.skillId ||
        (!(slot.styles & SKILL_SLOT_STYLE_ALWAYS_TIP) && PrefGetFlag(PREF_FLAG_HIDE_SKILL_BAR_TIPS))) {
        FrameRemoveTip(slot.frameId);
        return;
    }
    u32 flags = 0;
    // Only hero bars get a hint in the tip, and which one depends on whether the skill is
    // disabled. That is why UI_MSG_HOTKEY_FLAG refreshes the tip along with the mark.
    if (IsHeroBar(slot))
        flags = IsDisabled(slot) ? GM_TIP_SKILL_FLAG_SHOW_ENABLE_AI_HINT : GM_TIP_SKILL_FLAG_SHOW_KEY_HINT;
    GmTipSkillRecord record = {slot.skillId, flags, GM_TIP_SKILL_POWER_OWN, slot.agentId, 0};
    FrameSetTip(slot.frameId, 0, GmTipSkillProc, &record, sizeof(record));
}

void RefreshTipPlacement(const Slot& slot) {
    if (slot.modeEdge >= SKILL_BAR_MODE_EDGES || slot.modeType >= SKILL_BAR_MODE_TYPES)
        return;
    const GmSkBarMode& mode = SkillBarGetMode(slot.modeType, slot.modeEdge);
    FrameSetTipPlacement(slot.frameId, mode.tipFlags, mode.tipAnchor, mode.tipOffset);
}

// A key label appears only on a usable slot of the controlled character's bar; hot key 3 sends
// GM_KEY_SKILL_FIRST + 3. Any other slot sends 0, which also takes back a label sent for an
// earlier agent.
void RefreshKeyLabel(const Slot& slot) {
    const bool label = (slot.styles & SKILL_SLOT_STYLE_USABLE) && !(slot.styles & SKILL_SLOT_STYLE_NO_KEY_LABEL) &&
                       slot.agentId && slot.agentId == CharCliAgentGetControlled();
    SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_KEY_ACTION, label ? GM_KEY_SKILL_FIRST + slot.hotKey : 0);
}

// Brings the image and the tip in line with the client. The cache is checked first because each
// send below depends on skillId. The key label and the tip placement are left to the callers,
// since they follow the agent and the bar mode and not the skill.
void FullRefresh(Slot& slot) {
    CheckCache(slot);
    SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_SKILL, slot.skillId);
    RefreshAdrenaline(slot);
    SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_MARK_0, IsDisabled(slot));
    SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_GLOW,
              slot.skillId && CharCliSkillBarIsHotKeyPending(slot.agentId, slot.hotKey));
    SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_MARK_10,
              slot.skillId && CharCliSkillBarIsHotKeyActive(slot.agentId, slot.hotKey));
    RefreshRecharge(slot);
    SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_NOT_ALLOWED, slot.skillId && !GmSkIsSkillAllowed(slot.skillId));
    SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_READY,
              (slot.styles & SKILL_SLOT_STYLE_USABLE) && slot.skillId && InGameMap());
    RefreshTip(slot);
}

// Takes the agent the deck builder shows, or 0 for none. Any nonzero agent darkens the slot, not
// just its own, but only slots with the deck-builder button style react. The image is desaturated
// and a tinted child is laid over it; both are undone when the flag drops.
void UpdateDarkener(Slot& slot, u32 agent) {
    const u32 flag = (slot.styles & SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON) && agent ? 1 : 0;
    if (flag == slot.darkened)
        return;
    slot.darkened = flag;
    SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_DESATURATED, flag);
    const FrameId darkener = FrameGetChild(slot.frameId, SKILL_SLOT_CHILD_DARKENER);
    if (!flag) {
        if (darkener)
            FrameDestroy(darkener);
        return;
    }
    if (darkener)
        return;
    const FrameId made = FrameCreate(slot.frameId, DARKENER_STYLES, SKILL_SLOT_CHILD_DARKENER, CtlImgProc, nullptr,
                                     nullptr);
    // The overlay gives up its mouse flags so that clicks and drops still reach the slot beneath
    // it.
    FrameSetMouseFlags(made, 0, ~0u);
    FrameSetLayer(made, DARKENER_LAYER);
    if (HGrMaterial material = GrMaterialCreateColor(&DARKENER_COLOR, DARKENER_MATERIAL_FLAGS, 0)) {
        const float dims[2] = {1, 1}, texPos[2] = {0, 0}, texSize[2] = {1, 1};
        CtlImgSetImage(made, material, dims, texPos, texSize);
        // The handle made here is closed once the image has been set, so none is left open by this
        // function.
        HandleClose(material);
    }
}

// Moves the slot to another agent's bar; the same agent again is ignored. The slot's hot key stays
// as it was set at creation.
void SetAgent(Slot& slot, u32 agent) {
    if (agent == slot.agentId)
        return;
    slot.agentId = agent;
    SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_AGENT, agent);
    // Loading the new agent's hot key before FullRefresh lets CheckCache find the pair in
    // agreement. Otherwise each change of agent would be logged as a stale cache.
    ReadHotKey(slot, &slot.skillId, &slot.copy);
    FullRefresh(slot);
    RefreshKeyLabel(slot);
    // The deck builder may have announced its agent before this slot cared, so the slot asks. The
    // answer stays 0 if nothing replies, which means not darkened.
    u32 shown = 0;
    FrameBroadcastMessage(UI_MSG_DECK_BUILDER_QUERY, nullptr, &shown);
    UpdateDarkener(slot, shown);
}

// ---- Putting a skill from elsewhere on this slot.

// The copies of the skill the agent may put on its bar; 0 refuses.
u32 CopiesAvailable(const Slot& slot, u32 skill, const SkillData& data) {
    // For the controlled character the value from CharCliSkillIsKnown is the number of copies. An
    // unknown skill can still count as one copy on a sealed-deck map: on the first kind it must
    // belong to the deck of a nonzero seed, under its own profession or under profession 0; the
    // second kind has no such test.
    if (slot.agentId == CharCliAgentGetControlled()) {
        u32 copies = CharCliSkillIsKnown(skill);
        const u32 mapId = MissionCliGetMapId();
        const u32 seed = PrefGetValue(PREF_VALUE_SEALED_SEED);
        if (!copies && ConstSealedDeckIsMap(mapId) && seed &&
            (ConstSealedDeckHasSkill(skill, seed, data.profession, (data.flags & SKILL_FLAG_ELITE) != 0) ||
             ConstSealedDeckHasSkill(skill, seed, 0, (data.flags & SKILL_FLAG_ELITE) != 0)))
            copies = 1;
        if (!copies && ConstSealedDeckIsMap2(mapId))
            copies = 1;
        return copies;
    }
    // A hero draws on the account's unlock bits, 32 skills to a word: skill 70 is bit 6 of word 2.
    // A skill past the last word counts as locked, and a hero gets one copy at most.
    if (IsHeroBar(slot)) {
        u32 words = 0;
        const u32* bits = AccountCliGetSkillUnlockBits(&words);
        if (bits && skill / 32 < words && (bits[skill / 32] >> (skill % 32) & 1))
            return 1;
        LogMsgA(LOG_PERF, "Skill %u is not unlocked for hero agent %u: not put on its bar", skill, slot.agentId);
        return 0;
    }
    LogMsgA(LOG_PERF, "Skill %u dropped on the bar of agent %u, neither controlled nor a hero: refused", skill,
            slot.agentId);
    return 0;
}

// The hot key is read before it is emptied, because the conflict text needs the name of the skill
// that was removed. The text is shown only if the caller asks for it and the skill has
// SKILL_FLAG_LIMITED.
void ClearHotKey(const Slot& slot, u32 hotKey, bool tellConflict) {
    u32 removed = 0, copy = 0;
    CharCliSkillBarGetHotKey(slot.agentId, hotKey, &removed, &copy);
    CharCliSkillBarSetHotKey(slot.agentId, hotKey, 0, 0);
    const SkillData* data = tellConflict && removed ? ConstSkillGet(removed) : nullptr;
    if (data && (data->flags & SKILL_FLAG_LIMITED))
        CommCliDisplayCodedText(GM_SKILL_BAR_CONFLICT_CHANNEL,
                                TextFormat(GM_SKILL_BAR_TEXT_CONFLICT, TEXT_PARAM_NUM1, 3u, TEXT_PARAM_CODED1,
                                           TextFromId(data->nameText), TEXT_PARAM_END));
}

// Puts a skill from a list on this hot key. It picks a free copy, or moves copy 0 here when all
// are in use, and clears whatever conflicts before placing it. The slot's own fields stay
// untouched: they follow when the client broadcasts the changed bar.
void AssignSkill(const Slot& slot, u32 skill) {
    if (skill == GM_SKILL_BAR_REPLACED)
        skill = GM_SKILL_BAR_REPLACEMENT;
    const SkillData* data = ConstSkillGet(skill);
    // Skill 0, the skill already here and an id the table lacks all leave the bar as it is.
    if (!skill || skill == slot.skillId || !data)
        return;
    const u32 copies = CopiesAvailable(slot, skill, *data);
    if (!copies)
        return;
    u32 bar[GM_SKILL_BAR_HOTKEYS] = {};
    u32 usedCopies = 0;
    u32 hotKeyOfCopyZero = NO_HOT_KEY;
    // Gathers the bar and marks which copies of this skill it already uses. Walking down from the
    // last hot key makes the lowest one win if copy 0 were found twice.
    for (u32 k = GM_SKILL_BAR_HOTKEYS; k-- > 0;) {
        u32 copy = 0;
        CharCliSkillBarGetHotKey(slot.agentId, k, &bar[k], &copy);
        if (bar[k] != skill)
            continue;
        // A shift by 32 or more is undefined for a 32-bit value, so larger copy numbers are not
        // recorded.
        if (copy < 32)
            usedCopies |= 1u << copy;
        if (copy == 0)
            hotKeyOfCopyZero = k;
    }
    // Finds the lowest copy number not in use. With copies 0 and 1 on the bar usedCopies is 3 and
    // next becomes 2: free if the agent has three copies, one too many if it has two.
    u32 next = 0;
    while (next < 32 && (usedCopies >> next & 1))
        ++next;
    if (next >= copies && hotKeyOfCopyZero != NO_HOT_KEY) {
        // Every copy is on the bar: the first one moves here.
        ClearHotKey(slot, hotKeyOfCopyZero, false);
        CharCliSkillBarSetHotKey(slot.agentId, slot.hotKey, skill, 0);
        return;
    }
    if (next >= copies)
        return;
    // The bar holds what the server said; a skill the table lacks conflicts with nothing.
    for (u32& barSkill : bar) {
        if (barSkill && !ConstSkillGet(barSkill))
            barSkill = 0;
    }
    // Bit k of the result stands for hot key k; 0b101 clears hot keys 0 and 2. They are emptied
    // before the new skill is set, so the two never share the bar.
    const u32 conflicts = ConstSkillGetBarConflicts(skill, slot.hotKey, bar);
    for (u32 k = 0; k < GM_SKILL_BAR_HOTKEYS; ++k) {
        if (conflicts >> k & 1)
            ClearHotKey(slot, k, true);
    }
    CharCliSkillBarSetHotKey(slot.agentId, slot.hotKey, skill, next);
}

// ---- The pointer.

bool AcceptsDrop(const Slot& slot, const GmSkDragRecord& record) {
    // A record's kind is the source hot key when the drag began on a slot, and a larger value when
    // it came from elsewhere. Moves within a bar are therefore accepted on any map, while a skill
    // from a list needs an outpost. The record must be for the same agent, and a slot refuses the
    // skill it already holds.
    return slot.agentId && record.user == slot.agentId && record.skillId != slot.skillId &&
           (InOutpost() || record.kind < GM_SKILL_BAR_HOTKEYS);
}

void OnDrop(Slot& slot, const FrameDragEvent& drag) {
    if (drag.dragType != GM_SK_DRAG_SKILL || !drag.data)
        return;
    const GmSkDragRecord& record = *(const GmSkDragRecord*)drag.data;
    if (AcceptsDrop(slot, record) && record.skillId) {
        if (record.kind >= GM_SKILL_BAR_HOTKEYS) {
            AssignSkill(slot, record.skillId);
        } else {
            u32 skill = 0, copy = 0;
            // The bar may have changed while the drag was under way, so the swap goes ahead only
            // if the source hot key still holds the dragged skill.
            CharCliSkillBarGetHotKey(slot.agentId, record.kind, &skill, &copy);
            if (skill == record.skillId)
                CharCliSkillBarSwapHotKeys(slot.agentId, record.kind, slot.hotKey);
        }
    }
    // The highlight set during FRAME_MSG_DRAG_OVER is taken off even if the drop changed nothing.
    SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_SELECTED, 0);
}

void OpenDeckBuilder(const Slot& slot) {
    const u32 agent = slot.agentId;
    FrameBroadcastMessage(UI_MSG_DECK_BUILDER_OPEN, &agent, nullptr);
}

// The drag picture is a second skill image of the same size as the slot's own, offset by half its
// size: a 64 by 64 image gives {32, 32}. The hot key goes last in the record, where AcceptsDrop
// and OnDrop read it as kind.
void BeginDrag(const Slot& slot, u32 button) {
    FramePoint dims = {};
    if (const FrameId image = FrameGetChild(slot.frameId, SKILL_SLOT_CHILD_IMAGE))
        FrameGetPlacement(image, nullptr, &dims, nullptr, nullptr);
    const FrameId drag =
        FrameCreateDragFrame(0, Controls::SkillImage::FrameProc, nullptr, dims, {dims.x / 2, dims.y / 2});
    if (drag)
        FrameSendMessage(drag, GM_CTL_SKILL_IMAGE_MSG_SKILL, (const void*)(unsigned_ptr)slot.skillId, nullptr);
    const GmSkDragRecord record = {slot.skillId, slot.agentId, slot.hotKey};
    FrameBeginDrag(slot.frameId, button, 0, GM_SK_DRAG_SKILL, &record, sizeof(record));
}

// The checks run in order of priority and the first that applies ends the click: hero toggle,
// announce, deck builder, use, drag. Moving one changes what a click with a modifier held does.
void OnClick(Slot& slot, const FrameMouseEvent& click) {
    if (click.button != PRIMARY_BUTTON)
        return;
    const bool hero = IsHeroBar(slot);
    if (hero && slot.skillId) {
        // Another frame answers through toggleHeld; it stays 0 if none does, and the click goes on
        // as usual.
        u32 toggleHeld = 0;
        FrameBroadcastMessage(UI_MSG_HERO_SKILL_TOGGLE_HELD, nullptr, &toggleHeld);
        if (toggleHeld) {
            CharCliSkillBarSendHotKey(slot.agentId, slot.hotKey);
            return;
        }
    }
    if (GmChatIsCallKeyDown() && InOutpost()) {
        CharCliSendAnnounce(9, slot.agentId);
        return;
    }
    // In an outpost a press on a skill may be the start of its drag to
    // another slot: the deck builder opens only if it ends where it began.
    if ((slot.styles & SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON) && !slot.skillId) {
        OpenDeckBuilder(slot);
        return;
    }
    if (slot.styles & SKILL_SLOT_STYLE_USABLE) {
        if (!slot.skillId)
            return;
        // In a game map a usable slot never starts a drag. Elsewhere the click falls through to
        // BeginDrag below.
        if (InGameMap()) {
            // The second click on a hero's skill takes back the first: while the hot key is active
            // it cancels, otherwise it uses the skill on the current target.
            if (!hero)
                GmSkUseHotKey(slot.agentId, slot.hotKey);
            else if (CharCliSkillBarIsHotKeyActive(slot.agentId, slot.hotKey))
                CharCliHeroSkillCancel(slot.agentId, slot.hotKey);
            else
                CharCliHeroSkillUse(slot.agentId, slot.hotKey, AvGetTarget());
            return;
        }
    }
    if (slot.skillId)
        BeginDrag(slot, click.button);
}

// ---- The character client's broadcasts.

void OnUiMessage(Slot& slot, u32 msgId, const u32* words) {
    // Handles broadcasts in two stages. The first switch takes those that apply whatever the
    // agent, or that replace the whole hot key; the rest must name this slot's agent in their
    // first word and are sorted out below.
    if (!words)
        return;
    const u32 agent = words[0];
    switch (msgId) {
        case UI_MSG_SKILL_BAR: {
            if (agent != slot.agentId || !agent)
                return;
            u32 skill, copy;
            ReadHotKey(slot, &skill, &copy);
            // Compared before the cache is overwritten, since afterwards the old skill is gone.
            // Only a new, nonempty skill arriving in a game map plays the capture effect.
            if (skill && skill != slot.skillId && InGameMap())
                SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_CAPTURE, 1);
            // Stored before FullRefresh so that its CheckCache sees this expected change as
            // agreement and logs nothing.
            slot.skillId = skill;
            slot.copy = copy;
            FullRefresh(slot);
            return;
        }
        case PREF_UI_MSG_FLAG:
            if (((const PrefUiMsg*)words)->pref == PREF_FLAG_HIDE_SKILL_BAR_TIPS)
                RefreshTip(slot);
            return;
        // Here the first word is the agent the deck builder shows, so it is passed on without
        // being matched against the slot's own.
        case UI_MSG_DECK_BUILDER_AGENT: UpdateDarkener(slot, agent); return;
        case UI_MSG_HINT_ELEMENT:
            if (agent == slot.hotKey + HINT_ELEMENT_FIRST && slot.agentId &&
                slot.agentId == CharCliAgentGetControlled())
                SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_CAPTURE, 1);
            return;
        default: break;
    }
    if (!slot.agentId || agent != slot.agentId)
        return;
    // Done ahead of the second switch so that same() compares the message with the bar's present
    // skill and not with a stale one.
    CheckCache(slot);
    // Only the records of the skill's own messages hold its skill and copy.
    const auto same = [&] { return slot.skillId && words[1] == slot.skillId && words[2] == slot.copy; };
    switch (msgId) {
        case UI_MSG_ADRENALINE_GAIN:
            // The image is handed the rest of the record in place, starting after the agent word.
            if (slot.skillId)
                Send(slot, GM_CTL_SKILL_IMAGE_MSG_CHARGE_TIMER, &words[1]);
            break;
        case UI_MSG_ADRENALINE: RefreshAdrenaline(slot); break;
        case UI_MSG_HOTKEY_FLAG:
            // This record carries the hot key itself, so it is matched on that and not on skill
            // and copy.
            if (words[1] == slot.hotKey) {
                SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_MARK_0, words[2]);
                RefreshTip(slot);
            }
            break;
        case UI_MSG_PENDING_USE:
            if (same())
                SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_GLOW, words[3]);
            break;
        case UI_MSG_HOTKEY_CURRENT:
            if (same())
                SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_MARK_10, words[3]);
            break;
        case UI_MSG_RECHARGE:
            if (same()) {
                // {duration, left} as the client sends them; the image takes {left, duration}.
                float duration, left;
                // The words hold the bits of floats, so they are copied bytewise; a cast would
                // convert the integer value instead.
                std::memcpy(&duration, &words[3], sizeof(float));
                std::memcpy(&left, &words[4], sizeof(float));
                // Keeps the total from falling below the time left, as RechargePair does: duration
                // 8 with 10 left is sent as {10, 10}.
                const GmCtlSkillImageTime time = {left, duration >= left ? duration : left};
                Send(slot, GM_CTL_SKILL_IMAGE_MSG_RECHARGE, &time);
            }
            break;
        default: break;
    }
}

// Builds the slot and its image child, then registers for messages. The agent is still 0 here, so
// the first refresh shows an empty slot; the skill appears with SKILL_SLOT_MSG_SET_AGENT.
void OnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate* create) {
    ASSERTMSG(!*hdr->param, "!*hdr.param");
    Slot* slot = new Slot;
    *hdr->param = slot;
    slot->frameId = hdr->frameId;
    slot->styles = hdr->styles;
    // The creation parameter is the hot key's number carried in a pointer. None means hot key 0,
    // and a number past the bar is held to the last hot key.
    slot->hotKey = std::min((u32)(unsigned_ptr)(create ? create->createParam : nullptr), GM_SKILL_BAR_HOTKEYS - 1);
    const FrameId image = FrameCreate(slot->frameId, IMAGE_STYLES, SKILL_SLOT_CHILD_IMAGE,
                                      Controls::SkillImage::FrameProc, nullptr, nullptr);
    // The image takes no mouse input of its own, which leaves clicks, hovering and drops to the
    // slot frame.
    FrameSetMouseFlags(image, 0, ~0u);
    FullRefresh(*slot);
    RefreshTipPlacement(*slot);
    RefreshKeyLabel(*slot);
    FrameSetMouseFlags(slot->frameId, SLOT_MOUSE_FLAGS, 0);
    FrameSetGamepadFlags(slot->frameId, SLOT_GAMEPAD_FLAGS, 0);
    FrameRegisterMessage(slot->frameId, FRAME_MSG_KEY_REMAP);
    // Only these slots light up with the whole bar, so only they need to hear where the mouse
    // focus goes.
    if (slot->styles & SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON)
        FrameRegisterMessage(slot->frameId, FRAME_MSG_MOUSE_FOCUS_CHANGED);
    for (u32 msgId : UI_MESSAGES)
        FrameRegisterMessage(slot->frameId, msgId);
}


// Create and destroy come first because the Slot doesn't exist before the one or after the other.
// The messages the slot handles then go to its functions, and the rest to FrameDefProc.
int SlotProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: OnCreate(hdr, (const FrameMsgCreate*)msg); return 0;
        case FRAME_MSG_DESTROY:
            delete (Slot*)*hdr->param;
            *hdr->param = nullptr;
            return 0;
        default: break;
    }
    // Rec asserts that a Slot exists, so messages without a case here skip it. The first test
    // relies on UI_MSG_ADRENALINE_GAIN being the lowest id in UI_MESSAGES; a listed broadcast
    // below it would not reach the default case.
    if (hdr->msgId >= UI_MSG_ADRENALINE_GAIN || hdr->msgId == FRAME_MSG_MOUSE_DOWN ||
        hdr->msgId == FRAME_MSG_MOUSE_HOVER || (hdr->msgId >= FRAME_MSG_DRAG_END && hdr->msgId <= FRAME_MSG_DRAG_OVER) ||
        hdr->msgId == FRAME_MSG_KEY_REMAP || hdr->msgId == FRAME_MSG_MOUSE_FOCUS_CHANGED ||
        hdr->msgId == SKILL_SLOT_MSG_SET_AGENT || hdr->msgId == SKILL_SLOT_MSG_SET_MODE) {
        Slot& slot = *Rec(hdr);
        switch (hdr->msgId) {
            case FRAME_MSG_MOUSE_DOWN: OnClick(slot, *(const FrameMouseEvent*)msg); return 0;
            case FRAME_MSG_MOUSE_HOVER:
                // Deck-builder slots take their highlight from FRAME_MSG_MOUSE_FOCUS_CHANGED
                // instead; setting it here too would have the two cases overrule each other.
                if (!(slot.styles & SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON))
                    SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_HOVER, msg && slot.skillId ? 1 : 0);
                return FrameDefProc(hdr, msg, out);
            case FRAME_MSG_DRAG_END: {
                const FrameDragEvent& drag = *(const FrameDragEvent*)msg;
                // Sent to the slot where the drag began, so a drop that asks for removal empties
                // this slot's hot key.
                if (drag.dragType == GM_SK_DRAG_SKILL && drag.result == GM_SK_DROP_REMOVE && slot.agentId)
                    CharCliSkillBarSetHotKey(slot.agentId, slot.hotKey, 0, 0);
                // Released on itself: the press was the deck-builder button's click.
                const bool clicked = (slot.styles & SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON) &&
                                     drag.result == GM_SK_DROP_REFUSED && FrameGetDragTarget() == slot.frameId;
                FrameResetCursor(slot.frameId);
                FrameDestroyDragFrame();
                if (clicked)
                    OpenDeckBuilder(slot);
                return 0;
            }
            case FRAME_MSG_DRAG_MOVE: {
                const FrameDragEvent& drag = *(const FrameDragEvent*)msg;
                const u32 hotSpot[2] = {0, 0};
                if (drag.result) {
                    FrameSetCursorArt(slot.frameId, UiCtlArtName(GM_CTL_ART_CURSOR_DRAG_ACCEPTED).name, hotSpot);
                } else {
                    FrameSetCursorArt(slot.frameId, UiCtlArtName(GM_CTL_ART_CURSOR_DRAG_REFUSED).name, hotSpot);
                    FrameReplaceCursorArt(slot.frameId, UiCtlArtName(GM_CTL_ART_CURSOR_DRAG_REFUSED_PICTURE).name);
                }
                return 0;
            }
            case FRAME_MSG_DROP: OnDrop(slot, *(const FrameDragEvent*)msg); return 0;
            case FRAME_MSG_DRAG_HOVER: SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_SELECTED, 0); return 0;
            case FRAME_MSG_DRAG_OVER: {
                const FrameDragEvent& drag = *(const FrameDragEvent*)msg;
                if (drag.dragType != GM_SK_DRAG_SKILL || !drag.data)
                    return 0;
                const bool accept = AcceptsDrop(slot, *(const GmSkDragRecord*)drag.data);
                SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_SELECTED, accept);
                // Reports the verdict to the drag; FRAME_MSG_DRAG_END tests for the same refused
                // value.
                if (drag.resultOut)
                    *drag.resultOut = accept ? GM_SK_DROP_SLOT : GM_SK_DROP_REFUSED;
                return 0;
            }
            case FRAME_MSG_KEY_REMAP: RefreshKeyLabel(slot); return FrameDefProc(hdr, msg, out);
            case FRAME_MSG_MOUSE_FOCUS_CHANGED: {
                const FrameId focus = ((const FrameMsgMouseFocusChanged*)msg)->newFocus;
                const FrameId bar = FrameGetParent(slot.frameId);
                // Lights the slot while the focus is on its bar or on anything inside it, so all
                // such slots of a bar light up together. No focus turns it off.
                SendValue(slot, GM_CTL_SKILL_IMAGE_MSG_HOVER,
                          focus && (focus == bar || FrameIsAncestor(bar, focus)) ? 1 : 0);
                return FrameDefProc(hdr, msg, out);
            }
            case SKILL_SLOT_MSG_SET_AGENT: SetAgent(slot, (u32)(unsigned_ptr)msg); return 0;
            case SKILL_SLOT_MSG_SET_MODE: {
                const GmSkBarModeMsg& mode = *(const GmSkBarModeMsg*)msg;
                ASSERTMSG(mode.modeEdge < SKILL_BAR_MODE_EDGES, "msg.modeEdge < SKILL_BAR_MODE_EDGES");
                ASSERTMSG(mode.modeType < SKILL_BAR_MODE_TYPES, "msg.modeType < SKILL_BAR_MODE_TYPES");
                if (mode.modeEdge != slot.modeEdge || mode.modeType != slot.modeType) {
                    slot.modeEdge = mode.modeEdge;
                    slot.modeType = mode.modeType;
                    RefreshTipPlacement(slot);
                }
                return 0;
            }
            default:
                // The range test above lets through any high message id, so only the listed ones
                // go on to OnUiMessage.
                if (std::find(std::begin(UI_MESSAGES), std::end(UI_MESSAGES), hdr->msgId) != std::end(UI_MESSAGES))
                    OnUiMessage(slot, hdr->msgId, (const u32*)msg);
                return 0;
        }
    }
    return FrameDefProc(hdr, msg, out);
}

}  // namespace gmskslot

// The entry point outside the namespace, for use as the frame's procedure.
int GmSkSlotProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return gmskslot::SlotProc(hdr, msg, out);
}
