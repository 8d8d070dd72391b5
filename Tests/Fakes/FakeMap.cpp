#include "Fakes/FakeMap.h"

#include <string>

FakeMap& FakeMapGet() {
    static FakeMap s_map;
    return s_map;
}

u32 MapExpandFile(u32 fileId, u32 bytes, const void*, u32, u32, u32) {
    FakeCalls().push_back("MapExpandFile " + std::to_string(fileId) + " " + std::to_string(bytes));
    return FakeMapGet().expandResult;
}

u32 MapExpandTexture(u32 bytes, const void*, TGrowArray<u8>* expanded) {
    FakeCalls().push_back("MapExpandTexture " + std::to_string(bytes));
    for (const u8 byte : FakeMapGet().expandOutput)
        *expanded->New() = byte;
    return FakeMapGet().expandResult;
}

void MapSetPref(u32 pref, u32 value) {
    FakeCalls().push_back("MapSetPref " + std::to_string(pref) + " " + std::to_string(value));
}

void MapApplyTerrainPrefs() {
    FakeCalls().push_back("MapApplyTerrainPrefs");
}
