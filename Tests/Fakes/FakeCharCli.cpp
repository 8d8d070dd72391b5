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
