// What the options dialog's tests read of their pages: slider values, check
// and drop list states, a text control's coded text, style and colour, and
// the fake calls.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Base/Os/OsExe.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlList.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Fakes/FakeCalls.h"
#include "Fakes/FakeDownload.h"
#include "Fakes/FakeLang.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeSound.h"
#include "Fakes/FakeText.h"
#include "Fakes/FakeUi.h"
#include "FrInputFixture.h"
#include "Ov/Pref/Pref.h"

namespace dlgopt {

// Every script the pages read back to its start, the clock's context and
// fresh preferences; inside the frame fixture's set-up.
inline void StartPages() {
    TimeContextSet(ExeTimeGetFileTime(), ExeTimeGetMs());
    FakeTextReset();
    FakeUiGet() = {};
    FakeLangGet() = {};
    FakeSoundGet() = {};
    FakeNetGameClientGet() = {};
    FakeDownloadGet() = {};
    FakeCalls().clear();
    PrefInitialize();
}

inline i32 SliderValue(FrameId page, u32 code) {
    return (i32)CtlQueryMsg<CTL_SLIDER_MSG_GET_VALUE>(FrameGetChild(page, code));
}

inline bool Checked(FrameId page, u32 code) {
    return CtlQueryMsg<CTL_BTN_MSG_GET_CHECKED>(FrameGetChild(page, code)) != 0;
}

inline u32 Selected(FrameId page, u32 code) {
    return CtlDropListGetSelected(FrameGetChild(page, code));
}

inline std::u16string Coded(FrameId text) {
    TGrowArray<wchar> coded;
    FrameSendMessage(text, CTLTEXT_MSG_GET_CODED, nullptr, &coded);
    return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
}

// The text style a frame draws in, and a text control's own colour (0: its
// style's).
inline u32 TextStyleOf(FrameId frame) {
    return FrameFromId(frame)->textStyle.style;
}
inline u32 TextColour(FrameId text) {
    return CtlQueryMsg<CTLTEXT_MSG_GET_COLOR>(text);
}

// A child tells the page what the player did.
inline void Notify(FrameId page, u32 code, u32 notifyCode, u32 param = 0) {
    FrameNotifyParent(FrameGetChild(page, code), notifyCode, param, nullptr);
}

inline bool Called(const std::string& call) {
    const auto& calls = FakeCalls();
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

// The calls starting with prefix, in order.
inline std::vector<std::string> CallsOf(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& call : FakeCalls())
        if (call.rfind(prefix, 0) == 0)
            out.push_back(call);
    return out;
}

}  // namespace dlgopt
