// The account state that the login and the character transactions fill and
// the rest of the game reads (game context thread only).
#pragma once

#include <vector>

#include "Ov/Net/Cli/NetGameClient.h"

struct GcAccount {
    wchar loginProvider[NET_PROVIDER_CHARS];
    u32 loginProviderKind;  // NET_LOGIN_PROVIDER_*
    wchar loginName[NET_LOGIN_NAME_CHARS];
    u8 accountId[NET_ID_BYTES];
    std::vector<CharacterInfo> characters;
    wchar characterName[NET_CHARACTER_NAME_CHARS];  // the current character
    u8 characterId[NET_ID_BYTES];
    u32 accountTerritory;
    u32 territory;  // current
    u32 emailStatus;
    u32 accountType;
    u8 maskA[8];  // as received, little-endian
    u8 maskB[8];
    u64 effectiveA;  // GmAdjustAccessBits of the received masks and the account type
    u64 effectiveB;
    u32 counter;
    std::vector<u32> upgrades;  // {u16 id, u16 count}, sorted by id
    std::vector<u8> authData;
    i32 authDataError;  // NET_PENDING until the login delivered the data
    std::vector<NetStoredMessage> storedMessages;
    float serverLoad;
    u32 serverLoadWord;
};

// The record as at start-up: no login data yet.
constexpr GcAccount GcAccountFresh() {
    GcAccount account{};
    account.authDataError = NET_PENDING;
    return account;
}

GcAccount& GcAccountGet();
// The account reset at the login's send and at logout.
void GcAccountReset();
// Everything, as at start-up.
void GcAccountClear();

// Exact-name lookup; with create a missing name is appended zeroed.
CharacterInfo* GcAccountFindCharacter(const wchar* name, bool create);
// The list holds at most this many characters; more are dropped with a log line.
constexpr u32 GC_ACCOUNT_CHARACTERS_MAX = 64;
constexpr u32 GC_CHARACTER_DELETED = 3600;
// Stored messages beyond this many are dropped with a log line.
constexpr u32 GC_ACCOUNT_STORED_MESSAGES_MAX = 256;

// Both received masks (8 bytes each) and the effective ones from them and the
// current account type.
void GcAccountSetMasks(const u8* maskA, const u8* maskB);
// The upgrade table from entries of 4 bytes {u16 id, u16 count}, sorted by id.
void GcAccountSetUpgrades(u32 bytes, const u8* entries);
// In-place quicksort on the 16-bit id (the low half of each entry).
void GcUpgradeSort(u32* entries, u32 count);
