// The options dialog: a tab for each options page over the build line. The
// pages that grow past the window scroll; the dialog remembers the last page
// chosen in the game and where the player left the window.
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlProp.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlPage.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlText.h"
#include "Ov/Download/Download.h"
#include "Ov/Pref/Pref.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Dialog/UiDialog.h"

namespace {

// Builds the options window, lays out its two children and carries the chosen page and the
// window's place from one opening to the next. On creation the procedure makes the build line and
// the page control, adds the pages from one table, picks the page to open and then applies the
// stored place. Later, notifications from the page control update the remembered page, layout
// messages divide the height between the two children, and the end of a move or resize writes the
// place back. The pregame style decides which pages get their real procedure and which place
// record is used.
constexpr TextId TEXT_BUILD = 1346;
constexpr u32 BUILD_FONT_FLAGS = 16;
constexpr u32 GAMEPAD_FLAG_OPTIONS = 8;
constexpr u32 PAGES_STYLES = CTL_PAGE_STYLE_WRAP_TABS;
constexpr u32 PAGE_VIEW_STYLES = CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
// Build line at the bottom left; the pages take the height above it.
constexpr u32 PLACE_FLAGS = FRAME_PLACE_LEFT | FRAME_PLACE_BOTTOM | FRAME_PLACE_CONSUME_Y;
// A stored place is kept as left and top anchored distances.
constexpr u32 WINDOW_STORED = PREF_WINDOW_H_FIRST | PREF_WINDOW_V_FIRST;
constexpr u32 POSITION_ANCHORS = FRAME_ANCHOR_LEFT | FRAME_ANCHOR_TOP;
constexpr u32 PAGE_LIST_ITEM = 0;

struct Page {
    u32 code;
    TextId tab;
    FrameProc proc;
    // True puts the page in a list inside a scroll view; false gives its procedure to the page
    // control directly.
    bool scrolls;
    bool pregame;  // present in the pregame variant
};
// Pages are added in this order. The array's size is the number of page codes, so a new code needs
// a row here: a missing one would be zero-filled, which reads as a second page with code 0 and no
// procedure.
const Page PAGES[DLG_OPTIONS_PAGES] = {
    {DLG_OPTIONS_PAGE_GENERAL, 38697, &DlgOptGeneralProc, true, true},
    {DLG_OPTIONS_PAGE_GRAPHICS, 38700, &DlgOptGrProc, true, true},
    {DLG_OPTIONS_PAGE_SOUND, 38701, &DlgOptSoundProc, true, true},
    {DLG_OPTIONS_PAGE_KEYS, 38699, &DlgKeyProc, false, false},
    {DLG_OPTIONS_PAGE_CUSTOMIZE, 38698, &DlgCustomizeProc, false, false},
    {DLG_OPTIONS_PAGE_GAMEPAD, 79605, &DlgOptGamepadProc, true, true},
};

// The page last chosen in the game; it outlives the dialog.
u32 s_lastPage = DLG_OPTIONS_PAGE_GENERAL;

bool IsPregame(FrameId dialog) {
    return FrameTestStyles(dialog, DLG_OPTIONS_STYLE_PREGAME) != 0;
}

// Each variant has a place record of its own, so moving the pregame window leaves the one in the
// game where it was. RestorePlace and SavePlace must both go through here to agree on the record.
PrefId WindowPref(FrameId dialog) {
    return IsPregame(dialog) ? DLG_OPTIONS_WINDOW_PREGAME : DLG_OPTIONS_WINDOW_GAME;
}

FrameId Pages(FrameId dialog) {
    return FrameGetChild(dialog, DLG_OPTIONS_CHILD_PAGES);
}

void AddPage(FrameId pages, const Page& page, bool pregame) {
    const FrameProc proc = pregame && !page.pregame ? nullptr : page.proc;
    CtlPageItem item = {TextFromId(page.tab), 0, page.code, proc ? proc : &FrameDefProc, nullptr};
    if (proc && page.scrolls) {
        item.pageStyles = PAGE_VIEW_STYLES;
        // The scroll view becomes the page frame and the real procedure moves two levels down, as
        // the one item of the list inside the view. DlgOptionsGetPage walks the same path back, so
        // the two must change together.
        item.pageProc = &UiCtlScrollViewProc;
        const FrameId view = CtlPageAddPage(pages, &item);
        CtlViewSetContent(view, 0, &CtlFrameListProc, nullptr);
        CtlFrameListAddItem(CtlViewGetPage(view), 0, PAGE_LIST_ITEM, proc, nullptr);
        return;
    }
    CtlPageAddPage(pages, &item);
    if (!proc)
        CtlSendValue86(pages, page.code);
}

// The page control keeps a page under its code and the page's tab under the complement: for code 5
// the tab is child 0xFFFFFFFA. The child test comes first, so the control is not asked about a
// page that was never added.
bool TabEnabled(FrameId pages, u32 code) {
    // A page the dialog lacks this time (the gamepad page of another
    // account) has no tab to ask.
    return FrameGetChild(pages, ~code) && CtlPageIsPageEnabled(pages, code);
}

void ShowPage(FrameId pages, u32 code) {
    CtlSendValue<CTL_PAGE_MSG_SHOW>(pages, code);
    FrameBroadcastMessage(UI_MSG_CUSTOMIZE_SHOWING, (const void*)(unsigned_ptr)(code == DLG_OPTIONS_PAGE_CUSTOMIZE),
                          nullptr);
}

void RestorePlace(FrameId dialog) {
    PrefWindow window;
    PrefGetWindow(WindowPref(dialog), &window);
    // The open bit says nothing about the place and is masked out. A record without both anchor
    // flags, such as one never saved, leaves the window where its creator put it.
    if ((window.flags & ~PREF_WINDOW_OPEN) != WINDOW_STORED)
        return;
    FramePosition position;
    position.anchorFlags = POSITION_ANCHORS;
    // The record runs left, top, right, bottom, while the position wants the bottom in y1 and the
    // top in y2; hence the crossed indices 3 and 1.
    position.x1 = window.number[0];
    position.y1 = window.number[3];
    position.x2 = window.number[2];
    position.y2 = window.number[1];
    FrameSetPosition(dialog, &position);
}

// The window takes Escape ahead of the screen under it, whose Escape button
// (the selection's log-out, creation's back) would otherwise win over any
// window; its chrome then closes it, unless the player turned that off.
void UpdateEscape(FrameId dialog) {
    if (PrefGetFlag(PREF_FLAG_WINDOW_DISABLE_CLOSE))
        FrameUnregisterKey(dialog, UI_KEY_CLOSE, FRAME_KEY_PRIORITY);
    else
        FrameRegisterKey(dialog, UI_KEY_CLOSE, FRAME_KEY_PRIORITY);
}

void OnDialogCreate(FrameId dialog) {
    FrameSetGamepadFlags(dialog, GAMEPAD_FLAG_OPTIONS, 0);
    UpdateEscape(dialog);
    // Lets the dialog hear of preference flags that change while it is open, so that Escape
    // follows the setting at once.
    FrameRegisterMessage(dialog, PREF_UI_MSG_FLAG);
    LogMsgA(LOG_DEBUG, "Options: opened");
    const FrameId build = FrameCreate(dialog, 0, DLG_OPTIONS_CHILD_BUILD, CtlTextProc, nullptr, nullptr);
    CtlTextSetCoded(build, TextFormat(TEXT_BUILD, TEXT_PARAM_NUM1, ProgramGetBuild(), TEXT_PARAM_STR1,
                                      ProgramGetShortName(), TEXT_PARAM_END));
    CtlSendValue<CTLTEXT_MSG_SET_FONT_FLAGS>(build, BUILD_FONT_FLAGS);
    const FrameId pages = FrameCreate(dialog, PAGES_STYLES, DLG_OPTIONS_CHILD_PAGES, UiCtlPagesProc, nullptr, nullptr);
    const bool pregame = IsPregame(dialog);
    for (const Page& page : PAGES) {
        if (page.code != DLG_OPTIONS_PAGE_GAMEPAD || AccountFeatureIsEnabled(CLIENT_FEATURE_GAMEPAD))
            AddPage(pages, page, pregame);
    }
    // A request for the customisation page wins over the remembered one. When the remembered page
    // has no enabled tab here, no page is asked for and the page control's own choice stands.
    if (FrameTestStyles(dialog, DLG_OPTIONS_STYLE_CUSTOMIZE))
        ShowPage(pages, DLG_OPTIONS_PAGE_CUSTOMIZE);
    else if (TabEnabled(pages, s_lastPage))
        ShowPage(pages, s_lastPage);
    RestorePlace(dialog);
}

void OnPageChosen(FrameId dialog, u32 code) {
    // A dialog opened in the pregame variant or for customisation leaves the remembered page
    // alone, so such a visit does not change where the next ordinary opening starts.
    if (!FrameTestStyles(dialog, DLG_OPTIONS_STYLE_CUSTOMIZE | DLG_OPTIONS_STYLE_PREGAME))
        s_lastPage = CtlQueryMsg<CTL_PAGE_MSG_GET_CURRENT>(Pages(dialog));
    FrameBroadcastMessage(UI_MSG_CUSTOMIZE_SHOWING, (const void*)(unsigned_ptr)(code == DLG_OPTIONS_PAGE_CUSTOMIZE),
                          nullptr);
}

void OnPlace(FrameId dialog, const FrameMsgPlace& place) {
    const float w = place.clientWidth, h = place.clientHeight;
    if (w <= 0 || h <= 0)
        return;
    FrameRect margins = {0, 0, w, h};
    FrameMarginsParams build = {};
    FramePlaceInMargins(FrameGetChild(dialog, DLG_OPTIONS_CHILD_BUILD), PLACE_FLAGS, &margins, &build);
    FrameMarginsParams pages = {};
    pages.inputMask = FrameMarginsParams::INPUT_HEIGHT_EXACT;
    pages.inputHeight = h - build.height;
    FramePlaceInMargins(Pages(dialog), PLACE_FLAGS, &margins, &pages);
}

// Stores the window's edges as distances from the parent's left and top. The open bit is taken
// from the preference's current visibility, so saving a place neither opens nor closes the window.
void SavePlace(FrameId dialog) {
    FramePoint pos, dims, parent;
    FrameGetPlacement(dialog, &pos, &dims, &parent, nullptr);
    const PrefId pref = WindowPref(dialog);
    PrefWindow old;
    PrefGetWindow(pref, &old);
    PrefWindow window;
    window.flags = WINDOW_STORED | (PrefGetWindowVisible(pref) ? (u32)PREF_WINDOW_OPEN : 0u) |
                   (old.flags & PREF_WINDOW_UI_BIT6);
    window.number[0] = pos.x;
    // Heights count up from the parent's bottom, so they are turned round here. In a parent 1000
    // high, a window at y 200 and 500 high gives a top of 300 and a bottom of 800.
    window.number[1] = parent.y - (pos.y + dims.y);
    window.number[2] = pos.x + dims.x;
    window.number[3] = parent.y - pos.y;
    PrefSetWindow(pref, window);
}

}  // namespace

FrameId DlgOptionsGetPage(FrameId dialog, u32 pageCode) {
    const FrameId pages = Pages(dialog);
    const FrameId page = pages ? FrameGetChild(pages, pageCode) : 0;
    if (!page || !FrameHasClass(page, UiCtlScrollViewProc))
        return page;
    return CtlFrameListGetItemFrameId(CtlViewGetPage(page), PAGE_LIST_ITEM);
}

int DlgOptionsProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    const FrameId dialog = hdr->frameId;
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            OnDialogCreate(dialog);
            break;
        case FRAME_MSG_DESTROY:
            LogMsgA(LOG_DEBUG, "Options: closed");
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            if (notify.controlId == DLG_OPTIONS_CHILD_PAGES && notify.code == CTL_PAGE_NOTIFY_SWITCHED)
                OnPageChosen(dialog, notify.notifyParam);
            // The build line has its height once its text arrives; the pages
            // take what it leaves.
            if (notify.controlId == DLG_OPTIONS_CHILD_BUILD && notify.code == CTL_TEXT_NOTIFY_DECODED)
                FrameInvalidateLayout(dialog);
            break;
        }
        case FRAME_MSG_PLACE:
            OnPlace(dialog, *(const FrameMsgPlace*)msg);
            return 1;
        case FRAME_MSG_MOVE_END:
        case FRAME_MSG_SIZE_END:
            SavePlace(dialog);
            break;
        case PREF_UI_MSG_FLAG:
            // The message comes for other preference flags too; only the one that governs closing
            // matters here.
            if (msg && ((const PrefUiMsg*)msg)->pref == PREF_FLAG_WINDOW_DISABLE_CLOSE)
                UpdateEscape(dialog);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
