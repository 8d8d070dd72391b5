// Skill bars, adrenaline, recharges, pending uses and the skill inventory as
// the game server reports them.
#include <algorithm>
#include <cmath>

#include "CharCliContext.h"
#include "CharCliSorted.h"
#include "CharCliSkill.h"

#include "Base/Rtl/RtlFile.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Agent/Agent.h"
#include "Ov/AgentView/Api/AgentView.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Model/Model.h"
#include "Ov/Const/Const.h"
#include "Ov/Download/Download.h"
#include "Ov/Mission/MissionMsg.h"

namespace {

constexpr u32 ADRENALINE_DRAIN = 25;
// Sent with a gain in place of the server's own amount.
constexpr float ADRENALINE_GAIN_SHOWN = 25.0f;

void BroadcastAgent(u32 msgId, u32 agent) {
    CharCliBroadcast(msgId, &agent);
}

// Listeners get this by address, so field order and types are part of the message.
struct RechargeMsg {
    u32 agent, skill, copy;
    // Equal for a plain start and both infinite for a held skill; only CharCliRechargeOnStartEx
    // can send two different times.
    float duration, left;
};

void BroadcastRecharge(u32 agent, u32 skill, u32 copy, float duration, float left) {
    const RechargeMsg msg = {agent, skill, copy, duration, left};
    CharCliBroadcast(UI_MSG_RECHARGE, &msg);
}

// Sorted by agent, with one bar for an agent. Adding or erasing a bar shifts the others, so a
// HotKeyState pointer must not be kept across BarCreate or CharCliSkillBarForget.
TGrowArray<HotKeyState>& Bars() {
    return CharCliGetContext()->hotKeyStates;
}

u32 BarLowerBound(u32 agent) {
    return CharSortedLowerBound(Bars(), agent, [](const HotKeyState& bar) { return bar.agent; });
}

HotKeyState* BarCreate(u32 agent) {
    const u32 index = BarLowerBound(agent);
    TGrowArray<HotKeyState>& bars = Bars();
    if (index < bars.Count() && bars[index].agent == agent)
        return &bars[index];
    // Room at the end, then the records above index move up one.
    bars.New();
    // Runs from the end so that no record is overwritten before it has moved: to put agent 4 among
    // 2, 5 and 9, 9 moves to index 3, then 5 to index 2, which frees index 1.
    for (u32 i = bars.Count() - 1; i > index; --i)
        bars[i] = std::move(bars[i - 1]);
    bars[index] = HotKeyState{};
    bars[index].agent = agent;
    return &bars[index];
}

// Copies of one skill are told apart by copy, so both must match. The pointer leads into the bar.
HotKeySlot* SlotFind(HotKeyState* bar, u32 skill, u32 copy) {
    for (HotKeySlot& slot : bar->hotKey) {
        if (slot.skill == skill && slot.copy == copy)
            return &slot;
    }
    return nullptr;
}

bool HotKeyBad(const char* name, u32 agent, u32 hotKey) {
    if (hotKey < CHAR_SKILL_HOTKEYS)
        return false;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "%s(%u, %u): no such hot key", name, agent, hotKey);
    return true;
}

// Skill 0 marks an empty slot, so a search for it could land on an unused key.
bool SkillBad(const char* name, u32 agent, u32 skill) {
    if (skill)
        return false;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "%s(%u): skill 0", name, agent);
    return true;
}

// Inventory skills index bit arrays: ids past the table would grow them without bound.
// Each copy of a skill is announced on its own: a count no inventory holds
// would keep the client announcing.
constexpr u32 SKILL_COPY_LIMIT = 255;

bool InvCopiesBad(const char* name, u32 skill, u32 copies) {
    if (copies <= SKILL_COPY_LIMIT)
        return false;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "%s(%u, %u): more than %u copies", name, skill, copies,
                     SKILL_COPY_LIMIT);
    return true;
}

// Skill 0 is no skill: it is never owned.
bool InvSkillBad(const char* name, u32 skill) {
    if (skill && skill < CONST_SKILLS)
        return false;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "%s(%u): no such skill", name, skill);
    return true;
}

// Skill goes in the upper 16 bits and copy in the lower, so keys sort by skill, then copy: skill
// 3, copy 2 gives 0x30002. Keys stay distinct while both fit 16 bits.
u32 PendingKey(u32 skill, u32 copy) {
    return (skill << 16) + copy;
}

u32 PendingLowerBound(const HotKeyState& bar, u32 key) {
    const PendingUse* begin = bar.pendingUses.Ptr();
    const PendingUse* end = begin + bar.pendingUses.Count();
    return (u32)(std::lower_bound(begin, end, key, [](const PendingUse& use, u32 k) { return use.key < k; }) - begin);
}

// Closes the gap by moving later records down, which keeps sorted arrays sorted and queues in
// turn. index must be below the count; with an empty array, Count() - 1 would wrap.
template <class T>
void EraseAt(TGrowArray<T>* array, u32 index) {
    for (u32 i = index + 1; i < array->Count(); ++i)
        (*array)[i - 1] = std::move((*array)[i]);
    array->Shrink(array->Count() - 1);
}

// Sorted by skill. An owned skill without a record here counts as one copy, which is how removal
// and replacement read it. A record may also hold 1, since CharCliSkillInvOnAdd stores it and a
// replacement can count down to it.
TGrowArray<SkillCount>& Counts() {
    return CharCliGetContext()->skillInventory.m_inventoryCountSortArray;
}

u32 CountLowerBound(u32 skill) {
    TGrowArray<SkillCount>& counts = Counts();
    const SkillCount* begin = counts.Ptr();
    const SkillCount* end = begin + counts.Count();
    return (u32)(std::lower_bound(begin, end, skill, [](const SkillCount& c, u32 s) { return c.skill < s; }) - begin);
}

SkillCount* CountFind(u32 skill) {
    const u32 index = CountLowerBound(skill);
    TGrowArray<SkillCount>& counts = Counts();
    return index < counts.Count() && counts[index].skill == skill ? &counts[index] : nullptr;
}

void CountStore(u32 skill, u32 copies) {
    if (SkillCount* entry = CountFind(skill)) {
        entry->copies = copies;
        return;
    }
    Counts().Insert(CountLowerBound(skill), SkillCount{skill, copies});
}

void CountDrop(u32 skill) {
    const u32 index = CountLowerBound(skill);
    if (index < Counts().Count() && Counts()[index].skill == skill)
        EraseAt(&Counts(), index);
}

u32 ControlledAgent() {
    const ChCliChar* controlled = CharCliGetContext()->playerControlledChar;
    return controlled ? controlled->m_agent : 0;
}

// The skill's icons and its effect's model, ahead of their first showing.
void SkillPreload(u32 skill) {
    const SkillData* data = ConstSkillGet(skill);
    if (!data)
        return;
    const ConstEffect* effect = data->effects[0] != EFFECT_NONE ? ConstEffectGet(data->effects[0]) : nullptr;
    const u32 fileIds[] = {data->iconFileId, data->iconAltFileId, data->iconHdFileId, effect ? effect->fileId : 0};
    u32 ids[arrsize(fileIds)];
    u32 count = 0;
    for (u32 id : fileIds) {
        if (id)
            ids[count++] = id;
    }
    if (count)
        DownloadRequest(count, ids, DOWNLOAD_FLAG_CANCELABLE | DOWNLOAD_FLAG_LOW_PRIORITY);
    if (effect && effect->fileId) {
        wchar path[FILE_ID_PATH_CHARS];
        FileIdToPath(effect->fileId, path);
        ModelPreload(path);
    }
}

// Outside a game map, slots load nothing ahead. CharCliSkillInvOnReplace calls SkillPreload
// directly and so is not held to this.
void SkillPreloadOnGameMap(u32 skill) {
    if (skill && MissionCliGetMapKind() == MISSION_MAP_GAME)
        SkillPreload(skill);
}

void SlotEmpty(HotKeySlot* slot) {
    *slot = HotKeySlot{};
}

// Callback queued by CharCliAdrenalineOnGain, which adds one agent to the queue for each callback.
// It gets no argument, so the front of the queue tells whose turn it is.
void AdrenalineCatchUp() {
    CharCliContext* context = CharCliGetContext();
    TGrowArray<u32>& queue = context->skillAdrenalineUpdateArray;
    // A reset between maps empties the queue while its catch-ups may still
    // wait with the views.
    if (!queue.Count()) {
        LogMsgA(LOG_DEBUG, "CharCli: adrenaline catch-up after a reset; nothing to show");
        return;
    }
    const u32 agent = queue[0];
    // Taken off before the bar is looked up, so that a bar forgotten in the meantime still uses up
    // its entry and later callbacks stay paired with their agents.
    EraseAt(&queue, 0);
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return;
    // Takes the value as it is now, so gains that came after this one was queued show at once too.
    for (HotKeySlot& slot : bar->hotKey)
        slot.adrenalineShown = slot.adrenaline;
    BroadcastAgent(UI_MSG_ADRENALINE, agent);
}

// Recharge end from now; 0 and the held value are never an end time.
u32 RechargeEnd(u32 ms) {
    u32 end = TimeGetMs() + ms;
    // A loop, in case stepping off one reserved value lands on the other. The recharge then ends a
    // millisecond or two late.
    while (end == CHAR_RECHARGE_READY || end == CHAR_RECHARGE_HELD)
        ++end;
    return end;
}

// Tells the UI only if it was showing something, so adrenalineShown must be read before the fields
// are cleared.
void AdrenalineZero(u32 agent, HotKeySlot* slot) {
    const bool shown = slot->adrenalineShown != 0;
    slot->adrenaline = 0;
    slot->adrenalineShown = 0;
    if (shown)
        BroadcastAgent(UI_MSG_ADRENALINE, agent);
}

}  // namespace

HotKeyState* CharCliSkillBarFind(u32 agent) {
    const u32 index = BarLowerBound(agent);
    TGrowArray<HotKeyState>& bars = Bars();
    return index < bars.Count() && bars[index].agent == agent ? &bars[index] : nullptr;
}

void CharCliSkillBarForget(u32 agent) {
    const u32 index = BarLowerBound(agent);
    TGrowArray<HotKeyState>& bars = Bars();
    if (index < bars.Count() && bars[index].agent == agent)
        EraseAt(&bars, index);
}

// Fills the bar from the server's list. With reset the slots start fresh and a missing bar is
// made; without it a missing bar is ignored, and a skill that stays on the bar keeps its
// adrenaline and recharge, even on another key. Pending uses are kept either way.
void CharCliSkillBarOnLoad(u32 agent, u32 count, const u32* skills, const u32* copies, u32 reset) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar && !reset)
        return;
    HotKeySlot saved[CHAR_SKILL_HOTKEYS];
    const bool keep = bar && !reset;
    if (keep) {
        std::copy(std::begin(bar->hotKey), std::end(bar->hotKey), saved);
        // Sorted in the same order as the search below uses; if the two differed, lower_bound
        // could miss a slot that is there.
        std::sort(std::begin(saved), std::end(saved), [](const HotKeySlot& a, const HotKeySlot& b) {
            return a.skill != b.skill ? a.skill < b.skill : a.copy < b.copy;
        });
    }
    if (!bar)
        bar = BarCreate(agent);
    bar->currentHotKey = CHAR_HOTKEY_NONE;
    bar->flagBits = 0;
    for (HotKeySlot& slot : bar->hotKey)
        SlotEmpty(&slot);
    // Entries past the last hot key are ignored, and keys past count stay empty.
    const u32 loaded = std::min(count, CHAR_SKILL_HOTKEYS);
    for (u32 k = 0; k < loaded; ++k) {
        HotKeySlot& slot = bar->hotKey[k];
        slot.skill = skills[k];
        slot.copy = copies[k];
        if (keep) {
            const HotKeySlot* found = std::lower_bound(
                std::begin(saved), std::end(saved), slot, [](const HotKeySlot& a, const HotKeySlot& b) {
                    return a.skill != b.skill ? a.skill < b.skill : a.copy < b.copy;
                });
            // lower_bound may give the end or a neighbour, so the match is checked. With skill 40
            // moved from key 0 to key 3, its old slot is copied whole to key 3.
            if (found != std::end(saved) && found->skill == slot.skill && found->copy == slot.copy)
                slot = *found;
        }
        SkillPreloadOnGameMap(slot.skill);
    }
    BroadcastAgent(UI_MSG_SKILL_BAR, agent);
}

// Changes one key and makes the bar if needed. The slot's old adrenaline and recharge go, even if
// the same skill is set again.
void CharCliSkillBarOnSlot(u32 agent, u32 hotKey, u32 skill, u32 copy) {
    if (HotKeyBad("CharCliSkillBarOnSlot", agent, hotKey))
        return;
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        bar = BarCreate(agent);
    HotKeySlot& slot = bar->hotKey[hotKey];
    SlotEmpty(&slot);
    slot.skill = skill;
    slot.copy = copy;
    SkillPreloadOnGameMap(skill);
    BroadcastAgent(UI_MSG_SKILL_BAR, agent);
}

void CharCliSkillBarOnFlag(u32 agent, u32 hotKey, u32 on) {
    if (HotKeyBad("CharCliSkillBarOnFlag", agent, hotKey))
        return;
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return;
    if (on)
        bar->flagBits |= 1u << hotKey;
    else
        bar->flagBits &= ~(1u << hotKey);
    const u32 msg[] = {agent, hotKey, on ? 1u : 0u};
    CharCliBroadcast(UI_MSG_HOTKEY_FLAG, msg);
}

void CharCliSkillBarOnFlags(u32 agent, u32 bits) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return;
    // Set bits are the keys that differ, so only those are announced: 0b0101 to 0b0110 gives
    // 0b0011, key 0 off and key 1 on.
    const u32 changed = bar->flagBits ^ bits;
    bar->flagBits = bits;
    for (u32 k = 0; k < CHAR_SKILL_HOTKEYS; ++k) {
        if (changed >> k & 1) {
            const u32 msg[] = {agent, k, bits >> k & 1};
            CharCliBroadcast(UI_MSG_HOTKEY_FLAG, msg);
        }
    }
}

// Moves the current mark to the slot with this skill and copy. A skill not on the bar leaves the
// old mark in place, and a repeat sends nothing.
void CharCliSkillBarOnCurrent(u32 agent, u32 skill, u32 copy) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return;
    HotKeySlot* slot = SlotFind(bar, skill, copy);
    if (!slot)
        return;
    const u32 hotKey = (u32)(slot - bar->hotKey);
    if (bar->currentHotKey == hotKey)
        return;
    // The old key is announced as off before the new one as on, so listeners don't see two at
    // once. With no current key there is nothing to turn off.
    if (bar->currentHotKey < CHAR_SKILL_HOTKEYS) {
        const HotKeySlot& old = bar->hotKey[bar->currentHotKey];
        const u32 msg[] = {agent, old.skill, old.copy, 0};
        CharCliBroadcast(UI_MSG_HOTKEY_CURRENT, msg);
    }
    bar->currentHotKey = hotKey;
    const u32 msg[] = {agent, skill, copy, 1};
    CharCliBroadcast(UI_MSG_HOTKEY_CURRENT, msg);
}

void CharCliSkillBarOnCurrentClear(u32 agent) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar || bar->currentHotKey >= CHAR_SKILL_HOTKEYS)
        return;
    const HotKeySlot& old = bar->hotKey[bar->currentHotKey];
    const u32 msg[] = {agent, old.skill, old.copy, 0};
    // The state is cleared before the broadcast, so a listener that reads the bar finds no current
    // key.
    bar->currentHotKey = CHAR_HOTKEY_NONE;
    CharCliBroadcast(UI_MSG_HOTKEY_CURRENT, msg);
}

// Adds to every slot that has an adrenaline cost and is neither recharging nor held. Only
// adrenaline moves here; adrenalineShown follows in AdrenalineCatchUp, when the view runs the
// callback.
void CharCliAdrenalineOnGain(u32 agent, u32 amount) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return;
    bool changed = false;
    for (HotKeySlot& slot : bar->hotKey) {
        if (!slot.skill || slot.rechargeEnd != CHAR_RECHARGE_READY)
            continue;
        const SkillData* data = ConstSkillGet(slot.skill);
        // Only the low 16 bits are used as the cost; a skill without data counts as having none.
        const u32 cost = data ? data->adrenaline & 0xFFFF : 0;
        if (!cost)
            continue;
        // Capped at the cost: at 90 of 100, a gain of 25 gives 100. The sum is 64-bit because 10 +
        // 0xFFFFFFFF would wrap to 9 and lose adrenaline.
        const u32 gained = std::min<u64>(cost, (u64)slot.adrenaline + amount);
        if (gained != slot.adrenaline) {
            slot.adrenaline = gained;
            changed = true;
        }
    }
    if (!changed)
        return;
    struct {
        u32 agent;
        float amount;
    } msg = {agent, ADRENALINE_GAIN_SHOWN};
    CharCliBroadcast(UI_MSG_ADRENALINE_GAIN, &msg);
    CharCliGetContext()->skillAdrenalineUpdateArray.Add(agent);
    AvCharQueueSequenceCallback(AdrenalineCatchUp);
}

void CharCliAdrenalineOnClear(u32 agent) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return;
    for (HotKeySlot& slot : bar->hotKey)
        slot.adrenaline = slot.adrenalineShown = 0;
    BroadcastAgent(UI_MSG_ADRENALINE, agent);
}

void CharCliAdrenalineOnSet(u32 agent, u32 skill, u32 copy, u32 value) {
    if (SkillBad("CharCliAdrenalineOnSet", agent, skill))
        return;
    HotKeyState* bar = CharCliSkillBarFind(agent);
    HotKeySlot* slot = bar ? SlotFind(bar, skill, copy) : nullptr;
    if (!slot)
        return;
    slot->adrenaline = slot->adrenalineShown = value;
    BroadcastAgent(UI_MSG_ADRENALINE, agent);
}

// Empties the used slot and takes ADRENALINE_DRAIN from the other filled ones: 60 becomes 35, 10
// becomes 0.
void CharCliAdrenalineOnUse(u32 agent, u32 skill, u32 copy) {
    if (SkillBad("CharCliAdrenalineOnUse", agent, skill))
        return;
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return;
    for (HotKeySlot& slot : bar->hotKey) {
        if (!slot.skill)
            continue;
        if (slot.skill == skill && slot.copy == copy) {
            slot.adrenaline = slot.adrenalineShown = 0;
            continue;
        }
        // The two values are lowered apart, as the shown one may lag: 50 with 25 shown becomes 25
        // with 0 shown. Testing before subtracting keeps the unsigned values from wrapping.
        slot.adrenaline = slot.adrenaline > ADRENALINE_DRAIN ? slot.adrenaline - ADRENALINE_DRAIN : 0;
        slot.adrenalineShown = slot.adrenalineShown > ADRENALINE_DRAIN ? slot.adrenalineShown - ADRENALINE_DRAIN : 0;
    }
    BroadcastAgent(UI_MSG_ADRENALINE, agent);
}

// The range test multiplies in 64 bits: 4294968 seconds is 4294968000 ms, which in 32 bits would
// wrap to 704.
void CharCliRechargeOnStart(u32 agent, u32 skill, u32 copy, u32 seconds) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    HotKeySlot* slot = bar ? SlotFind(bar, skill, copy) : nullptr;
    if (!slot)
        return;
    AdrenalineZero(agent, slot);
    // A wait past the millisecond clock's range would wrap to an end in the
    // past; it is read as none, as the float form reads it.
    if ((u64)seconds * 1000 >= CHAR_RECHARGE_HELD) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCliRechargeOnStart(%u, %u, %u): bad time %u s", agent,
                         skill, copy, seconds);
        seconds = 0;
    }
    slot->rechargeEnd = seconds ? RechargeEnd(seconds * 1000) : CHAR_RECHARGE_READY;
    BroadcastRecharge(agent, skill, copy, (float)seconds, (float)seconds);
}

// value only goes to the UI, as the duration; seconds is the time left and sets the end. Unlike
// CharCliRechargeOnStart, this leaves adrenaline alone.
void CharCliRechargeOnStartEx(u32 agent, u32 skill, u32 copy, float value, float seconds) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    HotKeySlot* slot = bar ? SlotFind(bar, skill, copy) : nullptr;
    if (!slot)
        return;
    // A negative, huge or NaN time from the server makes no sense as a wait;
    // it is read as none, for the UI too, rather than converted out of range.
    const double ms = std::round((double)seconds * 1000.0);
    // Written as a negated range so that NaN, which fails both comparisons, lands here. 1.5
    // seconds gives 1500 ms; 0.0004 rounds to 0 and is read as none.
    if (!(ms > 0 && ms < 4294967295.0)) {
        // A plain 0 is a proper way to say no wait, so it isn't logged.
        if (seconds != 0)
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCliRechargeOnStartEx(%u, %u, %u): bad time", agent,
                             skill, copy);
        slot->rechargeEnd = CHAR_RECHARGE_READY;
        seconds = 0;
    } else {
        slot->rechargeEnd = RechargeEnd((u32)ms);
    }
    BroadcastRecharge(agent, skill, copy, value, seconds);
}

void CharCliRechargeOnEnd(u32 agent, u32 skill, u32 copy) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (HotKeySlot* slot = bar ? SlotFind(bar, skill, copy) : nullptr)
        slot->rechargeEnd = CHAR_RECHARGE_READY;
}

// Blocks the skill with no end time, until CharCliRechargeOnEnd, a new start or a fresh load of
// the slot.
void CharCliRechargeOnHold(u32 agent, u32 skill, u32 copy) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    HotKeySlot* slot = bar ? SlotFind(bar, skill, copy) : nullptr;
    if (!slot)
        return;
    AdrenalineZero(agent, slot);
    slot->rechargeEnd = CHAR_RECHARGE_HELD;
    BroadcastRecharge(agent, skill, copy, INFINITY, INFINITY);
}

// Counts the uses still open for a skill copy. The UI hears only of the first: two adds give one
// message with 1, and two CharCliPendingUseOnDone calls give one with 0, at the second.
void CharCliPendingUseAdd(u32 agent, u32 skill, u32 copy) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return;
    const u32 key = PendingKey(skill, copy);
    const u32 index = PendingLowerBound(*bar, key);
    if (index < bar->pendingUses.Count() && bar->pendingUses[index].key == key) {
        ++bar->pendingUses[index].count;
        return;
    }
    bar->pendingUses.Insert(index, PendingUse{key, 1});
    const u32 msg[] = {agent, skill, copy, 1};
    CharCliBroadcast(UI_MSG_PENDING_USE, msg);
}

void CharCliPendingUseOnDone(u32 agent, u32 skill, u32 copy) {
    HotKeyState* bar = CharCliSkillBarFind(agent);
    if (!bar)
        return;
    const u32 key = PendingKey(skill, copy);
    const u32 index = PendingLowerBound(*bar, key);
    if (index >= bar->pendingUses.Count() || bar->pendingUses[index].key != key) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "Pending skill %u copy %d not found", skill, (int)copy);
        return;
    }
    PendingUse& pending = bar->pendingUses[index];
    // Going below 0 would wrap to a huge count, and the entry would stay open.
    if (!pending.count) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCliPendingUseOnDone(%u, %u, %u): count 0", agent, skill,
                         copy);
        return;
    }
    if (--pending.count)
        return;
    // pending refers into the array and must not be used after this.
    EraseAt(&bar->pendingUses, index);
    const u32 msg[] = {agent, skill, copy, 0};
    CharCliBroadcast(UI_MSG_PENDING_USE, msg);
}

void CharCliSkillInvOnBits(u32 wordCount, const u32* words) {
    CBitArray& bits = CharCliGetContext()->skillInventory.ownedSkillBits;
    bits.Clear();
    bits.SetBytes(words, wordCount * 4);
    // Whatever the server sent for skill 0 is cleared; an empty array has no such bit.
    if (bits.Count())
        bits.ClearBit(0);
    CharCliBroadcast(UI_MSG_SKILL_INV, nullptr);
}

void CharCliSkillInvOnBitsAlt(u32 wordCount, const u32* words) {
    CBitArray& bits = CharCliGetContext()->skillInventory.skillBitsAlt;
    bits.Clear();
    bits.SetBytes(words, wordCount * 4);
}

// copies is the new total, not the number added.
void CharCliSkillInvOnAdd(u32 skill, u32 copies) {
    if (InvSkillBad("CharCliSkillInvOnAdd", skill) || InvCopiesBad("CharCliSkillInvOnAdd", skill, copies))
        return;
    if (!copies) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCliSkillInvOnAdd(%u, 0): no copies", skill);
        return;
    }
    CharCliGetContext()->skillInventory.ownedSkillBits.SetBit(skill);
    CountStore(skill, copies);
    // Names the newest copy, counted from 0: a total of 3 announces copy 2. That is why 0 copies
    // is refused above.
    const i32 msg[] = {(i32)skill, (i32)(copies - 1), -1};
    CharCliBroadcast(UI_MSG_SKILL_INV_ADD, msg);
}

// Brings bit and count in line without telling the UI: 0 clears both, 1 keeps just the bit, and
// more sets both.
void CharCliSkillInvOnSet(u32 skill, u32 copies) {
    if (InvSkillBad("CharCliSkillInvOnSet", skill) || InvCopiesBad("CharCliSkillInvOnSet", skill, copies))
        return;
    CBitArray& bits = CharCliGetContext()->skillInventory.ownedSkillBits;
    if (copies > 1) {
        bits.SetBit(skill);
        CountStore(skill, copies);
        return;
    }
    if (copies)
        bits.SetBit(skill);
    else
        bits.ClearBit(skill);
    CountDrop(skill);
}

void CharCliSkillInvOnRemove(u32 skill) {
    if (InvSkillBad("CharCliSkillInvOnRemove", skill))
        return;
    CharCliGetContext()->skillInventory.ownedSkillBits.ClearBit(skill);
    // Stands when there is no count record. Otherwise the count is read before the record goes, as
    // the loop below needs it.
    u32 copies = 1;
    if (const SkillCount* entry = CountFind(skill)) {
        copies = entry->copies;
        CountDrop(skill);
    }
    // Announces the highest copy first: 3 copies send 2, 1, 0. The test comes before the
    // decrement, which ends the unsigned loop after 0.
    for (u32 copy = copies; copy-- > 0;) {
        const u32 msg[] = {skill, copy};
        CharCliBroadcast(UI_MSG_SKILL_INV_REMOVE, msg);
    }
}

// Turns one copy of oldSkill into the first copy of newSkill, in the inventory and on the
// controlled character's bar. False means nothing was changed.
bool CharCliSkillInvOnReplace(u32 newSkill, u32 oldSkill, i32 oldCopy) {
    // Every precondition is checked before anything changes.
    const SkillCount* oldEntry = oldSkill < CONST_SKILLS ? CountFind(oldSkill) : nullptr;
    const u32 copies = oldEntry ? oldEntry->copies : 1;
    const char* broken = nullptr;
    if (!newSkill || !oldSkill || newSkill >= CONST_SKILLS || oldSkill >= CONST_SKILLS)
        broken = "no such skill";
    else if (newSkill == oldSkill)
        broken = "targetSkill != sourceSkill";
    else if (oldCopy < 0)
        broken = "sourceSkillCopy >= 0";
    else if (CountFind(newSkill))
        broken = "!m_inventoryCountSortArray.Find(targetSkill)";
    else if ((u32)oldCopy >= copies)
        broken = "(unsigned)sourceSkillCopy < copies";
    if (broken) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CharCliSkillInvOnReplace(%u, %u, %d): %s", newSkill, oldSkill,
                         oldCopy, broken);
        return false;
    }

    SkillInventory& inventory = CharCliGetContext()->skillInventory;
    inventory.ownedSkillBits.SetBit(newSkill);
    const i32 addMsg[] = {(i32)newSkill, 0, -1};
    CharCliBroadcast(UI_MSG_SKILL_INV_ADD, addMsg);
    if (copies < 2) {
        CountDrop(oldSkill);
        inventory.ownedSkillBits.ClearBit(oldSkill);
    } else {
        --CountFind(oldSkill)->copies;
    }
    const u32 removeMsg[] = {oldSkill, (u32)oldCopy};
    CharCliBroadcast(UI_MSG_SKILL_INV_REMOVE, removeMsg);

    const u32 agent = ControlledAgent();
    if (HotKeyState* bar = CharCliSkillBarFind(agent)) {
        // With copy 1 of 3 replaced, the slot holding copy 1 gets newSkill, copy 2 is renumbered 1
        // and copy 0 stays, so the slots keep matching the copies that remain.
        for (HotKeySlot& slot : bar->hotKey) {
            if (slot.skill != oldSkill)
                continue;
            if (slot.copy == (u32)oldCopy) {
                // Emptied first so that the old skill's adrenaline and recharge don't pass to the
                // new one.
                SlotEmpty(&slot);
                slot.skill = newSkill;
            } else if (slot.copy > (u32)oldCopy) {
                --slot.copy;
            }
        }
        SkillPreload(newSkill);
        BroadcastAgent(UI_MSG_SKILL_BAR, agent);
    }
    return true;
}

// --- Receivers ---

void CharCliOnSkillMsg100(u32 agent, u32 hotKey, u32 on) {
    CharCliSkillBarOnFlag(agent, hotKey, on);
}
void CharCliOnSkillMsg101(u32 agent, u32 bits) {
    CharCliSkillBarOnFlags(agent, bits);
}
void CharCliOnSkillMsg104(u32 agent, u32 skill, u32 copy) {
    CharCliSkillBarOnCurrent(agent, skill, copy);
}
void CharCliOnSkillMsg105(u32 agent) {
    CharCliSkillBarOnCurrentClear(agent);
}
void CharCliOnSkillMsg207(u32 agent, u32 amount) {
    CharCliAdrenalineOnGain(agent, amount);
}
void CharCliOnSkillMsg208(u32 agent) {
    CharCliAdrenalineOnClear(agent);
}
void CharCliOnSkillMsg209(u32 agent, u32 skill, u32 copy, u32 value) {
    CharCliAdrenalineOnSet(agent, skill, copy, value);
}
void CharCliOnSkillMsg210(u32 agent, u32 skill, u32 copy) {
    CharCliAdrenalineOnUse(agent, skill, copy);
}
void CharCliOnSkillBits(u32 wordCount, const u32* words) {
    CharCliSkillInvOnBitsAlt(wordCount, words);
}
void CharCliOnSkillLearned(u32 newSkill, u32 oldSkill, i32 oldCopy) {
    // A refused replacement is logged there and not announced.
    if (CharCliSkillInvOnReplace(newSkill, oldSkill, oldCopy))
        CharCliBroadcast(UI_MSG_SKILL_LEARNED, &newSkill);
}
void CharCliOnSkillMsg217(u32 agent, u32 hotKey, u32 skill, u32 copy) {
    CharCliSkillBarOnSlot(agent, hotKey, skill, copy);
}
void CharCliOnSkillBar(u32 agent, u32 count, const u32* skills, const u32* copies, u32 reset) {
    CharCliSkillBarOnLoad(agent, count, skills, copies, reset);
}
void CharCliOnSkillMsg219(u32 wordCount, const u32* words) {
    CharCliSkillInvOnBits(wordCount, words);
}
void CharCliOnSkillMsg220(u32 skill, u32 copies) {
    CharCliSkillInvOnAdd(skill, copies);
}
void CharCliOnSkillMsg221(u32 skill, u32 copies) {
    CharCliSkillInvOnSet(skill, copies);
}
void CharCliOnSkillMsg222(u32 skill) {
    CharCliSkillInvOnRemove(skill);
}
void CharCliOnSkillMsg226(u32 agent, u32 skill, u32 copy) {
    CharCliPendingUseOnDone(agent, skill, copy);
}
// CharCliOnSkillMsg226 closes uses for any agent, the controlled one included, so an own use must
// already have its entry by then.
void CharCliOnSkillOther(u32 agent, u32 skill, u32 copy) {
    // The own uses were recorded when they were sent.
    if (agent != ControlledAgent())
        CharCliPendingUseAdd(agent, skill, copy);
}
void CharCliOnSkillMsg229(u32 agent, u32 skill, u32 copy, u32 seconds) {
    CharCliRechargeOnStart(agent, skill, copy, seconds);
}
void CharCliOnSkillMsg230(u32 agent, u32 skill, u32 copy) {
    CharCliRechargeOnEnd(agent, skill, copy);
}
void CharCliOnSkillMsg231(u32 agent, u32 skill, u32 copy) {
    CharCliRechargeOnHold(agent, skill, copy);
}
void CharCliOnSkillMsg232(u32 agent, u32 skill, u32 copy, float value, float seconds) {
    CharCliRechargeOnStartEx(agent, skill, copy, value, seconds);
}
