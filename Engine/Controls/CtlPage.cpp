// The page control: page frames with a row of tab buttons along the top, one
// page shown at a time; and the drag model, a frame that shows one model.
#include "Engine/Controls/CtlPage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "CtlObj.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Frame/Frame.h"

namespace {

constexpr u32 PAGE_STYLES = FRAME_STYLE_RESIZE_PARENT;
constexpr u32 TAB_STYLES = (u32)CTL_BTN_STYLE_CLICK_ON_PRESS | (u32)FRAME_STYLE_RELAYOUT_PARENT;
constexpr i32 LAYER_BACK = -1;
constexpr i32 LAYER_FRONT = 1;
constexpr float PAGE_UNLIMITED = std::numeric_limits<float>::infinity();

struct CtlPage {
    FrameId frameId;
    u32 current;  // page code, or CTL_PAGE_NONE
};

bool IsBtnCode(u32 code) {
    return (i32)code < 0;
}

u32 BtnCode(u32 pageCode) {
    return ~pageCode;
}

CtlPage* PageOf(const FrameMsgHdr* hdr) {
    return CtlObjGet<CtlPage>(hdr);
}

// Tab buttons and pages among the children, in child order.
template <class F>
void ForEachChild(FrameId frameId, bool buttons, F call) {
    for (FrameId child = FrameEnumChild(frameId, FRAME_ENUM_FIRST_CHILD, 0); child;) {
        const FrameId next = FrameEnumChild(frameId, FRAME_ENUM_NEXT_CHILD, child);
        if (IsBtnCode(FrameGetChildCode(child)) == buttons)
            call(child);
        child = next;
    }
}

u32 CountTabs(FrameId frameId) {
    u32 count = 0;
    ForEachChild(frameId, true, [&](FrameId) { ++count; });
    return count;
}

bool IsSinglePage(FrameId frameId) {
    return FrameTestStyles(frameId, CTL_PAGE_STYLE_SINGLE) && CountTabs(frameId) <= 1;
}

CtlPageLook PageLookOf(FrameId frameId, bool singlePage) {
    CtlPageLook look = {};
    FrameSendMessage(frameId, CTL_PAGE_MSG_GET_LOOK, (const void*)(unsigned_ptr)(singlePage ? 1 : 0), &look);
    return look;
}

// A look procedure sits in a class slot of its own, whose index the frame
// keeps in its user data (0: none, as the base class is never a look).
void SetLookProc(FrameId frameId, FrameProc proc) {
    const u32 slot = (u32)FrameGetUserData(frameId);
    if (slot) {
        FrameSetClass(frameId, slot, proc, 0);
    } else if (proc) {
        FrameSetUserData(frameId, FrameSubclass(frameId, proc, 0));
    }
}

FrameId PageFrame(FrameId frameId, u32 pageCode) {
    ASSERTMSG(!IsBtnCode(pageCode), "!IsBtnCode(pageCode)");
    return FrameGetChild(frameId, pageCode);
}

void PageRelayout(FrameId frameId) {
    FrameInvalidate(frameId);
    FrameInvalidateLayout(frameId);
    if (FrameTestStyles(frameId, CTL_PAGE_STYLE_FIT_HEIGHT | CTL_PAGE_STYLE_FIT_WIDTH))
        FrameUpdateLayout(frameId);
}

void ShowPage(CtlPage* page, u32 code, bool notify) {
    ASSERTMSG(!IsBtnCode(code), "!IsBtnCode(code)");
    if (code == page->current)
        return;
    const FrameId frameId = page->frameId;
    const FrameId shown = FrameGetChild(frameId, code);
    ASSERTMSG(shown, "itemFrame");
    if (page->current != CTL_PAGE_NONE) {
        if (const FrameId old = FrameGetChild(frameId, page->current))
            FrameShow(old, false);
        if (const FrameId oldTab = FrameGetChild(frameId, BtnCode(page->current))) {
            CtlSendValue86(oldTab, 0);
            FrameSetLayer(oldTab, LAYER_BACK);
        }
    }
    FrameShow(shown, true);
    if (const FrameId tab = FrameGetChild(frameId, BtnCode(code))) {
        CtlSendValue86(tab, 1);
        FrameSetLayer(tab, LAYER_FRONT);
    }
    PageRelayout(frameId);
    page->current = code;
    FrameActivate(shown);
    if (notify)
        FrameNotifyParent(frameId, CTL_PAGE_NOTIFY_SWITCHED, code, nullptr);
}

// Sits on every tab: a tab's width is measured only when the control places
// its row, so a text that arrives or changes later places the row again.
int TabTextProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const int result = FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_DECODED_TEXT:
        case FRAME_MSG_TEXT_STYLE:
        case CTL_BTN_MSG_SET_LITERAL:
            if (FrameIsValid(hdr->frameId))
                FrameInvalidateLayout(FrameGetParent(hdr->frameId));
            break;
        default:
            break;
    }
    return result;
}

FrameId AddPage(CtlPage* page, const CtlPageItem& item) {
    ASSERTMSG(!IsBtnCode(item.code), "!IsBtnCode(item.code)");
    const FrameId frameId = page->frameId;
    const FrameId pageFrame =
        FrameCreate(frameId, item.pageStyles | PAGE_STYLES, item.code, item.pageProc, item.pageCreateParam, nullptr);
    FrameShow(pageFrame, false);
    const FrameId tab = FrameCreate(frameId, TAB_STYLES, BtnCode(item.code), &CtlBtnProc,
                                    (void*)item.buttonCreateParam, nullptr);
    FrameSetLayer(tab, LAYER_BACK);
    FrameSubclass(tab, &TabTextProc, 0);

    const CtlPageLook look = PageLookOf(frameId, IsSinglePage(frameId));
    SetLookProc(tab, look.buttonProc);
    SetLookProc(pageFrame, look.pageProc);

    const u32 tabs = CountTabs(frameId);
    const bool single = FrameTestStyles(frameId, CTL_PAGE_STYLE_SINGLE) != 0;
    if (tabs == 1) {
        ShowPage(page, item.code, false);
        if (single)
            FrameShow(tab, false);
    } else if (single && tabs == 2) {
        // Leaving the single-page look: every page and tab takes the other one.
        const CtlPageLook multi = PageLookOf(frameId, false);
        ForEachChild(frameId, true, [&](FrameId button) {
            SetLookProc(button, multi.buttonProc);
            FrameShow(button, true);
        });
        ForEachChild(frameId, false, [&](FrameId other) { SetLookProc(other, multi.pageProc); });
    }
    FrameInvalidate(frameId);
    FrameInvalidateLayout(frameId);
    return pageFrame;
}

// The widest a tab may be so that the row fits: lower the cap to the widest
// tab below it until the row fits, or until an equal share of the room is
// above every tab still below the cap.
float TabCap(FrameId frameId, const CtlPageLook& look, float width) {
    const float available = std::max(width - look.tabLeft, 0.0f);
    float cap = PAGE_UNLIMITED;
    for (;;) {
        float sum = 0;
        float below = 0;
        bool anyBelow = false;
        u32 count = 0;
        ForEachChild(frameId, true, [&](FrameId tab) {
            if (!FrameIsShown(tab))
                return;
            const float w = std::min(FrameMeasureUnbounded(tab).x, cap);
            sum += look.tabSpacing + w;
            if (w < cap) {
                below = anyBelow ? std::max(below, w) : w;
                anyBelow = true;
            }
            ++count;
        });
        if (sum <= available || !count)
            return cap;
        // Every tab at the cap already: only the equal share is left.
        if (!anyBelow || available / (float)count > below)
            return available / (float)count;
        cap = below;
    }
}

void Place(FrameId frameId, const FrameMsgPlace& place) {
    const float width = place.clientWidth;
    const float height = place.clientHeight;
    const bool single = IsSinglePage(frameId);
    const CtlPageLook look = PageLookOf(frameId, single);
    if (single) {
        ForEachChild(frameId, false, [&](FrameId page) { FramePlace(page, {0, 0}, {width, height}); });
        return;
    }
    const bool wrap = FrameTestStyles(frameId, CTL_PAGE_STYLE_WRAP_TABS) != 0;
    const float cap = wrap ? PAGE_UNLIMITED : TabCap(frameId, look, width);
    float x = look.tabLeft;
    float y = height - look.tabHeight;
    ForEachChild(frameId, true, [&](FrameId tab) {
        if (!FrameIsShown(tab))
            return;
        const float w = std::max(std::min(FrameMeasureUnbounded(tab).x, cap), look.minTabWidth);
        // A tab too wide for a row of its own stays where the row starts.
        if (wrap && x > look.tabLeft && x + w > width - look.tabSpacing) {
            x = look.tabLeft;
            y -= look.tabHeight;
        }
        FramePlace(tab, {x, y}, {w, look.tabHeight});
        x += w + look.tabSpacing;
    });
    const float pageHeight = std::max(y - look.pageGap, 0.0f);
    ForEachChild(frameId, false, [&](FrameId page) {
        FramePlace(page, {0, 0}, {width, pageHeight});
        if (wrap)
            FrameUpdateLayout(page);
    });
}

void Measure(const CtlPage* page, const FrameMsgMeasure& measure) {
    const FrameId frameId = page->frameId;
    const FramePoint limit = {measure.maxWidth, measure.maxHeight};
    FramePoint size = {0, 0};
    ForEachChild(frameId, false, [&](FrameId child) {
        const FramePoint wanted = FrameMeasure(child, limit);
        size.x = std::max(size.x, wanted.x);
        size.y = std::max(size.y, wanted.y);
    });
    const FrameId current =
        page->current != CTL_PAGE_NONE ? FrameGetChild(frameId, page->current) : 0;
    if (current && FrameTestStyles(frameId, CTL_PAGE_STYLE_FIT_HEIGHT | CTL_PAGE_STYLE_FIT_WIDTH)) {
        const FramePoint wanted = FrameMeasure(current, limit);
        if (FrameTestStyles(frameId, CTL_PAGE_STYLE_FIT_HEIGHT))
            size.y = wanted.y;
        if (FrameTestStyles(frameId, CTL_PAGE_STYLE_FIT_WIDTH))
            size.x = wanted.x;
    }
    const bool single = IsSinglePage(frameId);
    const CtlPageLook look = PageLookOf(frameId, single);
    if (FrameTestStyles(frameId, CTL_PAGE_STYLE_WRAP_TABS) && look.tabHeight > 0) {
        float lowest = PAGE_UNLIMITED;
        float highest = -PAGE_UNLIMITED;
        ForEachChild(frameId, true, [&](FrameId tab) {
            if (!FrameIsShown(tab))
                return;
            FramePoint pos;
            FrameGetPlacement(tab, &pos, nullptr, nullptr, nullptr);
            lowest = std::min(lowest, pos.y);
            highest = std::max(highest, pos.y);
        });
        if (lowest <= highest)
            size.y += std::round((highest - lowest) / look.tabHeight) * look.tabHeight;
    }
    if (!single)
        size.y += look.tabHeight;
    if (measure.out)
        *measure.out = size;
}

void PageOnChildNotify(CtlPage* page, const FrameMsgNotify& notify) {
    if (!IsBtnCode(notify.controlId)) {
        CtlPageNotify record = {notify.controlId, notify.code, notify.notifyParam};
        FrameNotifyParent(page->frameId, CTL_PAGE_NOTIFY_PAGE, notify.controlId, &record);
    } else if (notify.code == CTL_BTN_NOTIFY_ACTIVATED) {
        ShowPage(page, ~notify.controlId, true);
    }
}

// The control's own messages; false for one it does not know.
bool PageOnPrivate(const FrameMsgHdr* hdr, const void* msg, void* out) {
    CtlPage* page = PageOf(hdr);
    const FrameId frameId = hdr->frameId;
    const u32 value = CtlMsgValue(msg);
    switch (hdr->msgId) {
        case CTL_PAGE_MSG_ADD_PAGE: {
            ASSERTMSG(msg, "item");
            const FrameId pageFrame = AddPage(page, *(const CtlPageItem*)msg);
            if (out)
                *(FrameId*)out = pageFrame;
            return true;
        }
        case CTL_PAGE_MSG_DISABLE:
        case CTL_PAGE_MSG_ENABLE: {
            ASSERTMSG(!IsBtnCode(value), "!IsBtnCode(pageCode)");
            const FrameId tab = FrameGetChild(frameId, BtnCode(value));
            ASSERTMSG(tab, "btnFrame");
            FrameEnable(tab, hdr->msgId == CTL_PAGE_MSG_ENABLE);
            return true;
        }
        case CTL_PAGE_MSG_GET_CURRENT:
            ASSERTMSG(out, "code");
            *(u32*)out = page->current;
            return true;
        case CTL_PAGE_MSG_GET_PAGE_FRAME:
            ASSERTMSG(out, "itemFrame");
            *(FrameId*)out = PageFrame(frameId, value);
            return true;
        case CTL_PAGE_MSG_GET_PAGE_CODE:
            ASSERTMSG(IsBtnCode(value), "IsBtnCode(btnCode)");
            ASSERTMSG(out, "pageCode");
            *(u32*)out = ~value;
            return true;
        case CTL_PAGE_MSG_IS_ENABLED: {
            ASSERTMSG(!IsBtnCode(value), "!IsBtnCode(pageCode)");
            const FrameId tab = FrameGetChild(frameId, BtnCode(value));
            ASSERTMSG(tab, "btnFrame");
            ASSERTMSG(out, "isEnabled");
            *(u32*)out = FrameIsEnabled(tab) ? 1 : 0;
            return true;
        }
        case CTL_PAGE_MSG_SHOW:
            ShowPage(page, value, false);
            return true;
        case CTL_PAGE_MSG_GET_LOOK:
            ASSERTMSG(out, "look");
            *(CtlPageLook*)out = {nullptr, nullptr, 0.0f, 1.0f, 0.0f, 20.0f, 0.0f};
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------------------
// The drag model
// ---------------------------------------------------------------------------
struct CtlDragModel {
    HGrModel model;
};

void SetDragModel(FrameId frameId, CtlDragModel* drag, HGrModel model) {
    HandleCloseSafe(drag->model);
    drag->model = model ? HandleDuplicate(model) : nullptr;
    FrameInvalidate(frameId);
}

}  // namespace

int CtlPageProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            CtlPage* page = CtlObjAttach(hdr, new CtlPage);
            page->frameId = hdr->frameId;
            page->current = CTL_PAGE_NONE;
            break;
        }
        case FRAME_MSG_DESTROY:
            delete CtlObjDetach<CtlPage>(hdr);
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            // Pages and tabs go before the control's instance does.
            if (CtlPage* page = CtlObjFind<CtlPage>(hdr))
                PageOnChildNotify(page, *(const FrameMsgNotify*)msg);
            break;
        case FRAME_MSG_PLACE:
            Place(hdr->frameId, *(const FrameMsgPlace*)msg);
            break;
        case FRAME_MSG_MEASURE: {
            const int result = FrameDefProc(hdr, msg, out);
            Measure(PageOf(hdr), *(const FrameMsgMeasure*)msg);
            return result;
        }
        default:
            if (hdr->msgId >= FRAME_MSG_EX && PageOnPrivate(hdr, msg, out))
                return 0;
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

FrameId CtlPageAddPage(FrameId frameId, const CtlPageItem* item) {
    ASSERTMSG(frameId, "frameId");
    FrameId pageFrame = 0;
    FrameSendMessage(frameId, CTL_PAGE_MSG_ADD_PAGE, item, &pageFrame);
    return pageFrame;
}

FrameId CtlPageGetPageFrame(FrameId frameId, u32 pageCode) {
    return CtlQueryValue<CTL_PAGE_MSG_GET_PAGE_FRAME>(frameId, pageCode);
}

u32 CtlPageGetPageCode(FrameId frameId, u32 btnCode) {
    return CtlQueryValue<CTL_PAGE_MSG_GET_PAGE_CODE>(frameId, btnCode);
}

bool CtlPageIsPageEnabled(FrameId frameId, u32 pageCode) {
    return CtlQueryValue<CTL_PAGE_MSG_IS_ENABLED>(frameId, pageCode) != 0;
}

int CtlDragModelProc(const FrameMsgHdr* hdr, const void* msg, void*) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: {
            CtlDragModel* drag = CtlObjAttach(hdr, new CtlDragModel{});
            FrameSetMouseFlags(hdr->frameId, 0, ~0u);
            SetDragModel(hdr->frameId, drag, (HGrModel)((const FrameMsgCreate*)msg)->createParam);
            break;
        }
        case FRAME_MSG_DESTROY: {
            CtlDragModel* drag = CtlObjDetach<CtlDragModel>(hdr);
            HandleCloseSafe(drag->model);
            delete drag;
            break;
        }
        case FRAME_MSG_DRAW: {
            const CtlDragModel* drag = CtlObjGet<CtlDragModel>(hdr);
            if ((((const FrameMsgDraw*)msg)->layers & CTL_LAYER_MASK_BUTTON) && drag->model)
                FrameContentAddModels(hdr->frameId, 1, &drag->model, CTL_LAYER_BUTTON);
            break;
        }
        case CTL_DRAGMODEL_MSG_SET: {
            ASSERTMSG(hdr->param && *hdr->param, "prop");
            SetDragModel(hdr->frameId, CtlObjGet<CtlDragModel>(hdr), (HGrModel)msg);
            break;
        }
        default:
            break;
    }
    return 0;
}
