// The UI's context: the play session's key and times, with the district
// counts cache and the in-game context that live and reset with it.
#include <cstring>

#include "Base/Os/OsErr.h"
#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlTime.h"
#include "Ov/Ui/Game/Controls/GmContext.h"
#include "Ov/Ui/Shell/UiShell.h"
#include "Ov/Ui/UiAccountFeature.h"

namespace {
UiContext* s_context;
}  // namespace

void UiContextCreate() {
    ASSERTMSG(!s_context, "!s_context");
    s_context = new UiContext{};
    s_context->sessionStartMinutes = s_context->lastReminderMinutes = TimeGetMinutes();
    UiDistrictCountsCreate();
    GmContextCreate();
}

void UiContextDestroy() {
    if (!s_context)
        return;
    UiDistrictCountsDestroy();
    GmContextDestroy();
    OsSecureZeroMemory(s_context->sessionKey, sizeof(s_context->sessionKey));
    delete s_context;
    s_context = nullptr;
}

UiContext* UiContextGet() {
    ASSERTMSG(s_context, "s_context");
    return s_context;
}

void UiContextSetSessionKey(const u8 key[16]) {
    UiContext* context = UiContextGet();
    if (!std::memcmp(context->sessionKey, key, sizeof(context->sessionKey)))
        return;
    // Counts and in-game state of another session's account are not this one's.
    UiDistrictCountsClear();
    GmContextReset();
    std::memcpy(context->sessionKey, key, sizeof(context->sessionKey));
    context->sessionStartMinutes = context->lastReminderMinutes = TimeGetMinutes();
}
