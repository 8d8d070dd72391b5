// The UI messages the view queues as entries on its frame queues: the
// notification texts and the unlock notices. Each entry is made by the
// procedure of its row in the window table; without a registered one the
// message has nowhere to go.
#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/Frame.h"
#include "Ov/Account/Cli/AccountCli.h"
#include "Ov/Char/Char.h"
#include "Ov/Mission/MissionClock.h"
#include "Ov/Ui/UiPlace.h"
#include "Ov/Ui/Game/View/Private/GmViewLocal.h"

namespace {

// The unlock queue is made when a notice comes and goes with its last one.
constexpr UiFrameQueueCreate UNLOCK_QUEUE = {1, 0};
constexpr u32 UNLOCK_QUEUE_STYLE = UI_FRAME_QUEUE_STYLE_TRANSIENT;

// Stored beside the payload pointer in the entry, so that one entry procedure can serve all four
// notices and tell them apart.
enum : u32 {
    UNLOCK_KIND_HERO = 0,
    UNLOCK_KIND_PVP = 1,
    UNLOCK_KIND_MAP = 2,
    UNLOCK_KIND_SKILL = 3,
};

// Returns the queue that is there or makes one, so callers needn't know which. The create
// parameters are passed by address and come from a constant that lasts for the whole program.
FrameId UnlockQueue(FrameId view) {
    if (const FrameId queue = FrameGetChild(view, GM_WINDOW_UNLOCK_BLURB))
        return queue;
    const FrameId queue = FrameCreate(view, UNLOCK_QUEUE_STYLE, GM_WINDOW_UNLOCK_BLURB, UiFrameQueueProc,
                                      (void*)&UNLOCK_QUEUE, u"UnlockBlurb");
    FrameApplyForm(view, u"GmView-Popup");
    return queue;
}

void QueueUnlock(FrameId view, u32 kind, const void* payload) {
    // The procedure is checked before the queue is made; otherwise a missing one would leave an
    // empty queue behind.
    if (!view || !GmViewEntryProc(GM_WINDOW_ENTRY_UNLOCK))
        return;
    // The entry is a local and its address is valid only until this returns, so whoever needs it
    // later has to copy it.
    const GmWindowUnlockEntry entry = {kind, payload};
    GmViewQueueEntry(UnlockQueue(view), GM_WINDOW_ENTRY_UNLOCK, 0, &entry);
}

void OnNotifyText(FrameId view, u32, const void* msg, void*) {
    if (!view || !msg) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a notification without its text: dropped");
        return;
    }
    // Unlike the unlock queue, this one is not made on demand: without it the notification is
    // logged and dropped.
    const FrameId queue = FrameGetChild(view, GM_WINDOW_NOTIFY_TEXT);
    if (!queue) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: a notification without its queue: dropped");
        return;
    }
    GmViewQueueEntry(queue, GM_WINDOW_ENTRY_NOTIFY, 0, msg);
}

const GmViewUiMsgRow ENTRY_ROWS[] = {
    {MISSION_UI_CHAT_TEXT, OnNotifyText},
    {UI_MSG_HERO_UNLOCKED,
     [](FrameId view, u32, const void* msg, void*) {
         if (msg)
             QueueUnlock(view, UNLOCK_KIND_HERO, msg);
     }},
    {UI_MSG_PVP_UNLOCKED,
     [](FrameId view, u32, const void* msg, void*) {
         if (msg)
             QueueUnlock(view, UNLOCK_KIND_PVP, msg);
     }},
    {UI_MSG_SKILL_UNLOCKED,
     [](FrameId view, u32, const void* msg, void*) {
         if (msg)
             QueueUnlock(view, UNLOCK_KIND_SKILL, msg);
     }},
    {CHAR_UI_MAP_BIT,
     [](FrameId view, u32, const void* msg, void*) {
         u32 notice[2] = {};  // {bit, shown}
         // A map bit whose second word is 0 queues no notice.
         if (GmViewRead(msg, &notice) && notice[1])
             QueueUnlock(view, UNLOCK_KIND_MAP, msg);
     }},
};

}  // namespace

std::span<const GmViewUiMsgRow> GmViewUiMsgEntryRows() {
    return ENTRY_ROWS;
}

// A row counts only if it is of the entry kind and has a procedure. Anything else is logged here,
// so callers can give up quietly on null.
FrameProc GmViewEntryProc(u32 entryCode) {
    const GmWindowRow* row = GmViewFindWindow(entryCode);
    if (row && row->kind == GM_WINDOW_KIND_ENTRY && row->proc)
        return row->proc;
    LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "GmView: no window registered for entry %u: dropped", entryCode);
    return nullptr;
}

// Returns the new entry's frame, or 0 if there is no queue, no procedure, or the queue adds
// nothing. A null queue is not logged.
FrameId GmViewQueueEntry(FrameId queue, u32 entryCode, u32 childCode, const void* payload, u32 styles) {
    const FrameProc proc = queue ? GmViewEntryProc(entryCode) : nullptr;
    if (!proc)
        return 0;
    const UiPlaceItem item = {styles, childCode, proc, (void*)payload};
    FrameId added = 0;
    FrameSendMessage(queue, UI_FRAME_QUEUE_MSG_ADD, &item, &added);
    return added;
}
