#include "Fakes/FakeUi.h"

FakeUi& FakeUiGet() {
    static FakeUi s_fake;
    return s_fake;
}

u32 UiCreate(const MainCliStartInfo& info) {
    FakeCalls().push_back("UiCreate");
    FakeUiGet().created.push_back(info);
    return FakeUiGet().createResult;
}

void UiStart() {
    FakeCalls().push_back("UiStart");
    if (FakeUiGet().onStart)
        FakeUiGet().onStart();
}

void UiDestroy() {
    FakeCalls().push_back("UiDestroy");
}

void UiSetFrameRate(u32 rate) {
    FakeUiGet().frameRateLimits.push_back(rate);
}

void UiLanguageInitText() {
    FakeCalls().push_back("UiLanguageInitText");
}

void UiLanguageSet(u32 language, u32 use) {
    FakeUiGet().languageSets.push_back({language, use});
}

void UiOpenUrl(u32 urlId) {
    FakeUiGet().urlsOpened.push_back(urlId);
}

// A territory's name text is 5000 above its number, so tests read it back.
u32 UiGetTerritoryTextId(i32 territory) {
    return (u32)(5000 + territory);
}

// A tip frame that shows nothing: tests read what a control asked for from
// the owner's tip record.
int UiTipTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}
