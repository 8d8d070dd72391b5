// Where frames sit: positions and anchors, the layout messages, placement,
// the screen, layout anchors, forms, margins and whole-pixel rounding.
#pragma once

#include "Engine/Frame/FrameMsg.h"

// ---------------------------------------------------------------------------
// Positions, placement and the layout pass
// ---------------------------------------------------------------------------
// Which edges of the parent's client rectangle a position record measures from.
enum : u32 {
    FRAME_ANCHOR_AUTO = 0x1,  // placed by the form, else at the parent's bottom-left
    FRAME_ANCHOR_LEFT = 0x2,
    FRAME_ANCHOR_BOTTOM = 0x4,
    FRAME_ANCHOR_RIGHT = 0x8,
    FRAME_ANCHOR_TOP = 0x10,
    FRAME_ANCHOR_TOGGLE = 0x20,  // carried along for the non-client toggle
};

struct FramePosition {
    u32 anchorFlags = FRAME_ANCHOR_AUTO;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// FRAME_MSG_GET_INSETS: out is a FrameRect of insets, zeroed before sending.
// FRAME_MSG_MEASURE: the classes write the size they need to *out.
struct FrameMsgMeasure {
    float maxWidth, maxHeight;
    FramePoint* out;
};

// FRAME_MSG_PLACE: place the children; rect is the frame relative to its own
// client bottom-left.
struct FrameMsgPlace {
    float clientWidth, clientHeight;
    FrameRect rect;
};

// FRAME_MSG_RECT_CHANGED, to frames with a parent.
struct FrameMsgRectChanged {
    float x, y;  // bottom-left relative to the parent's client bottom-left
    float width, height;
    float parentWidth, parentHeight;  // the parent's client size
};

// FRAME_MSG_HIT_TEST (relative to the frame rectangle) and
// FRAME_MSG_HIT_TEST_ELEMENT (relative to the client rectangle).
struct FrameMsgHitTest {
    float x, y;
    float width, height;
    i32* result;
};

void FrameGetPosition(FrameId frameId, FramePosition* position);
void FrameSetPosition(FrameId frameId, const FramePosition* position);
void FramePlace(FrameId frameId, FramePoint pos, FramePoint dims);
void FramePlaceAnchored(FrameId frameId, FramePoint pos, FramePoint dims, u32 anchorFlags);
void FrameMove(FrameId frameId, FramePoint pos);
void FrameSetSize(FrameId frameId, FramePoint dims);
void FrameSetWidth(FrameId frameId, float width);
void FrameSetHeight(FrameId frameId, float height);
void FrameSetDefSize(FrameId frameId, i16 width, i16 height);
void FrameGetDefSize(FrameId frameId, i16 dims[2]);
void FrameSetMaxSize(FrameId frameId, i16 width, i16 height);
void FrameSetScrollOffset(FrameId frameId, FramePoint offset);
void FrameInvalidateLayout(FrameId frameId);
// The frame's content changed size: re-lays it out, and its parent when it asks.
void FrameUpdateLayout(FrameId frameId);
// frameId 0 is the root; every out may be null.
void FrameGetPlacement(FrameId frameId, FramePoint* pos, FramePoint* dims, FramePoint* parentClientDims,
                       u32* anchorFlags);
FrameRect FrameGetInsets(FrameId frameId);
// Components <= 0 are unbounded.
FramePoint FrameMeasure(FrameId frameId, FramePoint maxDims);
FramePoint FrameMeasureUnbounded(FrameId frameId);
FrameRect FrameGetVisibleRect(FrameId frameId);
FrameRect FrameGetFrameRect(FrameId frameId);
FrameRect FrameGetClientRect(FrameId frameId);
FramePoint FrameGetRootSize();
// 0 stands for the root on either side.
FramePoint FrameMapPoint(FrameId srcFrameId, FramePoint point, FrameId dstFrameId);
FramePoint FrameNormalizedToLocal(FrameId frameId, FramePoint point);
FramePoint FrameLocalToNormalized(FrameId frameId, FramePoint point);
float FrameGetPixelSize();
void FrameRoundRectOut(FrameRect* rect);

// Screen size in pixels; the callers run FrameRelayoutAll after it.
void FrameSetScreenSize(const u32 screenPixels[2], float uiScale);
void FrameRelayoutAll();
// Once per drawn frame, before drawing: lays out every queued frame.
void FrameLayoutPass();

// Layout anchors: each places one child (by child code) against the
// container or against a sibling an earlier anchor placed.
enum : u32 {
    FRAME_LAYOUT_ABOVE = 0x1,
    FRAME_LAYOUT_RIGHT_OF = 0x2,
    FRAME_LAYOUT_LEFT_OF = 0x4,
    FRAME_LAYOUT_BELOW = 0x8,
    FRAME_LAYOUT_GROUP = 0x10,
    FRAME_LAYOUT_GAP = 0x20,
    FRAME_LAYOUT_BOTTOM = 0x40,
    FRAME_LAYOUT_CENTER = 0x80,
    FRAME_LAYOUT_LEFT = 0x100,
    FRAME_LAYOUT_RIGHT = 0x200,
    FRAME_LAYOUT_TOP = 0x400,
    FRAME_LAYOUT_CONTAINER = 0x800,
    FRAME_LAYOUT_FILL_WIDTH = 0x10000,
    FRAME_LAYOUT_FILL_HEIGHT = 0x20000,
    FRAME_LAYOUT_NO_MEASURE_HEIGHT = 0x40000,
    FRAME_LAYOUT_NO_MEASURE_WIDTH = 0x80000,
    FRAME_LAYOUT_MATCH_SIBLING = 0x100000,
    FRAME_LAYOUT_LIMIT_SIBLING = 0x200000,
    FRAME_LAYOUT_GROW_SIBLING = 0x400000,
    FRAME_LAYOUT_MAX_SIZE = 0x800000,
    FRAME_LAYOUT_MIN_SIZE = 0x1000000,
    FRAME_LAYOUT_MARGIN = 0x2000000,
    FRAME_LAYOUT_SKIP_HIDDEN = 0x4000000,
};
// siblingCode -1: the anchor added just before. FRAME_LAYOUT_CONTAINER with
// FRAME_LAYOUT_RIGHT (or _LEFT) anchors the child to that edge of the frame.
void FrameAddLayoutItem(FrameId frameId, u32 childCode, u32 flags, i32 siblingCode);

// Forms: per window layout, a design size and, per control (a child frame by
// name, or by child code for forms registered from code), a design rectangle
// with anchoring letters B L R T (keep that edge's distance), S (relative to
// the screen), H and V (centred).
enum : u32 {
    FRAME_FORM_SCALE_NONE = 0,
    FRAME_FORM_SCALE_CONTAIN = 1,  // the whole design scaled to fit the parent
};

// Flags as the letters: 1 B, 2 L, 4 R, 8 T, 0x10 S, 0x20 H, 0x40 V.
struct FrameFormControl {
    u32 childCode;
    i32 x, y;  // design units, y down from the parent's top
    u32 width, height;
    u32 flags;
    u32 defWidth, defHeight;
};

// Limits of the form tables, shared by form files and forms from code; what
// does not fit is dropped with a log line. A form file is a profile file and
// is read within the profile limits too (size, keys, values: SvcProfile.h).
enum : u32 {
    FRAME_FORM_MAX_CONTROLS = 0xFFFF,  // a control's index is 16 bits wide
    // Far more windows than the game has; keeps the sorted table cheap to fill.
    FRAME_FORM_MAX_FORMS = 16384,
};

// A profile text file, by path or archive id name; problems are logged.
void FrameLoadFormFile(const wchar* fileName);
// The log line of a profile of the UI's that cannot be read, naming an
// archive file by its id.
void FrameLogProfileFailure(const wchar* fileName);
// Binds the frame's children (frameId 0: the root's) to the named form's controls.
void FrameApplyForm(FrameId frameId, const wchar* formName);
// Adds the form unless one of that name exists (or the tables are full: a log
// line), then applies it.
void FrameRegisterForm(FrameId frameId, const wchar* formName, const u32 defSize[2], u32 controlCount,
                       const FrameFormControl* controls);
// Forgets every form, from files and from code; no frame may be bound to one.
// The frame system's shutdown calls it.
void FrameUnloadForms();

// ---------------------------------------------------------------------------
// Margins and pixel snapping
// ---------------------------------------------------------------------------
// Placement flags of the margins calls; the edge bits double as the
// FrameMarginsShrink flags.
enum : u32 {
    FRAME_PLACE_BOTTOM = 0x1,
    FRAME_PLACE_CENTER = 0x2,  // both axes
    FRAME_PLACE_LEFT = 0x4,
    FRAME_PLACE_RIGHT = 0x8,
    FRAME_PLACE_TOP = 0x10,
    FRAME_PLACE_FILL_X = 0x20,
    FRAME_PLACE_FILL_Y = 0x40,
    FRAME_PLACE_CONSUME_X = 0x80,
    FRAME_PLACE_CONSUME_Y = 0x100,
    EDGE_FLAGS = 0x1D,
};

struct FrameMarginsParams {
    enum : u32 {
        INPUT_WIDTH_EXACT = 0x1,
        INPUT_WIDTH_MAX = 0x2,
        INPUT_WIDTH_MIN = 0x4,
        INPUT_HEIGHT_EXACT = 0x8,
        INPUT_HEIGHT_MAX = 0x10,
        INPUT_HEIGHT_MIN = 0x20,
        INPUT_ILLEGAL_BIT_FIRST = 0x40,
    };
    u32 inputMask;
    float inputWidth, inputHeight;
    // Outputs: where the child went, in the parent's local units.
    float x, y, width, height;
};

// Margins are the free part {left, bottom, right, top} of the parent's client
// area; placing a child may shrink them. The measure form moves nothing and
// adds the child's size to occupiedDims (consumed axes) or takes the larger.
void FramePlaceInMargins(FrameId frameId, u32 placementFlags, FrameRect* margins, FrameMarginsParams* params);
void FrameMeasureInMargins(FrameId frameId, u32 placementFlags, FrameRect* margins, FramePoint* occupiedDims,
                           FrameMarginsParams* params);
// Moves the edges in marginsFlags (EDGE_FLAGS bits) inward, never past the opposite edge.
void FrameMarginsShrink(float amount, u32 marginsFlags, FrameRect* margins);
void FrameMarginsConsume(float amount, u32 marginsFlags, FrameRect* margins, FramePoint* occupiedDims);

// Whole pixels: up (within a hundredth of a pixel), and to the nearest.
float FrameRoundUpToPixel(float x);
void FrameSnapRectUp(FrameRect* rect);
FramePoint FrameRoundToPixel(FramePoint size);
FramePoint FrameRootToNormalized(FramePoint point);
