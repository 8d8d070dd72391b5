#include "Fakes/FakeCharCli.h"

#include "Base/Os/OsErr.h"

FakeCharCli& FakeCharCliGet() {
    static FakeCharCli s_fake;
    return s_fake;
}

int CharCliSendPrefs(u32 bytes, const void* data) {
    ASSERT(data || !bytes);
    FakeCharCliGet().prefs.emplace_back((const char*)data, bytes);
    return FakeCharCliGet().sendPrefsResult;
}

void CharCliSetPrefsHandler(CharCliPrefsHandler handler) {
    FakeCharCliGet().prefsHandler = handler;
}

void FakeCharCliDeliverPrefs(const std::string& prefs) {
    ASSERT(FakeCharCliGet().prefsHandler);
    FakeCharCliGet().prefsHandler((u32)prefs.size(), prefs.empty() ? nullptr : prefs.data());
}

const wchar* CharCliPlayerGetName(u32 playerId) {
    auto found = FakeCharCliGet().playerNames.find(playerId);
    return found == FakeCharCliGet().playerNames.end() ? nullptr : found->second.c_str();
}
