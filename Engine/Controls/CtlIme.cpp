// The input method's own windows, drawn by the game: the candidate window
// with one page of numbered candidates and its paging controls, and the
// reading window with the reading strings. Choosing and paging go back to
// the input method through the render window's commands and page keys.
#include <algorithm>

#include "Base/Os/OsInput.h"
#include "CtlEditInt.h"
#include "CtlElement.h"
#include "CtlObj.h"

namespace {

constexpr u32 ROWS = CTL_IMECAND_CHILD_ROW_TERM - CTL_IMECAND_CHILD_ROW_FIRST;
constexpr u32 BUTTON_STYLES = CTL_BTN_STYLE_NOBOX;
constexpr u32 ROW_STYLES = (u32)CTL_TEXTSEL_STYLE_LINE | FRAME_STYLE_RELAYOUT_PARENT | FRAME_STYLE_RESIZE_PARENT;
constexpr u32 PAGE_TEXT_STYLES = (u32)CTLTEXT_STYLE_SINGLELINE | CTLTEXT_STYLE_BOTTOM;
constexpr u32 BACKGROUND_COLOR = 0x80000000;
constexpr u32 HIGHLIGHT_COLOR = 0xC8C83232;
constexpr float READING_GAP = 3;   // between strings in a row
constexpr float READING_LEADING = 2;  // between lines in a column
constexpr u32 READING_MIN_LINES = 4;
constexpr u32 READING_STRINGS = 20;

// The default buttons: a CtlBtn with its arrow.
template <const wchar* TEXT>
int ArrowButtonProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlBtnProc;
        return 0;
    }
    const int result = FrameDefProc(hdr, msg, out);
    if (hdr->msgId == FRAME_MSG_CREATED)
        CtlBtnSetLiteral(hdr->frameId, TEXT);
    return result;
}

constexpr wchar NEXT_TEXT[] = u">";
constexpr wchar PREV_TEXT[] = u"<";

// The default row: a selectable text whose number is centred in its margin.
int CandidateRowProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->msgId == FRAME_MSG_CLASS_CREATE) {
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlTextSelectableProc;
        return 0;
    }
    if (hdr->msgId == CTL_TEXTSEL_MSG_DRAW_NUMBER) {
        FrameMsgText record = *(const FrameMsgText*)msg;
        record.layoutFlags |= FRAME_TEXT_CENTER;
        return FrameDefProc(hdr, &record, out);
    }
    return FrameDefProc(hdr, msg, out);
}

struct CandidateWindow {
    FrameId frameId = 0;
    u32 pageStart = 0;
    u32 highlight = CTL_IME_NONE;  // the row on the page
    bool vertical = false;
};

CandidateWindow* GetWindow(const FrameMsgHdr* hdr) {
    ASSERTMSG(hdr->param && *hdr->param, "ptr");
    return (CandidateWindow*)*hdr->param;
}

CtlImeCandLook ImeCandLookOf(FrameId frameId) {
    CtlImeCandLook look = {&ArrowButtonProc<NEXT_TEXT>, &ArrowButtonProc<PREV_TEXT>, &CandidateRowProc,
                           &CtlScrollProc, &CtlTextProc, 2.0f, 0.0f, 6.0f, 16.0f, 60.0f, 24.0f};
    FrameSendMessage(frameId, CTL_IMECAND_MSG_GET_LOOK, nullptr, &look);
    return look;
}

FrameId Child(const CandidateWindow* window, u32 code) {
    return FrameGetChild(window->frameId, code);
}

FrameId Row(const CandidateWindow* window, u32 row) {
    return Child(window, CTL_IMECAND_CHILD_ROW_FIRST + row);
}

void OnCreated(const FrameMsgHdr* hdr) {
    auto* window = CtlObjAttach(hdr, new CandidateWindow);
    const FrameId frameId = hdr->frameId;
    window->frameId = frameId;
    const CtlImeCandLook look = ImeCandLookOf(frameId);
    FrameCreate(frameId, BUTTON_STYLES, CTL_IMECAND_CHILD_NEXT, look.nextProc, nullptr, nullptr);
    FrameCreate(frameId, BUTTON_STYLES, CTL_IMECAND_CHILD_PREV, look.prevProc, nullptr, nullptr);
    for (u32 code = CTL_IMECAND_CHILD_ROW_FIRST; code < CTL_IMECAND_CHILD_ROW_TERM; ++code)
        FrameCreate(frameId, ROW_STYLES, code, look.candidateProc, nullptr, nullptr);
    FrameCreate(frameId, 0, CTL_IMECAND_CHILD_SCROLL, look.scrollProc, nullptr, nullptr);
    FrameCreate(frameId, PAGE_TEXT_STYLES, CTL_IMECAND_CHILD_PAGE_TEXT, look.pageTextProc, nullptr, nullptr);
}

void SetRows(const CandidateWindow* window, const CtlImeCandList& list, float numberWidth) {
    const wchar* string = list.strings;
    for (u32 r = 0; r < ROWS; ++r) {
        const FrameId row = Row(window, r);
        FrameShow(row, r < list.pageSize);
        if (r >= list.pageSize)
            continue;
        FrameEnable(row, r < list.curPageSize);
        CtlSendValue<CTL_TEXTSEL_MSG_SET_SELECTABLE>(row, list.selection != CTL_IME_NONE);
        const u32 label = list.firstLabel + r;
        CtlTextSelectableSetNumber(row, label == 10 ? 0 : (i32)label, numberWidth);
        if (r < list.curPageSize) {
            CtlSendData<CTL_TEXTSEL_MSG_SET_LITERAL>(row, string);
            string += StrLen(string) + 1;
        } else {
            CtlSendData<CTL_TEXTSEL_MSG_SET_LITERAL>(row, nullptr);
        }
    }
}

void SetPaging(const CandidateWindow* window, const CtlImeCandList& list) {
    const bool selection = list.selection != CTL_IME_NONE;
    const FrameId next = Child(window, CTL_IMECAND_CHILD_NEXT);
    const FrameId prev = Child(window, CTL_IMECAND_CHILD_PREV);
    const FrameId bar = Child(window, CTL_IMECAND_CHILD_SCROLL);
    const FrameId pageText = Child(window, CTL_IMECAND_CHILD_PAGE_TEXT);
    FrameShow(bar, selection && list.vertical);
    FrameShow(next, selection && !list.vertical);
    FrameShow(prev, selection && !list.vertical);
    if (selection && list.vertical) {
        const CtlScrollRange range = {0, list.count ? list.count - 1 : 0};
        CtlSendData94(bar, &range);
        CtlSendValue92(bar, list.pageSize);
        CtlSendValue93(bar, list.pageStart);
    } else if (selection) {
        FrameEnable(next, (u64)list.pageStart + list.curPageSize < list.count);
        FrameEnable(prev, list.pageStart != 0);
    }
    FrameShow(pageText, !list.vertical);
    if (list.vertical)
        return;
    wchar text[32];
    // A page of no rows still counts as one.
    const u32 pageSize = std::max(list.pageSize, 1u);
    if (selection)
        StrPrintf(text, arrsize(text), u"%u/%u", list.selection + 1, list.count);
    else
        StrPrintf(text, arrsize(text), u"%u/%u", list.pageStart / pageSize + 1,
                  (u32)(((u64)list.count + pageSize - 1) / pageSize));
    CtlTextSetLiteral(pageText, text);
}

void SetList(CandidateWindow* window, const CtlImeCandList* list) {
    ASSERTMSG(list, "param");
    ASSERTMSG(CTL_IMECAND_CHILD_ROW_FIRST + list->curPageSize <= CTL_IMECAND_CHILD_ROW_TERM,
              "(CHILD_CANDIDATE_FIRST + candidates.curPageSize) <= CHILD_CANDIDATE_TERM");
    ASSERTMSG(CTL_IMECAND_CHILD_ROW_FIRST + list->pageSize <= CTL_IMECAND_CHILD_ROW_TERM,
              "(CHILD_CANDIDATE_FIRST + candidates.pageSize) <= CHILD_CANDIDATE_TERM");
    const CtlImeCandLook look = ImeCandLookOf(window->frameId);
    const u32 old = window->highlight;
    // The old highlight goes before its row may stop being selectable.
    const bool onPage = list->selection != CTL_IME_NONE && list->selection >= list->pageStart &&
                        list->selection - list->pageStart < list->curPageSize;
    const u32 highlight = onPage ? list->selection - list->pageStart : CTL_IME_NONE;
    if (old != highlight && old != CTL_IME_NONE)
        CtlSendMsg<CTL_TEXTSEL_MSG_DESELECT>(Row(window, old));
    SetRows(window, *list, list->vertical ? look.numberWidthColumn : look.numberWidthRow);
    SetPaging(window, *list);
    if (old != highlight && highlight != CTL_IME_NONE)
        CtlSendMsg<CTL_TEXTSEL_MSG_SELECT>(Row(window, highlight));
    window->highlight = highlight;
    if ((list->vertical != 0) != window->vertical)
        FrameInvalidateLayout(window->frameId);
    window->pageStart = list->pageStart;
    window->vertical = list->vertical != 0;
}

void OnNotify(const CandidateWindow* window, const FrameMsgNotify& notify) {
    const u32 code = notify.controlId;
    if (code >= CTL_IMECAND_CHILD_ROW_FIRST && code < CTL_IMECAND_CHILD_ROW_TERM) {
        if (notify.code == CTL_TEXTSEL_NOTIFY_CHOSEN) {
            CtlImeCommand(CTL_IME_CMD_CHOOSE, 0, window->pageStart + code - CTL_IMECAND_CHILD_ROW_FIRST);
            CtlImeCommand(CTL_IME_CMD_CANDIDATES_CLOSED, 0, 0);
        }
        return;
    }
    if (code == CTL_IMECAND_CHILD_NEXT || code == CTL_IMECAND_CHILD_PREV) {
        if (notify.code == CTL_BTN_NOTIFY_ACTIVATED) {
            if (code == CTL_IMECAND_CHILD_NEXT)
                OsInputPressPageDown();
            else
                OsInputPressPageUp();
        }
        return;
    }
    if (code != CTL_IMECAND_CHILD_SCROLL)
        return;
    const FrameId bar = notify.frameId;
    const i64 start = window->pageStart;
    const i64 page = CtlQueryMsg87(bar);
    i64 pos;
    switch (notify.code) {
    case CTL_SCROLL_NOTIFY_STEP_FORWARD: pos = start + 1; break;
    case CTL_SCROLL_NOTIFY_STEP_BACK: pos = start - 1; break;
    case CTL_SCROLL_NOTIFY_PAGE_FORWARD: pos = start + page - 1; break;
    case CTL_SCROLL_NOTIFY_PAGE_BACK: pos = start - page + 1; break;
    case CTL_SCROLL_NOTIFY_POSITION: pos = notify.notifyParam; break;
    default: return;
    }
    CtlSendValue93(bar, (u32)std::clamp<i64>(pos, 0, 0xFFFFFFFF));
    CtlImeCommand(CTL_IME_CMD_PAGE, 0, CtlQueryMsg88(bar));
}

// The side children, shown, in their order from the right, with the room
// each leaves before the next.
struct Side {
    u32 code;
    float spacing;
};

void SideChildren(const CtlImeCandLook& look, Side sides[4]) {
    sides[0] = {CTL_IMECAND_CHILD_PAGE_TEXT, look.pageTextSpacing};
    sides[1] = {CTL_IMECAND_CHILD_NEXT, 0};
    sides[2] = {CTL_IMECAND_CHILD_PREV, look.prevSpacing};
    sides[3] = {CTL_IMECAND_CHILD_SCROLL, look.scrollSpacing};
}

void Place(const CandidateWindow* window, const FrameMsgPlace& place) {
    const FrameId frameId = window->frameId;
    const CtlImeCandLook look = ImeCandLookOf(frameId);
    Side sides[4];
    SideChildren(look, sides);
    const float height = place.clientHeight;
    float right = place.clientWidth;
    for (const Side& side : sides) {
        const FrameId child = Child(window, side.code);
        if (!FrameIsShown(child))
            continue;
        const float width = FrameMeasure(child, {0, height}).x;
        right -= width;
        FramePlace(child, {right, 0}, {width, height});
        right -= side.spacing;
    }
    float top = height;
    float left = 0;
    for (u32 r = 0; r < ROWS; ++r) {
        const FrameId row = Row(window, r);
        if (!FrameIsShown(row))
            continue;
        if (window->vertical) {
            const float rowHeight = FrameMeasure(row, {right, 0}).y;
            top -= rowHeight;
            FramePlace(row, {0, top}, {std::max(right, 0.0f), rowHeight});
        } else {
            const float width = FrameMeasure(row, {0, height}).x;
            FramePlace(row, {left, 0}, {width, height});
            left += width;
        }
    }
}

void Measure(const CandidateWindow* window, const FrameMsgMeasure& measure) {
    const FrameId frameId = window->frameId;
    const CtlImeCandLook look = ImeCandLookOf(frameId);
    FramePoint size = {window->vertical ? look.minWidthColumn : 0, 0};
    for (u32 r = 0; r < ROWS; ++r) {
        const FrameId row = Row(window, r);
        if (!FrameIsShown(row))
            continue;
        const FramePoint rowSize = FrameMeasure(row, {0, 0});
        if (window->vertical) {
            size.x = std::max(size.x, rowSize.x);
            size.y += rowSize.y;
        } else {
            size.x += rowSize.x;
            size.y = std::max(size.y, rowSize.y);
        }
    }
    Side sides[4];
    SideChildren(look, sides);
    for (const Side& side : sides) {
        const FrameId child = Child(window, side.code);
        if (FrameIsShown(child))
            size.x += side.spacing + FrameMeasure(child, {0, 0}).x;
    }
    *measure.out = size;
}

// --- the reading window ---
struct ReadingWindow {
    FrameId frameId = 0;
    bool horizontal = false;
    u32 count = 0;
    u32 highlight = CTL_IME_NONE;
    TGrowArray<wchar> strings[READING_STRINGS];
};

ReadingWindow* GetReading(const FrameMsgHdr* hdr) {
    ASSERTMSG(hdr->param && *hdr->param, "ptr");
    return (ReadingWindow*)*hdr->param;
}

void SetReading(ReadingWindow* window, const CtlImeReadingList* list) {
    ASSERTMSG(list, "param");
    window->horizontal = list->horizontal != 0;
    window->count = std::min(list->count, READING_STRINGS);
    window->highlight = list->highlight;
    const wchar* string = list->strings;
    for (u32 i = 0; i < window->count; ++i) {
        const u32 length = StrLen(string);
        window->strings[i].SetCount(0);
        window->strings[i].Append(string, length + 1);
        string += length + 1;
    }
    FrameInvalidate(window->frameId);
    FrameUpdateLayout(window->frameId);
}

FramePoint MeasureString(const ReadingWindow* window, u32 i, u32 layoutFlags) {
    const float unlimited[4] = {0, 0, 1e7f, 1e7f};
    return FrameMeasureText(window->frameId, window->strings[i].Ptr(), (u32)-1, unlimited, layoutFlags,
                            FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
}

void DrawReading(const ReadingWindow* window, const FrameMsgDraw& draw) {
    const bool text = (draw.layers & (1u << CTL_LAYER_TEXT)) != 0;
    const bool highlight = (draw.layers & (1u << CTL_LAYER_BUTTON)) != 0;
    if (!text && !highlight)
        return;
    const FrameId frameId = window->frameId;
    // The strings keep inside the insets, in the client.
    const float width = draw.clientRect[2] - draw.clientRect[0];
    const float height = draw.clientRect[3] - draw.clientRect[1];
    float x = 0;
    float top = height;
    for (u32 i = 0; i < window->count; ++i) {
        const wchar* string = window->strings[i].Ptr();
        if (window->horizontal) {
            const u32 flags = FRAME_TEXT_SINGLE_LINE | FRAME_TEXT_VCENTER;
            const float stringWidth = MeasureString(window, i, flags).x;
            const float rect[4] = {x, 0, x + stringWidth, height};
            if (text)
                FrameSendTextMessage(frameId, CTL_IMEREADING_MSG_DRAW_TEXT, string, (u32)-1, rect, flags, 0, 0,
                                     nullptr, nullptr);
            x += stringWidth + READING_GAP;
        } else {
            const float lineHeight = MeasureString(window, i, FRAME_TEXT_SINGLE_LINE).y;
            const float rect[4] = {0, top - lineHeight, width, top};
            if (highlight && i == window->highlight)
                FrameDrawElement(frameId, CTL_IMEREADING_ELEMENT_HIGHLIGHT, 0, {rect[0], rect[1], rect[2], rect[3]},
                                 CTL_LAYER_BUTTON, nullptr);
            if (text)
                FrameSendTextMessage(frameId, CTL_IMEREADING_MSG_DRAW_TEXT, string, (u32)-1, rect,
                                     FRAME_TEXT_SINGLE_LINE, 0, 0, nullptr, nullptr);
            top -= lineHeight + READING_LEADING;
        }
        if (!FrameIsValid(frameId))
            return;
    }
}

void MeasureReading(const ReadingWindow* window, const FrameMsgMeasure& measure) {
    const float fontHeight = FrameGetFontHeight(window->frameId);
    FramePoint size = {0, 0};
    if (window->horizontal) {
        size.y = fontHeight;
        for (u32 i = 0; i < window->count; ++i) {
            const FramePoint s = MeasureString(window, i, FRAME_TEXT_SINGLE_LINE);
            size.x += s.x;
            size.y = std::max(size.y, s.y);
        }
        if (window->count)
            size.x += READING_GAP * (float)(window->count - 1);
    } else {
        size.x = fontHeight;
        for (u32 i = 0; i < window->count; ++i) {
            const FramePoint s = MeasureString(window, i, FRAME_TEXT_SINGLE_LINE);
            size.x = std::max(size.x, s.x);
            size.y += s.y;
        }
        if (window->count < READING_MIN_LINES)
            size.y += fontHeight * (float)(READING_MIN_LINES - window->count);
        size.y += READING_LEADING * (float)(std::max(window->count, READING_MIN_LINES) - 1);
    }
    *measure.out = size;
}

}  // namespace

int CtlImeCandProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_CREATED:
        ASSERTMSG(!*hdr->param, "!*hdr.param");
        OnCreated(hdr);
        break;
    case FRAME_MSG_DESTROY:
        if (*hdr->param)
            delete CtlObjDetach<CandidateWindow>(hdr);
        break;
    case FRAME_MSG_DRAW: {
        const auto& draw = *(const FrameMsgDraw*)msg;
        if (draw.layers & 1) {
            const FrameMsgDrawElement quad = {0, 0, {0, 0, draw.width, draw.height}, 0, nullptr};
            CtlDrawFlatElement(hdr->frameId, quad, BACKGROUND_COLOR);
        }
        break;
    }
    case FRAME_MSG_CHILD_NOTIFY:
        OnNotify(GetWindow(hdr), *(const FrameMsgNotify*)msg);
        break;
    case FRAME_MSG_PLACE:
        if (*hdr->param)
            Place(GetWindow(hdr), *(const FrameMsgPlace*)msg);
        break;
    case FRAME_MSG_MEASURE: {
        const int result = FrameDefProc(hdr, msg, out);
        if (*hdr->param)
            Measure(GetWindow(hdr), *(const FrameMsgMeasure*)msg);
        return result;
    }
    case CTL_IMECAND_MSG_SET:
        SetList(GetWindow(hdr), (const CtlImeCandList*)msg);
        return 0;
    default:
        break;
    }
    return FrameDefProc(hdr, msg, out);
}

int CtlImeReadingProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
    case FRAME_MSG_CLASS_CREATE:
        *((const FrameMsgClassCreate*)msg)->baseProc = &CtlDefProc;
        return 0;
    case FRAME_MSG_CREATE:
        CtlObjAttach(hdr, new ReadingWindow)->frameId = hdr->frameId;
        break;
    case FRAME_MSG_DESTROY:
        delete CtlObjDetach<ReadingWindow>(hdr);
        break;
    case FRAME_MSG_DRAW_ELEMENT: {
        const auto& element = *(const FrameMsgDrawElement*)msg;
        if (element.element == CTL_IMEREADING_ELEMENT_BACKGROUND)
            CtlDrawFlatElement(hdr->frameId, element, BACKGROUND_COLOR);
        else if (element.element == CTL_IMEREADING_ELEMENT_HIGHLIGHT)
            CtlDrawFlatElement(hdr->frameId, element, HIGHLIGHT_COLOR);
        return 0;
    }
    case FRAME_MSG_DRAW:
        DrawReading(GetReading(hdr), *(const FrameMsgDraw*)msg);
        if (!FrameIsValid(hdr->frameId))
            return 0;
        break;
    case FRAME_MSG_GET_INSETS:
        ASSERTMSG(out, "clientBorder");
        *(FrameRect*)out = {3, 2, 3, 2};
        return 0;
    case FRAME_MSG_MEASURE: {
        const int result = FrameDefProc(hdr, msg, out);
        MeasureReading(GetReading(hdr), *(const FrameMsgMeasure*)msg);
        return result;
    }
    case FRAME_MSG_TEXT_STYLE:
        FrameInvalidate(hdr->frameId);
        FrameUpdateLayout(hdr->frameId);
        break;
    case CTL_IMEREADING_MSG_SET:
        SetReading(GetReading(hdr), (const CtlImeReadingList*)msg);
        return 0;
    case CTL_IMEREADING_MSG_DRAW_TEXT:
        FrameContentAddTextRecord(hdr->frameId, (const FrameMsgText*)msg);
        return 0;
    default:
        break;
    }
    return FrameDefProc(hdr, msg, out);
}
