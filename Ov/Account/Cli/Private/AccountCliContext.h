// Inside the account client: the per-thread context in property slot 10.
#pragma once

#include <vector>

#include "AccountCliTemplate.h"

struct AccountCliFeature {
    i32 id;
    i32 count;
    i32 used;
};

struct AccountCliPromotion {
    u32 id;
    u32 duration;    // seconds
    u32 displayEnd;  // absolute seconds since 2001-01-01
    u32 end;
    u32 warned;      // bit j: threshold j announced
};

// A PvP unlock's values: values[first .. first + count).
struct AccountCliPvpEntry {
    u32 unlockIndex;
    u32 first;
    u32 count;
};

// A bit set: bit n in word n / 32; no trailing zero words after a clear.
using AccountCliBits = std::vector<u32>;

struct AccountCliPvpList {
    std::vector<u32> values;
    std::vector<AccountCliPvpEntry> entries;  // ascending unlock index
    AccountCliBits bits;
};

struct AccountCliUnlocks {
    AccountCliBits heroBits;
    AccountCliPvpList pvp;
    AccountCliPvpList pending;  // a bulk transfer being filled
    AccountCliBits skillBits;
    u32 flags = 0;              // ACCOUNTCLI_UNLOCK_FLAG_*
};
enum : u32 {
    ACCOUNTCLI_UNLOCK_FLAG_COMPLETE = 0x1,  // the bulk list was committed once
};

struct AccountCliContext {
    std::vector<AccountCliFeature> features;  // ascending id
    std::vector<AccountCliPromotion> promotions;  // the first is shown
    AcctCliTemplate templates;
    AccountCliUnlocks unlocks;
};

// The calling thread's context; fatal when the thread's property context has
// none.
AccountCliContext* AccountCliGetContext();
// Registers the slot's create and destroy procedures (start-up only).
void AccountCliContextStaticInit();

// Warning thresholds of a promotion's countdown, in seconds.
constexpr u32 ACCOUNTCLI_PROMOTION_THRESHOLDS[ACCOUNT_PROMOTION_WARNINGS] = {2700, 1800, 600, 300, 60, 30};

// Bit sets.
bool AccountCliBitGet(const AccountCliBits& bits, u32 n);
void AccountCliBitSet(AccountCliBits* bits, u32 n);
void AccountCliBitClear(AccountCliBits* bits, u32 n);
