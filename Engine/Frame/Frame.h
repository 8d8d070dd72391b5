// The UI frame system: every window of the game is a frame, known to callers
// by its FrameId, driven by a chain of frame procedures (its classes), placed
// in a tree under one root frame. Everything here runs on the thread of the
// game's event context; nothing is locked.
#pragma once

#include "Base/Rtl/Rtl.h"

// ---------------------------------------------------------------------------
// Identity
// ---------------------------------------------------------------------------
// 0 means none; as a parent argument 0 means the root frame. The root has an
// id of its own, the first one handed out (1).
using FrameId = u32;

// ---------------------------------------------------------------------------
// Styles and state
// ---------------------------------------------------------------------------
enum : u32 {
    FRAME_STYLE_HIDDEN = 0x1,    // created hidden
    FRAME_STYLE_DISABLED = 0x2,  // created disabled
    FRAME_STYLE_EPHEMERAL = 0x8,
    FRAME_STYLE_MODAL = 0x10,
    FRAME_STYLE_POPUP = 0x20,
    FRAME_STYLE_CLIP_CHILDREN = 0x40,
    FRAME_STYLE_FILL_PARENT = 0x80,
    FRAME_STYLE_RELAYOUT_PARENT = 0x100,
    FRAME_STYLE_RESIZE_PARENT = 0x200,
    FRAME_STYLE_OVERLAY = 0x400,
    FRAME_STYLE_TOP_LEVEL = FRAME_STYLE_POPUP | FRAME_STYLE_OVERLAY,
};

// The frame's state word.
enum : u32 {
    FRAME_STATE_SCROLLED = 0x1,
    FRAME_STATE_CLIPPED_OUT = 0x2,
    FRAME_STATE_CREATED = 0x4,
    FRAME_STATE_DESTROYING = 0x8,
    FRAME_STATE_DISABLED = 0x10,
    FRAME_STATE_FOCUS = 0x20,
    FRAME_STATE_MOUSE_OVER = 0x40,
    FRAME_STATE_DRAG_TARGET = 0x80,
    FRAME_STATE_INITIAL_100 = 0x100,
    FRAME_STATE_HIDDEN = 0x200,
    FRAME_STATE_OPACITY_NOTIFY = 0x400,
    FRAME_STATE_LAID_OUT = 0x800,
    FRAME_STATE_NOT_RENDERED = 0x1000,
    FRAME_STATE_LAYOUT_INVALID = 0x2000,
    FRAME_STATE_HIDEABLE = 0x4000,
    FRAME_STATE_MOVING = 0x8000,
    FRAME_STATE_SIZING = 0x10000,
    FRAME_STATE_TRANSPARENT = 0x20000,
    FRAME_STATE_INIT = 0x4100,
    FRAME_STATE_INVISIBLE_MASK = 0x20202,  // hidden, transparent, clipped out
};

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------
// Built anew for every call of a procedure.
struct FrameMsgHdr {
    FrameId frameId;  // 0 for the three class messages
    u32 msgId;
    void** param;     // the called class's instance word; null for the class messages
    u32 styles;       // the frame's style word at the time of the call
    u32 flags;        // the called class entry's flags
    u32 reserved;     // the called entry's index; FrameDefProc continues below it
};

using FrameProc = int (*)(const FrameMsgHdr* hdr, const void* msg, void* out);

// The frame system owns this bit of a class entry's flags; the others belong
// to the classes.
enum : u32 { CLASS_FLAG_DISPATCHABLE = 0x80000000 };

enum : u32 {
    FRAME_MSG_DRAW_ELEMENT = 1,
    FRAME_MSG_ACTIVATE = 2,
    FRAME_MSG_KEY_CHAR = 3,
    FRAME_MSG_CLASS_CREATE = 4,
    FRAME_MSG_CLASS_INIT = 5,
    FRAME_MSG_CLASS_TERM = 6,
    FRAME_MSG_CLOSE = 7,
    FRAME_MSG_DRAW = 8,
    FRAME_MSG_CREATE = 9,
    FRAME_MSG_CREATED = 10,
    FRAME_MSG_DESTROY = 11,
    FRAME_MSG_ENABLE = 12,
    FRAME_MSG_GAMEPAD_CONNECTED = 13,
    FRAME_MSG_GAMEPAD_DISCONNECTED = 14,
    FRAME_MSG_GAMEPAD_BUTTON = 15,
    FRAME_MSG_GAMEPAD_STICK = 16,
    FRAME_MSG_GAMEPAD_BUTTON_DOWN = 17,
    FRAME_MSG_GAMEPAD_BUTTON_UP = 18,
    FRAME_MSG_GAMEPAD_NAVIGATE = 19,
    FRAME_MSG_GAMEPAD_MOVE = 20,
    FRAME_MSG_GET_INSETS = 21,
    FRAME_MSG_HIT_TEST_ELEMENT = 22,
    FRAME_MSG_HIT_TEST = 23,
    FRAME_MSG_IME_CANDIDATES_CHANGED = 24,
    FRAME_MSG_IME_CANDIDATES_CLOSED = 25,
    FRAME_MSG_IME_CANDIDATES_OPENED = 26,
    FRAME_MSG_IME_STATUS = 27,
    FRAME_MSG_IME_READING_END = 28,
    FRAME_MSG_IME_READING = 29,
    FRAME_MSG_IME_SELECTION = 30,
    FRAME_MSG_IME_COMPOSITION = 31,
    FRAME_MSG_KEY_ACTION = 32,
    FRAME_MSG_FOCUS = 33,
    FRAME_MSG_KEY_UP = 34,
    FRAME_MSG_OPACITY = 35,
    FRAME_MSG_MOUSE_DOWN = 36,
    FRAME_MSG_MOUSE_HOVER = 37,
    FRAME_MSG_DRAG_END = 38,
    FRAME_MSG_DRAG_MOVE = 39,
    FRAME_MSG_DROP = 40,
    FRAME_MSG_DRAG_HOVER = 41,
    FRAME_MSG_DRAG_OVER = 42,
    FRAME_MSG_NC_ELEMENTS = 43,
    FRAME_MSG_MOUSE_MOVE = 44,
    FRAME_MSG_MOUSE_DELTA = 45,
    FRAME_MSG_MOUSE_UP = 46,
    FRAME_MSG_WHEEL = 47,
    FRAME_MSG_WHEEL_X = 48,
    FRAME_MSG_CHILD_NOTIFY = 49,
    FRAME_MSG_NOTIFY_SELF = 50,
    FRAME_MSG_NC_TOGGLE = 51,
    FRAME_MSG_RECT_CHANGED = 52,
    FRAME_MSG_RENDER_3D = 53,
    FRAME_MSG_SHOW = 54,
    FRAME_MSG_PLACE = 55,
    FRAME_MSG_MEASURE = 56,
    FRAME_MSG_TEXT_STYLE = 57,
    FRAME_MSG_DECODED_TEXT = 58,
    FRAME_MSG_TIMER = 59,
    FRAME_MSG_TOUCH_UP = 60,
    FRAME_MSG_TOUCH_DOWN = 61,
    FRAME_MSG_TOUCH_MOVE = 62,
    FRAME_MSG_TOUCH_CANCEL = 63,
    FRAME_MSG_MOVE_BEGIN = 64,
    FRAME_MSG_MOVE_END = 65,
    FRAME_MSG_SIZE_BEGIN = 66,
    FRAME_MSG_SIZE_END = 67,
    FRAME_MSG_UPDATE = 68,
    FRAME_MSG_TICK = 69,
    FRAME_MSG_GAMEPAD_ACTIVE = 70,
    FRAME_MSG_GAMEPAD_MODE = 71,
    FRAME_MSG_GAMEPAD_OVERRIDES = 72,
    FRAME_MSG_GAMEPAD_MODIFIER = 73,
    FRAME_MSG_INPUT_MODE = 74,
    FRAME_MSG_KEY_REMAP = 75,
    FRAME_MSG_LANGUAGE = 76,
    FRAME_MSG_CURSOR_SHOW = 77,
    FRAME_MSG_MOUSE_FOCUS_CHANGED = 78,
    FRAME_MSG_NET = 79,
    FRAME_MSG_EVENT_37 = 80,
    FRAME_MSG_PREPARE = 81,
    FRAME_MSG_FRAME_END = 82,
    FRAME_MSG_SCREEN_CHANGED = 83,
    FRAME_MSG_TIP_SHOW = 84,
    FRAME_MSG_EX = 85,  // controls number their own messages from here
};

// Notification codes of FrameMsgNotify.
enum : u32 {
    FRAME_NOTIFY_CLOSE = 1,
    FRAME_NOTIFY_CREATED = 2,
    FRAME_NOTIFY_DESTROYING = 3,
    FRAME_NOTIFY_SIZE = 4,
    FRAME_NOTIFY_MOUSE_DOWN = 5,
    FRAME_NOTIFY_TOUCH = 6,
    FRAME_NOTIFY_EX = 7,  // controls number their own codes from here
};

// FRAME_MSG_CLASS_CREATE: the class answers through the three pointers.
struct FrameMsgClassCreate {
    FrameId parentFrameId;  // the root's id for a top-level frame
    u32* styles;            // the new frame's style word; a class may add bits
    void* createParam;      // the argument this class is created with
    FrameProc* baseProc;    // preset 0
    u32* baseFlags;         // preset 0; flags of the base class's entry
    void** baseParam;       // preset to createParam; the base class's argument
};

struct FrameMsgCreate {
    void* createParam;
};

// FRAME_MSG_NOTIFY_SELF (out = handled word) and FRAME_MSG_CHILD_NOTIFY.
struct FrameMsgNotify {
    FrameId frameId;   // the notifying child
    u32 controlId;     // its childCode
    u32 code;
    u32 notifyParam;
    void* notifyData;
};

struct TextLayoutParams;

struct FrameMsgText {
    const wchar* text;
    u32 chars;
    float rect[4];
    u32 layoutFlags;
    u32 effectFlags;
    u32 extra;
    const TextLayoutParams* params;
    TGrowArray<HHandle>* models;  // model handles or null
};

struct FrameMsgTick {
    float smoothed;  // seconds
    float raw;
};

struct FrameMsgUpdate {
    float smoothed;
    float raw;
    void* param;  // the frame event's 8 bytes of out-data
};

struct FrameMsgPrepare {
    float renderElapsed;  // at most 1 second
};

struct FrameMsgNet {
    u32 type;
    u32 source;
    u32 bytes;
    const void* data;
};

struct FrameMsgInputMode {
    u32 oldMode;
    u32 newMode;
};

// ---------------------------------------------------------------------------
// Creation and destruction
// ---------------------------------------------------------------------------
// childCode: the caller's number for the child (FrameGetChild, the controlId of
// notifications); -1 and -2 are the tool tip and the drag frame. Only the
// case-insensitive hash of name is kept.
FrameId FrameCreate(FrameId parentFrameId, u32 styles, u32 childCode, FrameProc frameProc, void* createParam,
                    const wchar* name);
// Destroys the frame and its descendants; an id that is no longer live is ignored.
void FrameDestroy(FrameId frameId);
void FrameDestroyChildren(FrameId frameId);
// Asks the frame (FRAME_MSG_CLOSE) and its parent (FRAME_NOTIFY_CLOSE); either may refuse.
void FrameClose(FrameId frameId);

// ---------------------------------------------------------------------------
// Identity and hierarchy
// ---------------------------------------------------------------------------
bool FrameIsValid(FrameId frameId);
FrameId FrameGetChild(FrameId frameId, u32 childCode);  // frameId 0: the root
FrameId FrameGetParent(FrameId frameId);                 // 0 for the root

// Enumeration codes.
enum : u32 {
    FRAME_ENUM_FIRST_DEPTH = 0,
    FRAME_ENUM_FIRST_CHILD = 1,
    FRAME_ENUM_NEXT_DEPTH = 2,
    FRAME_ENUM_LAST_CHILD = 3,
    FRAME_ENUM_PREV_DEPTH = 4,
    FRAME_ENUM_NEXT_CHILD = 5,
    FRAME_ENUM_PREV_CHILD = 6,
    FRAME_ENUM_LAST_DEPTH = 7,
};
FrameId FrameEnumChild(FrameId frameId, u32 which, FrameId fromChildId);
// True when frameId is otherId or one of its ancestors; otherId 0 gives false.
bool FrameIsAncestor(FrameId frameId, FrameId otherId);
u32 FrameGetChildCode(FrameId frameId);
u32 FrameTestStyles(FrameId frameId, u32 mask);
void FrameSetUserData(FrameId frameId, unsigned_ptr value);
unsigned_ptr FrameGetUserData(FrameId frameId);

// ---------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------
void FrameEnable(FrameId frameId, bool enabled);
bool FrameIsEnabled(FrameId frameId);
bool FrameIsEnabledInTree(FrameId frameId);
void FrameShow(FrameId frameId, bool shown);
void FrameSetShown(FrameId frameId, bool shown);  // 0 is ignored
bool FrameIsShown(FrameId frameId);
bool FrameIsVisible(FrameId frameId);
bool FrameIsDestroying(FrameId frameId);
bool FrameHasFocus(FrameId frameId);
bool FrameIsMouseOver(FrameId frameId);
void FrameSetHideable(FrameId frameId, bool on);
void FrameSetOpacityNotify(FrameId frameId, bool on);
void FrameSetRenderEnabled(FrameId frameId, bool enabled);

// ---------------------------------------------------------------------------
// Messages and class chains
// ---------------------------------------------------------------------------
int FrameSendMessage(FrameId frameId, u32 msgId, const void* msg, void* out);
int FrameSendTextMessage(FrameId frameId, u32 msgId, const wchar* text, u32 chars, const float rect[4],
                         u32 layoutFlags, u32 effectFlags, u32 extra, const TextLayoutParams* params,
                         TGrowArray<HHandle>* models);
// Passes the message to the next older class of the chain.
int FrameDefProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The parent's answer; 0 when the child handled it itself.
int FrameNotifyParent(FrameId childId, u32 notifyId, u32 notifyParam, void* notifyData);
u32 FrameSubclass(FrameId frameId, FrameProc frameProc, u32 flags);
// Replaces the class at index (as FrameSubclass returned it): the old class is
// destroyed (it must have released its instance), the new one, which may be
// null, is created with create param 0.
int FrameSetClass(FrameId frameId, u32 index, FrameProc frameProc, u32 flags);
void FrameRemoveSubclass(FrameId frameId, u32 index);
void FrameSetSubclassFlags(FrameId frameId, FrameProc frameProc, u32 set, u32 clear);
bool FrameHasClass(FrameId frameId, FrameProc frameProc);

// ---------------------------------------------------------------------------
// UI message broadcast
// ---------------------------------------------------------------------------
// Game UI messages: 0x10000001 to 0x100001C1; the store's: 0x20000000 to 0x2000000D.
void FrameRegisterMessage(FrameId frameId, u32 msgId);
void FrameUnregisterMessage(FrameId frameId, u32 msgId);
// Synchronous: every registered frame has received it when this returns.
void FrameBroadcastMessage(u32 msgId, const void* msg, void* out);

// ---------------------------------------------------------------------------
// Start-up, tick and draw
// ---------------------------------------------------------------------------
using HGrDevice = HandleRec*;
// Once, on the game context's thread, after the graphics device exists; it
// registers the frame system's event handlers on the current event context.
void FrameSystemInit(HGrDevice device);
void FrameSystemShutdown();

// ---------------------------------------------------------------------------
// --- rectangles, layout, relations, anchors ---
// ---------------------------------------------------------------------------
// UI units, y growing upward; the root's origin is the bottom-left corner of
// the screen. Rectangles are {left, bottom, right, top}.
struct FramePoint {
    float x, y;
};

struct FrameRect {
    float left, bottom, right, top;
};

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
// Perspective projection over the frame's visible rectangle; a nonzero type
// converts fov from type 0 first.
void FrameSetProjection(FrameId frameId, float fov, float zFar, u32 type);

// Screen size in pixels; the callers run FrameRelayoutAll after it.
void FrameSetScreenSize(const u32 screenPixels[2], float uiScale);
void FrameRelayoutAll();
// Once per drawn frame, before drawing: lays out every queued frame.
void FrameLayoutPass();

// Layers order siblings for drawing; equal layers keep their insertion order.
void FrameSetLayer(FrameId frameId, i32 layer);
i32 FrameGetLayer(FrameId frameId);
// relation 0: after sibling in the child order (0: first); 1: before it (0: last).
void FrameSetDepthOrder(FrameId frameId, u32 relation, FrameId siblingId);
// Activates the popup that holds the frame.
void FrameActivate(FrameId frameId);
// frameId 0 is the root; nameHash is StrHashI of the name given at creation.
FrameId FrameFindChildByName(FrameId frameId, u32 nameHash);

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
// --- form files, timers, tool tips ---
// ---------------------------------------------------------------------------
// FRAME_MSG_TIMER: a timer of FrameSetTimer ran out; elapsed is at least its interval.
struct FrameMsgTimer {
    i32 code;
    float elapsed;  // seconds
};

// One-shot timers in seconds of game time, advanced by the draw pass. Setting
// a code twice makes two timers; killing a code removes all of them.
void FrameSetTimer(FrameId frameId, i32 code, float seconds);
void FrameKillTimer(FrameId frameId, i32 code);

// FRAME_MSG_TIP_SHOW, broadcast before a tip frame is made; a receiver that
// sets *cancel keeps it from being made.
struct FrameMsgTipShow {
    FrameId ownerId;
    FrameProc frameProc;
    void* createParam;
    u32* cancel;
};

// Placement flags pick the point of the owner's rectangle, anchor flags the
// point of the tip that sits there; neither flag of an axis means its middle.
enum : u32 {
    FRAME_TIP_BOTTOM = 0x1,
    FRAME_TIP_LEFT = 0x2,
    FRAME_TIP_RIGHT = 0x4,
    FRAME_TIP_TOP = 0x8,
    FRAME_TIP_DEFAULT_PLACEMENT = FRAME_TIP_RIGHT | FRAME_TIP_TOP,
    FRAME_TIP_DEFAULT_ANCHOR = FRAME_TIP_BOTTOM | FRAME_TIP_LEFT,
};

// With createBytes > 0 the create argument is copied; otherwise the pointer is kept.
void FrameSetTip(FrameId frameId, u32 styles, FrameProc frameProc, void* createParam, u32 createBytes);
void FrameSetTipPlacement(FrameId frameId, u32 placementFlags, u32 anchorFlags, FramePoint offset);
bool FrameHasTip(FrameId frameId);
// Keeps the placement.
void FrameRemoveTip(FrameId frameId);

// ---------------------------------------------------------------------------
// --- fonts, text layout, UI scale ---
// ---------------------------------------------------------------------------
using HGrFont = HandleRec*;

// Font table: per font set (the language number), size level and variant,
// the glyph files and cell size; the game defines it once at start-up.
// Ranges are inclusive UTF-16 code units.
struct FrameFontRange {
    u32 first, last;
};
// fileNames may hold null entries (no file for that range); fileCount 0 means
// the built-in font. Each variant may be defined once.
void FrameDefineFont(u32 fontSet, u32 level, u32 variant, u32 flags, const u32 extents[2], u32 fileCount,
                     const wchar* const* fileNames, const FrameFontRange* charRanges, i32 baselineOffset);
// The variant's font for the current set and level; every output may be null.
// font is a duplicate the caller closes; height and baselineOffset are UI units.
void FrameGetFont(u32 variant, HGrFont* font, float* height, u32* flags, float* baselineOffset);
// The UI scale factor the current size level implies.
float FrameGetFontScale();
// Picks the size level whose heights best match uiScale (at least 1).
void FrameSetFontAutoScale(float uiScale);
void FrameSetFontSet(i32 fontSet);
void FrameSetFontLevelOffset(i32 offset);
void FrameSetFontExtraLevel(i32 offset);
// Closes the cached fonts; handles already handed out stay valid.
void FrameFlushFonts();

// Text styles: a font variant, glyph effect flags, a colour and a mark-up tag.
enum : u32 {
    FRAME_TEXT_STYLE_DEFAULT = 0xFFFFFFFF,  // the frame's own style
};

struct FrameTextStyleData {
    u32 font;
    u32 flags;
    u32 color;  // ARGB
    const wchar* markupTag;  // kept, not copied; may be null
};

// The colour's alpha must be nonzero; styles below style that were never
// defined read as font 0, flags 0, opaque white, no tag.
void FrameDefineTextStyle(u32 style, u32 font, u32 flags, u32 color, const wchar* markupTag);
// A style past the last defined one reads as the last.
const FrameTextStyleData& FrameGetTextStyleData(u32 style);
// The first style whose tag matches (case-insensitively), or -1.
i32 FrameFindTextStyle(const wchar* markupTag);

// Layout flags.
enum : u32 {
    FRAME_TEXT_CENTER = 0x1,
    FRAME_TEXT_RIGHT = 0x2,  // wins over FRAME_TEXT_CENTER
    FRAME_TEXT_VCENTER = 0x4,
    FRAME_TEXT_BOTTOM = 0x8,  // wins over FRAME_TEXT_VCENTER
    FRAME_TEXT_SINGLE_LINE = 0x10,
};

// TextLayoutParams::flags: which outputs the layout fills.
enum : u8 {
    FRAME_TEXT_PARAM_BOUNDS = 0x1,
    FRAME_TEXT_PARAM_CHARS = 0x2,
    FRAME_TEXT_PARAM_LINEDATA = 0x4,
    FRAME_TEXT_PARAM_FLOW = 0x8,
};

struct TextLayoutLine {
    const wchar* start;
    u32 chars;     // drawn
    u32 consumed;  // used up, with a swallowed break space or newline
    float rect[4];  // the pixel-snapped line box
};

struct TextLayoutParams {
    u8 flags;
    float* bounds;  // x0, y0, x1, y1: the union of the line boxes
    u32* chars;     // characters consumed
    TGrowArray<TextLayoutLine>* lineData;  // one record appended per line
    // {x from the left edge, y from the top edge}: where the run starts and,
    // on return, where the next run continues.
    float* flow;
};

// FRAME_MSG_DECODED_TEXT; text is valid only during the message.
struct FrameMsgDecodedText {
    u32 param;
    const wchar* text;
};

// FRAME_MSG_LANGUAGE
struct FrameMsgLanguage {
    u32 language;
    u32 flag;  // bit 1 of FrameSetLanguage's flags
};

// Decodes a coded string for the frame: FRAME_MSG_DECODED_TEXT brings the
// text. A new request of the same frame and param replaces a pending one.
void FrameDecodeText(FrameId frameId, const wchar* codedString, u32 param);
// Withdraws the frame's pending decodings (the frame is going).
void FrameCancelTextDecodes(FrameId frameId);

bool FrameIsCjkChar(wchar ch);

// UI scale: DPI / 96 while DPI scaling is on (dpiOverride 0: the display's).
float FrameComputeUiScale(u32 dpiX, u32 dpiY);
void FrameSetDpiScaling(bool on, u32 dpiOverride);
// The player's UI size level; the text level is a second offset.
void FrameSetUiSize(i32 level);
i32 FrameGetUiSize();
// Handheld mode: the game runs on a small handheld screen held close.
void FrameSetHandheld(bool on);
bool FrameIsHandheld();
void FrameSetTextLevel(i32 offset);
// flags bit 0: keep the fonts; bit 1 is passed on in FRAME_MSG_LANGUAGE.
void FrameSetLanguage(u32 language, u32 flags);
float FrameGetFontHeight(FrameId frameId);
float FrameGetStyleFontHeight(u32 style);
void FrameSetTextStyle(FrameId frameId, u32 style);

// Text calls. rect is {x0, y0, x1, y1}; style may be FRAME_TEXT_STYLE_DEFAULT;
// a colour with alpha 0 takes the style's. models, when given, receives one
// model a line that the caller owns.
void FrameLayoutTextInStyle(FrameId frameId, const wchar* text, u32 chars, const float rect[4], u32 layoutFlags,
                            u32 style, u32 effectFlags, u32 color, const TextLayoutParams* params,
                            TGrowArray<HHandle>* models);
// The size of the laid-out text; 0, 0 when nothing was laid out.
FramePoint FrameMeasureText(FrameId frameId, const wchar* text, u32 chars, const float rect[4], u32 layoutFlags,
                            u32 style, u32 effectFlags, const TextLayoutParams* params);
// While the layer is rebuilt: the models go to the layer, as duplicates when
// the caller gives its own array (and keeps them).
void FrameContentAddText(FrameId frameId, const wchar* text, u32 chars, const float rect[4], u32 layoutFlags,
                         u32 style, u32 effectFlags, u32 color, const TextLayoutParams* params,
                         TGrowArray<HHandle>* models, u32 layer);
// The record of FrameSendTextMessage, in the frame's style and colour, into layer 6.
void FrameContentAddTextRecord(FrameId frameId, const FrameMsgText* record);

// --- render cache, content ---
// ---------------------------------------------------------------------------
// Content layers, opacity and the draw pass
// ---------------------------------------------------------------------------
// Layers 0-3 and 9 draw in the frame's clip rectangle (the parent's visible
// area), 4-8 in its own visible rectangle; 0 takes the background, 7 is the
// caret layer, shown only while the frame has the key focus.
enum : u32 {
    FRAME_CONTENT_LAYERS = 10,
    FRAME_CONTENT_LAYER_CARET = 7,
    FRAME_CONTENT_ALL_LAYERS = (1u << FRAME_CONTENT_LAYERS) - 1,
};

// FRAME_MSG_DRAW_ELEMENT
struct FrameMsgDrawElement {
    u32 element;
    u32 param;
    float rect[4];
    u32 layer;
    void* data;
};

// FRAME_MSG_DRAW: the class adds models to the layers being rebuilt. The
// rectangles are relative to the frame's bottom-left corner.
struct FrameMsgDraw {
    u32 layers;
    float width;
    float height;
    float frameRect[4];
    float clientRect[4];
};

// FRAME_MSG_RENDER_3D: frames with FRAME_STYLE_CLIP_CHILDREN draw their scene.
struct FrameMsgRender3d {
    float renderElapsed;
    float viewport[4];  // fractions of the screen
};

// Flags of FrameAnimateOpacity.
enum : u32 {
    FRAME_FADE_FREE = 1,         // free the frame when the fade ends
    FRAME_FADE_FOCUS = 2,        // give it the key focus when the fade ends
    FRAME_FADE_FROM_SOURCE = 4,  // jump to the source opacity first
};

void FrameSetOpacity(FrameId frameId, float opacity);
void FrameAnimateOpacity(FrameId frameId, float sourceOpacity, float targetOpacity, float seconds, u32 flags);
// The draw pass: rebuild invalid content, blink the caret, run the fades...
void FrameUpdateContents(float seconds);
// ...then draw every visible frame from the cached command list.
void FrameRenderAll(float renderElapsed);
// Hideable frames draw while the shows are at least as many as the hides.
void FrameShowHideable(bool show);
bool FrameAreHideablesShown();

// ---------------------------------------------------------------------------
// Frame models: each returns a new model that the caller owns. Rectangles are
// {left, bottom, right, top} in UI units; art positions count from the art's
// top-left corner.
// ---------------------------------------------------------------------------
using HGrTexture = HandleRec*;
using HGrMaterial = HandleRec*;
using HGrModel = HandleRec*;

// A new material on the art texture, which is loaded once per file name.
HGrMaterial FrameGetArtMaterial(const wchar* artFile, u32 blend, u32 flags);
HGrModel FrameMakeQuadModel(const float rect[4], const float texMin[2], const float texMax[2], HGrMaterial material);
HGrModel FrameMakeArtQuadModel(const float rect[4], const wchar* artFile, const u32 artDims[2], const u32 texPos[2],
                               const u32 texSize[2], u32 blend, u32 flags);
// Nine slices; borderMargins {at left, at bottom, at right, at top}.
HGrModel FrameMakeSlicedArtModel(const float rect[4], const float borderMargins[4], const wchar* artFile,
                                 const u32 artDims[2], u32 blend, u32 flags);
// A dashed outline: bit i of dashPattern lights pixel i of each 32-unit run.
HGrModel FrameMakeOutlineModel(const float rect[4], u32 argbColor, u32 dashPattern);
void FrameFreeArtTextures();

// The image control, which the controls module supplies through its service
// slot (the frames sit below the controls and do not include them); the
// gamepad cursor is made of image-control frames.
int CtlImgProc(const FrameMsgHdr* hdr, const void* msg, void* out);
// The picture an image-control frame draws: material null hides it; dims in
// UI units, texPos and texSize in texture coordinates.
void CtlImgSetImage(FrameId frameId, HGrMaterial material, const float dims[2], const float texPos[2],
                    const float texSize[2]);

// ---------------------------------------------------------------------------
// --- mouse ---
// ---------------------------------------------------------------------------
// Mouse flags of a frame: a hit test for an action accepts a frame only when
// its flags hold the action's mask.
enum : u32 {
    FRAME_MOUSE_LEFT = 0x1,
    FRAME_MOUSE_MIDDLE = 0x2,
    FRAME_MOUSE_RIGHT = 0x4,
    FRAME_MOUSE_DROP = 0x8,
    FRAME_MOUSE_HOVER = 0x10,
    FRAME_MOUSE_WHEEL = 0x20,
    FRAME_MOUSE_WHEEL_X = 0x40,
};

// Pointer modes.
enum : u32 {
    FRAME_POINTER_MOUSE = 0,
    FRAME_POINTER_GAMEPAD = 1,
    FRAME_POINTER_TOUCH = 2,
};

// FrameMouseEvent::flags
enum : u32 {
    FRAME_MOUSE_EVENT_DOUBLE_CLICK = 0x1,
    FRAME_MOUSE_EVENT_GAMEPAD = 0x2,
    FRAME_MOUSE_EVENT_TOUCH = 0x4,
};

// Data of FRAME_MSG_MOUSE_DOWN, _UP, _MOVE, _DELTA, FRAME_MSG_WHEEL and
// FRAME_MSG_WHEEL_X. Positions are local to the receiving frame (normalised,
// -1..1 over the client rectangle, for FRAME_STYLE_CLIP_CHILDREN); for
// FRAME_MSG_MOUSE_DELTA they are the motion in UI units.
struct FrameMouseEvent {
    union {
        u32 button;
        float wheelDelta;
    };
    u32 flags;
    float x, y;
    u32 under;        // 1 when the frame is the one under the pointer
    u32 buttonState;  // the buttons that went down on this frame and are held
    u32 modifiers;
};

// Data of the drag messages. The source reads result; the target of
// FRAME_MSG_DRAG_OVER and FRAME_MSG_DROP writes *resultOut.
struct FrameDragEvent {
    float x, y;
    u32 dragType;
    const void* data;
    union {
        i32 result;
        i32* resultOut;
    };
    u32 modifiers;
    u32 doubleClick;
};

// Broadcast FRAME_MSG_MOUSE_FOCUS_CHANGED.
struct FrameMsgMouseFocusChanged {
    FrameId newFocus;  // 0: none
    FrameId oldFocus;  // 0: none, or it no longer exists
};

// Drag flags.
enum : u32 {
    FRAME_DRAG_STICKY = 0x1,  // follows the pointer with no button held, drops at the next press
};

void FrameSetMouseFlags(FrameId frameId, u32 set, u32 clear);
FrameId FrameGetMouseFocus();
FrameId FrameGetDragTarget();
bool FrameIsDragging();
// data is copied when dataBytes is nonzero, else the pointer is kept.
void FrameBeginDrag(FrameId sourceFrameId, u32 button, u32 flags, u32 dragType, const void* data, u32 dataBytes);
void FrameCancelDrag();
void FrameSetMouseMode(u32 mode);

// Pointer actions, also for the gamepad and touch layers. Points are
// fractions of the window, origin bottom left, as the event layer gives them.
void FrameMouseButtonDown(FramePoint point, u32 button, bool doubleClick);
void FrameMouseButtonUp(FramePoint point, u32 button);
void FrameMouseMove(FramePoint point);
void FrameMouseWheel(float delta);
void FrameMouseDelta(FramePoint motion, u32 button);
// Once per drawn frame.
void FrameMouseUpdate();
u32 FrameMouseGetIdleMs();
void FrameMouseHideCursor();
// The frame under the pointer is looked for again at the next update (frames
// shown, hidden or re-ordered).
void FrameMouseInvalidateHover();
// The gamepad layer: entering gamepad mode suspends the hover and hides the
// cursor. Its cursor presses and moves switch to gamepad mode first; its
// release and scrolling ({x: FRAME_MSG_WHEEL_X, y: the wheel}) act only in it.
void FrameMouseSetGamepadMode(bool on);
void FrameMouseGamepadPress(FramePoint point, bool doubleClick);
void FrameMouseGamepadMove(FramePoint point);
void FrameMouseGamepadRelease(FramePoint point);
void FrameMouseGamepadScroll(FramePoint scroll);
// The primary touch: its press switches to touch mode; the others act only in it.
void FrameMouseTouchDown(FramePoint point, bool doubleTap);
void FrameMouseTouchMove(FramePoint point);
void FrameMouseTouchMotion(FramePoint motion);
void FrameMouseTouchUp(FramePoint point);
// The release of the primary touch with the drag cancelled and no frame under it.
void FrameMouseTouchCancel();

// ---------------------------------------------------------------------------
// --- keyboard, focus, key bindings ---
// ---------------------------------------------------------------------------
// Key codes: 0..116 are OS keys (KEYS); CONST_KEY_FIRST up to CONST_KEY_TERM
// are the game's key actions. Higher codes are routed like any other.
enum : u32 {
    CONST_KEY_FIRST = 128,
    CONST_KEY_TERM = 298,
};

// Registration flags.
enum : u32 {
    FRAME_KEY_PRIORITY = 0x1,       // wins against a competitor without it
    FRAME_KEY_ALT = 0x2,            // requires Alt
    FRAME_KEY_ANY_MODIFIERS = 0x4,  // whatever modifiers are held
    FRAME_KEY_CTRL = 0x8,           // requires Ctrl
    FRAME_KEY_REPEAT = 0x10,        // auto-repeats also when the frame is not the focus
    FRAME_KEY_SHIFT = 0x20,         // requires Shift
    FRAME_KEY_REGISTERED = 0x40,    // every key registration; never a character one
};

// FRAME_MSG_KEY_ACTION {code, repeat, modifiers}; FRAME_MSG_KEY_UP {code,
// released (0 when the frame loses its held keys), modifiers}.
struct FrameMsgKey {
    u32 key;
    u32 repeat;  // OS_KEY_REPEAT or 0; for KEY_UP the released word
    u32 modifiers;
};

// FRAME_MSG_KEY_CHAR.
struct FrameMsgKeyChar {
    wchar character;
    u16 reserved;
    u32 repeat;
    u32 modifiers;
};
static_assert(sizeof(FrameMsgKeyChar) == 12);

// FRAME_MSG_FOCUS carries 1 (gained) or 0 (lost) in place of the msg pointer.

// FRAME_MSG_IME_CANDIDATES_CHANGED and _OPENED.
struct FrameMsgImeCandidates {
    u32 header[8];
    const void* strings;
    u32 stringBytes;  // what the record holds behind its header
};

struct FrameMsgImeStatus {
    u32 param;
    u32 mode;
};

struct FrameMsgImeReading {
    u32 header[4];
    const wchar* chars;
    u32 bytes;  // what the record holds behind its header
};

struct FrameMsgImeSelection {
    u32 words[3];
};

struct FrameMsgImeComposition {
    u32 header[5];  // start, end, cursor, composing, Korean
    const wchar* text;
    u32 chars;
    const void* clauses;  // null without clauses
    u32 clauseCount;
};

void FrameRegisterKey(FrameId frameId, u32 key, u32 flags);
void FrameUnregisterKey(FrameId frameId, u32 key, u32 flags);
// The key-capture list: the frame goes to its end (moved when it is there)
// and takes the typed characters ahead of the focus frame; among several
// entries FRAME_KEY_PRIORITY, then the draw order decides.
void FrameRegisterChars(FrameId frameId, u32 flags);
void FrameUnregisterChars(FrameId frameId);
void FrameUnregisterAllKeys(FrameId frameId);
// frameId 0 clears the focus; returns the answer to the last focus message.
int FrameSetFocus(FrameId frameId);
FrameId FrameGetFocus();
// The player's key bindings: count must be KEYS; entry k is the code OS key
// k stands for. Frames registered for FRAME_MSG_KEY_REMAP hear of it.
void FrameSetKeyRemap(u32 count, const u32* table);
void FrameGetKeyRemap(u32 count, u32* table);
// The input state of the event context.
bool FrameIsButtonDown(u32 button);
bool FrameIsKeyDown(u32 key);
bool FrameIsKeyToggled(u32 key);
// Every OS key bound to key, in OS key order: start with *enumIndex 0; 0 at the end.
int FrameEnumOsKeys(u32 key, u32* enumIndex, u32* osKey);
// The coded hot-key hint text of the frame's non-client area.
void FrameSetHotkey(FrameId frameId, const wchar* encodedHotkey);
u32 FrameGetKeyModifiers();
u32 FrameGetImeMode();
// The routing of one OS key press (repeat: OS_KEY_REPEAT or 0) and release;
// the mouse and gamepad layers press keys through them too.
void FrameKeyDown(u32 osKey, u32 repeat);
void FrameKeyUp(u32 osKey);

// Gamepad bindings: per modifier set (none, or one of the two gamepad
// modifiers) and button, the slots {key, tapKey, holdKey}; 0 is no key.
enum : u32 {
    FRAME_GAMEPAD_MODIFIER_NONE = 0,
    OS_GAMEPAD_MODIFIER_COUNT = 3,
    GAMEPAD_BUTTON_NONE = 0,
    GAMEPAD_BUTTON_COUNT = 21,
    GAMEPAD_BINDING_SLOTS = 3,
    GAMEPAD_AXIS_COUNT = 6,
};

struct FrameGamepadBindingDesc {
    u32 key;       // out
    u32 button;    // in/out: where the walk starts, and the match
    u32 modifier;
    u32 slot;
};

// From the descriptor's position (modifier set, then button, then slot) to
// the first slot of the working bindings that holds key: 1 with the position
// left there (advance the slot to go on); 0 at the end, with key 0 and the
// position {button 0, set 3, slot 0}.
int FrameGamepadFindBinding(u32 key, FrameGamepadBindingDesc* bindingDesc);

// ---------------------------------------------------------------------------
// --- margins, pixel snapping, content calls ---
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

using HFrameImageList = HandleRec*;

// Content calls, while the frame's layers are rebuilt (FRAME_MSG_DRAW). With
// modelOut the layer keeps a duplicate and the caller owns the model written
// there (and returned); without it the layer takes the model and null comes back.
HGrModel FrameContentAddImage(FrameId frameId, const FrameRect& rect, HFrameImageList imgList, u32 index, u32 layer,
                              HGrModel* modelOut);
HGrModel FrameContentAddQuad(FrameId frameId, const FrameRect& rect, HGrMaterial material, FramePoint texDims,
                             FramePoint texPos, u32 layer, HGrModel* modelOut);
// An empty rect adds nothing and writes 0 to modelOut.
HGrModel FrameContentAddArt(FrameId frameId, const FrameRect& rect, const wchar* artFilename, const u32 artDims[2],
                            const u32 texPos[2], const u32 texSize[2], u32 blend, u32 flags, u32 layer,
                            HGrModel* modelOut);
// borderMargins {left, bottom, right, top} in art pixels.
HGrModel FrameContentAddArtSliced(FrameId frameId, const FrameRect& rect, const float borderMargins[4],
                                  const wchar* artFilename, const u32 artDims[2], u32 blend, u32 flags, u32 layer,
                                  HGrModel* modelOut);
HGrModel FrameContentAddArtSlicedThirds(FrameId frameId, const FrameRect& rect, const wchar* artFilename,
                                        const u32 artDims[2], u32 blend, u32 flags, u32 layer, HGrModel* modelOut);
// The caller keeps its handles.
void FrameContentAddModels(FrameId frameId, u32 modelCount, const HGrModel* models, u32 layer);
HGrModel FrameContentAddOutline(FrameId frameId, const FrameRect& rect, u32 argbColor, u32 dashPattern, u32 layer,
                                HGrModel* modelOut);
// Every content layer, or those in layerFlags, are rebuilt.
void FrameInvalidate(FrameId frameId);
void FrameInvalidateLayers(FrameId frameId, u32 layerFlags);
// FRAME_MSG_DRAW_ELEMENT to the frame; its answer.
int FrameDrawElement(FrameId frameId, u32 element, u32 param, const FrameRect& rect, u32 layer, void* data);
// A base class that draws every element as a quad of its layer's colour; data
// is an HGrModel* that receives the model (a duplicate the caller owns), or null.
int FrameElementDefProc(const FrameMsgHdr* hdr, const void* msg, void* out);
float FrameGetOpacity(FrameId frameId);
void FrameFreeArtTexturesNow();

// ---------------------------------------------------------------------------
// --- image lists ---
// ---------------------------------------------------------------------------
// Numbered pictures of one cell size kept in texture pages; format is a GR_FORMAT.
HFrameImageList FrameImageListCreate(u32 format, u32 texOp, u32 flags, const u32 imgDims[2]);
// Over an art file that holds imageCount pictures in a grid.
HFrameImageList FrameImageListCreateFromArt(u32 format, u32 texOp, u32 flags, const u32 imgDims[2],
                                            const u32 artDims[2], const wchar* artFilename, u32 imageCount);
// A second layer, combined with the first when drawn.
void FrameImageListAddLayer(HFrameImageList imgList, u32 format, u32 texOp, u32 flags);
// The most recently freed index, else a new one.
u32 FrameImageListAllocIndex(HFrameImageList imgList);
void FrameImageListFreeIndex(HFrameImageList imgList, u32 index);
// The page's material (the caller closes it) and the image's texture rectangle.
HGrMaterial FrameImageListGetImage(HFrameImageList imgList, u32 index, FramePoint* texDims, FramePoint* texPos);
// A new texture holding only that image (the caller closes it).
HGrTexture FrameImageListGetPage(HFrameImageList imgList, u32 index, FramePoint* texDims, FramePoint* texPos);
void FrameImageListGetImageDims(FramePoint* dims, HFrameImageList imgList);
// flags bit 1 picks the layer; a and flags bit 0 go to the texture copy.
void FrameImageListSetImage(HFrameImageList imgList, u32 index, HGrTexture texture, const u32 srcPos[2], u32 a,
                            u32 flags);
void FrameImageListBltIntoImage(HFrameImageList imgList, u32 index, const u32 destOffset[2], HGrTexture texture,
                                const u32 srcRect[4], u32 a, u32 flags);
// Equal cell sizes; from layer 0 of the source.
void FrameImageListCopyImage(HFrameImageList dstList, u32 dstIndex, HFrameImageList srcList, u32 srcIndex, u32 flags);
// For materials made afterwards.
void FrameImageListSetMaterialState(HFrameImageList imgList, u32 renderFlags, u32 sortOrder);

// ---------------------------------------------------------------------------
// --- non-client elements, titles, cursors, the drag frame ---
// ---------------------------------------------------------------------------
// The elements a frame's classes report from FRAME_MSG_HIT_TEST_ELEMENT; 0 is
// none, 1 the client area; 1 and 3 are tracked for drawing only.
enum : u32 {
    FRAME_NC_CLOSE = 2,
    FRAME_NC_SIZE_TOPLEFT = 4,
    FRAME_NC_SIZE_TOPRIGHT = 5,
    FRAME_NC_SIZE_BOTTOMRIGHT = 6,
    FRAME_NC_SIZE_BOTTOMLEFT = 7,
    FRAME_NC_SIZE_TOP = 8,
    FRAME_NC_SIZE_RIGHT = 9,
    FRAME_NC_SIZE_BOTTOM = 10,
    FRAME_NC_SIZE_LEFT = 11,
    FRAME_NC_CAPTION = 12,
    FRAME_NC_TOGGLE = 13,
};

// FRAME_MSG_NC_ELEMENTS: changedMask has bit n for every old and new element n that changed.
struct FrameMsgNcElements {
    u32 mouseFlags;
    u32 changedMask;
    u32 clickElement;
    u32 trackElement;
};

// The element being pressed and the one under the pointer, as the frame's
// last FRAME_MSG_NC_ELEMENTS told them; 0 and 0 for a frame not tracked now.
void FrameGetNcElements(FrameId frameId, u32* clickElement, u32* trackElement);

// FRAME_MSG_NC_TOGGLE: the new value of FRAME_ANCHOR_TOGGLE.
struct FrameMsgNcToggle {
    FrameId frameId;
    u32 value;
};

// Coded texts, decoded asynchronously; the getters give the decoded text, or
// an empty one until it is there.
void FrameSetTitle(FrameId frameId, const wchar* codedTitle);
const wchar* FrameGetTitle(FrameId frameId);
const wchar* FrameGetHotkey(FrameId frameId);

// System cursors; hot spots count in picture pixels from the top-left corner.
enum : u32 {
    FRAME_CURSOR_DEFAULT = 0,
    FRAME_CURSOR_HAND = 1,
    FRAME_CURSOR_SIZE_WE = 2,
    FRAME_CURSOR_SIZE_NS = 3,
    FRAME_CURSOR_SIZE_NESW = 4,
    FRAME_CURSOR_SIZE_NWSE = 5,
    FRAME_CURSORS = 6,
};

// FRAME_MSG_CURSOR_SHOW carries a u32: 1 shown, 0 hidden.
// A frame's own cursor, shown while the pointer is over it: a copy of a system
// cursor, a picture from an art file or a texture (32 x 32).
void FrameSetCursor(FrameId frameId, u32 cursor);
void FrameSetCursorArt(FrameId frameId, const wchar* artFilename, const u32 hotSpot[2]);
void FrameReplaceCursorArt(FrameId frameId, const wchar* artFilename);
void FrameReplaceCursorPicture(FrameId frameId, HGrTexture texture);
void FrameResetCursor(FrameId frameId);
void FrameSetSystemCursorArt(u32 cursor, const wchar* artFilename, const u32 hotSpot[2]);
// Counted: the cursor shows while the shows are at least as many as the hides.
void FrameShowCursor(bool show);
bool FrameIsCursorShown();

// One frame at a time follows the pointer during a drag; hotSpot, from its
// bottom-left corner, stays under the pointer. It never takes the pointer.
FrameId FrameCreateDragFrame(u32 styles, FrameProc frameProc, void* createParam, FramePoint dims, FramePoint hotSpot);
void FrameDestroyDragFrame();

// ---------------------------------------------------------------------------
// --- gamepad ---
// ---------------------------------------------------------------------------
// Gamepad flags of a frame (FrameSetGamepadFlags).
enum : u32 {
    FRAME_GAMEPAD_BUTTONS = 0x1,      // FRAME_MSG_GAMEPAD_BUTTON when the button walk reaches it
    FRAME_GAMEPAD_STICKS = 0x2,       // FRAME_MSG_GAMEPAD_STICK
    FRAME_GAMEPAD_RAW_BUTTONS = 0x4,  // FRAME_MSG_GAMEPAD_BUTTON_DOWN and _UP
    FRAME_GAMEPAD_FOCUSABLE = 0x8,
    FRAME_GAMEPAD_CANDIDATE = 0x10,   // of focus moves, with FRAME_MOUSE_LEFT or FRAME_MOUSE_HOVER
    FRAME_GAMEPAD_SNAP = 0x20,        // the cursor snaps onto it when a stick movement ends over it
    FRAME_GAMEPAD_CONTAINER = 0x40,   // focus moves search inside it
    FRAME_GAMEPAD_MOVES = 0x80,       // handles focus moves itself (FRAME_MSG_GAMEPAD_MOVE)
};

// Actions of FRAME_MSG_GAMEPAD_BUTTON; the four moves go left, right, up, down.
enum : u32 {
    FRAME_GAMEPAD_ACTION_NONE = 0,
    FRAME_GAMEPAD_ACTION_CLICK = 1,
    FRAME_GAMEPAD_ACTION_BACK = 2,
    FRAME_GAMEPAD_ACTION_LEFT = 3,
    FRAME_GAMEPAD_ACTION_RIGHT = 4,
    FRAME_GAMEPAD_ACTION_UP = 5,
    FRAME_GAMEPAD_ACTION_DOWN = 6,
};

// Focus move directions.
enum : u32 {
    FRAME_GAMEPAD_DIR_LEFT = 0,
    FRAME_GAMEPAD_DIR_RIGHT = 1,
    FRAME_GAMEPAD_DIR_UP = 2,
    FRAME_GAMEPAD_DIR_DOWN = 3,
    FLICK_DIR_COUNT = 4,
};

// A point component of FRAME_MSG_GAMEPAD_NAVIGATE's reply that means "none".
constexpr float FRAME_GAMEPAD_NO_POINT = 100000;
// Reply container flag: the frame chooses among its children.
constexpr u32 FRAME_GAMEPAD_NAV_CONTAINER = 0x1;

// The records; "out" of 15 to 18 and 20 is a u32 handled word, preset 0.
struct FrameMsgGamepadPad {  // 13, 14
    u32 pad;
};
struct FrameMsgGamepadButton {  // 15
    u32 pad;
    u32 action;
    u32 reserved;
};
struct FrameMsgGamepadStick {  // 16
    u32 pad;
    u32 binding;  // the axis binding of the stick under the active modifier
    float x, y;
};
struct FrameMsgGamepadRawButton {  // 17, 18
    u32 pad;
    u32 button;
};
// 19: points in the frame's local units (-1..1 for FRAME_STYLE_CLIP_CHILDREN).
struct FrameMsgGamepadNavigate {
    FramePoint point;
};
struct FrameGamepadNavigateReply {
    FrameId child;         // 0: none
    FramePoint point;      // FRAME_GAMEPAD_NO_POINT: none
    u32 stop;              // the cursor does not move
    u32 fromDescendant;    // set by the sender: asked on behalf of a descendant
    u32 containerFlags;    // FRAME_GAMEPAD_NAV_CONTAINER
};
struct FrameMsgGamepadMove {  // 20
    FramePoint point;
    FramePoint direction;
};
struct FrameMsgGamepadActive {  // 70
    i32 pad;  // -1 while inactive
    u32 active;
};
struct FrameMsgGamepadMode {  // 71
    u32 on;
};
struct FrameMsgGamepadModifier {  // 73
    u32 modifier;
    u32 active;
};

// FrameSetGamepadOverrides: the array is kept, not copied.
struct FrameGamepadOverride {
    u32 button;
    u32 key;
};

// Until FrameEnableGamepad the calls below that configure frames, the
// cursor or its tuning do nothing, and no pad becomes active.
void FrameEnableGamepad();
// The player's switch: off drops pad input and lets go of what the pads held.
void FrameSetGamepadEnabled(bool enabled);
void FrameSetGamepadFlags(FrameId frameId, u32 set, u32 clear);
void FrameSetGamepadOverrides(FrameId frameId, u32 count, const FrameGamepadOverride* entries);
void FrameSetGamepadMargin(FrameId frameId, float margin);
// A cursor user: the frame is focused when gamepad mode starts.
void FrameSetGamepadFocus(FrameId frameId);
void FrameReleaseGamepadFocus(FrameId frameId);
bool FrameIsGamepadActive();
// artFilename null: no cursor frame (and so no gamepad mode). The hot spot
// counts from the picture's top-left corner; overlaySize is the side of the
// mouse cursor's picture shown at the cursor's top-right.
void FrameSetGamepadCursorArt(const wchar* artFilename, const u32 dims[2], const u32 hotSpot[2], float overlaySize);
// UI units per millisecond at full deflection; acceleration in those per second.
void FrameSetGamepadCursorSpeed(float speed, float acceleration);
void FrameSetGamepadDeadZone(const float deadZone[2]);
// threshold: stick magnitude; time: seconds; area: square UI units.
void FrameSetGamepadFlickParams(float threshold, float time, float area);
// point in root units.
void FrameMoveGamepadCursor(FramePoint point);
void FrameSetGamepadModifierLatch(bool on);
void FrameGamepadToggleCursor();
// False outside gamepad mode or without a search area.
bool FrameGamepadMoveFocus(u32 flickDir);
FrameId FrameGetGamepadFocus();

// Bindings: modifier set < OS_GAMEPAD_MODIFIER_COUNT, 21 x {key, tapKey,
// holdKey} and the six axis words.
void FrameSetGamepadBindings(u32 modifierIndex, u32 buttonsCount, const u32* bindings, u32 axisCount,
                             const u32* axes);
// keys[0] stands for no modifier; keys[1] and keys[2] are the modifier keys (0: none).
void FrameSetGamepadModifierKeys(u32 modifierKeyCount, const u32* keys);
u32 FrameGetGamepadModifierKey(u32 modifierIndex);
bool FrameIsGamepadModifierDown(u32 modifierIndex);
// -1 while gamepad input is not active.
i32 FrameGetActiveGamepad();
void FrameSetGamepadActive(bool active, i32 gamepadIndex);
// Moves the frame to the end of the gamepad walk's list (ties of draw order).
void FrameGamepadQueueFrame(FrameId frameId);
// Milliseconds from the last gamepad event to the last gamepad update.
u32 FrameGamepadIdleTime();
float FrameGamepadCursorRadius();

// ---------------------------------------------------------------------------
// --- touch ---
// ---------------------------------------------------------------------------
enum : u32 {
    FRAME_TOUCH_TAKE = 0x1,   // the frame takes touches
    FRAME_TOUCH_MULTI = 0x2,  // and further touches while it holds one
};

// FRAME_MSG_TOUCH_UP, _DOWN (out: u32 consume flag), _MOVE, _CANCEL and
// FRAME_NOTIFY_TOUCH.
struct FrameMsgTouch {
    i32 index;
    u32 reserved;
    float x, y;       // local (-1..1 for FRAME_STYLE_CLIP_CHILDREN)
    u32 value;        // down 1; move 1 when the touch is over this frame
    i32 param;        // 1 when passed up from a descendant
    u32 touchState;   // the frame's touches after the change
};

// new = (old & ~clear) | set.
void FrameSetTouchFlags(FrameId frameId, u32 set, u32 clear);
// At least 0.01.
void FrameSetTouchScrollScale(float scale);
// Touch mode: the primary touch's index switches it to scrolling; gamepad
// mode captures nothing (1); otherwise the mouse button is captured (0).
u32 FrameCaptureButton(u32 button);
// Ends every mouse capture: each capturing frame hears its button go up.
void FrameReleaseMouseCapture();
// The primary touch ends at its last position like a touch up.
void FrameReleaseButton(u32 button);
// A gesture took the touch over (a swipe): when it is the primary touch, it
// stops acting as a press. The frame that took the press hears its release as
// cancelled (the pointer over no frame, a drag ended without a drop), and the
// touch's later moves and release reach only its touch frame.
void FrameReleaseTouch(i32 touchId);
