// Scriptable fake of the game network client (Net/GameLib/NetGameClient.h):
// records the auth server and the account preference blobs sent.
#pragma once

#include <string>
#include <vector>

#include "Net/GameLib/NetGameClient.h"

struct FakeNetGameClient {
    std::u16string authServer;
    i32 accountTerritory = 0;
    int sendAccountPrefsResult = 1;
    std::vector<std::string> accountPrefs;  // every blob handed over, sent or refused
};
// The script every call reads; reset it with FakeNetGameClientGet() = {}.
FakeNetGameClient& FakeNetGameClientGet();
