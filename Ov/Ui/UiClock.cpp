// The clock: the time of day in a corner of the pregame and the game view,
// local or the server's, as preference ClockMode asks, in the form of the
// user's locale.
#include "Ov/Ui/UiClock.h"

#include "Base/Os/OsSys.h"
#include "Base/Rtl/RtlStr.h"
#include "Base/Rtl/RtlTime.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Pref/Pref.h"
#include "UiLocal.h"

namespace {

// Keeps one text child up to date from three triggers: creation, a timer and a preference message.
// Refresh picks the time source by the preference, UiClockFormat turns the time into text, and the
// child is shown or hidden to match. The frame stores nothing between messages, so each pass reads
// the preference and the clock anew.
constexpr u32 CHILD_TEXT = 0;
constexpr u32 TEXT_STYLES = 0xA4000;
constexpr u32 TEXT_STYLE = 11;
constexpr u32 TEXT_FONT_FLAGS = 24;
constexpr i32 TIMER_CLOCK = 0;
constexpr float CLOCK_SECONDS = 1.0f;
// Broadcast when the clock's preference may have changed.
enum : u32 {
    CLOCK_MODE_LOCAL = 1,
    CLOCK_MODE_SERVER = 2,
};

void Refresh(FrameId clock) {
    const FrameId text = FrameGetChild(clock, CHILD_TEXT);
    const u32 mode = PrefGetValue(PREF_VALUE_CLOCK_MODE);
    // Any other preference value hides the text but leaves the timer running, so the clock comes
    // back once a valid mode is read.
    if (mode != CLOCK_MODE_LOCAL && mode != CLOCK_MODE_SERVER) {
        FrameShow(text, false);
        return;
    }
    u32 flags = OsGetTimeFormatFlags();
    OsTimeDesc desc;
    if (mode == CLOCK_MODE_SERVER) {
        flags |= UI_CLOCK_SERVER_TIME;
        OsTimeToDesc(MissionCliGetServerTime(), &desc);
    } else {
        OsTimeToLocalDesc(TimeGetFileTime(), &desc);
    }
    wchar shown[UI_CLOCK_CHARS];
    UiClockFormat(desc, flags, shown, UI_CLOCK_CHARS);
    CtlTextSetLiteral(text, shown);
    FrameShow(text, true);
}

int ClockProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId clock = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            const FrameId text = FrameCreate(clock, TEXT_STYLES, CHILD_TEXT, CtlTextProc, nullptr, nullptr);
            FrameSetTextStyle(text, TEXT_STYLE);
            FrameSendMessage(text, CTLTEXT_MSG_SET_FONT_FLAGS, (const void*)(unsigned_ptr)TEXT_FONT_FLAGS, nullptr);
            FrameSetMouseFlags(clock, 0, 0xFFFFFFFF);
            FrameRegisterMessage(clock, PREF_UI_MSG_VALUE);
            FrameSetTimer(clock, TIMER_CLOCK, CLOCK_SECONDS);
            // Fills the text at once, not a second later at the first tick.
            Refresh(clock);
            return 1;
        }
        case FRAME_MSG_PLACE: {
            const auto& place = *(const FrameMsgPlace*)msg;
            FramePlace(FrameGetChild(clock, CHILD_TEXT), {0, 0}, {place.clientWidth, place.clientHeight});
            // Leaving by break lets FrameDefProc handle the placement as well.
            break;
        }
        case FRAME_MSG_TIMER:
            // Set again on each tick, also while the text is hidden.
            FrameSetTimer(clock, TIMER_CLOCK, CLOCK_SECONDS);
            Refresh(clock);
            return 1;
        case PREF_UI_MSG_VALUE:
            Refresh(clock);
            return 1;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

}  // namespace

void UiClockFormat(const OsTimeDesc& time, u32 flags, wchar* out, u32 chars) {
    if (flags & TIME_FORMAT_24_HOUR) {
        StrPrintf(out, chars, (flags & TIME_FORMAT_TWO_DIGIT_HOUR) ? u"%02u:%02u" : u"%u:%02u", time.hour,
                  time.minute);
        return;
    }
    // Hours 0 and 12 both leave remainder 0 and must read 12; 13 becomes 1.
    const u32 hour = time.hour % 12 ? time.hour % 12 : 12;
    // The marker goes by the unreduced hour: 11:59 gets AM, 12:00 gets PM.
    const wchar* marker = !(flags & TIME_FORMAT_AM_PM) ? u"" : time.hour < 12 ? u" AM" : u" PM";
    StrPrintf(out, chars, (flags & TIME_FORMAT_TWO_DIGIT_HOUR) ? u"%02u:%02u%s" : u"%u:%02u%s", hour, time.minute,
              marker);
}

int UiClockProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return ClockProc(hdr, msg, out);
}
