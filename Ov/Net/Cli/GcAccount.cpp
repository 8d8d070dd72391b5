// The account state and its getters.
#include "GcAccount.h"
#include "GcState.h"

#include <bit>
#include <cstring>
#include <utility>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlStr.h"
#include "Net/GameLib/GmRules.h"

namespace {

// Keeps the account's state in the single GcAccount inside IGcState(), which the functions here
// read and change in place. Masks and upgrade entries arrive as raw bytes through the GcAccountSet
// functions, which also derive what the getters need: adjusted access values and an upgrade list
// sorted by id. NetGameClientGetUpgradeCount relies on that order for its binary search.
// GcAccountReset empties part of the state, while GcAccountClear replaces all of it.
GcAccount& Account() {
    return IGcState().account;
}

// Reads eight bytes, lowest first, whatever the host's byte order: 01 02 and six zeros give
// 0x0201.
u64 MaskValue(const u8* bytes) {
    u64 value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// An entry packs the id in its low 16 bits and the count in its high 16: 0x00030005 is id 5, count
// 3.
u32 UpgradeId(u32 entry) {
    return entry & 0xFFFF;
}

// Ranges still to sort: the larger part of each split waits here while the
// smaller one is sorted, so depth stays below log2 of the count.
constexpr u32 UPGRADE_SORT_STACK = 32;

}  // namespace

GcAccount& GcAccountGet() {
    return Account();
}

// The characters, masks, territories, login name and counter stay as they are. Setting
// authDataError back to NET_PENDING makes NetGameClientAuthDataIsPending true again.
void GcAccountReset() {
    GcAccount& account = Account();
    account.characterName[0] = 0;
    std::memset(account.characterId, 0, sizeof(account.characterId));
    account.storedMessages.clear();
    account.loginProviderKind = NET_LOGIN_PROVIDER_NONE;
    account.authData.clear();
    account.authDataError = NET_PENDING;
    account.upgrades.clear();
}

void GcAccountClear() {
    Account() = GcAccountFresh();
}

// The pointer leads into the account's own list, so it must not be used after GcAccountClear. Null
// means not found, or a full list when create is set.
CharacterInfo* GcAccountFindCharacter(const wchar* name, bool create) {
    GcAccount& account = Account();
    for (CharacterInfo& info : account.characters) {
        if (!StrCmp(info.characterName, name, arrsize(info.characterName)))
            return &info;
    }
    if (!create)
        return nullptr;
    if (account.characters.size() >= GC_ACCOUNT_CHARACTERS_MAX) {
        LogMsgThrottled(LOG_ERROR, __FILE__, __LINE__, u"GcAccount: character list full (%u); '%s' dropped",
                        GC_ACCOUNT_CHARACTERS_MAX, name);
        return nullptr;
    }
    CharacterInfo& info = account.characters.emplace_back();
    // A new record is all zero except for its name, so callers can tell fields that were not
    // filled yet.
    std::memset(&info, 0, sizeof(info));
    StrCopy(info.characterName, name, arrsize(info.characterName));
    return &info;
}

// The account type must be set before this call: the effective values are worked out here once and
// do not follow a later change of type.
void GcAccountSetMasks(const u8* maskA, const u8* maskB) {
    GcAccount& account = Account();
    std::memcpy(account.maskA, maskA, sizeof(account.maskA));
    std::memcpy(account.maskB, maskB, sizeof(account.maskB));
    const u64 a = MaskValue(maskA);
    const u64 b = MaskValue(maskB);
    GmAccessMask first{(u32)a, (u32)(a >> 32)};
    GmAccessMask second{(u32)b, (u32)(b >> 32)};
    GmAdjustAccessBits(&first, &second, account.accountType);
    account.effectiveA = (u64)first.high << 32 | first.low;
    account.effectiveB = (u64)second.high << 32 | second.low;
}

// Up to three trailing bytes are ignored: 10 bytes give two entries. Zero bytes empty the list.
void GcAccountSetUpgrades(u32 bytes, const u8* entries) {
    std::vector<u32>& upgrades = Account().upgrades;
    upgrades.resize(bytes / 4);
    for (u32 i = 0; i < upgrades.size(); ++i) {
        const u8* p = entries + i * 4;
        upgrades[i] = (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24;
    }
    GcUpgradeSort(upgrades.data(), (u32)upgrades.size());
}

// Quicksort in place by id alone, without recursion; entries with equal ids may change their
// order. Ids 3 1 2 split around 1 into 1 3 2, then the range [1, 2] waits on the stack and is
// sorted to 1 2 3.
void GcUpgradeSort(u32* entries, u32 count) {
    struct Range {
        u32 first, last;
    };
    Range stack[UPGRADE_SORT_STACK];
    u32 depth = 0;
    // With no entries, count - 1 below would wrap to the highest u32.
    if (count < 2)
        return;
    Range range{0, count - 1};
    for (;;) {
        while (range.first < range.last) {
            const u32 pivot = UpgradeId(entries[range.first + (range.last - range.first) / 2]);
            // Indexes may step one below the range's start: signed.
            i64 i = range.first;
            i64 j = range.last;
            while (i <= j) {
                // Strict comparisons stop both scans at an id equal to the pivot, which keeps them
                // from running out of the range.
                while (UpgradeId(entries[i]) < pivot)
                    ++i;
                while (UpgradeId(entries[j]) > pivot)
                    --j;
                // Equal indexes are swapped too, since the step that follows is what makes i and j
                // cross and ends the loop.
                if (i <= j)
                    std::swap(entries[i++], entries[j--]);
            }
            // [first, j] and [i, last]: the smaller now, the larger later.
            Range left{range.first, (u32)std::max<i64>(j, range.first)};
            // The bounds are clamped because i may lie one past the range; the done flags below
            // use the unclamped indexes.
            Range right{(u32)std::min<i64>(i, range.last), range.last};
            const bool leftDone = j <= (i64)range.first;
            const bool rightDone = i >= (i64)range.last;
            const bool leftSmaller = j - (i64)range.first < (i64)range.last - i;
            const Range& smaller = leftSmaller ? left : right;
            const Range& larger = leftSmaller ? right : left;
            const bool smallerDone = leftSmaller ? leftDone : rightDone;
            const bool largerDone = leftSmaller ? rightDone : leftDone;
            // Parts of one entry or none are already in order and never take a stack slot.
            if (!largerDone) {
                ASSERTMSG(depth < UPGRADE_SORT_STACK, "depth < UPGRADE_SORT_STACK");
                stack[depth++] = larger;
            }
            if (smallerDone)
                break;
            range = smaller;
        }
        if (!depth)
            return;
        range = stack[--depth];
    }
}

//============================================================================
// Getters and setters
//============================================================================
u32 NetGameClientGetLoginProvider() {
    return Account().loginProviderKind;
}

u32 NetGameClientGetAccountType() {
    return Account().accountType;
}

u64 NetGameClientGetAccessBits(u32 flag) {
    ASSERT(flag == NET_ACCESS_RECEIVED || flag == NET_ACCESS_EFFECTIVE);
    return flag == NET_ACCESS_EFFECTIVE ? Account().effectiveA : MaskValue(Account().maskA);
}

u64 NetGameClientGetAccessBitsEx(u32 flag) {
    ASSERT(flag == NET_ACCESS_RECEIVED || flag == NET_ACCESS_EFFECTIVE);
    return flag == NET_ACCESS_EFFECTIVE ? Account().effectiveB : MaskValue(Account().maskB);
}

i32 NetGameClientGetTerritory() {
    return (i32)Account().territory;
}

i32 NetGameClientGetAccountTerritory() {
    return (i32)Account().accountTerritory;
}

// Gives -1 while no login provider is set, as after GcAccountReset, even though the stored
// territory is still there.
i32 NetGameClientGetServerTerritory() {
    return Account().loginProviderKind == NET_LOGIN_PROVIDER_NONE ? -1 : (i32)Account().territory;
}

void NetGameClientSetTerritory(i32 territory) {
    if ((u32)territory != NET_PLAY_KEEP_TERRITORY)
        Account().territory = (u32)territory;
}

// Returns the high half of the matching entry, or 0 for an id that is not in the list.
u32 NetGameClientGetUpgradeCount(u32 upgradeId) {
    const std::vector<u32>& upgrades = Account().upgrades;
    u32 low = 0;
    u32 high = (u32)upgrades.size();
    while (low < high) {
        const u32 mid = low + (high - low) / 2;
        const u32 id = UpgradeId(upgrades[mid]);
        if (id == upgradeId)
            return upgrades[mid] >> 16;
        if (id < upgradeId)
            low = mid + 1;
        else
            high = mid;
    }
    return 0;
}

u32 NetGameClientGetCounter() {
    return Account().counter;
}

void NetGameClientIncrementCounter() {
    ++Account().counter;
}

void NetGameClientGetLoginName(wchar* buffer, u32 chars) {
    ASSERTMSG(buffer, "buffer");
    StrCopy(buffer, Account().loginName, chars);
}

// The first message whose whole key matches is copied; out is left untouched when none does.
bool NetGameClientGetStoredMessage(const u8* key, NetStoredMessage* out) {
    ASSERT(key);
    ASSERTMSG(out, "info");
    for (const NetStoredMessage& message : Account().storedMessages) {
        if (!std::memcmp(message.key, key, sizeof(message.key))) {
            *out = message;
            return true;
        }
    }
    return false;
}

void NetGameClientSetServerLoad(float load, u32 word) {
    Account().serverLoad = load;
    Account().serverLoadWord = word;
}

// The load comes as the bit pattern of a float, not as a number: 0x3F800000 is 1.0.
void NetGameClientSetServerValues(u32 loadBits, u32 word) {
    NetGameClientSetServerLoad(std::bit_cast<float>(loadBits), word);
}

// The value is stored as the territory, so NET_PLAY_KEEP_TERRITORY changes nothing here either.
void NetGameClientSetDistrict(i32 district) {
    NetGameClientSetTerritory(district);
}

void NetGameClientGetGuid(u8* guid) {
    ASSERTMSG(guid, "guid");
    std::memcpy(guid, Account().accountId, NET_ID_BYTES);
}

void NetGameClientGetServerLoad(float* load, u32* word) {
    ASSERT(load && word);
    *load = Account().serverLoad;
    *word = Account().serverLoadWord;
}

bool NetGameClientAuthDataIsPending() {
    return Account().authDataError == NET_PENDING;
}

// Call this only once NetGameClientAuthDataIsPending is false. The buffer must have room for all
// the data, as no size is passed; the return value is the number of bytes written.
u32 NetGameClientAuthDataGet(u8* data) {
    GcAccount& account = Account();
    ASSERTMSG(data, "data");
    ASSERTMSG(account.authDataError != NET_PENDING, "s_authDataError != NET_PENDING");
    const u32 bytes = (u32)account.authData.size();
    // An empty vector may have a null data pointer, which memcpy does not accept even for zero
    // bytes.
    if (bytes)
        std::memcpy(data, account.authData.data(), bytes);
    return bytes;
}
