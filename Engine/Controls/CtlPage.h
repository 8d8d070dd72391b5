// Pages with a row of tabs (CtlPage).
#pragma once

#include "Engine/Controls/CtlDef.h"

// ---------------------------------------------------------------------------
// CtlPage: pages with a row of tabs
// ---------------------------------------------------------------------------
// A page is a child whose child code is its page code (below 0x80000000); its
// tab is a CtlBtn child with the code ~pageCode. One page shows at a time.
enum : u32 {
    CTL_PAGE_STYLE_SINGLE = 0x2000,      // a lone page shows no tab and takes the whole control
    CTL_PAGE_STYLE_FIT_HEIGHT = 0x8000,  // measured as high as the current page
    CTL_PAGE_STYLE_FIT_WIDTH = 0x10000,  // measured as wide as the current page
    CTL_PAGE_STYLE_WRAP_TABS = 0x20000,  // tabs wrap into further rows
};

enum : u32 {
    CTL_PAGE_MSG_ADD_PAGE = 85,       // const CtlPageItem*, out FrameId of the page
    CTL_PAGE_MSG_DISABLE = 86,        // page code: its tab (CtlSendValue86)
    CTL_PAGE_MSG_ENABLE = 87,         // page code: its tab (CtlSendValue87)
    CTL_PAGE_MSG_GET_CURRENT = 88,    // out u32 (CtlQueryMsg88)
    CTL_PAGE_MSG_GET_PAGE_FRAME = 89, // page code, out FrameId
    CTL_PAGE_MSG_GET_PAGE_CODE = 90,  // tab code, out u32
    CTL_PAGE_MSG_IS_ENABLED = 91,     // page code, out u32
    CTL_PAGE_MSG_SHOW = 92,           // page code, no notification (CtlSendValue92)
    CTL_PAGE_MSG_GET_LOOK = 93,       // 1 in the single-page state, else 0; out CtlPageLook
    CTL_PAGE_NOTIFY_SWITCHED = FRAME_NOTIFY_EX,  // the player chose a page; param: its code
    CTL_PAGE_NOTIFY_PAGE = FRAME_NOTIFY_EX + 1,  // a page notified; data: const CtlPageNotify*
};

constexpr u32 CTL_PAGE_NONE = 0xFFFFFFFF;  // the current page before the first

struct CtlPageItem {
    const wchar* buttonCreateParam;  // the tab's coded text, as CtlBtn takes it
    u32 pageStyles;
    u32 code;
    FrameProc pageProc;
    void* pageCreateParam;
};

struct CtlPageNotify {
    u32 pageCode;
    u32 code;
    u32 param;
};

// What a skin answers to CTL_PAGE_MSG_GET_LOOK; the control's own answer is
// no look procedures, tabs 20 high from x 0 one unit apart, no gap, no
// minimum width.
struct CtlPageLook {
    FrameProc pageProc;    // subclasses every page, or null
    FrameProc buttonProc;  // subclasses every tab, or null
    float tabLeft;
    float tabSpacing;
    float pageGap;  // between the tabs and the pages
    float tabHeight;
    float minTabWidth;
};

int CtlPageProc(const FrameMsgHdr* hdr, const void* msg, void* out);
FrameId CtlPageAddPage(FrameId frameId, const CtlPageItem* item);
FrameId CtlPageGetPageFrame(FrameId frameId, u32 pageCode);
u32 CtlPageGetPageCode(FrameId frameId, u32 btnCode);
bool CtlPageIsPageEnabled(FrameId frameId, u32 pageCode);
