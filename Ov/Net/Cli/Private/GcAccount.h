// The account state that the login and the character transactions fill and
// the rest of the game reads (game context thread only).
#pragma once

#include <vector>

#include "Net/GameLib/NetGameClient.h"

struct GcAccount {
    wchar loginName[NET_LOGIN_NAME_CHARS];
    u8 accountId[NET_ID_BYTES];
    std::vector<CharacterInfo> characters;
    wchar characterName[NET_CHARACTER_NAME_CHARS];  // the current character
    u8 characterId[NET_ID_BYTES];
    u32 accountTerritory;
    u32 territory;  // current
    u32 emailStatus;
    u32 accountType;
    u8 maskA[8];
    u8 maskB[8];
    u32 counter;
    std::vector<u32> upgrades;  // {u16 id, u16 count} as received
    std::vector<u8> authData;
    i32 authDataError;  // NET_PENDING until the login delivered the data
    u32 storedMessages;
};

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
