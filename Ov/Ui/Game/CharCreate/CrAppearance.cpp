// The appearance group: hair style and hair colour down the left, face and
// skin colour down the right, one grid open at a time: the one the pointer
// moves into; the others show their choices faint.
#include "Base/Os/OsErr.h"
#include "Engine/Frame/FrameInput.h"
#include "Engine/Frame/FrameLayout.h"
#include "Engine/Frame/FrameTree.h"
#include "Ov/Char/Char.h"
#include "Ov/Ui/Game/CharCreate/CrContext.h"
#include "Ov/Ui/Game/Doll/GmDoll.h"
#include "Private/CrLocal.h"

namespace {

// Lays out the four choice grids in two columns and decides which one is open. Each grid is a
// child frame run by CrAppearancePickProc, and the group steers it only by messages. A change of
// mouse focus leads through OnMouseFocus to ExpandOnly, which opens the grid under the pointer and
// makes the others faint. A change of sex or profession only asks for a new layout here, as the
// grids register for those messages themselves.
constexpr u32 GRID_STYLES = 256;
constexpr float EDGE = 20, TOP = 36, GAP = 40;

struct GridDesc {
    const wchar* name;
    u32 slot;
    u32 view;
};
// The index is the grid's child id, and Place addresses the grids by the CR_APPEARANCE ids, so the
// rows must keep that order.
const GridDesc GRIDS[CR_APPEARANCE_GRIDS] = {
    {u"HairStyle", CHAR_APPEARANCE_HAIR_STYLE, GM_DOLL_VIEW_HAIR},
    {u"HairColor", CHAR_APPEARANCE_HAIR_COLOR, GM_DOLL_VIEW_HAIR},
    {u"FaceType", CHAR_APPEARANCE_FACE, GM_DOLL_VIEW_FACE},
    {u"SkinColor", CHAR_APPEARANCE_SKIN_COLOR, GM_DOLL_VIEW_BUST},
};

FrameId Grid(FrameId group, u32 i) {
    return FrameGetChild(group, i);
}

// The others stay in sight, faint, so that no choice waits for the pointer
// to find it.
void ExpandOnly(FrameId group, u32 open) {
    for (u32 i = 0; i < CR_APPEARANCE_GRIDS; ++i) {
        const FrameId grid = Grid(group, i);
        // Asked first, so that an open grid is not opened again, which would restart its fades.
        // The faint message needs no such question: a grid that is faint already ignores it.
        u32 expanded = 0;
        FrameSendMessage(grid, CR_PICK_MSG_IS_EXPANDED, nullptr, &expanded);
        if (i == open && !expanded)
            FrameSendMessage(grid, CR_PICK_MSG_EXPAND, (const void*)(unsigned_ptr)CR_PICK_OPEN, nullptr);
        else if (i != open)
            FrameSendMessage(grid, CR_PICK_MSG_EXPAND, (const void*)(unsigned_ptr)CR_PICK_FAINT, nullptr);
    }
}

// A pointer that leaves for no frame, or for one outside the grids, changes nothing: the last grid
// stays open.
void OnMouseFocus(FrameId group, const FrameMsgMouseFocusChanged& changed) {
    if (!changed.newFocus || !FrameIsValid(changed.newFocus))
        return;
    for (u32 i = 0; i < CR_APPEARANCE_GRIDS; ++i) {
        const FrameId grid = Grid(group, i);
        // The focus is usually on a cell deep in the grid, so ancestry is tested, not equality.
        if (grid && FrameIsAncestor(grid, changed.newFocus)) {
            ExpandOnly(group, i);
            return;
        }
    }
}

// Offsets as FramePlace takes them, y from the bottom: each column's upper
// grid under the top edge, the lower one under it.
void Place(FrameId group, const FrameMsgPlace& place) {
    const float w = place.clientWidth, h = place.clientHeight;
    FramePoint size[CR_APPEARANCE_GRIDS];
    for (u32 i = 0; i < CR_APPEARANCE_GRIDS; ++i)
        size[i] = FrameMeasureUnbounded(Grid(group, i));
    // With a client height of 600, a style grid 250 high sits at 600 - 250 - 36 = 314, and a
    // colour grid 170 high under it at 314 - 170 - 40 = 104.
    const float styleY = h - size[CR_APPEARANCE_HAIR_STYLE].y - TOP;
    FramePlace(Grid(group, CR_APPEARANCE_HAIR_STYLE), {EDGE, styleY}, size[CR_APPEARANCE_HAIR_STYLE]);
    FramePlace(Grid(group, CR_APPEARANCE_HAIR_COLOR), {EDGE, styleY - size[CR_APPEARANCE_HAIR_COLOR].y - GAP},
               size[CR_APPEARANCE_HAIR_COLOR]);
    // The face grid's width sets the right column's x, so both grids there share a left edge.
    const float faceX = w - size[CR_APPEARANCE_FACE].x - EDGE, faceY = h - size[CR_APPEARANCE_FACE].y - TOP;
    FramePlace(Grid(group, CR_APPEARANCE_FACE), {faceX, faceY}, size[CR_APPEARANCE_FACE]);
    FramePlace(Grid(group, CR_APPEARANCE_SKIN_COLOR), {faceX, faceY - size[CR_APPEARANCE_SKIN_COLOR].y - GAP},
               size[CR_APPEARANCE_SKIN_COLOR]);
}

void Create(FrameId group, const FrameMsgCreate* create) {
    ASSERTMSG(create && create->createParam, "msg.createParam");
    auto* context = (CrContext*)create->createParam;
    FrameSetUserData(group, (unsigned_ptr)context);
    for (u32 i = 0; i < CR_APPEARANCE_GRIDS; ++i) {
        // A local is enough, as the grid copies the fields while it is being created.
        CrPickParam param = {context, GRIDS[i].slot, GRIDS[i].view};
        FrameCreate(group, GRID_STYLES, i, CrAppearancePickProc, &param, GRIDS[i].name);
    }
    FrameApplyForm(group, u"CharCreate-AppearanceGroup");
    FrameRegisterMessage(group, CR_MSG_SEX);
    FrameRegisterMessage(group, CR_MSG_PROFESSION);
    FrameRegisterMessage(group, FRAME_MSG_MOUSE_FOCUS_CHANGED);
    // Comes last because it sends to all four grids.
    ExpandOnly(group, CR_APPEARANCE_HAIR_STYLE);
}

}  // namespace

int CrAppearanceProc(const FrameMsgHdr* hdr, const void* msg, void* out) {
    if (!hdr->frameId)
        return FrameDefProc(hdr, msg, out);
    switch (hdr->msgId) {
        case FRAME_MSG_CREATE:
            Create(hdr->frameId, (const FrameMsgCreate*)msg);
            return 0;
        case FRAME_MSG_MOUSE_FOCUS_CHANGED:
            if (msg)
                OnMouseFocus(hdr->frameId, *(const FrameMsgMouseFocusChanged*)msg);
            break;
        case CR_MSG_SEX:
        case CR_MSG_PROFESSION:
            // The number of choices depends on sex and profession, and with it the height of each
            // grid.
            FrameInvalidateLayout(hdr->frameId);
            return 1;
        case FRAME_MSG_PLACE: {
            // The default placement runs first, so that Place has the last word on the grids.
            const int result = FrameDefProc(hdr, msg, out);
            Place(hdr->frameId, *(const FrameMsgPlace*)msg);
            return result;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, msg, out);
}
