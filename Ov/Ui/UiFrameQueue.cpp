// The frame queue: a placement container that shows one waiting item at a
// time. Queue frames that share a list take turns: the highest priority that
// has a waiting item goes first, and within it the oldest item. The game view
// uses it for notices that must not overlap.
#include "Ov/Ui/UiPlace.h"

#include "Engine/Frame/FrameInput.h"
#include "UiLocal.h"

// Orders items by an arrival number kept in each item frame's user data, and orders queues by
// priority in a sorted list. AddItem numbers a hidden item, UiFrameQueueActivateNext shows the
// best one when none is active, and OnLeft frees the active slot and calls it again once that item
// leaves. Queues without a list of their own use one static list and so share its active slot.
struct UiFrameQueueList {
    struct Entry {
        u32 key;  // ~priority: the highest priority sorts first
        FrameId queue;
    };
    TGrowArray<Entry> entries{32};
    // The item whose turn it is, or 0. Being dequeued or hidden by its own notify does not clear
    // it; OnLeft ends the turn.
    FrameId active = 0;
    u32 arrival = 0;
};

namespace {

constexpr u32 ARRIVAL_LAST = 0xFFFFFFFE;  // the counter restarts after it

struct Queue {
    UiFrameQueueList* list;
    u32 priority;
    bool ownList;
};

UiFrameQueueList& SharedList() {
    static UiFrameQueueList s_list;
    return s_list;
}

bool IsQueued(FrameId item) {
    return (u32)FrameGetUserData(item) != UI_FRAME_QUEUE_NOT_QUEUED;
}

u32 ArrivalOf(FrameId item) {
    return (u32)FrameGetUserData(item);
}

void Broadcast(u32 shown) {
    FrameBroadcastMessage(UI_MSG_FRAME_QUEUE_ITEM, &shown, nullptr);
}

void Enqueue(UiFrameQueueList* list, FrameId item) {
    FrameSetUserData(item, list->arrival);
    // After 0xFFFFFFFE has been given out, the next number is 0.
    list->arrival = list->arrival >= ARRIVAL_LAST ? 0 : list->arrival + 1;
}

void Dequeue(FrameId item) {
    FrameSetUserData(item, UI_FRAME_QUEUE_NOT_QUEUED);
    FrameSetDepthOrder(item, 1, 0);
}

// Broadcasts 0 even when the item was still waiting and had not been shown.
void DequeueAndHide(FrameId item) {
    Dequeue(item);
    FrameShow(item, false);
    Broadcast(0);
}

// The oldest waiting item among the queue's children, or 0.
FrameId OldestWaiting(FrameId queue, FrameId best) {
    for (FrameId item = FrameEnumChild(queue, FRAME_ENUM_FIRST_CHILD, 0); item;
         item = FrameEnumChild(queue, FRAME_ENUM_NEXT_CHILD, item)) {
        // The best item of earlier queues is passed in, so one search can span several queues. On
        // equal arrival the earlier find stays.
        if (IsQueued(item) && (!best || ArrivalOf(item) < ArrivalOf(best)))
            best = item;
    }
    return best;
}

// Finds the place after all entries with an equal or smaller key. Priority 5 gives key 0xFFFFFFFA
// and priority 2 gives 0xFFFFFFFD, so 5 comes first.
void Insert(UiFrameQueueList* list, FrameId queue, u32 priority) {
    const u32 key = ~priority;
    u32 lo = 0, hi = list->entries.Count();
    while (lo < hi) {
        const u32 mid = (lo + hi) / 2;
        if (list->entries[mid].key <= key)
            lo = mid + 1;
        else
            hi = mid;
    }
    list->entries.Insert(lo, UiFrameQueueList::Entry{key, queue});
}

void Remove(UiFrameQueueList* list, FrameId queue) {
    UiFrameQueueList::Entry* ptr = list->entries.Ptr();
    UiFrameQueueList::Entry* term = list->entries.Term();
    while (ptr != term && ptr->queue != queue)
        ++ptr;
    ASSERTMSG(ptr != term, "ptr != term");
    // Shifts the rest down instead of swapping in the last entry, because the binary search in
    // Insert and the grouping by key need the order.
    for (; ptr + 1 != term; ++ptr)
        ptr[0] = ptr[1];
    list->entries.Shrink(list->entries.Count() - 1);
}

// The item left the queue: when it was the one shown, the next one's turn.
void OnLeft(UiFrameQueueList* list, FrameId item) {
    // A waiting item that leaves does not disturb the one shown.
    if (list->active != item)
        return;
    // Cleared first: if nothing else waits, the list stays idle and the next added item is shown
    // at once.
    list->active = 0;
    UiFrameQueueActivateNext(list);
}

void AddItem(FrameId queue, Queue* self, const UiPlaceItem& request, FrameId* out) {
    const FrameId item =
        UiPlacementContainerAdd(queue, request.styles, request.childCode, request.proc, request.createParam);
    // Written before the check, so the caller gets 0 when no item was made.
    if (out)
        *out = item;
    if (!item)
        return;
    FrameShow(item, false);
    // An item whose user data already says it is not queued stays a hidden child and gets no turn.
    if (!IsQueued(item))
        return;
    UiFrameQueueList* list = self->list;
    Enqueue(list, item);
    if (!list->active)
        UiFrameQueueActivateNext(list);
    else if (FrameGetParent(list->active) == queue)
        FrameSendMessage(list->active, UI_FRAME_QUEUE_ITEM_WAITING, nullptr, nullptr);
}

void RemoveItem(FrameId queue, Queue* self, u32 childCode) {
    const FrameId item = FrameGetChild(queue, childCode);
    if (!item)
        return;
    // A hidden item is simply destroyed; its destroying notify takes it off the queue in
    // OnItemNotify.
    if (!FrameIsShown(item)) {
        FrameDestroy(item);
        return;
    }
    if (!IsQueued(item))
        return;
    // Hiding is the default. An item may clear this to stay on screen, but its turn ends either
    // way.
    u32 hide = 1;
    FrameSendMessage(item, UI_FRAME_QUEUE_ITEM_SHOULD_HIDE, nullptr, &hide);
    // The handler may have destroyed the item, and then the handle must not be used.
    if (!FrameIsValid(item))
        return;
    Dequeue(item);
    if (hide) {
        FrameShow(item, false);
        Broadcast(0);
    }
    OnLeft(self->list, item);
}

bool HasOtherChild(FrameId queue, FrameId item) {
    for (FrameId child = FrameEnumChild(queue, FRAME_ENUM_FIRST_CHILD, 0); child;
         child = FrameEnumChild(queue, FRAME_ENUM_NEXT_CHILD, child)) {
        if (child != item)
            return true;
    }
    return false;
}

bool LaterSiblingQueued(FrameId queue, FrameId item) {
    for (FrameId child = FrameEnumChild(queue, FRAME_ENUM_NEXT_CHILD, item); child;
         child = FrameEnumChild(queue, FRAME_ENUM_NEXT_CHILD, child)) {
        if (IsQueued(child))
            return true;
    }
    return false;
}

void OnItemNotify(const FrameMsgHdr* hdr, Queue* self, const FrameMsgNotify& notify) {
    const FrameId queue = hdr->frameId;
    const FrameId item = notify.frameId;
    UiFrameQueueList* list = self->list;
    switch (notify.code) {
        case FRAME_NOTIFY_DESTROYING:
            // Dequeued before OnLeft, because the item is still a child and the search for the
            // next one could pick it again.
            DequeueAndHide(item);
            OnLeft(list, item);
            // A transient queue ends with its last item. The one being destroyed still shows up
            // among the children, so HasOtherChild skips it.
            if ((hdr->styles & UI_FRAME_QUEUE_STYLE_TRANSIENT) && !FrameIsDestroying(queue) &&
                !HasOtherChild(queue, item))
                FrameDestroy(queue);
            break;
        case UI_FRAME_QUEUE_NOTIFY_DONE:
            DequeueAndHide(item);
            OnLeft(list, item);
            break;
        case UI_FRAME_QUEUE_NOTIFY_DEQUEUE:
            // The item keeps the active slot, so nothing else is shown yet.
            Dequeue(item);
            break;
        case UI_FRAME_QUEUE_NOTIFY_HIDE:
            FrameShow(item, false);
            Broadcast(0);
            break;
        case UI_FRAME_QUEUE_NOTIFY_REQUEUE:
            // Meant for an item that stayed on screen after losing its turn, such as one that
            // refused to hide in RemoveItem.
            if (FrameIsShown(item) && list->active != item && !IsQueued(item)) {
                Enqueue(list, item);
                if (!list->active)
                    UiFrameQueueActivateNext(list);
            }
            break;
        case UI_FRAME_QUEUE_NOTIFY_IS_ACTIVE:
            ASSERTMSG(notify.notifyData, "isActive");
            *(u32*)notify.notifyData = list->active == item;
            break;
        case UI_FRAME_QUEUE_NOTIFY_LATER_QUEUED:
            ASSERTMSG(notify.notifyData, "isSiblingEnqueued");
            *(u32*)notify.notifyData = LaterSiblingQueued(queue, item);
            break;
        default:
            break;
    }
}

void OnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate* create) {
    ASSERTMSG(create && create->createParam, "msg.createParam");
    const auto& param = *(const UiFrameQueueCreate*)create->createParam;
    auto* self = new Queue{param.ownList ? new UiFrameQueueList : &SharedList(), param.priority, param.ownList != 0};
    *hdr->param = self;
    Insert(self->list, hdr->frameId, param.priority);
    FrameSetMouseFlags(hdr->frameId, 0, ~0u);
}

void OnDestroy(const FrameMsgHdr* hdr) {
    auto* self = (Queue*)*hdr->param;
    if (!self)
        return;
    *hdr->param = nullptr;
    // Must come before the delete: the entry lives in that list, and a shared list would otherwise
    // keep a dead queue to walk.
    Remove(self->list, hdr->frameId);
    // The shared list is static and must not be deleted.
    if (self->ownList)
        delete self->list;
    delete self;
}

}  // namespace

// Call it only when no item is active. A shown item keeps its arrival number until it is dequeued,
// so it would be found again.
void UiFrameQueueActivateNext(UiFrameQueueList* list) {
    ASSERT(list);
    const u32 count = list->entries.Count();
    // Each pass covers one run of equal keys. With keys A, A, B the first pass compares the items
    // of two queues, and B is reached only if neither has one waiting.
    for (u32 first = 0; first < count;) {
        const u32 key = list->entries[first].key;
        FrameId best = 0, bestQueue = 0;
        u32 next = first;
        for (; next < count && list->entries[next].key == key; ++next) {
            const FrameId queue = list->entries[next].queue;
            // A queue being torn down shows nothing more.
            if (FrameIsDestroying(queue))
                continue;
            const FrameId found = OldestWaiting(queue, best);
            if (found != best) {
                best = found;
                bestQueue = queue;
            }
        }
        if (best) {
            // Set before the item is shown and told, so an item that asks from its handler whether
            // it is active gets yes.
            list->active = best;
            FrameShow(best, true);
            FrameSendMessage(best, UI_FRAME_QUEUE_ITEM_ACTIVATED, nullptr, nullptr);
            Broadcast(1);
            // The messages above may have destroyed the queue, so it is checked before the layout
            // calls.
            if (FrameIsValid(bestQueue)) {
                FrameUpdateLayout(bestQueue);
                FrameInvalidateLayout(bestQueue);
            }
            return;
        }
        first = next;
    }
}

int UiFrameQueueProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &UiPlacementContainerProc;
            return 1;
        case FRAME_MSG_CREATE:
            OnCreate(hdr, (const FrameMsgCreate*)msg);
            return 1;
        case FRAME_MSG_DESTROY:
            OnDestroy(hdr);
            return 1;
        default:
            break;
    }
    // Without a Queue record, as after destruction, messages go straight to the base procedure.
    auto* self = hdr->param ? (Queue*)*hdr->param : nullptr;
    if (!self)
        return FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            OnItemNotify(hdr, self, *(const FrameMsgNotify*)msg);
            // Break, not return: the placement container gets child notifies as well.
            break;
        case UI_FRAME_QUEUE_MSG_CLEAR:
            FrameDestroyChildren(hdr->frameId);
            return 1;
        case UI_FRAME_QUEUE_MSG_REMOVE:
            // The message pointer itself carries the child code; it is not an address.
            RemoveItem(hdr->frameId, self, (u32)(unsigned_ptr)msg);
            return 1;
        case UI_FRAME_QUEUE_MSG_ADD:
            AddItem(hdr->frameId, self, *(const UiPlaceItem*)msg, (FrameId*)out);
            return 1;
        case UI_FRAME_QUEUE_MSG_GET: {
            const FrameId item = FrameGetChild(hdr->frameId, (u32)(unsigned_ptr)msg);
            ASSERTMSG(item, "childFrame");
            if (out)
                *(FrameId*)out = item;
            return 1;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
