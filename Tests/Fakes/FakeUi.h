// Scriptable fake of the UI shell (Ov/Ui/Ui.h): records the start records it
// is given, the frame-rate requests and the web pages opened; creation fails
// when asked to. The mapping tables are the UI's own.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "Engine/Frame/FrameDraw.h"
#include "Fakes/FakeCalls.h"
#include "Ov/Main/Main.h"
#include "Ov/Ui/UiLanguage.h"
#include "Ov/Ui/UiServices.h"
#include "Ov/Ui/UiTuning.h"

struct FakeUi {
    u32 createResult = 1;
    std::vector<MainCliStartInfo> created;  // the copy each UiCreate took
    std::vector<u32> frameRateLimits;        // UiSetFrameRate arguments
    std::function<void()> onStart;           // run by UiStart, on the game context
    struct LanguageSet {
        u32 language;
        u32 use;
    };
    std::vector<LanguageSet> languageSets;  // UiLanguageSet arguments
    std::vector<u32> urlsOpened;             // UiOpenUrl arguments
    std::vector<u32> soundsPlayed;           // UiPlaySound's sound files
    // UiInputGetActionSlot: every action's glyph is this one from the pad
    // (none while the list is null); the actions asked for are kept.
    HFrameImageList actionGlyphs = nullptr;
    u32 actionGlyphIndex = 0;
    std::vector<u32> actionsAsked;
    // UiGetSkillIconFileId's answers by skill id (high definition allowed or
    // not alike); 0 for the others.
    std::map<u32, u32> skillIcons;
    // UiGetTuning's record; the cursor speeds' encoding is the UI's own.
    UiTuning tuning = {};
    // The languages: the chosen one of each use, and the ones refused with
    // their reason (UiLanguageIsAllowed, UiLanguageTrySet); an accepted
    // UiLanguageTrySet chooses it and goes to languageSets.
    u32 chosen[LANGUAGE_USES] = {0, 0};
    struct Refusal {
        u32 language;
        u32 use;
        u32 reason;
    };
    std::vector<Refusal> refusals;
    i32 state = UI_STATE_GAME;  // UiGetState
};
// The script every call reads; reset it with FakeUiGet() = {}. UiCreate,
// UiStart, UiDestroy and UiLanguageInitText also go to FakeCalls.
// UiTipTextProc is a tip frame without content.
FakeUi& FakeUiGet();
