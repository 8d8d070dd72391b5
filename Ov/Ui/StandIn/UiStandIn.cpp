// Stand-in for the UI shell until it is built: no window and no UI root, but
// the text engine gets its string files; the frame rate follows the request,
// the clamp and the "fps" option; the state is what a game frame answers, none
// without one.
#include "Ov/Ui/Ui.h"

#include "Engine/Event/Event.h"
#include "Ov/Param/Param.h"

u32 UiCreate(const MainCliStartInfo&) {
    UiLanguageInitText();
    return 1;
}

void UiStart() {}

void UiDestroy() {}

void UiSetFrameRateLimit(u32 rate) {
    if (!rate)
        rate = UI_FRAME_RATE_MAX;
    rate = rate < UI_FRAME_RATE_MIN ? UI_FRAME_RATE_MIN : rate > UI_FRAME_RATE_MAX ? UI_FRAME_RATE_MAX : rate;
    if (const u32 fps = ParamGetValue(PARAM_VALUE_FPS))
        rate = fps;
    EventSetFrameRate(rate);
}

i32 UiGetState() {
    i32 state = UI_STATE_NONE;
    FrameBroadcastMessage(UI_MSG_GET_STATE, nullptr, &state);
    return state;
}
