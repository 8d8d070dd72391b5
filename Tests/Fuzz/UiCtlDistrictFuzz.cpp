// The district selector driven by any bytes: districts set from the server
// with any territory, language and number, count replies of any map and
// territory, the player's choices in the drop list and the dialog, the
// confirmation's answers, the end of a travel and the counts aging. Nothing
// the server says may stop the program: unknown territories are logged.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Base/Rtl/RtlTime.h"
#include "Engine/Dialog/Dialog.h"
#include "Engine/Event/Event.h"
#include "Fakes/FakeMissionCli.h"
#include "Fakes/FakeNetGameClient.h"
#include "Fakes/FakeText.h"
#include "Fuzz/FuzzFrames.h"
#include "Fuzz/FuzzInit.h"
#include "Fuzz/FuzzReader.h"
#include "Ov/Party/PartyCli.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/UiAccountFeature.h"
#include "Ov/Ui/UiGameFrame.h"

namespace {

constexpr u32 EMPTY_FILE_ID = 3;
constexpr u32 MAX_STEPS = 64;

// Mission stays under 1000 and language under 20, the mission range that replies and count
// requests share, so one input can touch the same map several times. The territory is a signed
// byte: 0xFF becomes -1, and the range is -128 to 127. The instance is signed too, over 16 bits.
UiCtlDistrictRecord ReadDistrict(FuzzReader& in) {
    UiCtlDistrictRecord district;
    district.mission = in.Read(2) % 1000;
    district.territory = (i32)(i8)in.Read(1);
    district.language = in.Read(1) % 20;
    district.instance = (i32)(i16)in.Read(2);
    return district;
}

void Reply(FuzzReader& in) {
    NetDistrictQueryEvent event = {};
    // A byte divisible by 4 makes the query a failure with result 1; the other three in four
    // succeed.
    event.result = in.Read(1) % 4 == 0 ? 1 : NET_SUCCESS;
    event.second = in.Read(2) % 1000;
    // Sign-extended before the unsigned cast, as the request step does, so byte 0xFE gives
    // 0xFFFFFFFE in both and a reply can match a request.
    event.third = (u32)(i32)(i8)in.Read(1);
    for (u32& count : event.counts)
        count = in.Read(1);
    // A posted event is its header with the body right behind it. Both are copied in as bytes,
    // since a byte array need not be aligned for either type.
    u8 posted[sizeof(EventPostHeader) + sizeof(event)];
    const EventPostHeader header = {NET_EVENT_DISTRICT_QUERY, 0, sizeof(event)};
    std::memcpy(posted, &header, sizeof(header));
    std::memcpy(posted + sizeof(header), &event, sizeof(event));
    EventTestDispatch(EVENT_POSTED, sizeof(posted), posted);
}

// A choice in a drop list the player can reach: enabled and not empty.
void Choose(FrameId list, u32 pick) {
    // The count check also keeps the modulo below from dividing by zero.
    if (!FrameIsValid(list) || !FrameIsEnabled(list) || !CtlDropListGetCount(list))
        return;
    // Pick 200 in a list of 7 gives entry 4.
    const u32 index = pick % CtlDropListGetCount(list);
    CtlSendValue<CTL_DROPLIST_MSG_SELECT>(list, index);
    // Sent after the selection, so a parent that asks the list while handling this finds the new
    // entry.
    FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_CHANGED, index, nullptr);
}

void Open(FrameId list) {
    if (!FrameIsValid(list) || !FrameIsEnabled(list))
        return;
    // An earlier step may have left the list open; closing it first makes each opening start from
    // a closed list.
    FrameSendMessage(list, CTL_DROPLIST_MSG_CLOSE, nullptr, nullptr);
    CtlDropListOpen(list);
    FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_OPENED, 0, nullptr);
}

// One byte picks the action, and the action reads its own operands after it, so changing an
// operand's size shifts the meaning of all later bytes.
void Step(FuzzReader& in, FrameId selector, FrameId dialog) {
    const FrameId list = FrameGetChild(selector, UI_DISTRICT_CHILD_LIST);
    const FrameId popup = FrameGetChild(selector, UI_DISTRICT_CHILD_DIALOG);
    // The dialog created beside the selector is preferred while it lives; once it is gone, the
    // dialog steps act on the selector's own popup, if there is one.
    const FrameId shownDialog = FrameIsValid(dialog) ? dialog : popup;
    switch (in.Read(1) % 12) {
        case 0: {
            const UiCtlDistrictRecord district = ReadDistrict(in);
            FrameSendMessage(selector, UI_DISTRICT_MSG_SET, &district, nullptr);
            break;
        }
        case 1: Reply(in); break;
        case 2: UiDistrictCountsRequest(in.Read(2) % 1000, (u32)(i32)(i8)in.Read(1)); break;
        case 3: Choose(list, in.Read(1)); break;
        case 4: Open(list); break;
        case 5: {
            const u32 messages[] = {PARTY_UI_NOTICE, UI_MSG_CONNECT_CANCELLED, PARTY_UI_QUEUED};
            const u32 active = in.Read(1) & 1;
            FrameBroadcastMessage(messages[in.Read(1) % 3], &active, nullptr);
            break;
        }
        case 6:
            // Both territories change without a message to the selector, so later steps meet a
            // client that no longer agrees with what was set before.
            FakeNetGameClientGet().accountTerritory = (i32)(i8)in.Read(1);
            FakeNetGameClientGet().territory = (i32)(i8)in.Read(1);
            break;
        case 7:
            if (FrameIsValid(dialog)) {
                const UiCtlDistrictRecord district = ReadDistrict(in);
                FrameSendMessage(dialog, UI_DISTRICT_DLG_MSG_SET, &district, nullptr);
            }
            break;
        case 8:
            if (shownDialog) {
                // Relies on the dialog's three drop lists having consecutive child codes.
                const u32 child = UI_DISTRICT_DLG_CHILD_NUMBERS + in.Read(1) % 3;
                if (in.Read(1) & 1)
                    Open(FrameGetChild(shownDialog, child));
                else
                    Choose(FrameGetChild(shownDialog, child), in.Read(1));
            }
            break;
        case 9:
            if (shownDialog) {
                const u32 button = in.Read(1) & 1 ? UI_DISTRICT_DLG_CHILD_ACCEPT : UI_DISTRICT_DLG_CHILD_CANCEL;
                FrameNotifyParent(FrameGetChild(shownDialog, button), CTL_BTN_NOTIFY_ACTIVATED, 0, nullptr);
            }
            break;
        case 10:
            if (const FrameId box = FrameGetChild(selector, UI_DISTRICT_CHILD_CONFIRM)) {
                FrameNotifyParent(box, in.Read(1) & 1 ? DLG_MSG_NOTIFY_OPTION_A : DLG_MSG_NOTIFY_OPTION_B, 0, nullptr);
                // The parent may destroy the box while it handles the answer, so it is checked
                // again; a box that is left goes here and does not stay for the next step.
                if (FrameIsValid(box))
                    FrameDestroy(box);
            }
            break;
        // Only 11 comes here; time moves by up to 65535 * 10 = 655350.
        default: TimeContextAdvance(in.Read(2) * 10); break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static's initializer runs the start-up once per process, in this order; the comma
    // expression ends in true to give it a value.
    static const bool s_started = (FuzzFramesStart(EMPTY_FILE_ID), PrefInitialize(), UiDistrictCountsCreate(), true);
    (void)s_started;
    // Counts and fakes outlive an input, so they are reset before any frame is created; otherwise
    // a result would depend on the inputs run earlier.
    UiDistrictCountsClear();
    FakeTextReset();
    FakeNetGameClientGet() = {};
    FakeNetGameClientGet().loggedIn = true;
    FakeMissionCliGet() = {};
    FuzzReader in = {data, size};
    const u32 styles = in.Read(1) & 1 ? UI_DISTRICT_STYLE_TRAVEL : 0u;
    const FrameId selector = FrameCreate(0, styles, 1, UiCtlDistrictProc, nullptr, nullptr);
    const FrameId dialog = FrameCreate(0, 0, 2, UiCtlDistrictDlgProc, nullptr, nullptr);
    FramePlace(selector, {10, 10}, {240, 30});
    FramePlace(dialog, {10, 100}, {400, 200});
    // Ends at the last byte or after 64 steps, whichever is first, which bounds the time of a long
    // input.
    for (u32 step = 0; step < MAX_STEPS && in.Left(); ++step)
        Step(in, selector, dialog);
    // Layout and contents run once on whatever state the steps left.
    FrameLayoutPass();
    FrameUpdateContents(0);
    FrameDestroy(dialog);
    FrameDestroy(selector);
    FuzzFramesEndInput();
    return 0;
}
