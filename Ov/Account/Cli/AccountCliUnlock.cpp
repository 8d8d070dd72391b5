// Account unlocks: heroes, PvP item upgrades with their values, and skills,
// with the server's bulk transfer of the PvP list.
#include <algorithm>

#include "AccountCliContext.h"
#include "AccountCliMsgHandlers.h"

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameMsg.h"
#include "Ov/Const/Const.h"
#include "Ov/Item/ItemCli.h"

namespace {

// Caps in 32-bit words for the bulk bit messages: 8 words hold 256 hero bits, 128 words hold 4096
// skill bits.
constexpr u32 HERO_WORDS = 8;
constexpr u32 SKILL_WORDS = 128;
// Caps the values taken from one PvP unlock message, whatever count the message carries.
constexpr u32 PVP_VALUES = 64;

// Needs the entries sorted by unlockIndex. With indices 3, 7 and 9, key 7 gives the entry 7, key 8
// gives the entry 9, which is also where 8 would be inserted, and key 10 gives end().
std::vector<AccountCliPvpEntry>::iterator LowerBound(std::vector<AccountCliPvpEntry>* entries, u32 index) {
    return std::lower_bound(entries->begin(), entries->end(), index,
                            [](const AccountCliPvpEntry& entry, u32 key) { return entry.unlockIndex < key; });
}

// Null when the index has no entry. The pointer goes into the vector, so it holds only until the
// entries are next changed.
const AccountCliPvpEntry* FindEntry(AccountCliPvpList* list, u32 index) {
    const auto it = LowerBound(&list->entries, index);
    return it != list->entries.end() && it->unlockIndex == index ? &*it : nullptr;
}

// On false the message is already logged, and the handlers return 1 without touching any state.
bool InRange(const u32* record, u32 value, u32 limit, const char* what) {
    if (value < limit)
        return true;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AccountCli: message %u for %s %u dropped (%u or more)", record[0],
                     what, value, limit);
    return false;
}

void ReplaceWords(AccountCliBits* bits, const u32* record, u32 limit) {
    // The message's own word count is capped, so a count of 200 against a limit of 128 copies 128
    // words. The assignment replaces the whole set: bits past the copied words are gone, and a
    // count of 0 empties it.
    const u32 count = std::min(record[1], limit);
    bits->assign(record + 2, record + 2 + count);
}

void BroadcastWordPayload(u32 msgId, u32 word) {
    const u32 payload[] = {word};
    FrameBroadcastMessage(msgId, payload, nullptr);
}

// With the message's values in values[0 .. count).
void SetPvpUnlock(AccountCliPvpList* list, u32 index, u32 count, const u32* values) {
    // Bit and entry are set together, because a lookup takes a set bit to mean that an entry
    // exists.
    AccountCliBitSet(&list->bits, index);
    auto it = LowerBound(&list->entries, index);
    if (it != list->entries.end() && it->unlockIndex == index) {
        // An equal count fits the old range and is overwritten in place. Otherwise the range moves
        // to the end: with 10 values stored, an entry {first 4, count 2} that gets 3 values
        // becomes {first 10, count 3}.
        if (it->count == count) {
            std::copy(values, values + count, list->values.begin() + it->first);
            return;
        }
        // The old range stays in the array, no longer referenced.
        it->first = (u32)list->values.size();
        it->count = count;
    } else {
        // Inserting at the lower bound keeps the entries sorted. The offset is the array's size
        // before the append below, so the append has to come last.
        list->entries.insert(it, AccountCliPvpEntry{index, (u32)list->values.size(), count});
    }
    list->values.insert(list->values.end(), values, values + count);
}

}  // namespace

bool AccountCliUnlockIsComplete() {
    return AccountCliGetContext()->unlocks.flags & ACCOUNTCLI_UNLOCK_FLAG_COMPLETE;
}

// The pointer goes into the live vector and can dangle after a later unlock or commit message;
// words receives the length in words.
const u32* AccountCliGetPvpUnlockBits(u32* words) {
    const AccountCliBits& bits = AccountCliGetContext()->unlocks.pvp.bits;
    *words = (u32)bits.size();
    return bits.data();
}

const u32* AccountCliGetSkillUnlockBits(u32* words) {
    const AccountCliBits& bits = AccountCliGetContext()->unlocks.skillBits;
    *words = (u32)bits.size();
    return bits.data();
}

// Text and value are reset first, so the early returns leave null and 0 behind.
u32 AccountCliPvpUnlockDescribe(u32 unlockIndex, u32 flags, const wchar** text, u32* value) {
    *text = nullptr;
    *value = 0;
    ASSERTMSG(unlockIndex < ITEM_PVP_UNLOCK_COUNT, "unlockIndex < ITEM_PVP_UNLOCK_COUNT");
    AccountCliPvpList& pvp = AccountCliGetContext()->unlocks.pvp;
    u32 count = 0;
    const u32* values = nullptr;
    // A held unlock is described with the account's own values, one not held with the defaults of
    // its constant record.
    if (AccountCliBitGet(pvp.bits, unlockIndex)) {
        const AccountCliPvpEntry* entry = FindEntry(&pvp, unlockIndex);
        if (!entry) {
            LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AccountCli: unlock %u held without values", unlockIndex);
            return 0;
        }
        count = entry->count;
        values = pvp.values.data() + entry->first;
    } else {
        const ConstPvpUnlock* unlock = ConstItemPvpGetUnlock(unlockIndex);
        if (!unlock)
            return 0;
        count = unlock->defaultCount;
        values = unlock->defaultValues;
    }
    return ItemCliPvpUnlockDescribe(unlockIndex, flags, count, values, text, value);
}

u32 AccountCliOnHeroRemove(const u32* record, void*) {
    AccountCliBitClear(&AccountCliGetContext()->unlocks.heroBits, record[1]);
    BroadcastWordPayload(UI_MSG_HERO_UNLOCK_REMOVED, record[1]);
    return 1;
}

u32 AccountCliOnHeroUnlock(const u32* record, void*) {
    AccountCliBitSet(&AccountCliGetContext()->unlocks.heroBits, record[1]);
    // A nonzero record[5] updates the bit without telling the UI.
    if (!record[5]) {
        const u32 payload[] = {record[1], record[2], record[3], record[4]};
        FrameBroadcastMessage(UI_MSG_HERO_UNLOCKED, payload, nullptr);
    }
    return 1;
}

u32 AccountCliOnHeroBits(const u32* record, void*) {
    ReplaceWords(&AccountCliGetContext()->unlocks.heroBits, record, HERO_WORDS);
    FrameBroadcastMessage(UI_MSG_HERO_UNLOCKS, nullptr, nullptr);
    return 1;
}

u32 AccountCliOnPvpUnlockRemove(const u32* record, void*) {
    const u32 index = record[1];
    if (!InRange(record, index, ITEM_PVP_UNLOCK_COUNT, "unlock"))
        return 1;
    AccountCliPvpList& pvp = AccountCliGetContext()->unlocks.pvp;
    // Removing an unlock that is not held does nothing and sends no broadcast, unlike the hero and
    // skill removals.
    if (!AccountCliBitGet(pvp.bits, index))
        return 1;
    // Looked up before the bit is cleared, so a message dropped here leaves the list as it was.
    const auto it = LowerBound(&pvp.entries, index);
    if (it == pvp.entries.end() || it->unlockIndex != index) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "AccountCli: message %u for unlock %u dropped (no values held)",
                         record[0], index);
        return 1;
    }
    AccountCliBitClear(&pvp.bits, index);
    // Only the entry goes. Its values stay in the array, since closing the gap would shift the
    // offsets of other entries.
    pvp.entries.erase(it);
    BroadcastWordPayload(UI_MSG_PVP_UNLOCK_REMOVED, index);
    return 1;
}

u32 AccountCliOnPvpUnlock(const u32* record, void*) {
    const u32 index = record[1];
    if (!InRange(record, index, ITEM_PVP_UNLOCK_COUNT, "unlock"))
        return 1;
    const u32 count = std::min(record[3], PVP_VALUES);
    SetPvpUnlock(&AccountCliGetContext()->unlocks.pvp, index, count, record + 4);
    if (record[2])
        return 1;
    AccountCliPvpUnlocked unlocked{index, nullptr, 0, 0};
    // Runs after SetPvpUnlock, so the bit is set and the text comes from the values just stored
    // rather than the defaults.
    AccountCliPvpUnlockDescribe(index, 1, &unlocked.text, &unlocked.value);
    if (const ConstPvpUnlock* unlock = ConstItemPvpGetUnlock(index))
        unlocked.recordWord = unlock->id;
    FrameBroadcastMessage(UI_MSG_PVP_UNLOCKED, &unlocked, nullptr);
    return 1;
}

u32 AccountCliOnPvpUnlockPending(const u32* record, void*) {
    const u32 index = record[1];
    if (!InRange(record, index, ITEM_PVP_UNLOCK_COUNT, "unlock"))
        return 1;
    const u32 count = std::min(record[2], PVP_VALUES);
    // Gathered apart from the live list, so lookups keep seeing the old one until the commit.
    AccountCliPvpList& pending = AccountCliGetContext()->unlocks.pending;
    AccountCliBitSet(&pending.bits, index);
    // Appended in arrival order, as nothing bisects this list before the commit sorts it. Messages
    // with 2 and then 3 values get offsets 0 and 2.
    pending.entries.push_back({index, (u32)pending.values.size(), count});
    pending.values.insert(pending.values.end(), record + 3, record + 3 + count);
    return 1;
}

u32 AccountCliOnPvpUnlockCommit(const u32*, void*) {
    AccountCliUnlocks& unlocks = AccountCliGetContext()->unlocks;
    // Lookups bisect the entries: a transfer out of order is sorted here, and
    // of an index sent twice the last one holds.
    auto& entries = unlocks.pending.entries;
    // Stability keeps equal indices in arrival order: 5a, 2, 5b sorts to 2, 5a, 5b, and the loop
    // below keeps 2 and 5b. Offsets travel with their entries, so the values need no reordering.
    std::stable_sort(entries.begin(), entries.end(), [](const AccountCliPvpEntry& a, const AccountCliPvpEntry& b) {
        return a.unlockIndex < b.unlockIndex;
    });
    std::vector<AccountCliPvpEntry> kept;
    for (const AccountCliPvpEntry& entry : entries) {
        if (!kept.empty() && kept.back().unlockIndex == entry.unlockIndex)
            kept.back() = entry;
        else
            kept.push_back(entry);
    }
    entries.swap(kept);
    // Replaces the live list whole; nothing is merged from the old one.
    unlocks.pvp = std::move(unlocks.pending);
    // A moved-from vector has unspecified contents, so the reset makes the next transfer start
    // empty.
    unlocks.pending = {};
    // Set before the broadcast, so a listener that asks AccountCliUnlockIsComplete gets true.
    unlocks.flags |= ACCOUNTCLI_UNLOCK_FLAG_COMPLETE;
    FrameBroadcastMessage(UI_MSG_PVP_UNLOCKS_COMMITTED, nullptr, nullptr);
    return 1;
}

u32 AccountCliOnSkillUnlockRemove(const u32* record, void*) {
    if (!InRange(record, record[1], SKILLS, "skill"))
        return 1;
    AccountCliBitClear(&AccountCliGetContext()->unlocks.skillBits, record[1]);
    BroadcastWordPayload(UI_MSG_SKILL_UNLOCK_REMOVED, record[1]);
    return 1;
}

u32 AccountCliOnSkillUnlock(const u32* record, void*) {
    if (!InRange(record, record[1], SKILLS, "skill"))
        return 1;
    AccountCliBitSet(&AccountCliGetContext()->unlocks.skillBits, record[1]);
    // A nonzero record[2] sets the bit silently, as for PvP unlocks.
    if (!record[2])
        BroadcastWordPayload(UI_MSG_SKILL_UNLOCKED, record[1]);
    return 1;
}

u32 AccountCliOnSkillBits(const u32* record, void*) {
    ReplaceWords(&AccountCliGetContext()->unlocks.skillBits, record, SKILL_WORDS);
    FrameBroadcastMessage(UI_MSG_SKILL_UNLOCKS, nullptr, nullptr);
    return 1;
}
