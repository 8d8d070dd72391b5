#include "Fakes/FakeUi.h"
#include "Ov/Ui/Controls/UiTip.h"
#include "Ov/Ui/UiAccountFeature.h"
#include "Ov/Ui/UiClock.h"
#include "Ov/Ui/UiIcon.h"
#include "Ov/Ui/UiInput.h"
#include "Ov/Ui/UiPlace.h"

#include <cmath>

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
u32 UiGetSkillIconFileId(u32 skillId, bool) {
    const auto found = FakeUiGet().skillIcons.find(skillId);
    return found == FakeUiGet().skillIcons.end() ? 0 : found->second;
}

u32 UiGetTerritoryTextId(i32 territory) {
    return (u32)(5000 + territory);
}

bool UiInputGetActionSlot(u32 action, HFrameImageList* imageList, u32* index, u32* osKey,
                          FrameGamepadBindingDesc* binding, u32* source) {
    FakeUi& fake = FakeUiGet();
    fake.actionsAsked.push_back(action);
    *imageList = fake.actionGlyphs;
    *index = fake.actionGlyphs ? fake.actionGlyphIndex : 0;
    if (osKey)
        *osKey = 0;
    if (binding)
        *binding = {};
    if (source)
        *source = fake.actionGlyphs ? UI_INPUT_SOURCE_GAMEPAD : UI_INPUT_SOURCE_NONE;
    return fake.actionGlyphs != nullptr;
}

// A tip frame that shows nothing: tests read what a control asked for from
// the owner's tip record.
int UiTipTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

const UiTuning* UiGetTuning() {
    return &FakeUiGet().tuning;
}

float UiGetDefaultCursorSpeed() {
    return FakeUiGet().tuning.cursorSpeeds[1];
}

float UiCursorSpeedFromPref(u32 value) {
    return (float)((i32)value - 1) / 100;
}

u32 UiCursorSpeedToPref(float speed) {
    return (u32)std::lround(speed * 100) + 1;
}

u32 UiLanguageGetChosen(u32 use) {
    return use < LANGUAGE_USES ? FakeUiGet().chosen[use] : 0;
}

bool UiLanguageIsRestricted(u32 language) {
    return language == LANGUAGE_RESTRICTED;
}

bool UiLanguageIsAllowed(u32 language, u32 use, u32* reason) {
    for (const FakeUi::Refusal& refusal : FakeUiGet().refusals) {
        if (refusal.language == language && refusal.use == use) {
            if (reason)
                *reason = refusal.reason;
            return false;
        }
    }
    return true;
}

bool UiLanguageTrySet(u32 language, u32 use, u32* reason) {
    if (!UiLanguageIsAllowed(language, use, reason))
        return false;
    UiLanguageSet(language, use);
    if (use < LANGUAGE_USES)
        FakeUiGet().chosen[use] = language;
    return true;
}

i32 UiGetState() {
    return FakeUiGet().state;
}

// Calls of the shell that code linked beside the fake names (the district
// selector, the links, the sounds, the content tooltips) but no test of the
// fake reaches: inert.
void UiDistrictCountsRequest(u32, u32) {}
u32 UiDistrictCountsGetStatus(u32, u32) {
    return 0;
}
u32 UiDistrictCountsGet(u32, u32, u32) {
    return 0;
}
bool UiIsWikiUrl(const char*) {
    return false;
}
u32 UiLanguageGet(u32) {
    return 0;
}
void UiOpenUrlStringA(const char*) {}
bool UiOpenUrlStringAsk(const wchar*) {
    return false;
}
void UiPlaySound(u32 soundFileId, bool) {
    FakeUiGet().soundsPlayed.push_back(soundFileId);
}
int UiTipContentProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

// Inert: the controls beside this fake place and draw no item icons here.
u32 UiRectClassifyEdges(FramePoint, FramePoint, FramePoint, bool) {
    return 0;
}
HGrTexture UiIconGetItem(u32) {
    return nullptr;
}
HGrTexture UiIconGetPvpItem(u32, u32) {
    return nullptr;
}
HGrTexture UiIconGetUnlock(u32) {
    return nullptr;
}

// The clock and the frame queue are plain frames: the game view's window
// table names them, and no test of the fake shows one.
int UiClockProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}

int UiFrameQueueProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return FrameDefProc(hdr, msg, out);
}
