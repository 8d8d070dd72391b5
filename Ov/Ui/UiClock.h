// The clock frame and the time of day in the locale's form.
#pragma once

#include "Base/Rtl/RtlTypes.h"
#include "Engine/Frame/FrameMsg.h"

// The clock: the time of day as preference ClockMode asks (1 local, 2 the
// server's, else nothing), refreshed every second.
int UiClockProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The time in the locale's form: the TIME_FORMAT_* flags of Base/Os/OsSys.h,
// and UI_CLOCK_SERVER_TIME for the server's time.
constexpr u32 UI_CLOCK_SERVER_TIME = 8;
constexpr u32 UI_CLOCK_CHARS = 16;
struct OsTimeDesc;
void UiClockFormat(const OsTimeDesc& time, u32 flags, wchar* out, u32 chars);
