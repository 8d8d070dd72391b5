// Scriptable fake of the character client (Ov/Char/Char.h): records the
// character preference blobs sent.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Ov/Char/Char.h"

struct FakeCharCli {
    int sendPrefsResult = 1;  // 0: no current character
    std::vector<std::string> prefs;  // every blob handed over, sent or refused
    CharCliPrefsHandler prefsHandler = nullptr;
    std::map<u32, std::u16string> playerNames;  // coded names by player id; others give null
};
// The script every call reads; reset it with FakeCharCliGet() = {}.
FakeCharCli& FakeCharCliGet();
// Delivers the character preference blob to the handler.
void FakeCharCliDeliverPrefs(const std::string& prefs);
