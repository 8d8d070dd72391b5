// The skill bar: eight slots in the grid that suits the bar's shape, the art
// of the edge it docks at, and the gamepad modifier hints over its halves.
#include <algorithm>
#include <cmath>

#include "Base/Rtl/RtlLog.h"
#include "Engine/Frame/FrameGamepad.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameTree.h"
#include "Engine/Gr/Gr.h"
#include "Ov/Mission/MissionMsg.h"
#include "Ov/Ui/Controls/UiControls.h"
#include "Ov/Ui/Game/Controls/GmControls.h"
#include "Ov/Ui/Game/Controls/GmWindow.h"
#include "Ov/Ui/UiInput.h"

// A namespace of its own: the module's sources are compiled together.
namespace gmskbar {

constexpr u32 ART_FLAGS = 0;
constexpr u32 ART_BLEND = GR_TEXOP_BLEND;
constexpr u32 HINT_ART_SIZE = 64;
constexpr u32 HINT_GLYPH_LAYER = 2;
// From -2 to 26 is a square of 28 units that reaches 2 units past the hint's lower left corner.
constexpr FrameRect HINT_GLYPH_RECT = {-2, -2, 26, 26};
// The first slot of each half of the bar. The index here is also the offset from
// SKILL_BAR_CHILD_HINT_1, so hint 1 sits on slot 0 and hint 2 on slot 4.
constexpr u32 HINT_SLOTS[2] = {0, 4};

// i0 to i3 say how far the art reaches beyond the frame on each side. In mirror, bit 0x1 flips the
// art left to right and bit 0x2 bottom to top, so opposite edges share one piece of art. Their
// insets are exchanged to match: 11, 16, 7, 16 becomes 7, 16, 11, 16.
constexpr GmSkBarMode Mode(u32 art, float i0, float i1, float i2, float i3, u32 tipFlags, u32 tipAnchor, float tipX,
                           float tipY, u32 mirror) {
    return {art, {64, 64}, {i0, i1, i2, i3}, tipFlags, tipAnchor, {tipX, tipY}, mirror};
}
// The tip opens toward the middle of the screen: below a bar docked at the
// top, above one at the bottom (y grows upward), beside an upright one.
const GmSkBarMode s_skillBarModes[SKILL_BAR_MODE_TYPES][SKILL_BAR_MODE_EDGES] = {
    {
        Mode(GM_CTL_ART_SKILL_BAR_LOCKED_HORZ, 16, 11, 16, 7, 3, 10, 0, -18, 0),
        Mode(GM_CTL_ART_SKILL_BAR_LOCKED_VERT, 11, 16, 7, 16, 12, 10, 18, 0, 0),
        Mode(GM_CTL_ART_SKILL_BAR_LOCKED_VERT, 7, 16, 11, 16, 10, 12, -18, 0, 1),
        Mode(GM_CTL_ART_SKILL_BAR_LOCKED_HORZ, 16, 7, 16, 11, 10, 3, 0, 18, 2),
    },
    {
        Mode(GM_CTL_ART_SKILL_BAR_UNLOCKED_HORZ, 16, 11, 16, 7, 3, 10, 0, -18, 0),
        Mode(GM_CTL_ART_SKILL_BAR_UNLOCKED_VERT, 11, 16, 7, 16, 12, 10, 18, 0, 0),
        Mode(GM_CTL_ART_SKILL_BAR_UNLOCKED_VERT, 7, 16, 11, 16, 10, 12, -18, 0, 1),
        Mode(GM_CTL_ART_SKILL_BAR_UNLOCKED_HORZ, 16, 7, 16, 11, 10, 3, 0, 18, 2),
    },
};

// Created in OnCreate, kept in the frame's param and deleted on FRAME_MSG_DESTROY. Edge and type
// start out of range, and SkillBarGetMode asserts on such values, so SetMode has to run before the
// first draw.
struct Bar {
    FrameId frameId = 0;
    u32 agentId = 0;
    u32 modeEdge = SKILL_BAR_MODE_EDGES;
    u32 modeType = SKILL_BAR_MODE_TYPES;
};

Bar* Rec(const FrameMsgHdr* hdr) {
    Bar* bar = (Bar*)*hdr->param;
    ASSERTMSG(bar, "ptr");
    return bar;
}

// ---- The gamepad modifier hint: the hint's art, and the glyph of the
// modifier's button while one is bound.
struct Hint {
    // 1 or 2, passed by UpdateHints as the create parameter itself and not as a pointer to a
    // record.
    u32 modifier;
};

int HintProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            *hdr->param = new Hint{(u32)(unsigned_ptr)((const FrameMsgCreate*)msg)->createParam};
            return 0;
        case FRAME_MSG_DESTROY:
            delete (Hint*)*hdr->param;
            *hdr->param = nullptr;
            return 0;
        case FRAME_MSG_DRAW: {
            const Hint* hint = (const Hint*)*hdr->param;
            const FrameMsgDraw& draw = *(const FrameMsgDraw*)msg;
            // Each bit of layers asks for one layer: bit 0 is the art, and 0x4 is bit 2, the layer
            // named by HINT_GLYPH_LAYER.
            if (draw.layers & 0x1) {
                // The art shrinks with the hint but does not grow past its own 64 units. Width
                // alone is enough to go by, because Place makes the hints square.
                const float s = std::min(draw.width, (float)HINT_ART_SIZE);
                const u32 dims[2] = {HINT_ART_SIZE, HINT_ART_SIZE};
                const u32 texPos[2] = {0, 0};
                FrameContentAddArt(hdr->frameId, {0, 0, s, s}, UiCtlArtName(GM_CTL_ART_SKILL_BAR_PAD_HINT).name, dims,
                                   texPos, dims, ART_BLEND, ART_FLAGS, 0, nullptr);
            }
            if (hint && (draw.layers & 0x4)) {
                // With no key for this modifier the hint shows its art alone. The key is looked up
                // at each draw of this layer, so a new binding shows at the next redraw.
                if (const u32 key = FrameGetGamepadModifierKey(hint->modifier)) {
                    HFrameImageList list = nullptr;
                    u32 index = 0;
                    if (UiInputGetActionSlot(key, &list, &index, nullptr, nullptr, nullptr) && list)
                        FrameContentAddImage(hdr->frameId, HINT_GLYPH_RECT, list, index, HINT_GLYPH_LAYER, nullptr);
                }
            }
            return 0;
        }
        default: return FrameDefProc(hdr, msg, out);
    }
}

// The hot key's number is also the slot's child code, so the codes from 0 to GM_SKILL_BAR_HOTKEYS
// - 1 belong to the slots.
FrameId Slot(const Bar& bar, u32 hotKey) {
    return FrameGetChild(bar.frameId, hotKey);
}

void SendToSlots(const Bar& bar, u32 msgId, const void* msg) {
    for (u32 hotKey = 0; hotKey < GM_SKILL_BAR_HOTKEYS; ++hotKey) {
        if (const FrameId slot = Slot(bar, hotKey))
            FrameSendMessage(slot, msgId, msg, nullptr);
    }
}

// The slots get the mode by message and the bar keeps it for its own background, so a change has
// to come through here to keep both alike.
void SetMode(Bar& bar, u32 edge, u32 type) {
    bar.modeEdge = edge;
    bar.modeType = type;
    const GmSkBarModeMsg mode = {edge, type};
    SendToSlots(bar, SKILL_SLOT_MSG_SET_MODE, &mode);
    FrameInvalidate(bar.frameId);
}

// Creates only a hint that is missing and destroys only one that exists, so repeated calls with
// the same state do nothing. Creation, drawing and the gamepad message all rely on this.
void UpdateHints(const Bar& bar, bool active) {
    for (u32 i = 0; i < 2; ++i) {
        const u32 code = SKILL_BAR_CHILD_HINT_1 + i;
        const FrameId hint = FrameGetChild(bar.frameId, code);
        if (active && !hint) {
            // Placed with the slots at the next layout.
            FrameCreate(bar.frameId, 0, code, HintProc, (void*)(unsigned_ptr)(i + 1), nullptr);
            FrameSetMouseFlags(FrameGetChild(bar.frameId, code), 0, ~0u);
        } else if (!active && hint) {
            FrameDestroy(hint);
        }
    }
}

void OnCreate(const FrameMsgHdr* hdr) {
    ASSERTMSG(!*hdr->param, "!*hdr.param");
    Bar* bar = new Bar;
    bar->frameId = hdr->frameId;
    *hdr->param = bar;
    // Only the style bits meant for slots are handed down; the bar's own, such as the background,
    // stay with the bar.
    const u32 slotStyles = hdr->styles & SKILL_BAR_SLOT_STYLES;
    for (u32 hotKey = 0; hotKey < GM_SKILL_BAR_HOTKEYS; ++hotKey)
        FrameCreate(bar->frameId, slotStyles, hotKey, GmSkSlotProc, (void*)(unsigned_ptr)hotKey, nullptr);
    // A bar lives as long as the map it was made in: its type is decided once.
    const u32 type =
        MissionCliGetMapKind() == MISSION_MAP_OUTPOST ? SKILL_BAR_MODE_UNLOCKED : SKILL_BAR_MODE_LOCKED;
    // The slots must exist by now, since SetMode sends them the mode. The top edge is a starting
    // value that FRAME_MSG_RECT_CHANGED replaces once the bar's real position is known.
    SetMode(*bar, SKILL_BAR_MODE_EDGE_TOP, type);
    UpdateHints(*bar, FrameIsGamepadActive());
    FrameRegisterMessage(bar->frameId, FRAME_MSG_GAMEPAD_ACTIVE);
}

void Draw(const FrameMsgHdr* hdr, const Bar& bar, const FrameMsgDraw& draw) {
    if (hdr->styles & SKILL_BAR_STYLE_BACKGROUND) {
        const GmSkBarMode& mode = SkillBarGetMode(bar.modeType, bar.modeEdge);
        // The insets push the rectangle outward. With 16, 11, 16, 7, a frame from (0, 0) to (400,
        // 50) gives art from (-16, -11) to (416, 57).
        FrameRect rect = {draw.frameRect[0] - mode.insets[0], draw.frameRect[1] - mode.insets[1],
                          draw.frameRect[2] + mode.insets[2], draw.frameRect[3] + mode.insets[3]};
        // Flipping is done by exchanging two sides of the rectangle. It comes after the insets are
        // applied, because those belong to the real sides of the bar and not to the flipped art.
        if (mode.mirror & 0x1)
            std::swap(rect.left, rect.right);
        if (mode.mirror & 0x2)
            std::swap(rect.bottom, rect.top);
        const u32 dims[2] = {(u32)mode.artDims.x, (u32)mode.artDims.y};
        FrameContentAddArtSlicedThirds(bar.frameId, rect, UiCtlArtName(mode.artFileId).name, dims, ART_BLEND,
                                       ART_FLAGS, 0, nullptr);
    }
    UpdateHints(bar, FrameIsGamepadActive());
}

// Fills the grid from the top left, row by row. It must use the same layout inputs as the
// measuring step, or the slots would not fit the measured shape.
void Place(const FrameMsgHdr* hdr, const Bar& bar, const FrameMsgPlace& place) {
    const bool gamepad = FrameIsGamepadActive();
    const GmSkBarLayout layout = SkillBarComputeLayout(place.clientWidth, place.clientHeight,
                                                       (hdr->styles & SKILL_BAR_STYLE_SINGLE_ROW) != 0, gamepad);
    // y grows upward and a slot is placed by its lower corner, so the top row starts one slot size
    // below the client's top, and later rows subtract from y.
    float x = 0, y = place.clientHeight - layout.size;
    for (u32 hotKey = 0; hotKey < GM_SKILL_BAR_HOTKEYS; ++hotKey) {
        if (const FrameId slot = Slot(bar, hotKey))
            FramePlace(slot, {x, y}, {layout.size, layout.size});
        for (u32 i = 0; i < 2; ++i) {
            // A hint covers exactly the slot that opens its half of the bar.
            if (HINT_SLOTS[i] == hotKey)
                if (const FrameId hint = FrameGetChild(bar.frameId, SKILL_BAR_CHILD_HINT_1 + i))
                    FramePlace(hint, {x, y}, {layout.size, layout.size});
        }
        x += layout.size;
        if ((hotKey + 1) % layout.columns == 0) {
            x = 0;
            y -= layout.size;
        }
        // With a gamepad the two halves are set apart after the fourth slot, but only in a single
        // column or a single row. The grids of two or four columns get no gap, as in
        // SkillBarComputeLayout.
        if (hotKey == 3 && gamepad) {
            if (layout.columns == 1)
                y -= SKILL_BAR_PAD_GAP;
            if (layout.rows == 1)
                x += SKILL_BAR_PAD_GAP;
        }
    }
}


}  // namespace gmskbar

// Both indices must be in range. The returned reference points into a constant table and stays
// valid.
const GmSkBarMode& SkillBarGetMode(u32 modeType, u32 modeEdge) {
    ASSERTMSG(modeType < SKILL_BAR_MODE_TYPES, "(unsigned)modeType < SKILL_BAR_MODE_TYPES");
    ASSERTMSG(modeEdge < SKILL_BAR_MODE_EDGES, "(unsigned)modeEdge < SKILL_BAR_MODE_EDGES");
    return gmskbar::s_skillBarModes[modeType][modeEdge];
}

// Finds the grid whose shape is nearest to w by h, then the largest square slot that fits. A bar
// of 300 by 200 has ratio 1.5; four columns with ratio 2 come nearest, giving two rows and a slot
// size of min(200 / 2, 300 / 4) = 75.
GmSkBarLayout SkillBarComputeLayout(float w, float h, bool singleRow, bool gamepad) {
    // Guards the division by h below. The result has slots of size 0.
    if (h == 0)
        return {GM_SKILL_BAR_HOTKEYS, 1, 0};
    const float gap = gamepad ? SKILL_BAR_PAD_GAP : 0;
    // The shape is fixed here, so the slot is as tall as the bar unless an eighth of the width,
    // less the gap, is smaller.
    if (singleRow)
        return {GM_SKILL_BAR_HOTKEYS, 1, std::max(0.0f, std::min(h, (w - gap) * 0.125f))};
    const float ratio = w / h;
    u32 columns = 1;
    float best = INFINITY;
    for (u32 c : {1u, 2u, 4u, 8u}) {
        // Square slots in c columns and 8 / c rows have the ratio c / (8 / c), which is c * c / 8.
        // The candidates are therefore 0.125, 0.5, 2 and 8.
        const float difference = std::fabs((float)(c * c) * 0.125f - ratio);
        // Only a strictly nearer shape wins: a tie keeps the fewer columns.
        if (difference < best) {
            best = difference;
            columns = c;
        }
    }
    const u32 rows = GM_SKILL_BAR_HOTKEYS / columns;
    // The gap takes room only along the line in which Place inserts it: across for one row, down
    // for one column.
    const float widthGap = rows == 1 ? gap : 0;
    const float heightGap = columns == 1 ? gap : 0;
    const float size = std::min((h - heightGap) / (float)rows, (w - widthGap) / (float)columns);
    // A bar smaller than its gap would give a negative size, so the size stops at 0.
    return {columns, rows, std::max(0.0f, size)};
}

// A bar taller than it is wide docks left or right, any other, a square one included, at the top
// or bottom. The bar's centre is compared with the parent's: x 700 and width 50 in a parent 800
// wide gives 725 against 400, so right. An exact tie gives left or top.
u32 SkillBarComputeEdge(const FrameMsgRectChanged& rect) {
    if (rect.height > rect.width)
        return rect.x + rect.width / 2 > rect.parentWidth / 2 ? SKILL_BAR_MODE_EDGE_RIGHT : SKILL_BAR_MODE_EDGE_LEFT;
    return rect.y + rect.height / 2 < rect.parentHeight / 2 ? SKILL_BAR_MODE_EDGE_BOTTOM : SKILL_BAR_MODE_EDGE_TOP;
}

namespace gmskbar {

int BarProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE: OnCreate(hdr); return 0;
        case FRAME_MSG_DESTROY:
            delete (Bar*)*hdr->param;
            *hdr->param = nullptr;
            return 0;
        case FRAME_MSG_DRAW: Draw(hdr, *Rec(hdr), *(const FrameMsgDraw*)msg); return 0;
        case FRAME_MSG_RECT_CHANGED: {
            Bar& bar = *Rec(hdr);
            const u32 edge = SkillBarComputeEdge(*(const FrameMsgRectChanged*)msg);
            // Moving or resizing a bar along the same edge does not trouble the slots. The type is
            // passed back unchanged, since only creation decides it.
            if (edge != bar.modeEdge)
                SetMode(bar, edge, bar.modeType);
            return FrameDefProc(hdr, msg, out);
        }
        case FRAME_MSG_PLACE: Place(hdr, *Rec(hdr), *(const FrameMsgPlace*)msg); return 0;
        case FRAME_MSG_MEASURE: {
            const FrameMsgMeasure& measure = *(const FrameMsgMeasure*)msg;
            const GmSkBarLayout layout = SkillBarComputeLayout(measure.maxWidth, measure.maxHeight,
                                                               (hdr->styles & SKILL_BAR_STYLE_SINGLE_ROW) != 0,
                                                               FrameIsGamepadActive());
            if (measure.out)
                *measure.out = {(float)layout.columns * layout.size, (float)layout.rows * layout.size};
            return 0;
        }
        case FRAME_MSG_GAMEPAD_ACTIVE:
            // Goes by the state in the message; a message without data counts as inactive and
            // removes the hints.
            UpdateHints(*Rec(hdr), msg && ((const FrameMsgGamepadActive*)msg)->active);
            FrameInvalidate(hdr->frameId);
            return 0;
        case SKILL_BAR_MSG_GET_ICON_DIMS: {
            ASSERTMSG(out, "iconDims");
            FramePoint dims = {};
            // Slot 0 stands for the others, because Place gives them all one size. Without that
            // slot the answer is 0 by 0.
            if (const FrameId slot = Slot(*Rec(hdr), 0))
                FrameGetPlacement(slot, nullptr, &dims, nullptr, nullptr);
            *(FramePoint*)out = dims;
            return 0;
        }
        case SKILL_BAR_MSG_SET_AGENT: {
            Bar& bar = *Rec(hdr);
            // The agent id travels in the message pointer itself and must not be dereferenced. It
            // is passed on to the slots in the same form.
            const u32 agent = (u32)(unsigned_ptr)msg;
            // Setting the same agent again sends nothing. The bar starts with agent 0, so a first
            // message with 0 does not reach the slots either.
            if (agent != bar.agentId) {
                bar.agentId = agent;
                SendToSlots(bar, SKILL_SLOT_MSG_SET_AGENT, msg);
            }
            return 0;
        }
        default: return FrameDefProc(hdr, msg, out);
    }
}

}  // namespace gmskbar

int GmSkBarProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    return gmskbar::BarProc(hdr, msg, out);
}

// The row starts from the common HUD row, then adds a style for outposts and the message that
// gives the bar its agent. Whoever sends that message has to pass the agent id as the pointer
// value, which is how BarProc reads it.
const GmWindowRow g_gmSkBarWindowRow = [] {
    GmWindowRow row = GmWindowHudRow(GM_WINDOW_SKILL_BAR, "GM_WINDOW_SKILL_BAR", u"SkillBar",
                                     SKILL_SLOT_STYLE_USABLE | SKILL_BAR_STYLE_BACKGROUND, GmSkBarProc, 745, 0,
                                     GM_WINDOW_PLAYING | GM_WINDOW_NOT_MOBILE);
    row.outpostStyle = SKILL_SLOT_STYLE_DECK_BUILDER_BUTTON;
    row.agentMessage = SKILL_BAR_MSG_SET_AGENT;
    return row;
}();
