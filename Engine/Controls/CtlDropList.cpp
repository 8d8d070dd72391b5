// The drop list: a box showing the chosen entry of a list of localised
// texts, which opens a list control below (or above) itself to choose from
// with the pointer, the arrow keys or the first letters typed.
#include <algorithm>
#include <memory>
#include <vector>

#include "Base/Os/OsInput.h"
#include "CtlElement.h"
#include "CtlListInt.h"
#include "CtlObj.h"
#include "CtlTextCoded.h"

namespace {

// Runs a drop-down box through one frame procedure, CtlDropListProc, that passes messages to
// handlers working on a CtlDropList attached at creation and deleted on destruction. The list is
// open exactly while a child frame with the id CTL_LIST exists; Open fills it from the entries and
// Close destroys it. Texts arrive coded, are sent off for decoding under an id, and become usable
// when OnDecoded matches the answer. Notifying the parent can destroy the box, so handlers keep a
// copy of the frame id and test FrameIsValid before they touch the CtlDropList again.
constexpr u32 NOT_DECODED = 0xFFFFFFFF;
constexpr float DEFAULT_LIST_HEIGHT = 2000;
constexpr i32 TYPEAHEAD_TIMER = 0;
constexpr float TYPEAHEAD_SECONDS = 1.0f;
constexpr u32 OPEN_LIST_STYLES = FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_POPUP | FRAME_STYLE_EPHEMERAL;
constexpr u32 KEY_CAPTURE_FLAGS = FRAME_KEY_PRIORITY;
constexpr u32 BOX_OPEN_COLOR = 0xFF8080FF;
constexpr u32 BOX_CLOSED_COLOR = 0xFF404040;
constexpr u32 BOX_COLOR = 0xFF202020;
constexpr u32 LIST_BACKGROUND_COLOR = 0xFF000000;

// Both texts share one array, terminators included. A coded text of 2 characters fills 0 to 2, so
// offset becomes 3 and the decoded text starts there. An offset, unlike a pointer, stays right
// when appending moves the storage.
struct Entry {
    const wchar* Decoded() const { return offset == NOT_DECODED ? nullptr : text.Ptr() + offset; }

    // Matches a decoded answer to its entry. OnLanguage gives out a new id, so a late answer in
    // the old language finds no owner.
    u32 textId = 0;
    u32 offset = NOT_DECODED;  // where the decoded text begins in text
    u32 param = 0;
    TGrowArray<wchar> text{128};  // the coded text, then the decoded one
    u32 enabled = 1;
};

// Entries are held by pointer, so Sort swaps pointers and an entry's coded text does not move with
// them. typed is not terminated once full; typedCount says how much of it counts.
struct CtlDropList {
    FrameId frameId = 0;
    std::vector<std::unique_ptr<Entry>> items;
    wchar typed[CTL_DROPLIST_TYPEAHEAD_CHARS] = {};
    u32 typedCount = 0;
    float listHeight = DEFAULT_LIST_HEIGHT;
    u32 selection = CTL_DROPLIST_INDEX_NULL;
    bool pendingOpen = false;  // a touch press opens on its release
    CtlDropListSortFunc sortFunc = nullptr;

    u32 Count() const { return (u32)items.size(); }
};

CtlDropList* DropListOf(const FrameMsgHdr* hdr) {
    return CtlObjGet<CtlDropList>(hdr);
}

FrameId OpenList(const CtlDropList* drop) {
    return FrameGetChild(drop->frameId, CTL_LIST);
}

bool TabStop(const CtlDropList* drop) {
    return FrameTestStyles(drop->frameId, CTL_STYLE_TABSTOP) != 0;
}

CtlDropListLook DropListLookOf(FrameId frameId) {
    // Zeroed first, so where no procedure answers the message listProc stays null, the offsets
    // stay 0 and Open falls back to DefaultListProc.
    CtlDropListLook look = {};
    FrameSendMessage(frameId, CTL_DROPLIST_MSG_GET_LOOK, nullptr, &look);
    return look;
}

void DropListRelayout(const CtlDropList* drop) {
    FrameInvalidate(drop->frameId);
    FrameInvalidateLayout(drop->frameId);
}

// --- entries ---
void Decode(const CtlDropList* drop, const Entry& entry) {
    FrameDecodeText(drop->frameId, entry.text.Ptr(), entry.textId);
}

// The entry is stored before Decode is called, so an answer that comes back during the call
// already finds it in items. The text is copied with its terminator; the caller's buffer is not
// kept.
void Add(CtlDropList* drop, const wchar* coded, u32 param, u32 enabled) {
    ASSERTMSG(coded, "text");
    auto entry = std::make_unique<Entry>();
    entry->textId = CtlTextIdNext();
    entry->text.Append(coded, StrLen(coded) + 1);
    entry->param = param;
    entry->enabled = enabled;
    drop->items.push_back(std::move(entry));
    Decode(drop, *drop->items.back());
}

// An entry whose text is not decoded yet never goes before another.
bool Before(const CtlDropList* drop, const Entry& a, const Entry& b) {
    if (!a.Decoded())
        return false;
    return drop->sortFunc(a.Decoded(), a.param, b.Decoded() ? b.Decoded() : CTL_EMPTY_TEXT, b.param) != 0;
}

// In place and unstable: the middle entry is the pivot; the larger part waits
// while the smaller one is sorted, so the stack stays shallow.
void Sort(CtlDropList* drop) {
    ASSERTMSG(drop->sortFunc, "prop->sortFunc");
    auto& items = drop->items;
    if (items.size() < 2)
        return;
    struct Range {
        size_t lo, hi;  // [lo, hi)
    };
    std::vector<Range> waiting;
    Range r = {0, items.size()};
    for (;;) {
        while (r.hi - r.lo > 1) {
            // The pivot is parked at lo while the others are divided. Keys 5 3 4 1 2 become 4 3 5
            // 1 2, then 4 3 1 2 5 with store at 4, and the swap after the loop gives 2 3 1 4 5
            // with the pivot at 3.
            std::swap(items[r.lo], items[r.lo + (r.hi - r.lo) / 2]);
            size_t store = r.lo + 1;
            // Entries in [lo + 1, store) go before the pivot and those in [store, i) do not. store
            // moves at most once per step, so both indexes stay inside the range whatever sortFunc
            // answers.
            for (size_t i = r.lo + 1; i < r.hi; ++i) {
                if (Before(drop, *items[i], *items[r.lo]))
                    std::swap(items[i], items[store++]);
            }
            const size_t pivot = store - 1;
            std::swap(items[r.lo], items[pivot]);
            const Range left = {r.lo, pivot};
            const Range right = {pivot + 1, r.hi};
            const bool leftLarger = left.hi - left.lo > right.hi - right.lo;
            // The smaller range has less than half the entries, so 1000 entries leave at most nine
            // ranges waiting. The pivot is in neither range, so a round shortens the work by at
            // least one entry.
            waiting.push_back(leftLarger ? left : right);
            r = leftLarger ? right : left;
        }
        if (waiting.empty())
            return;
        r = waiting.back();
        waiting.pop_back();
    }
}

// --- the open list ---
// The default open list: a list on an opaque black background.
int DefaultListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE:
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlListProc;
        return 0;
    case FRAME_MSG_DRAW_ELEMENT: {
        const auto& element = *(const FrameMsgDrawElement*)msg;
        if (element.element != 0)
            break;
        CtlDrawFlatElement(hdr->frameId, element, LIST_BACKGROUND_COLOR);
        return 0;
    }
    default:
        break;
    }
    return FrameDefProc(hdr, msg, out);
}

// point is in the list's own coordinates. The answer is preset to CTL_LIST_INDEX_NULL, which is
// also what comes back if the list leaves the message alone.
u32 HitRow(FrameId list, FramePoint point) {
    CtlListHitTest hit = {point, CTL_LIST_INDEX_NULL, CTL_LIST_INDEX_NULL};
    FrameSendMessage(list, CTL_LIST_MSG_HIT_TEST, nullptr, &hit);
    return hit.row;
}

// Over the open list: the row under the pointer is selected, without a word to anybody.
int HoverProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    // Moves with a button held are left to OnMouseMove of the box. Hovering changes the list's
    // selection and not drop->selection, so the arrow keys still count from the last chosen entry.
    if (hdr->msgId == FRAME_MSG_MOUSE_MOVE && !((const FrameMouseEvent*)msg)->buttonState) {
        const auto& mouse = *(const FrameMouseEvent*)msg;
        const u32 row = HitRow(hdr->frameId, {mouse.x, mouse.y});
        if (row != CTL_LIST_INDEX_NULL)
            CtlSendValue<CTL_LIST_MSG_SELECT>(hdr->frameId, row);
    }
    return FrameDefProc(hdr, msg, out);
}

// Does not send CTL_DROPLIST_NOTIFY_OPENED, and must not be called while a list exists. The rows
// go in in the order of items, because later a row number is used directly as an index into them.
void Open(CtlDropList* drop) {
    const FrameId id = drop->frameId;
    ASSERTMSG(!FrameGetChild(id, CTL_LIST), "!FrameGetChild(frameId, CTL_LIST)");
    const CtlDropListLook look = DropListLookOf(id);
    const FrameId list =
        FrameCreate(id, OPEN_LIST_STYLES, CTL_LIST, look.listProc ? look.listProc : &DefaultListProc, nullptr, nullptr);
    if (!FrameIsValid(id) || !FrameIsValid(list))
        return;
    FrameSubclass(list, &HoverProc, 0);
    const u32 lineStyle = FrameTestStyles(id, CTL_DROPLIST_STYLE_SINGLE_LINE) ? (u32)CTL_LIST_CELL_SINGLE_LINE : 0u;
    for (const auto& entry : drop->items) {
        CtlListItemMsg row = {};
        row.fieldMask = CtlListItem::FIELD_STYLE | CtlListItem::FIELD_TEXT;
        row.text = entry->text.Ptr();
        row.style = lineStyle | (entry->enabled ? 0 : (u32)CTL_LIST_CELL_DISABLED);
        FrameSendMessage(list, CTL_LIST_MSG_INSERT, &row, nullptr);
    }
    if (drop->selection != CTL_DROPLIST_INDEX_NULL)
        CtlSendValue<CTL_LIST_MSG_SELECT>(list, drop->selection);
    if (TabStop(drop)) {
        // The focus goes to the box and not to the list, since OnKey of the box handles the keys
        // and losing the focus closes the list.
        FrameRegisterChars(id, KEY_CAPTURE_FLAGS);
        FrameSetFocus(id);
    }
}

// May be called on a closed box, where a tab stop just gives up its key registration. Destroying
// the list makes OnListNotify tell the parent, who may destroy the box, so after FrameDestroy the
// code uses id and no longer drop.
void Close(const CtlDropList* drop) {
    const FrameId id = drop->frameId;
    if (const FrameId list = OpenList(drop))
        FrameDestroy(list);
    if (FrameIsValid(id) && FrameTestStyles(id, CTL_STYLE_TABSTOP))
        FrameUnregisterChars(id);
}

// Opened by the player: the parent hears of it.
void OpenAndNotify(CtlDropList* drop) {
    const FrameId id = drop->frameId;
    Open(drop);
    if (FrameIsValid(id))
        FrameNotifyParent(id, CTL_DROPLIST_NOTIFY_OPENED, 0, nullptr);
}

// A selection the player made: kept, shown, told and given to the open list.
void Choose(CtlDropList* drop, u32 index) {
    if (index == drop->selection)
        return;
    const FrameId id = drop->frameId;
    drop->selection = index;
    FrameInvalidate(id);
    FrameNotifyParent(id, CTL_DROPLIST_NOTIFY_CHANGED, index, nullptr);
    if (!FrameIsValid(id))
        return;
    if (const FrameId list = OpenList(drop))
        CtlSendValue<CTL_LIST_MSG_SELECT>(list, index);
}

// CTL_DROPLIST_INDEX_NULL asks for the last entry: with 4 entries it becomes 3. In an empty list
// it stays and means no selection. Unlike Choose, this does not notify the parent.
void SelectQuietly(CtlDropList* drop, u32 index) {
    if (index == CTL_DROPLIST_INDEX_NULL && drop->Count())
        index = drop->Count() - 1;
    ASSERTMSG(index == CTL_DROPLIST_INDEX_NULL || index < drop->Count(),
              "selection == (unsigned)-1 || selection < prop->items.Count()");
    drop->selection = index;
    FrameInvalidate(drop->frameId);
    if (const FrameId list = OpenList(drop))
        CtlSendValue<CTL_LIST_MSG_SELECT>(list, index);
}

// --- keys ---
// The keys that type nothing: the modifiers, the lock keys and the input-method toggles.
bool TypesNothing(u32 key) {
    switch (key) {
    case OS_KEY_ALT: case OS_KEY_CTRL: case OS_KEY_SHIFT: case OS_KEY_CAPS_LOCK: case OS_KEY_NUM_LOCK:
    case OS_KEY_KANA: case OS_KEY_KANJI: case OS_KEY_RIGHT_ALT: case OS_KEY_RIGHT_CTRL:
        return true;
    default:
        return false;
    }
}

// Finds the first decoded entry that begins with what has been typed, ignoring case. With the
// entries North and New, N chooses North and a following E makes NE, which chooses New. A key
// without a match stays in the buffer; once that is full, further keys repeat the search
// unchanged.
void TypeAhead(CtlDropList* drop, u32 key) {
    if (drop->typedCount < CTL_DROPLIST_TYPEAHEAD_CHARS)
        drop->typed[drop->typedCount++] = key == OS_KEY_SPACE ? u' ' : (wchar)key;
    u32 found = CTL_DROPLIST_INDEX_NULL;
    for (u32 i = 0; i < drop->Count() && found == CTL_DROPLIST_INDEX_NULL; ++i) {
        const wchar* text = drop->items[i]->Decoded();
        if (text && !StrCmpI(text, drop->typed, drop->typedCount))
            found = i;
    }
    const FrameId id = drop->frameId;
    if (found != CTL_DROPLIST_INDEX_NULL) {
        Choose(drop, found);
        if (!FrameIsValid(id))
            return;
    }
    // The timer is restarted here, so the second runs from the latest key; when it ends,
    // CtlDropListProc empties the buffer.
    FrameKillTimer(id, TYPEAHEAD_TIMER);
    FrameSetTimer(id, TYPEAHEAD_TIMER, TYPEAHEAD_SECONDS);
}

// The arrows stop at the ends: with 3 entries, Down at 2 fails 2 + 1 < 3 and leaves the choice.
// With nothing chosen, Down takes 0 and Up takes 2. On a closed box Down or Right opens the list
// without changing the selection, while Up and Left do nothing.
void OnKey(CtlDropList* drop, u32 key) {
    const bool open = OpenList(drop) != 0;
    const u32 count = drop->Count();
    const u32 sel = drop->selection;
    switch (key) {
    case OS_KEY_ESCAPE:
    case OS_KEY_ENTER:
    case OS_KEY_PAD_ENTER:
        if (open)
            Close(drop);
        return;
    case OS_KEY_DOWN:
    case OS_KEY_RIGHT:
        if (!open)
            OpenAndNotify(drop);
        else if (sel == CTL_DROPLIST_INDEX_NULL && count)
            Choose(drop, 0);
        else if (sel != CTL_DROPLIST_INDEX_NULL && sel + 1 < count)
            Choose(drop, sel + 1);
        return;
    case OS_KEY_LEFT:
    case OS_KEY_UP:
        if (!open || !count)
            return;
        if (sel == CTL_DROPLIST_INDEX_NULL)
            Choose(drop, count - 1);
        else if (sel > 0)
            Choose(drop, sel - 1);
        return;
    default:
        if (open && TabStop(drop) && !TypesNothing(key))
            TypeAhead(drop, key);
        return;
    }
}

// --- pointer ---
u32 RowUnder(const CtlDropList* drop, FrameId list, FramePoint point) {
    return HitRow(list, FrameMapPoint(drop->frameId, point, list));
}

void OnMouseDown(CtlDropList* drop, const FrameMouseEvent& mouse) {
    if (mouse.button != CTL_LIST_BUTTON_FIRST)
        return;
    // A press on an open box closes it. A touch press waits for OnMouseUp, which opens the list if
    // mouse.under is set on release.
    if (OpenList(drop))
        Close(drop);
    else if (mouse.flags & FRAME_MOUSE_EVENT_TOUCH)
        drop->pendingOpen = true;
    else
        OpenAndNotify(drop);
}

void OnMouseMove(const CtlDropList* drop, const FrameMouseEvent& mouse) {
    const FrameId list = OpenList(drop);
    if (!list || !(mouse.buttonState & 1))
        return;
    const u32 row = RowUnder(drop, list, {mouse.x, mouse.y});
    if (row != CTL_LIST_INDEX_NULL)
        CtlSendValue<CTL_LIST_MSG_SELECT>(list, row);
}

void OnMouseUp(CtlDropList* drop, const FrameMouseEvent& mouse) {
    if (mouse.button != CTL_LIST_BUTTON_FIRST)
        return;
    const bool pending = drop->pendingOpen;
    drop->pendingOpen = false;
    const FrameId id = drop->frameId;
    // A release that hits no enabled entry leaves the list open, so an ordinary click can open it
    // on the press and let go over the box.
    if (const FrameId list = OpenList(drop)) {
        const u32 row = RowUnder(drop, list, {mouse.x, mouse.y});
        // A disabled entry is not the pointer's to choose.
        if (row >= drop->Count() || !drop->items[row]->enabled)
            return;
        Choose(drop, row);
        if (FrameIsValid(id))
            Close(drop);
    } else if (pending && mouse.under) {
        OpenAndNotify(drop);
    }
}

// --- notifications of the open list ---
void OnListNotify(CtlDropList* drop, const FrameMsgNotify& notify) {
    const FrameId id = drop->frameId;
    switch (notify.code) {
    case FRAME_NOTIFY_CREATED:
        DropListRelayout(drop);
        break;
    case FRAME_NOTIFY_DESTROYING:
        // The list goes down with the box here, so the parent is not told of a closing and no
        // layout is asked for.
        if (FrameIsDestroying(id))
            break;
        FrameNotifyParent(id, CTL_DROPLIST_NOTIFY_CLOSED, 0, nullptr);
        if (FrameIsValid(id))
            DropListRelayout(drop);
        break;
    case CTL_LIST_NOTIFY_ACTIVATE:
    case CTL_LIST_NOTIFY_ACTIVATE_THIRD: {
        const u32 row = ((const CtlListActivate*)notify.notifyData)->row;
        if (row < drop->Count())
            Choose(drop, row);
        if (FrameIsValid(id))
            Close(drop);
        break;
    }
    default:
        break;
    }
}

// --- layout and drawing ---
void OnPlace(const CtlDropList* drop, const FrameMsgPlace& place) {
    const FrameRect& rect = place.rect;
    ASSERTMSG(rect.right >= rect.left && rect.top >= rect.bottom, "MathRectIsValid(rect)");
    const FrameId list = OpenList(drop);
    if (!list)
        return;
    const CtlDropListLook look = DropListLookOf(drop->frameId);
    const float width = rect.right - rect.left;
    const FramePoint size = FrameMeasure(list, {width, drop->listHeight});
    const float x = rect.left + look.listLeft;
    // y grows upward, so the list's lower edge is the box bottom less the list's height. With
    // offsets of 0, a bottom at 100 and a height of 60, y is 40; with the bottom at 30 it is -30,
    // and if that is also below 0 on the screen the list goes above the box.
    float y = rect.bottom - size.y + look.listBelowOffset;
    // No room below on the screen: above the box.
    if (FrameMapPoint(drop->frameId, {x, y}, 0).y < 0)
        y = rect.top + look.listAboveOffset;
    FramePlace(list, {x, y}, {width - look.listLeft + look.listWidthExtra, size.y});
}

// The width is that of the widest decoded entry, not of the chosen one, so choosing does not
// change the wanted size. It is at least the font height, which leaves an empty box square.
void OnMeasure(const CtlDropList* drop, const FrameMsgMeasure& measure) {
    const float fontHeight = FrameGetFontHeight(drop->frameId);
    float width = fontHeight;
    const float rect[4] = {0, 0, measure.maxWidth, measure.maxHeight};
    for (const auto& entry : drop->items) {
        if (const wchar* text = entry->Decoded())
            width = std::max(width, FrameMeasureText(drop->frameId, text, (u32)-1, rect, 0,
                                                     FRAME_TEXT_STYLE_DEFAULT, 0, nullptr).x);
    }
    *measure.out = {width, fontHeight};
}

// The box, a square at its right end that lights while the list is open.
void DrawBox(const CtlDropList* drop, const FrameMsgDrawElement& element) {
    const float side = element.rect[3] - element.rect[1];
    FrameMsgDrawElement square = element;
    square.rect[0] = element.rect[2] - side;
    CtlDrawFlatElement(drop->frameId, square, OpenList(drop) ? BOX_OPEN_COLOR : BOX_CLOSED_COLOR);
    FrameMsgDrawElement rest = element;
    rest.rect[2] = square.rect[0];
    CtlDrawFlatElement(drop->frameId, rest, BOX_COLOR);
}

void OnDraw(const CtlDropList* drop, const FrameMsgDraw& draw) {
    if (!(draw.layers & CTL_LAYER_MASK_TEXT) || drop->selection >= drop->Count())
        return;
    if (const wchar* text = drop->items[drop->selection]->Decoded()) {
        // Drawn from the client's origin: the text keeps inside the insets.
        const float rect[4] = {0, 0, draw.clientRect[2] - draw.clientRect[0], draw.clientRect[3] - draw.clientRect[1]};
        FrameSendTextMessage(drop->frameId, CTL_DROPLIST_MSG_DRAW_TEXT, text, (u32)-1, rect, 0, 0, 0, nullptr,
                             nullptr);
    }
}

// An answer whose id no entry carries, for instance after a clear, is dropped. The function has to
// return after the match, as Sort reorders the vector that the loop runs over.
void OnDecoded(CtlDropList* drop, const FrameMsgDecodedText& decoded) {
    for (const auto& entry : drop->items) {
        if (entry->textId != decoded.param)
            continue;
        ASSERTMSG(entry->offset == NOT_DECODED, "ptr->offset == (unsigned)-1");
        const wchar* text = decoded.text ? decoded.text : CTL_EMPTY_TEXT;
        entry->offset = entry->text.Count();
        entry->text.Append(text, StrLen(text) + 1);
        if (drop->sortFunc)
            Sort(drop);
        DropListRelayout(drop);
        return;
    }
}

// offset is also the length of the coded text with its terminator, so SetCount cuts off just the
// old decoded one. It is reset before Decode, as OnDecoded asserts that an entry has no decoded
// text yet.
void OnLanguage(CtlDropList* drop) {
    for (const auto& entry : drop->items) {
        if (entry->offset != NOT_DECODED)
            entry->text.SetCount(entry->offset);
        entry->textId = CtlTextIdNext();
        entry->offset = NOT_DECODED;
        Decode(drop, *entry);
    }
    DropListRelayout(drop);
}

// createParam is a run of terminated texts closed by an empty one: A, B and an empty text give
// entries with the params 0 and 1. A null pointer gives an empty list. frameId has to be set
// before the first Add, since Decode uses it.
void DropListOnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate& create) {
    CtlDropList* drop = CtlObjAttach(hdr, new CtlDropList);
    drop->frameId = hdr->frameId;
    u32 index = 0;
    for (const wchar* text = (const wchar*)create.createParam; text && *text; text += StrLen(text) + 1)
        Add(drop, text, index++, 1);
    drop->selection = drop->Count() ? 0 : CTL_DROPLIST_INDEX_NULL;
    FrameRegisterMessage(hdr->frameId, FRAME_MSG_LANGUAGE);
    FrameSetGamepadFlags(hdr->frameId, FRAME_GAMEPAD_CANDIDATE | FRAME_GAMEPAD_SNAP, 0);
    FrameSetMouseFlags(hdr->frameId, FRAME_MOUSE_LEFT, 0);
}

// The drop list's own messages; false for one it does not know.
bool DropListOnPrivate(const FrameMsgHdr* hdr, const void* msg, void* out) {
    CtlDropList* drop = DropListOf(hdr);
    switch (hdr->msgId) {
    case CTL_DROPLIST_MSG_ADD:
    case CTL_DROPLIST_MSG_ADD_DISABLED: {
        const auto* item = (const CtlDropListItem*)msg;
        ASSERTMSG(item, "text");
        Add(drop, item->text, item->param, hdr->msgId == CTL_DROPLIST_MSG_ADD ? 1 : 0);
        return true;
    }
    case CTL_DROPLIST_MSG_CLEAR:
        Close(drop);
        if (!FrameIsValid(hdr->frameId))
            return true;
        drop->items.clear();
        drop->selection = CTL_DROPLIST_INDEX_NULL;
        DropListRelayout(drop);
        return true;
    case CTL_DROPLIST_MSG_CLOSE: Close(drop); return true;
    case CTL_DROPLIST_MSG_GET_COUNT: ASSERTMSG(out, "out"); *(u32*)out = drop->Count(); return true;
    case CTL_DROPLIST_MSG_GET_SELECTED: ASSERTMSG(out, "out"); *(u32*)out = drop->selection; return true;
    case CTL_DROPLIST_MSG_GET_TEXT: {
        const auto* request = (const CtlDropListText*)msg;
        ASSERTMSG(request && request->buffer, "msg->buffer");
        // An index out of range or an entry not decoded yet yields CTL_EMPTY_TEXT, so the copy has
        // a source in either case.
        const wchar* text = request->index < drop->Count() ? drop->items[request->index]->Decoded() : nullptr;
        StrCopy(request->buffer, text ? text : CTL_EMPTY_TEXT, request->capacity);
        return true;
    }
    case CTL_DROPLIST_MSG_GET_PARAM: {
        // The request comes in through out, as CtlQueryData sends no msg; index is read from it
        // and param written back.
        auto* request = (CtlDropListParam*)out;
        ASSERTMSG(request, "msg");
        ASSERTMSG(request->index < drop->Count(), "msg->index < prop->items.Count()");
        request->param = drop->items[request->index]->param;
        return true;
    }
    case CTL_DROPLIST_MSG_OPEN: Open(drop); return true;
    case CTL_DROPLIST_MSG_SET_LIST_HEIGHT:
        ASSERTMSG(msg, "height");
        drop->listHeight = *(const float*)msg;
        if (OpenList(drop))
            FrameInvalidateLayout(hdr->frameId);
        return true;
    case CTL_DROPLIST_MSG_SELECT: SelectQuietly(drop, CtlMsgValue(msg)); return true;
    case CTL_DROPLIST_MSG_SET_SORT: {
        // The function pointer is itself the message. Null stops sorting and keeps the present
        // order; the function already in use causes no new sort.
        const auto sortFunc = (CtlDropListSortFunc)msg;
        const bool changed = sortFunc && sortFunc != drop->sortFunc;
        drop->sortFunc = sortFunc;
        if (changed) {
            Sort(drop);
            FrameInvalidate(hdr->frameId);
        }
        return true;
    }
    case CTL_DROPLIST_MSG_SET_PARAM: {
        const auto* request = (const CtlDropListParam*)msg;
        ASSERTMSG(request, "msg");
        ASSERTMSG(request->index == CTL_DROPLIST_INDEX_NULL || request->index < drop->Count(),
                  "msg.index == (unsigned)-1 || msg.index < prop->items.Count()");
        // CTL_DROPLIST_INDEX_NULL means the last entry. With no entries 0 - 1 wraps around to the
        // largest u32 and the test below rejects it.
        const u32 index = request->index == CTL_DROPLIST_INDEX_NULL ? drop->Count() - 1 : request->index;
        if (index < drop->Count())
            drop->items[index]->param = request->param;
        return true;
    }
    case CTL_DROPLIST_MSG_DRAW_TEXT:
        FrameContentAddTextRecord(hdr->frameId, (const FrameMsgText*)msg);
        return true;
    default:
        return false;
    }
}

}  // namespace

int CtlDropListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE:
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefProc;
        return 0;
    case FRAME_MSG_CLASS_INIT:
    case FRAME_MSG_CLASS_TERM:
        return FrameDefProc(hdr, msg, out);
    case FRAME_MSG_CREATE:
        DropListOnCreate(hdr, *(const FrameMsgCreate*)msg);
        return FrameDefProc(hdr, msg, out);
    case FRAME_MSG_DESTROY:
        delete CtlObjDetach<CtlDropList>(hdr);
        return FrameDefProc(hdr, msg, out);
    default:
        break;
    }
    CtlDropList* drop = CtlObjFind<CtlDropList>(hdr);
    if (!drop)
        return FrameDefProc(hdr, msg, out);
    const FrameId id = hdr->frameId;
    if (hdr->msgId >= FRAME_MSG_EX) {
        if (!DropListOnPrivate(hdr, msg, out))
            return FrameDefProc(hdr, msg, out);
        return FrameIsValid(id) ? FrameDefProc(hdr, msg, out) : 0;
    }
    switch (hdr->msgId) {
    case FRAME_MSG_DRAW_ELEMENT:
        // CtlDefProc returns 0 for element 0 without drawing, so the box background has to be
        // drawn here.
        if (((const FrameMsgDrawElement*)msg)->element == 0) {
            DrawBox(drop, *(const FrameMsgDrawElement*)msg);
            return 0;
        }
        break;
    case FRAME_MSG_DRAW: OnDraw(drop, *(const FrameMsgDraw*)msg); break;
    case FRAME_MSG_GET_INSETS:
        *(FrameRect*)out = {0, 0, 16, 16};
        return 0;
    case FRAME_MSG_KEY_ACTION: OnKey(drop, ((const FrameMsgKey*)msg)->key); break;
    case FRAME_MSG_FOCUS:
        // Losing the focus closes the list; Close can destroy the box, hence the test before it is
        // redrawn.
        if (!CtlMsgValue(msg))
            Close(drop);
        if (FrameIsValid(id))
            FrameInvalidate(id);
        break;
    case FRAME_MSG_MOUSE_DOWN: OnMouseDown(drop, *(const FrameMouseEvent*)msg); break;
    case FRAME_MSG_MOUSE_MOVE: OnMouseMove(drop, *(const FrameMouseEvent*)msg); break;
    case FRAME_MSG_MOUSE_UP: OnMouseUp(drop, *(const FrameMouseEvent*)msg); break;
    case FRAME_MSG_CHILD_NOTIFY: {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.controlId == CTL_LIST)
            OnListNotify(drop, notify);
        break;
    }
    case FRAME_MSG_SHOW:
        if (!CtlMsgValue(msg))
            Close(drop);
        break;
    case FRAME_MSG_PLACE: OnPlace(drop, *(const FrameMsgPlace*)msg); break;
    case FRAME_MSG_MEASURE: OnMeasure(drop, *(const FrameMsgMeasure*)msg); break;
    case FRAME_MSG_TEXT_STYLE: DropListRelayout(drop); break;
    case FRAME_MSG_DECODED_TEXT: OnDecoded(drop, *(const FrameMsgDecodedText*)msg); break;
    case FRAME_MSG_TIMER:
        if (((const FrameMsgTimer*)msg)->code == TYPEAHEAD_TIMER)
            drop->typedCount = 0;
        break;
    case FRAME_MSG_LANGUAGE: OnLanguage(drop); break;
    default: break;
    }
    return FrameIsValid(id) ? FrameDefProc(hdr, msg, out) : 0;
}

void CtlDropListAddItem(FrameId frameId, const wchar* codedText, u32 param) {
    const CtlDropListItem item = {codedText, param};
    CtlSendData<CTL_DROPLIST_MSG_ADD>(frameId, &item);
}

void CtlDropListAddDisabledItem(FrameId frameId, const wchar* codedText, u32 param) {
    const CtlDropListItem item = {codedText, param};
    CtlSendData<CTL_DROPLIST_MSG_ADD_DISABLED>(frameId, &item);
}

u32 CtlDropListGetCount(FrameId frameId) {
    return CtlQueryMsg<CTL_DROPLIST_MSG_GET_COUNT>(frameId);
}

u32 CtlDropListGetSelected(FrameId frameId) {
    return CtlQueryMsg<CTL_DROPLIST_MSG_GET_SELECTED>(frameId);
}

u32 CtlDropListGetItemParam(FrameId frameId, u32 index) {
    CtlDropListParam request = {index, 0};
    CtlQueryData<CTL_DROPLIST_MSG_GET_PARAM>(frameId, &request);
    return request.param;
}

// Asserts if the list is already open; CtlDropListIsOpen tells beforehand. The parent gets no
// CTL_DROPLIST_NOTIFY_OPENED.
void CtlDropListOpen(FrameId frameId) {
    CtlSendMsg<CTL_DROPLIST_MSG_OPEN>(frameId);
}

void CtlDropListSetListHeight(FrameId frameId, float height) {
    CtlSendData<CTL_DROPLIST_MSG_SET_LIST_HEIGHT>(frameId, &height);
}

void CtlDropListSetItemParam(FrameId frameId, u32 index, u32 param) {
    const CtlDropListParam request = {index, param};
    CtlSendData<CTL_DROPLIST_MSG_SET_PARAM>(frameId, &request);
}

bool CtlDropListIsOpen(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return FrameGetChild(frameId, CTL_LIST) != 0;
}
