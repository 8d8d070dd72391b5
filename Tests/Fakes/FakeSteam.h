// Scriptable fake of the Steam platform (Platform/Steam/Steam.h): whether it
// starts, the id, persona, application id and Steam Deck flag it reports,
// the ticket handles it hands out; every call is counted by name, and the
// test delivers the callbacks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Platform/Steam/Steam.h"

struct FakeSteam {
    bool initResult = false;
    u64 steamId = 0;
    std::string persona;
    u32 appId = 0;
    bool steamDeck = false;
    bool bigPicture = false;
    bool keyboardShown = true;  // what showing the keyboard answers
    u32 nextTicket = 1;         // the handle of the next ticket request (0: none can be made)

    std::map<std::string, u32> calls;     // name -> count
    std::vector<std::string> versions;    // of the last SteamApiInit
    std::vector<std::string> identities;  // of each ticket request
    std::vector<u32> cancelled;           // tickets cancelled, in order
    i32 keyboardRect[4] = {};             // of the last show
    bool running = false;                 // between a successful init and the shutdown
    std::map<u32, std::pair<SteamCallbackProc, void*>> callbacks;
};
// The script every call reads; reset it with FakeSteamGet() = {}.
FakeSteam& FakeSteamGet();
u32 FakeSteamCallCount();  // every call since the reset
// Delivers a ticket response (callback 168) as SteamApiRunCallbacks would.
void FakeSteamDeliverTicket(u32 ticket, u32 result, const std::vector<u8>& bytes);
// Delivers the keyboard-dismissed callback (738).
void FakeSteamDismissKeyboard();
