// Scriptable fake of the game network client (Net/GameLib/NetGameClient.h):
// records the auth server, the server port and the account preference blobs
// sent; the game connection and the latency are scripted; its start fails
// when asked to; start and shutdown go to FakeCalls. The portal login's
// calls are recorded (the password only as whether one was given) and its
// game accounts scripted.
#pragma once

#include <string>
#include <vector>

#include "Fakes/FakeCalls.h"
#include "Net/GameLib/NetGameClient.h"

struct FakeNetGameClient {
    std::u16string authServer;
    i32 accountTerritory = 0;
    int sendAccountPrefsResult = 1;
    std::vector<std::string> accountPrefs;  // every blob handed over, sent or refused
    u32 startupResult = 1;
    u32 serverPort = 0;  // 0 until set
    NetGameAccountPrefsHandler accountPrefsHandler = nullptr;
    MsgConn* gameConn = nullptr;
    u32 latencyLatest = 0;
    u32 latencyAverage = 0;
    // "login <user> password=yes|no <character name>|-", "otp <otp> allow=0|1", "alias <alias>"
    std::vector<std::string> portalCalls;
    std::vector<std::u16string> portalAccounts;  // NetGameClientPortalGetAccounts's answer
};
// The script every call reads; reset it with FakeNetGameClientGet() = {}.
FakeNetGameClient& FakeNetGameClientGet();
// Sets up the account context as a login does: the handler gets the blob.
void FakeNetGameClientSetUpAccount(const std::string& accountPrefs);
