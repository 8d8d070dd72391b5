// The frame list: item frames stacked from the top in child order, kept in
// the order of a caller's sort handler, shown and hidden, found by their
// neighbours; and the selectable list, whose one selection follows the
// items' notifications and moves on when its item goes.
#include "Engine/Controls/CtlFrameList.h"

#include <algorithm>
#include <vector>

#include "CtlObj.h"
#include "Engine/Frame/FrameGamepad.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameTree.h"

namespace {

// Stacks child frames from the top down and answers messages that add, remove, move, find, show
// and sort them. The order of the items is the frame tree's own child order, so sorting and moving
// change depth order and then ask for a new layout. The selectable list is a second procedure on
// top of the first: it adjusts its selection, then passes removals and hides on to the base, while
// the item still exists. Each procedure has its own instance, attached on create and deleted on
// destroy. The functions at the end only pack their arguments into these messages.
constexpr u32 FRAMELIST_ITEM_STYLES = FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT;
constexpr u32 ITEM_ARRAY_ALLOC = 50;
// FrameSetDepthOrder's relations.
constexpr u32 DEPTH_AFTER = 0;
// With no sibling, DEPTH_AFTER puts a frame before all others and DEPTH_BEFORE puts it behind
// them; Move uses this for first and last, and the sorting for its ends.
constexpr u32 DEPTH_BEFORE = 1;

// A null placeProc or measureProc means the built-in stacking, and a null m_sortHandler leaves
// items in the order they were added or moved to.
struct CtlFrameList {
    FrameId frameId;
    CtlFrameListPlaceProc placeProc;
    CtlFrameListMeasureProc measureProc;
    CtlFrameListSortHandler m_sortHandler;
};

// The selection is kept as an item code, not a frame, and is looked up again when needed.
// selectedCode means something only while hasSelection is set.
struct CtlFrameListSel {
    FrameId frameId;
    bool hasSelection;
    u32 selectedCode;
};

// The parameter points to the slot that holds the instance, so this works only between the list's
// create and destroy messages.
CtlFrameList* FrameListOf(const FrameMsgHdr* hdr) {
    ASSERTMSG(hdr->param && *hdr->param, "ptr");
    return (CtlFrameList*)*hdr->param;
}

// For messages that need the item to exist. A lookup that may fail goes through FrameGetChild
// directly.
FrameId Item(FrameId list, u32 code) {
    const FrameId item = FrameGetChild(list, code);
    ASSERTMSG(item, "itemFrameId");
    return item;
}

void FrameListRelayout(FrameId list) {
    FrameInvalidateLayout(list);
}

// The items that take part in layout, in list order.
void CollectItems(FrameId list, TGrowArray<FrameId>* items) {
    items->SetAlloc(ITEM_ARRAY_ALLOC, 0);
    // With this style hidden items stay in the layout and leave their space empty, so showing one
    // moves nothing.
    const bool all = FrameTestStyles(list, CTL_FRAMELIST_STYLE_KEEP_HIDDEN) != 0;
    for (FrameId item = FrameEnumChild(list, FRAME_ENUM_FIRST_CHILD, 0); item;
         item = FrameEnumChild(list, FRAME_ENUM_NEXT_CHILD, item)) {
        if (all || FrameIsShown(item))
            items->Add(item);
    }
}

// y grows upward, so the stack starts at the client height and each item is placed by its bottom
// edge: in a height of 100, items of 30 and 20 go to 70 and 50. A placeProc replaces this entirely
// and gets the same items.
void Place(const CtlFrameList* list, const FrameMsgPlace& place) {
    TGrowArray<FrameId> items(ITEM_ARRAY_ALLOC);
    CollectItems(list->frameId, &items);
    if (list->placeProc) {
        list->placeProc(&items, &place);
        return;
    }
    const float width = place.clientWidth;
    float top = place.clientHeight;
    for (FrameId item : items) {
        const float height = FrameMeasure(item, {width, 0}).y;
        top -= height;
        FramePlace(item, {0, top}, {width, height});
    }
}

// Sums the heights and takes the widest width, with the same choice of items as Place, so the size
// asked for fits what is placed. Items of 80 by 30 and 120 by 20 under a limit of 200 give 120 by
// 50 with the fit style, and 200 by 50 without it.
void Measure(const CtlFrameList* list, const FrameMsgMeasure& measure) {
    TGrowArray<FrameId> items(ITEM_ARRAY_ALLOC);
    CollectItems(list->frameId, &items);
    if (list->measureProc) {
        list->measureProc(&items, &measure);
        return;
    }
    FramePoint size = {0, 0};
    for (FrameId item : items) {
        const FramePoint wanted = FrameMeasure(item, {measure.maxWidth, 0});
        size.x = std::max(size.x, wanted.x);
        size.y += wanted.y;
    }
    if (!FrameTestStyles(list->frameId, CTL_FRAMELIST_STYLE_FIT_WIDTH))
        size.x = measure.maxWidth;
    if (measure.out)
        *measure.out = size;
}

// ---------------------------------------------------------------------------
// Order
// ---------------------------------------------------------------------------
bool After(const CtlFrameList* list, FrameId a, FrameId b) {
    // Nonzero from the handler means that a belongs behind b. It should give zero for equal items,
    // or the sorts would swap them.
    ASSERTMSG(list->m_sortHandler, "m_sortHandler");
    return list->m_sortHandler(a, b) != 0;
}

FrameId Next(FrameId list, FrameId item) {
    return FrameEnumChild(list, FRAME_ENUM_NEXT_CHILD, item);
}

FrameId Prev(FrameId list, FrameId item) {
    return FrameEnumChild(list, FRAME_ENUM_PREV_CHILD, item);
}

// One item back into sort order among its neighbours.
void SortOne(const CtlFrameList* list, FrameId item) {
    const FrameId frameId = list->frameId;
    // Expects the other items to be in order already. It walks forward past those the item belongs
    // behind, and tries backward only if the next one is fine: in 1 5 2 3, item 5 passes 2 and 3
    // and is placed after 3. The depth order changes once, at the end of the walk.
    FrameId next = Next(frameId, item);
    if (next && After(list, item, next)) {
        FrameId last = next;
        while ((next = Next(frameId, last)) && After(list, item, next))
            last = next;
        FrameSetDepthOrder(item, DEPTH_AFTER, last);
        FrameListRelayout(frameId);
        return;
    }
    FrameId prev = Prev(frameId, item);
    if (prev && After(list, prev, item)) {
        FrameId first = prev;
        while ((prev = Prev(frameId, first)) && After(list, prev, item))
            first = prev;
        FrameSetDepthOrder(item, DEPTH_BEFORE, first);
        FrameListRelayout(frameId);
    }
}

// A new item, made at the end: the front, its place among the others, or the end.
void SortNew(const CtlFrameList* list, FrameId item) {
    const FrameId frameId = list->frameId;
    const FrameId first = FrameEnumChild(frameId, FRAME_ENUM_FIRST_CHILD, 0);
    if (first == item)
        return;
    // An item that equals the first one also goes to the front.
    if (!After(list, item, first)) {
        FrameSetDepthOrder(item, DEPTH_AFTER, 0);
        FrameListRelayout(frameId);
        return;
    }
    // The new item is still the last child, so the one before it is the old last. If that one may
    // stay in front, nothing has to move. Otherwise SortOne walks back: adding 5 to 2 4 6 passes
    // 6, stops at 4 and places it before 6.
    const FrameId last = Prev(frameId, item);
    if (last && After(list, last, item))
        SortOne(list, item);
}

// A bottom-up merge of runs of 1, 2, 4... items: equal items keep their order.
void SortAll(const CtlFrameList* list) {
    const FrameId frameId = list->frameId;
    // The order is worked out on a copy, so the frames keep their places until it is final and the
    // walk over the children is not disturbed.
    std::vector<FrameId> order;
    for (FrameId item = FrameEnumChild(frameId, FRAME_ENUM_FIRST_CHILD, 0); item; item = Next(frameId, item))
        order.push_back(item);
    const size_t count = order.size();
    bool moved = false;
    for (size_t run = 1; run < count; run *= 2) {
        for (size_t start = 0; start + run < count; start += 2 * run) {
            // The first run is a up to aEnd and the second b up to bEnd, with b equal to aEnd
            // throughout. A last run without a partner is left for a later round.
            size_t a = start;
            size_t aEnd = start + run;
            size_t b = aEnd;
            const size_t bEnd = std::min(start + 2 * run, count);
            while (a < aEnd && b < bEnd) {
                if (After(list, order[a], order[b])) {
                    // Brings the item at b in front of the one at a and shifts those between by
                    // one, which makes the first run one longer. Merging 1 4 with 2 3 gives 1 2 4
                    // 3 and then 1 2 3 4. Moving only on a strict "after" is what keeps equal
                    // items in order.
                    std::rotate(order.begin() + (long)a, order.begin() + (long)b, order.begin() + (long)b + 1);
                    moved = true;
                    ++aEnd;
                    ++b;
                }
                ++a;
            }
        }
    }
    // A list already in order costs no depth changes and no layout.
    if (!moved)
        return;
    // Sending each item to the end in turn leaves the whole list in this order.
    for (FrameId item : order)
        FrameSetDepthOrder(item, DEPTH_BEFORE, 0);
    FrameListRelayout(frameId);
}

// The sibling code is read only for the two relations that need one. The sort handler isn't asked,
// so a later resort can undo the move.
void Move(FrameId list, const CtlFrameListMove& move) {
    const FrameId item = Item(list, move.itemCode);
    FrameId sibling = 0;
    if (move.relation == CTL_FRAMELIST_AFTER || move.relation == CTL_FRAMELIST_BEFORE) {
        sibling = FrameGetChild(list, move.siblingCode);
        ASSERTMSG(sibling, "siblingFrameId");
    }
    switch (move.relation) {
        case CTL_FRAMELIST_AFTER: FrameSetDepthOrder(item, DEPTH_AFTER, sibling); break;
        case CTL_FRAMELIST_BEFORE: FrameSetDepthOrder(item, DEPTH_BEFORE, sibling); break;
        case CTL_FRAMELIST_FIRST: FrameSetDepthOrder(item, DEPTH_AFTER, 0); break;
        case CTL_FRAMELIST_LAST: FrameSetDepthOrder(item, DEPTH_BEFORE, 0); break;
        default: ErrFatal("No valid case for switch variable 'msg.relation'", __FILE__, __LINE__);
    }
    FrameListRelayout(list);
}

void Find(FrameId list, const CtlFrameListFind& find, bool shownOnly) {
    FrameId item = 0;
    // The direction in which hidden items are skipped: forward from the first item or after a
    // sibling, backward from the last or before one.
    u32 step = FRAME_ENUM_NEXT_CHILD;
    switch (find.relation) {
        case CTL_FRAMELIST_AFTER:
        case CTL_FRAMELIST_BEFORE: {
            const FrameId sibling = FrameGetChild(list, find.siblingCode);
            ASSERTMSG(sibling, "siblingFrameId");
            step = find.relation == CTL_FRAMELIST_AFTER ? FRAME_ENUM_NEXT_CHILD : FRAME_ENUM_PREV_CHILD;
            item = FrameEnumChild(list, step, sibling);
            break;
        }
        case CTL_FRAMELIST_FIRST: item = FrameEnumChild(list, FRAME_ENUM_FIRST_CHILD, 0); break;
        case CTL_FRAMELIST_LAST:
            step = FRAME_ENUM_PREV_CHILD;
            item = FrameEnumChild(list, FRAME_ENUM_LAST_CHILD, 0);
            break;
        default: ErrFatal("No valid case for switch variable 'msg.relation'", __FILE__, __LINE__);
    }
    // Starts with the item found, which is the answer if it is shown. The sibling itself may be
    // hidden.
    while (shownOnly && item && !FrameIsShown(item))
        item = FrameEnumChild(list, step, item);
    // Both results are optional, and both are 0 when nothing was found.
    if (find.itemFrameId)
        *find.itemFrameId = item;
    if (find.itemCode)
        *find.itemCode = item ? FrameGetChildCode(item) : 0;
}

void ShowItem(FrameId list, const CtlFrameListShow& show) {
    const FrameId item = Item(list, show.itemCode);
    const bool was = FrameIsShown(item);
    FrameShow(item, show.show != 0);
    // The state is read again after FrameShow, so a request that changed nothing causes no layout.
    // With the keep-hidden style the space stays reserved and no layout is needed either.
    if (was != FrameIsShown(item) && !FrameTestStyles(list, CTL_FRAMELIST_STYLE_KEEP_HIDDEN)) {
        FrameUpdateLayout(list);
        FrameListRelayout(list);
    }
}

void GetItemRect(FrameId list, u32 code, FrameRect* rect) {
    ASSERTMSG(rect, "itemRect");
    *rect = {};
    const FrameId item = Item(list, code);
    FramePoint pos;
    FramePoint dims;
    FrameGetPlacement(item, &pos, &dims, nullptr, nullptr);
    // The placement is relative to the list, and mapping it to frame 0 takes it out of the list's
    // coordinates. The corner and size then become left, bottom, right and top.
    const FramePoint root = FrameMapPoint(list, pos, 0);
    *rect = {root.x, root.y, root.x + dims.x, root.y + dims.y};
}

// The list's own messages; false for one it does not know.
bool FrameListOnPrivate(const FrameMsgHdr* hdr, const void* msg, void* out) {
    CtlFrameList* list = FrameListOf(hdr);
    const FrameId frameId = hdr->frameId;
    // Depending on the message, msg is a number, a pointer to a record or a function. This reading
    // as a number is used only by those that carry one.
    const u32 value = CtlMsgValue(msg);
    switch (hdr->msgId) {
        case CTL_FRAMELIST_MSG_REMOVE_ALL:
            FrameDestroyChildren(frameId);
            return true;
        case CTL_FRAMELIST_MSG_ADD_ITEM: {
            const auto& add = *(const CtlFrameListAdd*)msg;
            const FrameId item = FrameCreate(frameId, add.style | FRAMELIST_ITEM_STYLES, add.code, add.proc, add.param, nullptr);
            // The item is checked because it may be gone again once its creation has run. Without
            // a handler it stays at the end, where it was made.
            if (list->m_sortHandler && FrameIsValid(item))
                SortNew(list, item);
            if (out)
                *(FrameId*)out = item;
            return true;
        }
        case CTL_FRAMELIST_MSG_REMOVE_ITEM:
            FrameDestroy(Item(frameId, value));
            return true;
        case CTL_FRAMELIST_MSG_FIND:
        case CTL_FRAMELIST_MSG_FIND_SHOWN:
            Find(frameId, *(const CtlFrameListFind*)msg, hdr->msgId == CTL_FRAMELIST_MSG_FIND_SHOWN);
            return true;
        // An unknown code gives 0 here, unlike the messages that go through Item.
        case CTL_FRAMELIST_MSG_GET_ITEM:
            ASSERTMSG(out, "itemFrameId");
            *(FrameId*)out = FrameGetChild(frameId, value);
            return true;
        case CTL_FRAMELIST_MSG_GET_ITEM_RECT:
            GetItemRect(frameId, value, (FrameRect*)out);
            return true;
        case CTL_FRAMELIST_MSG_IS_EMPTY:
            ASSERTMSG(out, "isEmpty");
            *(u32*)out = FrameEnumChild(frameId, FRAME_ENUM_FIRST_CHILD, 0) ? 0 : 1;
            return true;
        case CTL_FRAMELIST_MSG_IS_SHOWN:
            ASSERTMSG(out, "isShown");
            *(u32*)out = FrameIsShown(Item(frameId, value)) ? 1 : 0;
            return true;
        case CTL_FRAMELIST_MSG_MOVE:
            Move(frameId, *(const CtlFrameListMove*)msg);
            return true;
        case CTL_FRAMELIST_MSG_RESORT:
            if (list->m_sortHandler)
                SortAll(list);
            return true;
        case CTL_FRAMELIST_MSG_SORT_ITEM: {
            const FrameId item = Item(frameId, value);
            if (list->m_sortHandler)
                SortOne(list, item);
            return true;
        }
        case CTL_FRAMELIST_MSG_SET_PLACE_PROC: {
            const auto proc = (CtlFrameListPlaceProc)msg;
            // Setting the same procedure again costs no layout.
            if (proc != list->placeProc) {
                list->placeProc = proc;
                FrameListRelayout(frameId);
            }
            return true;
        }
        case CTL_FRAMELIST_MSG_SET_MEASURE_PROC: {
            const auto proc = (CtlFrameListMeasureProc)msg;
            if (proc != list->measureProc) {
                list->measureProc = proc;
                FrameUpdateLayout(frameId);
            }
            return true;
        }
        case CTL_FRAMELIST_MSG_SET_SORT_HANDLER: {
            const auto handler = (CtlFrameListSortHandler)msg;
            // A new handler sorts the list at once. Taking the handler away keeps the present
            // order, and later items simply go to the end.
            if (handler != list->m_sortHandler) {
                list->m_sortHandler = handler;
                if (handler)
                    SortAll(list);
            }
            return true;
        }
        case CTL_FRAMELIST_MSG_SHOW_ITEM:
            ShowItem(frameId, *(const CtlFrameListShow*)msg);
            return true;
        default:
            return false;
    }
}

// Codes below FRAME_NOTIFY_EX stop here. Others reach the list's parent under one code, with the
// item's own code and data in the record. The record lives on the stack, so the parent must copy
// what it wants to keep.
void FrameListOnChildNotify(FrameId list, const FrameMsgNotify& notify) {
    if (notify.code < FRAME_NOTIFY_EX)
        return;
    CtlFrameListItemNotify record = {notify.frameId, notify.controlId, notify.code, notify.notifyParam,
                                     notify.notifyData};
    FrameNotifyParent(list, CTL_FRAMELIST_NOTIFY_ITEM, notify.controlId, &record);
}

// ---------------------------------------------------------------------------
// The selectable list
// ---------------------------------------------------------------------------
CtlFrameListSel* GetSel(const FrameMsgHdr* hdr) {
    ASSERTMSG(hdr->param && *hdr->param, "ptr");
    return (CtlFrameListSel*)*hdr->param;
}

// The flag drops before anyone is told, so a handler that asks for the selection sees none and one
// that clears again returns at once. The item hears of it first, then the parent, which is told
// even if the item no longer exists.
void ClearSelection(CtlFrameListSel* sel) {
    if (!sel->hasSelection)
        return;
    const u32 code = sel->selectedCode;
    sel->hasSelection = false;
    if (const FrameId item = FrameGetChild(sel->frameId, code))
        CtlSendMsg<CTL_FRAMELIST_ITEM_MSG_DESELECTED>(item);
    FrameNotifyParent(sel->frameId, CTL_FRAMELIST_NOTIFY_DESELECTED, code, nullptr);
}

// Choosing the selected item again does nothing and notifies no one. Otherwise the old item's
// deselection is complete before the new one is recorded, and the new item must exist and be
// shown. The selection is stored before the messages go out, so their handlers already find it.
void Select(CtlFrameListSel* sel, u32 code) {
    if (sel->hasSelection && sel->selectedCode == code)
        return;
    ClearSelection(sel);
    const FrameId item = FrameGetChild(sel->frameId, code);
    ASSERTMSG(item, "itemFrameId");
    ASSERTMSG(FrameIsShown(item), "FrameIsShown(itemFrameId)");
    sel->hasSelection = true;
    sel->selectedCode = code;
    CtlSendMsg<CTL_FRAMELIST_ITEM_MSG_SELECTED>(item);
    FrameNotifyParent(sel->frameId, CTL_FRAMELIST_NOTIFY_SELECTED, code, nullptr);
}

// The item of code goes away: the selection moves to a shown neighbour
// (the next one first) with CTL_FRAMELIST_STYLE_SELECT_NEXT, else it clears.
void ItemGoing(CtlFrameListSel* sel, u32 code) {
    // The loss of any other item leaves the selection alone. This has to run while the item is
    // still a child, for its neighbours are found from it.
    if (!sel->hasSelection || sel->selectedCode != code)
        return;
    const FrameId list = sel->frameId;
    const FrameId item = FrameGetChild(list, code);
    FrameId neighbour = 0;
    if (item && FrameTestStyles(list, CTL_FRAMELIST_STYLE_SELECT_NEXT)) {
        // With items 1, 2 and a hidden 3 and the selection on 2, the forward walk finds nothing
        // shown and the backward walk gives 1.
        for (u32 step : {(u32)FRAME_ENUM_NEXT_CHILD, (u32)FRAME_ENUM_PREV_CHILD}) {
            for (neighbour = FrameEnumChild(list, step, item); neighbour && !FrameIsShown(neighbour);)
                neighbour = FrameEnumChild(list, step, neighbour);
            if (neighbour)
                break;
        }
    }
    if (neighbour)
        Select(sel, FrameGetChildCode(neighbour));
    else
        ClearSelection(sel);
}

// true when the message is consumed.
bool OnSelPrivate(const FrameMsgHdr* hdr, const void* msg, void* out) {
    CtlFrameListSel* sel = GetSel(hdr);
    switch (hdr->msgId) {
        // Removing and hiding return false, so the base list carries them out after the selection
        // has been dealt with.
        case CTL_FRAMELIST_MSG_REMOVE_ALL:
            ClearSelection(sel);
            return false;
        case CTL_FRAMELIST_MSG_REMOVE_ITEM:
            ItemGoing(sel, CtlMsgValue(msg));
            return false;
        case CTL_FRAMELIST_MSG_SHOW_ITEM: {
            const auto& show = *(const CtlFrameListShow*)msg;
            // Showing an item never changes the selection.
            if (!show.show)
                ItemGoing(sel, show.itemCode);
            return false;
        }
        case CTL_FRAMELIST_MSG_CLEAR_SELECTION:
            ClearSelection(sel);
            return true;
        // Without a selection the code is still the last one held, so the flag has to be tested
        // first.
        case CTL_FRAMELIST_MSG_GET_SELECTION:
            ASSERTMSG(out, "selection");
            *(CtlFrameListSelection*)out = {sel->hasSelection ? 1u : 0u, sel->selectedCode};
            return true;
        case CTL_FRAMELIST_MSG_SELECT_ITEM:
            Select(sel, CtlMsgValue(msg));
            return true;
        default:
            return false;
    }
}

// true when the notification is consumed.
bool OnSelChildNotify(CtlFrameListSel* sel, const FrameMsgNotify& notify) {
    // An item asks to be selected, or reports that it is leaving, through its own notification.
    // These two stop here, while others go on to the base and from there to the parent.
    if (notify.code == CTL_FRAMELIST_ITEM_NOTIFY_SELECT) {
        Select(sel, notify.controlId);
        return true;
    }
    if (notify.code == CTL_FRAMELIST_ITEM_NOTIFY_GOING) {
        ItemGoing(sel, notify.controlId);
        return true;
    }
    return false;
}

}  // namespace

int CtlFrameListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            CtlFrameList* list = CtlObjAttach(hdr, new CtlFrameList{});
            list->frameId = hdr->frameId;
            break;
        }
        case FRAME_MSG_DESTROY:
            delete CtlObjDetach<CtlFrameList>(hdr);
            break;
        // Navigation enters the list at its first child in list order.
        case FRAME_MSG_GAMEPAD_NAVIGATE:
            if (out)
                ((FrameGamepadNavigateReply*)out)->child = FrameEnumChild(hdr->frameId, FRAME_ENUM_FIRST_CHILD, 0);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            FrameListOnChildNotify(hdr->frameId, *(const FrameMsgNotify*)msg);
            break;
        case FRAME_MSG_PLACE:
            Place(FrameListOf(hdr), *(const FrameMsgPlace*)msg);
            break;
        case FRAME_MSG_MEASURE:
            Measure(FrameListOf(hdr), *(const FrameMsgMeasure*)msg);
            break;
        default:
            // A message the list doesn't know is ignored, and its result is dropped here.
            if (hdr->msgId >= FRAME_MSG_EX)
                FrameListOnPrivate(hdr, msg, out);
            break;
    }
    return 0;
}

int CtlFrameListSelProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CLASS_CREATE:
            *((const FrameMsgClassCreate*)msg)->baseProc = &CtlFrameListProc;
            return 0;
        case FRAME_MSG_CREATE: {
            CtlFrameListSel* sel = CtlObjAttach(hdr, new CtlFrameListSel{});
            sel->frameId = hdr->frameId;
            break;
        }
        case FRAME_MSG_DESTROY:
            // Only this class's instance goes here. The message then continues to the base, which
            // deletes its own.
            delete CtlObjDetach<CtlFrameListSel>(hdr);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            // The items go before the list's instance does.
            if (auto* sel = CtlObjFind<CtlFrameListSel>(hdr)) {
                if (OnSelChildNotify(sel, *(const FrameMsgNotify*)msg))
                    return 0;
            }
            break;
        case CTL_FRAMELIST_MSG_ADD_ITEM: {
            // The base runs first, since the new item has to exist and be in its sorted place
            // before the test below.
            const int result = FrameDefProc(hdr, msg, out);
            CtlFrameListSel* sel = GetSel(hdr);
            const FrameId first = FrameEnumChild(hdr->frameId, FRAME_ENUM_FIRST_CHILD, 0);
            // Applies only when the list now has exactly one item and it is shown, so adding to a
            // filled list never moves the selection.
            if (FrameTestStyles(hdr->frameId, CTL_FRAMELIST_STYLE_AUTOSELECT) && first &&
                !FrameEnumChild(hdr->frameId, FRAME_ENUM_NEXT_CHILD, first) && FrameIsShown(first))
                Select(sel, FrameGetChildCode(first));
            return result;
        }
        default:
            if (hdr->msgId >= FRAME_MSG_EX && OnSelPrivate(hdr, msg, out))
                return 0;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// The list adds its own relayout and resize styles to those given. The result is 0 if the frame
// doesn't answer the message.
FrameId CtlFrameListAddItem(FrameId frameId, u32 style, u32 code, FrameProc proc, void* param) {
    ASSERTMSG(frameId, "frameId");
    const CtlFrameListAdd add = {style, code, proc, param};
    FrameId item = 0;
    FrameSendMessage(frameId, CTL_FRAMELIST_MSG_ADD_ITEM, &add, &item);
    return item;
}

// siblingCode is ignored for the first and last relations, and either result pointer may be null.
void CtlFrameListFindItem(FrameId frameId, u32 relation, u32 siblingCode, FrameId* itemFrameId, u32* itemCode) {
    const CtlFrameListFind find = {relation, siblingCode, itemFrameId, itemCode};
    CtlSendData<CTL_FRAMELIST_MSG_FIND>(frameId, &find);
}

void CtlFrameListFindShownItem(FrameId frameId, u32 relation, u32 siblingCode, FrameId* itemFrameId,
                               u32* itemCode) {
    const CtlFrameListFind find = {relation, siblingCode, itemFrameId, itemCode};
    CtlSendData<CTL_FRAMELIST_MSG_FIND_SHOWN>(frameId, &find);
}

FrameId CtlFrameListGetItemFrameId(FrameId frameId, u32 code) {
    return CtlQueryValue<CTL_FRAMELIST_MSG_GET_ITEM>(frameId, code);
}

void CtlFrameListGetItemRect(FrameId frameId, u32 code, FrameRect* rect) {
    ASSERTMSG(frameId, "frameId");
    // The code travels in the message pointer itself, which is where CtlMsgValue reads it, while
    // rect is passed as the output.
    FrameSendMessage(frameId, CTL_FRAMELIST_MSG_GET_ITEM_RECT, (const void*)(unsigned_ptr)code, rect);
}

bool CtlFrameListIsEmpty(FrameId frameId) {
    return CtlQueryMsg<CTL_FRAMELIST_MSG_IS_EMPTY>(frameId) != 0;
}

// The item has to exist; CtlFrameListGetItemFrameId is the call that can test for one.
bool CtlFrameListIsItemShown(FrameId frameId, u32 code) {
    return CtlQueryValue<CTL_FRAMELIST_MSG_IS_SHOWN>(frameId, code) != 0;
}

void CtlFrameListMoveItem(FrameId frameId, u32 code, u32 relation, u32 siblingCode) {
    const CtlFrameListMove move = {code, relation, siblingCode};
    CtlSendData<CTL_FRAMELIST_MSG_MOVE>(frameId, &move);
}

// Does nothing while the list has no sort handler.
void CtlFrameListResort(FrameId frameId) {
    CtlSendMsg<CTL_FRAMELIST_MSG_RESORT>(frameId);
}

// For one item whose sort key has changed. If several have changed, CtlFrameListResort is needed,
// because this walk trusts the order of the others.
void CtlFrameListSortItem(FrameId frameId, u32 code) {
    CtlSendValue<CTL_FRAMELIST_MSG_SORT_ITEM>(frameId, code);
}

void CtlFrameListSetPlaceProc(FrameId frameId, CtlFrameListPlaceProc proc) {
    CtlSendData<CTL_FRAMELIST_MSG_SET_PLACE_PROC>(frameId, (const void*)proc);
}

void CtlFrameListSetMeasureProc(FrameId frameId, CtlFrameListMeasureProc proc) {
    CtlSendData<CTL_FRAMELIST_MSG_SET_MEASURE_PROC>(frameId, (const void*)proc);
}

void CtlFrameListSetSortHandler(FrameId frameId, CtlFrameListSortHandler handler) {
    CtlSendData<CTL_FRAMELIST_MSG_SET_SORT_HANDLER>(frameId, (const void*)handler);
}

// On a selectable list, hiding the selected item also moves or clears the selection.
void CtlFrameListShowItem(FrameId frameId, u32 code, bool show) {
    const CtlFrameListShow record = {code, show ? 1u : 0u};
    CtlSendData<CTL_FRAMELIST_MSG_SHOW_ITEM>(frameId, &record);
}

void CtlFrameListClearSelection(FrameId frameId) {
    CtlSendMsg<CTL_FRAMELIST_MSG_CLEAR_SELECTION>(frameId);
}

bool CtlFrameListGetSelection(FrameId frameId, u32* selectedCode) {
    ASSERTMSG(selectedCode, "selectedCode");
    // Starts out zeroed, so a list without selection support, which leaves the record untouched,
    // reads as having none.
    CtlFrameListSelection selection = {};
    CtlQueryData<CTL_FRAMELIST_MSG_GET_SELECTION>(frameId, &selection);
    *selectedCode = selection.code;
    return selection.hasSelection != 0;
}

// Needs a list that runs CtlFrameListSelProc; a plain one ignores the message.
void CtlFrameListSelectItem(FrameId frameId, u32 code) {
    CtlSendValue<CTL_FRAMELIST_MSG_SELECT_ITEM>(frameId, code);
}
