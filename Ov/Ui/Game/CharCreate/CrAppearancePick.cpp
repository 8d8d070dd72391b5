// A choice grid of the appearance group: one doll cell per choice of an
// appearance slot, four to a row, the current choice framed. Collapsed it
// is a faint panel with its label; expanded its cells fade in and show the
// character with each choice, refilled one cell a tick when they go stale.
// Faint, as the group keeps the grids it has not opened, its cells show
// dimmed and kept fresh, so that every choice is in sight and a click away.
#include <cmath>

#include "Base/Os/OsErr.h"
#include "Base/Rtl/RtlLog.h"
#include "Base/Rtl/RtlRandom.h"
#include "Base/Rtl/RtlStr.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Gr/Gr.h"
#include "Engine/Text/Text.h"
#include "Ov/Char/Char.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Ov/Ui/Game/CharCreate/UiCharCreate.h"
#include "Ov/Ui/Game/Doll/GmDoll.h"
#include "Ov/Ui/UiServices.h"
#include "Private/CrLocal.h"

namespace {

// Keeps one grid's state in a Pick on the frame's user data and shows it as collapsed, faint or
// expanded. CR_PICK_MSG_EXPAND moves it between these through Collapse, MakeFaint and Expand. A
// click or a key sets the slot in the shared context; CR_MSG_APPEARANCE then moves the mark, or
// has the thumbnails redone when another slot changed. Thumbnails are filled all at once by
// FillAll or cell by cell by the timer, and a collapsed grid puts the work off until Freshen runs.
enum : u32 {
    PICK_CHILD_BACKGROUND = 0,
    PICK_CHILD_LABEL = 1,
    PICK_CHILD_SELECTION = 2,
    PICK_CHILD_FIRST_CELL = 3,
};
enum : i32 {
    TIMER_REFILL = 1,
};

constexpr u32 CELL_STYLES = 98816;
// A raised cell is larger than its place, so it lies over its neighbours; the selection frame lies
// over both.
constexpr i32 CELL_LAYER = 1, CELL_LAYER_RAISED = 2, SELECTION_LAYER = 4, BACKGROUND_LAYER = 0;
constexpr u32 LABEL_TEXT_STYLE = 8;
constexpr u32 LABEL_FONT_FLAGS = 16;
// The wait before each cell of a refill: eight cells take 8 / 32 = 0.25 seconds.
constexpr float REFILL_SECONDS = 1.0f / 32;
constexpr float PICK_FADE_SECONDS = 0.5f;
constexpr float HOLD_SECONDS_MAX = 2;
constexpr float BACKGROUND_FAINT = 0.1f;
constexpr float CELL_FAINT = 0.5f, SELECTION_FAINT = 0.5f;
constexpr float BANNER_OUT = 5, BANNER_UP = 8;
constexpr float BACKGROUND_INSETS[4] = {13, 10, 11, 13};  // left, bottom, right, top
constexpr float SELECTION_LEFT = 8.1f, SELECTION_ABOVE = 7.1f, SELECTION_SIZE = 85.1f;
// The offset is taken off on both axes, so the growth is centred for a cell of 78.2 - 2 * 5.1 =
// 68.
constexpr float CELL_GROWN = 78.2f, CELL_GROWN_OFFSET = 5.1f;
constexpr u32 CHOICE_NONE = ~0u;
// Height -1 (all ones in the slot): every thumbnail shows the same build.
constexpr i32 THUMBNAIL_HEIGHT = -1;

// The default is the skin colour, the one slot of the group's four without a case.
constexpr TextId LabelText(u32 slot) {
    switch (slot) {
        case CHAR_APPEARANCE_FACE: return 419;
        case CHAR_APPEARANCE_HAIR_COLOR: return 416;
        case CHAR_APPEARANCE_HAIR_STYLE: return 415;
        default: return 417;
    }
}

// Made by CreatePickGrid and deleted on FRAME_MSG_DESTROY. expanded and faint are never both true;
// with both false the grid is collapsed.
struct Pick {
    CrContext* context;
    u32 slot;
    u32 view;
    bool expanded = false;
    bool faint = false;       // shown dimmed while another grid is open
    // Cleared when a refill starts, not when it ends, so a change in the middle of one can set it
    // again.
    bool stale = true;        // the thumbnails no longer show the appearance
    bool refillAll = true;    // a sex or profession change waits for the grid to open
    // Equal to the number of filled cells; at the choice count the refill is over.
    u32 refillNext = 0;       // the next cell the timer refills
    // Written by MarkCurrent and read by Place, which enlarges the chosen cell.
    bool selected[CR_PICK_CELLS] = {};
};

Pick* PickOf(FrameId grid) {
    return (Pick*)FrameGetUserData(grid);
}

FrameId Cell(FrameId grid, u32 i) {
    return FrameGetChild(grid, PICK_CHILD_FIRST_CELL + i);
}

// Asked anew each time, as race, sex and profession change it. It can exceed CR_PICK_CELLS, so
// loops over the cells keep to both limits.
u32 CountOf(const Pick& pick) {
    const CrContext& c = *pick.context;
    return CrAppearanceChoiceCount(pick.slot, c.GetRace(), c.GetSex(), c.GetProfession());
}

u32 CurrentChoice(const Pick& pick) {
    const CrContext& c = *pick.context;
    return CrAppearanceValueToChoice(pick.slot, (u32)c.GetAppearanceSlot(pick.slot), c.GetRace(), c.GetSex(),
                                     c.GetProfession());
}

// Shows choice i on its doll: the character's present appearance with only this slot and the
// height replaced. The context is not touched.
void GiveThumbnail(FrameId grid, const Pick& pick, u32 i) {
    const CrContext& c = *pick.context;
    const u32 value = CrAppearanceChoiceToValue(pick.slot, i, c.GetRace(), c.GetSex(), c.GetProfession());
    u32 appearance = c.GetAppearance();
    // Packing -1 sets all bits of a slot and so gives its mask. For a slot of four bits at bit 8
    // that is 0xF00; the mask clears the old value and a 3 goes in as 0x300.
    appearance = (appearance & ~CharCliAppearancePack(pick.slot, -1)) | CharCliAppearancePack(pick.slot, (i32)value);
    appearance = (appearance & ~CharCliAppearancePack(CHAR_APPEARANCE_HEIGHT, -1)) |
                 CharCliAppearancePack(CHAR_APPEARANCE_HEIGHT, THUMBNAIL_HEIGHT);
    FrameSendMessage(Cell(grid, i), GM_DOLL_MSG_SET_APPEARANCE, (const void*)(unsigned_ptr)appearance, nullptr);
}

// Tells each cell whether it is the current choice. The new layout is needed because Place does
// the enlarging and moves the selection frame.
void MarkCurrent(FrameId grid, Pick& pick) {
    const u32 current = CurrentChoice(pick);
    for (u32 i = 0; i < CR_PICK_CELLS; ++i) {
        pick.selected[i] = i == current;
        FrameSendMessage(Cell(grid, i), CR_PICK_CELL_MSG_SELECT, (const void*)(unsigned_ptr)(i == current), nullptr);
    }
    FrameInvalidateLayout(grid);
}

// Fills all thumbnails in one go, for changes that make the old ones wrong altogether. It also
// settles a stale mark and ends a running refill.
void FillAll(FrameId grid, Pick& pick) {
    const u32 count = CountOf(pick) < CR_PICK_CELLS ? CountOf(pick) : CR_PICK_CELLS;
    for (u32 i = 0; i < count; ++i)
        GiveThumbnail(grid, pick, i);
    pick.refillAll = false;
    pick.stale = false;
    // Should a tick still arrive, it finds nothing left to fill.
    pick.refillNext = count;
    FrameKillTimer(grid, TIMER_REFILL);
}

// Starts over from cell 0, also in the middle of a refill, since the cells done so far show the
// older appearance.
void StartRefill(FrameId grid, Pick& pick) {
    pick.stale = false;
    pick.refillNext = 0;
    FrameKillTimer(grid, TIMER_REFILL);
    FrameSetTimer(grid, TIMER_REFILL, REFILL_SECONDS);
}

void OnRefillTick(FrameId grid, Pick& pick) {
    const u32 count = CountOf(pick) < CR_PICK_CELLS ? CountOf(pick) : CR_PICK_CELLS;
    // The choice count may have shrunk since the timer was set.
    if (pick.refillNext >= count)
        return;
    GiveThumbnail(grid, pick, pick.refillNext++);
    // Each tick sets the timer for the next one; after the last cell it is not set again and the
    // refill stops.
    if (pick.refillNext < count)
        FrameSetTimer(grid, TIMER_REFILL, REFILL_SECONDS);
}

void Fade(FrameId cell, float from, float to) {
    const CrPickFade fade = {from, to, PICK_FADE_SECONDS};
    FrameSendMessage(cell, CR_PICK_CELL_MSG_FADE, &fade, nullptr);
}

// Shows the cells that have a choice and hides the rest. Without fadeIn the opacity is left to the
// caller.
void ShowCells(FrameId grid, const Pick& pick, bool fadeIn, float from = 0) {
    const u32 count = CountOf(pick);
    for (u32 i = 0; i < CR_PICK_CELLS; ++i) {
        const FrameId cell = Cell(grid, i);
        FrameShow(cell, i < count);
        if (i >= count || !fadeIn)
            continue;
        Fade(cell, from, 1);
        // Drawn for each cell, so that the dolls do not all hold for the same time.
        const float hold = RandomFloatRange(0, HOLD_SECONDS_MAX);
        FrameSendMessage(cell, GM_DOLL_MSG_HOLD, &hold, nullptr);
    }
}

// Catches up on what was put off. FillAll clears stale as well, so at most one of the two fills
// runs.
void Freshen(FrameId grid, Pick& pick) {
    if (pick.refillAll)
        FillAll(grid, pick);
    if (pick.stale)
        StartRefill(grid, pick);
    MarkCurrent(grid, pick);
}

// Does nothing outside the appearance step.
void Expand(FrameId grid, Pick& pick) {
    if (pick.context->GetState() != CR_STATE_APPEARANCE)
        return;
    // Read before the flag is cleared: a faint grid brightens from 0.5, where a collapsed one
    // fades in from 0.
    const bool wasFaint = pick.faint;
    pick.expanded = true;
    pick.faint = false;
    ShowCells(grid, pick, true, wasFaint ? CELL_FAINT : 0);
    Freshen(grid, pick);
    // Starts from the faint value in either case, as the panel looks the same collapsed and faint.
    FrameAnimateOpacity(FrameGetChild(grid, PICK_CHILD_BACKGROUND), BACKGROUND_FAINT, 1, PICK_FADE_SECONDS,
                        FRAME_FADE_FROM_SOURCE);
    FrameAnimateOpacity(FrameGetChild(grid, PICK_CHILD_SELECTION), wasFaint ? SELECTION_FAINT : 0, 1,
                        PICK_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    // The arrow keys are registered on the grid, which acts on them only while expanded.
    FrameSetFocus(grid);
}

// Out of an open grid, or shown at once when the step opens.
void MakeFaint(FrameId grid, Pick& pick) {
    // The group sends this to its unopened grids on each change of focus into a grid; leaving at
    // once keeps a faint grid from fading again.
    if (pick.context->GetState() != CR_STATE_APPEARANCE || pick.faint)
        return;
    const bool wasExpanded = pick.expanded;
    pick.expanded = false;
    pick.faint = true;
    ShowCells(grid, pick, false);
    const u32 count = CountOf(pick);
    // An expanded grid dims from 1 to 0.5, and a collapsed one rises from 0 to 0.5.
    for (u32 i = 0; i < CR_PICK_CELLS && i < count; ++i)
        Fade(Cell(grid, i), wasExpanded ? 1 : 0, CELL_FAINT);
    Freshen(grid, pick);
    // From collapsed the panel is at its faint opacity already.
    if (wasExpanded)
        FrameAnimateOpacity(FrameGetChild(grid, PICK_CHILD_BACKGROUND), 1, BACKGROUND_FAINT, PICK_FADE_SECONDS,
                            FRAME_FADE_FROM_SOURCE);
    FrameAnimateOpacity(FrameGetChild(grid, PICK_CHILD_SELECTION), wasExpanded ? 1 : 0, SELECTION_FAINT,
                        PICK_FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
}

// Fades the cells and the selection out from wherever they stood. The cells are not hidden, only
// brought to opacity 0.
void Collapse(FrameId grid, Pick& pick) {
    // The starting values depend on faint, so they are taken before the flags are cleared.
    const float cellFrom = pick.faint ? CELL_FAINT : 1, selectionFrom = pick.faint ? SELECTION_FAINT : 1;
    const bool wasExpanded = pick.expanded;
    pick.expanded = false;
    pick.faint = false;
    FrameKillTimer(grid, TIMER_REFILL);
    const u32 count = CountOf(pick);
    for (u32 i = 0; i < CR_PICK_CELLS && i < count; ++i)
        Fade(Cell(grid, i), cellFrom, 0);
    if (wasExpanded)
        FrameAnimateOpacity(FrameGetChild(grid, PICK_CHILD_BACKGROUND), 1, BACKGROUND_FAINT, PICK_FADE_SECONDS,
                            FRAME_FADE_FROM_SOURCE);
    FrameAnimateOpacity(FrameGetChild(grid, PICK_CHILD_SELECTION), selectionFrom, 0, PICK_FADE_SECONDS,
                        FRAME_FADE_FROM_SOURCE);
}

// The other slots shape every thumbnail; the height and the profession
// change nothing a thumbnail shows apart from what their own messages do.
void OnAppearance(FrameId grid, Pick& pick, u32 slot) {
    // Each thumbnail puts its own value into this slot, so a change there alters only which one is
    // current.
    if (slot == pick.slot) {
        MarkCurrent(grid, pick);
        return;
    }
    if (slot == CHAR_APPEARANCE_HEIGHT || slot == CHAR_APPEARANCE_PROFESSION)
        return;
    pick.stale = true;
    // A collapsed grid just stays stale, and Freshen refills it when it next comes into sight.
    if (pick.expanded || pick.faint)
        StartRefill(grid, pick);
}

// Handles a new set of choices, as after a change of sex. Both this grid and its parent are laid
// out again, since the number of rows may differ.
void OnRebuild(FrameId grid, Pick& pick) {
    FrameInvalidateLayout(grid);
    if (const FrameId parent = FrameGetParent(grid))
        FrameInvalidateLayout(parent);
    pick.refillAll = true;
    // refillAll stays set for a collapsed grid, so Freshen does the whole fill later.
    if (!pick.expanded && !pick.faint)
        return;
    ShowCells(grid, pick, false);
    if (pick.faint) {
        // ShowCells without a fade leaves opacities alone, and a cell shown for the first time
        // would not match its faint neighbours.
        for (u32 i = 0; i < CR_PICK_CELLS; ++i)
            FrameSetOpacity(Cell(grid, i), CELL_FAINT);
    }
    FillAll(grid, pick);
    MarkCurrent(grid, pick);
}

void OnKey(Pick& pick, u32 key) {
    if (!pick.expanded)
        return;
    const u32 count = CountOf(pick) < CR_PICK_CELLS ? CountOf(pick) : CR_PICK_CELLS;
    if (!count)
        return;
    const u32 next = CrPickKeyWalk(key, CurrentChoice(pick), count);
    // A current choice outside the grid can walk to another one outside: with two choices, down
    // from 3 stays at 3. Such a result must not be set.
    if (next >= count) {
        LogMsgThrottledA(LOG_ERROR, __FILE__, __LINE__, "CrAppearancePick: choice %u of %u is dropped", next, count);
        return;
    }
    pick.context->SetAppearanceSlot(pick.slot, next);
}

// The cell's lower left corner, with y counted from the bottom while rows run from the top. Cell 5
// is in column 1 of row 1: one step right of the left margin, and two steps plus CR_PICK_BOTTOM
// below the top.
FramePoint CellOrigin(u32 i, float height) {
    return {(float)(i % CR_PICK_COLUMNS) * CR_PICK_STEP + CR_PICK_LEFT,
            height - (float)(i / CR_PICK_COLUMNS + 1) * CR_PICK_STEP - CR_PICK_BOTTOM};
}

void Place(FrameId grid, const Pick& pick, const FrameMsgPlace& place) {
    const float h = place.clientHeight;
    for (u32 i = 0; i < CR_PICK_CELLS; ++i) {
        const FrameId cell = Cell(grid, i);
        const FramePoint at = CellOrigin(i, h);
        // Hover is read while placing, so CellProc has to ask for a new layout whenever it
        // changes.
        const bool raised = pick.selected[i] || FrameIsMouseOver(cell);
        if (raised)
            FramePlace(cell, {at.x - CELL_GROWN_OFFSET, at.y - CELL_GROWN_OFFSET}, {CELL_GROWN, CELL_GROWN});
        else
            FramePlace(cell, at, {CR_PICK_CELL_SIZE, CR_PICK_CELL_SIZE});
        FrameSetLayer(cell, raised ? CELL_LAYER_RAISED : CELL_LAYER);
    }
    const u32 current = CurrentChoice(pick);
    // A choice without a cell leaves the selection frame where it was.
    if (current < CR_PICK_CELLS) {
        const FramePoint at = CellOrigin(current, h);
        // The frame is hung from the cell's top edge: its own top lies 7.1 above it, so its bottom
        // is 85.1 lower than that.
        FramePlace(FrameGetChild(grid, PICK_CHILD_SELECTION),
                   {at.x - SELECTION_LEFT, at.y + CR_PICK_CELL_SIZE + SELECTION_ABOVE - SELECTION_SIZE},
                   {SELECTION_SIZE, SELECTION_SIZE});
    }
}

// The label's banner: the whole art over the label, a little out to the left
// and up.
int BannerProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->frameId && hdr->msgId == FRAME_MSG_DRAW) {
        const auto& draw = *(const FrameMsgDraw*)msg;
        if (draw.layers & 1u) {
            FrameRect r = UiCtlDrawFrameArea(draw);
            r.left -= BANNER_OUT;
            // Bottom and top move by the same amount, so the art shifts up without stretching;
            // only the left edge widens it.
            r.bottom += BANNER_UP;
            r.top += BANNER_UP;
            const u32 dims[2] = {256, 64}, pos[2] = {0, 0};
            FrameContentAddArt(hdr->frameId, r, UiCtlArtName(CR_ART_LABEL_BANNER).name, dims, pos, dims,
                               GR_TEXOP_BLEND, 0, 0, nullptr);
        }
    }
    return FrameDefProc(hdr, msg, out);
}

// Draws the panel larger than the frame by the insets. The y axis points up, so the bottom is
// lowered and the top raised: 0 to 300 becomes -10 to 313.
int BackgroundProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->frameId && hdr->msgId == FRAME_MSG_DRAW) {
        const auto& draw = *(const FrameMsgDraw*)msg;
        if (draw.layers & 1u) {
            FrameRect r = UiCtlDrawFrameArea(draw);
            r.left -= BACKGROUND_INSETS[0];
            r.bottom -= BACKGROUND_INSETS[1];
            r.right += BACKGROUND_INSETS[2];
            r.top += BACKGROUND_INSETS[3];
            const u32 dims[2] = {128, 128};
            FrameContentAddArtSlicedThirds(hdr->frameId, r, UiCtlArtName(UI_ART_PANEL).name, dims, GR_TEXOP_BLEND, 0,
                                           0, nullptr);
        }
    }
    return FrameDefProc(hdr, msg, out);
}

int SelectionProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (hdr->frameId && hdr->msgId == FRAME_MSG_DRAW) {
        const auto& draw = *(const FrameMsgDraw*)msg;
        if (draw.layers & 1u)
            UiArtAddHighlight(hdr->frameId, UiCtlDrawFrameArea(draw), 0, true, false, nullptr);
    }
    return FrameDefProc(hdr, msg, out);
}

// A cell over its doll: the choice mark, the fades, and the growth under the
// pointer, which its grid places.
int CellProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (!hdr->frameId)
        return FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case CR_PICK_CELL_MSG_SELECT:
            // Only a redraw; the enlarging comes from the grid's own selected array.
            FrameInvalidate(hdr->frameId);
            return 1;
        case CR_PICK_CELL_MSG_FADE:
            if (msg) {
                const auto& fade = *(const CrPickFade*)msg;
                FrameAnimateOpacity(hdr->frameId, fade.from, fade.to, fade.seconds, FRAME_FADE_FROM_SOURCE);
            }
            return 1;
        case FRAME_MSG_MOUSE_HOVER:
            // The parent grid places the cells, so the layout asked for is the parent's. The
            // message still goes on to the default.
            FrameInvalidateLayout(FrameGetParent(hdr->frameId));
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}

// Builds the children in their collapsed look: cells hidden, panel faint, selection at opacity 0.
// The thumbnails stay unfilled, with refillAll set, until the grid is first opened or made faint.
void CreatePickGrid(FrameId grid, const FrameMsgCreate* create) {
    ASSERTMSG(create && create->createParam, "msg.createParam");
    const auto& param = *(const CrPickParam*)create->createParam;
    ASSERTMSG(param.context, "msg.createParam");
    // The parameter is copied, as it lives on the creating group's stack. The context is borrowed
    // and must outlive the grid.
    Pick* pick = new Pick{param.context, param.slot, param.view};
    FrameSetUserData(grid, (unsigned_ptr)pick);

    CrCreateLabel(grid, 0, PICK_CHILD_LABEL, LabelText(pick->slot), u"Label", true);

    // Room for the four letters, up to ten digits and the final zero.
    wchar name[16];
    for (u32 i = 0; i < CR_PICK_CELLS; ++i) {
        StrPrintf(name, arrsize(name), u"Face%u", i + 1);
        const FrameId cell =
            FrameCreate(grid, CELL_STYLES, PICK_CHILD_FIRST_CELL + i, GmDollProc, (void*)(unsigned_ptr)pick->view, name);
        FrameSubclass(cell, CellProc, 0);
        FrameSetLayer(cell, CELL_LAYER);
        FrameSetMouseFlags(cell, FRAME_MOUSE_LEFT | FRAME_MOUSE_HOVER, 0);
        FrameShow(cell, false);
    }
    const FrameId background = FrameCreate(grid, 0, PICK_CHILD_BACKGROUND, BackgroundProc, nullptr, u"Background");
    FrameSetOpacity(background, BACKGROUND_FAINT);
    FrameSetLayer(background, BACKGROUND_LAYER);
    FrameSetMouseFlags(background, 0, ~0u);
    const FrameId selection = FrameCreate(grid, 0, PICK_CHILD_SELECTION, SelectionProc, nullptr, u"Selection");
    FrameSetOpacity(selection, 0);
    FrameSetLayer(selection, SELECTION_LAYER);
    // The selection lies above the cells; with its mouse flags cleared, clicks get through to the
    // cell below.
    FrameSetMouseFlags(selection, 0, ~0u);
    FrameApplyForm(grid, u"CharCreate-AppearancePick");
    // A collapsed grid shows only its faint panel, which takes no mouse: the
    // grid itself takes the hover, so that the pointer over it opens it.
    FrameSetMouseFlags(grid, FRAME_MOUSE_HOVER, 0);

    for (u32 msgId : {CR_MSG_SEX, CR_MSG_APPEARANCE, CR_MSG_CHAPTER, CR_MSG_PROFESSION, CR_MSG_STATE})
        FrameRegisterMessage(grid, msgId);
    // Relies on the four key codes being consecutive, from down to up.
    for (u32 key = CR_PICK_KEY_DOWN; key <= CR_PICK_KEY_UP; ++key)
        FrameRegisterKey(grid, key, FRAME_KEY_ANY_MODIFIERS);
    MarkCurrent(grid, *pick);
}

}  // namespace

// Makes a text label that takes no mouse input, so that the pointer over it still counts for the
// frame below. With banner set, the art is drawn by a subclass.
FrameId CrCreateLabel(FrameId parent, u32 styles, u32 child, TextId text, const wchar* name, bool banner) {
    const FrameId label = FrameCreate(parent, styles, child, CtlTextProc, nullptr, name);
    if (banner)
        FrameSubclass(label, BannerProc, 0);
    CtlTextSetCoded(label, TextFromId(text));
    FrameSetTextStyle(label, LABEL_TEXT_STYLE);
    CtlSendValue<CTLTEXT_MSG_SET_COLOR>(label, CR_TEXT_COLOR);
    CtlSendValue<CTLTEXT_MSG_SET_FONT_FLAGS>(label, LABEL_FONT_FLAGS);
    FrameSetMouseFlags(label, 0, ~0u);
    return label;
}

// Gives the choice an arrow key leads to, wrapping at the edges. For a current choice below count
// the result is below count too. The examples here use 10 choices, four to a row.
u32 CrPickKeyWalk(u32 key, u32 current, u32 count) {
    if (!count)
        return 0;
    const u32 col = current % CR_PICK_COLUMNS;
    switch (key) {
        case CR_PICK_KEY_DOWN:
            // Down goes from 5 to 9; from 7 there is no 11, so it wraps to the top of the column,
            // 3.
            return current + CR_PICK_COLUMNS < count ? current + CR_PICK_COLUMNS : col;
        case CR_PICK_KEY_LEFT:
            // Left of 0 is 9. A current choice beyond count also lands on the last one.
            return current > 0 && current <= count ? current - 1 : count - 1;
        case CR_PICK_KEY_RIGHT:
            return current + 1 < count ? current + 1 : 0;
        case CR_PICK_KEY_UP: {
            if (current >= CR_PICK_COLUMNS && current < count)
                return current - CR_PICK_COLUMNS;
            // From the top row, up goes to the lowest filled cell of the column: from 1 it is 8 +
            // 1 = 9, but from 3 the last row has no 11, so it is 7.
            const u32 last = (count - 1) / CR_PICK_COLUMNS * CR_PICK_COLUMNS + col;
            return last < count ? last : last - CR_PICK_COLUMNS;
        }
        default:
            return current;
    }
}

// Rows are rounded up: 10 choices need (10 + 3) / 4 = 3 rows. No choices leave just CR_PICK_TOP as
// the height.
FramePoint CrPickMeasure(u32 count) {
    const u32 rows = (count + CR_PICK_COLUMNS - 1) / CR_PICK_COLUMNS;
    return {CR_PICK_WIDTH, (float)rows * CR_PICK_STEP + CR_PICK_TOP};
}

int CrAppearancePickProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (!hdr->frameId)
        return FrameDefProc(hdr, msg, out);
    // Null until CreatePickGrid has set it and again after destruction; the second switch is
    // reached only with a Pick.
    Pick* pick = PickOf(hdr->frameId);
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            CreatePickGrid(hdr->frameId, (const FrameMsgCreate*)msg);
            return 0;
        case FRAME_MSG_DESTROY:
            delete pick;
            FrameSetUserData(hdr->frameId, 0);
            return FrameDefProc(hdr, msg, out);
        default:
            break;
    }
    if (!pick)
        return FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case CR_PICK_MSG_EXPAND:
            // The mode travels in the message pointer itself. 0 collapses, CR_PICK_FAINT dims, and
            // any other value opens.
            switch ((u32)(unsigned_ptr)msg) {
                case 0: Collapse(hdr->frameId, *pick); break;
                case CR_PICK_FAINT: MakeFaint(hdr->frameId, *pick); break;
                default: Expand(hdr->frameId, *pick); break;
            }
            return 1;
        case CR_PICK_MSG_IS_EXPANDED:
            if (out)
                *(u32*)out = pick->expanded ? 1 : 0;
            return 1;
        case CR_MSG_APPEARANCE:
            OnAppearance(hdr->frameId, *pick, (u32)(unsigned_ptr)msg);
            return 1;
        case CR_MSG_SEX:
        case CR_MSG_PROFESSION:
        case CR_MSG_CHAPTER:
            OnRebuild(hdr->frameId, *pick);
            return 1;
        case CR_MSG_STATE:
            return 1;
        case FRAME_MSG_TIMER:
            if (msg && ((const FrameMsgTimer*)msg)->code == TIMER_REFILL)
                OnRefillTick(hdr->frameId, *pick);
            return 1;
        case FRAME_MSG_KEY_ACTION:
            if (msg)
                OnKey(*pick, ((const FrameMsgKey*)msg)->key);
            return 1;
        case FRAME_MSG_CHILD_NOTIFY: {
            const auto& notify = *(const FrameMsgNotify*)msg;
            // Unsigned, so for the panel, label and selection the subtraction wraps; the test of
            // controlId below keeps those out.
            const u32 i = notify.controlId - PICK_CHILD_FIRST_CELL;
            if (notify.code == FRAME_NOTIFY_MOUSE_DOWN && notify.controlId >= PICK_CHILD_FIRST_CELL &&
                i < CR_PICK_CELLS && i < CountOf(*pick)) {
                pick->context->SetAppearanceSlot(pick->slot, i);
                UiPlaySound(CR_SOUND_CHOICE, false);
            }
            return 1;
        }
        case FRAME_MSG_MEASURE: {
            const auto& measure = *(const FrameMsgMeasure*)msg;
            if (measure.out)
                *measure.out = CrPickMeasure(CountOf(*pick));
            return 1;
        }
        case FRAME_MSG_PLACE: {
            // The default placement comes first, so that the positions from Place stand.
            const int result = FrameDefProc(hdr, msg, out);
            Place(hdr->frameId, *pick, *(const FrameMsgPlace*)msg);
            return result;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
