// The list control: rows inserted, removed and moved through its messages,
// the selection, and the pointer, keys, wheel and scroll bar it answers.
#include "Engine/Controls/CtlList.h"

#include <algorithm>
#include <cfloat>

#include "Base/Os/OsInput.h"
#include "CtlListInt.h"
#include "CtlObj.h"
#include "CtlUtilsInt.h"

namespace {

// Frame messages enter through CtlListProc, which finds the CtlList object attached to the frame
// and hands it to a handler here; the handler changes the rows, selection, hover cell or first
// shown row and, where it matters, reports to the parent frame. Keys, presses, the select message
// and the replacement after a removal all set the selection through Select. Row indices count the
// header row when there is one, while m_firstRow counts data rows only. A notification can lead
// the parent to destroy the list, so handlers that go on afterwards keep the frame id in a local
// and test it before touching the object again.
constexpr u32 ALL_POINTER_INPUT = FRAME_MOUSE_LEFT | FRAME_MOUSE_MIDDLE | FRAME_MOUSE_RIGHT | FRAME_MOUSE_DROP |
                                  FRAME_MOUSE_HOVER | FRAME_MOUSE_WHEEL;
constexpr u32 BUTTON_THIRD = 2;

CtlList* ListOf(const FrameMsgHdr* hdr) {
    return CtlObjGet<CtlList>(hdr);
}

// The caller passes one record per column, so records must hold at least m_widths.size() entries.
// Only the first record's index decides where the row goes.
void Insert(CtlList* list, const CtlListItemMsg* records) {
    ASSERTMSG(records, "msg");
    const u32 count = list->Count();
    const CtlListItemMsg& first = records[0];
    // An index inside the list inserts before that row; a missing index, or one at or past the
    // end, appends. With 5 rows, index 2 gives 2, while index 5 or 9 gives 5.
    const u32 at = (first.fieldMask & CtlListItem::FIELD_INDEX) && first.index < count ? first.index : count;
    // With a header, its index may be used only while the list is still empty, which is how
    // AddHeader puts the header itself in place.
    ASSERTMSG(!(list->Header() && at == CTL_LIST_INDEX_HEADER) || !count,
              "!(header && insert == CTL_LIST_INDEX_HEADER) || !m_rowArray.Count()");
    list->m_rowArray.insert(list->m_rowArray.begin() + at, CtlList::Row());
    CtlList::Row& row = list->m_rowArray[at];
    for (u32 column = 0; column < list->m_widths.size(); ++column) {
        CtlListItemMsg record = records[column];
        // The copy gets the real position, so the index and column that the caller left in the
        // later records do not matter.
        record.index = at;
        record.column = column;
        list->AddCell(&row, record);
    }
    // The remembered hover cell is an index pair and could now name a different row; the next
    // pointer move finds it again.
    list->m_hover = {};
    // The selection follows its row: with row 3 selected, an insert at 3 or above makes it 4, and
    // an insert at 4 leaves it at 3.
    if (list->m_selection != CTL_LIST_INDEX_NULL && list->m_selection >= at)
        ++list->m_selection;
    // Started last: an answer may come back at once and finds the row in place.
    const FrameId id = list->m_frame;
    for (const auto& cell : row) {
        // Cells without text have nothing to decode. The frame is tested after each decode because
        // the loop still walks memory owned by the list.
        if (cell->text.Count()) {
            list->Decode(*cell);
            if (!FrameIsValid(id))
                return;
        }
    }
    list->AfterRowsChanged();
}

// False when the parent destroyed the list meanwhile.
bool FreeRow(CtlList* list, u32 row) {
    const FrameId id = list->m_frame;
    // The parent hears of the row before it is erased, so the index it receives still names that
    // row. A row without cells goes without a notification.
    if (!list->m_rowArray[row].empty()) {
        FrameNotifyParent(id, CTL_LIST_NOTIFY_FREEING, row, nullptr);
        if (!FrameIsValid(id))
            return false;
    }
    list->m_rowArray.erase(list->m_rowArray.begin() + row);
    return true;
}

}  // namespace

// --- selection (members: the layout and drawing use them too) ---
bool CtlList::IsSelectable(u32 row) const {
    // The header and rows without cells can't be selected; the test for an empty row must come
    // before the read of cell 0 below.
    if (!IsItem(row) || (Header() && row == CTL_LIST_INDEX_HEADER) || m_rowArray[row].empty())
        return false;
    // The first cell speaks for the whole row: disabling a later cell leaves the row selectable.
    return !m_rowArray[row][0]->Disabled();
}

namespace {

// The rows shown now: counted by the last draw, or counted afresh after a change.
u32 VisibleRows(CtlList* list) {
    // Zero marks the count as stale. Remove and Clear write it, and the next call here counts
    // again.
    if (!list->m_visibleRows)
        list->CountVisibleRows();
    return list->m_visibleRows;
}

// A selected row above the shown rows becomes the first shown, one below them the last.
void EnsureVisible(CtlList* list, u32 row) {
    // The header row is not part of the scrolled rows, so there is nothing to scroll for it.
    if (row < list->Header())
        return;
    const u32 data = row - list->Header();
    // The header takes one of the visible rows. The inner min keeps the unsigned subtraction from
    // wrapping, and at least one row is assumed shown so that the scroll below has a usable step.
    const u32 shown = std::max(VisibleRows(list) - std::min(VisibleRows(list), list->Header()), 1u);
    // With a header and 6 visible rows, 5 data rows are shown. Row 9 is data row 8; from first row
    // 0 it lies past the end, so the list scrolls to 8 - 5 + 1 = 4 and shows data rows 4 to 8.
    if (data < list->m_firstRow)
        list->Scroll(data);
    else if (data >= list->m_firstRow + shown)
        list->Scroll((i64)data - shown + 1);
}

// Sets the selection and redraws only on a change, but with notify set it reports even when the
// row stays the same. With the no-select style it does nothing, and the parent hears nothing.
void Select(CtlList* list, u32 row, bool notify) {
    if (list->Styled(CTL_LIST_STYLE_NO_SELECT))
        return;
    if (row != list->m_selection) {
        // The old row is invalidated while m_selection still names it; the new one follows after
        // the change.
        if (list->IsItem(list->m_selection))
            list->InvalidateRow(list->m_selection);
        // A request for a row that can't be selected clears the selection instead of keeping the
        // old one.
        if (row != CTL_LIST_INDEX_NULL && !list->IsSelectable(row))
            row = CTL_LIST_INDEX_NULL;
        list->m_selection = row;
        if (row != CTL_LIST_INDEX_NULL) {
            EnsureVisible(list, row);
            list->InvalidateRow(row);
        }
        list->Redraw();
    }
    // The parent gets the stored selection, not the requested row, so a refused row arrives as
    // CTL_LIST_INDEX_NULL. This comes last, since the parent may destroy the list in answer.
    if (notify)
        FrameNotifyParent(list->m_frame, CTL_LIST_NOTIFY_SELECTION, list->m_selection, nullptr);
}

// After the selected row went: the row now at its index (the last row when it
// was the last), else the nearest selectable row above, else below, else none.
void ReplaceSelection(CtlList* list, u32 removed) {
    const u32 count = list->Count();
    // The old index no longer stands for the removed row. Clearing it first makes Select treat the
    // row that moved up to the same index as a change, and not as the row already selected.
    list->m_selection = CTL_LIST_INDEX_NULL;
    u32 next = CTL_LIST_INDEX_NULL;
    if (count) {
        // If row 4 of 5 was removed, 4 rows remain and the search starts at 3; if row 1 was
        // removed, it starts at 1, the row that followed it.
        const u32 start = std::min(removed, count - 1);
        // The test comes before the decrement takes effect, so the unsigned counter visits start
        // first, then each row down to 0, and stops without wrapping.
        for (u32 r = start + 1; r-- > 0 && next == CTL_LIST_INDEX_NULL;) {
            if (list->IsSelectable(r))
                next = r;
        }
        for (u32 r = start + 1; r < count && next == CTL_LIST_INDEX_NULL; ++r) {
            if (list->IsSelectable(r))
                next = r;
        }
    }
    // When no row qualifies this passes CTL_LIST_INDEX_NULL, which equals the selection already
    // cleared above; the parent is still told that nothing is selected.
    Select(list, next, true);
}

// CTL_LIST_INDEX_NULL stands for the selected row. The row is freed first, then the selection is
// put right against the shortened list, and the visible count is marked stale at the end.
void Remove(CtlList* list, u32 row) {
    if (row == CTL_LIST_INDEX_NULL)
        row = list->m_selection;
    if (!list->IsItem(row) || list->m_widths.empty())
        return;
    ASSERTMSG(!list->Header() || row != CTL_LIST_INDEX_HEADER, "!header || index != CTL_LIST_INDEX_HEADER");
    const FrameId id = list->m_frame;
    // Hover is dropped before the parent is notified, so no hover index outlives the row it named.
    list->m_hover = {};
    if (!FreeRow(list, row))
        return;
    list->Scroll(list->m_firstRow);
    // A selection below the removed row moves up with its row: removing row 2 turns selection 5
    // into 4. A selection above it needs no change.
    if (list->m_selection != CTL_LIST_INDEX_NULL && list->m_selection > row) {
        --list->m_selection;
    } else if (list->m_selection == row) {
        // This notifies the parent, hence the validity test before the list is used again.
        ReplaceSelection(list, row);
        if (!FrameIsValid(id))
            return;
    }
    list->m_visibleRows = 0;
    list->AfterRowsChanged();
}

// The header row, if there is one, stays. The selection is cleared without a selection
// notification; the parent hears only of the rows being freed.
void Clear(CtlList* list) {
    const FrameId id = list->m_frame;
    // Rows go from the last to the first, so no remaining row changes its index while the parent
    // is being notified.
    while (list->Count() > list->Header()) {
        if (!FreeRow(list, list->Count() - 1))
            return;
    }
    list->m_selection = CTL_LIST_INDEX_NULL;
    list->m_hover = {};
    // Nothing drawn is left to hit: the count of the last draw would point past the rows.
    list->m_visibleRows = 0;
    list->m_firstRow = 0;
    list->InvalidateAll();
    FrameInvalidateLayout(id);
    list->Redraw();
    list->SendScrollRange();
    list->SendScrollPos();
    list->ComputePageRows();
}

// The destination is the index the row has afterwards. Both indices must name existing rows, and
// neither may be the header.
int Move(CtlList* list, const CtlListMove& msg) {
    ASSERTMSG(list->IsItem(msg.srcIndex), "IsItem(msg.srcIndex)");
    ASSERTMSG(list->IsItem(msg.dstIndex), "IsItem(msg.dstIndex)");
    if (list->Header()) {
        ASSERTMSG(msg.srcIndex != CTL_LIST_INDEX_HEADER, "msg.srcIndex != CTL_LIST_INDEX_HEADER");
        ASSERTMSG(msg.dstIndex != CTL_LIST_INDEX_HEADER, "msg.dstIndex != CTL_LIST_INDEX_HEADER");
    }
    const u32 src = msg.srcIndex;
    const u32 dst = msg.dstIndex;
    // The row is taken out and put back whole, so its cells are kept and the parent gets no
    // freeing notification.
    CtlList::Row row = std::move(list->m_rowArray[src]);
    list->m_rowArray.erase(list->m_rowArray.begin() + src);
    list->m_rowArray.insert(list->m_rowArray.begin() + dst, std::move(row));
    u32& sel = list->m_selection;
    // The selection stays with its row. Moving row 1 to 3 shifts rows 2 and 3 up, so selection 2
    // becomes 1; moving row 3 to 1 shifts rows 1 and 2 down, so selection 2 becomes 3.
    if (sel == src)
        sel = dst;
    else if (sel != CTL_LIST_INDEX_NULL && src < sel && sel <= dst)
        --sel;
    else if (sel != CTL_LIST_INDEX_NULL && dst <= sel && sel < src)
        ++sel;
    list->m_hover = {};
    list->Redraw();
    return 0;
}

// --- input ---
void OnKey(CtlList* list, u32 key) {
    const u32 count = list->Count();
    // If no selectable row lies in the direction pressed, the selection stays; there is no wrap to
    // the other end. Select still notifies the parent in that case.
    u32 next = list->m_selection;
    switch (key) {
    case OS_KEY_DOWN:
    case OS_KEY_RIGHT: {
        // Without a selection the search down begins at the first row; the header and disabled
        // rows are passed over by IsSelectable.
        const u32 start = list->m_selection == CTL_LIST_INDEX_NULL ? 0 : list->m_selection + 1;
        for (u32 r = start; r < count; ++r) {
            if (list->IsSelectable(r)) {
                next = r;
                break;
            }
        }
        break;
    }
    case OS_KEY_LEFT:
    case OS_KEY_UP: {
        // Without a selection the search up begins past the end, so the last selectable row is
        // chosen.
        const u32 end = list->m_selection == CTL_LIST_INDEX_NULL ? count : list->m_selection;
        for (u32 r = end; r-- > 0;) {
            if (list->IsSelectable(r)) {
                next = r;
                break;
            }
        }
        break;
    }
    default:
        return;
    }
    Select(list, next, true);
}

// A press outside the cells or on an unselectable row leaves the selection alone and sends
// nothing. Otherwise the parent hears of the selection first, then of the double click or press.
void OnMouseDown(CtlList* list, const FrameMouseEvent& mouse) {
    const FramePoint point = {mouse.x, mouse.y};
    u32 row, column;
    if (!list->HitTest(point, &row, &column) || !list->IsSelectable(row))
        return;
    const FrameId id = list->m_frame;
    Select(list, row, true);
    if (!FrameIsValid(id))
        return;
    const CtlList::Cell& cell = *list->m_rowArray[row][column];
    // The double click replaces the press notification for that event; the parent does not get
    // both.
    if (mouse.button == CTL_LIST_BUTTON_FIRST && (mouse.flags & FRAME_MOUSE_EVENT_DOUBLE_CLICK)) {
        CtlListClick click = {row, column, list->ToParent(point)};
        FrameNotifyParent(id, CTL_LIST_NOTIFY_DOUBLE_CLICK, 0, &click);
    } else if (mouse.buttonState == 1) {
        CtlListPress press = {row,
                              column,
                              cell.param,
                              list->ToParent(point),
                              CtlPointMinus(point, cell.origin),
                              list->ColumnWidth(column),
                              cell.slotHeight,
                              mouse.buttonState,
                              mouse.modifiers};
        FrameNotifyParent(id, CTL_LIST_NOTIFY_PRESS, 0, &press);
    }
}

void OnMouseUp(CtlList* list, const FrameMouseEvent& mouse) {
    if (list->m_selection == CTL_LIST_INDEX_NULL)
        return;
    // The null row means the selection, and Activate looks it up. No hit test is made, so the
    // selected row is activated wherever the pointer is released.
    const CtlListActivate activate = {CTL_LIST_INDEX_NULL, 0, {mouse.x, mouse.y}};
    if (mouse.button == CTL_LIST_BUTTON_FIRST)
        FrameSendMessage(list->m_frame, CTL_LIST_MSG_ACTIVATE, &activate, nullptr);
    else if (mouse.button == BUTTON_THIRD)
        FrameSendMessage(list->m_frame, CTL_LIST_MSG_ACTIVATE_THIRD, &activate, nullptr);
}

void NotifyHover(CtlList* list, u32 code, CtlList::Hover hover, FramePoint point) {
    // This also drops the empty hover value, so entering from outside sends no leave and leaving
    // to outside sends no enter. The column is checked against the row's own cells, since a row
    // may have none.
    if (!list->IsItem(hover.row) || hover.column >= list->m_rowArray[hover.row].size())
        return;
    const CtlList::Cell& cell = *list->m_rowArray[hover.row][hover.column];
    CtlListHover record = {hover.row, hover.column, cell.param, list->ToParent(point), CtlPointMinus(point, cell.origin)};
    FrameNotifyParent(list->m_frame, code, 0, &record);
}

// The cell left hears first, then the cell entered.
void UpdateHover(CtlList* list, bool inside, FramePoint point) {
    CtlList::Hover next;
    // A failed hit test resets the result, so nothing depends on what it may have written.
    if (inside && !list->HitTest(point, &next.row, &next.column))
        next = {};
    const CtlList::Hover old = list->m_hover;
    if (next.row == old.row && next.column == old.column)
        return;
    // The new cell is stored before the parent is called, so an event raised from within a
    // notification compares against it and does not repeat this change.
    list->m_hover = next;
    const FrameId id = list->m_frame;
    NotifyHover(list, CTL_LIST_NOTIFY_HOVER_LEAVE, old, point);
    if (FrameIsValid(id))
        NotifyHover(list, CTL_LIST_NOTIFY_HOVER_ENTER, next, point);
}

void OnDrag(CtlList* list, u32 msgId, const FrameDragEvent& drag) {
    const FramePoint point = {drag.x, drag.y};
    u32 row, column;
    // Away from any row the record has no row, a zero param and the plain list point as its cell
    // point.
    CtlListDrag record = {CTL_LIST_INDEX_NULL, 0, list->ToParent(point), point, &drag};
    if (list->HitTest(point, &row, &column)) {
        // Drags concern whole rows: the param and the cell point come from the first cell,
        // whichever column was hit.
        const CtlList::Cell& first = *list->m_rowArray[row][0];
        record.row = row;
        record.param = first.param;
        record.cellPoint = CtlPointMinus(point, first.origin);
    }
    u32 code;
    switch (msgId) {
    case FRAME_MSG_DRAG_END: code = CTL_LIST_NOTIFY_DRAG_END; break;
    case FRAME_MSG_DRAG_MOVE: code = CTL_LIST_NOTIFY_DRAG_MOVE; break;
    case FRAME_MSG_DROP: code = CTL_LIST_NOTIFY_DROP; break;
    default: code = CTL_LIST_NOTIFY_DRAG_OVER; break;
    }
    FrameNotifyParent(list->m_frame, code, 0, &record);
}

void OnWheel(CtlList* list, float delta) {
    // Wheel movement gathers in m_wheel, and nothing scrolls until it makes up a step.
    const float steps = CtlStepAdd(&list->m_wheel, delta);
    if (steps == 0)
        return;
    // Only the sign of the steps counts, so one call moves one row. Positive steps go toward row
    // 0, or away from it when the origin is at the bottom. The 64-bit sum lets row 0 minus 1 reach
    // Scroll as -1 and not as a huge index.
    const i64 toStart = list->Styled(CTL_LIST_STYLE_ORIGIN_BOTTOM) ? 1 : -1;
    list->Scroll((i64)list->m_firstRow + (steps > 0 ? toStart : -toStart));
}

// Paging back moves a row further than paging forward, as the game always did.
void OnBarNotify(CtlList* list, const FrameMsgNotify& notify) {
    const bool bottom = list->Styled(CTL_LIST_STYLE_ORIGIN_BOTTOM);
    // With the origin at the bottom the bar runs against the row order, so each direction is
    // mirrored.
    const i64 d = bottom ? -1 : 1;
    const i64 pos = list->m_firstRow;
    switch (notify.code) {
    case CTL_SCROLL_NOTIFY_STEP_FORWARD: list->Scroll(pos + d); break;
    case CTL_SCROLL_NOTIFY_STEP_BACK: list->Scroll(pos - d); break;
    case CTL_SCROLL_NOTIFY_PAGE_FORWARD: list->Scroll(pos + d * ((i64)VisibleRows(list) - 1)); break;
    case CTL_SCROLL_NOTIFY_PAGE_BACK: list->Scroll(pos - d * ((i64)VisibleRows(list) + 1)); break;
    case CTL_SCROLL_NOTIFY_POSITION:
        // The bar then measures from the other end: with 100 rows and 10 visible, position 0 gives
        // first row 90 and position 90 gives row 0. No header needs to be taken off, as creation
        // does not allow one with this style.
        if (bottom)
            list->Scroll((i64)list->Count() - VisibleRows(list) - notify.notifyParam);
        else
            list->Scroll(notify.notifyParam);
        break;
    default: break;
    }
}

void Activate(CtlList* list, u32 code, const CtlListActivate* msg) {
    ASSERTMSG(msg, "msg");
    // A null row means the current selection; if that is null too, the test below ends the call
    // without a notification.
    const u32 row = msg->row == CTL_LIST_INDEX_NULL ? list->m_selection : msg->row;
    if (!list->IsItem(row))
        return;
    CtlListActivate record = {row, msg->reserved, list->ToParent(msg->point)};
    FrameNotifyParent(list->m_frame, code, 0, &record);
}

// --- creation ---
void AddColumns(CtlList* list, const CtlListCreateParam* create) {
    if (!create) {
        // Without creation parameters the list has one column over the full width.
        list->m_widths.push_back(1.0f);
        return;
    }
    ASSERTMSG(create->columns, "create->columns");
    ASSERTMSG(list->m_widths.empty(), "!m_widths.Count()");
    float remaining = 1.0f;
    // Widths are fractions of the whole, and the last column takes what is left, so its entry in
    // columnWidths is not read. Three columns with 0.25 and 0.5 give the last one 0.25.
    for (u32 i = 0; i + 1 < create->columns; ++i) {
        const float width = create->columnWidths[i];
        ASSERTMSG(width > -FLT_EPSILON, "colWidth > -FLT_EPSILON");
        ASSERTMSG(width <= remaining, "colWidth <= remainingWidth");
        list->m_widths.push_back(width);
        remaining -= width;
    }
    list->m_widths.push_back(remaining);
}

void AddHeader(CtlList* list, const CtlListCreateParam* create) {
    ASSERTMSG(create, "create");
    ASSERTMSG(create->headerItems, "create->headerItems");
    // The caller's items are copied because the index and style are changed below; headerItems
    // must hold one entry per column.
    std::vector<CtlListItemMsg> items(create->headerItems, create->headerItems + list->m_widths.size());
    for (CtlListItemMsg& item : items) {
        item.fieldMask |= CtlListItem::FIELD_INDEX;
        item.index = CTL_LIST_INDEX_HEADER;
        if (item.fieldMask & CtlListItem::FIELD_STYLE) {
            item.style |= CTL_LIST_CELL_DISABLED;
        } else {
            // Without the style flag the field may hold anything, so it is overwritten here, where
            // the branch above adds to a style the caller did set.
            item.style = CTL_LIST_CELL_DISABLED;
            item.fieldMask |= CtlListItem::FIELD_STYLE;
        }
    }
    Insert(list, items.data());
}

void ListOnCreate(const FrameMsgHdr* hdr, const FrameMsgCreate& create) {
    ASSERTMSG(!(hdr->styles & CTL_LIST_STYLE_HEADER) || !(hdr->styles & CTL_LIST_STYLE_ORIGIN_BOTTOM),
              "!(FrameTestStyles(m_frame, CTL_LIST_STYLE_HEADER) && FrameTestStyles(m_frame, "
              "CTL_LIST_STYLE_ORIGIN_BOTTOM))");
    CtlList* list = (hdr->styles & CTL_LIST_STYLE_OWNER_DRAW) ? new CtlListOwnerDraw : new CtlList;
    // The object is attached and given its frame id before any column or row is added, since
    // Insert and its notifications depend on both.
    CtlObjAttach(hdr, list);
    const FrameId id = hdr->frameId;
    list->m_frame = id;
    CtlStepInit(&list->m_wheel, CTL_WHEEL_STEP, CTL_STEP_RESET_ON_REVERSAL);
    FrameSetMouseFlags(id, ALL_POINTER_INPUT, 0);
    FrameRegisterMessage(id, FRAME_MSG_LANGUAGE);
    // The scroll bar is the child with id 0, which is what the child notification case in
    // CtlListProc looks for.
    FrameCreate(id, 0, 0, &CtlScrollProc, nullptr, nullptr);
    const u32 edge = (hdr->styles & CTL_LIST_STYLE_SCROLL_LEFT) ? FRAME_LAYOUT_LEFT : FRAME_LAYOUT_RIGHT;
    FrameAddLayoutItem(id, 0, FRAME_LAYOUT_CONTAINER | edge, -1);
    const auto* param = (const CtlListCreateParam*)create.createParam;
    // Columns come before the header, because the header row gets one cell per entry in m_widths.
    AddColumns(list, param);
    if (hdr->styles & CTL_LIST_STYLE_HEADER)
        AddHeader(list, param);
    list->SendScrollRange();
    list->ComputePageRows();
}

void ListOnDestroy(const FrameMsgHdr* hdr) {
    CtlList* list = CtlObjGet<CtlList>(hdr);
    // The parent hears of each row that has cells while the object is still attached, so it can
    // still query the list; only then is the object detached and deleted.
    for (u32 row = 0; row < list->Count(); ++row) {
        if (!list->m_rowArray[row].empty())
            FrameNotifyParent(hdr->frameId, CTL_LIST_NOTIFY_FREEING, row, nullptr);
    }
    delete CtlObjDetach<CtlList>(hdr);
}

// The list's own messages; false for one it does not know.
bool ListOnPrivate(const FrameMsgHdr* hdr, const void* msg, void* out, int* result) {
    CtlList* list = ListOf(hdr);
    *result = 0;
    switch (hdr->msgId) {
    case CTL_LIST_MSG_INSERT: Insert(list, (const CtlListItemMsg*)msg); return true;
    case CTL_LIST_MSG_CLEAR: Clear(list); return true;
    case CTL_LIST_MSG_REMOVE: Remove(list, CtlMsgValue(msg)); return true;
    case CTL_LIST_MSG_INVALIDATE:
        ASSERTMSG(msg, "msg");
        list->Invalidate(*(const CtlListCellIndex*)msg);
        return true;
    case CTL_LIST_MSG_FIND: list->Find((CtlListItemMsg*)out); return true;
    case CTL_LIST_MSG_HIT_TEST: {
        auto* test = (CtlListHitTest*)out;
        ASSERTMSG(test, "msg");
        if (!list->HitTest(test->point, &test->row, &test->column))
            test->row = test->column = CTL_LIST_INDEX_NULL;
        return true;
    }
    case CTL_LIST_MSG_GET_ITEM: list->GetItem((CtlListItemMsg*)out); return true;
    case CTL_LIST_MSG_GET_COUNT: ASSERTMSG(out, "out"); *(u32*)out = list->Count(); return true;
    case CTL_LIST_MSG_GET_FIRST_ROW: ASSERTMSG(out, "out"); *(u32*)out = list->m_firstRow; return true;
    case CTL_LIST_MSG_GET_SELECTION: ASSERTMSG(out, "out"); *(u32*)out = list->m_selection; return true;
    case CTL_LIST_MSG_ACTIVATE: Activate(list, CTL_LIST_NOTIFY_ACTIVATE, (const CtlListActivate*)msg); return true;
    case CTL_LIST_MSG_MOVE:
        ASSERTMSG(msg, "msg");
        *result = Move(list, *(const CtlListMove*)msg);
        return true;
    case CTL_LIST_MSG_ACTIVATE_THIRD:
        Activate(list, CTL_LIST_NOTIFY_ACTIVATE_THIRD, (const CtlListActivate*)msg);
        return true;
    case CTL_LIST_MSG_SET_IMAGE_LIST:
        HandleCloseSafe(list->m_imageList);
        // The list keeps its own duplicate, so the caller still owns the handle it passed. A null
        // message leaves the list without images.
        list->m_imageList = msg ? HandleDuplicate((HFrameImageList)msg) : nullptr;
        list->Redraw();
        return true;
    case CTL_LIST_MSG_SET_ITEM: ASSERTMSG(msg, "msg"); list->SetItem(*(const CtlListItemMsg*)msg); return true;
    case CTL_LIST_MSG_SCROLL_TO:
        ASSERTMSG(CtlMsgValue(msg) < list->Count(), "index < m_rowArray.Count()");
        list->Scroll(CtlMsgValue(msg));
        return true;
    case CTL_LIST_MSG_SUBCLASS_SCROLL:
        ASSERTMSG(list->ScrollBar(), "scroll");
        FrameSubclass(list->ScrollBar(), (FrameProc)msg, 0);
        return true;
    case CTL_LIST_MSG_SELECT: {
        const u32 row = CtlMsgValue(msg);
        ASSERTMSG(row == CTL_LIST_INDEX_NULL || row < list->Count(),
                  "index == (unsigned)-1 || index < m_rowArray.Count()");
        // A selection set by message is not reported back to the parent, unlike one made by key or
        // press.
        Select(list, row, false);
        return true;
    }
    // The three text messages draw alike here; they differ only for a procedure that handles them
    // before this one.
    case CTL_LIST_MSG_DRAW_TEXT:
    case CTL_LIST_MSG_DRAW_TEXT_DISABLED:
    case CTL_LIST_MSG_DRAW_TEXT_SELECTED:
        FrameContentAddTextRecord(hdr->frameId, (const FrameMsgText*)msg);
        return true;
    default:
        return false;
    }
}

}  // namespace

int CtlListProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE:
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefProc;
        return 0;
    case FRAME_MSG_CLASS_INIT:
    // Class messages concern no single list, so they are answered before any object is looked up.
    case FRAME_MSG_CLASS_TERM:
        return FrameDefProc(hdr, msg, out);
    case FRAME_MSG_CREATE:
        ListOnCreate(hdr, *(const FrameMsgCreate*)msg);
        return FrameDefProc(hdr, msg, out);
    case FRAME_MSG_DESTROY:
        ListOnDestroy(hdr);
        return FrameDefProc(hdr, msg, out);
    default:
        break;
    }
    CtlList* list = CtlObjFind<CtlList>(hdr);
    // Messages can arrive before the object is attached or after it is gone; those get default
    // handling.
    if (!list)
        return FrameDefProc(hdr, msg, out);
    const FrameId id = hdr->frameId;
    if (hdr->msgId >= FRAME_MSG_EX) {
        int result;
        if (!ListOnPrivate(hdr, msg, out, &result))
            return FrameDefProc(hdr, msg, out);
        // The default procedure also sees messages the list handled, but its result is dropped in
        // favour of the list's own.
        if (FrameIsValid(id))
            FrameDefProc(hdr, msg, out);
        return result;
    }
    switch (hdr->msgId) {
    case FRAME_MSG_CREATED: {
        const CtlListMetrics metrics = list->Metrics();
        if (metrics.scrollProc)
            FrameSubclass(list->ScrollBar(), metrics.scrollProc, 0);
        break;
    }
    case FRAME_MSG_DRAW: list->OnDraw(*(const FrameMsgDraw*)msg); break;
    case FRAME_MSG_KEY_ACTION: OnKey(list, ((const FrameMsgKey*)msg)->key); break;
    case FRAME_MSG_MOUSE_DOWN: OnMouseDown(list, *(const FrameMouseEvent*)msg); break;
    case FRAME_MSG_MOUSE_HOVER:
        // A zero value means the pointer left. The leave notification then carries a point worked
        // out from 0, 0, not the last pointer position.
        if (!CtlMsgValue(msg))
            UpdateHover(list, false, {0, 0});
        break;
    case FRAME_MSG_DRAG_END:
    case FRAME_MSG_DRAG_MOVE:
    case FRAME_MSG_DROP:
    case FRAME_MSG_DRAG_OVER: OnDrag(list, hdr->msgId, *(const FrameDragEvent*)msg); break;
    case FRAME_MSG_MOUSE_MOVE: {
        const auto& mouse = *(const FrameMouseEvent*)msg;
        // Hover stands still while a button is held, so a drag does not send enter and leave
        // notifications.
        if (!mouse.buttonState)
            UpdateHover(list, true, {mouse.x, mouse.y});
        break;
    }
    case FRAME_MSG_MOUSE_UP: OnMouseUp(list, *(const FrameMouseEvent*)msg); break;
    case FRAME_MSG_WHEEL: OnWheel(list, ((const FrameMouseEvent*)msg)->wheelDelta); break;
    case FRAME_MSG_CHILD_NOTIFY: {
        const auto& notify = *(const FrameMsgNotify*)msg;
        if (notify.controlId == 0 && notify.frameId == list->ScrollBar())
            OnBarNotify(list, notify);
        break;
    }
    case FRAME_MSG_PLACE: {
        const auto& place = *(const FrameMsgPlace*)msg;
        list->OnPlace({place.clientWidth, place.clientHeight});
        break;
    }
    case FRAME_MSG_MEASURE: {
        // The default measure runs first and OnMeasure works after it. Returning here keeps the
        // default from running a second time at the end.
        const int result = FrameDefProc(hdr, msg, out);
        if (FrameIsValid(id))
            list->OnMeasure(*(const FrameMsgMeasure*)msg);
        return result;
    }
    case FRAME_MSG_TEXT_STYLE:
        list->InvalidateAll();
        FrameInvalidateLayout(id);
        list->Redraw();
        break;
    case FRAME_MSG_DECODED_TEXT: list->OnDecoded(*(const FrameMsgDecodedText*)msg); break;
    case FRAME_MSG_LANGUAGE: list->OnLanguage(); break;
    default: break;
    }
    // Any handler above may have led to the frame's destruction, so the default procedure runs
    // only for a frame that still exists.
    if (!FrameIsValid(id))
        return 0;
    return FrameDefProc(hdr, msg, out);
}
